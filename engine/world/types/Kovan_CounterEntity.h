#pragma once
// Kovan_CounterEntity (type 13): an integer count with thresholds. Message 5 counts up,
// 10 down (never below 0, no events); a rise from a to b fires, in array order, every
// armed threshold t with a < t <= b (disarming it unless it repeats). Downward changes
// never fire, and nothing fires while the counter is stopped. It needs no frame update
// and is never sent as a memory record.
//
// Messages: 14 value 0; 48 {value} set; 49/50 {key} arm/disarm; 51 {key, threshold} move;
// 86 {signed delta} add, not below 0.
// Record (version 2): trigger record, version, value, count n, n {key, threshold,
// u16 event id, u16 flags (bit 0 armed, bit 1 repeat)}, skip count k and k bytes.
// Versions 0 and 1 hold one threshold whose event is the trigger's event [2]; version 1
// then a remaining count r, the value becoming threshold - r.

#include <cstdint>
#include <vector>

#include "engine/world/types/Kovan_TriggerEntity.h"

inline constexpr uint16_t kKovanTypeCounter = 13;
inline constexpr uint16_t kKovanThresholdArmed = 1;
inline constexpr uint16_t kKovanThresholdRepeat = 2;

struct Kovan_CounterThreshold {
  uint32_t m_uKey = 0;
  int32_t m_iThreshold = 0;
  uint16_t m_uEventId = kKovanEventNone;
  uint16_t m_uFlags = 0;
};

class Kovan_CounterEntity : public Kovan_WithoutMemoryRecord<Kovan_TriggerEntity> {
 public:
  explicit Kovan_CounterEntity(uint32_t guid);

  bool HandleMessage(Kovan_Message* message) override;
  void Read(Kovan_Stream& stream) override;
  void Write(Kovan_Stream& stream) const override;
  void Trigger() override;
  void Release() override;
  bool EnterCheck() override { return false; }
  bool LeaveCheck() override { return false; }

  int32_t GetValue() const { return m_iValue; }
  const std::vector<Kovan_CounterThreshold>& GetThresholds() const { return m_axThresholds; }

 private:
  void ChangeValue(int64_t value);
  void FireCrossings(int32_t from, int32_t to);
  void FireThreshold(Kovan_CounterThreshold& threshold);
  Kovan_CounterThreshold* FindThreshold(uint32_t key);
  bool HandleCounterMessage(const Kovan_Message* message);

  int32_t m_iValue = 0;
  std::vector<Kovan_CounterThreshold> m_axThresholds;
};

void Kovan_CounterEntity_Create(uint32_t guid, Kovan_Stream& record);
