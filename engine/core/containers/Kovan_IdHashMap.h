#pragma once
// Kovan_IdHashMap: finds live objects (above all entities) by their 32-bit id. The
// buckets are 2^n singly linked chains and an id's bucket is id AND (count - 1), so the
// sequential ids of entities spread over consecutive buckets. Walks only flag the nodes
// they see removed; the flagged nodes are skipped by finds and walks and freed by Purge
// when the last walk closes, so a walk's current node stays valid whatever its body
// removes or inserts. Finds go through an id index beside the buckets (each id's nodes
// chained newest first, as a bucket holds them), so a lookup costs the same however
// long the chains grow; the buckets keep the walk order. Nodes are linked both ways in
// their bucket, so a removal found through the index unlinks at once, and a purge with
// nothing flagged returns without walking.

#include "engine/core/Kovan_Memory.h"
#include "engine/core/containers/Kovan_IdIndex.h"

#include <cstdint>
#include <cstring>

// The id that means "no id" in lookups.
constexpr uint32_t kKovanNoneId = 999;

// How a map reads the objects it holds. A traits type supplies:
//   static uint32_t GetId(const Object&);
//   static bool IsDeleted(const Object&);  skipped by active-only finds and walks
//   static bool IsTeardownActive();        while true, active-only finds and walks see nothing
// This one serves plain records whose id is a member; entity maps supply their own.
template <typename Object, auto IdMember>
struct Kovan_IdHashMap_MemberId {
  static uint32_t GetId(const Object& object) { return object.*IdMember; }
  static bool IsDeleted(const Object&) { return false; }
  static bool IsTeardownActive() { return false; }
};

template <typename Object, typename Traits>
class Kovan_IdHashMap {
 public:
  struct Node {
    Object* m_pxObject;
    Node* m_pxNext;
    Node* m_pxPrev;
    // The next older node with the same id. The id is kept here, since a removed
    // node's object may be gone before the purge.
    Node* m_pxSameId;
    uint32_t m_uId;
    bool m_bRemoved;
  };

  class Iterator;

  Kovan_IdHashMap() = default;
  ~Kovan_IdHashMap() { Release(); }
  Kovan_IdHashMap(const Kovan_IdHashMap&) = delete;
  Kovan_IdHashMap& operator=(const Kovan_IdHashMap&) = delete;

  // 2^n empty buckets. `acceptsNoneId` lets Find answer for the id 999. False when n is
  // above 31, when a walk is open or when the buckets cannot be allocated (the map is
  // then empty with no buckets). A second Init drops the entries of the first.
  bool Init(uint32_t n, bool acceptsNoneId) {
    if (n > 31 || m_iLockCount > 0) return false;
    Release();
    const uint32_t bucketCount = 1u << n;
    m_ppxBuckets = static_cast<Node**>(Kovan_AlignedAlloc16(bucketCount * sizeof(Node*)));
    if (m_ppxBuckets == nullptr) return false;
    std::memset(m_ppxBuckets, 0, bucketCount * sizeof(Node*));
    m_uBucketCount = bucketCount;
    m_bAcceptsNoneId = acceptsNoneId;
    return true;
  }

  // Adds the object at the head of its id's bucket, unless an active object with that id
  // is already found. True when a node was added; false when the id is taken, the map
  // has no buckets or the node cannot be allocated.
  bool Insert(Object* object) {
    const uint32_t id = Traits::GetId(*object);
    if (m_ppxBuckets == nullptr || Find(id, true) != nullptr) return false;
    Node* node = static_cast<Node*>(Kovan_AlignedAlloc16(sizeof(Node)));
    if (node == nullptr) return false;
    Node** head = &m_ppxBuckets[BucketOf(id)];
    *node = Node{object, *head, nullptr, m_xIndex.Find(id), id, false};
    if (!m_xIndex.Set(id, node)) {
      Kovan_AlignedFree16(node);
      return false;
    }
    if (*head != nullptr) (*head)->m_pxPrev = node;
    *head = node;
    ++m_iEntryCount;
    return true;
  }

  // Removes the node holding this very object. While a walk is open the node is only
  // flagged (the entry count stays until Purge). False when the object is not held.
  bool Remove(Object* object) {
    if (m_ppxBuckets == nullptr) return false;
    Node* node = NodeOf(object);
    if (node == nullptr) return false;
    if (m_iLockCount > 0) {
      node->m_bRemoved = true;
      ++m_iFlaggedCount;
    } else {
      Unlink(node);
      FreeNode(node);
    }
    return true;
  }

  // The first object with the id whose node is not flagged removed; with `activeOnly`,
  // objects flagged deleted are skipped and nothing is found during the teardown. Null
  // for the id 999 unless the map accepts it.
  Object* Find(uint32_t id, bool activeOnly) const {
    if (m_ppxBuckets == nullptr || (id == kKovanNoneId && !m_bAcceptsNoneId)) return nullptr;
    if (activeOnly && Traits::IsTeardownActive()) return nullptr;
    for (Node* node = m_xIndex.Find(id); node != nullptr; node = node->m_pxSameId) {
      if (IsVisible(*node, activeOnly)) return node->m_pxObject;
    }
    return nullptr;
  }

  // Frees every node flagged removed. Does nothing while a walk is open: the last walk
  // to close purges.
  void Purge() {
    if (m_iLockCount > 0 || m_iFlaggedCount == 0) return;
    m_iFlaggedCount = 0;
    for (uint32_t bucket = 0; bucket < m_uBucketCount; ++bucket) {
      for (Node* node = m_ppxBuckets[bucket]; node != nullptr;) {
        Node* next = node->m_pxNext;
        if (node->m_bRemoved) {
          Unlink(node);
          FreeNode(node);
        }
        node = next;
      }
    }
  }

  uint32_t BucketCount() const { return m_uBucketCount; }
  // Nodes present, including those flagged removed and not yet purged.
  int32_t EntryCount() const { return m_iEntryCount; }
  // Walks in progress.
  int32_t LockCount() const { return m_iLockCount; }

 private:
  uint32_t BucketOf(uint32_t id) const { return id & (m_uBucketCount - 1); }

  // The first node not flagged that holds the object, in the walk of its id's bucket.
  // The nodes of one id are chained newest first, as the bucket holds them, so the index
  // finds it; an object whose id changed since it was inserted is looked for along the
  // bucket of its present id, as before there was an index.
  Node* NodeOf(const Object* object) const {
    const uint32_t id = Traits::GetId(*object);
    for (Node* node = m_xIndex.Find(id); node != nullptr; node = node->m_pxSameId) {
      if (node->m_pxObject == object && !node->m_bRemoved) return node;
    }
    for (Node* node = m_ppxBuckets[BucketOf(id)]; node != nullptr; node = node->m_pxNext) {
      if (node->m_pxObject == object && !node->m_bRemoved && node->m_uId != id) return node;
    }
    return nullptr;
  }

  void Unlink(Node* node) {
    if (node->m_pxPrev != nullptr) {
      node->m_pxPrev->m_pxNext = node->m_pxNext;
    } else {
      m_ppxBuckets[BucketOf(node->m_uId)] = node->m_pxNext;
    }
    if (node->m_pxNext != nullptr) node->m_pxNext->m_pxPrev = node->m_pxPrev;
  }

  static bool IsVisible(const Node& node, bool activeOnly) {
    return !node.m_bRemoved && !(activeOnly && Traits::IsDeleted(*node.m_pxObject));
  }

  void FreeNode(Node* node) {
    ForgetInIndex(node);
    Kovan_AlignedFree16(node);
    --m_iEntryCount;
  }

  void ForgetInIndex(const Node* node) {
    Node* newest = m_xIndex.Find(node->m_uId);
    if (newest == node) {
      if (node->m_pxSameId != nullptr) {
        m_xIndex.Set(node->m_uId, node->m_pxSameId);
      } else {
        m_xIndex.Erase(node->m_uId);
      }
      return;
    }
    for (Node* older = newest; older != nullptr; older = older->m_pxSameId) {
      if (older->m_pxSameId != node) continue;
      older->m_pxSameId = node->m_pxSameId;
      return;
    }
  }

  // Every node goes, so the index is emptied whole rather than node by node.
  void Release() {
    for (uint32_t bucket = 0; bucket < m_uBucketCount; ++bucket) {
      for (Node* node = m_ppxBuckets[bucket]; node != nullptr;) {
        Node* next = node->m_pxNext;
        Kovan_AlignedFree16(node);
        node = next;
      }
    }
    m_iEntryCount = 0;
    m_iFlaggedCount = 0;
    Kovan_AlignedFree16(m_ppxBuckets);
    m_ppxBuckets = nullptr;
    m_uBucketCount = 0;
    m_xIndex.Clear();
  }

  Node** m_ppxBuckets = nullptr;
  uint32_t m_uBucketCount = 0;
  Kovan_IdIndex<Node> m_xIndex;
  int32_t m_iLockCount = 0;
  int32_t m_iEntryCount = 0;
  int32_t m_iFlaggedCount = 0;
  bool m_bAcceptsNoneId = false;
};

// A walk over the objects, bucket by bucket and along each chain. The walk holds the
// map's lock until Close or destruction; then, when no other walk is open, the objects
// removed meanwhile are purged. Typical use:
//   for (Map::Iterator it(map, true); it.Current() != nullptr; it.Next()) ...
template <typename Object, typename Traits>
class Kovan_IdHashMap<Object, Traits>::Iterator {
 public:
  // With `activeOnly`, objects flagged deleted are skipped, and nothing is seen during
  // the teardown.
  Iterator(Kovan_IdHashMap& map, bool activeOnly) : m_pxMap(&map), m_bActiveOnly(activeOnly) {
    ++m_pxMap->m_iLockCount;
    Next();
  }
  ~Iterator() { Close(); }
  Iterator(const Iterator&) = delete;
  Iterator& operator=(const Iterator&) = delete;

  // The object the walk stands on; null when the walk is over.
  Object* Current() const { return m_pxNode != nullptr ? m_pxNode->m_pxObject : nullptr; }

  // Moves to the next visible object.
  void Next() {
    if (!m_bOpen) return;
    const bool teardown = m_bActiveOnly && Traits::IsTeardownActive();
    Node* node = m_pxNode != nullptr ? m_pxNode->m_pxNext : FirstOfBucket();
    for (;;) {
      for (; node != nullptr; node = node->m_pxNext) {
        if (!teardown && IsVisible(*node, m_bActiveOnly)) {
          m_pxNode = node;
          return;
        }
      }
      if (++m_uBucket >= m_pxMap->m_uBucketCount) break;
      node = FirstOfBucket();
    }
    m_pxNode = nullptr;
    m_uBucket = m_pxMap->m_uBucketCount;
  }

  // Ends the walk: releases the map's lock and, when it was the last, purges.
  void Close() {
    if (!m_bOpen) return;
    m_bOpen = false;
    m_pxNode = nullptr;
    --m_pxMap->m_iLockCount;
    m_pxMap->Purge();
  }

 private:
  Node* FirstOfBucket() const {
    return m_uBucket < m_pxMap->m_uBucketCount ? m_pxMap->m_ppxBuckets[m_uBucket] : nullptr;
  }

  Kovan_IdHashMap* m_pxMap;
  uint32_t m_uBucket = 0;
  Node* m_pxNode = nullptr;
  bool m_bActiveOnly;
  bool m_bOpen = true;
};
