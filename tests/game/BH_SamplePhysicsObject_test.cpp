// The sample level's rigid bodies (engine type 7, the game's physics objects) through the
// engine's own start-up: their frame steps run the server object's own step, so the
// figure's animation clock moves with the frames and a carried post follows its crate;
// the breakable prop, struck by the level's start event, breaks into its model's effect
// group and goes.
#include <gtest/gtest.h>

#include <bit>

#include <cstdio>
#include <string>

#include "engine/core/Kovan_Hash.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/world/entity/Kovan_EntityPasses.h"
#include "engine/world/levelstate/Kovan_LevelState.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "engine/world/message/Kovan_NetSession.h"
#include "game/objects/BH_PhysicsObject.h"
#include "tests/game/BH_SampleRunSupport.h"
#include "tools/render/Kovan_RenderSample.h"
#include "tools/sample/Kovan_SampleCharacter.h"
#include "tools/sample/Kovan_SampleObjects.h"

namespace {

// The dynamic crate, the static post and the figure that shows the two-bone model.
constexpr uint32_t kCrate = 100010, kPost = 100011, kFigure = 100012;
// Where the record of message 122 carries the animation clock.
constexpr uint32_t kRecordAnimationTime = 44;

struct BodiesRun {
  bool loaded = false;
  bool objects = false;
  float animationTime = -1.0f;
  bool carried = false;
  Kovan_Vector3 crateAt;
  Kovan_Vector3 postAt;
};

BodiesRun g_xRun;

void Step(double seconds) {
  BH_SampleRun_AdvanceClock(seconds);
  Kovan_Entity_FrameStep();
  Kovan_Net_EndFrame();
}

bool BodiesFrame() {
  BodiesRun& run = g_xRun;
  if (BH_SampleRun_Begin()) {
    run.loaded = Kovan_Level_ResetAndLoadFile("Envs\\Demo_SPS.pc");
    Step(0.02);
    BH_PhysicsObject* figure = BH_PhysicsObject_Find(kFigure);
    BH_PhysicsObject* post = BH_PhysicsObject_Find(kPost);
    const BH_PhysicsObject* crate = BH_PhysicsObject_Find(kCrate);
    run.objects = figure != nullptr && post != nullptr && crate != nullptr;
    if (run.objects) {
      figure->PlayAnimation(Kovan_Hash_NameNoCase(kKovanSampleCharacterSwing), 0, 1, 0.0f, 0.0f, 1.0f);
      run.carried = post->AttachToCarrier(kCrate, 0, false);
      for (int frame = 0; frame < 10; ++frame) Step(0.02);
      uint8_t record[kBHNetRecordBytes];
      figure->FillNetworkRecord(record);
      run.animationTime = std::bit_cast<float>(Kovan_LoadLittleEndian32(record + kRecordAnimationTime));
      run.crateAt = crate->GetPosition();
      run.postAt = post->GetPosition();
    }
  }
  BH_SampleRun_End();
  return false;
}

TEST(BH_SamplePhysicsObject, AFiguresAnimationClockRunsAndACarriedPostFollowsItsCrate) {
  g_xRun = BodiesRun{};
  BH_RunSampleFrame(BodiesFrame);
  const BodiesRun& run = g_xRun;
  ASSERT_TRUE(run.loaded);
  ASSERT_TRUE(run.objects);
  EXPECT_NEAR(run.animationTime, 0.2f, 1e-4f) << "ten frames of 0.02 s since the animation started";
  ASSERT_TRUE(run.carried);
  EXPECT_NEAR((run.postAt - run.crateAt).Length(), 0.0f, 1e-4f);
}

struct BreakRun {
  bool loaded = false;
  bool standsFirst = false;
  bool goneAfterBlow = false;
};

BreakRun g_xBreak;

// Three seconds: the start event's blow comes two seconds in.
bool BreakFrame() {
  BreakRun& run = g_xBreak;
  if (BH_SampleRun_Begin()) {
    run.loaded = Kovan_Level_ResetAndLoadFile("Envs\\Demo_SPS.pc");
    Step(0.05);
    run.standsFirst = BH_PhysicsObject_Find(kKovanSampleBreakableGuid) != nullptr;
    for (int frame = 0; frame < 60; ++frame) Step(0.05);
    run.goneAfterBlow = BH_PhysicsObject_Find(kKovanSampleBreakableGuid) == nullptr;
  }
  BH_SampleRun_End();
  return false;
}

TEST(BH_SamplePhysicsObject, TheBreakablePropBreaksIntoItsModelsEffectGroupAtTheStartEventsBlow) {
  g_xBreak = BreakRun{};
  ::testing::internal::CaptureStdout();
  BH_RunSampleFrame(BreakFrame);
  const std::string output = ::testing::internal::GetCapturedStdout();
  const BreakRun& run = g_xBreak;
  ASSERT_TRUE(run.loaded);
  EXPECT_TRUE(run.standsFirst);
  EXPECT_TRUE(run.goneAfterBlow) << "its model has no destroyed form to stay in";
  char line[96];
  std::snprintf(line, sizeof(line), "objects: %u breaks, effect group 0x%08x\n", kKovanSampleBreakableGuid,
                Kovan_Hash_NameNoCase(kKovanSampleTwoBonesModel));
  EXPECT_NE(output.find(line), std::string::npos) << output.substr(0, 4000);
}

}  // namespace
