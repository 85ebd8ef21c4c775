// The placed effects as the program links them: a type-33 client spawns the real
// particle effect and waits out a full effect table, and the client fog zones drive the
// environment blending's fog.

#include <gtest/gtest.h>

#include "engine/core/stream/Kovan_MemoryReadStream.h"
#include "engine/fx/Kovan_EnvFade.h"
#include "engine/program/Kovan_EmitterLinks.h"
#include "engine/program/Kovan_FogZoneLinks.h"
#include "engine/world_types/Kovan_FogZone.h"
#include "tests/fx/Kovan_FxTestSupport.h"
#include "tests/world/Kovan_WorldTestSupport.h"
#include "tools/chunks/Kovan_EmitterRecordWriter.h"
#include "tools/chunks/Kovan_FogZoneRecordWriter.h"

namespace {

// Builds clients from written records, as a level would supply them, and steps them on a test
// clock that moves only when a case advances it. The emitter case follows a spawn from refusal
// through retry to deletion; the fog case feeds points straight to the environment blending and
// reads the resulting fog. Clock, links and fog settings are shared state, so SetUp establishes
// them in order and TearDown puts them back.
constexpr uint32_t kGuid = 100700;
constexpr double kStep = 0.05;

class PlacedEffectLinksTest : public Kovan_FxTest {
 protected:
  void SetUp() override {
    Kovan_FxTest::SetUp();
    // The clock is zeroed before it becomes the timer source, so time starts from a known tick.
    Kovan_Test_Ticks() = 0;
    Kovan_Timer_SetSource(&kKovanTestTimer);
    Kovan_Time_Init();
    Kovan_EntityListPools_Init();
    Kovan_EntityMessages_Init();
    ASSERT_TRUE(Kovan_Net_SessionStart(Kovan_NetSessionSettings{}));
    Kovan_EffectEmitter_SetLink(&Kovan_EmitterLinks_Link());
    Kovan_FogZoneLinks_Install();
    Kovan_PFXEmitterDesc emitter;
    emitter.m_afEmissionRate = {10.0f};
    ASSERT_TRUE(LoadEffect({}, emitter, {}));
  }
  void TearDown() override {
    // Entities are destroyed while the links, session and pools they use are still there.
    Kovan_Entity_DestroyAll();
    Kovan_EnvFade_Clear();
    Kovan_FogZoneLinks_Remove();
    Kovan_EffectEmitter_SetLink(nullptr);
    Kovan_Net_SessionEnd();
    Kovan_EntityMessages_Shutdown();
    Kovan_EntityListPools_Shutdown();
    Kovan_Timer_SetSource(nullptr);
    Kovan_Fog_GetCurrent() = Kovan_FogSettings();
    Kovan_Fog_GetBase() = Kovan_FogSettings();
    Kovan_FxTest::TearDown();
  }

  // Takes any record with data() and size(). The stream lives only for this call, so the creator
  // must read all it needs before returning. Each client gets the same id, which allows one per
  // case.
  template <typename Record>
  static void CreateClient(void (*creator)(uint32_t, Kovan_Stream&), const Record& bytes) {
    const uint8_t* cursor = bytes.data();
    Kovan_MemoryReadStream stream(&cursor, bytes.size());
    creator(kGuid, stream);
  }
  static void Frame() {
    // Adding 0.5 rounds to the nearest tick; 0.05 is not exact in binary and plain truncation
    // could lose one.
    Kovan_Test_Ticks() += static_cast<int64_t>(kStep * kKovanTimerTicksPerSecond + 0.5);
    Kovan_Time_UpdateFrame();
    Kovan_Entity_FrameStep();
  }
};

TEST_F(PlacedEffectLinksTest, AnEmitterSpawnsTheTemplateAndWaitsOutAFullTable) {
  Kovan_EmitterRecordDesc desc;
  desc.m_uTemplate = Hash("fx");
  // Equal bounds fix the delay at 0.2 seconds, or four frames of 0.05.
  desc.m_fMinDelay = 0.2f;
  desc.m_fMaxDelay = 0.2f;
  desc.m_afPosition[2] = 10.0f;
  desc.m_xVolume = {2, 0, {0.5f}};
  uint32_t first = 0;
  // Fills every slot and keeps the first handle, so that exactly one can be released later.
  for (uint32_t i = 0; i < kKovanPFXMaxEffects; ++i) {
    const uint32_t handle = Spawn();
    if (i == 0) first = handle;
  }
  ASSERT_FALSE(Kovan_PFX_CanSpawn());
  CreateClient(&Kovan_EffectEmitterClient_Create, Kovan_EmitterRecord_Write(desc));
  auto* client = dynamic_cast<Kovan_EffectEmitterClient*>(Kovan_Entity_FindClient(kGuid));
  ASSERT_NE(client, nullptr);
  client->OnPlayStart();
  EXPECT_EQ(client->GetHandle(), 0u);  // the 1025th effect
  Kovan_PFX_GetEffectTable().KillEffect(&first);
  Kovan_PFX_RenderPass(0);  // frees its slot
  // Ten frames cover 0.5 seconds, more than one 0.2 second delay, and the bound keeps a client
  // that never retries from hanging the test.
  for (int i = 0; i < 10 && client->GetHandle() == 0; ++i) Frame();
  ASSERT_NE(client->GetHandle(), 0u);
  const Kovan_PFX_Effect* effect = Live(client->GetHandle());
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(effect->GetTemplate(), Kovan_PFX_FindEffectTemplate(Hash("fx")));
  EXPECT_FLOAT_EQ(effect->GetPositionRef().z, 10.0f);
  // Deleting the emitter stops its effect at once.
  Kovan_Message* message = Kovan_Message_Alloc(kKovanMsgDelete, 0, 0, nullptr);
  // Copied before the deletion, since the check below needs the handle whatever the client does
  // with its own.
  const uint32_t handle = client->GetHandle();
  client->HandleMessage(message);
  Kovan_Message_Free(message);
  // The effect is dead but can still be looked up, as no render pass has run since.
  EXPECT_EQ(Live(handle)->GetState(), kKovanPFXDead);
}

TEST_F(PlacedEffectLinksTest, AClientFogZoneBlendsItsFogInOverItsFadeTime) {
  Kovan_FogZoneRecordDesc record;
  Kovan_FogZoneSettingDesc fog;
  fog.m_xFog.m_fNear = 5.0f;
  fog.m_xFog.m_fFar = 50.0f;
  record.m_xZone.m_axSettings = {fog};
  record.m_xZone.m_fFadeIn = 1.0f;
  Kovan_ShapeDesc inner;
  inner.m_uKind = kKovanVolumeShapeSphere;
  inner.m_fRadius = 10.0f;
  record.m_xZone.m_axInner = {inner};
  CreateClient(&Kovan_FogZoneClient_Create, Kovan_FogZoneRecord_Write(record));
  ASSERT_NE(Kovan_FogZone_FindClient(kGuid), nullptr);
  Kovan_FogSettings base;
  // The base differs clearly from the zone's 5 and 50, so the near distance alone tells which fog
  // is in effect.
  base.SetNear(25.0f);
  base.SetFar(250.0f);
  Kovan_Fog_GetBase() = base;
  // Nothing is blended for a point outside; the zone is not even offered yet.
  Kovan_Fog_GetCurrent() = base;
  Kovan_EnvFade_UpdateAtPoint({50.0f, 0.0f, 0.0f}, 0.5f);
  EXPECT_FLOAT_EQ(Kovan_Fog_GetCurrent().m_fNear, 25.0f);
  // Inside for its whole fade-in: the zone's fog.
  for (int i = 0; i < 2; ++i) {
    // The update blends into the current fog, so each pass starts again from the base. Two steps
    // of 0.5 seconds add up to the 1 second fade-in, giving weight 1.
    Kovan_Fog_GetCurrent() = base;
    Kovan_EnvFade_UpdateAtPoint({1.0f, 0.0f, 0.0f}, 0.5f);
  }
  // Asserted first because at() throws when the zone has no record.
  ASSERT_EQ(Kovan_EnvFade_GetRecords().count(kGuid), 1u);
  EXPECT_FLOAT_EQ(Kovan_EnvFade_GetRecords().at(kGuid).m_fWeight, 1.0f);
  EXPECT_FLOAT_EQ(Kovan_Fog_GetCurrent().m_fNear, 5.0f);
}

}  // namespace
