#pragma once
// Kovan_TriggerEntity: a startable entity that tells the level what happened through
// five trigger events ([0] started, [1] stopped, [2] triggered, [3] deleted by message 2,
// [4] released; 0xFFFF none) and tests its own condition every frame while started:
// EnterCheck triggers it, else LeaveCheck releases it. Concrete types supply EnterCheck.
//
// Level record: the startable record, a version word (written 4, not checked), the five
// ids as 16-bit values, zero bytes up to the next multiple of 4 of the stream position.
// Memory record: the same bytes; a memory reader of version 1 or 2 takes four ids (the
// fifth stays none) and for version 1 a started word after them.

#include <cstdint>

#include "engine/world/types/Kovan_StartableEntity.h"

inline constexpr int32_t kKovanTriggerEventCount = 5;
inline constexpr int32_t kKovanTriggerEventStarted = 0;
inline constexpr int32_t kKovanTriggerEventStopped = 1;
inline constexpr int32_t kKovanTriggerEventTriggered = 2;
inline constexpr int32_t kKovanTriggerEventDeleted = 3;
inline constexpr int32_t kKovanTriggerEventReleased = 4;
inline constexpr int32_t kKovanTriggerRecordVersion = 4;

class Kovan_TriggerEntity : public Kovan_StartableEntity {
 public:
  explicit Kovan_TriggerEntity(uint32_t guid);
  Kovan_TriggerEntity(uint32_t guid, Kovan_Stream& memory);

  void FrameUpdate() override;
  void Read(Kovan_Stream& stream) override;
  void Write(Kovan_Stream& stream) const override;
  void Start() override;
  void Stop() override;
  void Trigger() override;
  void Release() override;
  void OnDeleteMessage() override;

  virtual bool EnterCheck() = 0;
  virtual bool LeaveCheck() { return false; }
  virtual void OnStarted() {}
  // Fires the event id at `index` (none for 0xFFFF) with this entity as sender.
  virtual void FireEvent(int32_t index);

  uint16_t GetEventId(int32_t index) const { return m_auEventIds[index]; }
  void SetEventId(int32_t index, uint16_t id) { m_auEventIds[index] = id; }

 private:
  void ReadTriggerMemory(Kovan_Stream& memory);

  uint16_t m_auEventIds[kKovanTriggerEventCount] = {kKovanEventNone, kKovanEventNone, kKovanEventNone,
                                                    kKovanEventNone, kKovanEventNone};
};

// Fires `id` (nothing for 0xFFFF) from `sender` without extra delay.
void Kovan_LogicEvent_Fire(uint16_t id, uint32_t sender);
