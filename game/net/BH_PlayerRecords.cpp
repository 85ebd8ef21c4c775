#include "game/net/BH_PlayerRecords.h"

#include <cstdio>
#include <new>
#include <optional>
#include <vector>

#include "engine/physics/shapes/Kovan_EnvModuleCollection.h"
#include "game/characters/BH_Actor.h"
#include "game/characters/BH_HumanSoldiers.h"
#include "game/flow/BH_GameSetup.h"
#include "game/multiplayer/BH_SpawnChoice.h"
#include "game/objects/BH_PlayerEntity.h"

namespace {

BH_PlayerEntityHost g_xHost;
BH_HostSeam* g_pxPrevious = nullptr;

void DeleteEntity(uint32_t guid) {
  if (BH_PlayerEntity* player = BH_PlayerEntity_Find(guid)) player->Delete();
}

// A character closer than this to another would stand in it.
constexpr float kClearance = 2.0f;
constexpr float kStep = 2.5f;
constexpr int32_t kMostSteps = 8;

bool IsClear(const Kovan_Vector3& place) {
  for (const BH_Actor* actor : BH_ServerActor_All()) {
    if ((actor->GetPosition() - place).LengthSquared() <= kClearance * kClearance) return false;
  }
  return true;
}

struct StartPlace {
  Kovan_Vector3 m_xPosition;
  Kovan_Matrix33 m_xOrientation = Kovan_Matrix33::Identity();
};

// The level's first start point (else the origin), or the first clear place on its right
// in steps; the start point itself when none is.
StartPlace ClearStartPlace() {
  StartPlace start;
  const Kovan_EnvModuleCollection* level = Kovan_EnvModuleCollection_GetCurrent();
  if (level != nullptr && !level->m_axStartPoints.empty()) {
    start.m_xPosition = level->m_axStartPoints.front().m_xPosition;
    start.m_xOrientation = level->m_axStartPoints.front().m_xRotation;
  }
  const Kovan_Matrix33& axes = start.m_xOrientation;
  const Kovan_Vector3 right{axes.m[0][0], axes.m[1][0], axes.m[2][0]};
  for (int32_t step = 0; step <= kMostSteps; ++step) {
    const Kovan_Vector3 place = start.m_xPosition + right * (kStep * static_cast<float>(step));
    if (IsClear(place)) return {place, start.m_xOrientation};
  }
  return start;
}

// The live and dead characters as the spawn choice weighs them, with their players' teams.
std::vector<BH_SpawnCharacter> SpawnCharacters() {
  std::vector<BH_SpawnCharacter> characters;
  for (const BH_Actor* actor : BH_ServerActor_All()) {
    const BH_ServerPlayerRecord* player =
        g_xHost.FindPlayerRecord(BH_PlayerEntity_GetGuidByCharacter(actor->GetGuid()));
    characters.push_back({actor->GetGuid(), actor->GetPosition(), player != nullptr ? player->m_iTeam : 0,
                          actor->GetHealth() > 0.0f});
  }
  return characters;
}

// A match's spawn point for the team; the level's first start point without one.
StartPlace MatchStartPlace(int32_t team) {
  const std::optional<BH_SpawnPoint> point = BH_Spawn_ForTeam(team, SpawnCharacters());
  if (!point.has_value()) return ClearStartPlace();
  return {point->m_xPosition, point->m_xOrientation};
}

}  // namespace

bool BH_PlayerEntityHost::CreatePlayerRecord(uint32_t guid) {
  DeletePlayerRecord(guid);
  if (new (std::nothrow) BH_PlayerEntity(guid) == nullptr) return false;
  BH_ServerPlayerRecord& record = m_xRecords[guid];
  record = BH_ServerPlayerRecord{};
  record.m_uGuid = guid;
  return true;
}

BH_ServerPlayerRecord* BH_PlayerEntityHost::FindPlayerRecord(uint32_t guid) {
  const auto found = m_xRecords.find(guid);
  return found != m_xRecords.end() ? &found->second : nullptr;
}

void BH_PlayerEntityHost::DeletePlayerRecord(uint32_t guid) {
  DeleteEntity(guid);
  m_xRecords.erase(guid);
}

void BH_PlayerEntityHost::ClearPlayerRecords() {
  for (const auto& [guid, record] : m_xRecords) DeleteEntity(guid);
  m_xRecords.clear();
  BH_HostSeam::ClearPlayerRecords();
}

// A single-player level brings the player's own soldier, which the local player takes when
// the level starts; only a networked game's players are given squad humans here.
bool BH_PlayerEntityHost::CreatePlayerCharacter(uint32_t characterId, int32_t team, uint32_t startKey,
                                                int32_t slot) {
  if (BH_Game_IsSinglePlayer()) return BH_HostSeam::CreatePlayerCharacter(characterId, team, startKey, slot);
  const uint32_t characterSet = BH_Game_CharacterSetForTeam(team);
  const StartPlace start = MatchStartPlace(team);
  if (BH_HumanSoldiers_SpawnPlayerHuman(characterId, characterSet, start.m_xPosition, start.m_xOrientation) ==
      nullptr)
    return false;
  const Kovan_Vector3& at = start.m_xPosition;
  std::printf("humans: player character %u spawned as a squad human of set 0x%08X at %.1f %.1f %.1f\n",
              characterId, characterSet, at.x, at.y, at.z);
  std::fflush(stdout);
  return true;
}

bool BH_PlayerEntityHost::CharacterExists(uint32_t characterId) {
  if (BH_Game_IsSinglePlayer()) return BH_HostSeam::CharacterExists(characterId);
  const BH_Actor* actor = BH_ServerActor_Find(characterId);
  return actor != nullptr && actor->GetHealth() > 0.0f;
}

void BH_PlayerRecords_Install() {
  if (BH_Seams_Get().m_pxHost == &g_xHost) return;
  g_pxPrevious = BH_Seams_Get().m_pxHost;
  BH_Seams seams{};
  seams.m_pxHost = &g_xHost;
  BH_Seams_Install(seams);
}

void BH_PlayerRecords_Remove() {
  if (BH_Seams_Get().m_pxHost != &g_xHost) return;
  g_xHost.ClearPlayerRecords();
  BH_Seams seams{};
  seams.m_pxHost = g_pxPrevious;
  BH_Seams_Install(seams);
}
