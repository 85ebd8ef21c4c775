#pragma once
// The temporary environment cache of one query: reset with the query's excluded face
// flags when it starts and reset again (records back to their pools) on every way out.

#include <cstdint>

#include "engine/physics/collision/Kovan_Physics_EnvironmentCache.h"

class Kovan_Physics_QueryCache {
 public:
  Kovan_Physics_QueryCache(uint16_t excludeFaceFlags, bool trianglesOnly);
  ~Kovan_Physics_QueryCache() { m_xCache.Reset(); }
  Kovan_Physics_QueryCache(const Kovan_Physics_QueryCache&) = delete;
  Kovan_Physics_QueryCache& operator=(const Kovan_Physics_QueryCache&) = delete;

  // Gathers the level around the box again (records of the earlier box are dropped).
  void Fill(const Kovan_Bounds& box, float margin);

  Kovan_Physics_EnvironmentCache& Get() { return m_xCache; }
  Kovan_Physics_CachedTriangle* Triangles() const { return m_xCache.GetTriangles(); }
  Kovan_Physics_CachedEdge* Edges() const { return m_xCache.GetEdges(); }

 private:
  Kovan_Physics_EnvironmentCache m_xCache;
  uint16_t m_uExcludeFaceFlags;
  uint16_t m_uCacheFlags;
};

// A level triangle's corners by its id; false for an id outside the level.
struct Kovan_Physics_Triangle;
bool Kovan_Physics_GetLevelTriangle(uint32_t triangleId, Kovan_Physics_Triangle& out);
