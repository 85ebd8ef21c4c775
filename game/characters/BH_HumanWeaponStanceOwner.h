#pragma once
// The stance owner of an AI human's graph: the weapon keys of the actor's, and what only
// a human has. Its stance word is the human's posture word (bit 1 alert picks the first
// table, bits 2-3 the posture mode give the cover variant); crouching goes to the human's
// posture; the variant is the human type's; the cover variant goes to the client human of
// the same guid. The graph's movement bits are kept here, and the human counts as moving
// (its footsteps heard) while the moving bit is set.

#include <cstdint>

#include "game/characters/BH_ActorWeaponStanceOwner.h"

class BH_Human;
class BH_HumanClient;

class BH_HumanWeaponStanceOwner : public BH_ActorWeaponStanceOwner {
 public:
  explicit BH_HumanWeaponStanceOwner(BH_Human* human);

  void SetMovementBits(uint32_t bits, bool on) override;
  void SetCrouched(bool crouched) override;
  uint32_t GetStanceWord() const override;
  uint32_t GetCharacterVariant() const override;
  void SetClientCoverVariant(uint32_t variant) override;
  // The client human of the same guid aims with the set.
  void AimClientWith(const BH_StanceAnimation& set, bool fast, float facingAngle, float fade,
                     bool keep) override;

  bool HasClientSkin() const override;
  bool HasClientMoves() const override;
  float GetClientMoveBlendOut() const override;
  // The client steps while the graph moves, takes bit 9 while slow and sprints while fast.
  void FollowClientMovement() override;
  void PlayClientRegions(bool play) override;
  void LoopClientRegions(bool loop) override;

  uint32_t GetMovementBits() const { return m_uMovement; }

 private:
  BH_HumanClient* FindClient() const;

  BH_Human* m_pxHuman;
  uint32_t m_uMovement = 0;
};
