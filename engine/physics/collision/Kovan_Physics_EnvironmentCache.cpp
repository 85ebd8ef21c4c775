/*
 * Keeps each cache's lists of level triangles, edges and corners, in records drawn from block
 * pools that all caches share. An update whose box is not held stores the new box, moves the
 * unpinned records to spare lists, has the environment fill the cache from those spares first,
 * then gives the leftovers to the pools. The spare lists are global, one per record kind, so one
 * refresh must finish before another begins.
 */
#include "engine/physics/collision/Kovan_Physics_EnvironmentCache.h"

#include <algorithm>
#include <new>
#include <optional>

#include "engine/physics/collision/Kovan_Physics_Environment.h"

namespace {

constexpr uint32_t kRecordsPerBlock = 32;
constexpr uint32_t kRecordBytes = 16;
constexpr uint32_t kSideRecordsPerBlock = 8;
constexpr uint32_t kSideRecordBytes = 112;
constexpr float kMotionGrowth = 0.1f;
constexpr float kMotionStretchPerStep = 10.0f;
constexpr float kMotionStretchLimit = 0.5f;

// Three 4-byte words, 4 bytes of padding and an 8-byte link make the 24.
static_assert(sizeof(Kovan_Physics_CachedTriangle) <= 24 && alignof(Kovan_Physics_CachedTriangle) <= 16);

int32_t g_iRefreshCount = 0;
int64_t g_iRecordsDrawn = 0;
std::optional<Kovan_BlockPool> g_xSideRecordPool;

// One pool per record kind, shared by every cache. Records hold a pointer, so on this
// 64-bit build they take 24 bytes rather than the 16 of the packed form.
template <typename Record>
Kovan_BlockPool& PoolOf() {
  static Kovan_BlockPool pool(kRecordsPerBlock, std::max<uint32_t>(kRecordBytes, sizeof(Record)));
  return pool;
}

// A refresh's dropped records wait here and are taken first by its gather, so that a
// cache moving through refreshes keeps its records: returned to the pool, the records
// of a block the cache filled alone would free the block and the gather would allocate
// it again. Main thread only, like the caches of bodies and ragdolls.
template <typename Record>
Record*& SparesOf() {
  static Record* spares = nullptr;
  return spares;
}

template <typename Record>
void FreeSpares() {
  Record*& spares = SparesOf<Record>();
  while (spares != nullptr) {
    Record* next = spares->m_pxNext;
    PoolOf<Record>().Free(spares);
    spares = next;
  }
}

template <typename Record>
Record* NewRecord(Record** list) {
  Record*& spares = SparesOf<Record>();
  void* memory = spares;
  if (memory != nullptr) {
    // The spare's link is read here because constructing the record below overwrites it.
    spares = spares->m_pxNext;
  } else {
    memory = PoolOf<Record>().Alloc();
    if (memory == nullptr) return nullptr;
    ++g_iRecordsDrawn;
  }
  // Value initialisation clears a reused spare's old id and user word, so a new record starts
  // unpinned.
  Record* record = new (memory) Record{};
  record->m_pxNext = *list;
  *list = record;
  return record;
}

// The record of the list whose id field holds the id, else a new one at the front.
template <typename Record>
Record* FindOrAdd(Record** list, uint32_t id, uint32_t Record::*idField) {
  // A linear walk. Pinned records that survived a refresh are found here, so adding their id again
  // neither lists them twice nor resets their user word.
  for (Record* record = *list; record != nullptr; record = record->m_pxNext) {
    if (record->*idField == id) return record;
  }
  Record* record = NewRecord(list);
  if (record != nullptr) record->*idField = id;
  return record;
}

// Gives back every record (or, with `keepPinned`, those whose user word is 0),
// keeping the order of the others; with `toSpares` they wait for the next gather.
template <typename Record>
void Prune(Record** list, bool keepPinned, bool toSpares) {
  // `list` points at the link that leads to the current record. Keeping a record moves on to its
  // own link; dropping one rewrites the link in place, so for A, B, C with only B pinned the head
  // ends up leading to B and B's link to null.
  while (*list != nullptr) {
    Record* record = *list;
    if (keepPinned && record->m_uUserWord != 0) {
      list = &record->m_pxNext;
      continue;
    }
    *list = record->m_pxNext;
    if (toSpares) {
      record->m_pxNext = SparesOf<Record>();
      SparesOf<Record>() = record;
    } else {
      PoolOf<Record>().Free(record);
    }
  }
}

}  // namespace

void Kovan_Physics_EnvironmentCache::Clear() {
  // Pinned records go too, and straight to the pools rather than the spares, since no gather
  // follows.
  Prune(&m_pxTriangles, false, false);
  Prune(&m_pxEdges, false, false);
  Prune(&m_pxVertices, false, false);
  m_xBox = Kovan_Bounds::Empty();
}

void Kovan_Physics_EnvironmentCache::Reset() {
  Clear();
  m_uCacheFlags = 0;
  m_uExcludeFaceFlags = kKovanEnvCacheDefaultExclude;
}

bool Kovan_Physics_EnvironmentCache::Holds(const Kovan_Physics_Environment& environment,
                                           const Kovan_Bounds& box) const {
  // The comparisons are inclusive, so a box that just touches the cached sides is still held; a
  // different stamp refuses even an identical box.
  return m_uContentsStamp == environment.GetContentsStamp() && m_xBox.minX <= box.minX && box.maxX <= m_xBox.maxX && m_xBox.minY <= box.minY &&
         box.maxY <= m_xBox.maxY && m_xBox.minZ <= box.minZ && box.maxZ <= m_xBox.maxZ;
}

void Kovan_Physics_EnvironmentCache::Update(const Kovan_Bounds& box, float margin) {
  Update(box, margin, Kovan_Physics_GetEnvironment());
}

void Kovan_Physics_EnvironmentCache::Update(const Kovan_Bounds& box, float margin,
                                            const Kovan_Physics_Environment& environment) {
  if (Holds(environment, box)) return;
  m_xBox = box;
  // A zero or negative margin leaves the box ungrown. With 0.5, a box spanning 2 to 3 in x is
  // cached as 1.5 to 3.5, so moving it by 0.4 causes no refresh.
  if (margin > 0.0f) {
    m_xBox = {box.minX - margin, box.maxX + margin, box.minY - margin,
              box.maxY + margin, box.minZ - margin, box.maxZ + margin};
  }
  Refresh(environment);
}

void Kovan_Physics_EnvironmentCache::UpdateForMotion(const Kovan_Bounds& box, float stepTime,
                                                     const Kovan_Vector3& motion) {
  if (Holds(Kovan_Physics_GetEnvironment(), box)) return;
  // The limit is reached at a step of 0.05. A step of 0.02 stretches by 0.2 of the motion, so
  // moving 3 along x adds 0.6 to maxX and nothing to minX beyond the fixed growth.
  const float stretch = std::min(kMotionStretchPerStep * stepTime, kMotionStretchLimit);
  Kovan_Bounds grown{box.minX - kMotionGrowth, box.maxX + kMotionGrowth, box.minY - kMotionGrowth,
                     box.maxY + kMotionGrowth, box.minZ - kMotionGrowth, box.maxZ + kMotionGrowth};
  auto stretchAxis = [stretch](float along, float& low, float& high) {
    if (along > 0.0f) high += stretch * along;
    if (along < 0.0f) low += stretch * along;
  };
  stretchAxis(motion.x, grown.minX, grown.maxX);
  stretchAxis(motion.y, grown.minY, grown.maxY);
  stretchAxis(motion.z, grown.minZ, grown.maxZ);
  m_xBox = grown;
  Refresh(Kovan_Physics_GetEnvironment());
}

void Kovan_Physics_EnvironmentCache::Refresh(const Kovan_Physics_Environment& environment) {
  // Must be compared before the stamp is overwritten; afterwards it would match every time, and
  // pinned records naming replaced faces would survive.
  const bool sameContents = m_uContentsStamp == environment.GetContentsStamp();
  m_uContentsStamp = environment.GetContentsStamp();
  Prune(&m_pxTriangles, sameContents, true);
  Prune(&m_pxEdges, sameContents, true);
  Prune(&m_pxVertices, sameContents, true);
  environment.GatherBox(*this);
  // What the gather did not take back goes to the pools, leaving the shared lists empty for the
  // next cache's refresh.
  FreeSpares<Kovan_Physics_CachedTriangle>();
  FreeSpares<Kovan_Physics_CachedEdge>();
  FreeSpares<Kovan_Physics_CachedVertex>();
  ++g_iRefreshCount;
}

Kovan_Physics_CachedTriangle* Kovan_Physics_EnvironmentCache::AddTriangle(uint32_t triangleId) {
  return FindOrAdd(&m_pxTriangles, triangleId, &Kovan_Physics_CachedTriangle::m_uTriangleId);
}

Kovan_Physics_CachedVertex* Kovan_Physics_EnvironmentCache::AddVertex(uint32_t vertexId) {
  return FindOrAdd(&m_pxVertices, vertexId, &Kovan_Physics_CachedVertex::m_uVertexId);
}

void Kovan_Physics_EnvironmentCache::AddEdge(uint32_t vertexA, uint32_t vertexB) {
  for (const Kovan_Physics_CachedEdge* e = m_pxEdges; e != nullptr; e = e->m_pxNext) {
    if ((e->m_uVertexA == vertexA && e->m_uVertexB == vertexB) ||
        (e->m_uVertexA == vertexB && e->m_uVertexB == vertexA)) {
      return;
    }
  }
  Kovan_Physics_CachedEdge* record = NewRecord(&m_pxEdges);
  // Without memory the edge is left out and the caller is not told.
  if (record == nullptr) return;
  record->m_uVertexA = vertexA;
  record->m_uVertexB = vertexB;
}

int32_t Kovan_Physics_GetCacheRefreshCount() { return g_iRefreshCount; }

void Kovan_Physics_SetCacheRefreshCount(int32_t count) { g_iRefreshCount = count; }

int64_t Kovan_Physics_GetCacheRecordsDrawn() { return g_iRecordsDrawn; }

void Kovan_Physics_CreateSideRecordPool() {
  if (!g_xSideRecordPool) g_xSideRecordPool.emplace(kSideRecordsPerBlock, kSideRecordBytes);
}

void Kovan_Physics_ReleaseSideRecordPool() {
  if (!g_xSideRecordPool) return;
  const Kovan_BlockPool_Block* first = g_xSideRecordPool->FirstBlock();
  if (first != nullptr && first->m_iInUse == 0) g_xSideRecordPool->DestroyBlock();
}

void Kovan_Physics_FreeSideRecordPool() { g_xSideRecordPool.reset(); }

// The pointer leads into the optional's own storage, so it is valid only until the pool is freed.
Kovan_BlockPool* Kovan_Physics_SideRecordPool() { return g_xSideRecordPool ? &*g_xSideRecordPool : nullptr; }
