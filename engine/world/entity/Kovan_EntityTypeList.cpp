/*
 * Groups entities by type and lets them be removed while the list is being walked. Add puts a node
 * on the pending chain and in an index keyed by the entity's address; a later merge moves it to
 * its type's bucket. Remove starts from the index instead of scanning the buckets. While a walk is
 * open, sorted entries are only flagged, and closing the last walk purges them. One entity can
 * have several entries at once, linked newest first through sameObject.
 */
#include "engine/world/entity/Kovan_EntityTypeList.h"

#include "engine/world/entity/Kovan_Entity.h"
#include "engine/world/entity/Kovan_EntityTables.h"

namespace {

// Marks a sorted entry removed during a walk. The node stays linked until the purge, so walk
// cursors remain valid.
constexpr uint32_t kRemovedFlag = 1;

Kovan_Entity* EntityOf(const Kovan_EntityListNode* node) { return static_cast<Kovan_Entity*>(node->object); }

bool IsVisible(const Kovan_EntityListNode* node, uint32_t guid, bool liveOnly) {
  // The flag is tested before the entity is touched: an entity destroyed during a walk leaves its
  // flagged entry behind, with a pointer that must not be followed.
  if ((node->flags & kRemovedFlag) != 0) return false;
  const Kovan_Entity* entity = EntityOf(node);
  if (entity->GetGuid() != guid) return false;
  return !liveOnly || !entity->IsDeleted();
}

uintptr_t KeyOf(const void* object) { return reinterpret_cast<uintptr_t>(object); }

}  // namespace

// A null bucket means the pending chain. The node records its bucket, and Unlink later finds the
// right head from that.
void Kovan_EntityTypeList::PushFront(Kovan_EntityListNode* node, Kovan_EntityListBucket* bucket) {
  Kovan_EntityListNode** head = bucket != nullptr ? &bucket->head : &m_pxPending;
  node->prev = nullptr;
  node->next = *head;
  node->bucket = bucket;
  if (*head != nullptr) {
    (*head)->prev = node;
  } else if (bucket == nullptr) {
    // The first entry on an empty pending chain is also its oldest. Buckets keep no tail.
    m_pxPendingTail = node;
  }
  *head = node;
}

void Kovan_EntityTypeList::Unlink(Kovan_EntityListNode* node) {
  Kovan_EntityListNode** head = node->bucket != nullptr ? &node->bucket->head : &m_pxPending;
  if (node->prev != nullptr) {
    node->prev->next = node->next;
  } else {
    *head = node->next;
  }
  if (node->next != nullptr) {
    node->next->prev = node->prev;
  } else if (node->bucket == nullptr) {
    m_pxPendingTail = node->prev;
  }
}

// The bucket must be in this list's chain, since the search stops only when it meets it.
void Kovan_EntityTypeList::UnlinkBucket(Kovan_EntityListBucket* bucket) {
  Kovan_EntityListBucket** link = &m_pxBuckets;
  while (*link != bucket) link = &(*link)->next;
  *link = bucket->next;
  Kovan_EntityListPools_FreeBucket(bucket);
}

Kovan_EntityListBucket* Kovan_EntityTypeList::BucketFor(uint32_t type) {
  Kovan_EntityListBucket** link = &m_pxBuckets;
  while (*link != nullptr && (*link)->typeId < type) link = &(*link)->next;
  // The search stops at the first bucket whose type is not lower. With buckets 2 and 7, type 5
  // stops at the link to 7, and the new bucket goes between them.
  if (*link != nullptr && (*link)->typeId == type) return *link;
  Kovan_EntityListBucket* bucket = Kovan_EntityListPools_AllocBucket();
  if (bucket == nullptr) return nullptr;
  *bucket = Kovan_EntityListBucket{type, *link, nullptr};
  *link = bucket;
  return bucket;
}

void Kovan_EntityTypeList::MergePending() {
  // Oldest first, so the newest ends at the head of its bucket; entries of type 0 keep
  // their places in the pending chain, and so does an entry no bucket can be had for
  // (the next merge tries again).
  for (Kovan_EntityListNode* node = m_pxPendingTail; node != nullptr;) {
    // Read before the move, because PushFront sets prev to null.
    Kovan_EntityListNode* newer = node->prev;
    const uint32_t type = EntityOf(node)->GetType();
    if (type != 0) {
      if (Kovan_EntityListBucket* bucket = BucketFor(type)) {
        // Unlink finds the chain through the node's old bucket field, so it must run before
        // PushFront overwrites it.
        Unlink(node);
        PushFront(node, bucket);
      }
    }
    node = newer;
  }
}

Kovan_Entity* Kovan_EntityTypeList::Find(uint32_t guid, bool liveOnly) {
  if (guid == kKovanGuidNone) return nullptr;
  MergePending();
  if (liveOnly && Kovan_Entity_IsDestroyingAll()) return nullptr;
  for (Kovan_EntityListBucket* bucket = m_pxBuckets; bucket != nullptr; bucket = bucket->next) {
    for (Kovan_EntityListNode* node = bucket->head; node != nullptr; node = node->next) {
      if (IsVisible(node, guid, liveOnly)) return EntityOf(node);
    }
  }
  // Entities whose type is still 0 are found here, for example one looked up while its constructor
  // runs.
  for (Kovan_EntityListNode* node = m_pxPending; node != nullptr; node = node->next) {
    if (IsVisible(node, guid, liveOnly)) return EntityOf(node);
  }
  return nullptr;
}

bool Kovan_EntityTypeList::Holds(const Kovan_Entity* entity, bool liveOnly) {
  MergePending();
  if (liveOnly && (Kovan_Entity_IsDestroyingAll() || entity->IsDeleted())) return false;
  for (const Kovan_EntityListNode* node = m_xByObject.Find(KeyOf(entity)); node != nullptr; node = node->sameObject) {
    if ((node->flags & kRemovedFlag) == 0) return true;
  }
  return false;
}

bool Kovan_EntityTypeList::Add(Kovan_Entity* entity) {
  // Holds answers false for a deleted entity, or one whose entries are all flagged, so either can
  // gain a further entry beside the old one.
  if (Holds(entity, true)) return false;
  Kovan_EntityListNode* node = Kovan_EntityListPools_AllocNode();
  if (node == nullptr) return false;
  *node = Kovan_EntityListNode{entity, nullptr, nullptr, nullptr, m_xByObject.Find(KeyOf(entity)), 0};
  // The new node already points at the entity's former newest entry, so the index needs to hold
  // just this one. On failure the node is in no chain yet, and freeing it is enough.
  if (!m_xByObject.Set(KeyOf(entity), node)) {
    Kovan_EntityListPools_FreeNode(node);
    return false;
  }
  PushFront(node, nullptr);
  ++m_iEntryCount;
  return true;
}

void Kovan_EntityTypeList::ForgetInIndex(const Kovan_EntityListNode* node) {
  // Only the address is used here, as the entity may be gone by the time a purge frees its entry.
  const uintptr_t key = KeyOf(node->object);
  Kovan_EntityListNode* newest = m_xByObject.Find(key);
  if (newest == node) {
    if (node->sameObject != nullptr) {
      m_xByObject.Set(key, node->sameObject);
    } else {
      m_xByObject.Erase(key);
    }
    return;
  }
  // A node that is not the newest is cut out of the middle: with C, B, A, dropping B links C to A
  // and the index still gives C.
  for (Kovan_EntityListNode* older = newest; older != nullptr; older = older->sameObject) {
    if (older->sameObject != node) continue;
    older->sameObject = node->sameObject;
    return;
  }
}

void Kovan_EntityTypeList::FreeNode(Kovan_EntityListNode* node) {
  // Must come before the node returns to the pool, because it reads the node's object and
  // sameObject. The caller has already unlinked the node from its chain.
  ForgetInIndex(node);
  Kovan_EntityListPools_FreeNode(node);
  --m_iEntryCount;
}

Kovan_EntityListNode* Kovan_EntityTypeList::EntryToRemove(const Kovan_Entity* entity) const {
  Kovan_EntityListNode* pending = nullptr;
  for (Kovan_EntityListNode* node = m_xByObject.Find(KeyOf(entity)); node != nullptr; node = node->sameObject) {
    if (node->bucket == nullptr) {
      if (pending == nullptr) pending = node;
    } else if ((node->flags & kRemovedFlag) == 0) {
      // Flagged entries are passed over, so a second Remove during the same walk returns false
      // unless the entity has another entry.
      return node;
    }
  }
  return pending;
}

bool Kovan_EntityTypeList::Remove(Kovan_Entity* entity) {
  Kovan_EntityListNode* node = EntryToRemove(entity);
  if (node == nullptr) return false;
  Kovan_EntityListBucket* bucket = node->bucket;
  // Walks follow buckets and never the pending chain, so no cursor can stand on a pending entry
  // and it can be freed even now.
  if (bucket != nullptr && m_iWalkCount > 0) {
    node->flags |= kRemovedFlag;
    ++m_iFlaggedCount;
    return true;
  }
  Unlink(node);
  FreeNode(node);
  // Reached with a bucket only when no walk is open, so no cursor can point at the bucket being
  // freed.
  if (bucket != nullptr && bucket->head == nullptr) UnlinkBucket(bucket);
  return true;
}

void Kovan_EntityTypeList::Purge() {
  if (m_iWalkCount > 0 || m_iFlaggedCount == 0) return;
  m_iFlaggedCount = 0;
  for (Kovan_EntityListBucket** bucketLink = &m_pxBuckets; *bucketLink != nullptr;) {
    Kovan_EntityListBucket* bucket = *bucketLink;
    for (Kovan_EntityListNode* node = bucket->head; node != nullptr;) {
      Kovan_EntityListNode* next = node->next;
      if ((node->flags & kRemovedFlag) != 0) {
        Unlink(node);
        FreeNode(node);
      }
      node = next;
    }
    // When the bucket goes, the link already leads to the one after it, so the link advances only
    // past a bucket that stays.
    if (bucket->head == nullptr) {
      *bucketLink = bucket->next;
      Kovan_EntityListPools_FreeBucket(bucket);
    } else {
      bucketLink = &bucket->next;
    }
  }
}

// Nodes skip ForgetInIndex because the index is emptied whole afterwards. No walk may be open,
// since its cursor would be left on freed nodes.
void Kovan_EntityTypeList::Clear() {
  while (m_pxBuckets != nullptr) {
    Kovan_EntityListBucket* bucket = m_pxBuckets;
    m_pxBuckets = bucket->next;
    while (bucket->head != nullptr) {
      Kovan_EntityListNode* node = bucket->head;
      bucket->head = node->next;
      Kovan_EntityListPools_FreeNode(node);
    }
    Kovan_EntityListPools_FreeBucket(bucket);
  }
  while (m_pxPending != nullptr) {
    Kovan_EntityListNode* node = m_pxPending;
    m_pxPending = node->next;
    Kovan_EntityListPools_FreeNode(node);
  }
  m_pxPendingTail = nullptr;
  m_xByObject.Clear();
  m_iEntryCount = 0;
  m_iFlaggedCount = 0;
}

int32_t Kovan_EntityTypeList::BucketTypes(uint32_t* types, int32_t capacity) const {
  int32_t count = 0;
  for (const Kovan_EntityListBucket* bucket = m_pxBuckets; bucket != nullptr; bucket = bucket->next, ++count) {
    // Counting goes on past the capacity: with 5 buckets and room for 3, three types are written
    // and 5 is returned.
    if (count < capacity) types[count] = bucket->typeId;
  }
  return count;
}

bool Kovan_EntityTypeList::IsPending(const Kovan_Entity* entity) const {
  for (const Kovan_EntityListNode* node = m_xByObject.Find(KeyOf(entity)); node != nullptr; node = node->sameObject) {
    if (node->bucket == nullptr) return true;
  }
  return false;
}

Kovan_Entity* Kovan_EntityTypeList::OldestPending() const {
  return m_pxPendingTail != nullptr ? EntityOf(m_pxPendingTail) : nullptr;
}

Kovan_EntityTypeList::Walk::Walk(Kovan_EntityTypeList& list) : m_pxList(&list) {
  ++list.m_iWalkCount;
  // Entries still of type 0 after this merge are not walked. A later merge during the walk puts
  // entries at the front of their bucket, so this walk misses those for a bucket it has already
  // entered.
  list.MergePending();
  m_pxNextBucket = list.m_pxBuckets;
}

Kovan_Entity* Kovan_EntityTypeList::Walk::Next() {
  if (!m_bOpen) return nullptr;
  for (;;) {
    while (m_pxNextNode == nullptr) {
      if (m_pxNextBucket == nullptr) return nullptr;
      m_pxNextNode = m_pxNextBucket->head;
      m_pxNextBucket = m_pxNextBucket->next;
    }
    Kovan_EntityListNode* node = m_pxNextNode;
    // Stays valid if the caller removes that next entity, because the open walk turns its removal
    // into a flag.
    m_pxNextNode = node->next;
    if ((node->flags & kRemovedFlag) == 0) return EntityOf(node);
  }
}

void Kovan_EntityTypeList::Walk::Close() {
  // Makes an early Close followed by the destructor lower the walk count just once.
  if (!m_bOpen) return;
  m_bOpen = false;
  // With two walks open, closing one leaves the count at 1 and the flagged entries in place for
  // the other.
  if (--m_pxList->m_iWalkCount == 0) m_pxList->Purge();
}
