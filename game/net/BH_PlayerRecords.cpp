#include "game/net/BH_PlayerRecords.h"

#include <cstdio>
#include <new>

#include "game/characters/BH_Actor.h"
#include "game/characters/BH_Human.h"
#include "game/characters/BH_HumanSoldiers.h"
#include "game/flow/BH_GameSetup.h"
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

// The first clear place on the model's right, in steps; the first step when none is.
Kovan_Vector3 ClearPlaceBeside(const BH_Human& model) {
  const Kovan_Matrix33 axes = model.GetOrientation();
  const Kovan_Vector3 right{axes.m[0][0], axes.m[1][0], axes.m[2][0]};
  for (int32_t step = 1; step <= kMostSteps; ++step) {
    const Kovan_Vector3 place = model.GetPosition() + right * (kStep * static_cast<float>(step));
    if (IsClear(place)) return place;
  }
  return model.GetPosition() + right * kStep;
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

bool BH_PlayerEntityHost::CreatePlayerCharacter(uint32_t characterId, int32_t team, uint32_t startPointKey,
                                                int32_t slot) {
  const BH_Human* model = BH_ServerHuman_Find(BH_Game_GetLocalPlayerCharacterId());
  if (model == nullptr) return BH_HostSeam::CreatePlayerCharacter(characterId, team, startPointKey, slot);
  const Kovan_Vector3 place = ClearPlaceBeside(*model);
  if (BH_HumanSoldiers_SpawnPlayerHuman(characterId, *model, place) == nullptr) return false;
  std::printf("humans: player character %u spawned as a squad human at %.1f %.1f %.1f\n", characterId, place.x,
              place.y, place.z);
  std::fflush(stdout);
  return true;
}

bool BH_PlayerEntityHost::CharacterExists(uint32_t characterId) {
  const BH_Actor* actor = BH_ServerActor_Find(characterId);
  if (actor != nullptr) return actor->GetHealth() > 0.0f;
  return BH_HostSeam::CharacterExists(characterId);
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
