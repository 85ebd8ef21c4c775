#pragma once
// BH_Behaviour_HoldCover (type 3008): between the cover combat behaviour, which reserves
// a cover point and makes it the controller's ordered point, and the fight from it. It
// settles until the point faces the target, then runs the fight-from-cover behaviour as
// its child while the point keeps facing him; it gives up (asking the soldier out of
// cover 10 s later) on a target nearer than 3 m or farther than 50 m while settling, and
// ends when the soldier has left cover, the point is gone or faces away, or there is no
// target to settle on. All of it runs on the timed update.
//
// Record: version (1), the behaviour record, state, give-up timer, give-up flag (byte);
// a record ending early is refused and logged, and the behaviour keeps its defaults.

#include <cstdint>

#include "engine/core/math/Kovan_Vector.h"
#include "game/ai/BH_AIBehaviourTypes.h"
#include "zell/agent/Zell_Behaviour.h"

class BH_AIAgent_Human;
class BH_ObjectivePoint;

enum class BH_HoldCoverState : uint32_t { kSettle = 1, kFight = 2 };

class BH_Behaviour_HoldCover : public Zell_Behaviour {
 public:
  explicit BH_Behaviour_HoldCover(BH_AIAgent_Human* agent);

  bool Start() override;
  void Stop() override;
  bool HandleMessage(const Kovan_Message* message) override;
  void TimedUpdate(float dt) override;
  void Load(Kovan_Stream& stream) override;
  void Save(Kovan_Stream& stream) const override;

  BH_HoldCoverState GetState() const { return m_eState; }
  bool IsGivingUp() const { return m_bGiveUp; }
  float GetGiveUpTimer() const { return m_fGiveUpTimer; }

 private:
  void SwitchToState(BH_HoldCoverState state);
  void Settle(const BH_ObjectivePoint* point);
  void Fight(const BH_ObjectivePoint* point);
  // The target's position; false without one the characters know.
  bool TargetPosition(Kovan_Vector3* out) const;
  void Finish();

  BH_AIAgent_Human* m_pxAgent;
  BH_HoldCoverState m_eState = BH_HoldCoverState::kSettle;
  float m_fGiveUpTimer = 10.0f;
  bool m_bGiveUp = false;
};
