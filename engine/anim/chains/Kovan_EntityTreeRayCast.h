#pragma once
// The entity pass of the ground probe: a ray through the entities' box tree, nearest
// child first, each leaf's entity tested through the probe's filter (excluded types and
// guids never hit). The stack grows with the tree, whose depth has no bound. A tree
// without nodes falls back to every live entity of its entity list.

#include <cstdint>

#include "engine/core/math/Kovan_Bounds.h"
#include "engine/world/volume/Kovan_Collision_Ray.h"

class Kovan_PlacedClientEntity;
class Kovan_EntityTypeList;

// A leaf names its entity; an inner node the first of its two adjacent children.
struct Kovan_EntityTreeNode {
  Kovan_Bounds m_xBox;
  int32_t m_iFirstChild = -1;
  Kovan_PlacedClientEntity* m_pxEntity = nullptr;
};

struct Kovan_EntityTree {
  const Kovan_EntityTreeNode* m_pxNodes = nullptr;
  int32_t m_iNodeCount = 0;
  // The entities the tree is built from, walked when it has no nodes; none: no hit.
  Kovan_EntityTypeList* m_pxFallback = nullptr;
};

struct Kovan_Collision_EntityFilter {
  Kovan_Collision_RayResult* m_pxResult = nullptr;
  const uint16_t* m_puExcludedTypes = nullptr;
  int32_t m_iExcludedTypeCount = 0;
  const uint32_t* m_puExcludedGuids = nullptr;
  int32_t m_iExcludedGuidCount = 0;

  // False for an excluded entity; otherwise the entity's own ray test on the result.
  bool Test(Kovan_PlacedClientEntity& entity, const Kovan_Collision_Ray& ray) const;
};

// The slab test of a box against a ray: per axis a zero inverse component needs the
// origin inside the box on that axis; the entry distance is written on a hit.
bool Kovan_Collision_RayBoundsSlab(const Kovan_Vector3& origin, const Kovan_Vector3& inverseDirection,
                                   const Kovan_Bounds& box, float cutDistance, float* entry);
// True when an entity was hit (the filter's result lowered). Without nodes the fallback
// list's entities are tested one by one (none while the entities are being torn down);
// without either nothing is hit.
bool Kovan_EntityTree_RayCast(const Kovan_EntityTree& tree, const Kovan_Collision_Ray& ray,
                              const Kovan_Collision_EntityFilter& filter);
