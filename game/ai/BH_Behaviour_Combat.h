#pragma once
// BH_Behaviour_Combat (type 3000): the soldier's combat controller, his root behaviour. It
// keeps two children alive, the movement child (3001) that carries out the blackboard's
// moves and the shooting child (3002) that works his rifle, and runs one combat routine at
// a time beside them, chosen by BH_Combat_Decide from his squad, the squad's and his own
// order and what he perceives: the squad leader's routine (3005), the member's (3006) or,
// once the character goes down, the incapacitated behaviour (3017). A routine that
// finishes sends it back to choosing. While the soldier has a target he is alert, the
// controller holds the target and he aims at it.
//
// A child the pool cannot give stays absent and is logged; nothing reads it. Every change
// of mode is printed ("ai: <id> behaviour 3000 <from> -> <to>").
// A grenade lying 1 to 10 m away in plain sight is called out at once and every 5 s after.
//
// Its record is the behaviour record alone: a tree read back running starts choosing again.

#include <cstdint>

#include "game/ai/BH_AIAgent.h"
#include "game/ai/BH_AIBehaviourTypes.h"
#include "game/ai/BH_CombatDecision.h"
#include "game/ai/BH_GrenadeWarning.h"
#include "zell/agent/Zell_Behaviour.h"

class BH_AIAgent_Human;
class BH_Human;
struct Kovan_Vector3;

// What the controller gathers for the choice from the soldier's squad, orders and memory.
BH_CombatFacts BH_Combat_GatherFacts(BH_AIAgent_Human& soldier);
// The routine type a mode runs (-1 for the modes that run none).
int32_t BH_Combat_ModeChild(int32_t mode);

class BH_Behaviour_Combat : public Zell_Behaviour {
 public:
  explicit BH_Behaviour_Combat(Zell_Agent* agent) : Zell_Behaviour(kBHBehaviourCombat, agent) {}
  bool Start() override;
  void Stop() override;
  // A tree read back running (the level's placed soldiers) gets its children too.
  void Load(Kovan_Stream& stream) override;
  void PerFrameUpdate(float dt) override;

  int32_t GetMode() const { return m_iMode; }
  void SwitchMode(int32_t mode);

 private:
  BH_AIAgent_Human* Soldier() const;
  void EnsureChildren();
  void Decide();
  // The mode's own step: choosing, or going back to it once the routine ended.
  void StepMode();
  // Whether the running routine is gone or done (it then goes back to choosing).
  bool RoutineEnded() const;
  bool SeesGrenade(const Kovan_Vector3& eye) const;
  // Says "INCOMING_GRENADE" as the warning's timing asks.
  void WarnOfGrenades(BH_Human& human, float dt);

  int32_t m_iMode = kBHCombatDecide;
  bool m_bSavedBodyInterest = false;
  BH_GrenadeWarning m_xGrenadeWarning;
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
