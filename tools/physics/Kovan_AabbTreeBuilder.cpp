/*
 * Codes a list of boxes as a heap-shaped tree of signed bytes, and finds an item order that keeps
 * such a tree tight. A caller that wants a good tree asks for the spatial order first, rearranges
 * its items by it and then builds, because building keeps the order it is given. The build merges
 * exact boxes from the leaves up, then codes from the root down, decoding each child at once so
 * that the next level is measured against the rounded box. The order and the build rely on the
 * same layout of n inner nodes followed by n + 1 leaves.
 */
#include "tools/physics/Kovan_AabbTreeBuilder.h"
#include "engine/world/volume/Kovan_BoundsAxes.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

constexpr float kByteScale = 0.007874016f;  // 1/127, as the engine decodes
constexpr int kByteMax = 127;

// The byte that pulls one face of the parent towards the child as far as possible
// while the decoded face stays outside the child.
int8_t EncodeAxis(const Kovan_Bounds& parent, const Kovan_Bounds& child, int axis) {
  const float low = Kovan_BoundsMin(parent, axis);
  const float high = Kovan_BoundsMax(parent, axis);
  const float step = (high - low) * kByteScale;
  // An axis without extent has nothing to move, and the negated test also catches a NaN step
  // before the divisions below.
  if (!(step > 0.0f)) return 0;
  // The floor gives the last whole step that does not pass the child's face; the loop after it
  // steps back where float rounding still put the decoded face inside the child.
  int fromMin =
      std::clamp(static_cast<int>(std::floor((Kovan_BoundsMin(child, axis) - low) / step)), 0, kByteMax);
  while (fromMin > 0 && low + static_cast<float>(fromMin) * step > Kovan_BoundsMin(child, axis)) --fromMin;
  int fromMax =
      std::clamp(static_cast<int>(std::floor((high - Kovan_BoundsMax(child, axis)) / step)), 0, kByteMax);
  while (fromMax > 0 && high - static_cast<float>(fromMax) * step < Kovan_BoundsMax(child, axis)) --fromMax;
  // The sign tells which face moves, and the larger move wins. With a parent of 0 to 127 and a
  // child of 10.5 to 99.5 the steps are 10 and 27, so the byte is -27 and the maximum comes down
  // to about 100 while the minimum stays at 0. A tie goes to the minimum, so a negative result is
  // never -0 and the range is -127 to 127.
  return static_cast<int8_t>(fromMin >= fromMax ? fromMin : -fromMax);
}

// Deals the items of [begin, end) to the leaves below heap position `position`: the
// items are split at their median along the widest spread of their centres, as many to
// the first child as its subtree has leaves.
class LeafDealer {
 public:
  // The list must not be empty, since the node count is its size minus one. Both vectors are held
  // by reference and must outlive the dealer.
  LeafDealer(const std::vector<Kovan_Bounds>& boxes, std::vector<uint32_t>& byLeaf)
      : m_xBoxes(boxes), m_xByLeaf(byLeaf), m_uNodeCount(static_cast<uint32_t>(boxes.size()) - 1) {
    m_auLeafCount.assign(size_t{2} * m_uNodeCount + 1, 1);
    // Runs backwards so that both children are counted before their parent. Five boxes give four
    // inner nodes with the counts 5, 3, 2 and 2.
    for (uint32_t i = m_uNodeCount; i-- > 0;)
      m_auLeafCount[i] = m_auLeafCount[2 * i + 1] + m_auLeafCount[2 * i + 2];
  }

  // The range holds exactly as many items as the subtree has leaves, so a leaf position always
  // receives one item. With five boxes the root passes three to its first child and two to its
  // second.
  void Deal(uint32_t position, uint32_t* begin, uint32_t* end) {
    if (position >= m_uNodeCount) {
      m_xByLeaf[position - m_uNodeCount] = *begin;
      return;
    }
    const int axis = WidestAxis(begin, end);
    uint32_t* split = begin + m_auLeafCount[2 * position + 1];
    // Only the side of the split matters, so a partial ordering is enough. It rearranges the
    // caller's index array in place; items with equal centres may land on either side.
    std::nth_element(begin, split, end, [&](uint32_t a, uint32_t b) {
      return Kovan_Axis(m_xBoxes[a].Centre(), axis) < Kovan_Axis(m_xBoxes[b].Centre(), axis);
    });
    Deal(2 * position + 1, begin, split);
    Deal(2 * position + 2, split, end);
  }

 private:
  int WidestAxis(const uint32_t* begin, const uint32_t* end) const {
    Kovan_Bounds centres;
    for (const uint32_t* item = begin; item != end; ++item) centres.Extend(m_xBoxes[*item].Centre());
    const Kovan_Vector3 size = centres.Size();
    // Ties prefer x, then y.
    if (size.x >= size.y && size.x >= size.z) return 0;
    return size.y >= size.z ? 1 : 2;
  }

  const std::vector<Kovan_Bounds>& m_xBoxes;
  std::vector<uint32_t>& m_xByLeaf;
  uint32_t m_uNodeCount;
  std::vector<uint32_t> m_auLeafCount;
};

}  // namespace

void Kovan_AabbTreeBuilder_DecodeChild(const Kovan_Bounds& parent, const std::array<int8_t, 6>& node,
                                       int child, Kovan_Bounds& out) {
  // Starting from the parent's box leaves the second face of each axis where it was. A negative
  // byte added to the maximum moves it inwards.
  out = parent;
  for (int axis = 0; axis < 3; ++axis) {
    const float step = (Kovan_BoundsMax(parent, axis) - Kovan_BoundsMin(parent, axis)) * kByteScale;
    const int8_t b = node[static_cast<size_t>(child * 3 + axis)];
    if (b >= 0) {
      Kovan_BoundsMin(out, axis) = Kovan_BoundsMin(parent, axis) + static_cast<float>(b) * step;
    } else {
      Kovan_BoundsMax(out, axis) = Kovan_BoundsMax(parent, axis) + static_cast<float>(b) * step;
    }
  }
}

Kovan_ToolAabbTree Kovan_AabbTreeBuilder_Build(const std::vector<Kovan_Bounds>& itemBoxes) {
  Kovan_ToolAabbTree tree;
  if (itemBoxes.empty()) return tree;
  // One item gives n = 0: the root is then the leaf itself and there are no nodes to code.
  const uint32_t n = static_cast<uint32_t>(itemBoxes.size()) - 1;
  tree.m_uNodeCount = n;
  // Exact boxes of every heap position, bottom-up: positions n .. 2n are the leaves.
  std::vector<Kovan_Bounds> exact(size_t{2} * n + 1);
  for (uint32_t leaf = 0; leaf <= n; ++leaf) exact[n + leaf] = itemBoxes[leaf];
  // With three items the leaves are positions 2 to 4, so position 1 merges items 1 and 2, and the
  // root then adds item 0.
  for (uint32_t i = n; i-- > 0;) {
    exact[i] = exact[2 * i + 1];
    exact[i].Merge(exact[2 * i + 2]);
  }
  tree.m_xRootBox = exact[0];
  // Top-down, each child is coded against the box the engine will decode for its
  // parent, so rounding never loses containment.
  std::vector<Kovan_Bounds> decoded(exact.size());
  decoded[0] = exact[0];
  tree.m_axNodes.resize(n);
  for (uint32_t i = 0; i < n; ++i) {
    std::array<int8_t, 6>& node = tree.m_axNodes[i];
    for (int child = 0; child < 2; ++child) {
      for (int axis = 0; axis < 3; ++axis) {
        node[static_cast<size_t>(child * 3 + axis)] = EncodeAxis(decoded[i], exact[2 * i + 1 + child], axis);
      }
      // Heap order visits a parent before its children, so this box is ready when the child's own
      // turn as a parent comes.
      Kovan_AabbTreeBuilder_DecodeChild(decoded[i], node, child, decoded[2 * i + 1 + child]);
    }
  }
  return tree;
}

void Kovan_AabbTreeBuilder_WriteRecords(Kovan_ByteWriter& out, const Kovan_ToolAabbTree& tree) {
  // Rounds up to an even number of nodes: three nodes fill four slots, or 24 bytes, and none write
  // nothing.
  const uint32_t slots = (tree.m_uNodeCount + 1) / 2 * 2;
  for (uint32_t i = 0; i < slots; ++i) {
    for (int b = 0; b < 6; ++b) {
      out.U8(i < tree.m_uNodeCount ? static_cast<uint8_t>(tree.m_axNodes[i][static_cast<size_t>(b)]) : 0);
    }
  }
}

void Kovan_AabbTreeBuilder_Write(Kovan_ByteWriter& out, const Kovan_ToolAabbTree& tree) {
  const Kovan_Bounds& b = tree.m_xRootBox;
  out.U32(tree.m_uNodeCount).F32(b.minX).F32(b.maxX).F32(b.minY).F32(b.maxY).F32(b.minZ).F32(b.maxZ);
  Kovan_AabbTreeBuilder_WriteRecords(out, tree);
}

std::vector<uint32_t> Kovan_AabbTreeBuilder_SpatialOrder(const std::vector<Kovan_Bounds>& boxes) {
  std::vector<uint32_t> items(boxes.size());
  std::iota(items.begin(), items.end(), 0u);
  std::vector<uint32_t> byLeaf(boxes.size());
  // Returns before the dealer is made, whose node count would wrap around for an empty list.
  if (boxes.empty()) return byLeaf;
  LeafDealer dealer(boxes, byLeaf);
  dealer.Deal(0, items.data(), items.data() + items.size());
  return byLeaf;
}
