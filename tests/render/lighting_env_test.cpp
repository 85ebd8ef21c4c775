// The environment batches' texture priorities from the current camera.

#include <gtest/gtest.h>

#include <bit>

#include "engine/render/Kovan_Render.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "engine/render/Kovan_Visibility.h"
#include "engine/render/lighting/Kovan_PC_EnvVisibility.h"
#include "engine/render/lighting/Kovan_PC_EnvironmentGeometry.h"
#include "engine/render/lighting/Kovan_PC_FlatEnvironment.h"

namespace {

Kovan_PC_EnvironmentBatch BatchAround(float centreX, float centreZ) {
  Kovan_PC_EnvironmentBatch batch;
  const float box[6] = {centreX - 1.0f, centreX + 1.0f, -1.0f, 1.0f, centreZ - 1.0f, centreZ + 1.0f};
  for (uint32_t i = 0; i < 6; ++i)
    batch.m_auWords[kKovanEnvBatchBoundsWord + i] = std::bit_cast<uint32_t>(box[i]);
  return batch;
}

class LightingEnvTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Kovan_RenderCamera_ResetViews();
    Kovan_RenderCamera_SelectViewport(0);
    Kovan_RenderCamera* camera = Kovan_RenderCamera_GetCurrent();
    ASSERT_NE(camera, nullptr);
    *camera = Kovan_RenderCamera{};  // at the origin looking along +z
  }
  void TearDown() override {
    Kovan_PC_EnvironmentGeometry_Clear();
    Kovan_Env_FreeVisibility();
    Kovan_RenderCamera_ResetViews();
  }
};

TEST_F(LightingEnvTest, PrioritiesFallWithDistanceAndBehindTheCamera) {
  Kovan_PC_EnvironmentGeometry& geometry = Kovan_PC_GetEnvironmentGeometry();
  geometry.m_axBatches = {BatchAround(0.0f, -0.5f), BatchAround(0.0f, 11.0f), BatchAround(0.0f, -11.0f),
                          BatchAround(0.0f, 31.0f), BatchAround(0.0f, 20.0f)};
  const struct {
    uint32_t batch;
    uint32_t priority;
  } kCases[] = {
      {0, 20000},  // inside, though the box lies mostly behind
      {1, 17778},  // 10 ahead: (1 - 100 / 900) x 2 x 10000
      {2, 0},      // 10 behind: forward . d / |d| = -1
      {3, 0},      // 30 ahead: at the reach
      {4, 11978},  // 19 ahead: (1 - 361 / 900) x 2 x 10000, rounded
  };
  for (const auto& c : kCases) EXPECT_EQ(Kovan_Env_BatchPriority(c.batch), c.priority) << c.batch;
  // Without visibility data every batch is seen; the flags follow the batch count.
  Kovan_Env_UpdateVisibility();
  for (uint32_t i = 0; i < 5; ++i) EXPECT_TRUE(Kovan_Env_IsBatchVisible(i));
  EXPECT_FALSE(Kovan_Env_IsBatchVisible(5));
}

// The texture streaming asks for the flags at the frame's start, before the frame's
// visibility update; the lit passes, after it, must see the frame's view, not the one the
// flags were first brought up to (on the first frame: nothing yet).
TEST_F(LightingEnvTest, FlagsAskedForBeforeTheFramesVisibilityUpdateAreWorkedOutAgainAfterIt) {
  Kovan_PC_GetEnvironmentGeometry().m_axBatches = {BatchAround(0.0f, 10.0f)};
  const float behind[3][3] = {{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}};
  const float ahead[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  Kovan_RenderCamera_SetOrientation(behind);
  Kovan_Env_UpdateVisibility();
  EXPECT_FALSE(Kovan_Env_IsBatchVisible(0));
  // Same frame: the camera turns to the batch, then the frame's visibility update runs.
  Kovan_RenderCamera_SetOrientation(ahead);
  Kovan_Env_UpdateVisibility();
  EXPECT_FALSE(Kovan_Env_IsBatchVisible(0)) << "worked out once a frame while the visibility holds";
  Kovan_Visibility_Update();
  Kovan_Env_UpdateVisibility();
  EXPECT_TRUE(Kovan_Env_IsBatchVisible(0));
}

}  // namespace
