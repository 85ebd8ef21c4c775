// The sample level's lamp through the engine's own start-up and the game's level entity
// factory: it is the game's lamp, its first frame makes its light, and this machine shows
// that light through a client light made from the announcement, warm and where the lamp
// hangs; the level's start event then switches it off and on again, a new light.
#include <gtest/gtest.h>

#include "engine/world/entity/Kovan_EntityPasses.h"
#include "engine/world/levelstate/Kovan_LevelState.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "engine/world/message/Kovan_NetSession.h"
#include "game/objects/BH_LightFixture.h"
#include "tests/game/BH_SampleRunSupport.h"
#include "tools/sample/Kovan_SampleLamp.h"

namespace {

struct LampRun {
  bool loaded = false;
  bool lamp = false;
  uint32_t firstLight = kKovanGuidNone;
  bool shown = false;
  Kovan_Vector3 shownAt;
  Kovan_Vector3 lampAt;
  float green = 0.0f;
  uint32_t laterLight = kKovanGuidNone;
};

LampRun g_xRun;

void Step(double seconds) {
  BH_SampleRun_AdvanceClock(seconds);
  Kovan_Entity_FrameStep();
  Kovan_Net_EndFrame();
}

bool LampFrame() {
  LampRun& run = g_xRun;
  if (BH_SampleRun_Begin()) {
    run.loaded = Kovan_Level_ResetAndLoadFile("Envs\\Demo_SPS.pc");
    Step(0.05);
    if (const BH_LightFixture* lamp = BH_LightFixture_Find(kKovanSampleLampGuid)) {
      run.lamp = true;
      run.lampAt = lamp->GetPosition();
      run.firstLight = lamp->GetLightGuid();
      const Kovan_LightClientEntity* client = Kovan_LightClient_Find(run.firstLight);
      if (client != nullptr && client->GetLight() != nullptr) {
        run.shown = true;
        run.shownAt = client->GetLight()->m_xPosition;
        run.green = client->GetRecord().m_xColour.y;
      }
      for (int frame = 0; frame < 60; ++frame) Step(0.05);
      run.laterLight = lamp->GetLightGuid();
    }
  }
  BH_SampleRun_End();
  return false;
}

TEST(BH_SampleLamp, TheLevelsLampLightsUpAndIsSwitchedOffAndOnByTheStartEvent) {
  g_xRun = LampRun{};
  BH_RunSampleFrame(LampFrame);
  const LampRun& run = g_xRun;
  ASSERT_TRUE(run.loaded);
  ASSERT_TRUE(run.lamp);
  ASSERT_NE(run.firstLight, kKovanGuidNone);
  ASSERT_TRUE(run.shown);
  EXPECT_FLOAT_EQ(run.shownAt.x, run.lampAt.x);
  EXPECT_FLOAT_EQ(run.shownAt.y, run.lampAt.y);
  EXPECT_FLOAT_EQ(run.shownAt.z, run.lampAt.z);
  EXPECT_FLOAT_EQ(run.green, 0.6f);
  EXPECT_NE(run.laterLight, kKovanGuidNone);
  EXPECT_NE(run.laterLight, run.firstLight) << "switched off and on, the lamp made a new light";
}

}  // namespace
