/*
 * Counts online games in one record shared by the whole process and flags it as changed.
 */
#include "engine/net/online/Kovan_OnlineStats.h"

#include "engine/net/Kovan_NetOnline.h"

namespace {

Kovan_OnlineStats g_stats;

int Kind(bool ranked) { return ranked ? 0 : 1; }

}  // namespace

Kovan_OnlineStats& Kovan_OnlineStats_Get() { return g_stats; }

float Kovan_OnlineStats_CompletionRatio(bool ranked) {
  const uint32_t started = g_stats.started[Kind(ranked)];
  const uint32_t completed = g_stats.completed[Kind(ranked)];
  if (completed > started) return 0.5f;
  // The added half keeps an empty record at 0.5; 3 completed of 4 started give 3.5 / 5 = 0.7.
  return (static_cast<float>(completed) + 0.5f) / (static_cast<float>(started) + 1.0f);
}

void Kovan_OnlineStats_CountHostedStart(bool ranked) {
  ++g_stats.hosted[Kind(ranked)];
  ++g_stats.started[Kind(ranked)];
  Kovan_Online_StatsFlags().dirty = true;
  Kovan_Online_StatsFlags().saveRequested = true;
}

void Kovan_OnlineStats_CountCompleted(bool ranked) {
  ++g_stats.completed[Kind(ranked)];
  // Marks the change only; the save request comes with a hosted start.
  Kovan_Online_StatsFlags().dirty = true;
}
