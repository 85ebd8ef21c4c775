/*
 * Keeps a count and fires events as it rises past armed thresholds. Counting up, setting and
 * adding go through ChangeValue, which bounds the result and hands the old and new value to
 * FireCrossings; counting down and resetting write the value directly and fire nothing. Messages
 * are tried as counter messages first and then passed to the trigger base. Records of older
 * layouts are turned into a one-entry threshold list on reading.
 */
#include "engine/world/types/Kovan_CounterEntity.h"

#include <algorithm>
#include <cstdint>
#include <new>

#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/world/types/Kovan_LogicRecords.h"

namespace {

constexpr uint16_t kMsgReset = 14;
constexpr uint16_t kMsgSetValue = 48;
constexpr uint16_t kMsgArm = 49;
constexpr uint16_t kMsgDisarm = 50;
constexpr uint16_t kMsgMoveThreshold = 51;
constexpr uint16_t kMsgAdd = 86;
constexpr int32_t kRecordVersion = 2;
constexpr int64_t kThresholdBytes = 12;

}  // namespace

Kovan_CounterEntity::Kovan_CounterEntity(uint32_t guid) : Kovan_WithoutMemoryRecord(guid) {
  SetType(kKovanTypeCounter);
}

Kovan_CounterThreshold* Kovan_CounterEntity::FindThreshold(uint32_t key) {
  for (Kovan_CounterThreshold& threshold : m_axThresholds) {
    // The first match wins, so of two thresholds with the same key only the earlier one can be
    // armed, disarmed or moved by message.
    if (threshold.m_uKey == key) return &threshold;
  }
  return nullptr;
}

void Kovan_CounterEntity::FireThreshold(Kovan_CounterThreshold& threshold) {
  // A one-shot threshold is disarmed before its event goes out, so an event that leads back to
  // this counter finds it already spent.
  if ((threshold.m_uFlags & kKovanThresholdRepeat) == 0) threshold.m_uFlags &= ~kKovanThresholdArmed;
  Kovan_LogicEvent_Fire(threshold.m_uEventId, GetGuid());
}

void Kovan_CounterEntity::FireCrossings(int32_t from, int32_t to) {
  if (!IsStarted() || from >= to) return;
  for (Kovan_CounterThreshold& threshold : m_axThresholds) {
    const bool armed = (threshold.m_uFlags & kKovanThresholdArmed) != 0;
    // The lower end is excluded and the upper included: a rise from 3 to 5 fires thresholds 4 and
    // 5 but not 3, and the next rise from 5 to 6 does not fire 5 again.
    if (armed && from < threshold.m_iThreshold && threshold.m_iThreshold <= to) FireThreshold(threshold);
  }
}

// Values are kept within 0 and the largest signed word, so a delta cannot wrap.
void Kovan_CounterEntity::ChangeValue(int64_t value) {
  const int32_t old = m_iValue;
  // The new value is stored before any event fires, so GetValue already returns it to whoever
  // reacts. At 2147483647 one more step is clamped back to the same number, and equal ends fire
  // nothing.
  m_iValue = static_cast<int32_t>(std::clamp<int64_t>(value, 0, INT32_MAX));
  FireCrossings(old, m_iValue);
}

void Kovan_CounterEntity::Trigger() { ChangeValue(static_cast<int64_t>(m_iValue) + 1); }

void Kovan_CounterEntity::Release() { m_iValue = m_iValue > 0 ? m_iValue - 1 : 0; }

bool Kovan_CounterEntity::HandleCounterMessage(const Kovan_Message* message) {
  uint32_t first = 0;
  uint32_t second = 0;
  switch (message->m_uId) {
    case kMsgReset:
      // Thresholds keep their flags, so a one-shot that has fired stays disarmed after a reset
      // until message 49 arms it.
      m_iValue = 0;
      return true;
    case kMsgSetValue:
      // The word is taken as signed, so 0xFFFFFFFF is -1 and sets 0. If the word can't be read the
      // value stays, but the message still counts as handled.
      if (Kovan_Payload_Word(message, 0, &first)) ChangeValue(static_cast<int32_t>(first));
      return true;
    case kMsgAdd:
      if (Kovan_Payload_Word(message, 0, &first))
        ChangeValue(static_cast<int64_t>(m_iValue) + static_cast<int32_t>(first));
      return true;
    case kMsgArm:
    case kMsgDisarm:
      if (Kovan_Payload_Word(message, 0, &first)) {
        if (Kovan_CounterThreshold* threshold = FindThreshold(first)) {
          // Arming does not compare the threshold with the current value; one already reached
          // waits for the next rise across it.
          threshold->m_uFlags = message->m_uId == kMsgArm ? (threshold->m_uFlags | kKovanThresholdArmed)
                                                          : (threshold->m_uFlags & ~kKovanThresholdArmed);
        }
      }
      return true;
    case kMsgMoveThreshold:
      if (Kovan_Payload_Word(message, 0, &first) && Kovan_Payload_Word(message, 1, &second)) {
        if (Kovan_CounterThreshold* threshold = FindThreshold(first)) {
          const int32_t old = threshold->m_iThreshold;
          const int32_t moved = static_cast<int32_t>(second);
          threshold->m_iThreshold = moved;
          const bool armed = (threshold->m_uFlags & kKovanThresholdArmed) != 0;
          // Lowering a threshold onto or below the current value counts as reaching it. With the
          // value at 5, a move from 8 to 4 fires, 8 to 6 does not, and 4 to 3 does not because 4
          // had been reached before.
          if (IsStarted() && armed && moved <= m_iValue && m_iValue < old) FireThreshold(*threshold);
        }
      }
      return true;
    default:
      return false;
  }
}

bool Kovan_CounterEntity::HandleMessage(Kovan_Message* message) {
  if (IsGone()) return true;
  if (message != nullptr && HandleCounterMessage(message)) return true;
  return Kovan_TriggerEntity::HandleMessage(message);
}

void Kovan_CounterEntity::Read(Kovan_Stream& stream) {
  Kovan_TriggerEntity::Read(stream);
  int32_t version = 0;
  stream.ReadInt32(version);
  m_axThresholds.clear();
  if (version > 1) {
    uint32_t count = 0;
    stream.ReadInt32(m_iValue).ReadUInt32(count);
    // The count is checked against the stream before the resize, so a bad one cannot ask for a
    // huge allocation. Each entry takes 12 bytes: key 4, threshold 4, event id 2, flags 2.
    if (!Kovan_Record_CountFits(stream, count, kThresholdBytes)) {
      Kovan_Console_PrintfA("Counter %u: %u thresholds refused\n", GetGuid(), static_cast<unsigned>(count));
      count = 0;
    }
    m_axThresholds.resize(count);
    for (Kovan_CounterThreshold& threshold : m_axThresholds) {
      stream.ReadUInt32(threshold.m_uKey).ReadInt32(threshold.m_iThreshold);
      stream.ReadUInt16(threshold.m_uEventId).ReadUInt16(threshold.m_uFlags);
    }
    Kovan_Record_SkipCounted(stream);
  } else {
    Kovan_CounterThreshold single;
    stream.ReadInt32(single.m_iThreshold);
    single.m_uEventId = GetEventId(kKovanTriggerEventTriggered);
    single.m_uFlags = kKovanThresholdArmed | kKovanThresholdRepeat;
    // The event now belongs to the threshold alone; clearing the trigger's slot also makes the
    // next Write store it only there.
    SetEventId(kKovanTriggerEventTriggered, kKovanEventNone);
    if (version == 1) {
      int32_t remaining = 0;
      stream.ReadInt32(remaining);
      // A threshold of 10 with 3 remaining gives the value 7. The subtraction is done in 64 bits
      // so that extreme words cannot overflow.
      m_iValue = static_cast<int32_t>(
          std::clamp<int64_t>(int64_t{single.m_iThreshold} - remaining, INT32_MIN, INT32_MAX));
    }
    m_axThresholds.push_back(single);
  }
  RemoveFromTypeList();
}

void Kovan_CounterEntity::Write(Kovan_Stream& stream) const {
  Kovan_TriggerEntity::Write(stream);
  stream.WriteInt32(kRecordVersion)
      .WriteInt32(m_iValue)
      .WriteUInt32(static_cast<uint32_t>(m_axThresholds.size()));
  for (const Kovan_CounterThreshold& threshold : m_axThresholds) {
    stream.WriteUInt32(threshold.m_uKey).WriteInt32(threshold.m_iThreshold);
    stream.WriteUInt16(threshold.m_uEventId).WriteUInt16(threshold.m_uFlags);
  }
  // An empty counted block, which Read passes over with Kovan_Record_SkipCounted.
  stream.WriteInt32(0);
}

void Kovan_CounterEntity_Create(uint32_t guid, Kovan_Stream& record) {
  auto* entity = new (std::nothrow) Kovan_CounterEntity(guid);
  if (entity != nullptr) entity->Read(record);
}
