/*
 * Counts a remaining time down and reports its end through the trigger base. FrameUpdate subtracts
 * the frame's time and then calls the base update, which asks EnterCheck and fires the triggered
 * event when it answers true. A start through Start refills the countdown by way of OnStarted,
 * whereas the timer's own messages set the started state directly and bypass that.
 */
#include "engine/world/types/Kovan_TimerEntity.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/world/types/Kovan_LogicRecords.h"
#include "engine/world/types/Kovan_LogicTypes.h"

namespace {

constexpr uint16_t kMsgRewind = 14;
constexpr uint16_t kMsgSetElapsed = 43;
constexpr uint16_t kMsgSetDuration = 44;
constexpr uint16_t kMsgHalt = 46;
constexpr uint16_t kMsgRun = 47;
constexpr uint16_t kMsgAddRemaining = 87;
constexpr uint16_t kMsgAddDuration = 113;
constexpr int32_t kRecordVersion = 4;

// Times from records and messages that are not numbers count as 0.
float Sane(float seconds) { return std::isfinite(seconds) ? std::max(seconds, 0.0f) : 0.0f; }

}  // namespace

Kovan_TimerEntity::Kovan_TimerEntity(uint32_t guid) : Kovan_TriggerEntity(guid) { SetType(kKovanTypeTimer); }

// The base constructor must run first: it consumes the trigger part of the memory form and leaves
// the stream at the timer's part.
Kovan_TimerEntity::Kovan_TimerEntity(uint32_t guid, Kovan_Stream& memory)
    : Kovan_TriggerEntity(guid, memory) {
  SetType(kKovanTypeTimer);
  ReadTimerMemory(memory);
}

void Kovan_TimerEntity::ReadTimerMemory(Kovan_Stream& memory) {
  int32_t version = 0;
  memory.ReadInt32(version).ReadFloat(m_fDuration);
  m_fDuration = Sane(m_fDuration);
  // Version 0 holds no remaining time, so it begins with the full duration.
  m_fRemaining = m_fDuration;
  if (version < 1) return;
  memory.ReadFloat(m_fRemaining);
  m_fRemaining = Sane(m_fRemaining);
  if (version == 3) {
    uint8_t repeat = 0;
    memory.ReadUInt8(repeat);
    m_uTimerFlags = repeat != 0 ? kKovanTimerRepeat : 0;
  } else if (version >= kRecordVersion) {
    memory.ReadUInt32(m_uTimerFlags);
  }
}

void Kovan_TimerEntity::FrameUpdate() {
  if (IsGone() || !IsStarted()) return;
  const bool held = (m_uTimerFlags & kKovanTimerHoldInCutscene) != 0 && Kovan_LogicTypes_IsCutscenePlaying();
  // Left to go below 0 on purpose: EnterCheck needs the overshoot. While held, the base update
  // still runs, so a timer already at 0 can trigger.
  if (!held) m_fRemaining -= Kovan_Time_GetClock().gameDelta;
  Kovan_TriggerEntity::FrameUpdate();
}

bool Kovan_TimerEntity::EnterCheck() {
  if (m_fRemaining > 0.0f) return false;
  if ((m_uTimerFlags & kKovanTimerRepeat) != 0) {
    // fmod keeps the sign of the overshoot: duration 2 and remaining -0.5 give 1.5. At -5 the
    // result is 1, with one trigger for all the rounds passed. Duration 0 avoids the division and
    // triggers on every running update.
    m_fRemaining = m_fDuration > 0.0f ? m_fDuration + std::fmod(m_fRemaining, m_fDuration) : 0.0f;
  } else {
    // The base has already tested IsStarted, so the triggered event still fires after this. The
    // refill lets a later run message count the full duration.
    SetStarted(false);
    m_fRemaining = m_fDuration;
  }
  return true;
}

void Kovan_TimerEntity::SetDurationKeepingElapsed(float duration) {
  // Taken before the duration changes. With duration 10 and remaining 4, 6 have elapsed: a new
  // duration of 8 leaves 2, and one of 5 leaves 0, which triggers at the next running update.
  const float elapsed = m_fDuration - m_fRemaining;
  m_fDuration = Sane(duration);
  m_fRemaining = Sane(m_fDuration - elapsed);
}

bool Kovan_TimerEntity::HandleTimerMessage(const Kovan_Message* message) {
  float value = 0.0f;
  const bool hasValue = Kovan_Payload_Float(message, 0, &value) && std::isfinite(value);
  switch (message->m_uId) {
    case kMsgRewind:
      m_fRemaining = m_fDuration;
      SetStarted(true);
      return true;
    case kMsgRun:
      SetStarted(true);
      return true;
    case kMsgHalt:
      SetStarted(false);
      return true;
    case kMsgSetElapsed:
      // An elapsed time beyond the duration leaves 0 remaining.
      if (hasValue) m_fRemaining = Sane(m_fDuration - value);
      return true;
    case kMsgSetDuration:
      if (hasValue) SetDurationKeepingElapsed(value);
      return true;
    case kMsgAddRemaining:
      if (hasValue) m_fRemaining = Sane(m_fRemaining + value);
      return true;
    case kMsgAddDuration:
      if (hasValue) SetDurationKeepingElapsed(m_fDuration + value);
      return true;
    default:
      return false;
  }
}

bool Kovan_TimerEntity::HandleMessage(Kovan_Message* message) {
  if (IsGone()) return true;
  if (message != nullptr && HandleTimerMessage(message)) return true;
  return Kovan_TriggerEntity::HandleMessage(message);
}

void Kovan_TimerEntity::Read(Kovan_Stream& stream) {
  Kovan_TriggerEntity::Read(stream);
  int32_t version = 0;
  stream.ReadInt32(version);
  // The duration, remaining time and flags keep their present values.
  if (version < kRecordVersion) return;
  stream.ReadFloat(m_fDuration).ReadFloat(m_fRemaining).ReadUInt32(m_uTimerFlags);
  m_fDuration = Sane(m_fDuration);
  m_fRemaining = Sane(m_fRemaining);
}

void Kovan_TimerEntity::Write(Kovan_Stream& stream) const {
  Kovan_TriggerEntity::Write(stream);
  stream.WriteInt32(kRecordVersion)
      .WriteFloat(m_fDuration)
      .WriteFloat(m_fRemaining)
      .WriteUInt32(m_uTimerFlags);
}

void Kovan_TimerEntity_Create(uint32_t guid, Kovan_Stream& record) {
  new (std::nothrow) Kovan_TimerEntity(guid, record);
}
