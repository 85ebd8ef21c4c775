#pragma once
// BH_Behaviour_Combat (type 3000): the soldier's root behaviour. It holds the place in
// the agent's stack the soldier's combat routines run under: what the soldier perceives,
// his movement and his shooting are driven through his agent's blackboard while it runs.
// Its record is the behaviour record alone.

#include "game/ai/BH_AIBehaviourTypes.h"
#include "zell/agent/Zell_Behaviour.h"

class BH_Behaviour_Combat : public Zell_Behaviour {
 public:
  explicit BH_Behaviour_Combat(Zell_Agent* agent) : Zell_Behaviour(kBHBehaviourCombat, agent) {}
};

// Type 3012: the soldier's factory accepts it though nothing asks for it; it finishes as
// soon as it starts, so that whoever made it moves on.
class BH_Behaviour_FinishAtOnce : public Zell_Behaviour {
 public:
  explicit BH_Behaviour_FinishAtOnce(Zell_Agent* agent) : Zell_Behaviour(kBHBehaviourFinishAtOnce, agent) {}
  bool Start() override {
    Zell_Behaviour::Start();
    SetFlags(GetFlags() | kZellBehaviourFinished);
    return true;
  }
};
