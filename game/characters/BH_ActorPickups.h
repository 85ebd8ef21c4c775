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

#include <cstdint>

#include "engine/core/math/Kovan_Vector.h"

class Kovan_SoundEvent;

inline constexpr uint32_t kBHPickupKindAmmo = 0x002DBECE;
inline constexpr uint32_t kBHPickupKindWeapon = 0xD0CDC21C;
inline constexpr uint32_t kBHAmmoGrenade = 0xDD1D0B48;
inline constexpr uint32_t kBHAmmoGrenadeOther = 0x02C7B451;
inline constexpr uint32_t kBHDropRequestBytes = 44;
inline constexpr const char* kBHPickedUpName = "Picked up";

// What a pickup gives: its definition's kind hash and item value (an ammunition kind or
// a weapon id).
struct BH_ActorPickup {
  uint32_t m_uKind = 0;
  uint32_t m_uItemValue = 0;
};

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
