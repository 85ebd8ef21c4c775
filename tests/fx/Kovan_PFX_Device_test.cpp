// Particles on the software device: the buffers are device objects, draws reach the
// draw log through the two effects, and the buffers come back after a device reset.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <utility>

#include "engine/fx/Kovan_PFX_Device.h"
#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_Effect.h"
#include "engine/render/Kovan_PC_Render.h"
#include "engine/render/Kovan_PC_RenderServices.h"
#include "engine/render/Kovan_PC_Shaders.h"
#include "engine/render/Kovan_RenderChunks.h"
#include "engine/render/Kovan_Texture.h"
#include "engine/render/lighting/Kovan_Fog.h"
#include "platform/gfx/Kovan_D3D9Control.h"
#include "platform/gfx/Kovan_D3D9Device.h"
#include "platform/gfx/Kovan_GfxLog.h"
#include "tests/fx/Kovan_FxTestSupport.h"
#include "tools/fx/Kovan_PFXSample.h"
#include "tools/sample/Kovan_SampleContent.h"

namespace {

class PFXDevice : public Kovan_FxTest {
 protected:
  void SetUp() override {
    Kovan_FxTest::SetUp();
    Kovan_Gfx_ResetControl();
    Kovan_Gfx_GetControl().logDraws = true;  // these cases read the device's draw log
    Kovan_PC_ResetRenderServices();
    Kovan_GfxLog_Clear();
    Kovan_GfxLog_SetEcho(false);
    Kovan_PC_Effect_ClearSourceRoots();
    ASSERT_TRUE(Kovan_PC_CreateDevice());
    Kovan_PC_Effect_CreateAll();
    ASSERT_TRUE(Kovan_PFX_CreateRenderResources());
    Kovan_PFXEmitterDesc emitter;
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
  bool LoadNamedEffect(const std::string& name, const Kovan_PFXParticleDesc& particle, Kovan_PFXEmitterDesc emitter) {
    emitter.m_uParticleTemplate = Hash((name + " particle").c_str());
    Kovan_PFXEffectDesc effect;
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
  static Kovan_PFXEmitterDesc SlowEmitter() {
    Kovan_PFXEmitterDesc emitter;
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

// The fast path's corner quad repeats once for each instance of the emitter's slice;
// the draws after the first of the frame (which hands the buffer back) draw theirs too.
TEST_F(PFXDevice, TheFastPathDrawsOneInstanceAParticle) {
  const uint32_t first = Spawn();
  const uint32_t second = Spawn();
  Frame();
  const std::vector<const Kovan_GfxDrawRecord*> draws = Draws();
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[0]->instanceCount, Live(second)->GetParticleCount());  // newest request first
  EXPECT_EQ(draws[1]->instanceCount, Live(first)->GetParticleCount());
  UINT setting = 0;
  Kovan_PC_GetD3DDevice()->GetStreamSourceFreq(0, &setting);
  EXPECT_EQ(setting, 1u);  // put back for the draws that follow
}

// Each path's colour writes and depth function while it draws, and what the pass gives
// back: the slow path writes colour but not alpha, with "always" for effects drawn
// without the depth test; group 4's fast path writes alpha alone.
TEST_F(PFXDevice, EachPathSetsItsColourWritesAndDepthFunction) {
  struct Case {
    uint16_t flags;
    int32_t group;
    const char* path;
    DWORD colourWrite;
    DWORD depthFunction;
  };
  const Case cases[] = {
      {0xF, 0, "PFX_FastPath", 0xF, D3DCMP_LESSEQUAL},
      {0xF | kKovanPFXGroup4, 4, "PFX_FastPath", 0x8, D3DCMP_LESSEQUAL},
      {0xF | kKovanPFXSlowPathOnly, 0, "PFX_SlowPath", 0x7, D3DCMP_LESSEQUAL},
      {0xF | kKovanPFXSlowPathOnly | kKovanPFXNoDepthTest, 0, "PFX_SlowPath", 0x7, D3DCMP_ALWAYS},
  };
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    Kovan_PFX_ClearEffects();
    Spawn(c.flags);
    Kovan_Gfx_GetControl().drawLog.clear();
    NextFrame(0.1f);
    Kovan_PFX_Update();
    Kovan_PFX_FlushUpdates();
    Kovan_PC_BeginFrame();
    Kovan_PFX_RenderPass(c.group);
    const std::vector<const Kovan_GfxDrawRecord*> draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0]->effect.effect, c.path);
    EXPECT_EQ(draws[0]->colourWrite, c.colourWrite);
    EXPECT_EQ(draws[0]->zFunc, c.depthFunction);
    EXPECT_EQ(draws[0]->alphaTest, 1u);
    DWORD value = 0;
    device->GetRenderState(D3DRS_COLORWRITEENABLE, &value);
    EXPECT_EQ(value, 0xFu);
    device->GetRenderState(D3DRS_ZFUNC, &value);
    EXPECT_EQ(value, static_cast<DWORD>(D3DCMP_LESSEQUAL));
    device->GetRenderState(D3DRS_ALPHATESTENABLE, &value);
    EXPECT_EQ(value, 0u);
  }
}

// One still, additive, orange particle in front of the camera over a dark grey target,
// by either path (the fast one expands its instance in its vertex routine): its quad
// adds its colour to the buffer (a blend would have replaced the grey) over exactly the
// screen rectangle of its corners; the rest of the target keeps the grey.
TEST_F(PFXDevice, AnAdditiveParticleReachesTheColourBuffer) {
  Kovan_PFXParticleDesc particle;
  particle.m_uBlendMode = 5;  // source alpha, one
  particle.m_afColour = {1.0f, 0.6f, 0.2f, 1.0f};  // channels of whole bytes: 255, 153, 51
  particle.m_fLifetime = 10.0f;
  particle.m_uFlags = 0x8000;  // a fixed angle of 0: the quad stays square to the screen
  ASSERT_TRUE(LoadNamedEffect("glow", particle, SlowEmitter()));
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  IDirect3DSurface9* target = nullptr;
  device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &target);
  ASSERT_NE(target, nullptr);
  for (const char* path : {"PFX_SlowPath", "PFX_FastPath"}) {
    SCOPED_TRACE(path);
    Kovan_PFX_ClearEffects();
    const bool slow = std::string(path) == "PFX_SlowPath";
    const uint32_t handle = Spawn(slow ? 0xF | kKovanPFXSlowPathOnly : 0xF, nullptr, "glow");
    Frame();
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00101010, 1.0f, 0);
    Kovan_Gfx_GetControl().drawLog.clear();
    Kovan_PFX_RenderPass(0);
    ASSERT_EQ(Live(handle)->GetParticleCount(), 1u);
    const std::vector<const Kovan_GfxDrawRecord*> draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0]->effect.effect, path);
    EXPECT_FALSE(draws[0]->missingRoutine);
    // The quad's corners are the particle's position plus and minus the camera's axes
    // at its size 1: (+-1, +-1, 10), whose screen rectangle the lit pixels fill.
    const D3DXMATRIX& viewProjection = Kovan_PC_GetViewProjectionMatrix();
    auto screen = [&](float x, float y, int axis) {
      float clip[4];
      for (int c = 0; c < 4; ++c)
        clip[c] = x * viewProjection.m[0][c] + y * viewProjection.m[1][c] + 10.0f * viewProjection.m[2][c] +
                  viewProjection.m[3][c];
      const float ndc = clip[axis] / clip[3];
      return axis == 0 ? (ndc + 1.0f) * 0.5f * static_cast<float>(target->Width())
                       : (1.0f - ndc) * 0.5f * static_cast<float>(target->Height());
    };
    const float width = screen(1.0f, 0.0f, 0) - screen(-1.0f, 0.0f, 0);
    const float height = std::fabs(screen(0.0f, 1.0f, 1) - screen(0.0f, -1.0f, 1));
    uint32_t lit = 0, litInCentreRow = 0;
    for (UINT y = 0; y < target->Height(); ++y) {
      for (UINT x = 0; x < target->Width(); ++x) {
        const bool on = (target->ReadPixel(x, y) & 0x00FFFFFF) != 0x101010;
        lit += on ? 1 : 0;
        litInCentreRow += on && y == target->Height() / 2 ? 1 : 0;
      }
    }
    ASSERT_GT(width, 4.0f);
    EXPECT_NEAR(static_cast<float>(litInCentreRow), width, 1.0f);
    EXPECT_NEAR(static_cast<float>(lit), width * height, width + height + 1.0f);
    EXPECT_EQ(target->ReadPixel(target->Width() / 2, target->Height() / 2) & 0x00FFFFFF,
              0x00FFA943u);  // the grey plus orange at full alpha
    EXPECT_EQ(target->ReadPixel(0, 0) & 0x00FFFFFF, 0x00101010u);
  }
  target->Release();
}

// A spray of turning, moving particles draws the same pixels by either path: the fast
// path's routine builds each corner as the slow path does on the main thread, and the
// device draws the instances in the slice's order.
TEST_F(PFXDevice, BothPathsDrawTheSamePixels) {
  Kovan_PFXParticleDesc particle;
  particle.m_uBlendMode = 5;
  // Channels whose sums stay clear of the halves where a last-bit difference in the
  // interpolation (the two paths split the quad along different diagonals) would round
  // a channel the other way.
  particle.m_afColour = {0.2f, 0.12f, 0.04f, 1.0f};
  particle.m_afSize = {0.3f, 0.6f};
  particle.m_afRotation = {0.0f, 0.5f};
  particle.m_fLifetime = 10.0f;
  Kovan_PFXEmitterDesc emitter;
  emitter.m_afEmissionRate = {100.0f};
  emitter.m_afSpeed = {2.0f};
  emitter.m_afAngleSpread = {0.2f, 0.2f, 0.0f};
  emitter.m_uMaximumParticles = 40;
  ASSERT_TRUE(LoadNamedEffect("spray", particle, emitter));
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  IDirect3DSurface9* target = nullptr;
  device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &target);
  ASSERT_NE(target, nullptr);
  std::vector<uint32_t> images[2];
  for (int slow = 0; slow < 2; ++slow) {
    Kovan_PFX_ClearEffects();
    Kovan_Random_Global().Seed(kKovanTestSeed);
    const uint32_t handle = Spawn(slow != 0 ? 0xF | kKovanPFXSlowPathOnly : 0xF, nullptr, "spray");
    for (int frame = 0; frame < 3; ++frame) Frame();
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00000000, 1.0f, 0);
    Kovan_Gfx_GetControl().drawLog.clear();
    Kovan_PFX_RenderPass(0);
    ASSERT_EQ(Live(handle)->GetParticleCount(), 30u);
    ASSERT_EQ(Draws().size(), 1u);
    EXPECT_EQ(Draws()[0]->effect.effect, slow != 0 ? "PFX_SlowPath" : "PFX_FastPath");
    for (UINT y = 0; y < target->Height(); ++y) {
      for (UINT x = 0; x < target->Width(); ++x) images[slow].push_back(target->ReadPixel(x, y) & 0x00FFFFFF);
    }
  }
  target->Release();
  size_t lit = 0, differing = 0;
  for (size_t i = 0; i < images[0].size(); ++i) {
    lit += images[0][i] != 0 ? 1 : 0;
    differing += images[0][i] != images[1][i] ? 1 : 0;
  }
  EXPECT_GT(lit, 1000u);
  EXPECT_EQ(differing, 0u);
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
    Kovan_PFXParticleDesc particle;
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

// A fogged template's draw takes the global fog, black under an additive blend preset, and
// the fast path gets its volumetric scale and the screen's size.
TEST_F(PFXDevice, FogAndVolumetricParametersAreBound) {
  struct Restore {
    ~Restore() { Kovan_Fog_SetEnabled(false); }
  } restore;
  Kovan_Fog_SetEnabled(true);
  Kovan_Fog_SetColour(0.25f, 0.5f, 0.75f);
  const struct {
    const char* name;
    uint32_t blend;
    float red;
  } kCases[] = {{"misty", 0, 0.25f}, {"glowing", 2, 0.0f}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Kovan_PFXParticleDesc particle;
    particle.m_uFlags = 0x8000000;
    particle.m_uBlendMode = c.blend;
    particle.m_fVolumetricDepthScale = 0.5f;
    ASSERT_TRUE(LoadNamedEffect(c.name, particle, SlowEmitter()));
    Spawn(0xF, nullptr, c.name);
    Kovan_Gfx_GetControl().drawLog.clear();
    Frame();
    const std::vector<const Kovan_GfxDrawRecord*> draws = Draws();
    ASSERT_FALSE(draws.empty());
    const Kovan_GfxDrawRecord* fogged = draws.back();
    EXPECT_EQ(Parameter(*fogged, "g_bVolumetric")->values, std::vector<float>{1.0f});
    EXPECT_EQ(Parameter(*fogged, "g_bFogEnabled")->values, std::vector<float>{1.0f});
    ASSERT_NE(Parameter(*fogged, "g_xFogColour"), nullptr);
    EXPECT_FLOAT_EQ(Parameter(*fogged, "g_xFogColour")->values[0], c.red);
    EXPECT_EQ(Parameter(*fogged, "g_fVolumetricDepthScale")->values, std::vector<float>{0.5f});
    const float width = static_cast<float>(Kovan_PC_GetBackBufferWidth());
    EXPECT_EQ(Parameter(*fogged, "g_fTwoOverScreenWidth")->values, std::vector<float>{2.0f / width});
  }
}

// Heat haze waits for the deferred pass and draws through the slow path over a capture
// of the scene drawn so far.
TEST_F(PFXDevice, HeatHazeDrawsInTheDeferredPassOverTheSceneCapture) {
  Kovan_PFXParticleDesc particle;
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

// The sample level's effects load with it, after its texture list, and each reaches the
// device by its own path, every frame that it has particles: the smoke and the glow as
// one instance a particle, the velocity-aligned sparks through the slow path.
TEST_F(PFXDevice, TheSampleLevelsEffectsReachTheDevice) {
  Kovan_Texture_Init();
  ASSERT_TRUE(Kovan_ChunkTypeTable_Install(Kovan_MakeChunkType("TEXT"), Kovan_ChunkLoader_TEXT));
  for (const Kovan_SampleFile& file : Kovan_SampleContent_Build()) {
    if (file.m_sPath == "Envs\\Demo_SPS.pc") WriteFile("Envs/Demo_SPS.pc", file.m_xBytes);
  }
  ASSERT_TRUE(Kovan_Resource_LoadFilePlain("Envs\\Demo_SPS.pc"));
  EXPECT_EQ(Kovan_PFX_GetLogCount(), 0);
  const int32_t texture = Kovan_Texture_FindByName(kKovanPFXSampleTexture);
  ASSERT_GE(texture, 0);
  struct Expected {
    const char* name;
    const char* path;
  };
  const Expected expected[] = {
      {"Sample.Sparks", "PFX_SlowPath"}, {"Sample.Smoke", "PFX_FastPath"}, {"Sample.Glow", "PFX_FastPath"}};
  std::vector<uint32_t> handles;
  float x = -2.0f;
  for (const Expected& e : expected) {
    const Kovan_PFX_EffectTemplate* effect = Kovan_PFX_FindEffectTemplate(Hash(e.name));
    ASSERT_NE(effect, nullptr) << e.name;
    const Kovan_PFX_EmitterTemplate* emitter = Kovan_PFX_FindEmitterTemplate(effect->m_axEntries[0].m_uEmitterTemplate);
    ASSERT_NE(emitter, nullptr) << e.name;
    EXPECT_EQ(Kovan_PFX_FindParticleTemplate(emitter->m_uParticleTemplate)->m_iTexture, texture) << e.name;
    handles.push_back(Kovan_PFX_SpawnEffect({x, 0.0f, 10.0f}, Kovan_Matrix33::Identity(), Hash(e.name), nullptr, 0xF, 999));
    ASSERT_NE(handles.back(), 0u) << e.name;
    x += 2.0f;
  }
  uint32_t framesDrawn[3] = {};
  for (int frame = 0; frame < 8; ++frame) {
    SCOPED_TRACE(frame);
    Kovan_Gfx_GetControl().drawLog.clear();
    Frame();
    // What was drawn, (path, particles), against what each effect holds.
    std::multiset<std::pair<std::string, uint32_t>> drawn, held;
    for (const Kovan_GfxDrawRecord* draw : Draws()) {
      const bool fast = draw->effect.effect == "PFX_FastPath";
      drawn.insert({draw->effect.effect, fast ? draw->instanceCount : draw->primitiveCount / 2});
    }
    for (size_t i = 0; i < 3; ++i) {
      const Kovan_PFX_Effect* effect = Live(handles[i]);
      const uint32_t particles = effect != nullptr ? effect->GetParticleCount() : 0;
      if (particles == 0) continue;
      held.insert({expected[i].path, particles});
      ++framesDrawn[i];
    }
    EXPECT_EQ(drawn, held);
  }
  for (size_t i = 0; i < 3; ++i) EXPECT_GT(framesDrawn[i], 0u) << expected[i].name;
  Kovan_Texture_Shutdown();
}

// After the reset the frame's records land in the new buffer, each equal to the record
// its particle gives.
TEST_F(PFXDevice, TheBuffersComeBackAfterADeviceReset) {
  const uint32_t handle = Spawn();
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
  const Kovan_PFX_Emitter& emitter = *Live(handle)->GetEmitter(0);
  const uint32_t count = emitter.GetCount();
  ASSERT_GT(count, 0u);
  ASSERT_EQ(Kovan_PFX_GetInstancesUsed(), count);
  std::vector<Kovan_PFX_Instance> expected(count);
  Kovan_Random unused;
  Kovan_PFX_BuildInstances(*Kovan_PFX_FindParticleTemplate(Hash("particle")), emitter.GetParticles(), expected.data(),
                           count, unused, 1.0f);
  EXPECT_EQ(std::memcmp(Kovan_PFX_GetInstanceBuffer()->Data(), expected.data(), count * sizeof(Kovan_PFX_Instance)), 0);
}

}  // namespace
