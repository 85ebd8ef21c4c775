#pragma once
// Kovan_EntityTypeList: entities grouped by type id, in ascending type order and newest
// first within a type. Entities join while their constructor runs, before the type is
// set, so joining only pushes onto a pending chain; the chain is sorted into the type
// buckets at the start of every walk and lookup, and entries still of type 0 stay
// pending. Removal during a walk only flags the entry; the outermost walk's end frees
// it. Nodes come from the platform layer's entity-list pools. An index from each entity
// to its entries makes membership tests and removal cost the same however long the list
// grows (creating n entities costs n pushes, not n walks). Main thread only.

#include <cstdint>

#include "engine/core/containers/Kovan_IdIndex.h"
#include "engine/world/entity/Kovan_EntityListPools.h"

class Kovan_Entity;

class Kovan_EntityTypeList {
 public:
  Kovan_EntityTypeList() = default;
  ~Kovan_EntityTypeList() { Clear(); }
  Kovan_EntityTypeList(const Kovan_EntityTypeList&) = delete;
  Kovan_EntityTypeList& operator=(const Kovan_EntityTypeList&) = delete;

  // Sorts every pending entry whose type is set into its bucket.
  void MergePending();
  // The entity with the guid (999: none); with liveOnly, deleted entities and every
  // entity during destroy-all are passed over. Merges first. A lookup by guid walks the
  // list; whoever holds the entity asks `Holds`.
  Kovan_Entity* Find(uint32_t guid, bool liveOnly);
  // Whether the entity has an entry not flagged removed; with liveOnly, a deleted entity
  // and every entity during destroy-all are not held. Merges first, as a find does.
  bool Holds(const Kovan_Entity* entity, bool liveOnly);
  // Pushes the entity unless the list holds it live; false when it is listed or no node
  // can be had.
  bool Add(Kovan_Entity* entity);
  // Flags (during a walk) or frees the entity's entry; a pending entry is always
  // unlinked at once. False when the entity is not listed.
  bool Remove(Kovan_Entity* entity);
  // Frees flagged entries and empty buckets (nothing while a walk is open).
  void Purge();
  // Frees every node (the end of a level, after every entity is gone).
  void Clear();

  int32_t EntryCount() const { return m_iEntryCount; }
  int32_t WalkCount() const { return m_iWalkCount; }
  // The type of each bucket, in chain order, into `types` (at most `capacity`); the
  // bucket count.
  int32_t BucketTypes(uint32_t* types, int32_t capacity) const;
  bool IsPending(const Kovan_Entity* entity) const;
  // The oldest entry still pending (its type never set), or null.
  Kovan_Entity* OldestPending() const;

  // A walk: the list's walk count is held until the walk ends. The cursor moves past
  // an entry before its entity is handed out, so the body may delete, remove or add
  // entities. Walkers test deleted flags themselves.
  class Walk {
   public:
    explicit Walk(Kovan_EntityTypeList& list);
    ~Walk() { Close(); }
    Walk(const Walk&) = delete;
    Walk& operator=(const Walk&) = delete;
    // The next entity, or null at the end.
    Kovan_Entity* Next();
    void Close();

   private:
    Kovan_EntityTypeList* m_pxList;
    Kovan_EntityListBucket* m_pxNextBucket;
    Kovan_EntityListNode* m_pxNextNode = nullptr;
    bool m_bOpen = true;
  };

 private:
  using ObjectIndex = Kovan_IdIndex<Kovan_EntityListNode, uintptr_t>;

  // The type's bucket, made in its ascending place when missing; null when no bucket
  // node can be had.
  Kovan_EntityListBucket* BucketFor(uint32_t type);
  void PushFront(Kovan_EntityListNode* node, Kovan_EntityListBucket* bucket);
  void Unlink(Kovan_EntityListNode* node);
  void UnlinkBucket(Kovan_EntityListBucket* bucket);
  // The entry Remove takes: the newest sorted one not flagged, else a pending one.
  Kovan_EntityListNode* EntryToRemove(const Kovan_Entity* entity) const;
  void FreeNode(Kovan_EntityListNode* node);
  void ForgetInIndex(const Kovan_EntityListNode* node);

  Kovan_EntityListBucket* m_pxBuckets = nullptr;
  // Newest at the head, oldest at the tail.
  Kovan_EntityListNode* m_pxPending = nullptr;
  Kovan_EntityListNode* m_pxPendingTail = nullptr;
  ObjectIndex m_xByObject;
  int32_t m_iEntryCount = 0;
  int32_t m_iFlaggedCount = 0;
  int32_t m_iWalkCount = 0;
};
