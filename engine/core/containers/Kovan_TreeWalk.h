#pragma once
// Walks of the engine's binary trees, whose nodes link their children through m_pxLeft
// and m_pxRight. None of these trees is balanced: keys inserted in order make a tree as
// deep as it is large, so the walks keep their path on a heap stack instead of
// recursing, and destruction flattens the tree by rotations without any stack.

#include "engine/core/Kovan_Memory.h"

#include <cstddef>
#include <cstring>

// A growable stack of node pointers: inline room for shallow trees, then blocks from
// the aligned heap.
template <typename Node>
class Kovan_TreeWalkStack {
 public:
  Kovan_TreeWalkStack() = default;
  ~Kovan_TreeWalkStack() {
    if (m_ppxItems != m_apxInline) Kovan_AlignedFree16(m_ppxItems);
  }
  Kovan_TreeWalkStack(const Kovan_TreeWalkStack&) = delete;
  Kovan_TreeWalkStack& operator=(const Kovan_TreeWalkStack&) = delete;

  // False when the stack is full and no larger block could be had.
  bool Push(Node* node) {
    if (m_uCount == m_uCapacity && !Grow()) return false;
    m_ppxItems[m_uCount++] = node;
    return true;
  }
  Node* Top() const { return m_ppxItems[m_uCount - 1]; }
  Node* Pop() { return m_ppxItems[--m_uCount]; }
  bool IsEmpty() const { return m_uCount == 0; }

 private:
  static constexpr size_t kInlineCapacity = 64;

  bool Grow() {
    const size_t newCapacity = m_uCapacity * 2;
    Node** items = static_cast<Node**>(Kovan_AlignedAlloc16(newCapacity * sizeof(Node*)));
    if (items == nullptr) return false;
    std::memcpy(items, m_ppxItems, m_uCount * sizeof(Node*));
    if (m_ppxItems != m_apxInline) Kovan_AlignedFree16(m_ppxItems);
    m_ppxItems = items;
    m_uCapacity = newCapacity;
    return true;
  }

  Node* m_apxInline[kInlineCapacity];
  Node** m_ppxItems = m_apxInline;
  size_t m_uCount = 0;
  size_t m_uCapacity = kInlineCapacity;
};

// Visits every node children first (left subtree, right subtree, then the node) until
// visit(node) returns false. Visits must not unlink nodes. True when every node was
// visited; false when a visit stopped the walk or the path could not be stored.
template <typename Node, typename Visit>
bool Kovan_TreeWalk_ChildrenFirst(Node* root, Visit&& visit) {
  Kovan_TreeWalkStack<Node> path;
  Node* node = root;
  Node* lastVisited = nullptr;
  while (node != nullptr || !path.IsEmpty()) {
    if (node != nullptr) {
      if (!path.Push(node)) return false;
      node = node->m_pxLeft;
      continue;
    }
    Node* top = path.Top();
    if (top->m_pxRight != nullptr && top->m_pxRight != lastVisited) {
      node = top->m_pxRight;
      continue;
    }
    path.Pop();
    if (!visit(top)) return false;
    lastVisited = top;
  }
  return true;
}

// Visits every node in key order (left subtree, node, right subtree). Visits must not
// change the tree. False when the path could not be stored (the walk stops there).
template <typename Node, typename Visit>
bool Kovan_TreeWalk_InOrder(Node* root, Visit&& visit) {
  Kovan_TreeWalkStack<Node> path;
  Node* node = root;
  while (node != nullptr || !path.IsEmpty()) {
    for (; node != nullptr; node = node->m_pxLeft) {
      if (!path.Push(node)) return false;
    }
    node = path.Pop();
    visit(node);
    node = node->m_pxRight;
  }
  return true;
}

// Hands every node of the tree to destroy(node), which frees it. A left child is
// rotated up until the root has none, so the root can go without remembering a path:
// no allocation, whatever the depth.
template <typename Node, typename Destroy>
void Kovan_TreeWalk_DestroyAll(Node* root, Destroy&& destroy) {
  while (root != nullptr) {
    Node* left = root->m_pxLeft;
    if (left != nullptr) {
      root->m_pxLeft = left->m_pxRight;
      left->m_pxRight = root;
      root = left;
      continue;
    }
    Node* right = root->m_pxRight;
    destroy(root);
    root = right;
  }
}
