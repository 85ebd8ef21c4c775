#pragma once
// Writers of the actors' records, for tests, fuzz seeds and the sample level's actors:
// the level record (versions 3 to 10: the object record, then the actor fields the
// version carries; the inventory block is a count and that many item keys), the state
// record of message 123 and the 220-byte network record of message 122 (their object records
// zero but for the snapshot's position, a state record's stance block empty), and the pose
// record; the characters' level record and snapshot.

#include <cstdint>
#include <vector>

#include "tools/chunks/Kovan_ChunkWriter.h"
#include "tools/chunks/Kovan_GameRecordWriter.h"

struct Kovan_ActorRecordDesc {
  uint32_t m_uVersion = 10;
  Kovan_ServerObjectRecordDesc m_xServer;
  int32_t m_iAllegiance = 0;
  float m_fFraction = 0.5f;
  uint32_t m_uActorFlags = 1;
  uint32_t m_uThirdGuid = 999;
  uint32_t m_uMountObject = 999;
  uint32_t m_uDeathWatcher = 999;
  uint32_t m_uPlayerValue = 1000;
  bool m_bKinematic = false;
  std::vector<uint32_t> m_auInventory;
  float m_afVision[3] = {178.0f, 60.0f, 60.0f};
  float m_afVisionRange[2] = {7.0f, 40.0f};
  float m_afAltVision[3] = {178.0f, 60.0f, 60.0f};
};
Kovan_Bytes Kovan_ActorRecord_Write(const Kovan_ActorRecordDesc& record);

struct Kovan_ActorNetDesc {
  float m_afPosition[3] = {0.0f, 0.0f, 0.0f};  // in the object record, after its rotation
  float m_afAim[3] = {0.0f, 0.0f, 1.0f};
  float m_afLook[3] = {0.0f, 0.0f, 10.0f};
  float m_afFacing[3] = {0.0f, 0.0f, 1.0f};
  uint32_t m_uOwner = 999;
  uint32_t m_uPlayer = 999;
  uint32_t m_uFlagWord = 0x21;  // the snapshot's packed flags
  // The timed animation request (start time, sequence index, position, rotation x y z w):
  // the empty one unless a test asks for a sequence.
  float m_fRequestStart = -1e30f;
  int32_t m_iRequestIndex = -1;
  float m_afRequestPosition[3] = {0.0f, 0.0f, 0.0f};
  float m_afRequestRotation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  // The network record's further fields.
  uint8_t m_auSkinState[3] = {0, 0, 1};
  uint8_t m_uTeamExtra = 0;
  uint32_t m_uMounted = 999;
  uint32_t m_uWeaponKey = 0;
  uint32_t m_uExplosiveKey = 0;
  int32_t m_iMovementState = 3;
  uint32_t m_uRunningAnimation = 0;
  float m_fBlend = 0.0f;
  float m_fSpeed = 0.0f;
  float m_afValues[2] = {0.0f, 0.0f};
};
Kovan_Bytes Kovan_ActorNetState_Write(const Kovan_ActorNetDesc& actor);
Kovan_Bytes Kovan_ActorSnapshot_Write(const Kovan_ActorNetDesc& actor);

// A character's level record: a version word, the actor's record, the fifteen region
// healths; and its 224-byte snapshot, the actor's with the destroyed-regions mask at 220.
struct Kovan_CharacterRecordDesc {
  uint32_t m_uVersion = 1;
  Kovan_ActorRecordDesc m_xActor;
  float m_afRegionHealths[15] = {};
};
Kovan_Bytes Kovan_CharacterRecord_Write(const Kovan_CharacterRecordDesc& record);
Kovan_Bytes Kovan_CharacterSnapshot_Write(const Kovan_ActorNetDesc& actor, uint32_t destroyedRegions);

// The 84-byte pose record a controlling machine sends for its character.
struct Kovan_ActorPoseDesc {
  float m_afAim[3] = {0.0f, 0.0f, 1.0f};
  float m_afLook[3] = {0.0f, 0.0f, 10.0f};
  float m_afVelocity[3] = {0.0f, 0.0f, 0.0f};
  float m_afPosition[3] = {0.0f, 0.0f, 0.0f};
  float m_afOrientation[4] = {0.0f, 0.0f, 0.0f, 1.0f};  // x, y, z, w
  uint8_t m_auFlags[3] = {0, 0, 0};
  uint32_t m_uWeaponKey = 0;
  uint32_t m_uExplosiveKey = 0;
  float m_fMotionSpeed = 0.0f;
  float m_fMotionHeading = 0.0f;
};
Kovan_Bytes Kovan_ActorPose_Write(const Kovan_ActorPoseDesc& pose);

// The 44-byte weapon drop request (message 0x80B9) a client actor sends its server actor.
struct Kovan_ActorDropDesc {
  float m_afPosition[3];
  float m_afDirection[3];
  float m_afAngles[3];
  uint32_t m_uPickupKey;
  int32_t m_iAmount;
};
Kovan_Bytes Kovan_ActorDropRequest_Write(const Kovan_ActorDropDesc& drop);
