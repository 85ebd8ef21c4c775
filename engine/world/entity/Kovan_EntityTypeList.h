#pragma once
// Kovan_EntityTypeList: entities grouped by type id, in ascending type order and newest
// first within a type. Entities join while their constructor runs, before the type is
// set, so joining only pushes onto a pending chain; the chain is sorted into the type
// buckets at the start of every walk and lookup, and entries still of type 0 stay
// pending. Removal during a walk only flags the entry; the outermost walk's end frees
// it. Nodes come from the platform layer's entity-list pools. Main thread only.

#include <cstdint>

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
  // entity during destroy-all are passed over. Merges first.
  Kovan_Entity* Find(uint32_t guid, bool liveOnly);
  // Pushes the entity unless a live find gives it; false when it is listed or no node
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
  void InsertSorted(Kovan_EntityListNode* node, uint32_t type);
  void FreeNode(Kovan_EntityListNode* node);

  Kovan_EntityListBucket* m_pxBuckets = nullptr;
  Kovan_EntityListNode* m_pxPending = nullptr;
  int32_t m_iEntryCount = 0;
  int32_t m_iWalkCount = 0;
};
