#pragma once
// The two scratch lists one blocked-link collection fills: node indices and
// {node, link} pairs, each 512 entries to start and grown by 256. Filled by
// Kovan_RouteLinks_CollectBlocked for the bodies that block routes.

#include <cstdint>

#include "engine/world_types/Kovan_RouteLinks.h"

template <typename Entry>
struct Kovan_RouteScratchList {
  Entry* m_pxEntries = nullptr;
  int32_t m_iCount = 0;
  int32_t m_iCapacity = 0;

  bool Reserve(int32_t capacity);
  // False (nothing added) when the list cannot grow.
  bool Add(const Entry& entry);
  void Release();
};

struct Kovan_RouteBlockScratch {
  Kovan_RouteScratchList<uint16_t> m_xNodes;
  Kovan_RouteScratchList<Kovan_RouteLinkPair> m_xPairs;
};

// Null unless Kovan_RouteBlockScratch_Create made them.
Kovan_RouteBlockScratch* Kovan_RouteBlockScratch_Get();
