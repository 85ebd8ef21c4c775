#pragma once
// Builds the quantised AABB trees that the level's collision data is stored with. The
// tree is an implicit heap: node i has the children 2i + 1 and 2i + 2, and the child
// index c >= N (N inner nodes) is leaf c - N. Leaf numbers are fixed by that layout,
// so leaf i holds item i: callers order their items spatially (Kovan_AabbTreeBuilder_
// SpatialOrder) before they number them. Each child box is coded as the parent box with
// one face per axis moved inwards by a signed byte of 1/127 of the parent's extent,
// rounded outwards, so that every decoded box still contains its items.

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/math/Kovan_Bounds.h"
#include "tools/chunks/Kovan_ChunkWriter.h"

struct Kovan_ToolAabbTree {
  uint32_t m_uNodeCount = 0;
  Kovan_Bounds m_xRootBox;
  std::vector<std::array<int8_t, 6>> m_axNodes;
};

// A tree whose leaf i holds itemBoxes[i]; an empty list gives the tree of one leaf
// with an empty root box.
Kovan_ToolAabbTree Kovan_AabbTreeBuilder_Build(const std::vector<Kovan_Bounds>& itemBoxes);
// The stream form: node count, root box, then the node records two nodes each (an odd
// count padded with 6 zero bytes).
void Kovan_AabbTreeBuilder_Write(Kovan_ByteWriter& out, const Kovan_ToolAabbTree& tree);
// Only the node records.
void Kovan_AabbTreeBuilder_WriteRecords(Kovan_ByteWriter& out, const Kovan_ToolAabbTree& tree);
// A numbering of the boxes for a spatially coherent tree: entry i is the box that
// should become leaf i. From the root down, each node's boxes are split at the median
// of their centres along the widest axis, as many to the first child as its subtree
// has leaves, so that every subtree holds neighbouring boxes.
std::vector<uint32_t> Kovan_AabbTreeBuilder_SpatialOrder(const std::vector<Kovan_Bounds>& boxes);
// The child box the engine decodes from a node byte (exposed so tests can check the
// coding against it).
void Kovan_AabbTreeBuilder_DecodeChild(const Kovan_Bounds& parent, const std::array<int8_t, 6>& node,
                                       int child, Kovan_Bounds& out);
