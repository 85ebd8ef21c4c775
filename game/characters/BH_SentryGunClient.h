#pragma once
// BH_SentryGunClient: what every machine keeps of a sentry gun (type 0x803C): the human
// using it (from the word after the actor's record in each 122), its four sounds (bound
// from the resource, played on the server's 0x80AE) and its turret skin, whose aim
// follows the gun's. A killed gun goes once its skin has had its model.

#include <cstdint>

#include "game/characters/BH_StationaryActorClient.h"

class BH_StanceAnimSet;
class BH_TurretSkin;
class Kovan_Entity;
class Kovan_SoundEvent;
struct Kovan_Message;

// The resource's keys of the four sounds, by index.
inline constexpr uint32_t kBHSentrySoundKeys[4] = {0x38fba2dc, 0x71d5a669, 0xc6a04db5, 0xf5779b82};

class BH_SentryGunClient : public BH_StationaryActorClient {
 public:
  BH_SentryGunClient();
  ~BH_SentryGunClient() override;

  bool HandleMessage(Kovan_Message* message) override;
  void ApplyProperties(const Kovan_PropertySet& properties) override;
  void FrameUpdate() override;
  void OnKilled(const BH_DamageEvent& event) override;

  // Nothing for an index without a sound.
  void PlaySound(uint32_t index);
  // The sound messages (0x80AE) refused since start: not the host's, not 4 bytes, or an
  // index above 3.
  static uint32_t GetRefusedSounds();
  uint32_t GetUser() const { return m_uUser; }
  BH_TurretSkin* GetTurretSkin() const;
  // The aim direction in the gun's own frame.
  Kovan_Vector3 GetLocalAimDirection() const;
  // The selected weapon's sweeping set for a stance; null above 5 or without a weapon.
  const BH_StanceAnimSet* GetTurretAnims(uint32_t stance) const;

 private:
  bool HandleSound(const Kovan_Message& message);

  uint32_t m_uUser = 999;
  Kovan_SoundEvent* m_apxSounds[4] = {nullptr, nullptr, nullptr, nullptr};
};

BH_SentryGunClient* BH_SentryGunClient_Find(uint32_t guid);
int32_t BH_SentryGunClient_Count();

// The network object factory's creator for a message 123 of type 0x803C naming an object
// this machine does not have: made, registered and handed the message at once. Null for
// any other message.
Kovan_Entity* BH_SentryGunClient_Create(Kovan_Message* message);
