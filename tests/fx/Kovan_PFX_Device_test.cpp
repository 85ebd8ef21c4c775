// Particles on the software device: the buffers are device objects, draws reach the
// draw log through the two effects, and the buffers come back after a device reset.
#include <gtest/gtest.h>

#include <cstring>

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
  Kovan_PFXEmitterSpec emitter;
  emitter.m_afEmissionRate = {10.0f};
  emitter.m_uParticleTemplate = Hash("glow particle");
  Kovan_PFXEffectSpec effect;
  effect.m_axEntries.resize(1);
  effect.m_axEntries[0].m_uEmitterTemplate = Hash("glow emitter");
  Kovan_ChunkWriter chunks;
  Kovan_PFXChunk_AddParticle(chunks, 15, Hash("glow particle"), particle);
  Kovan_PFXChunk_AddEmitter(chunks, 5, Hash("glow emitter"), emitter);
  Kovan_PFXChunk_AddEffect(chunks, 14, Hash("glow"), effect);
  ASSERT_TRUE(Load(chunks, "glow.kvr"));
  Kovan_PFX_FindParticleTemplate(Hash("glow particle"))->m_iTexture = 0;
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
