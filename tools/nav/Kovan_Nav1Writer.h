#pragma once
// Writes the level's route-node graph, the "NAV1" chunk, in the layout of versions 10 to
// 17: nodes, links, node points with their per-node lists, the box tree over the nodes
// (built with the engine's node boxes), the route objects and the skipped blocks; and the
// "WPSG" chunk with the blocking margin. Fields are written as given, so tests can write
// broken graphs too.

#include <cstdint>
#include <vector>

#include "engine/core/math/Kovan_Vector.h"
#include "tools/chunks/Kovan_ChunkWriter.h"
#include "zell/nav/Kovan_RouteDirections.h"
#include "zell/nav/Kovan_RouteGraphReader.h"
#include "zell/nav/Kovan_RouteObject.h"

struct Kovan_ToolRouteLink {
  uint16_t m_uTarget = 0;
  uint16_t m_uFlags = kKovanRouteLinkSteering;
  float m_fLength = -1.0f;  // negative: the distance between the centres
};

struct Kovan_ToolRouteNode {
  Kovan_Vector3 m_xPosition;
  float m_fRadius = 1.0f;
  uint16_t m_uRegion = 0;
  uint16_t m_uFlags = 0;
  uint8_t m_uUpDirection = kKovanRouteDirectionDown;
  std::vector<Kovan_ToolRouteLink> m_axLinks;
  std::vector<uint16_t> m_auPoints;  // indices into the points
  // Written as the node's link count when not negative (for broken fixtures).
  int32_t m_iLinkCountOverride = -1;
};

struct Kovan_ToolRoutePoint {
  Kovan_Vector3 m_xPosition;
  uint16_t m_uFlags = 0;
  uint8_t m_uTagA = 0;
  uint8_t m_uTagB = 0;
};

struct Kovan_ToolNav1 {
  int32_t m_iVersion = kKovanNav1LatestVersion;
  std::vector<Kovan_ToolRouteNode> m_axNodes;
  std::vector<Kovan_ToolRoutePoint> m_axPoints;
  bool m_bObjects = false;
  std::vector<Kovan_RouteObject> m_axObjects;
  std::vector<uint64_t> m_auNarrowSkip;            // flags bit 2: 8 bytes each
  std::vector<std::vector<uint8_t>> m_axWideSkip;  // flags bit 1: 24 bytes each
  // Written instead of the sum of the link counts when not negative.
  int64_t m_iLinkTotalOverride = -1;
};

// Links both ways between two nodes, with their centre distance.
void Kovan_Nav1Writer_Connect(Kovan_ToolNav1& nav1, uint16_t a, uint16_t b,
                              uint16_t flags = kKovanRouteLinkSteering);
uint32_t Kovan_Nav1Writer_Flags(const Kovan_ToolNav1& nav1);
Kovan_Bytes Kovan_Nav1Writer_Body(const Kovan_ToolNav1& nav1);
// The whole chunk with its 24-byte header.
void Kovan_Nav1Writer_Add(Kovan_ChunkWriter& chunks, const Kovan_ToolNav1& nav1);
// "WPSG" version 0 with the margin.
void Kovan_Nav1Writer_AddMargin(Kovan_ChunkWriter& chunks, float margin, int32_t version = 0);
