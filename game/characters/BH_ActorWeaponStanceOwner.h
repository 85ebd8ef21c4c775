#pragma once
// The weapon-aware stance owner of a server actor that is not a human (the sentry gun):
// what the weapon graphs read of their owner, over the actor's own stance owner. Its
// weapons are the keys of the actor's level inventory, the first of them selected; it
// has no movement word, crouch or cover variant of its own, so those requests change
// nothing.

#include <cstdint>

#include "game/characters/BH_ActorStance.h"
#include "game/characters/BH_CoverStanceGraph.h"

class BH_Actor;

class BH_ActorWeaponStanceOwner : public BH_HumanStanceOwner {
 public:
  explicit BH_ActorWeaponStanceOwner(BH_Actor* actor);

  void SetPostureBlend(float seconds, bool announce) override {
    m_xActorOwner.SetPostureBlend(seconds, announce);
  }
  void SetTurnToAim(bool on) override { m_xActorOwner.SetTurnToAim(on); }
  Kovan_Vector3 GetLocalFacing() const override { return m_xActorOwner.GetLocalFacing(); }
  bool StartClientMove(const uint8_t* payload, uint32_t size) override {
    return m_xActorOwner.StartClientMove(payload, size);
  }
  uint32_t GetGuid() const override { return m_xActorOwner.GetGuid(); }
  void SetMovementBits(uint32_t bits, bool on) override {
    (void)bits;
    (void)on;
  }
  void SetCrouched(bool crouched) override { (void)crouched; }
  uint32_t GetStanceWord() const override { return kBHStanceWordFirstTable; }
  int32_t GetWeaponCount() const override;
  uint32_t GetWeaponKey(int32_t index) const override;
  uint32_t GetSelectedWeaponKey() const override;
  uint32_t GetCharacterType() const override;
  uint32_t GetCharacterVariant() const override { return 0; }
  void SetClientCoverVariant(uint32_t variant) override { (void)variant; }

 private:
  BH_Actor* m_pxActor;
  BH_ActorStanceOwner m_xActorOwner;
};
