// The environment shadow pass's choice of batches: a camera at the origin looking along
// +z (near 0.1, far 10, 90 degrees high and about 127 wide, so that its corners reach
// past the far distance sideways) against batches in front, behind, beside, at
// the far distance and across the camera, and against the materials that cast no shadow.

#include <gtest/gtest.h>

#include <bit>

#include "engine/render/Kovan_RenderMaterial.h"
#include "engine/render/lighting/Kovan_PC_EnvShadow.h"
#include "engine/render/lighting/Kovan_PC_EnvVisibility.h"
#include "engine/render/lighting/Kovan_PC_EnvironmentGeometry.h"
#include "engine/render/lighting/Kovan_PC_FlatEnvironment.h"

namespace {

constexpr float kNear = 0.1f, kFar = 10.0f;

Kovan_PC_EnvShadowCamera LookingAlongZ() {
  Kovan_PC_EnvShadowCamera camera;
  camera.m_fFar = kFar;
  camera.m_afViewProjection[0][0] = 0.5f;
  camera.m_afViewProjection[1][1] = 1.0f;
  camera.m_afViewProjection[2][2] = kFar / (kFar - kNear);
  camera.m_afViewProjection[3][2] = -kNear * kFar / (kFar - kNear);
  camera.m_afViewProjection[2][3] = 1.0f;
  return camera;
}

class EnvShadowTest : public ::testing::Test {
 protected:
  void SetUp() override { Kovan_RenderMaterial_Clear(true); }
  void TearDown() override {
    Kovan_PC_GetEnvironmentGeometry().m_axBatches.clear();
    Kovan_RenderMaterial_Clear(true);
  }
  // One batch of the given bounds (min x, max x, min y, max y, min z, max z) and material.
  static void SetBatch(const float bounds[6], uint32_t material) {
    Kovan_PC_EnvironmentBatch batch;
    batch.m_auWords[kKovanEnvBatchMaterialWord] = material;
    for (uint32_t b = 0; b < 6; ++b) batch.m_auWords[kKovanEnvBatchBoundsWord + b] = std::bit_cast<uint32_t>(bounds[b]);
    Kovan_PC_GetEnvironmentGeometry().m_axBatches = {batch};
  }
};

TEST_F(EnvShadowTest, OnlyBatchesNearAndInFrontOfTheCameraCast) {
  struct Case {
    const char* m_szName;
    float m_afBounds[6];
    bool m_bCasts;
  };
  const Case cases[] = {
      {"ahead", {-1, 1, -1, 1, 4, 5}, true},
      {"across the camera", {-1, 1, -1, 1, -1, 3}, true},
      {"touching the search box", {10, 10.5f, -1, 1, 8, 9}, true},
      {"behind", {-1, 1, -1, 1, -5, -4}, false},
      {"beyond the far distance", {-1, 1, -1, 1, 10.5f, 11}, false},
      // Inside the search box, outside the view's side planes.
      {"beside", {8, 9, -1, 1, 2, 3}, false},
      {"above", {-1, 1, 6, 7, 2, 3}, false},
      // Inside the wide view, past the search box on x.
      {"wide and far", {10.5f, 11, -1, 1, 9, 10}, false},
  };
  for (const Case& c : cases) {
    SetBatch(c.m_afBounds, 0);
    EXPECT_EQ(Kovan_PC_Env_CastsShadow(0, LookingAlongZ()), c.m_bCasts) << c.m_szName;
  }
  EXPECT_FALSE(Kovan_PC_Env_CastsShadow(1, LookingAlongZ()));
}

TEST_F(EnvShadowTest, ShadowlessBlendedAndWaterMaterialsDoNotCastButDecalsDo) {
  struct Case {
    const char* m_szName;
    int32_t m_iMode, m_iBlendMode;
    uint32_t m_uDrawFlags;
    bool m_bWater, m_bCasts;
  };
  const Case cases[] = {
      {"opaque", 0, 0, 0, false, true},          {"mode one", 1, 0, 0, false, false},
      {"alpha blended", 0, 2, 0, false, false},  {"additive", 0, 1, 0, false, false},
      {"blended decal", 0, 2, 1, false, true},   {"water", 0, 0, 0, true, false},
  };
  const float ahead[6] = {-1, 1, -1, 1, 4, 5};
  for (const Case& c : cases) {
    Kovan_RenderMaterial_Clear(true);
    Kovan_RenderMaterial* material = Kovan_RenderMaterial_Create(0xCA57);
    material->m_iMode = c.m_iMode;
    material->m_iBlendMode = c.m_iBlendMode;
    material->m_uDrawFlags = c.m_uDrawFlags;
    material->m_bWater = c.m_bWater;
    SetBatch(ahead, 0xCA57);
    EXPECT_EQ(Kovan_PC_Env_CastsShadow(0, LookingAlongZ()), c.m_bCasts) << c.m_szName;
  }
}

}  // namespace
