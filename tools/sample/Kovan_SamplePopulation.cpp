/*
 * Writes the records that fill the hall with soldiers: spawn controllers with their points and
 * squad, a follow squad with its points, a checkpoint, a flag volume and the AI director. Records
 * point at each other by guid, so a guid used as a target, point or member has to match the one
 * its entity is stored under. The first controller is completed while its points are written, and
 * the second is derived from it.
 */
#include "tools/sample/Kovan_SamplePopulation.h"

#include <iterator>

#include "engine/core/Kovan_Hash.h"
#include "tools/chunks/Kovan_EntityChunkWriter.h"
#include "tools/chunks/Kovan_NavRecordWriter.h"
#include "tools/chunks/Kovan_PopulationRecordWriter.h"
#include "tools/sample/Kovan_SampleNav.h"

namespace {

constexpr uint16_t kTypeController = 0x8038;
constexpr uint16_t kTypeSpawnPoint = 0x8039;
constexpr uint16_t kTypeCheckpoint = 0x8023;
constexpr uint16_t kTypeSquad = 0x802A;
constexpr uint16_t kTypeFollowSquad = 0x804D;
constexpr uint16_t kTypeDirector = 0x802B;
constexpr float kDirectorInterval = 1.0f;
constexpr int32_t kSpawnPoints = 2;
constexpr uint16_t kTypeFlagVolume = 78;
constexpr int32_t kAssignsActors = 2;
constexpr uint16_t kTypeFacingPoint = 56;
// 1.5 either side of the player's start, between the follow squad's default radii.
constexpr float kFollowPointX[] = {8.5f, 5.5f};
constexpr float kPlayerStartZ = 1.9f;

// Shared by both controllers and the spawn points, so they all offer the same profile.
Kovan_SpawnProfileDesc Guard() { return {Kovan_Hash_NameNoCase("Guard"), Kovan_Hash_NameNoCase("AI"), 1.0f}; }

// Over the near AI zone's extent, so the AI knows its soldiers stand in it.
void AddFlagVolume(Kovan_ChunkWriter& chunks) {
  Kovan_ShapeDesc zone;
  // The same box the near zone gets in the navigation data: centred on z 5 and reaching 10 each
  // way, so -5 to 15. Moving that zone means changing these numbers too.
  zone.m_xBox = {-12.0f, 12.0f, -2.0f, 8.0f, -5.0f, 15.0f};
  Kovan_AIFlagVolumeRecordDesc volume;
  volume.m_xTrigger.m_axShapes = {zone};
  volume.m_iKind = kAssignsActors;
  volume.m_uParameterA = 1;
  Kovan_EntityChunk_Add(chunks, 0, kKovanSampleFlagVolumeGuid, kTypeFlagVolume,
                        Kovan_AIFlagVolumeRecord_Write(volume));
}

void AddFollowPoints(Kovan_ChunkWriter& chunks) {
  // The guid list sets the count, so kFollowPointX needs a value for each guid.
  for (size_t i = 0; i < std::size(kKovanSampleFollowPointGuids); ++i) {
    Kovan_FacingPointRecordDesc point;
    point.m_xOriented.m_xNode.m_xPosition = {kFollowPointX[i], 0.0f, kPlayerStartZ};
    Kovan_EntityChunk_Add(chunks, 0, kKovanSampleFollowPointGuids[i], kTypeFacingPoint,
                          Kovan_FacingPointRecord_Bytes(point));
  }
}

}  // namespace

void Kovan_SamplePopulation_AddEntities(Kovan_ChunkWriter& chunks) {
  Kovan_SpawnControllerRecordDesc controller;
  // At most two soldiers at once and three in all, so the third has to wait until one of the first
  // two is gone.
  controller.m_iMaxActive = 2;
  controller.m_iMaxTotal = 3;
  controller.m_fCooldownMin = 0.5f;
  controller.m_fCooldownMax = 1.0f;
  controller.m_axProfiles = {Guard()};
  controller.m_auEquipment = {0};
  controller.m_uTarget = kKovanSampleSquadGuid;
  Kovan_EntityChunk_Add(chunks, 0, kKovanSampleSquadGuid, kTypeSquad, Kovan_SquadRecord_Write({}));
  for (int32_t i = 0; i < kSpawnPoints; ++i) {
    const uint32_t guid = kKovanSampleSpawnPointGuid + static_cast<uint32_t>(i);
    Kovan_SpawnPointRecordDesc point;
    // Gives x 2 for the first point and 8 for the second; the cover points are laid out beside
    // these places, so move them together.
    point.m_xNode.m_xNode.m_xPosition.x = 2.0f + 6.0f * static_cast<float>(i);
    point.m_xNode.m_xNode.m_xPosition.z = 9.0f;
    point.m_iMaxActive = 2;
    point.m_fCooldownMin = point.m_fCooldownMax = 0.0f;
    point.m_axEntries = {Guard()};
    Kovan_EntityChunk_Add(chunks, 0, guid, kTypeSpawnPoint, Kovan_SpawnPointRecord_Write(point));
    // Collected before the controller is written below; a record written earlier would lack these
    // points.
    controller.m_axPoints.push_back({guid, 1.0f});
  }
  Kovan_EntityChunk_Add(chunks, 0, kKovanSampleControllerGuid, kTypeController,
                        Kovan_SpawnControllerRecord_Write(controller));
  // The copy keeps the profiles, equipment, cooldowns and squad target. Its points must be
  // cleared, or it would still list both spawn points beside the near zone.
  Kovan_SpawnControllerRecordDesc inZone = controller;
  inZone.m_iMaxActive = inZone.m_iMaxTotal = 1;
  inZone.m_axPoints.clear();
  inZone.m_axZones = {{kKovanSampleNearZoneGuid, 1.0f}};
  Kovan_EntityChunk_Add(chunks, 0, kKovanSampleZoneControllerGuid, kTypeController,
                        Kovan_SpawnControllerRecord_Write(inZone));
  Kovan_EntityChunk_Add(chunks, 0, kKovanSampleCheckpointGuid, kTypeCheckpoint,
                        Kovan_CheckpointRecord_Write({}));
  AddFlagVolume(chunks);
  // The two soldiers at the back of the hall go with the player.
  Kovan_SquadRecordDesc follow;
  follow.m_auMembers = {kKovanSampleFollowerGuids[0], kKovanSampleFollowerGuids[1]};
  Kovan_EntityChunk_Add(chunks, 0, kKovanSampleFollowSquadGuid, kTypeFollowSquad,
                        Kovan_FollowSquadRecord_Write(follow));
  AddFollowPoints(chunks);
  Kovan_EntityChunk_Add(chunks, 0, kKovanSampleDirectorGuid, kTypeDirector,
                        Kovan_AIDirectorRecord_Write(kDirectorInterval));
}
