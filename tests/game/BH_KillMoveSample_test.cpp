// The sample level through the engine's own start-up: the player's soldier, put 2 m behind
// a hostile human, asks for a finishing move as the perform message does; its server
// actor chooses the sample's preferred move from behind and both twins play their sides,
// after which the victim is dead on the server. The knife's blood spurt plays beside the
// attacker's side, spraying its effect while its spray event lasts, and goes with the move. With this machine's player on the soldier,
// his camera is the kill camera while the soldier plays the move, standing where the
// sample's camera path puts its "cam" marker, behind and above him; once the move is over
// the view is his own again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/console/Kovan_ConsoleVar.h"
#include "engine/app/input/Kovan_InputActionStacks.h"
#include "engine/app/input/Kovan_InputState.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/fx/Kovan_PFX_EffectTable.h"
#include "engine/physics/queries/Kovan_LineRegistry.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "engine/world/entity/Kovan_EntityPasses.h"
#include "engine/world/levelstate/Kovan_LevelState.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "game/characters/BH_Actor.h"
#include "game/characters/BH_ActorMoves.h"
#include "game/characters/BH_ActorRules.h"
#include "game/characters/BH_HumanClient.h"
#include "game/characters/BH_HumanKillMoves.h"
#include "game/characters/BH_KillBlood.h"
#include "game/characters/moves/BH_KillMoves.h"
#include "game/characters/moves/BH_MotionController.h"
#include "game/characters/moves/BH_MoveMessageLink.h"
#include "game/flow/BH_SampleLoader.h"
#include "game/frontend/BH_GameVariables.h"
#include "game/frontend/BH_TuningVariables.h"
#include "game/flow/BH_SessionPlayer.h"
#include "game/options/BH_KeyBindings.h"
#include "game/player/BH_LocalPlayer.h"
#include "game/player/BH_CharacterCamera.h"
#include "game/player/BH_PlayerControllerHuman.h"
#include "game/player/BH_PlayerServices.h"
#include "game/world/BH_World.h"
#include "game/world/BH_WorldServices.h"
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
  // The knife's blood spurt, seen on the attacker's side frame by frame.
  bool bloodShown = false;
  bool sprayed = false;
  bool quiet = false;  // a frame of the spurt without its spray event
  bool effectLive = false;
  bool bloodGoneAfter = false;
};

const BH_Move_Human_KillMoveAttacker* AttackersMove(const BH_HumanClient& player) {
  const Kovan_Move* current = player.GetMoves() != nullptr ? player.GetMoves()->GetController().GetCurrentMove() : nullptr;
  return dynamic_cast<const BH_Move_Human_KillMoveAttacker*>(current);
}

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

// Both of the player's twins stand `distance` behind the foe, facing as it does.
void StandBehind(BH_HumanClient& player, const BH_HumanClient& foe, float distance = 2.0f) {
  Kovan_Matrix33 axes;
  foe.GetLatestOrientationMatrix(&axes);
  const Kovan_Vector3 forward{axes.m[0][2], axes.m[1][2], axes.m[2][2]};
  const Kovan_Vector3 behind = foe.GetLatestPosition() - forward * distance;
  player.ResetWithVelocity(behind, Kovan_Quaternion::FromMatrix33(axes), {}, 0.0f);
  player.SetAimDirection(forward);  // and looks at him
  if (BH_Actor* server = BH_ServerActor_Find(player.GetGuid())) server->SetTransform(behind, axes, false);
}

// The foe stands at the level's origin, where the lift's model, unplaced by a frame that
// draws nothing, answers rays once an earlier run has made its instance; he is moved a
// few metres aside, where nothing stands between him and the soldier.
void MoveToOpenGround(BH_HumanClient& foe) {
  const Kovan_Vector3 open{-4.0f, 0.0f, 0.0f};
  Kovan_Matrix33 axes;
  foe.GetLatestOrientationMatrix(&axes);
  foe.ResetWithVelocity(open, Kovan_Quaternion::FromMatrix33(axes), {}, 0.0f);
  if (BH_Actor* server = BH_ServerActor_Find(foe.GetGuid())) server->SetTransform(open, axes, false);
}

bool KillFrame() {
  if (!BH_SampleRun_Begin()) return false;
  // The soldier is this machine's player: his frame searches for a target.
  BH_ActorRules rules{};
  rules.IsLocalPlayerActor = [](uint32_t id) { return id == kPlayersSoldier; };
  BH_ActorRules_Set(&rules);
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
    MoveToOpenGround(*foe);
    StandBehind(*player, *foe);
    Frames(1);
    g_xRun.target = player->GetKillMoveSearch().m_uGuid;
    g_xRun.requested = BH_KillMoves_Request(*player);
    if (foe->GetMoves() != nullptr) {
      const Kovan_Move* current = foe->GetMoves()->GetController().GetCurrentMove();
      g_xRun.victimMove = current != nullptr ? current->GetNameHash() : 0;
    }
    g_xRun.knifeUsed = BH_KillMoves_TimesUsed(Kovan_Hash_NameNoCase("Sample.KillMove.Knife"));
    const BH_KillBlood* blood = nullptr;
    for (int32_t frame = 0; frame < 10; ++frame) {
      Frames(1);
      const BH_Move_Human_KillMoveAttacker* move = AttackersMove(*player);
      if (move == nullptr) continue;
      blood = &move->GetBlood();
      g_xRun.bloodShown = g_xRun.bloodShown || blood->HasModel();
      g_xRun.quiet = g_xRun.quiet || (blood->HasModel() && !blood->IsSpraying());
      g_xRun.sprayed = g_xRun.sprayed || blood->IsSpraying();
      g_xRun.effectLive = g_xRun.effectLive || Kovan_PFX_GetEffectTable().FindAlive(blood->GetEffect()) != nullptr;
    }
    g_xRun.bloodGoneAfter = AttackersMove(*player) == nullptr && blood != nullptr && !blood->HasModel() &&
                            blood->GetEffect() == 0;
    if (const BH_Actor* server = BH_ServerActor_Find(g_xRun.target)) g_xRun.targetHealthAfter = server->GetHealth();
  }
  Kovan_Level_Reset();
  BH_MoveMessageLink_Remove();
  BH_ActorRules_Set(nullptr);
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
  EXPECT_TRUE(g_xRun.bloodShown) << "the knife's spurt plays on the blood rig";
  EXPECT_TRUE(g_xRun.sprayed) << "it sprays while its animation's spray event lasts";
  EXPECT_TRUE(g_xRun.quiet) << "and only then";
  EXPECT_TRUE(g_xRun.effectLive) << "the sample's blood effect is spawned at the marker";
  EXPECT_TRUE(g_xRun.bloodGoneAfter) << "the rig and the effect go with the move";
}

constexpr float kCameraFrameSeconds = 0.05f;
constexpr int32_t kCameraFrames = 120;

struct Frame {
  int32_t mode = -1;
  bool attacking = false;
  bool hud = false;
  Kovan_Vector3 view;
  Kovan_Vector3 soldier;
  Kovan_Vector3 forward;
};

struct KillCameraRun {
  bool loaded = false;
  bool requested = false;
  // What the soldier's own frame found, standing at the reach behind the foe and then 2 m
  // behind him.
  BH_KillMoveTarget atReach;
  BH_KillMoveTarget behind;
  uint32_t foe = 999;
  std::vector<Frame> frames;
};
KillCameraRun g_xCameraRun;

// The soldier's approach, a frame a step: at the reach behind the foe, then 2 m behind
// him, then the perform message, as the interaction prompt sends it.
enum class Approach { kAtReach, kBehind, kPerform, kDone };

void Perform(BH_HumanClient& soldier) {
  Kovan_Message perform{};
  perform.m_uId = kBHMsgKillMovePerform;
  perform.m_uSource = perform.m_uDestination = soldier.GetGuid();
  soldier.HandleMessage(&perform);
}

// The step before this frame; false when there is no foe to approach.
bool Approach(BH_HumanClient& soldier, enum Approach step) {
  BH_HumanClient* foe = FirstFoeOf(soldier);
  if (foe == nullptr) return false;
  g_xCameraRun.foe = foe->GetGuid();
  if (step == Approach::kAtReach) MoveToOpenGround(*foe);
  if (step == Approach::kAtReach) StandBehind(soldier, *foe, kBHKillMoveRadius);
  if (step == Approach::kBehind) StandBehind(soldier, *foe);
  if (step == Approach::kPerform) Perform(soldier);
  return true;
}

// What the step's frame shows.
void AfterFrame(const BH_HumanClient& soldier, enum Approach step) {
  if (step == Approach::kAtReach) g_xCameraRun.atReach = soldier.GetKillMoveSearch();
  if (step == Approach::kBehind) g_xCameraRun.behind = soldier.GetKillMoveSearch();
  if (step == Approach::kPerform) g_xCameraRun.requested = true;
}

Frame Record(const BH_HumanClient& soldier) {
  Frame f;
  if (const BH_CharacterCamera* camera = BH_PlayerControl_GetCamera()) f.mode = camera->GetMode();
  f.attacking = (soldier.GetStateFlags() & kBHClientKillMoveAttacker) != 0;
  f.hud = Kovan_Console_GetVarBoolA(kBHHudRenderVar);
  const float* view = Kovan_RenderCamera_GetCurrent()->m_afPosition;
  f.view = {view[0], view[1], view[2]};
  f.soldier = soldier.GetLatestPosition();
  Kovan_Matrix33 axes;
  soldier.GetLatestOrientationMatrix(&axes);
  f.forward = {axes.m[0][2], axes.m[1][2], axes.m[2][2]};
  return f;
}

bool KillCameraFrame() {
  KillCameraRun& run = g_xCameraRun;
  if (!BH_SampleRun_Begin()) return false;
  BH_GameFlow_LinkWorld();
  BH_KeyBindings_ResetToDefaults();
  // The game's console variables, the HUD's switches among them, as its start-up and the
  // level's registration make them.
  BH_ConsoleVars_RegisterPermanent();
  BH_ConsoleVars_RegisterPerLevel();
  BH_MoveMessageLink_Install();  // as the engine's hooks do: the victim tells its server
  // The common file first, as the game's init loads it: the finishing moves and their
  // camera rig.
  for (const BH_SampleFile& file : BH_SampleLoader_GetFiles()) {
    if (std::string(file.m_pcPath) == "Misc\\Common.kvr") BH_SampleLoader_LoadFile(file);
  }
  run.loaded = Kovan_Level_ResetAndLoadFile("Envs\\Demo_SPS.pc");
  BH_LocalPlayer* player = BH_SampleRun_StartLocalPlayer([](uint32_t id) { return id == kPlayersSoldier; });
  bool controlled = false;
  enum Approach step = Approach::kAtReach;
  for (int32_t frame = 0; player != nullptr && frame < kCameraFrames; ++frame) {
    BH_HumanClient* soldier = BH_ClientHuman_Find(kPlayersSoldier);
    bool stepped = false;
    if (soldier != nullptr && !controlled) {
      player->SetControlledCharacter(kPlayersSoldier);
      controlled = true;
    } else if (soldier != nullptr && step != Approach::kDone && BH_PlayerControl_GetCamera() != nullptr &&
               !BH_WorldServices_Get().IsCutscenePlaying()) {
      stepped = Approach(*soldier, step);
    }
    BH_SampleRun_AdvanceClock(kCameraFrameSeconds);
    Kovan_Input_BeginFrame();
    Kovan_Input_UpdateActionMaps();
    BH_World_Update();
    Kovan_Net_EndFrame();
    if (stepped) {
      AfterFrame(*soldier, step);
      step = static_cast<enum Approach>(static_cast<int>(step) + 1);
    }
    if (run.requested && soldier != nullptr) run.frames.push_back(Record(*soldier));
  }
  BH_PlayerServices_Get().ReleaseControl(kPlayersSoldier);
  BH_SessionLocalPlayer_Get().Destroy();
  Kovan_LineRegistry_Reset();
  Kovan_Level_Reset();
  BH_GameFlow_UnlinkWorld();
  BH_KeyBindings_Reset();
  BH_MoveMessageLink_Remove();
  BH_ActorRules_Set(nullptr);
  BH_SampleRun_End();
  return false;
}

TEST(BH_KillCameraSample, WhileThePlayersSoldierFinishesAFoeTheViewIsTheKillCameraBehindAndAboveHim) {
  g_xCameraRun = KillCameraRun{};
  testing::internal::CaptureStdout();
  BH_RunSampleFrame(KillCameraFrame);
  const std::string printed = testing::internal::GetCapturedStdout();
  ASSERT_TRUE(g_xCameraRun.loaded);
  EXPECT_EQ(g_xCameraRun.atReach.m_uGuid, 999u) << "a foe at the reach is passed over";
  EXPECT_EQ(g_xCameraRun.behind.m_uGuid, g_xCameraRun.foe) << "2 m behind, the soldier's frame finds the foe";
  EXPECT_EQ(g_xCameraRun.behind.m_uSide, kBHKillMoveFromBehind);
  EXPECT_EQ(g_xCameraRun.behind.m_iCode, kBHKillMovePassed);
  ASSERT_TRUE(g_xCameraRun.requested) << "the soldier, behind a foe, asks for a finishing move";
  int32_t killViews = 0;
  for (const Frame& f : g_xCameraRun.frames) {
    if (f.mode != kBHCharacterCameraKill) continue;
    ++killViews;
    EXPECT_TRUE(f.attacking) << "the kill camera only while the soldier plays the move";
    EXPECT_FALSE(f.hud) << "the HUD gives way to the move";
    const Kovan_Vector3 fromSoldier = f.view - f.soldier;
    const float along = fromSoldier.x * f.forward.x + fromSoldier.z * f.forward.z;
    EXPECT_LT(along, -1.0f) << "behind the soldier";
    EXPECT_LT(f.view.y, f.soldier.y - 1.5f) << "above his head (up is -y)";
  }
  EXPECT_GT(killViews, 0) << "the finishing move was never seen through the kill camera";
  ASSERT_FALSE(g_xCameraRun.frames.empty());
  EXPECT_NE(g_xCameraRun.frames.back().mode, kBHCharacterCameraKill) << "the view is the player's own again";
  EXPECT_TRUE(g_xCameraRun.frames.back().hud) << "and so is the HUD";
  EXPECT_NE(printed.find("player: camera of 101000 goes from "), std::string::npos);
  EXPECT_NE(printed.find(" to the kill camera"), std::string::npos);
}

}  // namespace
