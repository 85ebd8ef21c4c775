#pragma once
// Kovan_Physics_EnvironmentCache: the static level geometry around one region: the
// level triangles that overlap a box and, unless asked for triangles only, the level
// edges and corners those faces contribute. Bodies refresh theirs when their box leaves
// the cached box, which is grown by a margin so that small moves do not refresh; the
// shape sweep and volume queries use temporary ones. Records whose user word is not 0
// are pinned: they survive refreshes until the cache is cleared.

#include <cstdint>

#include "engine/core/containers/Kovan_BlockPool.h"
#include "engine/core/math/Kovan_Bounds.h"

class Kovan_Physics_Environment;

// Cache flag bit 0: gather triangles only.
inline constexpr uint16_t kKovanEnvCacheTrianglesOnly = 1;
// The excluded face flags after Reset: faces with bit 2 stay out of physics.
inline constexpr uint16_t kKovanEnvCacheDefaultExclude = 4;

// The 16-byte records, singly linked, newest first.
struct Kovan_Physics_CachedTriangle {
  uint32_t m_uTriangleId;
  // 0 when added; users keep their own value here (the box-triangle sweep keeps its
  // last separating axis), which pins the record.
  uint32_t m_uUserWord;
  uint32_t m_uSpare;
  Kovan_Physics_CachedTriangle* m_pxNext;
};
struct Kovan_Physics_CachedEdge {
  uint32_t m_uVertexA;
  uint32_t m_uVertexB;
  uint32_t m_uUserWord;
  Kovan_Physics_CachedEdge* m_pxNext;
};
struct Kovan_Physics_CachedVertex {
  uint32_t m_uVertexId;
  uint32_t m_uSpare;
  uint32_t m_uUserWord;
  Kovan_Physics_CachedVertex* m_pxNext;
};

class Kovan_Physics_EnvironmentCache {
 public:
  Kovan_Physics_EnvironmentCache() = default;
  ~Kovan_Physics_EnvironmentCache() { Clear(); }
  Kovan_Physics_EnvironmentCache(const Kovan_Physics_EnvironmentCache&) = delete;
  Kovan_Physics_EnvironmentCache& operator=(const Kovan_Physics_EnvironmentCache&) = delete;

  // Every record back to its pool, lists and box emptied; mask and flags kept.
  void Clear();
  // Clear, then flags 0 and the default excluded mask 4.
  void Reset();
  // Nothing when the box lies inside the cached box of the level's same contents.
  // Otherwise the cached box becomes the box grown by a positive margin, unpinned records
  // are dropped (every record when the level's contents changed since they were
  // gathered: their ids name faces that are gone) and the level (the global environment
  // unless one is given) is gathered again.
  void Update(const Kovan_Bounds& box, float margin);
  void Update(const Kovan_Bounds& box, float margin, const Kovan_Physics_Environment& environment);
  // As Update, with the box grown by 0.1 and stretched along the motion by
  // min(10 x step, 0.5) of it.
  void UpdateForMotion(const Kovan_Bounds& box, float stepTime, const Kovan_Vector3& motion);

  // The record already listed for the id, else a new one at the front; null when the
  // pool has no memory.
  Kovan_Physics_CachedTriangle* AddTriangle(uint32_t triangleId);
  Kovan_Physics_CachedVertex* AddVertex(uint32_t vertexId);
  // Lists the edge unless (a, b) or (b, a) is listed.
  void AddEdge(uint32_t vertexA, uint32_t vertexB);

  const Kovan_Bounds& GetBox() const { return m_xBox; }
  Kovan_Physics_CachedTriangle* GetTriangles() const { return m_pxTriangles; }
  Kovan_Physics_CachedEdge* GetEdges() const { return m_pxEdges; }
  Kovan_Physics_CachedVertex* GetVertices() const { return m_pxVertices; }

  uint16_t m_uExcludeFaceFlags = kKovanEnvCacheDefaultExclude;
  uint16_t m_uCacheFlags = 0;

 private:
  uint32_t m_uContentsStamp = 0;
  bool Holds(const Kovan_Physics_Environment& environment, const Kovan_Bounds& box) const;
  void Refresh(const Kovan_Physics_Environment& environment);

  Kovan_Bounds m_xBox;
  Kovan_Physics_CachedTriangle* m_pxTriangles = nullptr;
  Kovan_Physics_CachedEdge* m_pxEdges = nullptr;
  Kovan_Physics_CachedVertex* m_pxVertices = nullptr;
};

// Refreshes since the world last set the counter to 0 (at the start of every frame
// that enters the step).
int32_t Kovan_Physics_GetCacheRefreshCount();
void Kovan_Physics_SetCacheRefreshCount(int32_t count);
// Records every cache has taken from the pools since start-up (a refresh reuses the
// records it drops before it draws new ones).
int64_t Kovan_Physics_GetCacheRecordsDrawn();

// The side record pool (112-byte records, 8 per block): created by the physics init,
// its storage released at reset when its first block holds no record in use, and
// freed at shutdown. Null while it does not exist.
void Kovan_Physics_CreateSideRecordPool();
void Kovan_Physics_ReleaseSideRecordPool();
void Kovan_Physics_FreeSideRecordPool();
Kovan_BlockPool* Kovan_Physics_SideRecordPool();
