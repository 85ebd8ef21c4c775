#include "engine/world/entity/Kovan_EntityTypeList.h"

#include "engine/world/entity/Kovan_Entity.h"
#include "engine/world/entity/Kovan_EntityTables.h"

namespace {

constexpr uint32_t kRemovedFlag = 1;

Kovan_Entity* EntityOf(const Kovan_EntityListNode* node) { return static_cast<Kovan_Entity*>(node->object); }

bool IsVisible(const Kovan_EntityListNode* node, uint32_t guid, bool liveOnly) {
  if ((node->flags & kRemovedFlag) != 0) return false;
  const Kovan_Entity* entity = EntityOf(node);
  if (entity->GetGuid() != guid) return false;
  return !liveOnly || !entity->IsDeleted();
}

}  // namespace

void Kovan_EntityTypeList::InsertSorted(Kovan_EntityListNode* node, uint32_t type) {
  Kovan_EntityListBucket** link = &m_pxBuckets;
  while (*link != nullptr && (*link)->typeId < type) link = &(*link)->next;
  if (*link == nullptr || (*link)->typeId != type) {
    Kovan_EntityListBucket* bucket = Kovan_EntityListPools_AllocBucket();
    if (bucket == nullptr) {
      // Without a bucket the entry stays pending; the next merge tries again.
      node->next = m_pxPending;
      m_pxPending = node;
      return;
    }
    *bucket = Kovan_EntityListBucket{type, *link, nullptr};
    *link = bucket;
  }
  node->next = (*link)->head;
  (*link)->head = node;
}

void Kovan_EntityTypeList::MergePending() {
  Kovan_EntityListNode* node = m_pxPending;
  m_pxPending = nullptr;
  Kovan_EntityListNode** keepTail = &m_pxPending;
  Kovan_EntityListNode* unsorted = nullptr;
  while (node != nullptr) {
    Kovan_EntityListNode* next = node->next;
    const uint32_t type = EntityOf(node)->GetType();
    if (type == 0) {
      node->next = nullptr;
      *keepTail = node;
      keepTail = &node->next;
    } else {
      node->next = unsorted;
      unsorted = node;
    }
    node = next;
  }
  // The pending chain holds the newest first; sorting oldest first keeps the newest at
  // the head of its bucket.
  while (unsorted != nullptr) {
    Kovan_EntityListNode* next = unsorted->next;
    InsertSorted(unsorted, EntityOf(unsorted)->GetType());
    unsorted = next;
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
  for (Kovan_EntityListNode* node = m_pxPending; node != nullptr; node = node->next) {
    if (IsVisible(node, guid, liveOnly)) return EntityOf(node);
  }
  return nullptr;
}

bool Kovan_EntityTypeList::Add(Kovan_Entity* entity) {
  if (Find(entity->GetGuid(), true) == entity) return false;
  Kovan_EntityListNode* node = Kovan_EntityListPools_AllocNode();
  if (node == nullptr) return false;
  *node = Kovan_EntityListNode{entity, m_pxPending, 0};
  m_pxPending = node;
  ++m_iEntryCount;
  return true;
}

void Kovan_EntityTypeList::FreeNode(Kovan_EntityListNode* node) {
  Kovan_EntityListPools_FreeNode(node);
  --m_iEntryCount;
}

bool Kovan_EntityTypeList::Remove(Kovan_Entity* entity) {
  Kovan_EntityListBucket** bucketLink = &m_pxBuckets;
  while (*bucketLink != nullptr && (*bucketLink)->typeId < entity->GetType()) bucketLink = &(*bucketLink)->next;
  if (*bucketLink != nullptr) {
    Kovan_EntityListBucket* bucket = *bucketLink;
    for (Kovan_EntityListNode** link = &bucket->head; *link != nullptr; link = &(*link)->next) {
      Kovan_EntityListNode* node = *link;
      if (node->object != entity || (node->flags & kRemovedFlag) != 0) continue;
      if (m_iWalkCount > 0) {
        node->flags |= kRemovedFlag;
        return true;
      }
      *link = node->next;
      FreeNode(node);
      if (bucket->head == nullptr) {
        *bucketLink = bucket->next;
        Kovan_EntityListPools_FreeBucket(bucket);
      }
      return true;
    }
  }
  for (Kovan_EntityListNode** link = &m_pxPending; *link != nullptr; link = &(*link)->next) {
    Kovan_EntityListNode* node = *link;
    if (node->object != entity) continue;
    *link = node->next;
    FreeNode(node);
    return true;
  }
  return false;
}

void Kovan_EntityTypeList::Purge() {
  if (m_iWalkCount > 0) return;
  for (Kovan_EntityListBucket** bucketLink = &m_pxBuckets; *bucketLink != nullptr;) {
    Kovan_EntityListBucket* bucket = *bucketLink;
    for (Kovan_EntityListNode** link = &bucket->head; *link != nullptr;) {
      Kovan_EntityListNode* node = *link;
      if ((node->flags & kRemovedFlag) != 0) {
        *link = node->next;
        FreeNode(node);
      } else {
        link = &node->next;
      }
    }
    if (bucket->head == nullptr) {
      *bucketLink = bucket->next;
      Kovan_EntityListPools_FreeBucket(bucket);
    } else {
      bucketLink = &bucket->next;
    }
  }
}

void Kovan_EntityTypeList::Clear() {
  while (m_pxBuckets != nullptr) {
    Kovan_EntityListBucket* bucket = m_pxBuckets;
    m_pxBuckets = bucket->next;
    while (bucket->head != nullptr) {
      Kovan_EntityListNode* node = bucket->head;
      bucket->head = node->next;
      FreeNode(node);
    }
    Kovan_EntityListPools_FreeBucket(bucket);
  }
  while (m_pxPending != nullptr) {
    Kovan_EntityListNode* node = m_pxPending;
    m_pxPending = node->next;
    FreeNode(node);
  }
}

int32_t Kovan_EntityTypeList::BucketTypes(uint32_t* types, int32_t capacity) const {
  int32_t count = 0;
  for (const Kovan_EntityListBucket* bucket = m_pxBuckets; bucket != nullptr; bucket = bucket->next, ++count) {
    if (count < capacity) types[count] = bucket->typeId;
  }
  return count;
}

bool Kovan_EntityTypeList::IsPending(const Kovan_Entity* entity) const {
  for (const Kovan_EntityListNode* node = m_pxPending; node != nullptr; node = node->next) {
    if (node->object == entity) return true;
  }
  return false;
}

Kovan_Entity* Kovan_EntityTypeList::OldestPending() const {
  const Kovan_EntityListNode* oldest = nullptr;
  for (const Kovan_EntityListNode* node = m_pxPending; node != nullptr; node = node->next) oldest = node;
  return oldest != nullptr ? EntityOf(oldest) : nullptr;
}

Kovan_EntityTypeList::Walk::Walk(Kovan_EntityTypeList& list) : m_pxList(&list) {
  ++list.m_iWalkCount;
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
    m_pxNextNode = node->next;
    if ((node->flags & kRemovedFlag) == 0) return EntityOf(node);
  }
}

void Kovan_EntityTypeList::Walk::Close() {
  if (!m_bOpen) return;
  m_bOpen = false;
  if (--m_pxList->m_iWalkCount == 0) m_pxList->Purge();
}
