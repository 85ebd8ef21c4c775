#include "game/net/BH_PlayerRecords.h"

#include <new>

#include "game/objects/BH_PlayerEntity.h"

namespace {

BH_PlayerEntityHost g_xHost;
BH_HostSeam* g_pxPrevious = nullptr;

void DeleteEntity(uint32_t guid) {
  if (BH_PlayerEntity* player = BH_PlayerEntity_Find(guid)) player->Delete();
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
