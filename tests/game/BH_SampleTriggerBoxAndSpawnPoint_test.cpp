// The sample level's trigger box and spawn point through the engine's own start-up: the
// box's first update makes its client on this machine from the 48-byte record, with the
// box, subject and mask the level gives; the spawn point's record makes the point and its
// client copy, both at the place the level gives.
#include <gtest/gtest.h>

#include "engine/world/entity/Kovan_EntityPasses.h"
#include "engine/world/levelstate/Kovan_LevelState.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "engine/world/message/Kovan_NetSession.h"
#include "engine/world/types/Kovan_SpawnPointEntity.h"
#include "game/objects/BH_TriggerBox.h"
#include "tests/game/BH_SampleRunSupport.h"
#include "tools/sample/Kovan_SampleLogic.h"

namespace {

// PlacesFrame does the whole run inside the program's start-up: it loads the level, steps three
// frames and copies its findings into g_xRun. SetUpTestSuite makes that run once for both tests.
// By the time a test body reads the results the program has shut down, so the struct holds plain
// values and no entity pointers. Its defaults all describe a run that found nothing, and each test
// asserts `loaded` before the rest.
struct PlacesRun {
  bool loaded = false;
  bool box = false;
  bool boxClient = false;
  int32_t clientMask = 0;
  uint32_t clientSubject = 0;
  bool clientHoldsFarEnd = false;
  bool clientMissesStart = false;
  int32_t spawnPoints = 0;
  bool spawnPoint = false;
  bool spawnClient = false;
  Kovan_Vector3 spawnAt;
  Kovan_Vector3 clientSpawnAt;
};

PlacesRun g_xRun;

bool PlacesFrame() {
  PlacesRun& run = g_xRun;
  // A session that does not start leaves every field at its default, so the tests stop at
  // `loaded`; the End call below runs either way.
  if (BH_SampleRun_Begin()) {
    run.loaded = Kovan_Level_ResetAndLoadFile("Envs\\Demo_SPS.pc");
    for (int frame = 0; frame < 3; ++frame) {
      BH_SampleRun_AdvanceClock(0.05);
      Kovan_Entity_FrameStep();
      Kovan_Net_EndFrame();
    }
    run.box = BH_TriggerBox_Find(kKovanSampleTriggerBoxGuid) != nullptr;
    if (const BH_TriggerBoxClient* client = BH_TriggerBoxClient_Find(kKovanSampleTriggerBoxGuid)) {
      run.boxClient = true;
      run.clientMask = client->GetSubjectMask();
      run.clientSubject = client->GetSubjectGuid();
      run.clientHoldsFarEnd = client->ContainsPoint({-4.0f, 1.0f, 21.5f});
      // Stored negated so that true is the wanted answer for both points: without a client the
      // flag stays false and fails, where an unnegated one would pass unnoticed.
      run.clientMissesStart = !client->ContainsPoint({7.0f, 1.0f, 1.9f});
    }
    run.spawnPoints = Kovan_SpawnPoint_Count();
    if (const Kovan_SpawnPointEntity* point = Kovan_SpawnPoint_Find(kKovanSamplePlaceSpawnPointGuid)) {
      run.spawnPoint = true;
      // The position is copied out now, as the entity does not outlive the run.
      run.spawnAt = point->GetPlace().m_xPosition;
    }
    if (const Kovan_SpawnPointClientEntity* copy = Kovan_SpawnPointClient_Find(kKovanSamplePlaceSpawnPointGuid)) {
      run.spawnClient = true;
      run.clientSpawnAt = copy->GetPlace().m_xPosition;
    }
  }
  BH_SampleRun_End();
  return false;
}

class BH_SampleTriggerBoxAndSpawnPoint : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Cleared first, so a start-up that stops early cannot leave an earlier run's results to pass
    // on.
    g_xRun = PlacesRun{};
    BH_RunSampleFrame(PlacesFrame);
  }
};

TEST_F(BH_SampleTriggerBoxAndSpawnPoint, TheTriggerBoxsRecordMakesItsClientWithTheLevelsBox) {
  const PlacesRun& run = g_xRun;
  ASSERT_TRUE(run.loaded);
  ASSERT_TRUE(run.box);
  ASSERT_TRUE(run.boxClient);
  // Bit 2 alone, a mask of 4: a box that also took other subjects would fail here.
  EXPECT_EQ(run.clientMask, 1 << 2) << "the players";
  EXPECT_EQ(run.clientSubject, kKovanGuidNone);
  EXPECT_TRUE(run.clientHoldsFarEnd);
  EXPECT_TRUE(run.clientMissesStart);
}

TEST_F(BH_SampleTriggerBoxAndSpawnPoint, TheSpawnPointIsLoadedWithItsClientCopyAtItsPlace) {
  const PlacesRun& run = g_xRun;
  ASSERT_TRUE(run.loaded);
  EXPECT_EQ(run.spawnPoints, 1);
  ASSERT_TRUE(run.spawnPoint);
  ASSERT_TRUE(run.spawnClient);
  for (const Kovan_Vector3& at : {run.spawnAt, run.clientSpawnAt}) {
    EXPECT_FLOAT_EQ(at.x, 6.0f);
    EXPECT_FLOAT_EQ(at.y, 0.0f);
    EXPECT_FLOAT_EQ(at.z, 1.9f);
  }
}

}  // namespace
