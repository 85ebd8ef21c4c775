#pragma once
// Writers of the AI population's records: the AI director (0x802B) with its spawn request
// 0x8016, spawners (0x8034), squads (0x802A, versions 0 to 7, over the
// entity group record of versions 2 and 3, closed by the squad brain's block) with the rule payload 0x8023, spawn points (0x8039, versions 0 and
// 2, on the oriented node record they begin with), spawn controllers (0x8038, versions 0 and 1), player
// entities (0x8026, versions 0 to 3), checkpoints (0x8023, versions 0 to 2), direction areas (0x804B) and
// pickup switches (0x8050, versions 0 and 1), facing point sets (0x8051) and value markers (0x803D, versions
// 0 and 1) and AI flag volumes (type 78, versions 0 to 3). Tests, fuzz seeds and the sample level build them
// with these.

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/math/Kovan_Quaternion.h"
#include "tools/characters/Kovan_AgentRecordWriter.h"
#include "tools/chunks/Kovan_ChunkWriter.h"
#include "tools/chunks/Kovan_EntityChunkWriter.h"
#include "tools/chunks/Kovan_LogicRecordWriter.h"
#include "tools/chunks/Kovan_NavRecordWriter.h"
#include "tools/worldtypes/Kovan_ShapeVolumeRecordWriter.h"

// {set hash, category hash, weight}
struct Kovan_SpawnProfileDesc {
  uint32_t m_uSetHash = 0;
  uint32_t m_uCategoryHash = 0;
  float m_fWeight = 1.0f;
};


struct Kovan_SpawnPointRecordDesc {
  uint32_t m_uVersion = 2;
  Kovan_OrientedNodeRecordDesc m_xNode;
  int32_t m_iMaxActive = 1;
  uint32_t m_uMaxTotal = 0xFFFFFFFFu;
  float m_fCooldownMin = 1.0f;
  float m_fCooldownMax = 1.0f;
  bool m_bHiddenOnly = false;  // version 2
  std::vector<Kovan_SpawnProfileDesc> m_axEntries;
  uint32_t m_uActorValue = 999;
  uint32_t m_uFacingPoint = 999;
  uint32_t m_uSpawnedTotal = 0;
  std::vector<uint32_t> m_auActive;
  uint32_t m_uNameHash = 0x7AE8CB1F;  // version 2
};
Kovan_Bytes Kovan_SpawnPointRecord_Write(const Kovan_SpawnPointRecordDesc& record);

struct Kovan_SpawnControllerRecordDesc {
  uint32_t m_uVersion = 1;
  Kovan_EntityRecordDesc m_xServer;
  int32_t m_iMaxActive = 3;
  int32_t m_iMaxTotal = 6;
  float m_fCooldownMin = 0.0f;
  float m_fCooldownMax = 0.0f;
  uint32_t m_uTarget = 999;
  std::vector<Kovan_SpawnProfileDesc> m_axProfiles;
  std::vector<uint32_t> m_auEquipment;  // version 1: one per profile (missing ones written 0)
  int32_t m_iMode = 0;
  float m_fRange = 0.0f;
  std::vector<std::pair<uint32_t, float>> m_axPoints;
  std::vector<std::pair<uint32_t, float>> m_axZones;
  uint32_t m_uSpawnedTotal = 0;
  std::vector<uint32_t> m_auAlive;
};
Kovan_Bytes Kovan_SpawnControllerRecord_Write(const Kovan_SpawnControllerRecordDesc& record);

struct Kovan_CheckpointRecordDesc {
  uint32_t m_uVersion = 1;
  Kovan_EntityRecordDesc m_xServer;   // unless the version is 0
  float m_afPosition[3] = {0, 0, 0};  // below version 2, with the orientation
  float m_afOrientation[4] = {0, 0, 0, 1};
};
Kovan_Bytes Kovan_CheckpointRecord_Write(const Kovan_CheckpointRecordDesc& record);

struct Kovan_DirectionAreaRecordDesc {
  Kovan_EntityRecordDesc m_xServer;
  float m_afPosition[3] = {0, 0, 0};
  float m_afOrientation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  float m_fRadius = 3.0f;
};
Kovan_Bytes Kovan_DirectionAreaRecord_Write(const Kovan_DirectionAreaRecordDesc& record);

// Version 1 carries the target type.
Kovan_Bytes Kovan_PickupSwitchRecord_Write(uint32_t targetType, uint32_t version = 1);

struct Kovan_RelationRuleDesc {
  int32_t m_iRelation = 0;
  int32_t m_iKind = 0;
  uint32_t m_uParameter = 0;
  int32_t m_iExtra = 0;
};

struct Kovan_SquadOrderDesc {
  uint32_t m_uGoal = 999;
  uint32_t m_uMode = 0;
  uint32_t m_uState = 0;
  uint32_t m_uFlagA = 1;
  uint32_t m_uFlagB = 0;
};

struct Kovan_SquadRecordDesc {
  int32_t m_iVersion = 7;
  uint32_t m_uGroupVersion = 3;  // the group record's own version (2 or 3)
  Kovan_EntityRecordDesc m_xServer;
  std::vector<uint32_t> m_auMembers;
  uint32_t m_uGroupFlags = 0;
  std::vector<Kovan_RelationRuleDesc> m_axRules;  // group version 3
  uint32_t m_uSquadFlags = 0;                     // version 1 and later
  bool m_bHasCurrent = false;                     // version 3 and later
  Kovan_SquadOrderDesc m_xCurrent;
  std::vector<Kovan_SquadOrderDesc> m_axQueued;
  uint32_t m_uLeaderOverride = 999;  // version 4 and later
  uint32_t m_uFacingSetCount = 0;    // version 6 and later
  uint32_t m_auFacingSets[4] = {999, 999, 999, 999};
  bool m_bFlag7 = false;  // version 7
  // The squad brain's block at every version: its two words (0), then this agent record;
  // by default what a newly made squad's agent saves (active, ticking, no behaviours).
  Kovan_Bytes m_xBrainAgent = Kovan_AgentRecord_Write({6, 0x4 | 0x8, {}});
};
Kovan_Bytes Kovan_SquadRecord_Write(const Kovan_SquadRecordDesc& record);
// The follow squad's: its version word, then the squad record.
Kovan_Bytes Kovan_FollowSquadRecord_Write(const Kovan_SquadRecordDesc& squad, uint32_t version = 0);

// {op, kind, parameter, relation}
struct Kovan_RuleEntryDesc {
  uint32_t m_uOp = 1;
  uint32_t m_uKind = 0;
  uint32_t m_uParameter = 0;
  uint32_t m_uRelation = 0;
};
// The 8 + 16n bytes of message 0x8023.
Kovan_Bytes Kovan_RulePayload_Write(const std::vector<Kovan_RuleEntryDesc>& entries);

struct Kovan_PlayerEntityRecordDesc {
  int32_t m_iVersion = 3;
  Kovan_EntityRecordDesc m_xServer;
  uint32_t m_uCharacter = 999;
  std::vector<uint32_t> m_auDropped;  // versions 1 (twice) and 2 (once, after a word)
};
Kovan_Bytes Kovan_PlayerEntityRecord_Write(const Kovan_PlayerEntityRecordDesc& record);

// The startable record, version 1, the count (as given: more than 16 for broken ones)
// and the guids.
struct Kovan_FacingPointSetRecordDesc {
  Kovan_StartableRecordDesc m_xStartable;
  std::vector<uint32_t> m_auMembers;
};
Kovan_Bytes Kovan_FacingPointSetRecord_Write(const Kovan_FacingPointSetRecordDesc& record);

struct Kovan_ValueMarkerRecordDesc {
  uint32_t m_uVersion = 0;  // above 0: nothing follows
  Kovan_StartableRecordDesc m_xStartable;
  float m_afPlacedPosition[3] = {0, 0, 0};
  int32_t m_iValue = 0;
  float m_afPosition[3] = {0, 0, 0};
};
Kovan_Bytes Kovan_ValueMarkerRecord_Write(const Kovan_ValueMarkerRecordDesc& record);

// Version 1 carries the interval.
Kovan_Bytes Kovan_AIDirectorRecord_Write(float interval, uint32_t version = 1);

struct Kovan_SpawnerRecordDesc {
  uint32_t m_uVersion = 1;
  uint32_t m_uPointVersion = 3;
  Kovan_EntityRecordDesc m_xServer;
  float m_afPosition[3] = {0, 0, 0};
  uint32_t m_auLinked[2] = {999, 999};
  uint32_t m_uActorValue = 999;  // version 1
};
Kovan_Bytes Kovan_SpawnerRecord_Write(const Kovan_SpawnerRecordDesc& record);

struct Kovan_SpawnRequestDesc {
  uint32_t m_uTypeIndex = 2;
  uint32_t m_uCount = 1;
  uint32_t m_uMode = 1;
  uint32_t m_uSquad = 999;
  uint32_t m_uZone = 999;
  uint32_t m_uSpawner = 999;
  uint32_t m_uSetHash = 0;
  uint32_t m_uCategoryHash = 0;
};
// The 36 bytes of message 0x8016.
Kovan_Bytes Kovan_SpawnRequestPayload_Write(const Kovan_SpawnRequestDesc& request);

// Version, the shape trigger record, the subject mask, from version 1 the kind, from
// version 3 for kind 2 the parameters A, B and C.
struct Kovan_AIFlagVolumeRecordDesc {
  int32_t m_iVersion = 3;
  Kovan_ShapeTriggerRecordDesc m_xTrigger;
  uint32_t m_uSubjectMask = 2;
  int32_t m_iKind = 0;
  uint32_t m_uParameterA = 0;
  float m_fParameterB = 0.0f;
  int32_t m_iParameterC = 0;
};
Kovan_Bytes Kovan_AIFlagVolumeRecord_Write(const Kovan_AIFlagVolumeRecordDesc& record);
