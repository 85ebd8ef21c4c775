#pragma once
// Kovan_TimerEntity (type 1): a countdown that fires its trigger event [2] when it runs
// out, once (then it stops) or repeatedly (the overshoot carries into the next round).
// Timer flags: bit 0 repeat, bit 1 hold while a cutscene plays.
//
// Messages: 14 rewind and run; 47 run (started, without the start event); 46 halt
// (stopped, without the stop event); 43 {elapsed}; 44 {duration}, keeping the elapsed
// time; 87 {delta} on the remaining time; 113 {delta} on the duration. Every time stays
// at 0 or above.
// Record (version 4): trigger record, version, duration, remaining, timer flags; the
// stream reader stops after a version below 4. The memory form the level loader hands
// over also takes version 0 (duration), 1 and 2 (duration, remaining) and 3 (duration,
// remaining, a repeat byte).

#include <cstdint>

#include "engine/world/types/Kovan_TriggerEntity.h"

inline constexpr uint16_t kKovanTypeTimer = 1;
inline constexpr uint32_t kKovanTimerRepeat = 1;
inline constexpr uint32_t kKovanTimerHoldInCutscene = 2;

class Kovan_TimerEntity : public Kovan_TriggerEntity {
 public:
  explicit Kovan_TimerEntity(uint32_t guid);
  Kovan_TimerEntity(uint32_t guid, Kovan_Stream& memory);

  bool HandleMessage(Kovan_Message* message) override;
  void FrameUpdate() override;
  void Read(Kovan_Stream& stream) override;
  void Write(Kovan_Stream& stream) const override;
  bool EnterCheck() override;
  void OnStarted() override { m_fRemaining = m_fDuration; }

  float GetDuration() const { return m_fDuration; }
  float GetRemaining() const { return m_fRemaining; }
  uint32_t GetTimerFlags() const { return m_uTimerFlags; }

 private:
  void ReadTimerMemory(Kovan_Stream& memory);
  bool HandleTimerMessage(const Kovan_Message* message);
  void SetDurationKeepingElapsed(float duration);

  float m_fDuration = 0.0f;
  float m_fRemaining = 0.0f;
  uint32_t m_uTimerFlags = 0;
};

// The level's creator: the record is the timer's memory form.
void Kovan_TimerEntity_Create(uint32_t guid, Kovan_Stream& record);
