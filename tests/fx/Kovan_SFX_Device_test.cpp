// The special effects on the graphics stand-in: a corona and a static decal reach the
// colour buffer through the effects' own routines, with the colours the loaded records
// give (the image computed from the records equals the device's pixels).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "engine/core/Kovan_Hash.h"
#include "engine/core/registry/Kovan_StaticRegistrations.h"
#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/fx/Kovan_Corona.h"
#include "engine/fx/Kovan_CoronaRender.h"
#include "engine/fx/Kovan_DecalRender.h"
#include "engine/fx/Kovan_FXComposite_Leaves.h"
#include "engine/fx/Kovan_FXComposite_Registry.h"
#include "engine/fx/Kovan_PlacedCoronas.h"
#include "engine/fx/Kovan_SpecialFX.h"
#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_Effect.h"
#include "engine/render/Kovan_PC_Render.h"
#include "engine/render/Kovan_PC_RenderChunks.h"
#include "engine/render/Kovan_PC_RenderServices.h"
#include "engine/render/Kovan_PC_RenderStates.h"
#include "engine/render/Kovan_Render_ScreenQuad.h"
#include "engine/render/Kovan_RenderChunks.h"
#include "engine/render/Kovan_Texture.h"
#include "platform/gfx/Kovan_D3D9Control.h"
#include "platform/gfx/Kovan_D3D9Device.h"
#include "platform/gfx/Kovan_GfxLog.h"
#include "tests/fx/Kovan_FxDeviceTestSupport.h"
#include "tools/fx/Kovan_SFXSample.h"

namespace {

constexpr D3DCOLOR kGrey = 0x00101010;
constexpr int32_t kGlowDepthPull = 3;  // the corona kind's field

class SFXDevice : public Kovan_FxDeviceTest {
 protected:
  void SetUp() override {
    Kovan_FxDeviceTest::SetUp();
    Kovan_Gfx_GetControl().logDraws = true;
    Kovan_Render_GetSwitches().m_abSwitch[kKovanSwitchCoronas] = true;
    Kovan_Render_GetSwitches().m_abSwitch[kKovanSwitchDecals] = true;
    Device()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kGrey, 1.0f, 0);
  }
  uint32_t Centre() const {
    return m_pxTarget->ReadPixel(m_pxTarget->Width() / 2, m_pxTarget->Height() / 2) & 0xFFFFFF;
  }
  uint32_t Corner() const { return m_pxTarget->ReadPixel(0, 0) & 0xFFFFFF; }
  // The sample level's effect chunks, loaded as the program's run loads them.
  bool LoadSampleEffects() {
    Kovan_RenderChunks_Install();
    Kovan_PC_RenderChunk_SetEffectsHook(Kovan_Decal_LoadRenderChunk);
    Kovan_ChunkWriter chunks;
    Kovan_SFXSample_AddEffects(chunks);
    const bool loaded = Load(chunks, "sample_effects.kvr");
    Kovan_PC_RenderChunk_SetEffectsHook(nullptr);
    return loaded;
  }
  // The sample's effects loaded without the level's own corona, and "Sample.Burst" grown
  // with every child and placed at `at`, its glow drawn where it stands (a pulled glow is
  // drawn against the scene's depth texture, which these frames have none of); null when
  // any of it is missing.
  Kovan_FXComposite_Element* GrowSampleBurst(const Kovan_Vector3& at) {
    Kovan_EffectRegistry_Clear();
    Kovan_StaticRegistrations_Register(Kovan_FXComposite_EngineKinds());
    Kovan_FXComposite_Init();
    if (!LoadSampleEffects()) return nullptr;
    Kovan_PlacedCoronas_Clear();
    auto* glow = static_cast<Kovan_FXComposite_FlatDef*>(
        Kovan_FXComposite_FindDefinition(Kovan_Hash_NameNoCase("Sample.Burst.Glow")));
    Kovan_FXComposite_Element* burst =
        glow != nullptr ? Kovan_FXComposite_CreateElement(Kovan_Hash_NameNoCase(kKovanSFXSampleComposite)) : nullptr;
    if (burst == nullptr) return nullptr;
    glow->SetFloat(kGlowDepthPull, 0, 0.0f);
    const uint32_t every = kKovanFXParamEvery;
    burst->SetParameters(Kovan_FxParamList::Of(1, &every));
    Kovan_FXBuildCounts counts;
    burst->Bind(nullptr, counts);
    burst->Place(at, Kovan_Matrix33::Identity());
    return burst;
  }
  // The corona of the burst's glow, null without one.
  static const Kovan_Corona* GlowOf(Kovan_FXComposite_Element* burst) {
    auto* glow = dynamic_cast<Kovan_FXComposite_CoronaElement*>(burst->FindByPath(Kovan_FXComposite_ChildPath(0, 1)));
    return glow != nullptr ? Kovan_CoronaPool_Find(glow->GetHandle()) : nullptr;
  }
  // Each channel of the grey plus `add` (0..1 each), clamped, as the additive blend gives it.
  static uint32_t GreyPlus(const float (&add)[3]) {
    uint32_t pixel = 0;
    for (int c = 0; c < 3; ++c) {
      const float value = 16.0f + add[c] * 255.0f;
      pixel = pixel << 8 | static_cast<uint32_t>(value > 255.0f ? 255.0f : value + 0.5f);
    }
    return pixel;
  }
  // The pixels that differ from the image computed from a corona record: the grey
  // everywhere but the corona's screen square, which holds grey plus its colour at its
  // intensity (a pixel's grain either side of the square's edges is left out). `lit`
  // counts the pixels that are not grey.
  uint32_t CoronaSquareMisses(const Kovan_Corona& corona, uint32_t* lit) const {
    const Kovan_CoronaView view = Kovan_CoronaView_Of(*Kovan_RenderCamera_GetCurrent());
    const float intensity = Kovan_Corona_Intensity(corona, view);
    const float add[3] = {corona.m_afColour[0] * intensity / 255.0f,
                          corona.m_afColour[1] * intensity / 255.0f,
                          corona.m_afColour[2] * intensity / 255.0f};
    // The square's corners on the screen, from the record's position and size.
    const D3DXMATRIX& viewProjection = Kovan_PC_GetViewProjectionMatrix();
    auto screen = [&](const Kovan_Vector3& p, float* x, float* y) {
      float clip[4];
      for (int c = 0; c < 4; ++c)
        clip[c] = p.x * viewProjection.m[0][c] + p.y * viewProjection.m[1][c] + p.z * viewProjection.m[2][c] +
                  viewProjection.m[3][c];
      *x = (clip[0] / clip[3] + 1.0f) * 0.5f * static_cast<float>(m_pxTarget->Width());
      *y = (1.0f - clip[1] / clip[3]) * 0.5f * static_cast<float>(m_pxTarget->Height());
    };
    float x0, y0, x1, y1;
    screen(corona.m_xPosition - view.m_xRight * corona.m_fSize - view.m_xUp * corona.m_fSize, &x0, &y0);
    screen(corona.m_xPosition + view.m_xRight * corona.m_fSize + view.m_xUp * corona.m_fSize, &x1, &y1);
    const float left = std::min(x0, x1), right = std::max(x0, x1), top = std::min(y0, y1),
                bottom = std::max(y0, y1);
    EXPECT_GT(right - left, 2.0f);
    uint32_t differing = 0;
    *lit = 0;
    for (UINT y = 0; y < m_pxTarget->Height(); ++y) {
      for (UINT x = 0; x < m_pxTarget->Width(); ++x) {
        const float cx = static_cast<float>(x) + 0.5f, cy = static_cast<float>(y) + 0.5f;
        const bool inside = cx > left + 1.0f && cx < right - 1.0f && cy > top + 1.0f && cy < bottom - 1.0f;
        const bool outside = cx < left - 1.0f || cx > right + 1.0f || cy < top - 1.0f || cy > bottom + 1.0f;
        const uint32_t pixel = m_pxTarget->ReadPixel(x, y) & 0xFFFFFF;
        *lit += pixel != kGrey ? 1 : 0;
        if (inside && pixel != GreyPlus(add)) ++differing;
        if (outside && pixel != kGrey) ++differing;
      }
    }
    return differing;
  }
};

TEST_F(SFXDevice, ACoronaAddsItsColourTimesItsIntensity) {
  const float colour[3] = {1.0f, 0.6f, 0.2f};
  for (const float z : {10.0f, 70.0f}) {
    SCOPED_TRACE(z);
    Device()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kGrey, 1.0f, 0);
    Kovan_CoronaPool_Clear();
    const int32_t corona = Kovan_CoronaPool_Create();
    Kovan_Corona_SetPosition(corona, {0.0f, 0.0f, z});
    Kovan_Corona_SetSize(corona, z / 10.0f);  // the same size on screen at both distances
    Kovan_Corona_SetTexture(corona, 0);
    Kovan_Corona_SetColour(corona, colour[0], colour[1], colour[2]);
    const float intensity = Kovan_Corona_Intensity(*Kovan_CoronaPool_Find(corona),
                                                   Kovan_CoronaView_Of(*Kovan_RenderCamera_GetCurrent()));
    Kovan_Gfx_GetControl().drawLog.clear();
    Kovan_SpecialFX_RenderMain();
    const std::vector<const Kovan_GfxDrawRecord*> draws = Kovan_Gfx_Records(Kovan_GfxRecordKind::Draw);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0]->effect.effect, "Coronas");
    EXPECT_FALSE(draws[0]->missingRoutine);
    const float expected[3] = {colour[0] * intensity / 255.0f, colour[1] * intensity / 255.0f,
                               colour[2] * intensity / 255.0f};
    EXPECT_NEAR(static_cast<float>(Centre() >> 8 & 0xFF), static_cast<float>(GreyPlus(expected) >> 8 & 0xFF),
                1.0f);
    EXPECT_NEAR(static_cast<float>(Centre() & 0xFF), static_cast<float>(GreyPlus(expected) & 0xFF), 1.0f);
    EXPECT_EQ(Corner(), kGrey);
  }
}

TEST_F(SFXDevice, AStaticDecalBlendsItsLightingColourOverTheScene) {
  Kovan_StaticDecalBatch batch;
  const float corners[4][2] = {{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}};
  for (const auto& corner : corners) {
    Kovan_DecalVertex vertex{};
    vertex.m_afPosition[0] = corner[0];
    vertex.m_afPosition[1] = corner[1];
    vertex.m_afPosition[2] = 10.0f;
    vertex.m_afTexcoord0[3] = 1.0f;
    vertex.m_afTexcoord1[3] = 1.0f;
    vertex.m_afTexcoord2[3] = 0.5f;
    vertex.m_afTexcoord3[3] = 0.0f;
    batch.m_axVertices.push_back(vertex);
  }
  batch.m_auIndices = {0, 1, 2, 0, 2, 3};
  const float bounds[6] = {-1.0f, 1.0f, -1.0f, 1.0f, 10.0f, 10.0f};
  for (int i = 0; i < 6; ++i) batch.m_afBounds[i] = bounds[i];
  Kovan_Bytes data;
  Kovan_ByteWriter writer;
  writer.I32(1).I32(batch.m_iCell).U32(0).I32(4).I32(6);
  for (float b : bounds) writer.F32(b);
  for (const Kovan_DecalVertex& vertex : batch.m_axVertices) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(&vertex);
    writer.Raw(Kovan_Bytes(bytes, bytes + sizeof(vertex)));
  }
  for (uint16_t index : batch.m_auIndices) writer.U16(index);
  Kovan_BufferStream stream(writer.Bytes().data(), writer.Bytes().size());
  ASSERT_TRUE(Kovan_StaticDecals_Read(stream, writer.Bytes().size()));
  Kovan_Gfx_GetControl().drawLog.clear();
  Kovan_StaticDecals_Render();
  const std::vector<const Kovan_GfxDrawRecord*> draws = Kovan_Gfx_Records(Kovan_GfxRecordKind::Draw);
  ASSERT_EQ(draws.size(), 2u);  // colour, then coverage
  EXPECT_EQ(draws[0]->effect.effect, "Decals");
  EXPECT_FALSE(draws[0]->missingRoutine);
  EXPECT_EQ(Centre(), 0xFF8000u);  // the lighting colour at full alpha over the grey
  EXPECT_EQ(Corner(), kGrey);
}

}  // namespace

namespace {

// The sample level's effects as the program's run loads them, drawn from the level's
// start view: the frame equals the image computed from the loaded corona record (the
// grey everywhere but the corona's screen square, which holds grey plus its colour at
// its intensity) and the static scorch is loaded for the decal pass.
TEST_F(SFXDevice, TheSampleLevelsEffectsDrawAsTheirRecordsSay) {
  ASSERT_TRUE(LoadSampleEffects());
  ASSERT_EQ(Kovan_PlacedCoronas_Count(), 1);
  ASSERT_EQ(Kovan_StaticDecals_Get().size(), 1u);
  const Kovan_Corona* corona = Kovan_CoronaPool_Find(Kovan_PlacedCoronas_Get(0)->m_iCorona);
  ASSERT_NE(corona, nullptr);
  const float eye[3] = {5.0f, -1.7f, 0.5f};
  Kovan_RenderCamera_SetPosition(eye);
  Device()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kGrey, 1.0f, 0);
  Kovan_SpecialFX_RenderMain();

  uint32_t lit = 0;
  EXPECT_EQ(CoronaSquareMisses(*corona, &lit), 0u);
  EXPECT_GT(lit, 0u);
}

}  // namespace

namespace {

// The sample's composite "Sample.Burst" grown and drawn in front of the camera, without
// the level's own corona: its glow is the square computed from its corona definition, in the
// colour its warm-up modulator gives, dim red at the start and the definition's own once
// the warm-up is over.
TEST_F(SFXDevice, TheSampleBurstsGlowDrawsInItsWarmUpColour) {
  const Kovan_Vector3 at{0.0f, 0.0f, 10.0f};
  Kovan_FXComposite_Element* burst = GrowSampleBurst(at);
  ASSERT_NE(burst, nullptr);
  const Kovan_Corona* corona = GlowOf(burst);
  ASSERT_NE(corona, nullptr);

  struct Step {
    float seconds;        // since the burst was made
    int32_t warmUpSample;  // the end of the warm-up's curve it has reached
  };
  for (const Step step : {Step{0.0f, 0}, Step{1.0f, 1}}) {
    SCOPED_TRACE(step.seconds);
    if (step.seconds > 0.0f) NextFrame(step.seconds);
    burst->Update();
    for (int c = 0; c < 3; ++c) {
      EXPECT_NEAR(corona->m_afColour[c],
                  kKovanSFXSampleCoronaColour[c] * kKovanSFXSampleWarmUpColours[step.warmUpSample * 4 + c], 1e-5f);
    }
    EXPECT_FLOAT_EQ(corona->m_fSize, kKovanSFXSampleCoronaSize);
    EXPECT_EQ(corona->m_xPosition.z, at.z);
    Device()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kGrey, 1.0f, 0);
    Kovan_SpecialFX_RenderMain();
    uint32_t lit = 0;
    EXPECT_EQ(CoronaSquareMisses(*corona, &lit), 0u);
    EXPECT_GT(lit, 0u);
  }
  Kovan_FXComposite_ReleaseElement(burst);
  Kovan_FXComposite_Shutdown();
  Kovan_EffectRegistry_Clear();
}

}  // namespace

namespace {

IDirect3DTexture9* g_pxGlow = nullptr;
int32_t g_iGlowSlot = -1;

// The sample burst's glow drawn with the sample's round glow texture: the square's corners
// add nothing to the grey, and its centre adds the corona's colour at its intensity times
// the glow's alpha there (the four middle texels, which the centre samples equally).
TEST_F(SFXDevice, TheSampleBurstsGlowFadesToNothingAtItsCorners) {
  const Kovan_TextureImage image = Kovan_SFXSample_GlowImage();
  ASSERT_EQ(Device()->CreateTexture(image.m_uWidth, image.m_uHeight, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &g_pxGlow,
                                    nullptr),
            D3D_OK);
  D3DLOCKED_RECT locked;
  g_pxGlow->LockRect(0, &locked, nullptr, 0);
  for (uint32_t y = 0; y < image.m_uHeight; ++y)
    std::memcpy(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch, &image.m_auPixels[y * image.m_uWidth],
                image.m_uWidth * 4);
  g_pxGlow->UnlockRect(0);
  Kovan_Texture_Init();
  Kovan_TextureRegistration registration;
  registration.m_pName = kKovanSFXSampleGlowTexture;
  g_iGlowSlot = Kovan_Texture_Register(registration);
  ASSERT_GE(g_iGlowSlot, 0);
  Kovan_PC_GetRenderServices().getLoadedTexture = [](int32_t slot) -> IDirect3DBaseTexture9* {
    return slot == g_iGlowSlot ? g_pxGlow : nullptr;
  };
  Kovan_FXComposite_Element* burst = GrowSampleBurst({0.0f, 0.0f, 10.0f});
  ASSERT_NE(burst, nullptr);
  const Kovan_Corona* corona = GlowOf(burst);
  ASSERT_NE(corona, nullptr);
  EXPECT_EQ(corona->m_iTexture, g_iGlowSlot);
  NextFrame(1.0f);  // past the warm-up: the definition's own colour
  burst->Update();
  Device()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kGrey, 1.0f, 0);
  Kovan_SpecialFX_RenderMain();

  const Kovan_CoronaView view = Kovan_CoronaView_Of(*Kovan_RenderCamera_GetCurrent());
  const float middle = static_cast<float>(image.At(image.m_uWidth / 2, image.m_uHeight / 2) >> 24) / 255.0f;
  const float intensity = Kovan_Corona_Intensity(*corona, view) / 255.0f * middle;
  const float add[3] = {corona->m_afColour[0] * intensity, corona->m_afColour[1] * intensity,
                        corona->m_afColour[2] * intensity};
  const uint32_t expected = GreyPlus(add);
  for (int shift : {16, 8, 0}) {
    EXPECT_NEAR(static_cast<float>(Centre() >> shift & 0xFF), static_cast<float>(expected >> shift & 0xFF), 1.0f)
        << shift;
  }
  // The square's corners on the screen, a pixel inside: still the grey.
  const float reach = corona->m_fSize;
  uint32_t lit = 0;
  for (const float dx : {-1.0f, 1.0f}) {
    for (const float dy : {-1.0f, 1.0f}) {
      const Kovan_Vector3 corner = corona->m_xPosition + view.m_xRight * (dx * reach * 0.97f) +
                                   view.m_xUp * (dy * reach * 0.97f);
      const D3DXMATRIX& m = Kovan_PC_GetViewProjectionMatrix();
      float clip[4];
      for (int c = 0; c < 4; ++c)
        clip[c] = corner.x * m.m[0][c] + corner.y * m.m[1][c] + corner.z * m.m[2][c] + m.m[3][c];
      const auto x = static_cast<UINT>((clip[0] / clip[3] + 1.0f) * 0.5f * static_cast<float>(m_pxTarget->Width()));
      const auto y = static_cast<UINT>((1.0f - clip[1] / clip[3]) * 0.5f * static_cast<float>(m_pxTarget->Height()));
      lit += (m_pxTarget->ReadPixel(x, y) & 0xFFFFFF) != kGrey ? 1 : 0;
    }
  }
  EXPECT_EQ(lit, 0u) << "the glow is square";
  Kovan_FXComposite_ReleaseElement(burst);
  Kovan_FXComposite_Shutdown();
  Kovan_EffectRegistry_Clear();
  Kovan_PC_GetRenderServices().getLoadedTexture = nullptr;
  Kovan_Texture_Shutdown();
  g_pxGlow->Release();
  g_pxGlow = nullptr;
}

// The main pass leaves the screen as what follows it expects: the 2D work queued before
// it drawn, and no stencil test left on from the effects.
TEST_F(SFXDevice, TheMainPassFlushesTheQueued2DWorkAndTurnsTheStencilTestOff) {
  constexpr uint32_t kRed = 0xFFFF0000u;
  Kovan_Render_DrawFlatRect(0.0f, 0.0f, 8.0f, 8.0f, kRed);
  Kovan_PC_RenderStates& states = Kovan_PC_GetRenderStates();
  states.SetStencilTest(true);
  Kovan_SpecialFX_RenderMain();
  EXPECT_EQ(Corner(), kRed & 0xFFFFFFu);
  EXPECT_FALSE(states.m_bStencilTest);
  DWORD stencil = 1;
  Device()->GetRenderState(D3DRS_STENCILENABLE, &stencil);
  EXPECT_EQ(stencil, 0u);
}

}  // namespace
