// The sample level through the engine's own start-up: every client human the level makes
// runs the reaction moves the AI asks for, panic and the shock idle among them, and the
// AI's seven cover moves.
#include <gtest/gtest.h>

#include "engine/world/levelstate/Kovan_LevelState.h"
#include "engine/world/entity/Kovan_EntityPasses.h"
#include "game/characters/BH_ActorMoves.h"
#include "game/characters/BH_HumanClient.h"
#include "game/characters/moves/BH_AiCoverMoves.h"
#include "game/characters/moves/BH_MotionController.h"
#include "game/characters/moves/BH_ReactionMoves.h"
#include "tests/game/BH_SampleRunSupport.h"

namespace {

struct MovesRun {
  bool loaded = false;
  int32_t humans = 0;
  int32_t withReactions = 0;
  int32_t withCoverMoves = 0;
};

constexpr uint32_t kAiCoverMoves[] = {kBHMoveEnterCover,     kBHMoveMountGamescene, kBHMoveIntoPeekEmerge,
                                      kBHMovePeekEmerge,     kBHMoveStepOutOfCover, kBHMoveBlindFire,
                                      kBHMoveExitCover};

bool HasAllCoverMoves(BH_MotionController& controller) {
  for (uint32_t id : kAiCoverMoves) {
    if (controller.FindMove(id) == nullptr) return false;
  }
  return true;
}

// MovesFrame is passed as a plain function without arguments, so its findings reach the test
// through this global.
MovesRun g_xRun;

// The whole run happens in one call, which returns false whether or not start-up worked; a failed
// start-up shows only as `loaded` staying false.
bool MovesFrame() {
  if (!BH_SampleRun_Begin()) return false;
  g_xRun.loaded = Kovan_Level_ResetAndLoadFile("Envs\\Demo_SPS.pc");
  for (int frame = 0; frame < 3; ++frame) {
    BH_SampleRun_AdvanceClock(0.1);
    Kovan_Entity_FrameStep();
    Kovan_Entity_ServerPass(true);
  }
  // The counting has to be done while the level is still loaded, before the reset below.
  g_xRun.humans = BH_ClientHuman_Count();
  for (int32_t i = 0; i < g_xRun.humans; ++i) {
    BH_HumanClient* human = BH_ClientHuman_At(i);
    // A human skipped here is still counted in `humans`, so the equalities in the test fail for it
    // instead of passing over it.
    if (human == nullptr || human->GetMoves() == nullptr) continue;
    BH_MotionController& controller = human->GetMoves()->GetController();
    if (controller.FindMove(kBHMovePanic) != nullptr && controller.FindMove(kBHMoveShockIdle) != nullptr) {
      ++g_xRun.withReactions;
    }
    if (HasAllCoverMoves(controller)) ++g_xRun.withCoverMoves;
  }
  Kovan_Level_Reset();
  BH_SampleRun_End();
  return false;
}

TEST(BH_HumanMovesSample, EveryClientHumanOfTheSampleRunsTheAisReactionAndCoverMoves) {
  // Clears what an earlier run may have left, as MovesFrame only adds to the two counters.
  g_xRun = MovesRun{};
  BH_RunSampleFrame(MovesFrame);
  ASSERT_TRUE(g_xRun.loaded);
  // With no humans both equalities would hold as 0 == 0, so at least one is required.
  EXPECT_GT(g_xRun.humans, 0);
  EXPECT_EQ(g_xRun.withReactions, g_xRun.humans);
  EXPECT_EQ(g_xRun.withCoverMoves, g_xRun.humans);
}

}  // namespace
