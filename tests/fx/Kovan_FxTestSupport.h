#pragma once
// Fixtures of the particle tests: the chunk fixture with the particle loaders
// installed, frame times the test sets, one camera at the origin looking along +z with
// a wide view, a seeded global generator, and helpers that load one effect template of
// one emitter and one particle template from writer chunks.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Kovan_Hash.h"
#include "engine/core/math/Kovan_Random.h"
#include "engine/fx/Kovan_Noise.h"
#include "engine/fx/Kovan_PFX_Effect.h"
#include "engine/fx/Kovan_PFX_EffectTable.h"
#include "engine/fx/Kovan_PFX_Emitter.h"
#include "engine/fx/Kovan_PFX_Instances.h"
#include "engine/fx/Kovan_PFX_Log.h"
#include "engine/fx/Kovan_PFX_Render.h"
#include "engine/fx/Kovan_PFX_TemplateLoaders.h"
#include "engine/fx/Kovan_PFX_Templates.h"
#include "engine/fx/Kovan_PFX_Time.h"
#include "engine/fx/Kovan_PFX_UpdateJob.h"
#include "engine/render/Kovan_Render.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "tests/files/chunks/Kovan_ChunkTestSupport.h"
#include "tools/fx/Kovan_PFXChunkWriter.h"

inline constexpr uint32_t kKovanTestSeed = 0x1234567u;

class Kovan_FxTest : public Kovan_ChunkTest {
 protected:
  void SetUp() override {
    Kovan_ChunkTest::SetUp();
    Kovan_PFX_SetLogQuiet(true);
    Kovan_PFX_ResetLogCount();
    Kovan_PFX_Init();
    // Effects another fixture's test left in the table (it outlives a test) are gone.
    Kovan_PFX_ClearEffects();
    Kovan_PFX_SetReleaseOnReset(true);
    Kovan_PFX_SetFastPathEnabled(true);
    Kovan_PFX_GetDrawStats() = {};
    Kovan_Render_GetSwitches().m_abSwitch[kKovanSwitchPFX] = true;
    Kovan_RenderCamera_ResetViews();
    Kovan_RenderCamera_SetViewCount(1);
    Kovan_RenderCamera_SelectViewport(0);
    Kovan_RenderCamera_SetHorizontalFov(2.0f, 1.0f);
    // The gradient is built once a process and steps the global generator then: before
    // the seed, so that every test's draws start from the same state, first or not.
    Kovan_Noise_InitGradient();
    Kovan_Random_Global().Seed(kKovanTestSeed);
    SetTimes(0.1f, 1);
  }
  void TearDown() override {
    Kovan_PFX_DestroyUpdateJob();
    Kovan_PFX_Shutdown();
    Kovan_PFX_SetFrameTimesOverride(nullptr);
    Kovan_RenderCamera_ResetViews();
    Kovan_Random_ResetGlobal();
    Kovan_ChunkTest::TearDown();
  }

  void SetTimes(float dt, uint32_t frame) {
    m_xTimes.m_fDelta = dt;
    m_xTimes.m_uFrame = frame;
    m_xTimes.m_fRealClock += dt;
    m_xTimes.m_fGameClock += dt;
    Kovan_PFX_SetFrameTimesOverride(&m_xTimes);
  }
  // The next frame: frame counter + 1, clocks advanced by dt.
  void NextFrame(float dt) { SetTimes(dt, m_xTimes.m_uFrame + 1); }

  static uint32_t Hash(const char* name) { return Kovan_Hash_NameNoCase(name); }

  // "fx" of one entry emitting "emitter" particles of "particle".
  bool LoadEffect(const Kovan_PFXParticleDesc& particle, const Kovan_PFXEmitterDesc& emitter,
                  Kovan_PFXEffectDesc effect, const std::string& file = "fx.kvr") {
    Kovan_PFXEmitterDesc e = emitter;
    e.m_uParticleTemplate = Hash("particle");
    if (effect.m_axEntries.empty()) effect.m_axEntries.resize(1);
    for (Kovan_PFXEntryDesc& entry : effect.m_axEntries) {
      if (entry.m_uEmitterTemplate == 0) entry.m_uEmitterTemplate = Hash("emitter");
    }
    Kovan_ChunkWriter chunks;
    Kovan_PFXChunk_AddParticle(chunks, 15, Hash("particle"), particle);
    Kovan_PFXChunk_AddEmitter(chunks, 5, Hash("emitter"), e);
    Kovan_PFXChunk_AddEffect(chunks, 14, Hash("fx"), effect);
    return Load(chunks, file);
  }

  static uint32_t Spawn(uint16_t flags = 0xF, const Kovan_PFX_SpawnVolume* volume = nullptr,
                        const char* name = "fx") {
    return Kovan_PFX_SpawnEffect({0.0f, 0.0f, 10.0f}, Kovan_Matrix33::Identity(), Hash(name), volume, flags, 999);
  }
  static Kovan_PFX_Effect* Live(uint32_t handle) { return Kovan_PFX_GetEffectTable().FindAlive(handle); }

  Kovan_PFX_FrameTimes m_xTimes;
};
