#pragma once
// BH_Behaviour_Halt (type 3021): the soldier stops where he is. It fails on its first
// update (failed, not finished), so that his agent chooses again at once; starting it
// closes an incapacitation that has ended (the agent's word 1 becomes 2).
//
// Record: version word (1), the behaviour record, state (0 until the first update, then
// 1). A record that ends early is refused (failed flag) and logged.

#include <cstdint>

#include "game/ai/BH_AIBehaviourTypes.h"
#include "zell/agent/Zell_Behaviour.h"

class BH_AIAgent_Human;

class BH_Behaviour_Halt : public Zell_Behaviour {
 public:
  explicit BH_Behaviour_Halt(BH_AIAgent_Human* agent);

  void Load(Kovan_Stream& stream) override;
  void Save(Kovan_Stream& stream) const override;
  bool Start() override;
  void Stop() override;
  void PerFrameUpdate(float dt) override;

  int32_t GetState() const { return m_iState; }

 private:
  BH_AIAgent_Human* m_pxAgent;
  int32_t m_iState = 0;
};
