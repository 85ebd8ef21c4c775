#pragma once
// Writers of the game's records: the game server object record (versions 3 to 11), the
// game's records of engine type 7, pickups (0x8044) and state-model objects (0x803E),
// the damage payloads (0x8087, 0x808B) and the health payload (0x805D). Tests, fuzz
// seeds and the sample level build the game's objects with them.

#include <cstdint>
#include <utility>
#include <vector>

#include "tools/chunks/Kovan_ChunkWriter.h"
#include "tools/chunks/Kovan_EntityChunkWriter.h"
#include "tools/chunks/Kovan_LogicRecordWriter.h"
#include "tools/chunks/Kovan_NavRecordWriter.h"
#include "tools/worldtypes/Kovan_WorldObjectWriter.h"

struct Kovan_ServerObjectRecordDesc {
  uint32_t m_uVersion = 10;
  Kovan_PhysicsRecordDesc m_xPhysics;
  uint32_t m_uObjectFlags = 0;  // versions 5 and above (3 and 4: the word whose bit 1 is kept)
  uint32_t m_uSetHash = 0;      // version 3
  uint32_t m_uProxyCount = 0;   // versions 7 and above
  int32_t m_aiProxyBones[4] = {0, 0, 0, 0};
  std::vector<std::pair<uint32_t, float>> m_axMultipliers;  // versions 6 and above
  uint32_t m_uAcceptedMask = 15;                            // versions 10 and above
};
// `streamOffset`: where the record starts in its stream (the physics part pads by it).
Kovan_Bytes Kovan_ServerObjectRecord_Write(const Kovan_ServerObjectRecordDesc& record, uint32_t streamOffset = 0);

// The game's type-7 record: version (3; 1 and 2 end with one more word), the body
// parameters, the server object record.
Kovan_Bytes Kovan_PhysicsObjectRecord_Write(const Kovan_BodyRecordDesc& body, const Kovan_ServerObjectRecordDesc& server,
                                            uint32_t version = 3, uint32_t streamOffset = 0);

// The game's type-21 record: a version word, the path mover's record, the server object
// record.
Kovan_Bytes Kovan_GamePathMoverRecord_Write(const Kovan_PathMoverRecordDesc& mover,
                                            const Kovan_ServerObjectRecordDesc& server, uint32_t version = 0);

// The destructible object's record (0x8018): version (3; 0 to 3), the type-7 record, then
// by version the begins-static byte (2, 3), the skin threshold, the dynamic threshold (3),
// a dropped byte (1) and the six damaged forms (shape, model, model word, animation).
struct Kovan_DestructibleRecordDesc {
  uint32_t m_uVersion = 3;
  Kovan_BodyRecordDesc m_xBody;
  Kovan_ServerObjectRecordDesc m_xServer;
  bool m_bBeginsStatic = false;
  float m_fSkinThreshold = 5.0f;
  float m_fDynamicThreshold = 20.0f;
  uint32_t m_auForms[6][4] = {};
};
Kovan_Bytes Kovan_DestructibleRecord_Write(const Kovan_DestructibleRecordDesc& record);

struct Kovan_PickupRecordDesc {
  int32_t m_iVersion = 1;
  Kovan_ServerObjectRecordDesc m_xServer;
  uint32_t m_uItemHash = 0;
  float m_fRespawnDelay = 0.0f;
  int32_t m_iAmount = 1;
  int32_t m_iValueA = 0;
  uint32_t m_uFlags = 0;
  bool m_bKeep = false;
};
Kovan_Bytes Kovan_PickupRecord_Write(const Kovan_PickupRecordDesc& record);

struct Kovan_StateModelRecordDesc {
  uint32_t m_uVersion = 1;
  Kovan_ServerObjectRecordDesc m_xServer;  // written unless the version is 0
  int32_t m_iState = 0;
  uint32_t m_uValueA = 5;
  uint32_t m_uValueB = 15;
  uint8_t m_uSwitch = 0;
  uint32_t m_auModels[3] = {0, 0, 0};
  int32_t m_iTexts = 3;  // the trailing texts (empty)
};
Kovan_Bytes Kovan_StateModelRecord_Write(const Kovan_StateModelRecordDesc& record);

struct Kovan_DamagePayloadDesc {
  uint32_t m_uType = 0xBF252A36;
  uint32_t m_uAttacker = 0;
  uint32_t m_uTarget = 999;
  float m_fAmount = 0.0f;
  float m_afPosition[3] = {0, 0, 0};
  float m_afDirection[3] = {0, 0, 0};
  float m_fPush = 0.0f;
  int32_t m_iSurface = -1;
  uint32_t m_uMaterial = 0;
};
// The 92-byte image of a damage request (0x8087).
Kovan_Bytes Kovan_DamageRequestPayload_Write(const Kovan_DamagePayloadDesc& request);

struct Kovan_DamageEventPayloadDesc {
  uint32_t m_uType = 0xBF252A36;
  uint32_t m_uAttacker = 0;
  uint32_t m_uVictim = 999;
  float m_fHealth = 0.0f;
  float m_fAmount = 0.0f;
  float m_afHit[3] = {0, 0, 0};
  float m_afNormal[3] = {0, 0, 0};
  int32_t m_iBone = -1;  // the struck bone
};
// The 92-byte image of a damage outcome (0x808B).
Kovan_Bytes Kovan_DamageEventPayload_Write(const Kovan_DamageEventPayloadDesc& event);
// The target health of 0x805D.
Kovan_Bytes Kovan_SetHealthPayload_Write(float health);

// The explosion strike's record (0x8046): the trigger record, then version (3; 0 to 3),
// position, rotation (x, y, z, w), template, radius value, shot count, interval, second
// value, lead time, warning sound lead, effect lead, effect speed, effect template, arming
// and warning sounds, the warning byte, padding to 4 (version 2 and later) and the mask
// word (version 1 and later; versions 1 and 2 take its 16-bit form as given).
struct Kovan_ExplosionStrikeRecordDesc {
  Kovan_TriggerRecordDesc m_xTrigger;
  int32_t m_iVersion = 3;
  float m_afPosition[3] = {0, 0, 0};
  float m_afRotation[4] = {0, 0, 0, 1};
  uint32_t m_uTemplate = 0;
  float m_fRadius = -1.0f;
  int32_t m_iShots = 1;
  float m_fInterval = 0.2f;
  float m_fSecond = 1.0f;
  float m_fLeadTime = 0.0f;
  float m_fWarningLead = 0.0f;
  float m_fEffectLead = 0.0f;
  float m_fEffectSpeed = 0.0f;
  uint32_t m_uEffect = 0;
  uint32_t m_uArmingSound = 0;
  uint32_t m_uWarningSound = 0;
  bool m_bWarning = false;
  uint32_t m_uMask = 15;
};
Kovan_Bytes Kovan_ExplosionStrikeRecord_Write(const Kovan_ExplosionStrikeRecordDesc& record);

// The attack records as their game messages carry them: the leading word (0), the type,
// the attacker, the second and third ids (999) and the two passed-on words (0), then each
// record's own fields. The shot (0x8088, 124 bytes) names a known hit by its entity (0:
// none); the blast (0x8089, 52 bytes); the passive record (0x808A, 44 bytes) its five
// words at 20 to 36 and, at 40, the word where the sender kept its attached object.
struct Kovan_AttackPayloadDesc {
  uint32_t m_uType = 0x78D37F94;
  uint32_t m_uAttacker = 1000;
  float m_fAmount = 10.0f;
  float m_fPush = 0.0f;
  uint32_t m_uIgnored = 999;
};
struct Kovan_ShotPayloadDesc {
  Kovan_AttackPayloadDesc m_xAttack;
  float m_afOrigin[3] = {0, 0, 0};
  float m_afAim[3] = {1, 0, 0};
  float m_fRange = 50.0f;
  uint32_t m_uKnownHit = 0;
  float m_fHeadMultiplier = 1.0f;
  uint32_t m_uWeaponRecord = 0;
};
Kovan_Bytes Kovan_ShotPayload_Write(const Kovan_ShotPayloadDesc& shot);
struct Kovan_BlastPayloadDesc {
  Kovan_AttackPayloadDesc m_xAttack;
  float m_fInnerRadius = 1.0f;
  float m_fOuterRadius = 4.0f;
  bool m_bRefine = false;
};
Kovan_Bytes Kovan_BlastPayload_Write(const Kovan_BlastPayloadDesc& blast);
Kovan_Bytes Kovan_PassivePayload_Write(const Kovan_AttackPayloadDesc& attack, const uint32_t (&words)[5],
                                       uint32_t objectWord);

// The switch's record (0x801F): version (2; 1 and 2 are read), the server object record,
// the on and off events, the flags and, by flag bits 1 to 3, each volume present: two
// vectors (a box's corners, an oriented box's vectors) and a rotation (x, y, z, w).
struct Kovan_SwitchRecordDesc {
  uint32_t m_uVersion = 2;
  Kovan_ServerObjectRecordDesc m_xServer;
  uint16_t m_uOnEvent = 0xFFFF;
  uint16_t m_uOffEvent = 0xFFFF;
  uint32_t m_uFlags = 0x100;
  float m_aafVolumes[3][10] = {};
};
Kovan_Bytes Kovan_SwitchRecord_Write(const Kovan_SwitchRecordDesc& record);

// The door's record (0x8041): version, the number of animation pairs and the pairs (open,
// locked rattle, close), the rattle sound, the replicate word, the door flags, then the
// game's type-7 record.
struct Kovan_DoorRecordDesc {
  uint32_t m_uVersion = 1;
  std::vector<std::pair<uint32_t, uint32_t>> m_axAnimations;
  uint32_t m_uRattleSound = 0;
  uint32_t m_uReplicate = 0;
  uint32_t m_uDoorFlags = 0;
  Kovan_BodyRecordDesc m_xBody;
  Kovan_ServerObjectRecordDesc m_xServer;
};
Kovan_Bytes Kovan_DoorRecord_Write(const Kovan_DoorRecordDesc& record);

// The placed markers' records: the server entity record and a transform (position, then
// the orientation's nine floats after the oriented point's guids, or at once), then each
// type's own words.
struct Kovan_PlacedTransformDesc {
  Kovan_EntityRecordDesc m_xServer;
  Kovan_Vector3 m_xPosition;
  float m_afOrientation[9] = {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f};
};
// Version 1 carries a dropped float after the position, version 3 and later guid B.
Kovan_Bytes Kovan_OrientedPointRecord_Write(const Kovan_PlacedTransformDesc& place, uint32_t version, uint32_t guidA,
                                            uint32_t guidB);
Kovan_Bytes Kovan_ReplicatedMarkerRecord_Write(const Kovan_PlacedTransformDesc& place, uint32_t value);
// The 72-byte launch payload of 0x8076 and 0x8079.
struct Kovan_LaunchPayloadDesc {
  Kovan_Vector3 m_xPosition;
  float m_afRotation[4] = {0.0f, 0.0f, 0.0f, 1.0f};  // x, y, z, w
  Kovan_Vector3 m_xBaseVelocity;
  Kovan_Vector3 m_xLaunchVector;
  float m_fFuse = 0.0f;
  float m_fStrength = 1.0f;
  uint32_t m_uTemplate = 0;
  bool m_bThrow = true;
  bool m_bAttach = false;
  bool m_bUseLaunchVector = false;
  bool m_bUseFuse = false;
  uint8_t m_uKept = 0;
};
Kovan_Bytes Kovan_LaunchPayload_Write(const Kovan_LaunchPayloadDesc& launch);
// A grenade's save record: version 1, the projectile's (version 0 and the server object
// record), the at-rest word.
Kovan_Bytes Kovan_GrenadeRecord_Write(const Kovan_ServerObjectRecordDesc& server, bool atRest);
Kovan_Bytes Kovan_GrenadeDispenserRecord_Write(const Kovan_PlacedTransformDesc& place, float launchSpeed, float fuse,
                                               uint32_t templateHash);
