/*
 * Hands out stimulus records from one file-wide block pool and counts those in use against a
 * limit. Take and Give move that count in step, so each successful take needs exactly one give.
 * Create destroys any earlier pool first, which also resets the limit and the count.
 */
#include "zell/perception/Zell_StimulusPool.h"

#include <memory>
#include <new>

#include "engine/core/containers/Kovan_BlockPool.h"
#include "zell/perception/Zell_Stimulus.h"

namespace {

constexpr uint32_t kRecordsPerBlock = 8;

struct Pool {
  std::unique_ptr<Kovan_BlockPool> m_pxBlocks;
  int32_t m_iLimit = 0;
  int32_t m_iInUse = 0;
};

Pool g_xPool;

}  // namespace

bool Zell_StimulusPool_Create(int32_t limit) {
  Zell_StimulusPool_Destroy();
  g_xPool.m_pxBlocks.reset(new (std::nothrow) Kovan_BlockPool(kRecordsPerBlock, sizeof(Zell_Stimulus)));
  g_xPool.m_iLimit = limit;
  return g_xPool.m_pxBlocks != nullptr;
}

void Zell_StimulusPool_Destroy() {
  if (g_xPool.m_pxBlocks) g_xPool.m_pxBlocks->DestroyBlock();
  g_xPool = Pool{};
}

bool Zell_StimulusPool_Exists() { return g_xPool.m_pxBlocks != nullptr; }

Zell_Stimulus* Zell_StimulusPool_Take() {
  // The limit is tested before the allocation: with a limit of 2 and two records out, a third take
  // gives null and the count stays 2.
  if (!g_xPool.m_pxBlocks || g_xPool.m_iInUse >= g_xPool.m_iLimit) return nullptr;
  void* memory = g_xPool.m_pxBlocks->Alloc();
  if (memory == nullptr) return nullptr;
  ++g_xPool.m_iInUse;
  // Constructing in place sets the defaults again, even where the memory held an earlier record.
  return new (memory) Zell_Stimulus();
}

void Zell_StimulusPool_Give(Zell_Stimulus* stimulus) {
  if (stimulus == nullptr || !g_xPool.m_pxBlocks) return;
  g_xPool.m_pxBlocks->Free(stimulus);
  --g_xPool.m_iInUse;
}

int32_t Zell_StimulusPool_GetInUse() { return g_xPool.m_iInUse; }
