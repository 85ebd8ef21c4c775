/*
 * Casts a ray against the entities of a bounding-box tree and leaves the outcome in the filter's
 * result. The walk goes depth first from node 0, drops child boxes that the ray misses or enters
 * beyond the current hit distance, and hands leaf entities to the filter, which applies its
 * exclusion lists before the entity's own ray test. The result's distance on entry is the first
 * cut, so a caller can carry over the hit of an earlier pass. Without nodes, a plain entity list
 * is walked instead.
 */
#include "engine/anim/chains/Kovan_EntityTreeRayCast.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/world/entity/Kovan_EntityTables.h"
#include "engine/world/entity/Kovan_EntityTypeList.h"
#include "engine/world/entity/Kovan_PlacedClientEntity.h"

namespace {

constexpr float kSmallestComponent = 1e-6f;

// Zero marks a ray that counts as parallel to the axis; the slab test looks for exactly this
// value.
float Inverse(float value) { return std::fabs(value) < kSmallestComponent ? 0.0f : 1.0f / value; }

bool IsIgnored(const Kovan_Collision_Ray& ray, const Kovan_PlacedClientEntity& entity) {
  return ray.m_uIgnoreEntityId != kKovanRayIgnoreNone && entity.GetGuid() == ray.m_uIgnoreEntityId;
}

// Main thread only; kept between walks so that a probe allocates only when the tree
// grows deeper than ever before.
std::vector<int32_t>& Stack() {
  // The walks share this one stack, so an entity's ray test must not start another tree cast: that
  // would clear the stack under the running walk.
  static std::vector<int32_t> stack;
  return stack;
}

bool CastAll(Kovan_EntityTypeList& list, const Kovan_Collision_Ray& ray, const Kovan_Collision_EntityFilter& filter) {
  if (Kovan_Entity_IsDestroyingAll()) return false;
  bool hit = false;
  Kovan_EntityTypeList::Walk walk(list);
  while (Kovan_Entity* entity = walk.Next()) {
    auto* placed = dynamic_cast<Kovan_PlacedClientEntity*>(entity);
    if (placed == nullptr || placed->IsDeleted() || IsIgnored(ray, *placed)) continue;
    // The test stands first in the || so that it still runs after an earlier hit; a later entity
    // may be nearer.
    hit = filter.Test(*placed, ray) || hit;
  }
  return hit;
}

}  // namespace

bool Kovan_Collision_EntityFilter::Test(Kovan_PlacedClientEntity& entity, const Kovan_Collision_Ray& ray) const {
  const uint16_t type = entity.GetType();
  const uint32_t guid = entity.GetGuid();
  if (std::find(m_puExcludedTypes, m_puExcludedTypes + m_iExcludedTypeCount, type) != m_puExcludedTypes + m_iExcludedTypeCount) {
    return false;
  }
  if (std::find(m_puExcludedGuids, m_puExcludedGuids + m_iExcludedGuidCount, guid) != m_puExcludedGuids + m_iExcludedGuidCount) {
    return false;
  }
  return entity.TestRay(ray, *m_pxResult);
}

// Narrows the stretch from 0 to cutDistance to the part inside the box, axis by axis. Take a start
// at x 0 heading along +x and a box from x 2 to 5 that spans the start's y and z: a cut of 10
// gives entry 2, while a cut of 1 leaves near 2 above far 1 and misses. A start inside the box
// gives entry 0. On a miss *entry isn't written.
bool Kovan_Collision_RayBoundsSlab(const Kovan_Vector3& origin, const Kovan_Vector3& inverseDirection,
                                   const Kovan_Bounds& box, float cutDistance, float* entry) {
  const float o[3] = {origin.x, origin.y, origin.z};
  const float inv[3] = {inverseDirection.x, inverseDirection.y, inverseDirection.z};
  const float lo[3] = {box.minX, box.minY, box.minZ};
  const float hi[3] = {box.maxX, box.maxY, box.maxZ};
  float near = 0.0f;
  float far = cutDistance;
  for (int axis = 0; axis < 3; ++axis) {
    if (inv[axis] == 0.0f) {
      if (o[axis] < lo[axis] || o[axis] > hi[axis]) return false;
      continue;
    }
    float t0 = (lo[axis] - o[axis]) * inv[axis];
    float t1 = (hi[axis] - o[axis]) * inv[axis];
    if (t0 > t1) std::swap(t0, t1);
    near = std::max(near, t0);
    far = std::min(far, t1);
    if (near > far) return false;
  }
  if (entry != nullptr) *entry = near;
  return true;
}

bool Kovan_EntityTree_RayCast(const Kovan_EntityTree& tree, const Kovan_Collision_Ray& ray,
                              const Kovan_Collision_EntityFilter& filter) {
  if (filter.m_pxResult == nullptr) return false;
  if (tree.m_pxNodes == nullptr || tree.m_iNodeCount <= 0) {
    return tree.m_pxFallback != nullptr && CastAll(*tree.m_pxFallback, ray, filter);
  }
  const Kovan_Vector3 inverse{Inverse(ray.m_xDirection.x), Inverse(ray.m_xDirection.y), Inverse(ray.m_xDirection.z)};
  float cut = filter.m_pxResult->m_fDistance;
  if (!Kovan_Collision_RayBoundsSlab(ray.m_xStart, inverse, tree.m_pxNodes[0].m_xBox, cut, nullptr)) return false;
  std::vector<int32_t>& stack = Stack();
  stack.clear();
  stack.push_back(0);
  bool hit = false;
  while (!stack.empty()) {
    const Kovan_EntityTreeNode& node = tree.m_pxNodes[stack.back()];
    stack.pop_back();
    if (node.m_iFirstChild < 0) {
      if (node.m_pxEntity == nullptr || node.m_pxEntity->IsDeleted() || IsIgnored(ray, *node.m_pxEntity)) continue;
      if (filter.Test(*node.m_pxEntity, ray)) {
        hit = true;
        // The hit may have shortened the distance, so boxes entered beyond it are no longer
        // pushed. Nodes already on the stack aren't checked again.
        cut = filter.m_pxResult->m_fDistance;
      }
      continue;
    }
    const int32_t first = node.m_iFirstChild;
    if (first + 1 >= tree.m_iNodeCount) continue;  // a child past the nodes is no child
    float entryA = 0.0f, entryB = 0.0f;
    const bool a = Kovan_Collision_RayBoundsSlab(ray.m_xStart, inverse, tree.m_pxNodes[first].m_xBox, cut, &entryA);
    const bool b = Kovan_Collision_RayBoundsSlab(ray.m_xStart, inverse, tree.m_pxNodes[first + 1].m_xBox, cut, &entryB);
    // The nearer child goes on top, so that it is visited first.
    if (a && b) {
      // With entries 2 and 5, first + 1 is pushed and then first, so a hit in the nearer box can
      // lower the cut before the farther one's children are tested. On a tie first is visited
      // first.
      stack.push_back(entryA > entryB ? first : first + 1);
      stack.push_back(entryA > entryB ? first + 1 : first);
    } else if (a || b) {
      stack.push_back(a ? first : first + 1);
    }
  }
  return hit;
}
