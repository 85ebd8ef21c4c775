#pragma once
// The actor's state on the wire: the 220-byte network record of message 122 (the server
// fills it, every client applies it; BH_Actor::FillActorNetworkRecord and
// BH_ActorClient::ApplyActorSnapshot), its replicated field list, and the 84-byte
// control-state record the controlling machine fills from its client actor.
//
// Network record: 0 the object record (92 bytes), 92 the timed animation request (36),
// 128 aim direction, 140 aim point, 152 tracked vector, 164-166 skin state, 167 team
// extra, 168 flags, 172 mounted object guid, 176 replicated word, 180 controller guid,
// 184 selected weapon key, 188 selected explosive key, 192 movement state, 196 running
// animation id, 200 locomotion blend, 204 speed, 208 and 212 the value controller's
// value and angle, 216 a type's own word (0x803C: a guid).
// Flags at 168: bits 0-3 state value, 4 controlled, 5 released, 6 the locomotion state's
// own answer, 7-9 the behaviour bits 1-3, 10 damageable, 11 behaviour bit 5, 12 grenade
// held, 13 team 2 (only with bit 4), 14 behaviour bit 6.

#include <cstdint>

class Kovan_NetReplication_FieldList;

inline constexpr uint32_t kBHActorRecordBytes = 220;
inline constexpr uint32_t kBHControlStateBytes = 84;

namespace BH_ActorRecord {
inline constexpr uint32_t kTimedRequest = 92;
inline constexpr uint32_t kAimDirection = 128;
inline constexpr uint32_t kAimPoint = 140;
inline constexpr uint32_t kTrackedVector = 152;
inline constexpr uint32_t kSkinState = 164;
inline constexpr uint32_t kTeamExtra = 167;
inline constexpr uint32_t kFlags = 168;
inline constexpr uint32_t kMountedObject = 172;
inline constexpr uint32_t kReplicatedWord = 176;
inline constexpr uint32_t kController = 180;
inline constexpr uint32_t kWeaponKey = 184;
inline constexpr uint32_t kExplosiveKey = 188;
inline constexpr uint32_t kMovementState = 192;
inline constexpr uint32_t kRunningAnimation = 196;
inline constexpr uint32_t kBlend = 200;
inline constexpr uint32_t kSpeed = 204;
inline constexpr uint32_t kControlValue = 208;
inline constexpr uint32_t kControlAngle = 212;
inline constexpr uint32_t kTypeWord = 216;

inline constexpr uint32_t kFlagControlled = 1u << 4;
inline constexpr uint32_t kFlagReleased = 1u << 5;
inline constexpr uint32_t kFlagLocomotionAnswer = 1u << 6;
inline constexpr uint32_t kFlagTeamTwo = 1u << 13;
}  // namespace BH_ActorRecord

// The movement state of an actor without a locomotion state.
inline constexpr int32_t kBHMovementWithoutLocomotion = 3;
// The least time between two weapon changes a record applies.
inline constexpr float kBHWeaponSwitchInterval = 0.1f;

// The actor's fields after the object's (which the caller adds first): aim direction,
// aim point and tracked vector, the four state bytes, the flag word's twelve fields, the
// three guids, the two item keys, the two values. False when the list is full.
bool BH_ActorNetState_AddActorNetworkFields(Kovan_NetReplication_FieldList& list);
// The rigid-body record's fields (the first 72 bytes), then the four proxy bones: the start
// of every game object's network record.
bool BH_ActorNetState_AddObjectFields(Kovan_NetReplication_FieldList& list);
// An actor's whole network record: the object's fields, the actor's, and for a character
// the destroyed-regions mask at 220.
bool BH_ActorNetState_AddRecordFields(Kovan_NetReplication_FieldList& list, bool character);
bool BH_ActorNetState_AddControlStateFields(Kovan_NetReplication_FieldList& list);
