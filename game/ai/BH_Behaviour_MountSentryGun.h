#pragma once
// BH_Behaviour_MountSentryGun (type 3018): a soldier ordered onto a sentry gun (message
// 0x8046 to his agent: the gun, the leave-when-empty flag). He walks to the gun's standing
// point (its model's "characterstart" marker) through the navigate child (3001), the gun's
// collisions switched off once he is within 1 m; on arrival he faces along the gun, takes
// it (his mounted-gun word, the gun's user) and mans it through the use child (3019) until
// that child ends or he is no longer the gun's user; then the gun is let go and the mount
// finishes. A gun whose model or marker is missing ends the mount at its first update.
// A search child (3003) runs beside it from the start, when the soldier's agent makes one.
//
// Record: version word (1), the behaviour record, gun id, a spare word, state, leave when
// empty (a word). Version 0 ends after the state.

#include <cstdint>

#include "engine/core/math/Kovan_Vector.h"
#include "game/ai/BH_AIBehaviourTypes.h"
#include "game/ai/BH_Behaviour_UseSentryGun.h"
#include "zell/agent/Zell_Behaviour.h"

class BH_AIAgent;

enum class BH_MountState : int32_t { kFindStand = 0, kTakeGun = 1, kWalk = 2, kMan = 3, kLeave = 4 };

inline constexpr float kBHMountArrivalRadius = 0.5f;
inline constexpr float kBHMountNoCollisionsSquared = 1.0f;

class BH_Behaviour_MountSentryGun : public Zell_Behaviour {
 public:
  explicit BH_Behaviour_MountSentryGun(BH_AIAgent* agent);

  void Load(Kovan_Stream& stream) override;
  void Save(Kovan_Stream& stream) const override;
  bool Start() override;
  void Stop() override;
  void PerFrameUpdate(float dt) override;

  void SetOrder(uint32_t gun, bool leaveWhenEmpty) {
    m_uGun = gun;
    m_bLeaveWhenEmpty = leaveWhenEmpty;
  }
  uint32_t GetGun() const { return m_uGun; }
  bool GetLeaveWhenEmpty() const { return m_bLeaveWhenEmpty; }
  BH_MountState GetState() const { return m_eState; }

 private:
  void FindStand();
  void Walk();
  void TakeGun();
  void Man();
  void Finish();

  BH_AIAgent* m_pxAgent;
  BH_MountState m_eState = BH_MountState::kFindStand;
  uint32_t m_uGun = kBHSentryNoUser;
  int32_t m_iSpareWord = -1;
  bool m_bLeaveWhenEmpty = false;
};
