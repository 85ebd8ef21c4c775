#pragma once
// BH_Behaviour_AmbientRoot (type 5000): the root of a basic (ambient) character's agent.
// On each of the agent's ticks it runs exactly one child, chosen by what the character's
// memory holds: with a target it keeps clear of it (5003), with a focus other than itself
// it watches the disturbance (5001), else it follows its assigned patrol route (5002) or,
// without one, wanders between the points near it (5004). A child that has finished is
// removed and the choice made again on the next tick; one that could not be made is asked
// for again then too.
//
// Record: the behaviour record alone.

#include <cstdint>

#include "game/ai/BH_AIBehaviourTypes.h"
#include "zell/agent/Zell_Behaviour.h"

class BH_AIAgent;

enum class BH_AmbientRootState : int32_t { kChoose = 1, kWatch = 2, kAvoid = 3, kFollow = 4, kWander = 5 };

class BH_Behaviour_AmbientRoot : public Zell_Behaviour {
 public:
  explicit BH_Behaviour_AmbientRoot(BH_AIAgent* agent);

  void Stop() override;
  void TimedUpdate(float dt) override;

  BH_AmbientRootState GetState() const { return m_eState; }
  // The child type the state runs (0 while choosing).
  static int32_t ChildTypeOf(BH_AmbientRootState state);

 private:
  void Choose();
  void Run(BH_AmbientRootState state);

  BH_AIAgent* m_pxAgent;
  BH_AmbientRootState m_eState = BH_AmbientRootState::kChoose;
};
