#pragma once
// The two node pools of the entity lists: entry nodes (256 per block) and type-bucket
// nodes (64 per block), created by the late init list and destroyed by the shutdown
// list. The entity lists take and return their nodes here.

#include <cstdint>

struct Kovan_EntityListBucket;

// An entry: doubly linked in its chain (a bucket's, or the pending chain while `bucket`
// is null) so that it leaves in constant time, and chained to the older entries of the
// same object for the list's lookup by object.
struct Kovan_EntityListNode {
  void* object;
  Kovan_EntityListNode* next;
  Kovan_EntityListNode* prev;
  Kovan_EntityListBucket* bucket;
  Kovan_EntityListNode* sameObject;
  uint32_t flags;
};

struct Kovan_EntityListBucket {
  uint32_t typeId;
  Kovan_EntityListBucket* next;
  Kovan_EntityListNode* head;
};

inline constexpr uint32_t kKovanEntityNodesPerBlock = 256;
inline constexpr uint32_t kKovanEntityBucketsPerBlock = 64;

// Creates both pools, then trims them.
void Kovan_EntityListPools_Init();
// Destroys both pools (whatever is still in use) and clears their pointers.
void Kovan_EntityListPools_Shutdown();
// For each pool: when its first block exists, is its only block and has no element in
// use, frees it.
void Kovan_EntityListPools_Trim();
// Null before Init, after Shutdown, or when memory runs out. Freeing null, or a node
// while no pool exists, does nothing.
Kovan_EntityListNode* Kovan_EntityListPools_AllocNode();
void Kovan_EntityListPools_FreeNode(Kovan_EntityListNode* node);
Kovan_EntityListBucket* Kovan_EntityListPools_AllocBucket();
void Kovan_EntityListPools_FreeBucket(Kovan_EntityListBucket* bucket);
// Whether the pools exist (Init ran and Shutdown did not).
bool Kovan_EntityListPools_Exist();
