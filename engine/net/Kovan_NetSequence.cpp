/*
 * Steps through the cyclic sequence numbers, measures signed distances between them and sorts
 * arriving ones into new, seen or too far ahead. The window keeps the highest number accepted and
 * a list of the gaps below it; a late packet counts as new just once, when it is taken off that
 * list.
 */
#include "engine/net/Kovan_NetSequence.h"

namespace {

constexpr uint16_t kSkippedLow = 0xFDFC;
constexpr uint16_t kSkippedHigh = 0xFEFD;
constexpr int32_t kCycleLength = 0xFFFF - 2;  // 1..0xFFFF without the two skipped numbers

bool IsUsable(uint16_t sequence) {
  return sequence != 0 && sequence != kSkippedLow && sequence != kSkippedHigh;
}

// The position of a usable number in the cycle, 0 for 1.
int32_t Ordinal(uint16_t sequence) {
  // 0xFDFB and 0xFDFD are neighbours once 0xFDFC is left out: their positions are 0xFDFA and
  // 0xFDFB.
  int32_t ordinal = sequence - 1;
  if (sequence > kSkippedLow) --ordinal;
  if (sequence > kSkippedHigh) --ordinal;
  return ordinal;
}

}  // namespace

uint16_t Kovan_Net_NextSequence(uint16_t last) {
  uint16_t next = last;
  do {
    next = static_cast<uint16_t>(next + 1);
  } while (!IsUsable(next));
  return next;
}

int32_t Kovan_Net_SequenceDistance(uint16_t from, uint16_t to) {
  int32_t steps = (Ordinal(to) - Ordinal(from)) % kCycleLength;
  if (steps < 0) steps += kCycleLength;
  // From 0xFFFF to 1 the raw difference is -65532, which becomes 1 step ahead; results lie within
  // -32766..32766.
  return steps > kCycleLength / 2 ? steps - kCycleLength : steps;
}

void Kovan_NetReceiveWindow::Reset() {
  highest_ = 1;
  missingCount_ = 0;
}

bool Kovan_NetReceiveWindow::IsMissing(uint16_t sequence) const {
  for (int32_t i = 0; i < missingCount_; ++i)
    if (missing_[i] == sequence) return true;
  return false;
}

Kovan_NetReceiveWindow::Result Kovan_NetReceiveWindow::Record(uint16_t sequence) {
  if (!IsUsable(sequence)) return Result::Seen;
  const int32_t ahead = Kovan_Net_SequenceDistance(highest_, sequence);
  if (ahead == 0) return Result::Seen;
  if (ahead > 0) {
    // A jump of n lists n - 1 gaps, so this test, made before any write, keeps missing_ within its
    // 64 places.
    if (ahead + missingCount_ > kKovanNetMaxMissing) return Result::Overflow;
    for (uint16_t gap = Kovan_Net_NextSequence(highest_); gap != sequence; gap = Kovan_Net_NextSequence(gap))
      missing_[missingCount_++] = gap;
    highest_ = sequence;
    return Result::New;
  }
  for (int32_t i = 0; i < missingCount_; ++i) {
    if (missing_[i] != sequence) continue;
    missing_[i] = missing_[--missingCount_];
    return Result::New;
  }
  return Result::Seen;
}
