/*
 * Wraps an environment cache for the length of one query, keeping the query's flags beside it so
 * that they outlast each Reset, and looks up level triangles by id.
 */
#include "engine/physics/queries/Kovan_Physics_QueryCache.h"

#include "engine/physics/collision/Kovan_Physics_Environment.h"
#include "engine/physics/collision/Kovan_Physics_NarrowPhase.h"

Kovan_Physics_QueryCache::Kovan_Physics_QueryCache(uint16_t excludeFaceFlags, bool trianglesOnly)
    : m_uExcludeFaceFlags(excludeFaceFlags), m_uCacheFlags(trianglesOnly ? kKovanEnvCacheTrianglesOnly : 0) {
  m_xCache.Reset();
  m_xCache.m_uExcludeFaceFlags = m_uExcludeFaceFlags;
  m_xCache.m_uCacheFlags = m_uCacheFlags;
}

void Kovan_Physics_QueryCache::Fill(const Kovan_Bounds& box, float margin) {
  // Reset drops the cached box, so the level is always gathered for the new box.
  m_xCache.Reset();
  // Both flags are written again between Reset and Update, so the gather runs with this query's
  // settings.
  m_xCache.m_uExcludeFaceFlags = m_uExcludeFaceFlags;
  m_xCache.m_uCacheFlags = m_uCacheFlags;
  m_xCache.Update(box, margin);
}

bool Kovan_Physics_GetLevelTriangle(uint32_t triangleId, Kovan_Physics_Triangle& out) {
  return Kovan_Physics_GetEnvironment().GetTriangleVertices(triangleId, out.m_axCorners);
}
