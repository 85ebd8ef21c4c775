#pragma once
// BH_Behaviour_Navigate (type 3001): walks the soldier to the move target his movement
// controller holds, for the behaviour that added it. A new move target (the controller's
// move-target-set flag) is planned over the route graph: one within 1 unit is reported
// arrived without a plan, one without a route leaves the controller blocked. While
// moving, the soldier steers toward the route's look-ahead point, pushed aside by the
// characters ahead of him (BH_AINavigateSteering), slows from a run before a corner, takes
// the gait for the distance left and stops on arrival (printed) when the controller asks
// it. Off his animation's pace for too long he is stuck and plans again; the first 2 s of
// a walk hold his hit reactions off (BH_AINavigateTimers). A soldier standing in a hit
// reaction neither plans nor steers; the controller's navigation hold and in-cover flags
// stop it.
//
// Record: the word 0, then the behaviour record.

#include <cstdint>

#include "engine/core/math/Kovan_Vector.h"
#include "game/ai/BH_AIBehaviourTypes.h"
#include "game/ai/BH_AINavigateSteering.h"
#include "game/ai/BH_AINavigateTimers.h"
#include "zell/agent/Zell_Behaviour.h"

class BH_AIAgent;
class BH_Actor;

enum class BH_NavigateMode : int32_t { kNotStarted = 0, kMoving = 1, kStopped = 2 };

class BH_Behaviour_Navigate : public Zell_Behaviour {
 public:
  explicit BH_Behaviour_Navigate(BH_AIAgent* agent);

  bool Start() override;
  void PerFrameUpdate(float dt) override;
  void Load(Kovan_Stream& stream) override;
  void Save(Kovan_Stream& stream) const override;

  // The parents' query: the soldier has stopped.
  bool IsStopped() const { return m_eMode == BH_NavigateMode::kStopped; }
  BH_NavigateMode GetMode() const { return m_eMode; }
  const Kovan_Vector3& GetSteerDirection() const { return m_xSteerDirection; }
  bool IsSlowingForCorner() const { return m_bCornerSlowing; }
  bool IsFlinchGuardRunning() const { return m_xFlinchGuard.IsRunning(); }

 private:
  bool Plan(const BH_Actor& owner);
  void MoveStep(float dt, const BH_Actor& owner);
  void Steer(const BH_Actor& owner);
  void ChooseGait(const BH_Actor& owner);
  void CornerSlowDown(const BH_Actor& owner);
  bool StuckCheck(float dt, const BH_Actor& owner);
  float SegmentBudget(const BH_Actor& owner) const;
  void AllowHitReactions(bool allowed) const;
  bool IsArrived(const BH_Actor& owner) const;
  void StopMoving();
  void SetMode(BH_NavigateMode mode);
  void RequestStance(uint32_t stance) const;
  void RequestIdle();

  BH_AIAgent* m_pxAgent;
  BH_NavigateMode m_eMode = BH_NavigateMode::kNotStarted;
  bool m_bReplanPending = false;
  bool m_bFinalSegment = false;
  bool m_bCornerSlowing = false;
  int32_t m_iSegment = 0;
  Kovan_Vector3 m_xLookAhead;
  Kovan_Vector3 m_xSteerDirection;
  BH_AINavigateNeighbours m_xNeighbours;
  BH_AINavigateStuckWatch m_xStuckWatch;
  BH_AINavigateFlinchGuard m_xFlinchGuard;
};
