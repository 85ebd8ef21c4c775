// The render-state cache: preset tables, the compare-before-set convention and stale
// texture slots.

#include "engine/render/Kovan_PC_Shaders.h"
#include "tests/render/render_fixture.h"

namespace {

// Checks that render-state requests reach the device only when something changes, and that preset
// numbers turn into the right Direct3D states. Requests go through the cache, and the results are
// read back from the software device's own pipeline, so a value that was merely stored does not
// pass as one that was set. The counters in the graphics control show how many calls got through.
// They are running totals, so each test compares them with a value taken beforehand.
class RenderStatesTest : public RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    // A fatal failure in SetUp makes googletest skip the test body, so the tests can use Device()
    // without checking it.
    ASSERT_TRUE(Kovan_PC_CreateDevice());
  }
  DWORD Stage(DWORD stage, D3DTEXTURESTAGESTATETYPE state) {
    return Device()->GetPipeline().stageStates[stage][state];
  }
  DWORD State(D3DRENDERSTATETYPE state) { return Device()->GetPipeline().renderStates[state]; }
};

TEST_F(RenderStatesTest, RequestsSetAStateOnlyWhenItChanges) {
  uint64_t& sets = Kovan_Gfx_GetControl().renderStateSets;
  const uint64_t before = sets;
  Kovan_PC_RequestDepthWrite(true);  // already on
  // Mode 0 is already current on a new device, so this request adds nothing to the count, just
  // like the depth write above.
  Kovan_PC_RequestCullMode(0);
  EXPECT_EQ(sets, before);
  Kovan_PC_RequestCullMode(2);
  EXPECT_EQ(sets, before + 1);
  Kovan_PC_RequestCullMode(2);
  EXPECT_EQ(sets, before + 1);
  EXPECT_EQ(State(D3DRS_CULLMODE), static_cast<DWORD>(D3DCULL_CCW));
}

struct BlendCase {
  int32_t preset;
  DWORD source, dest;
  bool blending;
};

// Joins the device set-up of RenderStatesTest with a parameter, so each preset starts on a fresh
// device.
class BlendPresetTest : public RenderStatesTest, public ::testing::WithParamInterface<BlendCase> {};

TEST_P(BlendPresetTest, MapsToBlendFactors) {
  const BlendCase& c = GetParam();
  Kovan_PC_GetRenderStates().SetBlendMode(c.preset);
  EXPECT_EQ(State(D3DRS_SRCBLEND), c.source);
  EXPECT_EQ(State(D3DRS_DESTBLEND), c.dest);
  EXPECT_EQ(State(D3DRS_ALPHABLENDENABLE) != 0, c.blending);
}

INSTANTIATE_TEST_SUITE_P(Presets, BlendPresetTest,
                         ::testing::Values(BlendCase{1, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, true},
                                           BlendCase{2, D3DBLEND_ZERO, D3DBLEND_INVSRCCOLOR, true},
                                           BlendCase{4, D3DBLEND_DESTCOLOR, D3DBLEND_SRCCOLOR, true},
                                           BlendCase{9, D3DBLEND_DESTCOLOR, D3DBLEND_ONE, true},
                                           BlendCase{13, D3DBLEND_ONE, D3DBLEND_ONE, true},
                                           BlendCase{0, D3DBLEND_ONE, D3DBLEND_ZERO, false}));

TEST_F(RenderStatesTest, UnlistedBlendPresetIsOnlyStored) {
  const uint64_t before = Kovan_Gfx_GetControl().renderStateSets;
  // Preset 10 has no factors of its own: the number is remembered and no device state is touched,
  // on the first request or on a repeat.
  Kovan_PC_RequestBlendMode(10);
  EXPECT_EQ(Kovan_PC_GetRenderStates().m_iBlendPreset, 10);
  EXPECT_EQ(Kovan_Gfx_GetControl().renderStateSets, before);
  Kovan_PC_RequestBlendMode(10);
  EXPECT_EQ(Kovan_Gfx_GetControl().renderStateSets, before);
}

TEST_F(RenderStatesTest, CombinePreset21OnlyUnbindsThePixelShader) {
  Kovan_PC_SetPixelShader(12);
  ASSERT_NE(Device()->GetPipeline().pixelShader, nullptr);
  Kovan_PC_GetRenderStates().SetTextureCombine(5);
  // A copy, not a reference; otherwise the comparison after preset 21 would hold the stages
  // against themselves.
  const auto stagesBefore = Device()->GetPipeline().stageStates;
  // Bound again so that preset 21 surely has a shader to remove, whatever preset 5 did to the
  // binding.
  Kovan_PC_SetPixelShader(12);
  Kovan_PC_GetRenderStates().SetTextureCombine(21);
  EXPECT_EQ(Device()->GetPipeline().pixelShader, nullptr);
  EXPECT_EQ(Device()->GetPipeline().stageStates, stagesBefore);
  EXPECT_EQ(Kovan_PC_GetRenderStates().m_iCombinePreset, 21);
}

TEST_F(RenderStatesTest, CombinePreset22AppliesPresetZeroAndKeeps22) {
  // Starts from another preset, so that the stage values checked below have to come from the call
  // with 22.
  Kovan_PC_GetRenderStates().SetTextureCombine(3);
  Kovan_PC_GetRenderStates().SetTextureCombine(22);
  EXPECT_EQ(Kovan_PC_GetRenderStates().m_iCombinePreset, 22);
  EXPECT_EQ(Stage(0, D3DTSS_COLOROP), static_cast<DWORD>(D3DTOP_MODULATE));
  EXPECT_EQ(Stage(1, D3DTSS_COLOROP), static_cast<DWORD>(D3DTOP_DISABLE));
}

TEST_F(RenderStatesTest, CombinePresetsWithTextureFactorAndLerp) {
  Kovan_PC_GetRenderStates().SetTextureCombine(11);
  EXPECT_EQ(State(D3DRS_TEXTUREFACTOR), 0x00510080u);
  EXPECT_EQ(Stage(0, D3DTSS_COLORARG1), D3DTA_TFACTOR);
  Kovan_PC_GetRenderStates().SetTextureCombine(16);
  EXPECT_EQ(Stage(1, D3DTSS_COLOROP), static_cast<DWORD>(D3DTOP_LERP));
  // In a lerp, argument 0 is the weight: at 0.25 the result is a quarter of argument 1 and three
  // quarters of argument 2. Here the weight comes from the texture factor.
  EXPECT_EQ(Stage(1, D3DTSS_COLORARG0), D3DTA_TFACTOR);
  EXPECT_EQ(Stage(3, D3DTSS_ALPHAOP), static_cast<DWORD>(D3DTOP_DISABLE));
  Kovan_PC_GetRenderStates().SetTextureCombine(2);
  // The complement flag is combined with the source and makes the stage read 1 - x, so 0.25 is
  // read as 0.75.
  EXPECT_EQ(Stage(1, D3DTSS_COLORARG1), D3DTA_CURRENT | D3DTA_COMPLEMENT);
}

TEST_F(RenderStatesTest, StaleSlotIsBoundAgain) {
  Kovan_PC_RequestTexture(0, 5);
  const uint64_t before = Kovan_Gfx_GetControl().textureSets;
  Kovan_PC_RequestTexture(0, 5);
  EXPECT_EQ(Kovan_Gfx_GetControl().textureSets, before);
  Kovan_PC_MarkTexturesStale();  // an effect bound its own textures
  Kovan_PC_RequestTexture(0, 5);
  EXPECT_EQ(Kovan_Gfx_GetControl().textureSets, before + 1);
}

TEST_F(RenderStatesTest, AlphaReferenceTakesEffectThroughAlphaTest) {
  // Writing the field sends nothing to the device; SetAlphaTest passes it on together with the
  // compare function. With GREATER, an alpha of 128 fails and 129 passes.
  Kovan_PC_GetRenderStates().m_iAlphaReference = 128;
  Kovan_PC_GetRenderStates().SetAlphaTest(true);
  EXPECT_EQ(State(D3DRS_ALPHAREF), 128u);
  EXPECT_EQ(State(D3DRS_ALPHAFUNC), static_cast<DWORD>(D3DCMP_GREATER));
}

}  // namespace
