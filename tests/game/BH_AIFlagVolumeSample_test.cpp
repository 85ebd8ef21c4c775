// The sample level's AI flag volume through the program's own start-up: the level
// factory makes it from its type-78 record, and in the level's frames every actor standing
// in the near AI zone is assigned to it (bit 0x80 and its guid) while every other actor
// keeps no volume.
#include <gtest/gtest.h>

#include <vector>

#include "engine/world/entity/Kovan_EntityPasses.h"
#include "engine/world/levelstate/Kovan_LevelState.h"
#include "game/characters/BH_Actor.h"
#include "game/objects/BH_AIFlagVolume.h"
#include "tests/game/BH_SampleRunSupport.h"
#include "tools/sample/Kovan_SamplePopulation.h"

namespace {

constexpr int kFrames = 60;  // of 0.05 s

struct ActorSeen {
  bool inside = false;
  bool marked = false;
  uint32_t zone = 0;
};

struct FlagRun {
  bool loaded = false;
  bool made = false;
  int32_t kind = 0;
  uint32_t parameterA = 0;
  std::vector<ActorSeen> actors;
};
FlagRun g_xRun;

bool FlagFrame() {
  FlagRun& run = g_xRun;
  if (!BH_SampleRun_Begin()) return false;
  run.loaded = Kovan_Level_ResetAndLoadFile("Envs\\Demo_SPS.pc");
  for (int frame = 0; frame < kFrames; ++frame) {
    BH_SampleRun_AdvanceClock(0.05);
    Kovan_Entity_FrameStep();
    Kovan_Entity_ServerPass(true);
  }
  if (const BH_AIFlagVolume* volume = BH_AIFlagVolume_Find(kKovanSampleFlagVolumeGuid)) {
    run.made = true;
    run.kind = volume->GetKind();
    run.parameterA = volume->GetParameterA();
    for (const BH_Actor* actor : BH_ServerActor_All()) {
      const bool counts = actor->IsActive() && actor->GetHealth() > 0.0f;
      run.actors.push_back({counts && volume->ContainsPoint(actor->GetPosition()),
                            (actor->GetBehaviourFlags() & kBHBehaviourZoneVolume) != 0, actor->GetZoneGuid()});
    }
  }
  Kovan_Level_Reset();
  BH_SampleRun_End();
  return false;
}

TEST(BH_AIFlagVolumeSample, TheSampleVolumeAssignsTheActorsInTheNearZone) {
  g_xRun = FlagRun{};
  BH_RunSampleFrame(FlagFrame);
  ASSERT_TRUE(g_xRun.loaded);
  ASSERT_TRUE(g_xRun.made);
  EXPECT_EQ(g_xRun.kind, kBHFlagVolumeAssigns);
  EXPECT_NE(g_xRun.parameterA, 0u);
  int inside = 0;
  for (const ActorSeen& actor : g_xRun.actors) {
    inside += actor.inside ? 1 : 0;
    EXPECT_EQ(actor.marked, actor.inside);
    EXPECT_EQ(actor.zone, actor.inside ? kKovanSampleFlagVolumeGuid : 999u);
  }
  EXPECT_GT(inside, 0) << "the zone's soldiers stand in it";
  EXPECT_LT(inside, static_cast<int>(g_xRun.actors.size())) << "and not every actor does";
}

}  // namespace
