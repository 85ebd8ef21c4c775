// The special effects on the graphics stand-in: a corona and a static decal reach the
// colour buffer through the effects' own routines, with the colours the loaded records
// give (the image computed from the records equals the device's pixels).
#include <gtest/gtest.h>

#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/fx/Kovan_Corona.h"
#include "engine/fx/Kovan_CoronaRender.h"
#include "engine/fx/Kovan_DecalRender.h"
#include "engine/fx/Kovan_SpecialFX.h"
#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_Effect.h"
#include "engine/render/Kovan_PC_Render.h"
#include "engine/render/Kovan_PC_RenderServices.h"
#include "platform/gfx/Kovan_D3D9Control.h"
#include "platform/gfx/Kovan_D3D9Device.h"
#include "platform/gfx/Kovan_GfxLog.h"
#include "tests/fx/Kovan_FxTestSupport.h"

namespace {

constexpr D3DCOLOR kGrey = 0x00101010;

class SFXDevice : public Kovan_FxTest {
 protected:
  void SetUp() override {
    Kovan_FxTest::SetUp();
    Kovan_Gfx_ResetControl();
    Kovan_Gfx_GetControl().logDraws = true;
    Kovan_PC_ResetRenderServices();
    Kovan_GfxLog_Clear();
    Kovan_GfxLog_SetEcho(false);
    Kovan_PC_Effect_ClearSourceRoots();
    ASSERT_TRUE(Kovan_PC_CreateDevice());
    Kovan_PC_Effect_CreateAll();
    Kovan_SpecialFX_Init();
    Kovan_Render_GetSwitches().m_abSwitch[kKovanSwitchCoronas] = true;
    Kovan_Render_GetSwitches().m_abSwitch[kKovanSwitchDecals] = true;
    Kovan_PC_BeginFrame();
    Device()->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &m_pxTarget);
    Device()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kGrey, 1.0f, 0);
  }
  void TearDown() override {
    if (m_pxTarget != nullptr) m_pxTarget->Release();
    Kovan_SpecialFX_Shutdown();
    Kovan_PC_RenderShutdown();
    Kovan_PC_ResetRenderServices();
    Kovan_Gfx_ResetControl();
    Kovan_GfxLog_SetEcho(true);
    Kovan_FxTest::TearDown();
  }
  static IDirect3DDevice9* Device() { return Kovan_PC_GetD3DDevice(); }
  uint32_t Centre() const {
    return m_pxTarget->ReadPixel(m_pxTarget->Width() / 2, m_pxTarget->Height() / 2) & 0xFFFFFF;
  }
  uint32_t Corner() const { return m_pxTarget->ReadPixel(0, 0) & 0xFFFFFF; }
  // Each channel of the grey plus `add` (0..1 each), clamped, as the additive blend gives it.
  static uint32_t GreyPlus(const float (&add)[3]) {
    uint32_t pixel = 0;
    for (int c = 0; c < 3; ++c) {
      const float value = 16.0f + add[c] * 255.0f;
      pixel = pixel << 8 | static_cast<uint32_t>(value > 255.0f ? 255.0f : value + 0.5f);
    }
    return pixel;
  }
  IDirect3DSurface9* m_pxTarget = nullptr;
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
