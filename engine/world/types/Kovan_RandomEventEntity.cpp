/*
 * Fires events from a list when triggered: the next in turn, one drawn by weight, or all that are
 * enabled, as m_uFlags says. Trigger's choice goes to FireEntry, which draws the delay and either
 * fires through FireNow or arms the entry's timer for FrameUpdate to run down. m_afTimers runs
 * parallel to m_axEntries, but Read fills it only when UsesTimers holds, so code that indexes it
 * must depend on that or check its size.
 */
#include "engine/world/types/Kovan_RandomEventEntity.h"

#include <cmath>
#include <new>

#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/core/math/Kovan_Random.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/world/events/Kovan_EventSystem.h"
#include "engine/world/types/Kovan_LogicRecords.h"

namespace {

constexpr uint16_t kMsgEnableEntry = 6;
constexpr uint16_t kMsgDisableEntry = 7;
constexpr uint16_t kMsgFireEntry = 114;
constexpr int32_t kRecordVersion = 6;
constexpr int64_t kEntryBytes = 8;

// Keeps NaN and infinity from a record out of the timers and delays; an infinite timer would never
// run down.
float Finite(float value) { return std::isfinite(value) ? value : 0.0f; }

}  // namespace

Kovan_RandomEventEntity::Kovan_RandomEventEntity(uint32_t guid) : Kovan_WithoutMemoryRecord(guid) {
  SetType(kKovanTypeRandomEvent);
}

bool Kovan_RandomEventEntity::UsesTimers() const {
  return !m_axEntries.empty() && (m_uFlags & kKovanSelectorRandomDelay) != 0 &&
         (m_uFlags & kKovanSelectorDelayInEvents) == 0;
}

bool Kovan_RandomEventEntity::IsEntryEnabled(size_t index) const {
  return (m_axEntries[index].m_uFlags & kKovanSelectorEntryEnabled) != 0;
}

void Kovan_RandomEventEntity::SetEntryEnabled(size_t index, bool enabled) {
  uint16_t& flags = m_axEntries[index].m_uFlags;
  flags = enabled ? (flags | kKovanSelectorEntryEnabled) : (flags & ~kKovanSelectorEntryEnabled);
}

// One-shot entries are disabled here, at the firing, so an entry waiting on its timer stays
// enabled until then.
void Kovan_RandomEventEntity::FireNow(size_t index, float extraDelay) {
  const uint16_t id = m_axEntries[index].m_uEventId;
  if (id != kKovanEventNone) Kovan_EventSystem_Global().FireEvent(id, GetGuid(), extraDelay);
  if ((m_uFlags & kKovanSelectorOneShot) != 0) SetEntryEnabled(index, false);
}

void Kovan_RandomEventEntity::FireEntry(size_t index) {
  const float delay = (m_uFlags & kKovanSelectorRandomDelay) != 0
                          ? Kovan_Random_FloatInRange(m_fMinimumDelay, m_fMaximumDelay)
                          : 0.0f;
  if (delay != 0.0f && UsesTimers()) {
    float& timer = m_afTimers[index];
    // A pending timer is only ever shortened. With 1.5 seconds left, a draw of 4 changes nothing
    // and a draw of 0.5 replaces it, so repeated triggers cannot put an event off.
    if (!(timer > 0.0f && timer <= delay)) timer = delay;
    return;
  }
  // Reached with a delay of 0, or with the delay in events, in which case the event system
  // receives it.
  FireNow(index, delay);
}

void Kovan_RandomEventEntity::PickSequential() {
  const size_t count = m_axEntries.size();
  for (size_t step = 0; step < count; ++step) {
    // With 4 entries, next index 3 and entry 3 disabled, step 1 gives 4 % 4 = 0, entry 0 fires and
    // the next index becomes 1. The remainder also brings an index from a record into range.
    const size_t index = (m_uNextIndex + step) % count;
    if (!IsEntryEnabled(index)) continue;
    m_uNextIndex = static_cast<uint32_t>((index + 1) % count);
    FireEntry(index);
    return;
  }
}

void Kovan_RandomEventEntity::PickWeighted() {
  // 64 bits, so that adding many 32-bit weights does not overflow.
  uint64_t sum = 0;
  for (size_t i = 0; i < m_axEntries.size(); ++i) {
    if (IsEntryEnabled(i)) sum += m_axEntries[i].m_uWeight;
  }
  // Also keeps the remainder below from dividing by zero.
  if (sum == 0) return;
  uint64_t draw = Kovan_Random_Global().Next() % sum;
  for (size_t i = 0; i < m_axEntries.size(); ++i) {
    if (!IsEntryEnabled(i)) continue;
    // With weights 2, 0 and 3 the sum is 5: a draw of 4 drops to 2, stays 2 past the weight of 0,
    // and 2 < 3 takes the third entry.
    if (draw < m_axEntries[i].m_uWeight) {
      FireEntry(i);
      return;
    }
    draw -= m_axEntries[i].m_uWeight;
  }
}

void Kovan_RandomEventEntity::Trigger() {
  if (m_axEntries.empty()) return;
  // The sequential flag wins when the weighted one is set as well.
  if ((m_uFlags & kKovanSelectorSequential) != 0) {
    PickSequential();
  } else if ((m_uFlags & kKovanSelectorWeighted) != 0) {
    PickWeighted();
  } else {
    for (size_t i = 0; i < m_axEntries.size(); ++i) {
      if (IsEntryEnabled(i)) FireEntry(i);
    }
  }
}

void Kovan_RandomEventEntity::FrameUpdate() {
  if (IsGone() || !IsStarted() || !UsesTimers()) return;
  const float delta = Kovan_Time_GetClock().gameDelta;
  for (size_t i = 0; i < m_afTimers.size(); ++i) {
    if (!(m_afTimers[i] > 0.0f)) continue;
    m_afTimers[i] -= delta;
    if (m_afTimers[i] < 0.0f) {
      m_afTimers[i] = 0.0f;
      // The delay has already been served by the timer, so no extra one is passed on.
      FireNow(i, 0.0f);
    }
  }
}

void Kovan_RandomEventEntity::Stop() {
  // FrameUpdate leaves the timers alone while stopped, so without this a pending event would
  // resume its wait after a restart.
  for (float& timer : m_afTimers) timer = 0.0f;
  Kovan_StartableEntity::Stop();
}

bool Kovan_RandomEventEntity::HandleMessage(Kovan_Message* message) {
  if (IsGone()) return true;
  const bool entryMessage =
      message != nullptr && (message->m_uId == kMsgEnableEntry || message->m_uId == kMsgDisableEntry ||
                             message->m_uId == kMsgFireEntry);
  if (!entryMessage) return Kovan_StartableEntity::HandleMessage(message);
  uint32_t index = 0;
  // The entry helpers do not check their index, so this test must come first. A bad index is
  // dropped and counts as handled.
  if (!Kovan_Payload_Word(message, 0, &index) || index >= m_axEntries.size()) return true;
  if (message->m_uId == kMsgFireEntry) {
    if (IsStarted() && IsEntryEnabled(index)) FireEntry(index);
    return true;
  }
  SetEntryEnabled(index, message->m_uId == kMsgEnableEntry);
  // Disabling also cancels a pending firing, which FrameUpdate would otherwise carry out without
  // looking at the enabled flag. The size test covers a selector without timers.
  if (message->m_uId == kMsgDisableEntry && index < m_afTimers.size()) m_afTimers[index] = 0.0f;
  return true;
}

void Kovan_RandomEventEntity::Read(Kovan_Stream& stream) {
  Kovan_StartableEntity::Read(stream);
  int32_t version = 0;
  uint32_t count = 0;
  stream.ReadInt32(version).ReadUInt32(m_uFlags).ReadUInt32(count);
  if (version <= 2) m_uFlags &= ~(kKovanSelectorWeighted | kKovanSelectorOneShot);
  m_axEntries.clear();
  m_afTimers.clear();
  if (!Kovan_Record_CountFits(stream, count, kEntryBytes)) {
    Kovan_Console_PrintfA("Random event selector %u: %u entries refused\n", GetGuid(),
                          static_cast<unsigned>(count));
    count = 0;
  }
  m_axEntries.resize(count);
  // Asked only after the resize, because UsesTimers is false for an empty list. The answer also
  // decides whether each entry in the record is followed by a timer.
  const bool timers = UsesTimers();
  if (timers) m_afTimers.assign(count, 0.0f);
  for (size_t i = 0; i < count; ++i) {
    Kovan_SelectorEntry& entry = m_axEntries[i];
    stream.ReadUInt16(entry.m_uEventId).ReadUInt16(entry.m_uFlags).ReadUInt32(entry.m_uWeight);
    if (version < 2) entry.m_uFlags &= kKovanSelectorEntryEnabled;
    if (timers) {
      stream.ReadFloat(m_afTimers[i]);
      m_afTimers[i] = Finite(m_afTimers[i]);
    }
  }
  if (version >= 3) stream.ReadFloat(m_fMinimumDelay).ReadFloat(m_fMaximumDelay);
  m_fMinimumDelay = Finite(m_fMinimumDelay);
  m_fMaximumDelay = Finite(m_fMaximumDelay);
  if (version >= 4) stream.ReadUInt32(m_uNextIndex);
  if (version > 4) Kovan_Record_SkipCounted(stream);
  // Without timers FrameUpdate has nothing to do.
  if (!timers) RemoveFromTypeList();
}

void Kovan_RandomEventEntity::Write(Kovan_Stream& stream) const {
  Kovan_StartableEntity::Write(stream);
  stream.WriteInt32(kRecordVersion)
      .WriteUInt32(m_uFlags)
      .WriteUInt32(static_cast<uint32_t>(m_axEntries.size()));
  const bool timers = UsesTimers();
  for (size_t i = 0; i < m_axEntries.size(); ++i) {
    const Kovan_SelectorEntry& entry = m_axEntries[i];
    stream.WriteUInt16(entry.m_uEventId).WriteUInt16(entry.m_uFlags).WriteUInt32(entry.m_uWeight);
    if (timers) stream.WriteFloat(m_afTimers[i]);
  }
  // The closing 0 is an empty count for the list that Read skips in versions above 4.
  stream.WriteFloat(m_fMinimumDelay).WriteFloat(m_fMaximumDelay).WriteUInt32(m_uNextIndex).WriteInt32(0);
}

void Kovan_RandomEventEntity_Create(uint32_t guid, Kovan_Stream& record) {
  auto* entity = new (std::nothrow) Kovan_RandomEventEntity(guid);
  if (entity != nullptr) entity->Read(record);
}
