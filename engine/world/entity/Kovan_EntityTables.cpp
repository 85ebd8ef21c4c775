/*
 * Owns the one set of entity registries that placed entities and lookups reach through a shared
 * accessor, and sets it up and releases it. Init prepares the tables, banks and receivers before
 * installing the world link. Shutdown removes that link first, so the chunk dispatcher holds no
 * entity functions while the registries are being emptied.
 */
#include "engine/world/entity/Kovan_EntityTables.h"

#include <initializer_list>

#include "engine/world/entity/Kovan_EntityDelivery.h"
#include "engine/world/entity/Kovan_EntityWorldLink.h"
#include "engine/world/message/Kovan_PlayerReceiver.h"

namespace {

Kovan_EntityTables g_xTables;

void InitMaps() {
  g_xTables.m_xServerTable.Init(kKovanEntityTableBucketBits, false);
  g_xTables.m_xClientTable.Init(kKovanEntityTableBucketBits, false);
  g_xTables.m_xPlacedTable.Init(kKovanEntityTableBucketBits, false);
  g_xTables.m_xPerFrameTable.Init(kKovanPerFrameTableBucketBits, false);
}

}  // namespace

Kovan_EntityTables& Kovan_Entity_GetTables() { return g_xTables; }

bool Kovan_Entity_IsDestroyingAll() { return g_xTables.m_bDestroyingAll; }

void Kovan_EntityMessages_Init() {
  InitMaps();
  Kovan_Entity_InitDeletedBanks();
  Kovan_PlayerReceiver_InitTable();
  Kovan_Entity_InstallWorldLink();
}

void Kovan_EntityMessages_Shutdown() {
  Kovan_Entity_RemoveWorldLink();
  Kovan_Entity_ReleaseDeletedBanks();
  Kovan_PlayerReceiver_ReleaseTable();
  g_xTables.m_xSliced.FreeAll();
  // The tables object is static, so without this its lists would give their nodes and buckets back
  // to the pools only at program exit.
  for (Kovan_EntityTypeList* list :
       {&g_xTables.m_xServerList, &g_xTables.m_xClientList, &g_xTables.m_xPlacedList, &g_xTables.m_xActiveList,
        &g_xTables.m_xClientUpdateList, &g_xTables.m_xRenderableSet, &g_xTables.m_xRayTestList}) {
    list->Clear();
  }
  InitMaps();
}

void Kovan_Entity_ClearPerFrameTable() {
  g_xTables.m_xPerFrameTable.Init(kKovanPerFrameTableBucketBits, false);
}

void Kovan_Entity_QueueDelete(Kovan_Entity* entity) {
  // With all 16 slots taken, the entity is not stored: the count stays at 16 and the flag alone
  // records that more is waiting.
  if (g_xTables.m_iPendingDeleteCount >= kKovanPendingDeleteSlots) {
    g_xTables.m_bPendingOverflow = true;
    return;
  }
  g_xTables.m_apxPendingDelete[g_xTables.m_iPendingDeleteCount++] = entity;
}

void Kovan_Entity_UnqueueDelete(Kovan_Entity* entity) {
  if (g_xTables.m_bSweepRunning || g_xTables.m_bPendingOverflow) return;
  for (int32_t i = 0; i < g_xTables.m_iPendingDeleteCount; ++i) {
    if (g_xTables.m_apxPendingDelete[i] != entity) continue;
    // The last entry fills the gap, so queue order is not kept: taking A out of A, B, C leaves C,
    // B and a count of 2.
    g_xTables.m_apxPendingDelete[i] = g_xTables.m_apxPendingDelete[--g_xTables.m_iPendingDeleteCount];
    return;
  }
}

void Kovan_Entity_SetDestroyingAll() { g_xTables.m_bDestroyingAll = true; }
void Kovan_Entity_ClearDestroyingAll() { g_xTables.m_bDestroyingAll = false; }

int32_t Kovan_Entity_CountClientUpdating() { return g_xTables.m_xClientUpdateList.EntryCount(); }
int32_t Kovan_Entity_CountActive() { return g_xTables.m_xActiveList.EntryCount(); }
int32_t Kovan_Entity_CountRenderable() { return g_xTables.m_xRenderableSet.EntryCount(); }

// With liveOnly false, an entity already flagged deleted can be returned too.
Kovan_Entity* Kovan_Entity_FindServer(uint32_t guid, bool liveOnly) {
  return g_xTables.m_xServerTable.Find(guid, liveOnly);
}

Kovan_Entity* Kovan_Entity_FindClient(uint32_t guid, bool liveOnly) {
  return g_xTables.m_xClientTable.Find(guid, liveOnly);
}
