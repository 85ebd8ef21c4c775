/*
 * Steps a wall clock from frame time and local time. FrameUpdate looks at the time about once a
 * second, compares it with the previous look in m_xLast and fires the events whose condition the
 * change meets. A new hour can also load the chime counters, which Chime then runs down with frame
 * seconds in the same and later frames. Hands are turned through the link in g_pxHands, and
 * m_xLast is replaced only after the comparisons have used it.
 */
#include "engine/world/types/Kovan_ClockEntity.h"

#include <cmath>
#include <ctime>
#include <new>

#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/core/stream/Kovan_Stream.h"

namespace {

constexpr int32_t kClockVersion = 1;
constexpr float kRadiansPerHour = 0.5235988f;
constexpr float kRadiansPerMinute = 0.104719765f;
constexpr int32_t kNewHourEvent = 3;
constexpr int32_t kChimeEvent = 4;
constexpr int32_t kAlarmEvent = 5;

Kovan_LocalTime (*g_pfnLocalSource)() = nullptr;
const Kovan_ClockHandLink* g_pxHands = nullptr;

struct Quarter {
  uint32_t m_uFlag;
  int32_t m_iMinute;
  int32_t m_iEvent;
};
// The last number of each row indexes m_auClockEvents, as do the three event constants above, so
// the rows must follow the order of the ids in the record.
constexpr Quarter kQuarters[] = {
    {kKovanClockQuarterPast, 15, 0}, {kKovanClockHalfPast, 30, 1}, {kKovanClockQuarterTo, 45, 2}};

// Replaces only the third Euler angle. The orientation is fetched even for a hand already placed,
// because a false result is what stops the turn of an entity that is not there.
void TurnHand(Kovan_ClockHand& hand, float angle) {
  if (hand.m_uGuid == kKovanGuidNone || g_pxHands == nullptr || g_pxHands->GetOrientation == nullptr ||
      g_pxHands->SetOrientation == nullptr)
    return;
  Kovan_Matrix33 orientation;
  if (!g_pxHands->GetOrientation(hand.m_uGuid, &orientation)) return;
  if (!hand.m_bPlaced) {
    float placed[3] = {};
    orientation.ToEuler(placed);
    hand = {hand.m_uGuid, true, placed[0], placed[1]};
  }
  const float angles[3] = {hand.m_fPitch, hand.m_fYaw, angle};
  g_pxHands->SetOrientation(hand.m_uGuid, Kovan_Matrix33::FromEuler(angles));
}

}  // namespace

Kovan_LocalTime Kovan_Time_GetLocal() {
  if (g_pfnLocalSource != nullptr) return g_pfnLocalSource();
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return {local.tm_hour, local.tm_min, local.tm_sec};
}

void Kovan_Time_SetLocalSource(Kovan_LocalTime (*source)()) { g_pfnLocalSource = source; }

void Kovan_Clock_SetHandLink(const Kovan_ClockHandLink* link) { g_pxHands = link; }

// m_xLast starts at the current time, so a clock created at 15:20 does not take 15 as a new hour.
Kovan_ClockEntity::Kovan_ClockEntity(uint32_t guid, Kovan_Stream& memory)
    : Kovan_TriggerEntity(guid, memory), m_xLast(Kovan_Time_GetLocal()) {
  SetType(kKovanTypeClock);
  RemoveFromUpdateList();
  ReadClockMemory(memory);
  TurnHands(true, true);
}

void Kovan_ClockEntity::ReadClockMemory(Kovan_Stream& memory) {
  int32_t version = -1;
  memory.ReadInt32(version);
  if (version != 0 && version != kClockVersion) return;
  uint32_t strike = 0;
  memory.ReadUInt32(m_uClockFlags).ReadUInt32(strike).ReadFloat(m_fChimeInterval).ReadFloat(m_fReserved);
  memory.ReadInt32(m_xAlarm.m_iHour).ReadInt32(m_xAlarm.m_iMinute).ReadInt32(m_xAlarm.m_iSecond);
  if (version == kClockVersion) memory.ReadUInt32(m_xHourHand.m_uGuid).ReadUInt32(m_xMinuteHand.m_uGuid);
  for (uint16_t& id : m_auClockEvents) memory.ReadUInt16(id);
  m_bStrikeHours = strike != 0;
  // An infinite interval would hold back the first stroke for good; with 0 a stroke falls due on
  // each update.
  if (!std::isfinite(m_fChimeInterval)) m_fChimeInterval = 0.0f;
}

void Kovan_ClockEntity::FireClockEvent(int32_t index) const {
  Kovan_LogicEvent_Fire(m_auClockEvents[index], GetGuid());
}

void Kovan_ClockEntity::TurnHands(bool hour, bool minute) {
  const Kovan_LocalTime now = Kovan_Time_GetLocal();
  // 15 o'clock gives 3 * 0.5235988 = 1.5708, a quarter turn. The minutes add nothing, so this hand
  // moves in whole hours.
  if (hour) TurnHand(m_xHourHand, static_cast<float>(now.m_iHour % 12) * kRadiansPerHour);
  if (minute) TurnHand(m_xMinuteHand, static_cast<float>(now.m_iMinute) * kRadiansPerMinute);
}

void Kovan_ClockEntity::LookAtTheTime() {
  const Kovan_LocalTime now = Kovan_Time_GetLocal();
  for (const Quarter& quarter : kQuarters) {
    // Looks at minutes 14 and then 15 fire the event; looks at 13 and then 15, as after a time
    // change, do not.
    const bool stepped = now.m_iMinute == quarter.m_iMinute && m_xLast.m_iMinute == quarter.m_iMinute - 1;
    if ((m_uClockFlags & quarter.m_uFlag) != 0 && stepped) FireClockEvent(quarter.m_iEvent);
  }
  const bool newHour = now.m_iHour != m_xLast.m_iHour;
  if ((m_uClockFlags & kKovanClockHour) != 0 && newHour) {
    FireClockEvent(kNewHourEvent);
    if (m_bStrikeHours) {
      m_iChimeState = 1;
      // Hours 0 and 12 give 12 strokes, 15 gives 3. The timer load below puts the first stroke one
      // interval after the hour.
      m_iChimesLeft = now.m_iHour % 12 == 0 ? 12 : now.m_iHour % 12;
      m_fChimeTimer = m_fChimeInterval;
    }
  }
  if ((m_uClockFlags & kKovanClockAlarm) != 0 && !(m_xLast == m_xAlarm) && now == m_xAlarm)
    FireClockEvent(kAlarmEvent);
  TurnHands(newHour, now.m_iMinute != m_xLast.m_iMinute);
  m_xLast = now;
}

// State 1 waits for the first stroke, 2 for a later one, and 0 is silent. A call fires at most one
// stroke.
void Kovan_ClockEntity::Chime(float seconds) {
  if (m_iChimeState != 1 && m_iChimeState != 2) return;
  m_fChimeTimer -= seconds;
  if (m_fChimeTimer > 0.0f) return;
  FireClockEvent(kChimeEvent);
  if (--m_iChimesLeft <= 0) {
    m_iChimeState = 0;
    return;
  }
  m_iChimeState = 2;
  m_fChimeTimer += m_fChimeInterval;
}

// The clock follows the machine's local time, so it looks and chimes on the frame's own
// time, whether the game is paused or slowed.
void Kovan_ClockEntity::FrameUpdate() {
  if (IsGone()) return;
  const float seconds = Kovan_Time_GetClock().frameTime;
  m_fCheckTimer -= seconds;
  if (m_fCheckTimer <= 0.0f) {
    // Adding keeps the overshoot: at -0.02 the next look is due after 0.98 seconds.
    m_fCheckTimer += 1.0f;
    LookAtTheTime();
  }
  Chime(seconds);
}

void Kovan_ClockEntity::Write(Kovan_Stream& stream) const {
  Kovan_TriggerEntity::Write(stream);
  // The strike flag's byte and the three zero bytes after it fill the word that ReadClockMemory
  // tests against zero.
  stream.WriteInt32(kClockVersion)
      .WriteUInt32(m_uClockFlags)
      .WriteUInt8(m_bStrikeHours ? 1 : 0)
      .WriteUInt8(0);
  stream.WriteUInt16(0).WriteFloat(m_fChimeInterval).WriteFloat(m_fReserved);
  stream.WriteInt32(m_xAlarm.m_iHour).WriteInt32(m_xAlarm.m_iMinute).WriteInt32(m_xAlarm.m_iSecond);
  stream.WriteUInt32(m_xHourHand.m_uGuid).WriteUInt32(m_xMinuteHand.m_uGuid);
  for (uint16_t id : m_auClockEvents) stream.WriteUInt16(id);
}

void Kovan_ClockEntity_Create(uint32_t guid, Kovan_Stream& record) {
  static_cast<void>(new (std::nothrow) Kovan_ClockEntity(guid, record));
}
