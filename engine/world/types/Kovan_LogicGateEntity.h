#pragma once
// Kovan_LogicGateEntity (type 38): a gate over keyed boolean inputs. Mode 0: all true,
// 1: any true, 2: an odd number true; any other mode, or no inputs, is false. Messages
// 20/21 {key} set or clear an input; when the result changes (gate flags bit 0) and the
// gate is started, the true or the false event fires. Message 5 fires the event of the
// current result.
//
// Record (version 2): startable record, version, mode, input count n, true event (u16),
// false event (u16), gate flags (version > 1), n inputs {key, state}, skip count k and
// k bytes.

#include <cstdint>
#include <vector>

#include "engine/world/types/Kovan_StartableEntity.h"

inline constexpr uint16_t kKovanTypeLogicGate = 38;
inline constexpr uint32_t kKovanGateFireOnChange = 1;

struct Kovan_GateInput {
  uint32_t m_uKey = 0;
  uint32_t m_uState = 0;
};

class Kovan_LogicGateEntity : public Kovan_StartableEntity {
 public:
  explicit Kovan_LogicGateEntity(uint32_t guid);

  bool HandleMessage(Kovan_Message* message) override;
  void Read(Kovan_Stream& stream) override;
  void Write(Kovan_Stream& stream) const override;
  void Trigger() override;

  bool GetResult() const;

 private:
  void SetInput(uint32_t key, bool on);

  std::vector<Kovan_GateInput> m_axInputs;
  uint32_t m_uMode = 0;
  uint16_t m_uTrueEvent = kKovanEventNone;
  uint16_t m_uFalseEvent = kKovanEventNone;
  uint32_t m_uGateFlags = kKovanGateFireOnChange;
};

void Kovan_LogicGateEntity_Create(uint32_t guid, Kovan_Stream& record);
