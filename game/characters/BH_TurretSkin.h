#pragma once
// BH_TurretSkin: the sentry gun's model. The gun shows its aim by holding two animations
// at the place the look direction gives (tilt over plus or minus 30 degrees, turn over
// plus or minus 60) instead of turning its body, over the base animation its build
// starts. Its owner is found by guid among the sentry gun clients each time it is needed,
// so a skin that outlives its gun does nothing.

#include <cstdint>

#include "engine/core/math/Kovan_Vector.h"
#include "game/characters/BH_CharacterSkin.h"

inline constexpr uint32_t kBHTurretBaseAnimation = 0xcea1805a;
inline constexpr uint32_t kBHTurretDefaultAim = 0xc1ff0752;

// The tilt and turn animations' times (0..1) for a look direction in the gun's own frame
// (y down); a range of 0 holds the centre.
struct BH_TurretAimTimes {
  float m_fTilt = 0.5f;
  float m_fTurn = 0.5f;
};
BH_TurretAimTimes BH_TurretSkin_AimTimes(const Kovan_Vector3& localDirection, float tiltRange,
                                         float turnRange);

class BH_TurretSkin : public BH_CharacterSkin {
 public:
  explicit BH_TurretSkin(uint32_t ownerGuid);

  // The character skin's build, then the base animation.
  void Build(const Kovan_PropertySet& resource) override;
  // Makes the instance on the first call only; whether this call made it.
  bool BuildOnce(const Kovan_PropertySet& resource);
  // Starts the tilt and turn players (0: keep the current animation, or the default when
  // there is none; a zero hash holds its player at the centre and forgets it). Nothing
  // when the owner is gone or both hashes are the current ones.
  void SetAimAnimations(uint32_t tilt, uint32_t turn, float fade);
  // Once a frame after the skin's update: the players follow the owner's aim.
  void UpdateAim();

  uint32_t GetTiltAnimation() const { return m_uTiltAnimation; }
  uint32_t GetTurnAnimation() const { return m_uTurnAnimation; }
  Kovan_Animation_Player* GetTiltPlayer() const { return m_pxTiltPlayer; }
  Kovan_Animation_Player* GetTurnPlayer() const { return m_pxTurnPlayer; }
  bool HasBaseAnimation() const { return m_pxBasePlayer != nullptr; }

 private:
  Kovan_Animation_Player* StartAimPlayer(uint32_t handle, uint32_t animation, uint32_t current, float fade);

  uint32_t m_uOwnerGuid;
  bool m_bBuilt = false;
  Kovan_Animation_Player* m_pxBasePlayer = nullptr;
  uint32_t m_uTurnAnimation = 0;
  uint32_t m_uTiltAnimation = 0;
  Kovan_Animation_Player* m_pxTurnPlayer = nullptr;
  Kovan_Animation_Player* m_pxTiltPlayer = nullptr;
  float m_fTurnRange = 1.0471976f;  // 60 degrees
  float m_fTiltRange = 0.5235988f;  // 30 degrees
};
