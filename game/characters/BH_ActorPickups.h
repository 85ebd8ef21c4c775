#pragma once
// What an actor does when it takes a pickup: ammunition joins the store ("Pick_Up_Ammo",
// or "Pick_Up_Grenade" for the two grenade kinds); a weapon already in one of the two
// slots only adds its ammunition; a new weapon drops the selected one (the drop request,
// message 0x80B9, to the server actor, which makes the dropped pickup) in a single-player
// game or for the local player's actor, unless every collected weapon is kept, then joins the group as
// "Picked up" and is selected ("Pick_Up_Weapon"). Mounting a sentry gun (the mounted object's guid; 999
// leaves it) starts the mount or dismount move once per change.
//
// Drop request (44 bytes): 0 position (raised 1.2 on the second axis in the first drop
// pose, else 0.75 in the second), 12 throw direction ((0, 1, 0) in the first drop pose,
// else the aim), 24 the hand's orientation as three angles (none in the first drop pose),
// 36 the item's pickup key, 40 its amount rounded to the nearest whole number.
//
// The server actor takes pickups: a human (the kind that carries a pickup collector)
// takes the ammunition it stands at each frame, and any pickup it asks for by the collect
// message (0x80B8 {pickup guid}, from the actor to itself) while the pickup is in its
// reach. Taking tells its client twin (0x80B7, below), marks the pickup taken and gives
// the item to the server actor's own inventory.
//
// Collected record (message 0x80B7, 16 bytes, to the actor's client object): 0 the
// pickup's guid, 4 its item hash, 8 the amount rounded to a whole number, 12 a byte: the
// pickup was dropped by a character.

#include <cstdint>

#include "engine/core/math/Kovan_Vector.h"

class BH_Actor;
class BH_ActorInventory;
class BH_ActorItemGroup;
class BH_Pickup;
class Kovan_SoundEvent;

inline constexpr uint32_t kBHPickupKindAmmo = 0x002DBECE;
inline constexpr uint32_t kBHPickupKindWeapon = 0xD0CDC21C;
inline constexpr uint32_t kBHAmmoGrenade = 0xDD1D0B48;
inline constexpr uint32_t kBHAmmoGrenadeOther = 0x02C7B451;
inline constexpr uint32_t kBHDropRequestBytes = 44;
inline constexpr const char* kBHPickedUpName = "Picked up";
inline constexpr uint16_t kBHMsgPickupCollected = 0x80B7;
inline constexpr uint32_t kBHPickupCollectedBytes = 16;

// What a pickup gives: its definition's kind hash and item value (an ammunition kind or
// a weapon id).
struct BH_ActorPickup {
  uint32_t m_uKind = 0;
  uint32_t m_uItemValue = 0;
};

// What a taken item changes in an inventory: ammunition joins the store and a carried
// weapon's ammunition is topped up; a weapon not carried changes nothing yet (the caller
// decides what it replaces, then gives it with BH_ActorPickup_AddWeapon).
enum class BH_PickupOutcome { kNothing, kAmmunition, kCarriedWeapon, kNewWeapon };
BH_PickupOutcome BH_ActorPickup_AddCarried(BH_ActorInventory& inventory, const BH_ActorPickup& pickup, float amount);
// The weapon joins the group as "Picked up", is selected and holds the amount.
void BH_ActorPickup_AddWeapon(BH_ActorItemGroup& weapons, uint32_t weapon, float amount);

struct BH_PickupCollected {
  uint32_t m_uPickup = 999;
  uint32_t m_uItemHash = 0;
  int32_t m_iAmount = 0;
  bool m_bDropped = false;
  void Encode(uint8_t (&out)[kBHPickupCollectedBytes]) const;
  // False (nothing read) for a payload under 16 bytes.
  static bool Decode(const uint8_t* bytes, uint32_t length, BH_PickupCollected* out);
};

// Whether the character may take the pickup: not taken, with a definition, horizontally
// within its radius, at most 2 apart in height and nothing of the level between the
// pickup and the character's eyes. The squared horizontal distance is written out.
bool BH_Pickup_InReachOfCharacter(const BH_Pickup& pickup, const BH_Actor& character, float* distanceSquared);
// The actor takes the pickup (the record to its client, the pickup marked taken, the item
// to the actor); false, nothing changed, without an inventory to fill, without a
// definition, or when the ammunition store has no room for it.
bool BH_Pickup_TakeAmmo(BH_Actor& actor, BH_Pickup& pickup);
// The actor takes the nearest ammunition pickup in its reach; false when there is none.
bool BH_Pickup_FindAmmo(BH_Actor& actor);
// Once a frame: an actor with a pickup collector takes the ammunition it stands at.
void BH_ActorPickups_Update(BH_Actor& actor);
// Message 0x80B8: the pickup named, when the actor carries a collector and the pickup is
// in its reach.
void BH_ActorPickups_HandleCollect(BH_Actor& actor, const uint8_t* payload, uint32_t length);
// The server actor's own inventory takes the item: a new weapon replaces the selected one.
void BH_Actor_OnPickedUp(BH_Actor& actor, const BH_ActorPickup& pickup, float amount);

// The drop poses the actor's skin reports.
struct BH_DropPose {
  bool m_bFirst = false;
  bool m_bSecond = false;
};

struct BH_DropRequest {
  Kovan_Vector3 m_xPosition;
  Kovan_Vector3 m_xDirection;
  Kovan_Vector3 m_xHandAngles;
  uint32_t m_uPickupKey = 0;
  int32_t m_iAmount = 0;
};

BH_DropRequest BH_DropRequest_Make(const Kovan_Vector3& position, const Kovan_Vector3& aim, BH_DropPose pose,
                                   const Kovan_Vector3& handAngles, uint32_t pickupKey, float amount);
void BH_DropRequest_Write(const BH_DropRequest& request, uint8_t (&out)[kBHDropRequestBytes]);

// The pickup sounds: 0 weapon, 1 ammunition, 2 grenade.
const char* BH_ActorPickups_SoundName(int32_t sound);
// Plays a pickup sound (the found event, or null) at the actor; tests record instead.
using BH_PickupSoundPlayer = void (*)(int32_t sound, Kovan_SoundEvent* event, const Kovan_Vector3& at,
                                      uint32_t actorGuid);
// Null puts back the sound events' own play.
void BH_ActorPickups_SetSoundPlayer(BH_PickupSoundPlayer player);
// The moves mounting and leaving a sentry gun start.
uint32_t BH_ActorPickups_MountMove();
uint32_t BH_ActorPickups_DismountMove();
