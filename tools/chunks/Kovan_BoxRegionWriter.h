#pragma once
// Writers of box regions and box-region sets, with the box tree the set's reader adopts.
// The tree's nodes are padded to even offsets of the set record, as a reader that starts
// its stream at the record finds them.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math/Kovan_Bounds.h"
#include "tools/chunks/Kovan_ChunkWriter.h"

// A version other than 1 writes only the version word; a forced count replaces the
// number of boxes written in the count word.
struct Kovan_BoxRegionDesc {
  uint32_t m_uVersion = 1;
  uint32_t m_uId = 0;
  uint32_t m_uFlags = 0;
  std::vector<Kovan_OrientedBounds> m_axBoxes;
  std::string m_sName;
  int64_t m_iForcedBoxCount = -1;
};
void Kovan_BoxRegion_Write(Kovan_ByteWriter& out, const Kovan_BoxRegionDesc& region);

// With a tree: one item per box, in region order, built over the boxes' outer bounds.
struct Kovan_BoxRegionSetDesc {
  std::vector<Kovan_BoxRegionDesc> m_axRegions;
  bool m_bTree = true;
};
Kovan_Bytes Kovan_BoxRegionSet_Write(const Kovan_BoxRegionSetDesc& set);
