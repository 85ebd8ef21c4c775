/*
 * Runs one machine's copy of a sentry gun from the messages it receives. The constructor gives
 * each gun a turret skin and enters it in a guid table, and the destructor takes it out, so a
 * lookup by guid covers the guns that exist now. The creator hands a new gun its first message
 * through the same switch that serves later ones. Sounds are bound when the resource is applied
 * and played once a sound message has passed its checks; the aim is passed to the skin every frame
 * after the base class has updated.
 */
#include "game/characters/BH_SentryGunClient.h"

#include <cstdio>
#include <memory>
#include <new>

#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/audio/events/Kovan_SoundEvent.h"
#include "engine/core/props/Kovan_PropertySet.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_NetSession.h"
#include "game/characters/BH_ActorInventory.h"
#include "game/characters/BH_SentryGun.h"
#include "game/characters/BH_StanceAnims.h"
#include "game/characters/BH_TurretSkin.h"
#include "game/objects/BH_GuidTable.h"
#include "game/objects/BH_Pickup.h"
#include "game/objects/BH_SenderChecks.h"

namespace {

BH_GuidTable<BH_SentryGunClient> g_xSentryGunClients;
// One count for all the guns of this machine, so it outlives the gun whose message raised it.
uint32_t g_uRefusedSounds = 0;

}  // namespace

BH_SentryGunClient* BH_SentryGunClient_Find(uint32_t guid) { return g_xSentryGunClients.Find(guid); }
int32_t BH_SentryGunClient_Count() { return g_xSentryGunClients.Count(); }

BH_SentryGunClient::BH_SentryGunClient() : BH_StationaryActorClient(kBHTypeSentryGun) {
  // When the allocation fails the gun lives on with a null skin, which is why the frame update and
  // the kill handler test the pointer first.
  SetSkin(std::unique_ptr<BH_CharacterSkin>(new (std::nothrow) BH_TurretSkin(GetGuid())));
  g_xSentryGunClients.Insert(this);
}

BH_SentryGunClient::~BH_SentryGunClient() { g_xSentryGunClients.Remove(this); }

// The cast is unchecked: it holds because the constructor installs a BH_TurretSkin, so a skin of
// another class must not be set on this gun. A null skin stays null.
BH_TurretSkin* BH_SentryGunClient::GetTurretSkin() const { return static_cast<BH_TurretSkin*>(GetSkin()); }

bool BH_SentryGunClient::HandleMessage(Kovan_Message* message) {
  switch (message->m_uId) {
    // Returning true consumes both messages here without effect, so the base class does not see
    // them.
    case kBHMsgSentryAgentFirst:
    case kBHMsgSentryAgentSecond:
      return true;
    case kBHMsgSentrySound:
      return HandleSound(*message);
    case kKovanMsgNetRecord:
      BH_StationaryActorClient::HandleMessage(message);
      // The base class reads its part of the record first. A record that is too short, or not from
      // the host or this machine, leaves the previous user in place, which is 999 until a first
      // one arrives.
      if (message->m_pPayload != nullptr && message->m_uLength >= kBHSentryCreationBytes &&
          BH_SenderCheck_IsFromHostOrSelf(message->m_iSenderMachine, Kovan_Net_IsHost())) {
        m_uUser = Kovan_LoadLittleEndian32(message->m_pPayload + kBHSentryUserOffset);
      }
      return true;
    default:
      return BH_StationaryActorClient::HandleMessage(message);
  }
}

// Only the host's gun speaks through its twin, with exactly one of its four indices.
bool BH_SentryGunClient::HandleSound(const Kovan_Message& message) {
  // The order matters: the pointer and length tests stand before the load, so the index is read
  // only from a payload that holds it. The comparison is unsigned, so index 3 passes while 4 and
  // 0xFFFFFFFF are both refused.
  if (!BH_SenderCheck_IsFromHostOrSelf(message.m_iSenderMachine, Kovan_Net_IsHost()) ||
      message.m_pPayload == nullptr || message.m_uLength != kBHSentrySoundBytes ||
      Kovan_LoadLittleEndian32(message.m_pPayload) >= static_cast<uint32_t>(kBHSentrySoundCount)) {
    ++g_uRefusedSounds;
    Kovan_Console_PrintfA("Sentry gun client %u: sound message of %u bytes from machine %d refused\n",
                          GetGuid(), message.m_uLength, message.m_iSenderMachine);
    // A refused message still counts as handled and does not go on to the base class.
    return true;
  }
  PlaySound(Kovan_LoadLittleEndian32(message.m_pPayload));
  return true;
}

uint32_t BH_SentryGunClient::GetRefusedSounds() { return g_uRefusedSounds; }

void BH_SentryGunClient::PlaySound(uint32_t index) {
  // The range is tested again because this method is public and can be called without HandleSound.
  // A null slot means the resource named no sound or the lookup found none.
  if (index >= static_cast<uint32_t>(kBHSentrySoundCount) || m_apxSounds[index] == nullptr) return;
  const Kovan_Vector3 at = GetLatestPosition();
  Kovan_SoundEvent_Play(m_apxSounds[index], nullptr, &at, 1.0f, GetGuid());
}

void BH_SentryGunClient::ApplyProperties(const Kovan_PropertySet& properties) {
  BH_StationaryActorClient::ApplyProperties(properties);
  for (int32_t i = 0; i < kBHSentrySoundCount; ++i) {
    // Zero stands for a missing key. Each slot is written on every call, so applying a resource
    // that lacks a key also clears the sound bound before.
    const uint32_t sound = properties.GetHash(kBHSentrySoundKeys[i], 0);
    m_apxSounds[i] = sound != 0 ? Kovan_SoundEvent_Find(sound) : nullptr;
  }
}

void BH_SentryGunClient::FrameUpdate() {
  BH_StationaryActorClient::FrameUpdate();
  if (BH_TurretSkin* skin = GetTurretSkin()) skin->UpdateAim();
}

Kovan_Vector3 BH_SentryGunClient::GetLocalAimDirection() const {
  Kovan_Matrix33 orientation;
  GetLatestOrientationMatrix(&orientation);
  // The transpose of a pure rotation is its inverse, so this turns the world direction back into
  // the gun's frame. It relies on the matrix carrying no scale. An aim along the gun's own x axis
  // gives (1, 0, 0) however the gun is turned.
  return orientation.Transposed().MultiplyVector(GetAimDirection());
}

// A gun has no ragdoll to become: the client actor's part only.
void BH_SentryGunClient::OnKilled(const BH_DamageEvent& event) {
  BH_ActorClient::OnKilled(event);
  BH_TurretSkin* skin = GetTurretSkin();
  const Kovan_PropertySet* resource = GetResource();
  // Only a true result from BuildOnce keeps the killed gun; a missing skin, a missing resource or
  // a false result deletes it.
  if (skin != nullptr && resource != nullptr && skin->BuildOnce(*resource)) return;
  Delete();
}

const BH_StanceAnimSet* BH_SentryGunClient::GetTurretAnims(uint32_t stance) const {
  BH_ActorInventory* inventory = GetInventory();
  if (inventory == nullptr) return nullptr;
  const uint32_t weapon = inventory->Weapons().GetCurrentId();
  // The stance is passed on unchecked, so its range is the lookup's concern.
  return weapon != kBHNoItem ? BH_SweepStanceAnims_Get(weapon, stance) : nullptr;
}

Kovan_Entity* BH_SentryGunClient_Create(Kovan_Message* message) {
  if (message->m_uId != kBHMsgAnnounce || message->m_uSourceType != kBHTypeSentryGun) return nullptr;
  auto* client = new (std::nothrow) BH_SentryGunClient();
  if (client == nullptr) return nullptr;
  // The announcement has no case of its own in this class and goes to the base, so the user stays
  // 999 until a net record brings one.
  client->HandleMessage(message);
  std::printf("humans: sentry gun client %u made from its %u-byte message 123\n", client->GetGuid(),
              message->m_uLength);
  std::fflush(stdout);
  return client;
}
