#pragma once
// Writers of the humans' records, for tests, fuzz seeds and the sample level: the level
// record (versions 1 to 13: versions 5 and below on the actor's record, later ones on
// the character's, then the human fields the version carries), the 284-byte record of
// messages 122 and 123 (the character's snapshot, then the human fields), the 96-byte
// controller state of 0x8074, the 48-byte ladder grab of 0x80BB, the climbing record of
// 0x80BC, and the ladder and rope volumes of the level's capsules.

#include <cstdint>

#include "tools/characters/Kovan_ActorRecordWriter.h"
#include "tools/physics/Kovan_AtrtWriter.h"

inline constexpr uint32_t kKovanLadderVolumeKind = 0xbdd14422;
inline constexpr uint32_t kKovanRopeVolumeKind = 0xfaed7236;

struct Kovan_HumanRecordDesc {
  uint32_t m_uVersion = 13;
  // Versions 5 and below write only its actor record.
  Kovan_CharacterRecordDesc m_xCharacter;
  uint32_t m_uTypeCode = 0;
  bool m_bIncapacitated = false;
  uint32_t m_uLadderState = 0;
  float m_afLadderTop[3] = {};
  float m_afLadderBottom[3] = {};
  float m_fClimb = 0.0f;
  float m_afLadderFacing[3] = {0.0f, 0.0f, 1.0f};
  bool m_bAlwaysIncapacitate = false;
  uint32_t m_uEquipmentSet = 0xfb3909d7;
  int32_t m_iEquipmentMode = 3;
  int32_t m_aiEquipmentSlots[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
};
Kovan_Bytes Kovan_HumanRecord_Write(const Kovan_HumanRecordDesc& record);
// A human record of version 5 on the actor's record: what an actor's level record becomes
// when a human type reads it.
Kovan_HumanRecordDesc Kovan_HumanRecord_OnActor(const Kovan_ActorRecordDesc& actor);
// The basic human's (0x8032) level record: its version (1000, or 1001 with the variant),
// the human's record, then the variant.
Kovan_Bytes Kovan_BasicHumanRecord_Write(const Kovan_HumanRecordDesc& human, uint32_t variant,
                                         uint32_t version = 1001);
// The combat human's (0x802C): version 1000, then the human's record.
Kovan_Bytes Kovan_CombatHumanRecord_Write(const Kovan_HumanRecordDesc& human);

struct Kovan_HumanStateDesc {
  Kovan_ActorNetDesc m_xActor;
  uint32_t m_uDestroyedRegions = 0;
  uint32_t m_uUseTarget = 999;
  uint32_t m_uEquipmentSet = 0xfb3909d7;
  int32_t m_iEquipmentMode = 3;
  int32_t m_aiEquipmentSlots[8] = {};
  uint32_t m_uStateBits = 0;
  uint32_t m_uPostureMode = 0;
  uint32_t m_uAllegiance = 0;
};
Kovan_Bytes Kovan_HumanState_Write(const Kovan_HumanStateDesc& state);

// The pose record, eight spare bytes and the flag byte at 92 (bit 0 crouched, 1 alert,
// 2 to 5 the client's posture bits), padded to 96.
Kovan_Bytes Kovan_HumanControllerState_Write(const Kovan_ActorPoseDesc& pose, uint8_t flags);

struct Kovan_LadderGrabDesc {
  uint32_t m_uState = 0;
  float m_afBottom[3] = {};
  float m_afTop[3] = {};
  float m_fClimb = 0.0f;
  float m_afFacing[3] = {0.0f, 0.0f, 1.0f};
  bool m_bRope = false;
};
Kovan_Bytes Kovan_LadderGrab_Write(const Kovan_LadderGrabDesc& grab);
// {state, climb parameter, climb input}, zero-padded to `length` (12 from a player, 48
// in the server's per-frame send).
Kovan_Bytes Kovan_ClimbRecord_Write(uint32_t state, float climb, float input, uint32_t length = 12);

// A ladder or rope volume: ends A and B, facing, radius 0.5, enabled.
Kovan_ToolCapsule Kovan_ClimbVolume(uint32_t kind, uint32_t id, const Kovan_Vector3& endA,
                                    const Kovan_Vector3& endB, const Kovan_Vector3& facing);
