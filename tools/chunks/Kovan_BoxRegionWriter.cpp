/*
 * Writes a region set as a tree flag, a region count, the regions and, if asked for, a tree over
 * their boxes. Kovan_BoxRegion_Write and WriteTree must agree on which boxes count, because the
 * tree's items stand for the written boxes in order.
 */
#include "tools/chunks/Kovan_BoxRegionWriter.h"

#include <memory>

#include "engine/files/boxtree/Kovan_BoxRegion.h"
#include "engine/files/boxtree/Kovan_ClassifiedList.h"

namespace {

void WriteBounds(Kovan_ByteWriter& out, const Kovan_Bounds& bounds) {
  out.F32(bounds.minX).F32(bounds.maxX).F32(bounds.minY).F32(bounds.maxY).F32(bounds.minZ).F32(bounds.maxZ);
}

void WriteNode(Kovan_ByteWriter& out, const Kovan_ClassifiedListNode& node) {
  for (uint8_t fraction : node.minFraction) out.U8(fraction);
  for (uint8_t fraction : node.maxFraction) out.U8(fraction);
  out.U16(node.first).U16(node.second).U8(node.flags);
  // Parity is taken from the whole output, so the writer has to have started at the record's first
  // byte.
  if (out.Size() % 2 != 0) out.U8(0);
}

void WriteTree(Kovan_ByteWriter& out, const Kovan_BoxRegionSetDesc& set) {
  std::vector<Kovan_Bounds> boxes;
  for (const Kovan_BoxRegionDesc& region : set.m_axRegions) {
    // Counting these boxes would shift the tree's items against the boxes in the record.
    if (region.m_uVersion != 1) continue;  // its boxes are not written
    for (const Kovan_OrientedBounds& box : region.m_axBoxes) boxes.push_back(Kovan_BoxRegion_OuterBounds(box));
  }
  const std::unique_ptr<Kovan_ClassifiedList> tree(
      Kovan_ClassifiedList_CreateFromBoxes(static_cast<uint32_t>(boxes.size()), boxes.data(), nullptr));
  // Without a tree the item count and root box are still written, as zero and default bounds, and
  // no nodes follow.
  if (tree == nullptr) {
    out.U32(0);
    WriteBounds(out, Kovan_Bounds{});
    return;
  }
  out.U32(tree->GetItemCount());
  WriteBounds(out, tree->GetRootBox());
  // The number of nodes is not written; only the item count comes before them.
  for (uint32_t node = 0; node < tree->GetNodeCount(); ++node) WriteNode(out, tree->GetNodes()[node]);
}

}  // namespace

void Kovan_BoxRegion_Write(Kovan_ByteWriter& out, const Kovan_BoxRegionDesc& region) {
  out.U32(region.m_uVersion);
  if (region.m_uVersion != 1) return;
  // The forced count changes this word alone; the loop below and the tree keep to the real boxes.
  const auto count = region.m_iForcedBoxCount >= 0 ? static_cast<uint32_t>(region.m_iForcedBoxCount)
                                                   : static_cast<uint32_t>(region.m_axBoxes.size());
  out.U32(region.m_uId).U32(count).U32(region.m_uFlags);
  for (const Kovan_OrientedBounds& box : region.m_axBoxes) {
    WriteBounds(out, box.bounds);
    out.F32(box.orientation.x).F32(box.orientation.y).F32(box.orientation.z).F32(box.orientation.w);
  }
  out.PaddedText(region.m_sName);
}

Kovan_Bytes Kovan_BoxRegionSet_Write(const Kovan_BoxRegionSetDesc& set) {
  Kovan_ByteWriter out;
  out.U32(set.m_bTree ? 1 : 0).U32(static_cast<uint32_t>(set.m_axRegions.size()));
  for (const Kovan_BoxRegionDesc& region : set.m_axRegions) Kovan_BoxRegion_Write(out, region);
  if (set.m_bTree) WriteTree(out, set);
  return out.Bytes();
}
