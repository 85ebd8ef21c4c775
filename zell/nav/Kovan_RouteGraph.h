#pragma once
// Kovan_RouteGraph: the level's route-node graph. Walkable spots (a centre on the
// surface, a radius, an up direction), the directed links between them grouped by source
// node, a penalty byte per node, optional node points and a box tree over the nodes. One
// graph at a time, held by this module: loaded from the level's "NAV1" chunk, queried and
// searched by the AI, edited at run time only by link blocking and node penalties. Main
// thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math/Kovan_Bounds.h"
#include "engine/core/math/Kovan_Vector.h"
#include "engine/files/boxtree/Kovan_ClassifiedList.h"

inline constexpr uint16_t kKovanRouteNoNode = 0xFFFF;
inline constexpr uint16_t kKovanRouteAnyRegion = 0xFFFC;
inline constexpr float kKovanRouteDefaultPenaltyWeight = 5.0f;
inline constexpr int32_t kKovanRouteMemoryCategory = 22;

// Link flags.
inline constexpr uint16_t kKovanRouteLinkBlocked = 1u << 0;
inline constexpr uint16_t kKovanRouteLinkNeedsPermission1 = 1u << 1;
inline constexpr uint16_t kKovanRouteLinkNeedsPermission2 = 1u << 2;
inline constexpr uint16_t kKovanRouteLinkNeedsPermission4 = 1u << 4;
inline constexpr uint16_t kKovanRouteLinkSteering = 1u << 8;

struct Kovan_RouteLink {
  uint16_t m_uTarget = 0;
  uint16_t m_uFlags = 0;
  int16_t m_iBlockers = 0;
  uint16_t m_uLength = 0;  // centimetres

  float LengthMetres() const { return m_uLength * 0.01f; }
};

struct Kovan_RouteNode {
  Kovan_Vector3 m_xPosition;
  Kovan_RouteLink* m_pxLinks = nullptr;
  uint16_t m_uRegion = 0;
  uint16_t m_uFlags = 0;
  uint8_t m_uLinkCount = 0;
  uint8_t m_uUpDirection = 0;
  uint16_t m_uRadius = 0;  // centimetres

  float RadiusMetres() const { return m_uRadius * 0.01f; }
  const Kovan_Vector3& GetUpDirection() const;
  // Inside the radius and within 95 degrees of the up direction (the centre itself always).
  bool ContainsPoint(const Kovan_Vector3& point, float* squaredDistance = nullptr) const;
};

struct Kovan_RouteNodePoint {
  Kovan_Vector3 m_xPosition;
  uint16_t m_uFlags = 0;
  uint8_t m_uTagA = 0;
  uint8_t m_uTagB = 0;
};

struct Kovan_RoutePointList {
  const uint16_t* m_puIndices = nullptr;
  uint16_t m_uCount = 0;
};

// A whole graph as the reader builds it; the module takes it over in one step, so a
// refused chunk leaves the graph before it untouched.
struct Kovan_RouteGraphData {
  std::vector<Kovan_RouteNode> m_axNodes;
  std::vector<Kovan_RouteLink> m_axLinks;
  std::vector<Kovan_RoutePointList> m_axPointLists;  // empty without points
  std::vector<uint16_t> m_auIndices;
  std::vector<Kovan_RouteNodePoint> m_axPoints;
  std::unique_ptr<Kovan_ClassifiedList> m_pxTree;
  uint32_t m_uLargestObjectId = 0;  // of the route objects with ids (version 17)
  uint32_t m_uUnnamedObjects = 0;   // of those without (older versions): each takes the next id
};

// Takes the graph over (penalties zeroed, search buffers sized); false, nothing changed,
// when a graph is loaded already.
bool Kovan_RouteGraph_Publish(Kovan_RouteGraphData&& data);
bool Kovan_RouteGraph_IsLoaded();

uint16_t Kovan_RouteGraph_GetNodeCount();
uint32_t Kovan_RouteGraph_GetLinkCount();
uint32_t Kovan_RouteGraph_GetPointCount();
// Null for an index at or above the node count.
const Kovan_RouteNode* Kovan_RouteGraph_GetNode(int32_t index);
// The node's point list; empty without points.
Kovan_RoutePointList Kovan_RouteGraph_GetPointList(int32_t index);
const Kovan_RouteNodePoint* Kovan_RouteGraph_GetPoint(uint32_t index);
bool Kovan_RouteGraph_HasTree();
// Builds the node tree anew from the nodes' boxes (Kovan_RouteNodeBox_Get); a chunk
// normally brings its tree. False when it could not be built.
bool Kovan_RouteGraph_RebuildTree();

// (radius m)^2 > |node - point|^2; false for an index outside the graph.
bool Kovan_RouteGraph_IsInsideNode(const Kovan_Vector3& point, int32_t index);

// Nearest nodes by |point - centre| - radius. The box query visits the tree's nodes
// around the point (+-0.5, +-1 up, +-0.5) and keeps the first of equal distances; -1 with
// no tree or nothing found.
int32_t Kovan_RouteGraph_FindNearestNodeInBox(const Kovan_Vector3& point, float* bestDistance,
                                              uint16_t region, bool insideOnly, bool skipLinkless);
// The box query, then (with fallback) a scan of every linked node keeping the last of
// equal distances.
int32_t Kovan_RouteGraph_FindNearestNode(const Kovan_Vector3& point, uint16_t region, bool insideOnly,
                                         bool fallback, bool skipLinkless);

// Forwarded to the tree; false with no tree.
bool Kovan_RouteGraph_BoxQuery(const Kovan_Bounds& box, bool (*visit)(uint32_t node, void* context),
                               void* context);
bool Kovan_RouteGraph_RayQuery(const Kovan_Vector3& origin, const Kovan_Vector3& direction, float* length,
                               bool (*visit)(uint32_t node, void* context), void* context);

// Penalties saturate at 255 and 0; ignored outside the graph.
uint8_t Kovan_RouteGraph_GetPenalty(int32_t node);
void Kovan_RouteGraph_AddPenalty(int32_t node, uint8_t amount);
void Kovan_RouteGraph_SubPenalty(int32_t node, uint8_t amount);
float Kovan_RouteGraph_GetPenaltyWeight();

// Node index in the low 16 bits, the link's index within the node in the high 16. Each
// block counts; the blocked bit is set on the first and cleared when the last goes.
void Kovan_RouteGraph_SetLinkBlocked(uint32_t nodeAndLink, bool block);

// The "WPSG" margin: object blocking widens a body's box by 1.5 times it.
void Kovan_RouteGraph_SetBlockingMargin(float margin);
float Kovan_RouteGraph_GetBlockingMargin();
// Raised to the largest route object id a chunk carried.
uint32_t Kovan_RouteGraph_GetObjectIdCounter();

// Lifecycle: late init makes the route-node table (Zell_RouteNodeTable), installs the
// loaders and the route links; reset frees the graph; shutdown resets, clears the links
// and deletes the table.
void Kovan_RouteGraph_InitLate();
void Kovan_RouteGraph_Reset();
void Kovan_RouteGraph_Shutdown();
bool Kovan_RouteGraph_IsStarted();
