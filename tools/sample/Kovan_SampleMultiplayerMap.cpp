#include "tools/sample/Kovan_SampleMultiplayerMap.h"

#include "engine/core/Kovan_Hash.h"
#include "engine/world/types/Kovan_SpawnPointEntity.h"
#include "tools/chunks/Kovan_EntityChunkWriter.h"
#include "tools/chunks/Kovan_GameChunkWriter.h"
#include "tools/chunks/Kovan_LogicRecordWriter.h"
#include "tools/render/Kovan_RenderSample.h"
#include "tools/sample/Kovan_SampleCharacter.h"
#include "tools/sample/Kovan_SampleCollision.h"
#include "tools/sample/Kovan_SampleHuman.h"
#include "tools/sample/Kovan_SampleLevel.h"
#include "tools/sample/Kovan_SampleLighting.h"

namespace {

struct MapSpawn {
  float m_afPosition[3];
  bool m_bSeal;
};

// Each team's two points stand apart in its own room, the teams' rooms side by side, so
// the farthest choice and the team sets both have a choice to make. The points face +z.
constexpr MapSpawn kMapSpawns[] = {
    {{2.0f, 0.0f, 2.0f}, true},
    {{8.0f, 0.0f, 8.0f}, true},
    {{12.0f, 0.0f, 8.0f}, false},
    {{18.0f, 0.0f, 2.0f}, false},
};
static_assert(std::size(kMapSpawns) == 2 * kKovanSampleMapSpawnsPerTeam);

// Hostile across the two teams, friendly within each.
const std::vector<int32_t> kTeamAlliances = {0x0102, 0x0201, 0x0303};

Kovan_PropertySetDesc SpawnTag(const char* name, bool seal) {
  Kovan_PropertySetDesc set;
  set.m_uSetHash = Kovan_Hash_NameNoCase(name);
  set.m_sName = name;
  set.m_axEntries = {
      Kovan_PropertyEntry_Make(Kovan_Hash_NameNoCase("SEAL"), Kovan_PropertyVariant::FromBool(seal)),
      Kovan_PropertyEntry_Make(Kovan_Hash_NameNoCase("Communist"), Kovan_PropertyVariant::FromBool(!seal))};
  return set;
}

void AddSpawnPoints(Kovan_ChunkWriter& chunks) {
  uint32_t guid = kKovanSampleMapSpawnGuid;
  for (const MapSpawn& spawn : kMapSpawns) {
    Kovan_PlaceSpawnPointRecordDesc point;
    point.m_xServer.m_uCategoryHash = Kovan_Hash_NameNoCase(kKovanSampleMapSpawnCategory);
    point.m_xServer.m_uSetHash =
        Kovan_Hash_NameNoCase(spawn.m_bSeal ? kKovanSampleMapSealSet : kKovanSampleMapCommunistSet);
    for (int32_t axis = 0; axis < 3; ++axis) point.m_afPosition[axis] = spawn.m_afPosition[axis];
    Kovan_EntityChunk_Add(chunks, 0, guid++, kKovanTypeSpawnPoint, Kovan_PlaceSpawnPointRecord_Write(point));
  }
}

}  // namespace

void Kovan_SampleMultiplayerMap_AddChunks(Kovan_ChunkWriter& chunks) {
  Kovan_RenderSample_AddLook(chunks);
  Kovan_SampleLevel_AddChunks(chunks);  // after the look: its modules take the start point
  Kovan_SampleCharacter_AddChunks(chunks);
  Kovan_SampleCharacter_AddModel(chunks);
  Kovan_SampleHuman_AddChunks(chunks);
  Kovan_SampleLighting_AddChunks(chunks);
  Kovan_AllianceChunk_Add(chunks, 1, kTeamAlliances);
  Kovan_SampleCollision_Add(chunks, {});
  AddSpawnPoints(chunks);
}

std::vector<Kovan_PropertySetDesc> Kovan_SampleMultiplayerMap_SpawnTags() {
  return {SpawnTag(kKovanSampleMapSealSet, true), SpawnTag(kKovanSampleMapCommunistSet, false)};
}
