#include "engine/core/containers/Kovan_IndexTreeMap.h"

#include "engine/core/Kovan_Memory.h"
#include "engine/core/containers/Kovan_TreeWalk.h"
#include "engine/core/math/Kovan_Random.h"

#include <new>

using Node = Kovan_IndexTreeMap::Node;

struct Kovan_IndexTreeMap::InsertResult {
  Node* m_pxNode = nullptr;  // the node found or added
  bool m_bFound = false;

  bool Added() const { return m_pxNode != nullptr && !m_bFound; }
  Node* Found(Node* node) {
    m_pxNode = node;
    m_bFound = true;
    return node;
  }
};

namespace {

int32_t SizeOf(const Node* node) { return node != nullptr ? node->m_iSize : 0; }

void RecomputeSize(Node* node) { node->m_iSize = SizeOf(node->m_pxLeft) + SizeOf(node->m_pxRight) + 1; }

// Lifts the node's child on `side` above it; the child's subtree on the `other` side
// moves across to the node. RotateRight lifts the left child, RotateLeft the right.
Node* Rotate(Node* node, Node* Node::*side, Node* Node::*other) {
  Node* child = node->*side;
  node->*side = child->*other;
  child->*other = node;
  RecomputeSize(node);
  RecomputeSize(child);
  return child;
}

Node* RotateRight(Node* node) { return Rotate(node, &Node::m_pxLeft, &Node::m_pxRight); }
Node* RotateLeft(Node* node) { return Rotate(node, &Node::m_pxRight, &Node::m_pxLeft); }

// The two subtrees as one, every key of `a` being below every key of `b`. The root is
// drawn in proportion to the subtree sizes, which keeps the tree random.
Node* Join(Node* a, Node* b) {
  if (a == nullptr) return b;
  if (b == nullptr) return a;
  const float ratio = static_cast<float>(a->m_iSize) / static_cast<float>(a->m_iSize + b->m_iSize);
  if (Kovan_Random_UnitFloat() < ratio) {
    a->m_pxRight = Join(a->m_pxRight, b);
    RecomputeSize(a);
    return a;
  }
  b->m_pxLeft = Join(a, b->m_pxLeft);
  RecomputeSize(b);
  return b;
}

}  // namespace

Kovan_IndexTreeMap::~Kovan_IndexTreeMap() {
  Clear();
  delete m_pxIdPool;
}

bool Kovan_IndexTreeMap::CreateIdPool(int32_t capacity) {
  if (m_pxRoot != nullptr || m_pxIdPool != nullptr) return false;
  m_pxIdPool = new (std::nothrow) Kovan_StrictIndexPool(capacity);
  return m_pxIdPool != nullptr;
}

Node* Kovan_IndexTreeMap::NewNode(uint32_t key, InsertResult& result) {
  void* block = Kovan_AlignedAlloc16(sizeof(Node));
  if (block == nullptr) return nullptr;
  int32_t index = m_iNodeCount;
  if (m_pxIdPool != nullptr) m_pxIdPool->Take(&index);
  ++m_iNodeCount;
  result.m_pxNode = new (block) Node{key, index, nullptr, nullptr, 1};
  return result.m_pxNode;
}

Node* Kovan_IndexTreeMap::InsertInto(Node* root, uint32_t key, InsertResult& result) {
  if (root == nullptr) return NewNode(key, result);
  if (key == root->m_uKey) return result.Found(root);
  // The new key becomes this subtree's root with probability 1 / (size + 1), as it
  // would had the keys come in random order.
  if (Kovan_Random_UnitFloat() < 1.0f / static_cast<float>(root->m_iSize + 1))
    return InsertAtRoot(root, key, result);
  Node*& child = key < root->m_uKey ? root->m_pxLeft : root->m_pxRight;
  child = InsertInto(child, key, result);
  if (result.Added()) ++root->m_iSize;
  return root;
}

Node* Kovan_IndexTreeMap::InsertAtRoot(Node* root, uint32_t key, InsertResult& result) {
  if (root == nullptr) return NewNode(key, result);
  if (key == root->m_uKey) return result.Found(root);
  const bool left = key < root->m_uKey;
  Node*& child = left ? root->m_pxLeft : root->m_pxRight;
  child = InsertAtRoot(child, key, result);
  if (!result.Added()) return root;
  return left ? RotateRight(root) : RotateLeft(root);
}

bool Kovan_IndexTreeMap::Insert(uint32_t key, int32_t* outIndex) {
  InsertResult result;
  m_pxRoot = InsertInto(m_pxRoot, key, result);
  *outIndex = result.m_pxNode != nullptr ? result.m_pxNode->m_iIndex : -1;
  return result.m_bFound;
}

Node* Kovan_IndexTreeMap::RemoveFrom(Node* root, uint32_t key, Node** removed) {
  if (root == nullptr) return nullptr;
  if (key == root->m_uKey) {
    *removed = root;
    return Join(root->m_pxLeft, root->m_pxRight);
  }
  Node*& child = key < root->m_uKey ? root->m_pxLeft : root->m_pxRight;
  child = RemoveFrom(child, key, removed);
  if (*removed != nullptr) RecomputeSize(root);
  return root;
}

bool Kovan_IndexTreeMap::Remove(uint32_t key, int32_t* outIndex) {
  Node* removed = nullptr;
  m_pxRoot = RemoveFrom(m_pxRoot, key, &removed);
  if (removed == nullptr) return false;
  *outIndex = removed->m_iIndex;
  Kovan_AlignedFree16(removed);
  --m_iNodeCount;
  return true;
}

int32_t Kovan_IndexTreeMap::FindIndex(uint32_t key) const {
  for (const Node* node = m_pxRoot; node != nullptr;
       node = key < node->m_uKey ? node->m_pxLeft : node->m_pxRight) {
    if (node->m_uKey == key) return node->m_iIndex;
  }
  return -1;
}

const Node* Kovan_IndexTreeMap::FindByIndex(int32_t index) const {
  Kovan_TreeWalkStack<const Node> pending;
  if (m_pxRoot != nullptr && !pending.Push(m_pxRoot)) return nullptr;
  while (!pending.IsEmpty()) {
    const Node* node = pending.Pop();
    if (node->m_iIndex == index) return node;
    // The right child goes first so that the left subtree is searched before it.
    if (node->m_pxRight != nullptr && !pending.Push(node->m_pxRight)) return nullptr;
    if (node->m_pxLeft != nullptr && !pending.Push(node->m_pxLeft)) return nullptr;
  }
  return nullptr;
}

void Kovan_IndexTreeMap::Clear() {
  Kovan_TreeWalk_DestroyAll(m_pxRoot, [](Node* node) { Kovan_AlignedFree16(node); });
  m_pxRoot = nullptr;
  m_iNodeCount = 0;
  if (m_pxIdPool != nullptr) m_pxIdPool->Reset();
}
