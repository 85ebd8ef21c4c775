#pragma once
// Kovan_IndexTreeMap: hands out a small integer index per 32-bit key, for keys that
// must map to slots of a fixed table. It is a randomised search tree: each node knows
// the size of its subtree, and insertions and removals draw from the global random
// generator to keep the tree shallow whatever the order of the keys. Indices come from
// an owned index pool when the map has one, else from the node count.
//
// Keys compare as unsigned 32-bit integers: smaller keys go left, larger right.

#include "engine/core/containers/Kovan_IndexPool.h"

#include <cstdint>

class Kovan_IndexTreeMap {
 public:
  struct Node {
    uint32_t m_uKey;
    int32_t m_iIndex;
    Node* m_pxLeft;
    Node* m_pxRight;
    // Nodes in the subtree, this one included.
    int32_t m_iSize;
  };

  Kovan_IndexTreeMap() = default;
  ~Kovan_IndexTreeMap();
  Kovan_IndexTreeMap(const Kovan_IndexTreeMap&) = delete;
  Kovan_IndexTreeMap& operator=(const Kovan_IndexTreeMap&) = delete;

  // Gives the map an owned pool of indices 0..capacity-1. Its Release only takes back
  // indices that are in use, since callers return the indices of removed keys. False
  // when the map is not empty, already has a pool, or the pool cannot be allocated.
  bool CreateIdPool(int32_t capacity);

  // True with the key's index when the key is present. Otherwise false and a new node:
  // out = its index, -1 when the pool is exhausted (the node is added all the same). A
  // node that cannot be allocated is not added, and out = -1.
  bool Insert(uint32_t key, int32_t* outIndex);
  // False when the key is absent; else the node goes and out = its index. The index is
  // not given back to the pool: the caller releases it.
  bool Remove(uint32_t key, int32_t* outIndex);
  // The key's index, or -1.
  int32_t FindIndex(uint32_t key) const;
  // The node holding the index (searched node first, then left, then right), or null.
  const Node* FindByIndex(int32_t index) const;
  // Frees every node; the pool, when there is one, holds every index again, in order.
  void Clear();

  int32_t Count() const { return m_iNodeCount; }
  const Node* Root() const { return m_pxRoot; }
  Kovan_IndexPool* IdPool() const { return m_pxIdPool; }

 private:
  struct InsertResult;

  Node* NewNode(uint32_t key, InsertResult& result);
  Node* InsertInto(Node* root, uint32_t key, InsertResult& result);
  Node* InsertAtRoot(Node* root, uint32_t key, InsertResult& result);
  Node* RemoveFrom(Node* root, uint32_t key, Node** removed);

  Node* m_pxRoot = nullptr;
  Kovan_IndexPool* m_pxIdPool = nullptr;
  int32_t m_iNodeCount = 0;
};
