#include "game/ai/BH_AIBehaviourPool.h"

#include <new>

#include "engine/world/message/Kovan_Message.h"

namespace {

Kovan_FixedBlockPool g_xPool;
// Set when the pool was to be freed while behaviours still stood in it: the last one
// given back frees it.
bool g_bReleaseWhenEmpty = false;

// Blocks stay 16-byte aligned one after another, as the behaviours' vectors need.
size_t RoundedBlockSize(size_t size) { return (size + 15) & ~static_cast<size_t>(15); }

}  // namespace

bool BH_AIBehaviourPool_Create(size_t blockSize, uint32_t blockCount) {
  g_bReleaseWhenEmpty = false;
  return g_xPool.Create(blockCount, static_cast<uint32_t>(RoundedBlockSize(blockSize)));
}

void BH_AIBehaviourPool_Destroy() {
  if (g_xPool.InUse() == 0) {
    g_xPool.Release();
  } else {
    g_bReleaseWhenEmpty = true;
  }
}

bool BH_AIBehaviourPool_Exists() { return g_xPool.Exists(); }

uint32_t BH_AIBehaviourPool_InUse() { return g_xPool.InUse(); }

void* BH_AIBehaviourPool_Take(size_t size) {
  if (!g_xPool.Exists()) return ::operator new(size, std::nothrow);
  return size <= g_xPool.GetBlockSize() ? g_xPool.Take() : nullptr;
}

void BH_AIBehaviourPool_Give(void* block) {
  if (block == nullptr) return;
  if (g_xPool.Contains(block)) {
    g_xPool.Give(block);
    if (g_bReleaseWhenEmpty && g_xPool.InUse() == 0) BH_AIBehaviourPool_Destroy();
  } else {
    ::operator delete(block);
  }
}
