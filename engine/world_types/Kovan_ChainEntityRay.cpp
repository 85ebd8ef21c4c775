/*
 * Gives the chains' ray cast access to the world's entities by way of an installed callback.
 * CastEntityRay takes a cached copy of the ray-test hierarchy from CurrentNodes, adds the ray-test
 * list and the caller's exclusions, and hands them to the tree ray cast. The copy is shared static
 * state, redone when the hierarchy's counters move.
 */
#include "engine/world_types/Kovan_ChainEntityRay.h"

#include <vector>

#include "engine/anim/chains/Kovan_Animation_ChainWorldLink.h"
#include "engine/anim/chains/Kovan_EntityTreeRayCast.h"
#include "engine/world/entity/Kovan_EntityTables.h"
#include "engine/world/message/Kovan_NetSession.h"
#include "engine/world_types/Kovan_RayTestHierarchy.h"

namespace {

// The hierarchy's nodes in the chains' form (a leaf's child index -1, not 0), copied
// again only when a build or refit changed them. Main thread only.
struct TreeCopy {
  std::vector<Kovan_EntityTreeNode> nodes;
  // All ones, so the first call finds a mismatch and copies.
  Kovan_RayTestCounters stamp{~0u, ~0u};
};

// The returned reference is to the static copy, whose storage may move at the next recopy, so use
// it at once and do not keep it.
const std::vector<Kovan_EntityTreeNode>& CurrentNodes() {
  static TreeCopy copy;
  const Kovan_RayTestHierarchy& hierarchy = Kovan_RayTestHierarchy_Get();
  const Kovan_RayTestCounters& counters = Kovan_RayTestHierarchy_GetCounters();
  if (counters.m_uBuilds == copy.stamp.m_uBuilds && counters.m_uRefits == copy.stamp.m_uRefits) return copy.nodes;
  copy.stamp = counters;
  copy.nodes.resize(static_cast<size_t>(hierarchy.Exists() ? hierarchy.GetNodeCount() : 0));
  for (size_t i = 0; i < copy.nodes.size(); ++i) {
    const Kovan_RayTestNode& node = hierarchy.GetNodes()[i];
    // A first child of 0 becomes -1, while 7 stays 7.
    copy.nodes[i] = {node.m_xBounds, node.m_iFirstChild == 0 ? -1 : node.m_iFirstChild, node.m_pxLeaf};
  }
  return copy.nodes;
}

bool CastEntityRay(const Kovan_Collision_Ray& ray, Kovan_Collision_RayResult* result, const uint16_t* excludedTypes,
                   int32_t excludedTypeCount, const uint32_t* excludedGuids, int32_t excludedGuidCount) {
  // Without a session the ray always runs; with one, only where there is a client side.
  if (result == nullptr || (Kovan_Net_HasSession() && !Kovan_Net_HasClientSide())) return false;
  const std::vector<Kovan_EntityTreeNode>& nodes = CurrentNodes();
  // The tree and filter only borrow the nodes, list and exclusion arrays for the length of this
  // call.
  Kovan_EntityTree tree{nodes.data(), static_cast<int32_t>(nodes.size()), &Kovan_Entity_GetTables().m_xRayTestList};
  Kovan_Collision_EntityFilter filter;
  filter.m_pxResult = result;
  filter.m_puExcludedTypes = excludedTypes;
  filter.m_iExcludedTypeCount = excludedTypeCount;
  filter.m_puExcludedGuids = excludedGuids;
  filter.m_iExcludedGuidCount = excludedGuidCount;
  return Kovan_EntityTree_RayCast(tree, ray, filter);
}

}  // namespace

void Kovan_World_InstallChainEntityRay() { Kovan_Animation_SetChainEntityRay(CastEntityRay); }

void Kovan_World_RemoveChainEntityRay() { Kovan_Animation_SetChainEntityRay(nullptr); }
