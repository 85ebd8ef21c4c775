/*
 * Holds the one route graph in g_xGraph and answers lookups, nearest-node searches and tree
 * queries on it. Data arrives whole through Publish, which also sizes the penalty array and the
 * search buffers to the node count; Reset drops all of that together, so node indices and pointers
 * handed out earlier are void afterwards. InitLate must come before a NAV1 chunk can load, and
 * Shutdown undoes it. Between those, only link blocking, penalties, the margin and a tree rebuild
 * change the state.
 */
#include "zell/nav/Kovan_RouteGraph.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/Kovan_Memory.h"
#include "zell/nav/Kovan_RouteChunkLoaders.h"
#include "zell/nav/Kovan_RouteDirections.h"
#include "zell/nav/Kovan_RouteGraphLinks.h"
#include "zell/nav/Kovan_RouteNodeBox.h"
#include "zell/nav/Kovan_RouteSearch.h"
#include "zell/nav/Zell_RouteNodeTable.h"

namespace {

// Cosine of 95 degrees: a point may lie up to 5 degrees below the node's level.
constexpr float kContainsCosine = -0.0871557f;
// Starting value for nearest searches, larger than the distances met in a level, so the first
// candidate replaces it.
constexpr float kNoDistance = 1e30f;

// m_auPenalties runs parallel to the node array and has one byte per node. The penalty weight,
// blocking margin and id counter sit outside m_xData because they outlive a Reset; InitLate sets
// them back.
struct GraphState {
  Kovan_RouteGraphData m_xData;
  std::vector<uint8_t> m_auPenalties;
  bool m_bLoaded = false;
  bool m_bStarted = false;
  float m_fPenaltyWeight = kKovanRouteDefaultPenaltyWeight;
  float m_fBlockingMargin = 0.0f;
  uint32_t m_uObjectIdCounter = 0;
};

GraphState g_xGraph;

bool IsNode(int32_t index) {
  return index >= 0 && index < static_cast<int32_t>(g_xGraph.m_xData.m_axNodes.size());
}

// Signed distance to the node's rim, negative inside: a point 1 m from the centre of a node with a
// radius of 150 cm gives 1.0 - 1.5 = -0.5. A wide node can therefore beat one whose centre is
// nearer.
float Distance(const Kovan_RouteNode& node, const Kovan_Vector3& point) {
  return (point - node.m_xPosition).Length() - node.RadiusMetres();
}

bool RegionPasses(const Kovan_RouteNode& node, uint16_t region) {
  return region == kKovanRouteAnyRegion || region == node.m_uRegion;
}

}  // namespace

const Kovan_Vector3& Kovan_RouteNode::GetUpDirection() const {
  return Kovan_RouteDirections_Get(m_uUpDirection);
}

// The squared distance is written even when the answer is false. The radius is in centimetres, so
// its square is scaled by 0.0001 to square metres: 150 gives 22500 * 0.0001 = 2.25. The rim itself
// counts as outside, and a radius of 0 contains nothing.
bool Kovan_RouteNode::ContainsPoint(const Kovan_Vector3& point, float* squaredDistance) const {
  const Kovan_Vector3 d = point - m_xPosition;
  const float s = d.LengthSquared();
  if (squaredDistance != nullptr) *squaredDistance = s;
  const float radius = static_cast<float>(m_uRadius);
  if (s >= radius * radius * 0.0001f) return false;
  // The centre has no direction to normalise; without this test the next line would divide by
  // zero.
  if (s == 0.0f) return true;
  return Kovan_Dot(d * (1.0f / std::sqrt(s)), GetUpDirection()) > kContainsCosine;
}

bool Kovan_RouteGraph_Publish(Kovan_RouteGraphData&& data) {
  if (g_xGraph.m_bLoaded) return false;
  Kovan_Memory_CategoryScope category(kKovanRouteMemoryCategory);
  // Moving a vector keeps its elements where they are, so raw pointers into the moved arrays stay
  // valid; a copy would leave them aimed at the old storage.
  g_xGraph.m_xData = std::move(data);
  g_xGraph.m_auPenalties.assign(g_xGraph.m_xData.m_axNodes.size(), 0);
  // Ids carried by the chunk lift the counter first, then each unnamed object takes one more:
  // counter 10, largest id 40 and 3 unnamed objects give 43. The counter carries over from one
  // graph to the next.
  g_xGraph.m_uObjectIdCounter = std::max(g_xGraph.m_uObjectIdCounter, g_xGraph.m_xData.m_uLargestObjectId) +
                                g_xGraph.m_xData.m_uUnnamedObjects;
  // A graph with no nodes is accepted but does not count as loaded, so another can be published
  // without a Reset.
  g_xGraph.m_bLoaded = !g_xGraph.m_xData.m_axNodes.empty();
  if (g_xGraph.m_bLoaded) Kovan_RouteSearch_AllocBuffers(Kovan_RouteGraph_GetNodeCount());
  return true;
}

bool Kovan_RouteGraph_IsLoaded() { return g_xGraph.m_bLoaded; }

uint16_t Kovan_RouteGraph_GetNodeCount() { return static_cast<uint16_t>(g_xGraph.m_xData.m_axNodes.size()); }
uint32_t Kovan_RouteGraph_GetLinkCount() { return static_cast<uint32_t>(g_xGraph.m_xData.m_axLinks.size()); }
uint32_t Kovan_RouteGraph_GetPointCount() {
  return static_cast<uint32_t>(g_xGraph.m_xData.m_axPoints.size());
}

// The pointer leads into the node array and dangles once the graph is reset.
const Kovan_RouteNode* Kovan_RouteGraph_GetNode(int32_t index) {
  return IsNode(index) ? &g_xGraph.m_xData.m_axNodes[index] : nullptr;
}

Kovan_RoutePointList Kovan_RouteGraph_GetPointList(int32_t index) {
  const auto& lists = g_xGraph.m_xData.m_axPointLists;
  return IsNode(index) && !lists.empty() ? lists[index] : Kovan_RoutePointList{};
}

const Kovan_RouteNodePoint* Kovan_RouteGraph_GetPoint(uint32_t index) {
  const auto& points = g_xGraph.m_xData.m_axPoints;
  return index < points.size() ? &points[index] : nullptr;
}

bool Kovan_RouteGraph_HasTree() { return g_xGraph.m_xData.m_pxTree != nullptr; }

// The old tree goes first, so a failed build leaves no tree: box searches then return -1 and the
// tree queries false. An empty graph needs no tree and counts as success.
bool Kovan_RouteGraph_RebuildTree() {
  const auto& nodes = g_xGraph.m_xData.m_axNodes;
  g_xGraph.m_xData.m_pxTree.reset();
  if (nodes.empty()) return true;
  g_xGraph.m_xData.m_pxTree.reset(Kovan_ClassifiedList_Create(
      static_cast<uint32_t>(nodes.size()), [&](uint32_t count, Kovan_Bounds* boxes, Kovan_Vector3* centres) {
        // Box i must belong to node i, because the queries use the index the tree hands back
        // directly as a node index.
        for (uint32_t i = 0; i < count; ++i) {
          boxes[i] =
              Kovan_RouteNodeBox_Get(nodes[i].m_xPosition, nodes[i].RadiusMetres(), nodes[i].m_uUpDirection);
          centres[i] = nodes[i].m_xPosition;
        }
        return true;
      }));
  return g_xGraph.m_xData.m_pxTree != nullptr;
}

// A plain sphere test that ignores the up direction, unlike ContainsPoint; a point exactly on the
// rim is outside.
bool Kovan_RouteGraph_IsInsideNode(const Kovan_Vector3& point, int32_t index) {
  const Kovan_RouteNode* node = Kovan_RouteGraph_GetNode(index);
  if (node == nullptr) return false;
  const float radius = node->RadiusMetres();
  return radius * radius > (node->m_xPosition - point).LengthSquared();
}

// bestDistance works both ways: on entry it is a limit that a node must beat, on return the best
// distance found. Passing 2.0 finds only nodes less than 2 m from rim to point, and 2.0 comes back
// if there are none. Without a tree it is not written.
int32_t Kovan_RouteGraph_FindNearestNodeInBox(const Kovan_Vector3& point, float* bestDistance,
                                              uint16_t region, bool insideOnly, bool skipLinkless) {
  Kovan_ClassifiedList* tree = g_xGraph.m_xData.m_pxTree.get();
  if (tree == nullptr) return -1;
  const Kovan_Bounds box = Kovan_Bounds::FromMinMax(point - Kovan_Vector3{0.5f, 1.0f, 0.5f},
                                                    point + Kovan_Vector3{0.5f, 1.0f, 0.5f});
  float best = bestDistance != nullptr ? *bestDistance : kNoDistance;
  int32_t bestIndex = -1;
  tree->Query(box, [&](uint32_t index) {
    const Kovan_RouteNode& node = g_xGraph.m_xData.m_axNodes[index];
    if (skipLinkless && node.m_uLinkCount == 0) return true;
    if (!RegionPasses(node, region)) return true;
    const float distance = Distance(node, point);
    // A point exactly on the rim passes here, while the fallback scan in FindNearestNode asks for
    // a distance below 0.
    if (insideOnly && distance > 0.0f) return true;
    if (distance < best) {
      best = distance;
      bestIndex = static_cast<int32_t>(index);
    }
    return true;
  });
  if (bestDistance != nullptr) *bestDistance = best;
  return bestIndex;
}

// The fallback is not bound to the small box and also serves a graph without a tree, at the cost
// of visiting every node. It passes over linkless nodes whatever skipLinkless says.
int32_t Kovan_RouteGraph_FindNearestNode(const Kovan_Vector3& point, uint16_t region, bool insideOnly,
                                         bool fallback, bool skipLinkless) {
  int32_t best = Kovan_RouteGraph_FindNearestNodeInBox(point, nullptr, region, insideOnly, skipLinkless);
  if (best >= 0 || !fallback) return best;
  float bestDistance = kNoDistance;
  const auto& nodes = g_xGraph.m_xData.m_axNodes;
  for (size_t i = 0; i < nodes.size(); ++i) {
    if (nodes[i].m_uLinkCount == 0 || !RegionPasses(nodes[i], region)) continue;
    const float distance = Distance(nodes[i], point);
    if (insideOnly && !(distance < 0.0f)) continue;
    if (distance <= bestDistance) {
      bestDistance = distance;
      best = static_cast<int32_t>(i);
    }
  }
  return best;
}

bool Kovan_RouteGraph_BoxQuery(const Kovan_Bounds& box, bool (*visit)(uint32_t node, void* context),
                               void* context) {
  Kovan_ClassifiedList* tree = g_xGraph.m_xData.m_pxTree.get();
  if (tree == nullptr) return false;
  return tree->Query(box, [&](uint32_t index) { return visit(index, context); });
}

bool Kovan_RouteGraph_RayQuery(const Kovan_Vector3& origin, const Kovan_Vector3& direction, float* length,
                               bool (*visit)(uint32_t node, void* context), void* context) {
  Kovan_ClassifiedList* tree = g_xGraph.m_xData.m_pxTree.get();
  if (tree == nullptr) return false;
  return tree->RayQuery(origin, direction, length, [&](uint32_t index) { return visit(index, context); });
}

uint8_t Kovan_RouteGraph_GetPenalty(int32_t node) { return IsNode(node) ? g_xGraph.m_auPenalties[node] : 0; }

void Kovan_RouteGraph_AddPenalty(int32_t node, uint8_t amount) {
  if (!IsNode(node)) return;
  uint8_t& penalty = g_xGraph.m_auPenalties[node];
  // Summed as int so that it cannot wrap: 250 + 10 is 260, stored as 255.
  penalty = static_cast<uint8_t>(std::min(int32_t{penalty} + amount, 255));
}

void Kovan_RouteGraph_SubPenalty(int32_t node, uint8_t amount) {
  if (!IsNode(node)) return;
  uint8_t& penalty = g_xGraph.m_auPenalties[node];
  penalty = amount < penalty ? static_cast<uint8_t>(penalty - amount) : 0;
}

float Kovan_RouteGraph_GetPenaltyWeight() { return g_xGraph.m_fPenaltyWeight; }

// 0x00020005 means link 2 of node 5. Indices outside the graph or past the node's links are
// ignored.
void Kovan_RouteGraph_SetLinkBlocked(uint32_t nodeAndLink, bool block) {
  const uint32_t nodeIndex = nodeAndLink & 0xFFFFu;
  const uint32_t linkIndex = nodeAndLink >> 16;
  if (!IsNode(static_cast<int32_t>(nodeIndex))) return;
  Kovan_RouteNode& node = g_xGraph.m_xData.m_axNodes[nodeIndex];
  if (linkIndex >= node.m_uLinkCount) return;
  Kovan_RouteLink& link = node.m_pxLinks[linkIndex];
  // Several bodies can block the same link: after two blocks, the first release leaves the count
  // at 1 and the flag set, and the second clears it.
  if (block) {
    ++link.m_iBlockers;
    link.m_uFlags |= kKovanRouteLinkBlocked;
    return;
  }
  --link.m_iBlockers;
  // A release without a matching block would take the count to -1; putting it back to 0 keeps the
  // next block from being cancelled out.
  if (link.m_iBlockers <= 0) {
    link.m_iBlockers = 0;
    link.m_uFlags &= static_cast<uint16_t>(~kKovanRouteLinkBlocked);
  }
}

void Kovan_RouteGraph_SetBlockingMargin(float margin) { g_xGraph.m_fBlockingMargin = margin; }
float Kovan_RouteGraph_GetBlockingMargin() { return g_xGraph.m_fBlockingMargin; }
uint32_t Kovan_RouteGraph_GetObjectIdCounter() { return g_xGraph.m_uObjectIdCounter; }

// The node table has to be started before the closing Reset, which resets that table as well as
// any graph left over.
void Kovan_RouteGraph_InitLate() {
  g_xGraph.m_fPenaltyWeight = kKovanRouteDefaultPenaltyWeight;
  g_xGraph.m_fBlockingMargin = 0.0f;
  g_xGraph.m_uObjectIdCounter = 0;
  g_xGraph.m_bStarted = true;
  Kovan_RouteSearch_ClaimThread();
  Kovan_RouteChunkLoaders_Install();
  Kovan_RouteGraphLinks_Install();
  Zell_RouteNodeTable_Start();
  Kovan_RouteGraph_Reset();
}

// Leaves the started flag, the loaders and the links in place, so the next level's chunk can load
// straight away.
void Kovan_RouteGraph_Reset() {
  Kovan_Memory_CategoryScope category(kKovanRouteMemoryCategory);
  g_xGraph.m_xData = Kovan_RouteGraphData{};
  g_xGraph.m_auPenalties.clear();
  // clear() alone keeps the capacity; this asks for the memory back.
  g_xGraph.m_auPenalties.shrink_to_fit();
  g_xGraph.m_bLoaded = false;
  Kovan_RouteSearch_FreeBuffers();
  Zell_RouteNodeTable_Reset();
}

// Reset comes first because it still uses the node table, which is shut down further on.
void Kovan_RouteGraph_Shutdown() {
  Kovan_RouteGraph_Reset();
  Kovan_RouteGraphLinks_Remove();
  Kovan_RouteChunkLoaders_Remove();
  Zell_RouteNodeTable_Shutdown();
  g_xGraph.m_bStarted = false;
}

bool Kovan_RouteGraph_IsStarted() { return g_xGraph.m_bStarted; }
