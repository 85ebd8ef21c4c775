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
