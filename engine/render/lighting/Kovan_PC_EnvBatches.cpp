/*
 * Reads single batch records out of the loaded environment geometry and keeps a fixed-size queue
 * of water batches. The record accessors go through one bounds-checked lookup, so an index past
 * the end yields false, 0, null or no work instead of a bad read. The queue is a static that
 * outlives the frame: it must be cleared before it is filled again, or old entries stay and use up
 * its capacity.
 */
#include "engine/render/lighting/Kovan_PC_EnvBatches.h"

#include <array>
#include <bit>

#include "engine/render/Kovan_RenderMaterial.h"
#include "engine/render/lighting/Kovan_PC_EnvVisibility.h"
#include "engine/render/lighting/Kovan_PC_EnvironmentGeometry.h"
#include "engine/render/lighting/Kovan_PC_FlatEnvironment.h"

namespace {

constexpr uint32_t kPrefetchStep = 16;

struct WaterList {
  std::array<uint32_t, kKovanEnvWaterCapacity> m_auBatches{};
  uint32_t m_uCount = 0;
};

WaterList& Water() {
  static WaterList s_xWater;
  return s_xWater;
}

// The pointer leads into the geometry's own vector, so it must not be kept across a reload.
const Kovan_PC_EnvironmentBatch* Batch(uint32_t index) {
  const Kovan_PC_EnvironmentGeometry& g = Kovan_PC_GetEnvironmentGeometry();
  return index < g.m_axBatches.size() ? &g.m_axBatches[index] : nullptr;
}

}  // namespace

uint32_t Kovan_PC_Env_GetBatchCount() {
  return static_cast<uint32_t>(Kovan_PC_GetEnvironmentGeometry().m_axBatches.size());
}

bool Kovan_PC_Env_GetBatchBounds(uint32_t batch, float bounds[6]) {
  const Kovan_PC_EnvironmentBatch* record = Batch(batch);
  if (record == nullptr) return false;
  // The words are raw 32-bit values whose bits are reinterpreted: 0x3F800000 reads as 1.0, not as
  // 1065353216.
  for (uint32_t i = 0; i < 6; ++i) bounds[i] = std::bit_cast<float>(record->m_auWords[kKovanEnvBatchBoundsWord + i]);
  return true;
}

uint32_t Kovan_PC_Env_GetBatchCell(uint32_t batch) {
  const Kovan_PC_EnvironmentBatch* record = Batch(batch);
  return record != nullptr ? record->m_auWords[kKovanEnvBatchModuleWord] : 0;
}

const Kovan_RenderMaterial* Kovan_PC_Env_GetBatchMaterial(uint32_t batch, uint32_t layer) {
  const Kovan_PC_EnvironmentBatch* record = Batch(batch);
  if (record == nullptr || layer > 1) return nullptr;
  if (layer == 0) return Kovan_RenderMaterial_Find(record->m_auWords[kKovanEnvBatchMaterialWord], true);
  // Zero means there is no second layer, so it is never looked up as a name hash.
  const uint32_t second = record->m_auWords[kKovanEnvBatchSecondMaterialWord];
  return second != 0 ? Kovan_RenderMaterial_Find(second, true) : nullptr;
}

void Kovan_PC_Env_PrefetchBatch(uint32_t batch) {
  const Kovan_PC_EnvironmentBatch* record = Batch(batch);
  if (record == nullptr) return;
  const auto* bytes = reinterpret_cast<const char*>(record->m_auWords.data());
  for (uint32_t offset = 0; offset < sizeof(record->m_auWords); offset += kPrefetchStep)
    __builtin_prefetch(bytes + offset);
}

bool Kovan_PC_Env_QueueWater(uint32_t batch) {
  WaterList& water = Water();
  if (water.m_uCount >= kKovanEnvWaterCapacity) return false;
  water.m_auBatches[water.m_uCount++] = batch;
  return true;
}

uint32_t Kovan_PC_Env_GetWaterCount() { return Water().m_uCount; }

// 0 is also a real batch index, so callers must bound the slot by the water count, not test the
// result.
uint32_t Kovan_PC_Env_GetWaterBatch(uint32_t slot) {
  return slot < Water().m_uCount ? Water().m_auBatches[slot] : 0;
}

void Kovan_PC_Env_ClearWater() { Water() = WaterList{}; }
