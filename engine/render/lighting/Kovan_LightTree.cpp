/*
 * Builds the tree top down from a stack of pending ranges over one entry array, and refits its
 * boxes bottom up in place. A range is partitioned where it lies, so a node's lights stay
 * contiguous between its first and end index. Child pairs take the next two free indices, which
 * puts them after their parent and lets Refit work in a single backward pass. Nodes keep raw light
 * pointers, so a light must stay alive until the tree is built anew or cleared.
 */
#include "engine/render/lighting/Kovan_LightTree.h"

#include <algorithm>

#include "engine/render/lighting/Kovan_Light.h"

namespace {

struct Entry {
  Kovan_Bounds m_xBox;
  Kovan_Vector3 m_xCentre;
  Kovan_Light* m_pxLight;
};

struct Range {
  int32_t m_iNode;
  int32_t m_iFirst;
  int32_t m_iEnd;
};

Kovan_Bounds UnionOf(const std::vector<Entry>& entries, int32_t first, int32_t end) {
  Kovan_Bounds box;
  for (int32_t i = first; i < end; ++i) box.Merge(entries[static_cast<size_t>(i)].m_xBox);
  return box;
}

// x only when strictly the largest; y over z only when strictly larger; other ties go to z.
int32_t LongestAxis(const Kovan_Bounds& box) {
  const Kovan_Vector3 size = box.Size();
  if (size.x > size.y && size.x > size.z) return 0;
  return size.y > size.z ? 1 : 2;
}

float Component(const Kovan_Vector3& v, int32_t axis) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); }

// Moves the entries whose centre lies strictly above the midpoint to the front; returns
// where the rest begins.
int32_t Partition(std::vector<Entry>& entries, const Range& range, const Kovan_Bounds& box) {
  const int32_t axis = LongestAxis(box);
  // With a box from 0 to 10 on this axis the midpoint is 5: centres 1, 5 and 9 put 9 in front and
  // leave 1 and 5 behind.
  const float middle = Component(box.Centre(), axis);
  const auto begin = entries.begin() + range.m_iFirst;
  const auto split = std::partition(begin, entries.begin() + range.m_iEnd,
                                    [&](const Entry& e) { return Component(e.m_xCentre, axis) > middle; });
  return static_cast<int32_t>(split - entries.begin());
}

}  // namespace

void Kovan_LightTree::Clear() { m_axNodes.clear(); }

void Kovan_LightTree::Build(Kovan_Light* const* lights, int32_t count) {
  m_axNodes.clear();
  if (count <= 0) return;
  std::vector<Entry> entries;
  entries.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    const Kovan_Bounds box = lights[i]->TreeBox();
    entries.push_back({box, box.Centre(), lights[i]});
  }
  // Sized in full before the loop, because the node references taken below would dangle if the
  // vector grew. Three lights give five nodes, two of them inner.
  m_axNodes.resize(static_cast<size_t>(2 * count - 1));
  m_axNodes[0].m_xBox = UnionOf(entries, 0, count);
  int32_t nextNode = 1;
  std::vector<Range> pending{{0, 0, count}};
  while (!pending.empty()) {
    const Range range = pending.back();
    pending.pop_back();
    Node& node = m_axNodes[static_cast<size_t>(range.m_iNode)];
    if (range.m_iEnd - range.m_iFirst <= 1) {
      node.m_iFirstChild = 0;
      node.m_pxLight = entries[static_cast<size_t>(range.m_iFirst)].m_pxLight;
      continue;
    }
    int32_t split = Partition(entries, range, node.m_xBox);
    const bool oneSided = split == range.m_iFirst || split == range.m_iEnd;
    // Rounds up, so neither half is empty: three entries from 0 split at 2. The children then
    // inherit the parent's box, which still encloses them. The same box gives the same axis and
    // midpoint, so their ranges are halved too, down to the leaves; the next Refit tightens the
    // boxes.
    if (oneSided) split = (range.m_iFirst + range.m_iEnd + 1) / 2;
    node.m_iFirstChild = nextNode;
    node.m_pxLight = nullptr;
    Node& first = m_axNodes[static_cast<size_t>(nextNode)];
    Node& second = m_axNodes[static_cast<size_t>(nextNode + 1)];
    first.m_xBox = oneSided ? node.m_xBox : UnionOf(entries, range.m_iFirst, split);
    second.m_xBox = oneSided ? node.m_xBox : UnionOf(entries, split, range.m_iEnd);
    pending.push_back({nextNode, range.m_iFirst, split});
    pending.push_back({nextNode + 1, split, range.m_iEnd});
    nextNode += 2;
  }
}

void Kovan_LightTree::Refit() {
  for (int32_t i = NodeCount() - 1; i >= 0; --i) {
    Node& node = m_axNodes[static_cast<size_t>(i)];
    // Node 0 is the root and can't be a child, so 0 is free to mark a leaf.
    if (node.m_iFirstChild == 0) {
      node.m_xBox = node.m_pxLight->TreeBox();
      continue;
    }
    node.m_xBox = m_axNodes[static_cast<size_t>(node.m_iFirstChild)].m_xBox;
    node.m_xBox.Merge(m_axNodes[static_cast<size_t>(node.m_iFirstChild + 1)].m_xBox);
  }
}
