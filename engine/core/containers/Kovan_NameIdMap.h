#pragma once
// Kovan_NameIdMap: a case-insensitive map from a file name to a small integer id, as
// an unbalanced ordered tree of names. A stored name with an extension matches every
// sought name that starts with its stem and dot ("walk.anm" is found by "WALK.anm" and
// by "walk.xyz"); a stored name without a dot matches only itself, in any case. Ids
// count up from 0, or come from an owned index pool when the map has one.

#include "engine/core/containers/Kovan_IndexPool.h"
#include "engine/core/containers/Kovan_TreeWalk.h"
#include "engine/core/text/Kovan_String.h"

#include <cstdint>

class Kovan_NameIdMap {
 public:
  struct Node {
    Kovan_String m_xName;
    int32_t m_iId = -1;
    Node* m_pxLeft = nullptr;
    Node* m_pxRight = nullptr;
  };

  Kovan_NameIdMap() = default;
  virtual ~Kovan_NameIdMap();
  Kovan_NameIdMap(const Kovan_NameIdMap&) = delete;
  Kovan_NameIdMap& operator=(const Kovan_NameIdMap&) = delete;

  // Gives the map an owned pool of ids 0..capacity-1, from which new entries take their
  // ids. False when the map is not empty, already has a pool, or the pool cannot be
  // allocated.
  bool CreateIdPool(int32_t capacity);

  // True with out = the entry's id when the name is present. Otherwise false: with
  // `add`, a new entry holding a copy of the name and out = its id (-1 when the pool is
  // exhausted; the entry stays); without `add`, out is untouched. A null name, or an
  // entry that cannot be allocated, adds nothing and leaves out untouched.
  bool FindOrAdd(const char* name, bool add, int32_t* outId);

  // Frees every entry; ids count from 0 again and the pool holds every id again.
  void Clear();

  // Calls visit(node, id) for every entry, children first: the left subtree, the right
  // subtree, then the node.
  template <typename Visit>
  void ForEach(Visit&& visit) const {
    Kovan_TreeWalk_ChildrenFirst(m_pxRoot, [&visit](const Node* node) {
      visit(*node, node->m_iId);
      return true;
    });
  }

  const Node* Root() const { return m_pxRoot; }
  Kovan_IndexPool* IdPool() const { return m_pxIdPool; }

 private:
  Node* CreateNode(const char* name);

  Node* m_pxRoot = nullptr;
  Kovan_IndexPool* m_pxIdPool = nullptr;
  int32_t m_iNextId = 0;
};
