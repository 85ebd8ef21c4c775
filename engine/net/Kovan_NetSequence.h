#pragma once
// Reliable sequence numbers and the receive window. Numbers run 1..0xFFFF and wrap to
// 1; 0 marks an unreliable packet and 0xFDFC and 0xFEFD are never used. Numbers are
// compared in that cyclic order, never as plain numbers, so that packets after the
// wrap count as new rather than as duplicates of the old ones.

#include <cstdint>

inline constexpr int32_t kKovanNetMaxMissing = 64;

// The number after `last` in the cycle.
uint16_t Kovan_Net_NextSequence(uint16_t last);
// Steps from `from` to `to` in the cycle: positive when `to` comes later (up to half
// the cycle), negative when it came earlier.
int32_t Kovan_Net_SequenceDistance(uint16_t from, uint16_t to);

class Kovan_NetReceiveWindow {
 public:
  enum class Result { New, Seen, Overflow };

  // The sender's first reliable packet carries the number after 1, so the window starts
  // as if 1 had been received: nothing that was never sent is ever listed as missing.
  void Reset();
  // New, Seen (a duplicate), or Overflow: the packet lies so far ahead that more than 64
  // numbers would be missing, which the peer cannot have sent (nothing is recorded).
  Result Record(uint16_t sequence);

  uint16_t Highest() const { return highest_; }
  int32_t MissingCount() const { return missingCount_; }
  bool IsMissing(uint16_t sequence) const;

 private:
  uint16_t highest_ = 1;
  int32_t missingCount_ = 0;
  uint16_t missing_[kKovanNetMaxMissing] = {};
};
