#pragma once
// Kovan_TreeMap: the engine's ordered map from a 32-bit key (usually a name hash or an
// object address) to a value stored inside the node. It is an unbalanced search tree:
// registries rely on hash keys being spread. A map can fall back to a parent map on
// lookup, and it can be walked while entries are erased: erases asked for during a
// walk or an iteration are kept as deferred keys and carried out when the last walk
// ends, so the walk's nodes stay valid. Inserts fail while a walk is open.
//
// Keys compare as unsigned 32-bit integers: smaller keys go left, larger right.

#include "engine/core/Kovan_Memory.h"
#include "engine/core/containers/Kovan_TreeWalk.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

template <typename Value>
class Kovan_TreeMap {
 public:
  struct Node {
    template <typename... Args>
    explicit Node(uint32_t key, Args&&... args) : m_uKey(key), m_xValue(std::forward<Args>(args)...) {}

    uint32_t m_uKey;
    Value m_xValue;
    Node* m_pxLeft = nullptr;
    Node* m_pxRight = nullptr;
  };

  class Iterator;

  Kovan_TreeMap() = default;
  ~Kovan_TreeMap() { ClearNow(); }
  Kovan_TreeMap(const Kovan_TreeMap&) = delete;
  Kovan_TreeMap& operator=(const Kovan_TreeMap&) = delete;

  // The value of the key, or null. With `fallback`, a key missing here is sought in the
  // parent, then in the parent's parent, and so on.
  Value* Find(uint32_t key, bool fallback = false) {
    return const_cast<Value*>(std::as_const(*this).Find(key, fallback));
  }
  const Value* Find(uint32_t key, bool fallback = false) const {
    for (const Kovan_TreeMap* map = this; map != nullptr; map = fallback ? map->m_pxParent : nullptr) {
      const Node* node = *map->FindLink(key);
      if (node != nullptr) return &node->m_xValue;
    }
    return nullptr;
  }

  // A new leaf for the key, its value built from `args` (a copy of a value, or
  // value-initialised, i.e. zero-filled or default-constructed, when none is given).
  // Null when a walk is open, the key exists or the node cannot be allocated; the map
  // is then unchanged.
  template <typename... Args>
  Value* Insert(uint32_t key, Args&&... args) {
    if (IsWalked()) return nullptr;
    Node** link = FindLink(key);
    if (*link != nullptr) return nullptr;
    Node* node = CreateNode(key, std::forward<Args>(args)...);
    if (node == nullptr) return nullptr;
    *link = node;
    ++m_iCount;
    return &node->m_xValue;
  }

  // Moves an entry to a new key. False when a walk is open, when the new key is found
  // (here or, through the fallback, in a parent) or when the old key is absent.
  bool ChangeKey(uint32_t oldKey, uint32_t newKey) {
    if (IsWalked() || Find(newKey, true) != nullptr) return false;
    Node* node = UnlinkNode(oldKey);
    if (node == nullptr) return false;
    node->m_uKey = newKey;
    *FindLink(newKey) = node;
    ++m_iCount;
    return true;
  }

  // Removes the key's entry and destroys its value. While a walk is open the key is
  // only noted for the end of the walk, and the answer is true even when the key turns
  // out absent then; false only when the note could not be stored. Otherwise false
  // when the key is absent.
  bool Erase(uint32_t key) {
    if (IsWalked()) return DeferRemoval(key);
    Node* node = UnlinkNode(key);
    if (node == nullptr) return false;
    DestroyNode(node);
    return true;
  }

  // Takes the key's node out of the tree and hands it to the caller, who frees it with
  // DestroyNode. Null when the key is absent, and while a walk is open (the walk may
  // still hold the node).
  Node* Unlink(uint32_t key) { return IsWalked() ? nullptr : UnlinkNode(key); }

  // Destroys the value of an unlinked node, then frees the node.
  static void DestroyNode(Node* node) {
    node->~Node();
    Kovan_AlignedFree16(node);
  }

  // Carries out every deferred erase (absent keys are ignored) and frees the deferred
  // keys. Does nothing while a walk is open: the last walk to end flushes.
  void FlushDeferredRemovals() {
    if (IsWalked() || m_puDeferredKeys == nullptr) return;
    uint32_t* keys = m_puDeferredKeys;
    const int32_t keyCount = m_iDeferredCount;
    m_puDeferredKeys = nullptr;
    m_iDeferredCount = 0;
    m_iDeferredCapacity = 0;
    for (int32_t i = 0; i < keyCount; ++i) Erase(keys[i]);
    Kovan_AlignedFree16(keys);
  }

  // Calls visit(key, value pointer) for every entry, children first (left subtree, right
  // subtree, then the node), until a visit returns false; the visit may erase entries
  // (deferred until the walk ends). Flushes the deferred erases afterwards.
  template <typename Visit>
  void ForEach(Visit&& visit) {
    ++m_iWalkDepth;
    Kovan_TreeWalk_ChildrenFirst(m_pxRoot,
                                 [&visit](Node* node) { return visit(node->m_uKey, &node->m_xValue); });
    --m_iWalkDepth;
    FlushDeferredRemovals();
  }

  // Frees every node (destroying the values) and the deferred keys. False, and nothing
  // changes, while a walk is open.
  bool Clear() {
    if (IsWalked()) return false;
    ClearNow();
    return true;
  }

  // The map that Find consults with the fallback flag. False, and the parent is kept,
  // when `parent` is this map or has this map among its own parents.
  bool SetParent(Kovan_TreeMap* parent) {
    for (const Kovan_TreeMap* map = parent; map != nullptr; map = map->m_pxParent) {
      if (map == this) return false;
    }
    m_pxParent = parent;
    return true;
  }
  Kovan_TreeMap* Parent() const { return m_pxParent; }

  int32_t Count() const { return m_iCount; }
  bool IsEmpty() const { return m_iCount == 0; }
  // The root node, for code that inspects the tree's shape.
  const Node* Root() const { return m_pxRoot; }
  // True while a ForEach or an Iterator is open on the map.
  bool IsWalked() const { return m_iWalkDepth > 0 || m_uIterations > 0; }

 private:
  static_assert(alignof(Node) <= 16, "tree map nodes come from the 16-byte aligned heap");

  template <typename... Args>
  static Node* CreateNode(uint32_t key, Args&&... args) {
    void* block = Kovan_AlignedAlloc16(sizeof(Node));
    if (block == nullptr) return nullptr;
    return new (block) Node(key, std::forward<Args>(args)...);
  }

  // The link that holds the key's node, or the empty link where it would hang.
  Node** FindLink(uint32_t key) { return const_cast<Node**>(std::as_const(*this).FindLink(key)); }
  Node* const* FindLink(uint32_t key) const {
    Node* const* link = &m_pxRoot;
    while (*link != nullptr && (*link)->m_uKey != key) {
      link = key < (*link)->m_uKey ? &(*link)->m_pxLeft : &(*link)->m_pxRight;
    }
    return link;
  }

  // Unlinks the key's node. A node with two children is replaced by one of them, chosen
  // by the parity of the count: even takes the right child and hangs the left subtree
  // below it, odd takes the left child and hangs the right subtree.
  Node* UnlinkNode(uint32_t key) {
    Node** link = FindLink(key);
    Node* node = *link;
    if (node == nullptr) return nullptr;
    if (node->m_pxLeft == nullptr) {
      *link = node->m_pxRight;
    } else if (node->m_pxRight == nullptr) {
      *link = node->m_pxLeft;
    } else if (m_iCount % 2 == 0) {
      *link = node->m_pxRight;
      HangSubtree(node->m_pxRight, node->m_pxLeft);
    } else {
      *link = node->m_pxLeft;
      HangSubtree(node->m_pxLeft, node->m_pxRight);
    }
    node->m_pxLeft = nullptr;
    node->m_pxRight = nullptr;
    --m_iCount;
    return node;
  }

  // Descends from `at` by the key of the subtree's root to an empty link and hangs the
  // whole subtree there.
  static void HangSubtree(Node* at, Node* subtree) {
    const uint32_t key = subtree->m_uKey;
    for (;;) {
      Node** link = at->m_uKey < key ? &at->m_pxRight : &at->m_pxLeft;
      if (*link == nullptr) {
        *link = subtree;
        return;
      }
      at = *link;
    }
  }

  // Notes a key for the end of the walk. The note array starts with room for as many
  // keys as the map holds and doubles when a walk erases more (an absent key or one
  // erased twice), so no erase is ever dropped.
  bool DeferRemoval(uint32_t key) {
    if (m_iDeferredCount == m_iDeferredCapacity && !GrowDeferredKeys()) return false;
    m_puDeferredKeys[m_iDeferredCount++] = key;
    return true;
  }

  bool GrowDeferredKeys() {
    const int32_t capacity =
        m_iDeferredCapacity > 0 ? m_iDeferredCapacity * 2 : (m_iCount > 0 ? m_iCount : 1);
    uint32_t* keys =
        static_cast<uint32_t*>(Kovan_AlignedAlloc16(static_cast<size_t>(capacity) * sizeof(uint32_t)));
    if (keys == nullptr) return false;
    if (m_puDeferredKeys != nullptr) {
      std::memcpy(keys, m_puDeferredKeys, static_cast<size_t>(m_iDeferredCount) * sizeof(uint32_t));
      Kovan_AlignedFree16(m_puDeferredKeys);
    }
    m_puDeferredKeys = keys;
    m_iDeferredCapacity = capacity;
    return true;
  }

  void ClearNow() {
    Kovan_TreeWalk_DestroyAll(m_pxRoot, [](Node* node) { DestroyNode(node); });
    m_pxRoot = nullptr;
    m_iCount = 0;
    Kovan_AlignedFree16(m_puDeferredKeys);
    m_puDeferredKeys = nullptr;
    m_iDeferredCount = 0;
    m_iDeferredCapacity = 0;
  }

  Node* m_pxRoot = nullptr;
  int32_t m_iCount = 0;
  // Open ForEach walks (a callback may start another walk of the same map).
  int32_t m_iWalkDepth = 0;
  // Open snapshot iterations.
  uint32_t m_uIterations = 0;
  uint32_t* m_puDeferredKeys = nullptr;
  int32_t m_iDeferredCount = 0;
  int32_t m_iDeferredCapacity = 0;
  Kovan_TreeMap* m_pxParent = nullptr;
};

// A snapshot iteration in key order. Begin copies the node pointers of the map; while
// the iteration is open the map refuses inserts and defers erases, so an entry erased
// meanwhile is still returned. The iteration ends on the step that finds nothing left
// (or when the iterator is destroyed), and the map then carries out the erases: the
// value pointer of the last step stays valid until that next step.
template <typename Value>
class Kovan_TreeMap<Value>::Iterator {
 public:
  explicit Iterator(Kovan_TreeMap& map) : m_pxMap(&map) {}
  ~Iterator() { End(); }
  Iterator(const Iterator&) = delete;
  Iterator& operator=(const Iterator&) = delete;

  // Takes the snapshot. Only the first call does anything. An empty map, or a snapshot
  // that cannot be allocated, gives an iteration with no steps.
  void Begin() {
    if (m_bBegun) return;
    m_bBegun = true;
    m_iPosition = 0;
    m_iSize = 0;
    if (m_pxMap->IsEmpty()) return;
    m_ppxSnapshot =
        static_cast<Node**>(Kovan_AlignedAlloc16(static_cast<size_t>(m_pxMap->Count()) * sizeof(Node*)));
    if (m_ppxSnapshot == nullptr) return;
    m_bActive = true;
    ++m_pxMap->m_uIterations;
    Kovan_TreeWalk_InOrder(m_pxMap->m_pxRoot, [this](Node* node) { m_ppxSnapshot[m_iSize++] = node; });
  }

  // The next entry's key and value; false (and the iteration ends) when none is left.
  bool Next(uint32_t* key, Value** value) {
    if (m_iPosition >= m_iSize) {
      End();
      return false;
    }
    Node* node = m_ppxSnapshot[m_iPosition++];
    *key = node->m_uKey;
    *value = &node->m_xValue;
    return true;
  }

  bool IsActive() const { return m_bActive; }

 private:
  void End() {
    if (!m_bActive) return;
    Kovan_AlignedFree16(m_ppxSnapshot);
    m_ppxSnapshot = nullptr;
    m_iSize = 0;
    m_iPosition = 0;
    m_bActive = false;
    --m_pxMap->m_uIterations;
    m_pxMap->FlushDeferredRemovals();
  }

  Kovan_TreeMap* m_pxMap;
  Node** m_ppxSnapshot = nullptr;
  int32_t m_iSize = 0;
  int32_t m_iPosition = 0;
  bool m_bActive = false;
  bool m_bBegun = false;
};
