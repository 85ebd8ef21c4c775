#pragma once
// The entity module's registries: the guid tables with their type lists (server,
// client, placed), the active list, the client update list, the renderable set and
// the ray-test list, the per-frame update table, the sliced update list and the
// pending-delete queue. Their bucket counts (32, the per-frame table 4) are part of the
// behaviour: walk order is table order. Main thread only.

#include <cstdint>

#include "engine/core/containers/Kovan_IdHashMap.h"
#include "engine/world/entity/Kovan_Entity.h"
#include "engine/world/entity/Kovan_EntityTypeList.h"
#include "engine/world/entity/Kovan_SlicedUpdateList.h"

inline constexpr uint32_t kKovanEntityTableBucketBits = 5;
inline constexpr uint32_t kKovanPerFrameTableBucketBits = 2;
inline constexpr int32_t kKovanPendingDeleteSlots = 16;

bool Kovan_Entity_IsDestroyingAll();

struct Kovan_EntityIdTraits {
  static uint32_t GetId(const Kovan_Entity& entity) { return entity.GetGuid(); }
  static bool IsDeleted(const Kovan_Entity& entity) { return entity.IsDeleted(); }
  static bool IsTeardownActive() { return Kovan_Entity_IsDestroyingAll(); }
};
using Kovan_EntityIdMap = Kovan_IdHashMap<Kovan_Entity, Kovan_EntityIdTraits>;

struct Kovan_EntityTables {
  Kovan_EntityIdMap m_xServerTable;
  Kovan_EntityTypeList m_xServerList;
  Kovan_EntityIdMap m_xClientTable;
  Kovan_EntityTypeList m_xClientList;
  Kovan_EntityIdMap m_xPlacedTable;
  Kovan_EntityTypeList m_xPlacedList;
  Kovan_EntityTypeList m_xActiveList;
  Kovan_EntityTypeList m_xClientUpdateList;
  Kovan_EntityTypeList m_xRenderableSet;
  Kovan_EntityTypeList m_xRayTestList;
  uint32_t m_uRayTestChanges = 0;
  Kovan_EntityIdMap m_xPerFrameTable;
  Kovan_SlicedUpdateList m_xSliced;

  Kovan_Entity* m_apxPendingDelete[kKovanPendingDeleteSlots] = {};
  int32_t m_iPendingDeleteCount = 0;
  bool m_bPendingOverflow = false;
  bool m_bSweepRunning = false;
  bool m_bDestroyingAll = false;
};

Kovan_EntityTables& Kovan_Entity_GetTables();

// The init list's set-up of the tables and the recently-deleted banks, and the hand-over
// of the entity functions to the chunk dispatcher; the shutdown list's release.
void Kovan_EntityMessages_Init();
void Kovan_EntityMessages_Shutdown();
// Empties the per-frame update table (its entities stay).
void Kovan_Entity_ClearPerFrameTable();

// The pending-delete queue: a 17th entity before a sweep sets the overflow flag instead.
void Kovan_Entity_QueueDelete(Kovan_Entity* entity);
// Nothing during a sweep or after an overflow.
void Kovan_Entity_UnqueueDelete(Kovan_Entity* entity);
void Kovan_Entity_SetDestroyingAll();
void Kovan_Entity_ClearDestroyingAll();

// Statistics.
int32_t Kovan_Entity_CountClientUpdating();
int32_t Kovan_Entity_CountActive();
int32_t Kovan_Entity_CountRenderable();

// Live lookups in the guid tables.
Kovan_Entity* Kovan_Entity_FindServer(uint32_t guid, bool liveOnly = true);
Kovan_Entity* Kovan_Entity_FindClient(uint32_t guid, bool liveOnly = true);
