#pragma once
// A bounding tree over lights: leaves hold one light each, every inner node two
// children at higher indices (so a refit runs from the last node to the first). The
// build splits a range at the midpoint of its box's longest axis; when every centre
// falls on one side it halves the range by order instead, so n lights always take
// 2n - 1 nodes whatever their placement.
//
// Main thread only.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/math/Kovan_Bounds.h"
#include "engine/core/math/Kovan_Vector.h"

struct Kovan_Light;

class Kovan_LightTree {
 public:
  struct Node {
    Kovan_Bounds m_xBox;
    int32_t m_iFirstChild = 0;  // the second is + 1; 0 for a leaf
    Kovan_Light* m_pxLight = nullptr;
  };
  void Build(Kovan_Light* const* lights, int32_t count);
  void Refit();
  void Clear();
  int32_t NodeCount() const { return static_cast<int32_t>(m_axNodes.size()); }
  const Node& GetNode(int32_t index) const { return m_axNodes[static_cast<size_t>(index)]; }

  template <typename Fn>
  void QueryBox(const Kovan_Bounds& box, Fn&& visit) const {
    Walk([&box](const Kovan_Bounds& node) { return node.Overlaps(box); }, visit);
  }
  template <typename Fn>
  void QueryPoint(const Kovan_Vector3& point, Fn&& visit) const {
    Walk([&point](const Kovan_Bounds& node) { return node.ContainsPoint(point); }, visit);
  }

 private:
  template <typename Test, typename Fn>
  void Walk(Test&& test, Fn&& visit) const {
    if (m_axNodes.empty() || !test(m_axNodes[0].m_xBox)) return;
    // A lopsided tree can be deeper than any fixed stack, so the stack grows (once).
    std::vector<int32_t>& stack = m_aiWalkStack;
    stack.assign(1, 0);
    while (!stack.empty()) {
      const Node& node = m_axNodes[static_cast<size_t>(stack.back())];
      stack.pop_back();
      if (node.m_iFirstChild == 0) {
        visit(node.m_pxLight);
        continue;
      }
      for (int32_t child = node.m_iFirstChild; child <= node.m_iFirstChild + 1; ++child)
        if (test(m_axNodes[static_cast<size_t>(child)].m_xBox)) stack.push_back(child);
    }
  }

  std::vector<Node> m_axNodes;
  mutable std::vector<int32_t> m_aiWalkStack;
};
