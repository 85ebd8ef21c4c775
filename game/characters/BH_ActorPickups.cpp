#include "game/characters/BH_ActorPickups.h"

#include "game/characters/moves/BH_SentryMoves.h"

#include <cmath>

#include "engine/app/console/Kovan_ConsoleVar.h"
#include "engine/audio/events/Kovan_SoundEvent.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "game/characters/BH_Actor.h"
#include "game/characters/BH_ActorClient.h"
#include "game/characters/BH_ActorInventory.h"
#include "game/characters/BH_ActorMoves.h"
#include "game/characters/BH_ActorRules.h"
#include "game/objects/BH_RecordImage.h"

namespace {

constexpr const char* kSoundNames[] = {"Pick_Up_Weapon", "Pick_Up_Ammo", "Pick_Up_Grenade"};
constexpr int32_t kSoundWeapon = 0, kSoundAmmo = 1, kSoundGrenade = 2;
constexpr float kFirstPoseRaise = 1.2f;
constexpr float kSecondPoseRaise = 0.75f;
constexpr uint16_t kMsgStartMove = 161;

void PlayFoundEvent(int32_t sound, Kovan_SoundEvent* event, const Kovan_Vector3& at, uint32_t actorGuid) {
  (void)sound;
  if (event != nullptr) Kovan_SoundEvent_Play(event, nullptr, &at, 1.0f, actorGuid);
}

BH_PickupSoundPlayer g_pfnPlay = PlayFoundEvent;

}  // namespace

BH_DropRequest BH_DropRequest_Make(const Kovan_Vector3& position, const Kovan_Vector3& aim, BH_DropPose pose,
                                   const Kovan_Vector3& handAngles, uint32_t pickupKey, float amount) {
  BH_DropRequest request;
  request.m_xPosition = position;
  if (pose.m_bFirst) {
    request.m_xPosition.y += kFirstPoseRaise;
  } else if (pose.m_bSecond) {
    request.m_xPosition.y += kSecondPoseRaise;
  }
  request.m_xDirection = pose.m_bFirst ? Kovan_Vector3{0.0f, 1.0f, 0.0f} : aim;
  request.m_xHandAngles = pose.m_bFirst ? Kovan_Vector3{} : handAngles;
  request.m_uPickupKey = pickupKey;
  request.m_iAmount = static_cast<int32_t>(std::floor(amount + 0.5f));
  return request;
}

void BH_DropRequest_Write(const BH_DropRequest& request, uint8_t (&out)[kBHDropRequestBytes]) {
  const BH_ImageWriter image{out};
  image.Vector(0, request.m_xPosition);
  image.Vector(12, request.m_xDirection);
  image.Vector(24, request.m_xHandAngles);
  image.Word(36, request.m_uPickupKey);
  image.Word(40, static_cast<uint32_t>(request.m_iAmount));
}

const char* BH_ActorPickups_SoundName(int32_t sound) { return kSoundNames[sound]; }
void BH_ActorPickups_SetSoundPlayer(BH_PickupSoundPlayer player) {
  g_pfnPlay = player != nullptr ? player : PlayFoundEvent;
}
// The sentry moves' own ids, which are not their names' hashes.
uint32_t BH_ActorPickups_MountMove() { return kBHMoveMountSentrygun; }
uint32_t BH_ActorPickups_DismountMove() { return kBHMoveDismountSentrygun; }

// The client actor's pickups --------------------------------------------------------------

bool BH_ActorClient::LoadPickupSounds() {
  for (int32_t i = 0; i < 3; ++i)
    m_apxPickupSounds[i] = Kovan_SoundEvent_Find(Kovan_Hash_NameNoCase(kSoundNames[i]));
  return true;
}

void BH_ActorClient::SendDropRequest(const BH_ActorItem& item) {
  const BH_DropRequest request = BH_DropRequest_Make(GetPositionRef(), m_xAimDirection, BH_DropPose{},
                                                     Kovan_Vector3{}, item.m_uPickupKey, item.m_fAmount);
  Kovan_Message* message = Kovan_Message_Alloc(kBHMsgSpawnPickup, kBHDropRequestBytes, GetType(), nullptr);
  if (message == nullptr) return;
  uint8_t payload[kBHDropRequestBytes];
  BH_DropRequest_Write(request, payload);
  for (uint32_t i = 0; i < kBHDropRequestBytes; ++i) message->m_pPayload[i] = payload[i];
  message->m_uSource = message->m_uDestination = GetGuid();
  Kovan_Message_Send(message, true, true);
}

void BH_ActorClient::OnPickedUp(const BH_ActorPickup* pickup, float amount, bool quiet) {
  (void)quiet;
  if (pickup == nullptr || m_pxInventory == nullptr) return;
  const Kovan_Vector3 at = GetPositionRef();
  if (pickup->m_uKind == kBHPickupKindAmmo) {
    m_pxInventory->AddAmmo(pickup->m_uItemValue, amount);
    const bool grenade =
        pickup->m_uItemValue == kBHAmmoGrenade || pickup->m_uItemValue == kBHAmmoGrenadeOther;
    const int32_t sound = grenade ? kSoundGrenade : kSoundAmmo;
    g_pfnPlay(sound, m_apxPickupSounds[sound], at, GetGuid());
    return;
  }
  if (pickup->m_uKind != kBHPickupKindWeapon) return;
  BH_ActorItemGroup& weapons = m_pxInventory->Weapons();
  const uint32_t weapon = pickup->m_uItemValue;
  g_pfnPlay(kSoundWeapon, m_apxPickupSounds[kSoundWeapon], at, GetGuid());
  if (weapons.IsInSlot(weapon)) {
    if (const BH_ActorItem* carried = weapons.FindItem(weapon))
      m_pxInventory->AddAmmo(carried->m_uAmmoKind, amount);
    return;
  }
  const BH_ActorRules& rules = BH_ActorRules_Get();
  const bool dropsSelected = !rules.IsMultiplayer() || rules.IsLocalPlayerActor(GetGuid());
  // The game's tuning table registers the switch (off by default).
  if (!Kovan_Console_GetVarBoolA("BH.Player.Weapon.AllowAllCollected") && dropsSelected) {
    if (BH_ActorItem* selected = weapons.GetSelectedItem()) {
      SendDropRequest(*selected);
      selected->m_bDropped = true;
    }
  }
  weapons.Add(weapon);
  weapons.Select(weapon, false, 1);
  weapons.FindItem(weapon)->m_fAmount = amount;
}

void BH_ActorClient::StartMountMove(uint32_t moveHash) {
  m_uLastMountMove = moveHash;
  if (m_pxMoves == nullptr) return;
  Kovan_Message* message = Kovan_Message_Alloc(kMsgStartMove, 8, GetType(), nullptr);
  if (message == nullptr) return;
  const BH_ImageWriter payload{message->m_pPayload};
  payload.Word(0, moveHash);
  payload.Word(4, 0);
  message->m_uFlags |= kKovanMessageReliable;
  // The character's controller takes starts from the character alone; the move reads the
  // gun from the mounted object.
  message->m_uSource = message->m_uDestination = GetGuid();
  m_pxMoves->HandleMessage(*message);
  Kovan_Message_Free(message);
}

void BH_ActorClient::SetMountedObject(uint32_t guid) {
  if (guid == m_uMountedObject) return;
  m_uMountedObject = guid;
  StartMountMove(guid == kBHNotMounted ? BH_ActorPickups_DismountMove() : BH_ActorPickups_MountMove());
}
