#pragma once
// BH_Behaviour_Downed (type 3022): the soldier falls and stays down while his character's
// downed posture flag (0x80, awaiting the finishing move) is set; once it clears he gets
// up and the behaviour finishes. It never ends on its own.
//
// Record: the behaviour record alone.

#include "game/ai/BH_AIBehaviourTypes.h"
#include "zell/agent/Zell_Behaviour.h"

class BH_AIAgent_Human;

class BH_Behaviour_Downed : public Zell_Behaviour {
 public:
  explicit BH_Behaviour_Downed(BH_AIAgent_Human* agent);

  bool Start() override;
  void Stop() override;
  void TimedUpdate(float dt) override;

 private:
  BH_AIAgent_Human* m_pxAgent;
};
