// Particles on the software device: the buffers are device objects, draws reach the
// draw log through the two effects, and the buffers come back after a device reset.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/fx/Kovan_PFX_Device.h"
#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_Effect.h"
#include "engine/render/Kovan_PC_Render.h"
#include "engine/render/Kovan_PC_RenderServices.h"
#include "engine/render/Kovan_PC_Shaders.h"
#include "platform/gfx/Kovan_D3D9Control.h"
#include "platform/gfx/Kovan_D3D9Device.h"
#include "platform/gfx/Kovan_GfxLog.h"
#include "tests/fx/Kovan_FxTestSupport.h"

namespace {

class PFXDevice : public Kovan_FxTest {
 protected:
  void SetUp() override {
    Kovan_FxTest::SetUp();
    Kovan_Gfx_ResetControl();
    Kovan_PC_ResetRenderServices();
    Kovan_GfxLog_Clear();
    Kovan_GfxLog_SetEcho(false);
    Kovan_PC_Effect_ClearSourceRoots();
    ASSERT_TRUE(Kovan_PC_CreateDevice());
    Kovan_PC_Effect_CreateAll();
    ASSERT_TRUE(Kovan_PFX_CreateRenderResources());
    Kovan_PFXEmitterSpec emitter;
    emitter.m_afEmissionRate = {50.0f};
    emitter.m_afSpeed = {1.0f};
    ASSERT_TRUE(LoadEffect({}, emitter, {}));
    Kovan_PFX_FindParticleTemplate(Hash("particle"))->m_iTexture = 0;
    Kovan_Gfx_GetControl().drawLog.clear();
  }
  void TearDown() override {
    Kovan_PFX_ReleaseRenderResources();
    Kovan_PC_RenderShutdown();
    Kovan_PC_ResetRenderServices();
    Kovan_Gfx_ResetControl();
    Kovan_GfxLog_SetEcho(true);
    Kovan_FxTest::TearDown();
  }
  void Frame() {
    NextFrame(0.1f);
    Kovan_PFX_Update();
    Kovan_PFX_FlushUpdates();
    Kovan_PC_BeginFrame();  // draws go into a frame
    Kovan_PFX_RenderPass(0);
  }
  static const Kovan_GfxLoggedParameter* Parameter(const Kovan_GfxDrawRecord& draw, const char* name) {
    for (const Kovan_GfxLoggedParameter& parameter : draw.effect.parameters) {
      if (parameter.name == name) return &parameter;
    }
    return nullptr;
  }
  static std::vector<const Kovan_GfxDrawRecord*> Draws() { return Kovan_Gfx_Records(Kovan_GfxRecordKind::Draw); }
  // An effect `name` of one emitter "<name> emitter" of "<name> particle" particles
  // (texture slot 0), beside the fixture's own.
  bool LoadNamedEffect(const std::string& name, const Kovan_PFXParticleSpec& particle, Kovan_PFXEmitterSpec emitter) {
    emitter.m_uParticleTemplate = Hash((name + " particle").c_str());
    Kovan_PFXEffectSpec effect;
    effect.m_axEntries.resize(1);
    effect.m_axEntries[0].m_uEmitterTemplate = Hash((name + " emitter").c_str());
    Kovan_ChunkWriter chunks;
    Kovan_PFXChunk_AddParticle(chunks, 15, Hash((name + " particle").c_str()), particle);
    Kovan_PFXChunk_AddEmitter(chunks, 5, Hash((name + " emitter").c_str()), emitter);
    Kovan_PFXChunk_AddEffect(chunks, 14, Hash(name.c_str()), effect);
    if (!Load(chunks, name + ".kvr")) return false;
    Kovan_PFX_FindParticleTemplate(Hash((name + " particle").c_str()))->m_iTexture = 0;
    return true;
  }
  static Kovan_PFXEmitterSpec SlowEmitter() {
    Kovan_PFXEmitterSpec emitter;
    emitter.m_afEmissionRate = {10.0f};
    return emitter;
  }
};

TEST_F(PFXDevice, TheFastPathBuffersAreDeviceObjectsWithTheirFixedContents) {
  ASSERT_NE(Kovan_PFX_GetInstanceBuffer(), nullptr);
  EXPECT_EQ(Kovan_PFX_GetInstanceBuffer()->Size(), 800000u);
  EXPECT_EQ(Kovan_PFX_GetSlowPathBuffer()->Size(), 73728u);
  ASSERT_EQ(Kovan_PFX_GetIndexBuffer()->Size(), 12u);
  uint16_t indices[6];
  std::memcpy(indices, Kovan_PFX_GetIndexBuffer()->Data(), sizeof(indices));
  const uint16_t expected[6] = {0, 1, 3, 1, 2, 3};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(indices[i], expected[i]);
  float corners[4];
  std::memcpy(corners, Kovan_PFX_GetCornerBuffer()->Data(), sizeof(corners));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(corners[i], static_cast<float>(i));
}

TEST_F(PFXDevice, AFrameWritesInstancesIntoTheDeviceBufferAndDrawsThem) {
  const uint32_t handle = Spawn();
  Frame();
  Kovan_PFX_Effect* effect = Live(handle);
  const uint32_t count = effect->GetParticleCount();
  ASSERT_EQ(count, 5u);
  const std::vector<const Kovan_GfxDrawRecord*> draws = Draws();
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_TRUE(draws[0]->indexed);
  EXPECT_EQ(draws[0]->primitiveCount, 2u);
  EXPECT_EQ(draws[0]->vertexCount, 4u);
  EXPECT_EQ(draws[0]->effect.effect, "PFX_FastPath");
  const Kovan_GfxLoggedParameter* depthRead = Parameter(*draws[0], "g_bZReadEnable");
  ASSERT_NE(depthRead, nullptr);
  EXPECT_EQ(depthRead->values, std::vector<float>{1.0f});
  const Kovan_GfxLoggedParameter* scale = Parameter(*draws[0], "g_xPosOffsetAndSizeScale");
  ASSERT_NE(scale, nullptr);
  EXPECT_EQ(scale->values, (std::vector<float>{0.0f, 0.0f, 0.0f, 1.0f}));
  EXPECT_FALSE(Kovan_PFX_GetInstanceBuffer()->IsLocked());  // the draw handed it back
  Kovan_PFX_Instance first;
  std::memcpy(&first, Kovan_PFX_GetInstanceBuffer()->Data(), sizeof(first));
  const Kovan_PFX_Particle& particle = effect->GetEmitter(0)->GetParticles()[0];
  EXPECT_EQ(first.m_afPosition[0], particle.m_xPosition.x);
  EXPECT_EQ(first.m_afPosition[2], particle.m_xPosition.z);
  EXPECT_EQ(first.m_afColour[3], 1.0f);
}

TEST_F(PFXDevice, WithTheFastPathOffParticlesStillReachTheDevice) {
  Kovan_PFX_SetFastPathEnabled(false);
  Spawn();
  Frame();
  const std::vector<const Kovan_GfxDrawRecord*> draws = Draws();
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0]->effect.effect, "PFX_FastPath");
  EXPECT_EQ(Kovan_PFX_GetInstancesUsed(), 5u);
}

TEST_F(PFXDevice, SlowOnlyEffectsDrawSixVerticesAParticle) {
  const uint32_t handle = Spawn(0xF | kKovanPFXSlowPathOnly);
  Frame();
  const std::vector<const Kovan_GfxDrawRecord*> draws = Draws();
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_FALSE(draws[0]->indexed);
  EXPECT_EQ(draws[0]->primitiveCount, 2u * Live(handle)->GetParticleCount());
  EXPECT_EQ(draws[0]->effect.effect, "PFX_SlowPath");
}

// The fast path's corner quad repeats once for each instance of the emitter's slice.
TEST_F(PFXDevice, TheFastPathDrawsOneInstanceAParticle) {
  const uint32_t handle = Spawn();
  Frame();
  const std::vector<const Kovan_GfxDrawRecord*> draws = Draws();
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0]->instanceCount, Live(handle)->GetParticleCount());
  UINT setting = 0;
  Kovan_PC_GetD3DDevice()->GetStreamSourceFreq(0, &setting);
  EXPECT_EQ(setting, 1u);  // put back for the draws that follow
}

// One still, additive, orange particle in front of the camera over a dark grey target:
// through the slow path's programs its quad adds its colour to the buffer (a blend
// would have replaced the grey); the rest of the target keeps the grey.
TEST_F(PFXDevice, AnAdditiveParticleReachesTheColourBuffer) {
  Kovan_PFXParticleSpec particle;
  particle.m_uBlendMode = 5;  // source alpha, one
  particle.m_afColour = {1.0f, 0.5f, 0.25f, 1.0f};
  particle.m_fLifetime = 10.0f;
  ASSERT_TRUE(LoadNamedEffect("glow", particle, SlowEmitter()));
  const uint32_t handle = Spawn(0xF | kKovanPFXSlowPathOnly, nullptr, "glow");
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  IDirect3DSurface9* target = nullptr;
  device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &target);
  ASSERT_NE(target, nullptr);
  Frame();
  device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00101010, 1.0f, 0);
  Kovan_PFX_RenderPass(0);
  ASSERT_EQ(Live(handle)->GetParticleCount(), 1u);
  const std::vector<const Kovan_GfxDrawRecord*> draws = Draws();
  ASSERT_FALSE(draws.empty());
  EXPECT_FALSE(draws.back()->missingRoutine);
  const uint32_t area = target->Width() * target->Height();
  uint32_t lit = 0;
  for (UINT y = 0; y < target->Height(); ++y) {
    for (UINT x = 0; x < target->Width(); ++x) lit += (target->ReadPixel(x, y) & 0x00FFFFFF) != 0x101010 ? 1 : 0;
  }
  const uint32_t centre = target->ReadPixel(target->Width() / 2, target->Height() / 2) & 0x00FFFFFF;
  const uint32_t corner = target->ReadPixel(0, 0) & 0x00FFFFFF;
  target->Release();
  EXPECT_GT(lit, 0u);
  EXPECT_LT(lit, area);
  EXPECT_EQ(centre, 0x00FF9050u);
  EXPECT_EQ(corner, 0x00101010u);
}

// Each active viewport of the effect's render mask draws it with its own view; a
// viewport left out of the effect's mask does not.
TEST_F(PFXDevice, EveryViewportOfTheMaskDrawsTheEffect) {
  Kovan_RenderCamera_SetViewCount(2);
  Kovan_RenderCamera_SelectViewport(1);
  Kovan_RenderCamera_SetHorizontalFov(2.0f, 1.0f);
  Kovan_RenderCamera_SelectViewport(0);
  struct Case {
    uint16_t viewports;
    size_t draws;
  };
  for (const Case& c : {Case{0x3, 2}, Case{0x1, 1}}) {
    SCOPED_TRACE(c.viewports);
    Kovan_PFX_ClearEffects();
    Spawn(c.viewports);
    Kovan_Gfx_GetControl().drawLog.clear();
    Frame();
    EXPECT_EQ(Draws().size(), c.draws);
    EXPECT_EQ(Kovan_RenderCamera_GetCurrentIndex(), 0);
  }
}

// A far-faded template is not drawn where the whole effect lies beyond the fade's zero
// distance; within it, it is.
TEST_F(PFXDevice, FarFadedEffectsBeyondTheirFadeAreNotDrawn) {
  for (const float zero : {3.0f, 50.0f}) {
    SCOPED_TRACE(zero);
    Kovan_PFXParticleSpec particle;
    particle.m_uFlags = 0x100000;
    particle.m_afFarFade[0] = zero - 1.0f;
    particle.m_afFarFade[1] = zero;
    const std::string name = "far" + std::to_string(static_cast<int>(zero));
    ASSERT_TRUE(LoadNamedEffect(name, particle, SlowEmitter()));
    Kovan_PFX_ClearEffects();
    Spawn(0xF, nullptr, name.c_str());
    Kovan_Gfx_GetControl().drawLog.clear();
    Frame();
    EXPECT_EQ(Draws().size(), zero > 20.0f ? 1u : 0u);
    const std::vector<const Kovan_GfxDrawRecord*> draws = Draws();
    if (draws.empty()) continue;
    const Kovan_GfxLoggedParameter* fade = Parameter(*draws[0], "g_xNearFarFade");
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->values, (std::vector<float>{0.0f, 0.0f, zero - 1.0f, zero}));
  }
}

// A fogged template binds the fog parameters (no global fog yet: off, colour black),
// and the fast path gets its volumetric scale and the screen's size.
TEST_F(PFXDevice, FogAndVolumetricParametersAreBound) {
  Kovan_PFXParticleSpec particle;
  particle.m_uFlags = 0x8000000;
  particle.m_fVolumetricDepthScale = 0.5f;
  ASSERT_TRUE(LoadNamedEffect("misty", particle, SlowEmitter()));
  Spawn(0xF, nullptr, "misty");
  Frame();
  const std::vector<const Kovan_GfxDrawRecord*> draws = Draws();
  ASSERT_EQ(draws.size(), 1u);
  const Kovan_GfxDrawRecord* misty = draws[0];
  EXPECT_EQ(Parameter(*misty, "g_bVolumetric")->values, std::vector<float>{1.0f});
  EXPECT_EQ(Parameter(*misty, "g_bFogEnabled")->values, std::vector<float>{0.0f});
  EXPECT_EQ(Parameter(*misty, "g_fVolumetricDepthScale")->values, std::vector<float>{0.5f});
  const float width = static_cast<float>(Kovan_PC_GetBackBufferWidth());
  EXPECT_EQ(Parameter(*misty, "g_fTwoOverScreenWidth")->values, std::vector<float>{2.0f / width});
}

// Heat haze waits for the deferred pass and draws through the slow path over a capture
// of the scene drawn so far.
TEST_F(PFXDevice, HeatHazeDrawsInTheDeferredPassOverTheSceneCapture) {
  Kovan_PFXParticleSpec particle;
  particle.m_uBlendMode = 11;
  ASSERT_TRUE(LoadNamedEffect("haze", particle, SlowEmitter()));
  Kovan_PFX_ClearEffects();
  Spawn(0xF, nullptr, "haze");
  Frame();
  const std::vector<const Kovan_GfxDrawRecord*> draws = Draws();
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0]->effect.effect, "PFX_SlowPath");
  const Kovan_GfxLoggedParameter* dimensions = Parameter(*draws[0], "g_xOneOverScreenDimensions");
  ASSERT_NE(dimensions, nullptr);
  EXPECT_EQ(dimensions->values[0], 1.0f / static_cast<float>(Kovan_PC_GetBackBufferWidth()));
  const Kovan_GfxLoggedParameter* capture = Parameter(*draws[0], "g_xHeatHazeCaptureTexture");
  ASSERT_NE(capture, nullptr);
  EXPECT_EQ(capture->texture, Kovan_PC_GetSceneCaptureTexture());
}

TEST_F(PFXDevice, TheBuffersComeBackAfterADeviceReset) {
  Spawn();
  Frame();
  Kovan_PC_BeginFrame();
  Kovan_Gfx_MakeDeviceLost(Kovan_PC_GetD3DDevice(), 1);
  Kovan_PC_EndFrame();  // lost, not yet resettable
  Kovan_PC_BeginFrame();
  Kovan_PC_EndFrame();  // released and made again around the reset
  EXPECT_EQ(Kovan_PC_GetD3DDevice()->State(), Kovan_GfxDeviceState::Operational);
  ASSERT_NE(Kovan_PFX_GetInstanceBuffer(), nullptr);
  ASSERT_NE(Kovan_PFX_GetSlowPathBuffer(), nullptr);
  uint16_t indices[6];
  std::memcpy(indices, Kovan_PFX_GetIndexBuffer()->Data(), sizeof(indices));
  EXPECT_EQ(indices[2], 3u);
  Kovan_Gfx_GetControl().drawLog.clear();
  Frame();
  EXPECT_EQ(Draws().size(), 1u);
  EXPECT_GT(Kovan_PFX_GetInstancesUsed(), 0u);
}

}  // namespace
