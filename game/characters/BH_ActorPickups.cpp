/*
 * Pickups go from the world into an actor's two inventories, the server actor's and its client
 * twin's. On the server a frame update or a collect message ends in BH_Pickup_TakeAmmo, which
 * sends the collected record, marks the pickup taken and gives the item to the server actor. The
 * client twin decodes that record and applies it with the same BH_ActorPickup_AddCarried rules,
 * adding the sound and the drop request for a replaced weapon. Two file globals are shared: the
 * sound player, and the running ammunition search, set just while the pickups are walked. The
 * client actor's mount and dismount moves are started here too.
 */
#include "game/characters/BH_ActorPickups.h"

#include "game/characters/moves/BH_SentryMoves.h"

#include <cmath>

#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/app/console/Kovan_ConsoleVar.h"
#include "engine/audio/events/Kovan_SoundEvent.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "engine/world/message/Kovan_NetSession.h"
#include "game/characters/BH_Actor.h"
#include "game/characters/BH_ActorClient.h"
#include "game/characters/BH_ActorInventory.h"
#include "game/characters/BH_ActorMoves.h"
#include "game/characters/BH_ActorRules.h"
#include "game/characters/BH_Human.h"
#include "game/objects/BH_Pickup.h"
#include "game/objects/BH_RecordImage.h"
#include "game/objects/BH_RunReport.h"
#include "game/objects/BH_SenderChecks.h"
#include "game/player/BH_UseTargets.h"

namespace {

// The order is shared by the three indices below and by m_apxPickupSounds, which LoadPickupSounds
// fills in the same sequence; a new sound must be added to all of them and to that loop's count.
constexpr const char* kSoundNames[] = {"Pick_Up_Weapon", "Pick_Up_Ammo", "Pick_Up_Grenade"};
constexpr int32_t kSoundWeapon = 0, kSoundAmmo = 1, kSoundGrenade = 2;
constexpr float kFirstPoseRaise = 1.2f;
constexpr float kSecondPoseRaise = 0.75f;
constexpr uint16_t kMsgStartMove = 161;

// The default player. It needs just the event, so the index is unused; it is in the signature for
// players set from outside. A null event is silent.
void PlayFoundEvent(int32_t sound, Kovan_SoundEvent* event, const Kovan_Vector3& at, uint32_t actorGuid) {
  (void)sound;
  if (event != nullptr) Kovan_SoundEvent_Play(event, nullptr, &at, 1.0f, actorGuid);
}

// Never null: BH_ActorPickups_SetSoundPlayer turns null into PlayFoundEvent, so OnPickedUp calls
// it without a test.
BH_PickupSoundPlayer g_pfnPlay = PlayFoundEvent;

// A character sees from this far above its place when its client twin has no eyes.
constexpr float kEyeHeight = 1.5f;

int32_t RoundToWhole(float amount) { return static_cast<int32_t>(std::floor(amount + 0.5f)); }

Kovan_Vector3 EyePoint(const BH_Actor& character) {
  Kovan_Vector3 eyes = character.GetPosition();
  BH_ActorClient* twin = BH_ClientActor_Find(character.GetGuid());
  if (twin == nullptr || !twin->GetPosition(&eyes)) eyes.y -= kEyeHeight;
  return eyes;
}

// A player's character collects into what its controlling machine shows: the client
// twin's inventory; any other actor into its own.
BH_ActorInventory* CollectingInventory(const BH_Actor& actor) {
  if (!actor.IsPlayerControlled()) return actor.GetInventory();
  const BH_ActorClient* twin = BH_ClientActor_Find(actor.GetGuid());
  // Null without a twin or its inventory; BH_Pickup_TakeAmmo then refuses and the pickup stays
  // where it is.
  return twin != nullptr ? twin->GetInventory() : nullptr;
}

// The store's kind that the pickup fills: an ammunition pickup's own, a weapon pickup's
// carried weapon's; 0 for a weapon not carried.
uint32_t StoreKind(BH_ActorInventory& inventory, const BH_PickupDefinition& definition) {
  if (definition.m_iKind == kBHPickupDefinitionAmmunition) return definition.m_uItemValue;
  if (definition.m_iKind != kBHPickupDefinitionWeapon) return 0;
  const BH_ActorItem* carried = inventory.Weapons().FindItem(definition.m_uItemValue);
  return carried != nullptr ? carried->GetAmmoKind() : 0;
}

void SendCollected(BH_Actor& actor, const BH_PickupCollected& collected) {
  Kovan_Message* message = Kovan_Message_Alloc(kBHMsgPickupCollected, kBHPickupCollectedBytes, actor.GetType(), nullptr);
  if (message == nullptr) return;
  uint8_t payload[kBHPickupCollectedBytes];
  collected.Encode(payload);
  for (uint32_t i = 0; i < kBHPickupCollectedBytes; ++i) message->m_pPayload[i] = payload[i];
  // The record is sent once per take, and the pickup is marked taken right after. If it were lost,
  // the client twin would lack an item that the server actor holds.
  message->m_uFlags |= kKovanMessageReliable;
  actor.SendMessage(message, kKovanRouteSourceClient);
}

// One search's input (actor and eyes) and its best result so far. m_fBest is a squared horizontal
// distance and means nothing until m_pxBest is set, so ConsiderAmmo tests the pointer first.
struct AmmoSearch {
  BH_Actor* m_pxActor = nullptr;
  Kovan_Vector3 m_xEyes;
  BH_Pickup* m_pxBest = nullptr;
  float m_fBest = 0.0f;
};
// BH_Pickup_ForEach takes a plain function with no context argument, so the search is handed to
// ConsiderAmmo through this pointer. It is set just for the walk in BH_Pickup_FindAmmo, and
// ConsiderAmmo must not be called outside it.
AmmoSearch* g_pxAmmoSearch = nullptr;

void ConsiderAmmo(BH_Pickup& pickup) {
  const BH_PickupDefinition* definition = pickup.GetDefinition();
  if (pickup.IsTaken() || definition == nullptr || definition->m_iKind != kBHPickupDefinitionAmmunition) return;
  float distance = 0.0f;
  if (!BH_Pickup_InReach(pickup.GetPosition(), g_pxAmmoSearch->m_pxActor->GetPosition(),
                         definition->m_fRadiusSquared, &distance, g_pxAmmoSearch->m_xEyes)) {
    return;
  }
  // A tie keeps the pickup visited first: with a best of 4.0, another at 4.0 is passed over and
  // one at 3.9 replaces it.
  if (g_pxAmmoSearch->m_pxBest != nullptr && !(distance < g_pxAmmoSearch->m_fBest)) return;
  g_pxAmmoSearch->m_pxBest = &pickup;
  g_pxAmmoSearch->m_fBest = distance;
}

// Humans are the actors that carry a pickup collector.
bool HasPickupCollector(const BH_Actor& actor) { return BH_ServerHuman_Find(actor.GetGuid()) != nullptr; }

}  // namespace

BH_PickupOutcome BH_ActorPickup_AddCarried(BH_ActorInventory& inventory, const BH_ActorPickup& pickup, float amount) {
  if (pickup.m_uKind == kBHPickupKindAmmo) {
    inventory.AddAmmo(pickup.m_uItemValue, amount);
    return BH_PickupOutcome::kAmmunition;
  }
  if (pickup.m_uKind != kBHPickupKindWeapon) return BH_PickupOutcome::kNothing;
  BH_ActorItemGroup& weapons = inventory.Weapons();
  // A weapon in neither slot returns before anything is changed, so the caller can still deal with
  // the selected weapon first.
  if (!weapons.IsInSlot(pickup.m_uItemValue)) return BH_PickupOutcome::kNewWeapon;
  if (const BH_ActorItem* carried = weapons.FindItem(pickup.m_uItemValue))
    inventory.AddAmmo(carried->GetAmmoKind(), amount);
  return BH_PickupOutcome::kCarriedWeapon;
}

void BH_ActorPickup_AddWeapon(BH_ActorItemGroup& weapons, uint32_t weapon, float amount) {
  // The order matters: Select and FindItem look for the entry that Add makes. The amount is set on
  // the new item itself, not added to the store as it is for a weapon already carried.
  weapons.Add(weapon);
  weapons.Select(weapon, false, 1);
  weapons.FindItem(weapon)->m_fAmount = amount;
}

void BH_PickupCollected::Encode(uint8_t (&out)[kBHPickupCollectedBytes]) const {
  const BH_ImageWriter image{out};
  image.Word(0, m_uPickup);
  image.Word(4, m_uItemHash);
  image.Word(8, static_cast<uint32_t>(m_iAmount));
  image.Word(12, m_bDropped ? 1 : 0);
}

// On false, out is left untouched. Longer payloads are accepted and the bytes after the first 16
// ignored.
bool BH_PickupCollected::Decode(const uint8_t* bytes, uint32_t length, BH_PickupCollected* out) {
  if (bytes == nullptr || length < kBHPickupCollectedBytes) return false;
  const BH_ImageReader image{bytes};
  out->m_uPickup = image.Word(0);
  out->m_uItemHash = image.Word(4);
  out->m_iAmount = image.Int(8);
  // Encode writes the flag as a whole word, but just its first byte is tested here, and any
  // nonzero value counts as dropped.
  out->m_bDropped = bytes[12] != 0;
  return true;
}

bool BH_Pickup_InReachOfCharacter(const BH_Pickup& pickup, const BH_Actor& character, float* distanceSquared) {
  const BH_PickupDefinition* definition = pickup.GetDefinition();
  if (definition == nullptr || pickup.IsTaken()) return false;
  return BH_Pickup_InReach(pickup.GetPosition(), character.GetPosition(), definition->m_fRadiusSquared, distanceSquared,
                           EyePoint(character));
}

// Despite the name this takes weapon pickups as well, when they come by the collect message. Reach
// and the taken mark are not tested here: both callers have done that before the call.
bool BH_Pickup_TakeAmmo(BH_Actor& actor, BH_Pickup& pickup) {
  BH_ActorInventory* inventory = CollectingInventory(actor);
  const BH_PickupDefinition* definition = pickup.GetDefinition();
  if (inventory == nullptr || definition == nullptr) return false;
  // A dropped pickup holds what its character had; a placed one its record's amount.
  const float amount = static_cast<float>(pickup.GetAmount());
  // Zero when the pickup fills no store, as for a weapon not carried, and the test for an empty
  // pickup is then skipped. So a weapon pickup with amount 0 is collected if the weapon is new,
  // but refused if it is carried and has an ammunition kind.
  const uint32_t kind = StoreKind(*inventory, *definition);
  // A store takes nothing when all the amount would be over its maximum. The stand-in
  // store keeps no maximum per kind (nothing is over), so only an empty pickup is refused.
  if (kind != 0 && amount == 0.0f) return false;
  BH_PickupCollected collected;
  collected.m_uPickup = pickup.GetGuid();
  collected.m_uItemHash = pickup.GetItemHash();
  collected.m_iAmount = RoundToWhole(amount);
  collected.m_bDropped = (pickup.GetPickupFlags() & kBHPickupDropped) != 0;
  // Copied, like the record's fields above, before Take is called, so nothing after that call
  // reads the pickup or its definition.
  const BH_ActorPickup item{definition->KindHash(), definition->m_uItemValue};
  SendCollected(actor, collected);
  // A pickup that does not respawn is gone after this.
  pickup.Take();
  BH_Actor_OnPickedUp(actor, item, amount);
  BH_RunReport("characters: %u collects pickup %u: %d of item 0x%08X\n", actor.GetGuid(), collected.m_uPickup,
               collected.m_iAmount, item.m_uItemValue);
  return true;
}

bool BH_Pickup_FindAmmo(BH_Actor& actor) {
  AmmoSearch search;
  search.m_pxActor = &actor;
  search.m_xEyes = EyePoint(actor);
  g_pxAmmoSearch = &search;
  BH_Pickup_ForEach(ConsiderAmmo);
  g_pxAmmoSearch = nullptr;
  // Taking waits until the walk has ended, because Take can remove the pickup and
  // BH_Pickup_ForEach would still be going through them.
  return search.m_pxBest != nullptr && BH_Pickup_TakeAmmo(actor, *search.m_pxBest);
}

void BH_ActorPickups_Update(BH_Actor& actor) {
  // This looks for ammunition alone. A weapon is never taken by standing at it; it needs the
  // collect message.
  if (HasPickupCollector(actor)) BH_Pickup_FindAmmo(actor);
}

void BH_ActorPickups_HandleCollect(BH_Actor& actor, const uint8_t* payload, uint32_t length) {
  // The guid is the payload's first four bytes, so a shorter payload is dropped before it is read.
  if (payload == nullptr || length < 4 || !HasPickupCollector(actor)) return;
  BH_Pickup* pickup = BH_Pickup_Find(BH_ImageReader{payload}.Word(0));
  float distance = 0.0f;
  if (pickup != nullptr && BH_Pickup_InReachOfCharacter(*pickup, actor, &distance))
    BH_Pickup_TakeAmmo(actor, *pickup);
}

// Ammunition and carried weapons are finished inside BH_ActorPickup_AddCarried; what follows the
// test is for a new weapon. No drop request is made on this side, as the client twin sends it.
void BH_Actor_OnPickedUp(BH_Actor& actor, const BH_ActorPickup& pickup, float amount) {
  BH_ActorInventory* inventory = actor.GetInventory();
  if (inventory == nullptr || BH_ActorPickup_AddCarried(*inventory, pickup, amount) != BH_PickupOutcome::kNewWeapon)
    return;
  BH_ActorItemGroup& weapons = inventory->Weapons();
  // Must come before the new weapon is added, since adding also selects it and the mark would then
  // land on the weapon just taken.
  if (BH_ActorItem* replaced = weapons.GetSelectedItem()) replaced->m_bDropped = true;
  BH_ActorPickup_AddWeapon(weapons, pickup.m_uItemValue, amount);
}

// The first pose wins when both are set. From y = 10 the first pose gives 11.2 with a fixed
// direction and zero angles; the second gives 10.75 and keeps the aim and the hand's angles; with
// neither, y stays 10.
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
  // Three vectors of 12 bytes and two words of 4 fill the 44 bytes exactly, so a new field also
  // needs a larger kBHDropRequestBytes.
  const BH_ImageWriter image{out};
  image.Vector(0, request.m_xPosition);
  image.Vector(12, request.m_xDirection);
  image.Vector(24, request.m_xHandAngles);
  image.Word(36, request.m_uPickupKey);
  image.Word(40, static_cast<uint32_t>(request.m_iAmount));
}

// The index must be 0 to 2; it is used unchecked.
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
  // True whatever the lookups gave: a missing sound does not stop the actor from loading.
  return true;
}

void BH_ActorClient::SendDropRequest(const BH_ActorItem& item) {
  // The default pose and zero angles mean that the item leaves from the actor's unraised position
  // along its aim.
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
  const BH_PickupOutcome outcome = BH_ActorPickup_AddCarried(*m_pxInventory, *pickup, amount);
  if (outcome == BH_PickupOutcome::kNothing) return;
  if (outcome == BH_PickupOutcome::kAmmunition) {
    const bool grenade =
        pickup->m_uItemValue == kBHAmmoGrenade || pickup->m_uItemValue == kBHAmmoGrenadeOther;
    const int32_t sound = grenade ? kSoundGrenade : kSoundAmmo;
    g_pfnPlay(sound, m_apxPickupSounds[sound], at, GetGuid());
    return;
  }
  // Played for a carried weapon and a new one alike, which is why the carried case returns after
  // it.
  g_pfnPlay(kSoundWeapon, m_apxPickupSounds[kSoundWeapon], at, GetGuid());
  if (outcome == BH_PickupOutcome::kCarriedWeapon) return;
  BH_ActorItemGroup& weapons = m_pxInventory->Weapons();
  const BH_ActorRules& rules = BH_ActorRules_Get();
  // In single player every actor drops its replaced weapon. In multiplayer just the local player's
  // actor does, so other machines showing the same actor send no request of their own for it.
  const bool dropsSelected = !rules.IsMultiplayer() || rules.IsLocalPlayerActor(GetGuid());
  // The game's tuning table registers the switch (off by default).
  if (!Kovan_Console_GetVarBoolA("BH.Player.Weapon.AllowAllCollected") && dropsSelected) {
    if (BH_ActorItem* selected = weapons.GetSelectedItem()) {
      // Sent while the old weapon is still the selected one, since the request takes its pickup
      // key and amount from that item.
      SendDropRequest(*selected);
      selected->m_bDropped = true;
    }
  }
  BH_ActorPickup_AddWeapon(weapons, pickup->m_uItemValue, amount);
}

void BH_ActorClient::TakeCollectedPickup(const Kovan_Message& message) {
  BH_PickupCollected collected;
  // Only the server twin, on the host, hands out pickups.
  if (!BH_SenderCheck_IsFromHostOrSelf(message.m_iSenderMachine, Kovan_Net_IsHost()) ||
      !BH_PickupCollected::Decode(message.m_pPayload, message.m_uLength, &collected)) {
    Kovan_Console_PrintfA("Client actor %u: pickup record of %u bytes from machine %d refused\n", GetGuid(),
                          message.m_uLength, message.m_iSenderMachine);
    return;
  }
  // Known to this machine: the host (in single player too) may take a pickup before its
  // announcement has made the client object.
  const bool known = BH_Pickup_Find(collected.m_uPickup) != nullptr || BH_PickupClient_Find(collected.m_uPickup) != nullptr;
  BH_PickupDefinition definition;
  // The definition is made from the record's item hash, so it does not matter whether the server's
  // or the client's pickup object is the one known here.
  if (!known || !BH_PickupDefinition_Make(collected.m_uItemHash, &definition)) return;
  const BH_ActorPickup item{definition.KindHash(), definition.m_uItemValue};
  OnPickedUp(&item, static_cast<float>(collected.m_iAmount), false);
}

void BH_ActorClient::StartMountMove(uint32_t moveHash) {
  // Noted even when there is no move controller and no move can start.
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
  // Handled on the spot and not sent, so the message still belongs to this method and is freed
  // below.
  m_pxMoves->HandleMessage(*message);
  Kovan_Message_Free(message);
}

// In reach of where the actor stands, seen from its eyes.
void BH_ActorClient::ScanPickups() {
  BH_PickupCollector scanner(GetGuid());
  Kovan_Vector3 eyes;
  GetPosition(&eyes);
  scanner.FindNearest(GetPositionRef(), eyes);
  m_uTouchedPickup = scanner.GetNearest();
}

void BH_ActorClient::SetMountedObject(uint32_t guid) {
  // A repeated guid starts nothing. Going 999, 42, 42, 43, 999 starts a mount, nothing, another
  // mount with no dismount between, then a dismount.
  if (guid == m_uMountedObject) return;
  // Set before the move starts, because the mount move reads the gun from this field.
  m_uMountedObject = guid;
  StartMountMove(guid == kBHNotMounted ? BH_ActorPickups_DismountMove() : BH_ActorPickups_MountMove());
}
