/*
 * Keeps two flags per environment batch, visible and potentially visible, and turns the second
 * into texture streaming requests. One static state holds the flags, a cell cache for the box
 * tests and the frame and visibility counters they were worked out for. The flag queries only read
 * that state, so an update must have run first; the texture pass runs it itself.
 */
#include "engine/render/lighting/Kovan_PC_EnvVisibility.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <vector>

#include "engine/core/math/Kovan_Bounds.h"
#include "engine/render/Kovan_Render.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "engine/render/Kovan_RenderMaterial.h"
#include "engine/render/Kovan_TextureStream.h"
#include "engine/render/Kovan_Visibility.h"
#include "engine/render/lighting/Kovan_PC_EnvBatches.h"
#include "engine/render/lighting/Kovan_PC_EnvironmentGeometry.h"
#include "engine/render/lighting/Kovan_PC_FlatEnvironment.h"

namespace {

constexpr uint32_t kInsidePriority = 20000;
// A squared distance, so the camera counts as inside from 0.01 units away.
constexpr float kInsideSquared = 0.0001f;
constexpr float kReachSquared = 900.0f;
constexpr float kPriorityScale = 10000.0f;
constexpr uint32_t kNoCell = 0xFFFFFFFFu;
// Albedo, normal, specular, transparency, self-illumination, environment, reflectivity,
// parallax, albedo detail, normal detail.
constexpr uint32_t kSlotWeights[kKovanRenderMaterialTextures] = {3, 2, 1, 4, 1, 1, 0, 1, 2, 2};

// The three vectors run parallel, indexed by batch, and m_uCount is the batch count they were
// sized for.
struct Visibility {
  size_t m_uCount = 0;
  uint32_t m_uFrame = 0;
  uint32_t m_uVisibilityUpdate = 0;
  bool m_bFrameValid = false;
  std::vector<uint8_t> m_auVisible;
  std::vector<uint8_t> m_auPotentiallyVisible;
  std::vector<uint32_t> m_auCellCache;
};

Visibility& State() {
  static Visibility s_xState;
  return s_xState;
}

void Bounds(const Kovan_PC_EnvironmentBatch& batch, float box[6]) {
  for (uint32_t i = 0; i < 6; ++i)
    box[i] = std::bit_cast<float>(batch.m_auWords[kKovanEnvBatchBoundsWord + i]);
}

uint32_t Cell(const Kovan_PC_EnvironmentBatch& batch) { return batch.m_auWords[kKovanEnvBatchModuleWord]; }

void Resize(Visibility& v, size_t count) {
  v.m_uCount = count;
  // Without this, an update in the same frame would return early and leave the zeroed flags
  // standing.
  v.m_bFrameValid = false;
  v.m_auVisible.assign(count, 0);
  v.m_auPotentiallyVisible.assign(count, 0);
  v.m_auCellCache.assign(count, kNoCell);
}

// An index past the flags reads as not visible, which also covers queries made before the first
// update.
bool IsFlagged(const std::vector<uint8_t>& flags, uint32_t batch) {
  return batch < flags.size() && flags[batch] != 0;
}

}  // namespace

void Kovan_Env_UpdateVisibility() {
  Visibility& v = State();
  const std::vector<Kovan_PC_EnvironmentBatch>& batches = Kovan_PC_GetEnvironmentGeometry().m_axBatches;
  if (batches.size() != v.m_uCount) Resize(v, batches.size());
  // The texture streaming's priority pass asks at the frame's start, before the frame's
  // visibility update: flags from then hold the last frame's view (none on the first).
  const uint32_t frame = Kovan_Render_GetFrameStats().m_uFrameCounter;
  const uint32_t update = Kovan_Visibility_GetUpdateCount();
  if (v.m_bFrameValid && frame == v.m_uFrame && update == v.m_uVisibilityUpdate) return;
  const uint32_t mask = Kovan_RenderCamera_GetCurrentMask();
  for (size_t i = 0; i < batches.size(); ++i) {
    // On the last batch this index is one past the end, which the prefetch ignores.
    Kovan_PC_Env_PrefetchBatch(static_cast<uint32_t>(i + 1));
    float box[6];
    Bounds(batches[i], box);
    const bool cell = Kovan_Visibility_IsCellVisible(Cell(batches[i]));
    // The tests are chained: a batch in a hidden cell skips both box tests, and a visible batch is
    // always potentially visible too.
    const bool potential =
        cell && Kovan_Visibility_IsBoxPotentiallyVisible(box, &v.m_auCellCache[i], mask, true);
    v.m_auPotentiallyVisible[i] = potential ? 1 : 0;
    v.m_auVisible[i] =
        potential && Kovan_Visibility_IsBoxVisible(box, &v.m_auCellCache[i], mask, true) ? 1 : 0;
  }
  v.m_uFrame = frame;
  v.m_uVisibilityUpdate = update;
  v.m_bFrameValid = true;
}

bool Kovan_Env_IsBatchVisible(uint32_t batch) { return IsFlagged(State().m_auVisible, batch); }
bool Kovan_Env_IsBatchPotentiallyVisible(uint32_t batch) {
  return IsFlagged(State().m_auPotentiallyVisible, batch);
}

// Straight ahead at 15 units, squared is 225 and k is 2, giving (1 - 0.25) x 2 x 10,000 = 15,000;
// to the side k is 1 and gives 7,500, and directly behind it gives 0.
uint32_t Kovan_Env_BatchPriority(uint32_t batch) {
  const std::vector<Kovan_PC_EnvironmentBatch>& batches = Kovan_PC_GetEnvironmentGeometry().m_axBatches;
  const Kovan_RenderCamera* camera = Kovan_RenderCamera_GetCurrent();
  if (batch >= batches.size() || camera == nullptr) return 0;
  float b[6];
  Bounds(batches[batch], b);
  const Kovan_Bounds box{b[0], b[1], b[2], b[3], b[4], b[5]};
  const Kovan_Vector3 position{camera->m_afPosition[0], camera->m_afPosition[1], camera->m_afPosition[2]};
  Kovan_Vector3 d;
  box.OffsetToPoint(position, &d);
  const float squared = d.LengthSquared();
  // This return also keeps the division below away from a zero length.
  if (squared <= kInsideSquared) return kInsidePriority;
  const Kovan_Vector3 forward{camera->m_afOrientation[0][2], camera->m_afOrientation[1][2],
                              camera->m_afOrientation[2][2]};
  const float k = Kovan_Dot(forward, d) / std::sqrt(squared) + 1.0f;
  // k runs from 0 to 2, and its clamp only absorbs rounding below 0. Past 30 units the first
  // factor turns negative, so the next line clamps the product before the unsigned cast, where it
  // would wrap to a huge priority.
  const float value = (1.0f - squared / kReachSquared) * std::max(k, 0.0f);
  return static_cast<uint32_t>(std::lround(std::max(value, 0.0f) * kPriorityScale));
}

void Kovan_Env_RaiseTexturePriorities() {
  Kovan_Env_UpdateVisibility();
  const std::vector<Kovan_PC_EnvironmentBatch>& batches = Kovan_PC_GetEnvironmentGeometry().m_axBatches;
  for (uint32_t i = 0; i < batches.size(); ++i) {
    if (!Kovan_Visibility_IsCellVisible(Cell(batches[i])) || !Kovan_Env_IsBatchPotentiallyVisible(i))
      continue;
    // One priority serves both layers: at 7,500 an albedo texture asks with 22,500 and a
    // transparency texture with 30,000. The largest request, 4 x 20,000, is far from overflowing.
    const uint32_t w = Kovan_Env_BatchPriority(i);
    for (uint32_t layer = 0; layer < 2; ++layer) {
      const Kovan_RenderMaterial* material = Kovan_PC_Env_GetBatchMaterial(i, layer);
      if (material == nullptr) continue;
      // A zero weight suppresses the request altogether, unlike a zero priority, which still asks.
      // Negative slots are skipped.
      for (int32_t slot = 0; slot < kKovanRenderMaterialTextures; ++slot)
        if (kSlotWeights[slot] != 0 && material->m_aiTextureSlots[slot] >= 0)
          Kovan_TextureStream_Request(material->m_aiTextureSlots[slot], kSlotWeights[slot] * w);
    }
  }
}

// Dropping the count to 0 makes the next update with batches resize and start its cell cache
// afresh. New geometry with the same number of batches would not trigger that by itself.
void Kovan_Env_FreeVisibility() {
  Visibility& v = State();
  v = Visibility{};
}
