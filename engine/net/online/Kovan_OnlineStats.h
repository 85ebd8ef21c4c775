#pragma once
// The player's online game counts, by kind (ranked, unranked): games hosted, started and
// completed. Their share of completed games is one of the host metrics. The platform would
// load and save them; this one keeps them for the process only and never marks them
// available, so the completion metric scores its fallback.

#include <cstdint>

struct Kovan_OnlineStats {
  uint32_t hosted[2] = {};  // [0] ranked, [1] unranked
  uint32_t started[2] = {};
  uint32_t completed[2] = {};
  bool available = false;
};

Kovan_OnlineStats& Kovan_OnlineStats_Get();
// 0.5 when more games completed than started (a damaged record), else (completed + 0.5) /
// (started + 1).
float Kovan_OnlineStats_CompletionRatio(bool ranked);
// The host's match started: hosted and started counted, the record dirty and to be saved.
void Kovan_OnlineStats_CountHostedStart(bool ranked);
// A match ended completed: counted, the record dirty.
void Kovan_OnlineStats_CountCompleted(bool ranked);
