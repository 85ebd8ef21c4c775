#pragma once
// Kovan_ClockEntity (type 36): a wall clock on the machine's local time. While started it
// looks at the time once a second: it fires its quarter events (bits 0 to 2 of the clock
// flags: the step from minute 14 to 15, 29 to 30, 44 to 45), the hour event on a new hour
// (bit 3), then with strike hours one chime stroke per hour (12 at noon and midnight),
// one chime interval apart, and the alarm event (bit 4) once when the time reaches the
// alarm time. It turns its hour and minute hands (physics entities) about their own roll
// axis whenever their value changes, keeping the pitch and yaw they had when the clock
// first turned them: read again from a turned hand, a hand pitched straight up or down
// would give its roll back as yaw and so turn further with every change.
//
// Record (the memory form the level loader reads; version 1): trigger record, version,
// clock flags, strike hours (word), chime interval, reserved float, alarm hour, minute and
// second, hour hand guid, minute hand guid, 6 event ids (quarter past, half past, quarter
// to, new hour, chime stroke, alarm). Version 0 has no hand guids; other versions keep the
// defaults.

#include <cstdint>

#include "engine/core/math/Kovan_Matrix.h"
#include "engine/world/types/Kovan_TriggerEntity.h"

inline constexpr uint16_t kKovanTypeClock = 36;
inline constexpr int32_t kKovanClockEventCount = 6;
inline constexpr uint32_t kKovanClockQuarterPast = 1u << 0;
inline constexpr uint32_t kKovanClockHalfPast = 1u << 1;
inline constexpr uint32_t kKovanClockQuarterTo = 1u << 2;
inline constexpr uint32_t kKovanClockHour = 1u << 3;
inline constexpr uint32_t kKovanClockAlarm = 1u << 4;

struct Kovan_LocalTime {
  int32_t m_iHour = 0;
  int32_t m_iMinute = 0;
  int32_t m_iSecond = 0;
  bool operator==(const Kovan_LocalTime&) const = default;
};
// The machine's local time of day; a test installs its own source (null: the system's).
Kovan_LocalTime Kovan_Time_GetLocal();
void Kovan_Time_SetLocalSource(Kovan_LocalTime (*source)());

// What turning a hand needs of the physics entities, installed by the world objects;
// null entries (or a missing entity) leave the hand alone.
struct Kovan_ClockHandLink {
  bool (*GetOrientation)(uint32_t guid, Kovan_Matrix33* orientation);
  // Also sends the new orientation to the clients.
  void (*SetOrientation)(uint32_t guid, const Kovan_Matrix33& orientation);
};
void Kovan_Clock_SetHandLink(const Kovan_ClockHandLink* link);
// A hand: its guid (999: none) and the pitch and yaw it keeps, once read.
struct Kovan_ClockHand {
  uint32_t m_uGuid = 999;
  bool m_bPlaced = false;
  float m_fPitch = 0.0f;
  float m_fYaw = 0.0f;
};

class Kovan_ClockEntity : public Kovan_TriggerEntity {
 public:
  // From the memory record; both hands are turned to the time at once.
  Kovan_ClockEntity(uint32_t guid, Kovan_Stream& memory);

  void FrameUpdate() override;
  void Write(Kovan_Stream& stream) const override;
  bool EnterCheck() override { return false; }

  int32_t GetChimesLeft() const { return m_iChimesLeft; }

 private:
  void ReadClockMemory(Kovan_Stream& memory);
  void LookAtTheTime();
  void Chime(float seconds);
  void FireClockEvent(int32_t index) const;
  void TurnHands(bool hour, bool minute);

  float m_fCheckTimer = 0.0f;
  Kovan_LocalTime m_xLast;
  int32_t m_iChimeState = 0;
  int32_t m_iChimesLeft = 0;
  float m_fChimeTimer = 0.0f;
  uint32_t m_uClockFlags = 0;
  bool m_bStrikeHours = false;
  float m_fChimeInterval = 0.0f;
  float m_fReserved = 0.0f;
  Kovan_LocalTime m_xAlarm;
  Kovan_ClockHand m_xHourHand;
  Kovan_ClockHand m_xMinuteHand;
  uint16_t m_auClockEvents[kKovanClockEventCount] = {kKovanEventNone, kKovanEventNone, kKovanEventNone,
                                                     kKovanEventNone, kKovanEventNone, kKovanEventNone};
};

void Kovan_ClockEntity_Create(uint32_t guid, Kovan_Stream& record);
