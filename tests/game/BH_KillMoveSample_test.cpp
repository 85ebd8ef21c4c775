// The sample level through the engine's own start-up: the player's soldier, put 2 m behind
// a hostile human, asks for a finishing move as the perform message does; its server
// actor chooses the sample's preferred move from behind and both twins play their sides,
// after which the victim is dead on the server.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Kovan_Hash.h"
#include "engine/world/entity/Kovan_EntityPasses.h"
#include "engine/world/levelstate/Kovan_LevelState.h"
#include "game/characters/BH_Actor.h"
#include "game/characters/BH_ActorMoves.h"
#include "game/characters/BH_HumanClient.h"
#include "game/characters/BH_HumanKillMoves.h"
#include "game/characters/moves/BH_KillMoves.h"
#include "game/characters/moves/BH_MotionController.h"
#include "game/characters/moves/BH_MoveMessageLink.h"
#include "game/flow/BH_SampleLoader.h"
#include "tests/game/BH_SampleRunSupport.h"

namespace {

constexpr uint32_t kPlayersSoldier = 101000;

struct KillRun {
  bool loaded = false;
  uint32_t target = 999;
  bool requested = false;
  uint32_t victimMove = 0;
  int32_t knifeUsed = 0;
  float targetHealthAfter = -1.0f;
};

KillRun g_xRun;

void Frames(int32_t count) {
  for (int32_t frame = 0; frame < count; ++frame) {
    BH_SampleRun_AdvanceClock(0.1);
    Kovan_Entity_FrameStep();
    Kovan_Entity_ServerPass(true);
  }
}

BH_HumanClient* FirstFoeOf(const BH_HumanClient& player) {
  for (int32_t i = 0; i < BH_ClientHuman_Count(); ++i) {
    BH_HumanClient* other = BH_ClientHuman_At(i);
    if (other != nullptr && other != &player && other->GetHealth() > 0.0f && other->GetAllegiance() != 0 &&
        other->GetAllegiance() != player.GetAllegiance())
      return other;
  }
  return nullptr;
}

// Both of the player's twins stand 2 m behind the foe, facing as it does.
void StandBehind(BH_HumanClient& player, const BH_HumanClient& foe) {
  Kovan_Matrix33 axes;
  foe.GetLatestOrientationMatrix(&axes);
  const Kovan_Vector3 forward{axes.m[0][2], axes.m[1][2], axes.m[2][2]};
  const Kovan_Vector3 behind = foe.GetLatestPosition() - forward * 2.0f;
  player.ResetWithVelocity(behind, Kovan_Quaternion::FromMatrix33(axes), {}, 0.0f);
  if (BH_Actor* server = BH_ServerActor_Find(player.GetGuid())) server->SetTransform(behind, axes, false);
}

bool KillFrame() {
  if (!BH_SampleRun_Begin()) return false;
  BH_MoveMessageLink_Install();  // as the engine's hooks do: the victim tells its server
  // The common file first, as the game's init loads it: the finishing moves' definitions.
  for (const BH_SampleFile& file : BH_SampleLoader_GetFiles()) {
    if (std::string(file.m_pcPath) == "Misc\\Common.kvr") BH_SampleLoader_LoadFile(file);
  }
  g_xRun.loaded = Kovan_Level_ResetAndLoadFile("Envs\\Demo_SPS.pc");
  Frames(3);
  auto* player = dynamic_cast<BH_HumanClient*>(BH_ClientActor_Find(kPlayersSoldier));
  BH_HumanClient* foe = player != nullptr ? FirstFoeOf(*player) : nullptr;
  if (foe != nullptr) {
    StandBehind(*player, *foe);
    g_xRun.target = BH_KillMoves_FindTarget(*player).m_uGuid;
    g_xRun.requested = BH_KillMoves_Request(*player);
    if (foe->GetMoves() != nullptr) {
      const Kovan_Move* current = foe->GetMoves()->GetController().GetCurrentMove();
      g_xRun.victimMove = current != nullptr ? current->GetNameHash() : 0;
    }
    g_xRun.knifeUsed = BH_KillMoves_TimesUsed(Kovan_Hash_NameNoCase("Sample.KillMove.Knife"));
    Frames(10);
    if (const BH_Actor* server = BH_ServerActor_Find(g_xRun.target)) g_xRun.targetHealthAfter = server->GetHealth();
  }
  Kovan_Level_Reset();
  BH_MoveMessageLink_Remove();
  BH_SampleRun_End();
  return false;
}

TEST(BH_KillMoveSample, ThePlayersSoldierFinishesAFoeFromBehindWithThePreferredMove) {
  g_xRun = KillRun{};
  BH_RunSampleFrame(KillFrame);
  ASSERT_TRUE(g_xRun.loaded);
  ASSERT_NE(g_xRun.target, 999u) << "a foe 2 m in front of the player is found";
  EXPECT_TRUE(g_xRun.requested);
  EXPECT_EQ(g_xRun.knifeUsed, 1) << "the higher priority of two unused moves";
  EXPECT_EQ(g_xRun.victimMove, kBHMoveKillMoveVictim);
  EXPECT_EQ(g_xRun.targetHealthAfter, 0.0f) << "the victim is dead on the server";
}

}  // namespace
