#pragma once
// BH_Behaviour_Combat (type 3000): the soldier's root behaviour. It holds the place in
// the agent's stack the soldier's combat routines run under: what the soldier perceives,
// his movement and his shooting are driven through his agent's blackboard while it runs.
// Until the combat routines come it keeps the shooting child alone.
// Its record is the behaviour record alone.

#include "game/ai/BH_AIAgent.h"
#include "game/ai/BH_AIBehaviourTypes.h"
#include "game/ai/BH_Behaviour_Shoot.h"
#include "zell/agent/Zell_Behaviour.h"

class BH_Behaviour_Combat : public Zell_Behaviour {
 public:
  explicit BH_Behaviour_Combat(Zell_Agent* agent) : Zell_Behaviour(kBHBehaviourCombat, agent) {}
  // It keeps its shooting child, and faces and shoots whom the soldier sees.
  bool Start() override {
    const bool started = Zell_Behaviour::Start();
    BH_Behaviour_Shoot_Ensure(*this, static_cast<BH_AIAgent&>(*GetOwner()));
    return started;
  }
  // A tree read back running (the level's placed soldiers) gets its shooting child too.
  void Load(Kovan_Stream& stream) override {
    Zell_Behaviour::Load(stream);
    if (HasFlags(kZellBehaviourActive)) BH_Behaviour_Shoot_Ensure(*this, static_cast<BH_AIAgent&>(*GetOwner()));
  }
  void PerFrameUpdate(float dt) override {
    (void)dt;
    BH_Behaviour_Shoot_EngageTarget(static_cast<BH_AIAgent&>(*GetOwner()));
  }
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
