/*
 * Hands out memory for one fixed step by moving a cursor that a rewind takes back to zero.
 */
#include "engine/physics/world/Kovan_Physics_StepPool.h"

#include "engine/physics/world/Kovan_Physics_PoolLog.h"

namespace {

constexpr size_t kFieldsInPool = kKovanStepPoolBytes / kKovanStepPoolFieldBytes;

// The storage holds real pointer-sized fields; the cursor counts budget bytes.
alignas(16) void* g_apStorage[kFieldsInPool];
size_t g_uCursor = 0;

}  // namespace

void* Kovan_Physics_StepPool_Alloc(size_t fields) {
  // Three fields from an empty pool move the cursor to 12, so the next block starts at
  // g_apStorage[3].
  const size_t start = g_uCursor;
  g_uCursor += fields * kKovanStepPoolFieldBytes;
  // Once past the end, later requests fail too until the rewind.
  if (g_uCursor > kKovanStepPoolBytes) {
    Kovan_Physics_PoolLog_Loss(kKovanPoolStep);
    return nullptr;
  }
  return &g_apStorage[start / kKovanStepPoolFieldBytes];
}

void Kovan_Physics_StepPool_Rewind() { g_uCursor = 0; }

size_t Kovan_Physics_StepPool_Used() { return g_uCursor; }
