#pragma once
// The "NAV1" body reader: node records, links, node points, the box tree, the route
// objects and the skipped blocks of versions 0 .. 17, read from the body in memory and
// checked before anything is kept (counts against the bytes there are, at most 65,535
// nodes, link counts adding up to the links, link targets and point indices inside the
// graph, the tree a tree over the nodes). Radii and lengths outside 0 .. 655.35 m, or
// not numbers, are clamped and counted.

#include <cstddef>
#include <cstdint>

#include "zell/nav/Kovan_RouteGraph.h"

inline constexpr int32_t kKovanNav1LatestVersion = 17;
inline constexpr uint32_t kKovanNav1MaxLinks = 1u << 21;
// Where the layout changed: below 11 a spare word follows each radius and each point
// list header; below 13 no route object values, below 14 no up directions (index 0),
// below 15 no route object orientations, below 16 one-byte regions; 17 writes route
// objects as records.
inline constexpr int32_t kKovanNav1FirstVersionWithoutSpareWord = 11;
inline constexpr int32_t kKovanNav1FirstVersionWithValues = 13;
inline constexpr int32_t kKovanNav1FirstVersionWithUpDirection = 14;
inline constexpr int32_t kKovanNav1FirstVersionWithOrientations = 15;
inline constexpr int32_t kKovanNav1FirstVersionWithWideRegion = 16;
inline constexpr int32_t kKovanNav1ObjectRecordVersion = 17;
// Header flags.
inline constexpr uint32_t kKovanNav1HasObjects = 1u << 0;
inline constexpr uint32_t kKovanNav1HasWideSkip = 1u << 1;    // count x 24 bytes, skipped
inline constexpr uint32_t kKovanNav1HasNarrowSkip = 1u << 2;  // count x 8 bytes, skipped

struct Kovan_Nav1Header {
  int32_t m_iVersion = kKovanNav1LatestVersion;
  uint32_t m_uFlags = 0;
  uint32_t m_uNodeCount = 0;
  uint32_t m_uPointCount = 0;
};

struct Kovan_Nav1ReadResult {
  bool m_bRead = false;
  const char* m_pcWhy = "";  // why it was refused
  int64_t m_iOffset = 0;     // body offset where the reader stopped
  int32_t m_iClamped = 0;    // radii and lengths brought into range
};

Kovan_Nav1ReadResult Kovan_Nav1_ReadBody(const Kovan_Nav1Header& header, const uint8_t* body, size_t size,
                                         Kovan_RouteGraphData* out);

// A radius or length in metres as stored centimetres, truncated; false when it had to be
// clamped (below 0, above 655.35 or not a number).
bool Kovan_Nav1_ToCentimetres(float metres, uint16_t* centimetres);
