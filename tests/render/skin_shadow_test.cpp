// Skins drawn as depth into a shadow view and through the skeleton-slot paths: the shadow
// projection, the shadow shaders and constants, the parts a shadow leaves out, depth as
// pixels, and the palette brought to world space and through the inverse binds.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/render/Kovan_PC_AnimatedDraw.h"
#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_ModelStore.h"
#include "engine/render/Kovan_PC_Render.h"
#include "engine/render/Kovan_PC_RenderServices.h"
#include "engine/render/Kovan_PC_SkinRoutines.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "engine/render/Kovan_RenderMaterial.h"
#include "platform/gfx/Kovan_D3D9Control.h"
#include "platform/gfx/Kovan_GfxLog.h"
#include "tests/render/colour_draws.h"
#include "tests/render/render_fixture.h"
#include "tests/render/skin_model_fixture.h"

namespace {

constexpr uint32_t kModelId = 0x5eed5ade;
constexpr uint32_t kModeOneHash = 0xB1;

// Row-vector transform p x m.
void Transform(const float p[4], const float m[4][4], float out[4]) {
  for (int c = 0; c < 4; ++c) out[c] = p[0] * m[0][c] + p[1] * m[1][c] + p[2] * m[2][c] + p[3] * m[3][c];
}

TEST(ShadowProjection, LooksAlongTheTurnedAxisWithTheSecondColumnNegated) {
  Kovan_PC_ShadowView view;
  view.m_afPosition[0] = 2.0f;
  view.m_fFieldOfView = 1.5707964f;  // a quarter turn: x / w = x / distance
  view.m_fNear = 1.0f;
  view.m_fFar = 9.0f;
  const float world[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  float m[4][4];
  Kovan_PC_ShadowViewProjection(view, world, m);
  const float ahead[4] = {2.0f, 0.0f, 5.0f, 1.0f}, up[4] = {2.0f, 1.0f, 5.0f, 1.0f}, right[4] = {3.0f, 0, 5.0f, 1};
  float clip[4];
  Transform(ahead, m, clip);
  EXPECT_NEAR(clip[0], 0.0f, 1e-5f);
  EXPECT_NEAR(clip[3], 5.0f, 1e-5f);
  EXPECT_GT(clip[2] / clip[3], 0.0f);
  EXPECT_LT(clip[2] / clip[3], 1.0f);
  Transform(up, m, clip);
  EXPECT_NEAR(clip[1] / clip[3], -0.2f, 1e-5f);  // the negated column turns y over
  Transform(right, m, clip);
  EXPECT_NEAR(clip[0] / clip[3], 0.2f, 1e-5f);
  Kovan_PC_SetShadowFieldOfViewScale(0.5f);  // a narrower view: twice the spread
  Kovan_PC_ShadowViewProjection(view, world, m);
  Kovan_PC_SetShadowFieldOfViewScale(1.0f);
  Transform(right, m, clip);
  EXPECT_NEAR(clip[0] / clip[3], 0.2f / std::tan(0.3926991f), 1e-4f);
}

TEST(SlotPalette, ToWorldSpaceOnceThenThroughTheInverseBinds) {
  float palette[3][4][4] = {};
  for (auto& bone : palette)
    for (int i = 0; i < 4; ++i) bone[i][i] = 1.0f;
  palette[1][3][1] = 2.0f;  // bone 1 two up in model space
  const float inverseBind[2][4][4] = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {-1, 0, 0, 1}},
                                      {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, -2, 0, 1}}};
  Kovan_PC_SkinLevel current{kModelId, 2, nullptr, 0.0f, inverseBind};
  Kovan_PC_AnimatedSlots slots;
  slots.m_pxCurrent = &current;
  slots.m_apxChains[0] = &current;
  slots.m_pafPalette = palette;
  slots.m_uPaletteCount = 3;
  slots.m_bPaletteInModelSpace = true;
  slots.m_afWorld[3][0] = 10.0f;
  Kovan_PC_PrepareSlotPalette(slots);
  EXPECT_FALSE(slots.m_bPaletteInModelSpace);
  // v x inverse bind x (bone x world): the translations add up.
  EXPECT_FLOAT_EQ(palette[0][3][0], 9.0f);
  EXPECT_FLOAT_EQ(palette[1][3][0], 10.0f);
  EXPECT_FLOAT_EQ(palette[1][3][1], 0.0f);
  EXPECT_FLOAT_EQ(palette[2][3][0], 0.0f);  // past the record's two bones: untouched
}

class SkinShadowTest : public RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    Kovan_PC_GetGraphicsOptions().width = 32;
    Kovan_PC_GetGraphicsOptions().height = 32;
    Kovan_PC_RenderInit();
    ASSERT_NE(Device(), nullptr);
    Kovan_RenderCamera_ResetViews();
    Kovan_RenderCamera_SelectViewport(0);
    Kovan_RenderCamera_Reset();
    Kovan_RenderMaterial* modeOne = Kovan_RenderMaterial_Create(kModeOneHash);
    ASSERT_NE(modeOne, nullptr);
    modeOne->m_iMode = 1;
    // Both windings, as the shadow projection turns y over; the mode-one part casts none.
    ASSERT_TRUE(MakeSkinModel(kModelId, {{0, 0}, {0, 0}, {kModeOneHash, 0}}, true));
    for (auto& bone : palette_)
      for (int i = 0; i < 4; ++i) bone[i][i] = 1.0f;
    level_.m_uModelId = kModelId;
    level_.m_uBoneCount = 1;
  }
  void TearDown() override {
    Kovan_PC_ModelClear();
    Kovan_RenderMaterial_Clear(true);
    Kovan_RenderCamera_ResetViews();
    RenderFixture::TearDown();
  }
  // A view 5 in front of the model's plane, looking at it, depth range 1..9.
  static Kovan_PC_ShadowView View() {
    Kovan_PC_ShadowView view;
    view.m_afPosition[2] = -4.5f;
    view.m_fFieldOfView = 1.5707964f;
    view.m_fNear = 1.0f;
    view.m_fFar = 9.0f;
    return view;
  }
  float palette_[2][4][4] = {};
  Kovan_PC_SkinLevel level_;
};

TEST_F(SkinShadowTest, ShadowsDrawDepthWithTheShadowShadersAndSkipModeOneParts) {
  Kovan_PC_AnimatedDraw draw;
  draw.m_pxLevel = &level_;
  draw.m_pafPalette = palette_;
  draw.m_uPaletteCount = 1;
  Device()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
  Kovan_Gfx_GetControl().drawLog.clear();
  Device()->BeginScene();
  Kovan_PC_DrawAnimatedShadow(draw, View());
  Device()->EndScene();
  const auto draws = ColourDraws();
  ASSERT_EQ(draws.size(), 2u);  // the mode-one part casts no shadow
  EXPECT_EQ(draws[0]->vertexConstants[kKovanSkinShadowDepthRegister * 4 + 0], 1.0f);
  EXPECT_FLOAT_EQ(draws[0]->vertexConstants[kKovanSkinShadowDepthRegister * 4 + 1], 0.125f);
  EXPECT_EQ(draws[0]->alphaTest, 0u);
  EXPECT_EQ(draws[0]->alphaBlend, 0u);
  EXPECT_EQ(draws[0]->zWrite, 1u);
  EXPECT_FALSE(draws[0]->missingRoutine);
  // The plane lies 5 from the view: depth (5 - 1) / 8 = 0.5 in every channel.
  const uint32_t pixel = PixelAt(16, 16);
  EXPECT_NEAR(static_cast<int>(pixel & 0xFF), 128, 1);
  EXPECT_EQ(pixel & 0xFF, (pixel >> 8) & 0xFF);
  EXPECT_EQ(pixel & 0xFF, (pixel >> 16) & 0xFF);
}

TEST_F(SkinShadowTest, EverySlotWithAChainDrawsAndTheSlotShadowPreparesOnlySlotZero) {
  Kovan_PC_AnimatedSlots slots;
  slots.m_apxChains[0] = &level_;
  slots.m_apxChains[2] = &level_;
  slots.m_pxCurrent = &level_;
  slots.m_pafPalette = palette_;
  slots.m_uPaletteCount = 1;
  slots.m_bPaletteInModelSpace = true;
  Kovan_Gfx_GetControl().drawLog.clear();
  Device()->BeginScene();
  Kovan_PC_DrawAnimatedSlots(slots, 1);
  Device()->EndScene();
  EXPECT_FALSE(slots.m_bPaletteInModelSpace);
  EXPECT_EQ(ColourDraws().size(), 2u * 3u);  // two slots, three parts each

  const Kovan_PC_SkinLevel other{kModelId, 1, nullptr, 0.0f};
  slots.m_pxCurrent = &other;  // not slot 0's chain: the palette stays as it is
  slots.m_bPaletteInModelSpace = true;
  Kovan_Gfx_GetControl().drawLog.clear();
  Device()->BeginScene();
  Kovan_PC_DrawAnimatedSlotsShadow(slots, View());
  Device()->EndScene();
  EXPECT_TRUE(slots.m_bPaletteInModelSpace);
  EXPECT_EQ(ColourDraws().size(), 2u);
}

}  // namespace
