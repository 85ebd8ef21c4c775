#pragma once
// BH_Behaviour_MoveTo (type 2500): walks the agent's owner to a point over the route
// graph. MoveTo plans the agent's route from the owner to the point (a point within the
// arrival radius is reached at once); the frame then steers along the route (facing,
// look and aim toward the steering point), switches to the final approach on the last
// link and finishes on arrival. A steering point that stops moving lets the speed
// estimate fall below 0.1, and the walk ends failed (stuck). The stance follows the
// route mode: 4 for mode 0, 6 for mode 2, 5 otherwise, 3 when stopped.
//
// Record: version word (0), the behaviour record, state, state time, arrival radius,
// next node position, speed estimate, steering point, target point. Another version
// reads nothing after the behaviour record.

#include <cstdint>

#include "engine/core/math/Kovan_Vector.h"
#include "game/ai/BH_AIBehaviourTypes.h"
#include "zell/agent/Zell_Behaviour.h"

class BH_AIAgent;
class BH_Actor;

inline constexpr float kBHMoveToArrivalRadius = 0.75f;
inline constexpr float kBHMoveToStuckSpeed = 0.1f;

enum class BH_MoveToState : int32_t { kIdle = 0, kFollowing = 1, kFinalApproach = 2, kDone = 3 };

class BH_Behaviour_MoveTo : public Zell_Behaviour {
 public:
  explicit BH_Behaviour_MoveTo(BH_AIAgent* agent);

  // False (finished and failed) when the point has no node or no route leads there.
  bool MoveTo(const Kovan_Vector3& point, int32_t routeMode, bool setMode);
  void PerFrameUpdate(float dt) override;
  void TimedUpdate(float dt) override;
  void Stop() override;
  void Reset() override;
  void Load(Kovan_Stream& stream) override;
  void Save(Kovan_Stream& stream) const override;

  BH_MoveToState GetState() const { return m_eState; }
  float GetSpeedEstimate() const { return m_fSpeed; }
  const Kovan_Vector3& GetSteeringPoint() const { return m_xSteering; }

 private:
  void SetState(BH_MoveToState state);
  void Finish(bool failed);
  void RequestStance(uint32_t stance) const;
  uint32_t StanceOfMode() const;
  void Steer(const BH_Actor& owner, const Kovan_Vector3& toward);
  bool IsOnLastLink() const;

  BH_AIAgent* m_pxAgent;
  BH_MoveToState m_eState = BH_MoveToState::kIdle;
  float m_fStateTime = 0.0f;
  float m_fArrivalRadius = kBHMoveToArrivalRadius;
  Kovan_Vector3 m_xNextNode;
  float m_fSpeed = 0.0f;
  Kovan_Vector3 m_xSteering;
  Kovan_Vector3 m_xTarget;
  int32_t m_iRouteMode = 0;
};
