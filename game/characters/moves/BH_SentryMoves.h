#pragma once
// The moves that take a character onto a sentry gun, keep it there and take it off: each
// plays the gun's weapon's turret entry ("Turret: Rifle Mount", "Turret: Still", "Turret:
// Rifle Dismount"). Getting on places the character at the gun's "characterstart" marker
// and staying on at its "characterattach" marker. Getting on names the gun the character
// is mounted on; each character
// keeps its own gun (its own moves hold it), and getting off forgets it even when no gun
// was there to play from.

#include <cstdint>

#include "game/characters/moves/BH_MoveHuman.h"

inline constexpr uint32_t kBHMoveMountSentrygun = 0x952a7c8e;
inline constexpr uint32_t kBHMoveStillSentrygun = 0x6083a7df;
inline constexpr uint32_t kBHMoveDismountSentrygun = 0x384613d0;
inline constexpr uint32_t kBHNoSentryGun = 999;

class BH_MotionController;

// Registers the three moves with the controller, getting on linked to staying there.
void BH_SentryMoves_Create(BH_MotionController* controller);

// The gun's turret entry (BH_TurretEntry) of its selected weapon; 0 without a gun,
// weapon or entry.
uint32_t BH_SentryMoves_TurretAnimation(uint32_t gunGuid, int32_t entry);

class BH_Move_Human_Sentrygun : public BH_Move_Human {
 public:
  BH_Move_Human_Sentrygun(BH_MotionController* controller, uint32_t moveId, const char* name);
  const char* GetName() const override { return m_pszName; }
  bool CanAutoStart() const override { return true; }
  uint32_t GetTargetId() const override;

 protected:
  // The gun this character's sentry moves share (its own, not another character's): the
  // mount move's of the same controller.
  uint32_t& CurrentGun();
  void PlayTurretEntry(int32_t entry);
  // Puts the controller at the marker of the gun's model (world space); nothing without a
  // gun, model or marker.
  void PlaceAtGunMarker(uint32_t markerHash);
  bool StartAtGunMarker(const Kovan_ReceivedMessage* message, uint32_t markerHash);

 private:
  const char* m_pszName;
  uint32_t m_uGun = kBHNoSentryGun;
  Kovan_MoveOrientationBlend m_xOrientation;
  Kovan_MovePositionBlend m_xPosition;
};

class BH_Move_Human_MountSentrygun : public BH_Move_Human_Sentrygun {
 public:
  explicit BH_Move_Human_MountSentrygun(BH_MotionController* controller);
  bool Start(const Kovan_ReceivedMessage* message) override;
};

class BH_Move_Human_StillSentrygun : public BH_Move_Human_Sentrygun {
 public:
  explicit BH_Move_Human_StillSentrygun(BH_MotionController* controller);
  bool Start(const Kovan_ReceivedMessage* message) override;
  void Finish() override {}
};

class BH_Move_Human_DismountSentrygun : public BH_Move_Human_Sentrygun {
 public:
  explicit BH_Move_Human_DismountSentrygun(BH_MotionController* controller);
  bool Start(const Kovan_ReceivedMessage* message) override;
  void Finish() override;
};
