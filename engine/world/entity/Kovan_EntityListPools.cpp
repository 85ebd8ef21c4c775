/*
 * Owns the two block pools that supply the entity lists with nodes and type buckets. Init must run
 * before the first allocation, and Shutdown invalidates nodes still held by a list.
 */
#include "engine/world/entity/Kovan_EntityListPools.h"

#include <new>

#include "engine/core/containers/Kovan_BlockPool.h"

namespace {

Kovan_BlockPool* g_nodePool = nullptr;
Kovan_BlockPool* g_bucketPool = nullptr;

// Frees a lone idle block only; a pool with a second block, or with one element in use, is left as
// it is.
void TrimPool(Kovan_BlockPool* pool) {
  if (pool == nullptr) return;
  const Kovan_BlockPool_Block* first = pool->FirstBlock();
  if (first != nullptr && first->m_iInUse == 0 && first->m_pxNext == nullptr) pool->DestroyBlock();
}

void DestroyPool(Kovan_BlockPool*& pool) {
  delete pool;
  pool = nullptr;
}

// No constructor runs here, so the caller must fill in the fields of the element it gets.
template <typename Element>
Element* AllocFrom(Kovan_BlockPool* pool) {
  return pool != nullptr ? static_cast<Element*>(pool->Alloc()) : nullptr;
}

void FreeTo(Kovan_BlockPool* pool, void* element) {
  if (pool != nullptr && element != nullptr) pool->Free(element);
}

}  // namespace

void Kovan_EntityListPools_Init() {
  // An existing pool is kept, so a repeated Init does not lose nodes in use and can retry a pool
  // that failed to allocate.
  if (g_nodePool == nullptr) {
    g_nodePool = new (std::nothrow) Kovan_BlockPool(kKovanEntityNodesPerBlock, sizeof(Kovan_EntityListNode));
  }
  if (g_bucketPool == nullptr) {
    g_bucketPool =
        new (std::nothrow) Kovan_BlockPool(kKovanEntityBucketsPerBlock, sizeof(Kovan_EntityListBucket));
  }
  Kovan_EntityListPools_Trim();
}

void Kovan_EntityListPools_Shutdown() {
  DestroyPool(g_nodePool);
  DestroyPool(g_bucketPool);
}

void Kovan_EntityListPools_Trim() {
  TrimPool(g_nodePool);
  TrimPool(g_bucketPool);
}

Kovan_EntityListNode* Kovan_EntityListPools_AllocNode() {
  return AllocFrom<Kovan_EntityListNode>(g_nodePool);
}

void Kovan_EntityListPools_FreeNode(Kovan_EntityListNode* node) { FreeTo(g_nodePool, node); }

Kovan_EntityListBucket* Kovan_EntityListPools_AllocBucket() {
  return AllocFrom<Kovan_EntityListBucket>(g_bucketPool);
}

void Kovan_EntityListPools_FreeBucket(Kovan_EntityListBucket* bucket) { FreeTo(g_bucketPool, bucket); }

bool Kovan_EntityListPools_Exist() { return g_nodePool != nullptr && g_bucketPool != nullptr; }
