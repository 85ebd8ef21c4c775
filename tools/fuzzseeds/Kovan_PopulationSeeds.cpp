/*
 * Builds the level-record and message-payload corpora for the AI population. Descriptions are
 * filled with small sample values and written by the record writers, while simple messages are put
 * together from words. Prefixed then sets the selector byte in front of each body. The two corpora
 * number their selectors separately: 2 is a squad among the records and an order among the
 * payloads.
 */
#include "tools/fuzzseeds/Kovan_PopulationSeeds.h"

#include "tools/chunks/Kovan_LogicRecordWriter.h"
#include "tools/chunks/Kovan_PopulationRecordWriter.h"

namespace {

// Writes the selector byte and then the body as it is, with no length or padding between them.
Kovan_Bytes Prefixed(uint8_t first, const Kovan_Bytes& rest) {
  Kovan_ByteWriter bytes;
  bytes.U8(first).Raw(rest);
  return bytes.Bytes();
}

// Writes each value as four bytes, so it suits only messages made wholly of 32-bit fields; three
// values give 12 bytes.
Kovan_Bytes Words(std::initializer_list<uint32_t> words) {
  Kovan_ByteWriter bytes;
  for (uint32_t word : words) bytes.U32(word);
  return bytes.Bytes();
}

}  // namespace

// Most seeds fill at least one entry in the lists they carry, so a reader's loops have something
// to run over. Checkpoint, direction area and spawner are written from default descriptions.
Kovan_SeedFiles Kovan_PopulationSeeds_Records() {
  Kovan_SpawnPointRecordDesc point;
  point.m_axEntries = {{0x1234, 0x5678, 1.0f}};
  point.m_auActive = {10000001};
  Kovan_SpawnControllerRecordDesc controller;
  controller.m_axProfiles = {{0x1234, 0x5678, 2.0f}};
  controller.m_auEquipment = {7};
  controller.m_axPoints = {{150001, 1.0f}};
  controller.m_axZones = {{150002, 3.0f}};
  Kovan_SquadRecordDesc squad;
  squad.m_auMembers = {150001, 150002};
  squad.m_axRules = {{1, 7, 150003, 0}};
  squad.m_bHasCurrent = true;
  squad.m_xCurrent = {150004, 1, 2, 0, 1};
  squad.m_axQueued = {{150005, 2}};
  squad.m_uFacingSetCount = 2;
  // Starts from defaults and not from the squad above, so the version 1 seed has none of its
  // members, rules or queue entries.
  Kovan_SquadRecordDesc oldSquad;
  oldSquad.m_iVersion = 1;
  Kovan_PlayerEntityRecordDesc player;
  player.m_iVersion = 1;
  player.m_auDropped = {1, 2};
  Kovan_FacingPointSetRecordDesc set;
  set.m_auMembers = {150001, 150002};
  Kovan_ValueMarkerRecordDesc marker;
  marker.m_iValue = 4;
  Kovan_BoxTriggerRecordDesc volume;
  // 0x25 sets bits 0, 2 and 5.
  volume.m_iSubjectMask = 0x25;
  volume.m_uSubjectGuid = 150001;
  volume.m_bCameraWord = true;
  Kovan_AIFlagVolumeRecordDesc flags;
  flags.m_xTrigger.m_axShapes = {Kovan_ShapeDesc{}};
  flags.m_iKind = 2;
  flags.m_uParameterA = 1;
  // Copied after the shape, kind and parameter are set. The old version keeps the shape and
  // parameter but changes the kind from 2 to 1.
  Kovan_AIFlagVolumeRecordDesc oldFlags = flags;
  oldFlags.m_iVersion = 1;
  oldFlags.m_iKind = 1;
  // The first number picks the record class, so two versions of a class share it, as both squads
  // do with 2. The follow-squad seed reuses the squad description but goes through its own writer
  // under 13.
  return {{"spawn_point", Prefixed(0, Kovan_SpawnPointRecord_Write(point))},
          {"controller", Prefixed(1, Kovan_SpawnControllerRecord_Write(controller))},
          {"squad", Prefixed(2, Kovan_SquadRecord_Write(squad))},
          {"squad_v1", Prefixed(2, Kovan_SquadRecord_Write(oldSquad))},
          {"checkpoint", Prefixed(3, Kovan_CheckpointRecord_Write({}))},
          {"direction_area", Prefixed(4, Kovan_DirectionAreaRecord_Write({}))},
          {"pickup_switch", Prefixed(5, Kovan_PickupSwitchRecord_Write(0x8044))},
          {"player_entity", Prefixed(6, Kovan_PlayerEntityRecord_Write(player))},
          {"facing_set", Prefixed(7, Kovan_FacingPointSetRecord_Write(set))},
          {"value_marker", Prefixed(8, Kovan_ValueMarkerRecord_Write(marker))},
          {"director", Prefixed(9, Kovan_AIDirectorRecord_Write(2.0f))},
          {"spawner", Prefixed(10, Kovan_SpawnerRecord_Write({}))},
          {"actor_trigger_volume", Prefixed(11, Kovan_BoxTriggerRecord_Write(volume))},
          {"flag_volume", Prefixed(12, Kovan_AIFlagVolumeRecord_Write(flags))},
          {"flag_volume_v1", Prefixed(12, Kovan_AIFlagVolumeRecord_Write(oldFlags))},
          {"follow_squad", Prefixed(13, Kovan_FollowSquadRecord_Write(squad))}};
}

// The selectors used here are 0 to 4, 7, 10, 12 and 13. They are places in the target's choice of
// message and receiver, so they need not run on without gaps.
Kovan_SeedFiles Kovan_PopulationSeeds_Payloads() {
  // Written field by field because it ends in a single byte, which Words cannot produce: three
  // words and a byte make 13 bytes.
  Kovan_ByteWriter order;
  order.U32(0).U32(150004).U32(1).U8(1);
  return {{"rules", Prefixed(0, Kovan_RulePayload_Write({{1, 7, 150003, 2}, {3, 1, 0, 0}}))},
          {"move_listed", Prefixed(1, Words({0, 150009, 150001, 999, 999, 999, 999, 999, 999, 999}))},
          {"order", Prefixed(2, order.Bytes())},
          {"leader", Prefixed(3, Words({0, 0, 0, 1, 0, 150001}))},
          {"spawn_order", Prefixed(4, Words({0, 0x5678, 0x1234, 999}))},
          {"spawn_request",
           Prefixed(10, Kovan_SpawnRequestPayload_Write({2, 3, 1, 999, 999, 150010, 0x1234, 0x5678}))},
          {"player_record",
           Prefixed(7, Words({150001, 999, 0x00030002, 0x00050004, 0x00070006, 0x00090008, 0}))},
          {"follow_anchor", Prefixed(12, Kovan_ByteWriter().F32(1.0f).F32(0.0f).F32(2.0f).Bytes())},
          {"follow_breach", Prefixed(13, Words({150020}))}};
}
