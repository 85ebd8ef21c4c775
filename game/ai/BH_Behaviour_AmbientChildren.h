#pragma once
// The four children of the ambient root (5000), each run while its root's choice holds
// and finishing once it no longer does:
//   5001 BH_Behaviour_WatchDisturbance: goes within 15 units of the character its focus
//        names and watches it (without a target).
//   5003 BH_Behaviour_AvoidThreat: within 10 units of its target it cowers where it stands
//        (stance 15, printed once: "ai: <owner> cowers from <target>"); farther off it runs
//        to the point of its zone most directly away from the target, then cowers.
//   5002 BH_Behaviour_FollowPath: walks its assigned patrol route node by node (in order,
//        back and forth, or at random by the route's mode; the nearest first), waiting at
//        each node facing along it; a held node is never taken.
//   5004 BH_Behaviour_Wander: walks between the free facing points within 20 units, one
//        drawn at random that is not the last one, recording each reached as its last
//        visited point.
// Every movement is a move-to child (2500). Their records are the behaviour record alone.

#include <cstdint>

#include "engine/core/math/Kovan_Vector.h"
#include "game/ai/BH_AIAgent.h"
#include "game/ai/BH_AIBehaviourTypes.h"
#include "zell/agent/Zell_Behaviour.h"

class BH_Actor;

inline constexpr float kBHWatchNearSquared = 225.0f;
inline constexpr float kBHAvoidCowerSquared = 100.0f;
inline constexpr float kBHWanderReachSquared = 400.0f;
inline constexpr uint32_t kBHStanceCower = 15;
inline constexpr uint32_t kBHNoAmbientPoint = 999;

// What the four share: a state from 1, the agent, and the walk through a move-to child.
class BH_AmbientChild : public Zell_Behaviour {
 public:
  BH_AmbientChild(int32_t type, BH_AIAgent* agent) : Zell_Behaviour(type, agent), m_pxAgent(agent) {}
  void Stop() override;
  int32_t GetState() const { return m_iState; }

 protected:
  BH_Actor* Owner() const;
  // The target's (or the focus's) character, null when there is none.
  BH_Actor* TargetCharacter() const;
  BH_Actor* FocusCharacter() const;
  bool HasTarget() const;
  bool HasFocus() const;
  void Finish() { m_uFlags |= kZellBehaviourFinished; }
  void WalkTo(const Kovan_Vector3& point, int32_t mode);
  // Whether the walk's child is there, and whether it is done (removed then).
  bool IsWalking() const;
  bool TakeFinishedWalk();
  void Face(const Kovan_Vector3& direction, const Kovan_Vector3& point);

  BH_AIAgent* m_pxAgent;
  int32_t m_iState = 1;
};

class BH_Behaviour_WatchDisturbance : public BH_AmbientChild {
 public:
  explicit BH_Behaviour_WatchDisturbance(BH_AIAgent* agent) : BH_AmbientChild(kBHBehaviourWatchDisturbance, agent) {}
  void PerFrameUpdate(float dt) override;
};

class BH_Behaviour_AvoidThreat : public BH_AmbientChild {
 public:
  explicit BH_Behaviour_AvoidThreat(BH_AIAgent* agent) : BH_AmbientChild(kBHBehaviourAvoidThreat, agent) {}
  void Stop() override;
  void PerFrameUpdate(float dt) override;
  // The point it runs to (999 none).
  uint32_t GetRefuge() const { return m_uRefuge; }

 private:
  void RunAway(const BH_Actor& owner, const BH_Actor& target);
  void Cower(const BH_Actor& target);
  bool m_bCowerPrinted = false;
  uint32_t m_uRefuge = kBHNoAmbientPoint;
};

class BH_Behaviour_FollowPath : public BH_AmbientChild {
 public:
  explicit BH_Behaviour_FollowPath(BH_AIAgent* agent) : BH_AmbientChild(kBHBehaviourFollowPath, agent) {}
  void Stop() override;
  void PerFrameUpdate(float dt) override;
  uint32_t GetCurrentPoint() const { return m_uCurrentPoint; }

 private:
  void ChoosePoint();
  void Wait(float dt);

  uint32_t m_uPath = kBHNoAmbientPoint;
  float m_fWaitTime = 0.0f;
  uint32_t m_uCurrentPoint = kBHNoAmbientPoint;
};

class BH_Behaviour_Wander : public BH_AmbientChild {
 public:
  explicit BH_Behaviour_Wander(BH_AIAgent* agent) : BH_AmbientChild(kBHBehaviourWander, agent) {}
  void Stop() override;
  void PerFrameUpdate(float dt) override;
  uint32_t GetCurrentPoint() const { return m_uCurrentPoint; }

 private:
  bool PickPoint();
  void SetState(int32_t state);

  uint32_t m_uPreviousPoint = kBHNoAmbientPoint;
  uint32_t m_uCurrentPoint = kBHNoAmbientPoint;
};
