// The sample level through the engine's own start-up, with this machine's player on his
// soldier: put 2 m behind a foe he asks for a finishing move, and while his soldier plays
// it his camera is the kill camera, standing where the sample's camera path puts its "cam"
// marker, behind and above the soldier; once the move is over the view is his own again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/input/Kovan_InputActionStacks.h"
#include "engine/app/input/Kovan_InputState.h"
#include "engine/physics/queries/Kovan_LineRegistry.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "engine/world/levelstate/Kovan_LevelState.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "game/characters/BH_Actor.h"
#include "game/characters/BH_ActorRules.h"
#include "game/characters/BH_HumanClient.h"
#include "game/characters/BH_HumanKillMoves.h"
#include "game/characters/moves/BH_MoveMessageLink.h"
#include "game/flow/BH_SampleLoader.h"
#include "game/flow/BH_SessionPlayer.h"
#include "game/options/BH_KeyBindings.h"
#include "game/player/BH_LocalPlayer.h"
#include "game/player/BH_PlayerCamera.h"
#include "game/player/BH_PlayerControllerHuman.h"
#include "game/player/BH_PlayerServices.h"
#include "game/world/BH_World.h"
#include "game/world/BH_WorldServices.h"
#include "tests/game/BH_SampleRunSupport.h"

namespace {

// Plays the sample level for 120 frames of 0.05 s, six seconds in all, and judges the recorded
// frames afterwards. KillCameraFrame does the whole run in one call: it sets up the game's links,
// loads the level, gives the player his soldier, has him ask for the finishing move and records
// each frame from then on. The callback takes no arguments, so its results reach the test through
// g_xRun. They are held by value and can be read after the level is gone.
constexpr uint32_t kPlayersSoldier = 101000;
constexpr float kFrameSeconds = 0.05f;
constexpr int32_t kFrames = 120;

// A mode of -1 means that there was no player camera in that frame.
struct Frame {
  int32_t mode = -1;
  bool attacking = false;
  Kovan_Vector3 view;
  Kovan_Vector3 soldier;
  Kovan_Vector3 forward;
};

struct KillCameraRun {
  bool loaded = false;
  bool requested = false;
  std::vector<Frame> frames;
};
KillCameraRun g_xRun;

// Takes the first living human in index order whose allegiance is neither 0 nor the player's own,
// and gives null if there is none.
BH_HumanClient* FirstFoeOf(const BH_HumanClient& player) {
  for (int32_t i = 0; i < BH_ClientHuman_Count(); ++i) {
    BH_HumanClient* other = BH_ClientHuman_At(i);
    if (other != nullptr && other != &player && other->GetHealth() > 0.0f && other->GetAllegiance() != 0 &&
        other->GetAllegiance() != player.GetAllegiance())
      return other;
  }
  return nullptr;
}

// Both of the soldier's twins 2 m behind the foe, facing as it does; then the request.
bool RequestBehindFoe(BH_HumanClient& soldier) {
  BH_HumanClient* foe = FirstFoeOf(soldier);
  if (foe == nullptr) return false;
  Kovan_Matrix33 axes;
  foe->GetLatestOrientationMatrix(&axes);
  // The third column of the matrix is the facing direction. For a foe at the origin facing {0, 0,
  // 1} the soldier is put at {0, 0, -2}.
  const Kovan_Vector3 forward{axes.m[0][2], axes.m[1][2], axes.m[2][2]};
  const Kovan_Vector3 behind = foe->GetLatestPosition() - forward * 2.0f;
  soldier.ResetWithVelocity(behind, Kovan_Quaternion::FromMatrix33(axes), {}, 0.0f);
  // If the server twin is not found, only the client one is moved.
  if (BH_Actor* server = BH_ServerActor_Find(soldier.GetGuid())) server->SetTransform(behind, axes, false);
  return BH_KillMoves_Request(soldier);
}

Frame Record(const BH_HumanClient& soldier) {
  Frame f;
  if (const BH_PlayerCamera* camera = BH_PlayerControl_GetCamera()) f.mode = camera->GetMode();
  f.attacking = (soldier.GetStateFlags() & kBHClientKillMoveAttacker) != 0;
  // The position comes from the camera that renders, so the test checks where the picture is
  // really seen from and not only the mode.
  const float* view = Kovan_RenderCamera_GetCurrent()->m_afPosition;
  f.view = {view[0], view[1], view[2]};
  f.soldier = soldier.GetLatestPosition();
  Kovan_Matrix33 axes;
  soldier.GetLatestOrientationMatrix(&axes);
  f.forward = {axes.m[0][2], axes.m[1][2], axes.m[2][2]};
  return f;
}

bool KillCameraFrame() {
  KillCameraRun& run = g_xRun;
  // False is returned here and at the end of a full run alike, so success is told only by the
  // fields of g_xRun.
  if (!BH_SampleRun_Begin()) return false;
  BH_GameFlow_LinkWorld();
  BH_KeyBindings_ResetToDefaults();
  BH_MoveMessageLink_Install();  // as the engine's hooks do: the victim tells its server
  // The common file first, as the game's init loads it: the finishing moves and their
  // camera rig.
  for (const BH_SampleFile& file : BH_SampleLoader_GetFiles()) {
    if (std::string(file.m_pcPath) == "Misc\\Common.kvr") BH_SampleLoader_LoadFile(file);
  }
  run.loaded = Kovan_Level_ResetAndLoadFile("Envs\\Demo_SPS.pc");
  BH_ActorRules rules{};
  rules.IsLocalPlayerActor = [](uint32_t id) { return id == kPlayersSoldier; };
  // The rules are a local variable handed over by address, so they have to be taken out again
  // before this function returns.
  BH_ActorRules_Set(&rules);
  BH_SessionLocalPlayer_Get().Create();
  BH_LocalPlayer* player = BH_SessionLocalPlayer_Get().GetObject();
  bool controlled = false;
  for (int32_t frame = 0; player != nullptr && frame < kFrames; ++frame) {
    BH_HumanClient* soldier = BH_ClientHuman_Find(kPlayersSoldier);
    // Control is given once. The request sits in the other branch, so it comes a frame later at
    // the earliest, and only with a camera present and no cutscene playing.
    if (soldier != nullptr && !controlled) {
      player->SetControlledCharacter(kPlayersSoldier);
      controlled = true;
    } else if (soldier != nullptr && !run.requested && BH_PlayerControl_GetCamera() != nullptr &&
               !BH_WorldServices_Get().IsCutscenePlaying()) {
      // A missing foe or a refused request leaves this false, and the next frame tries again.
      run.requested = RequestBehindFoe(*soldier);
    }
    BH_SampleRun_AdvanceClock(kFrameSeconds);
    Kovan_Input_BeginFrame();
    Kovan_Input_UpdateActionMaps();
    BH_World_Update();
    Kovan_Net_EndFrame();
    // Recorded after the world's update, so that camera and soldier belong to the same finished
    // frame.
    if (run.requested && soldier != nullptr) run.frames.push_back(Record(*soldier));
  }
  // Control is released while the player object still exists, and the level is emptied before the
  // links it ran with are removed.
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
  g_xRun = KillCameraRun{};
  testing::internal::CaptureStdout();
  BH_RunSampleFrame(KillCameraFrame);
  const std::string printed = testing::internal::GetCapturedStdout();
  ASSERT_TRUE(g_xRun.loaded);
  ASSERT_TRUE(g_xRun.requested) << "the soldier, behind a foe, asks for a finishing move";
  int32_t killViews = 0;
  for (const Frame& f : g_xRun.frames) {
    if (f.mode != kBHPlayerCameraKill) continue;
    ++killViews;
    EXPECT_TRUE(f.attacking) << "the kill camera only while the soldier plays the move";
    const Kovan_Vector3 fromSoldier = f.view - f.soldier;
    // The offset along the soldier's facing, with height left out. It is negative behind him: a
    // camera 3 m straight behind gives -3, which passes the limit of -1.
    const float along = fromSoldier.x * f.forward.x + fromSoldier.z * f.forward.z;
    EXPECT_LT(along, -1.0f) << "behind the soldier";
    EXPECT_LT(f.view.y, f.soldier.y - 1.5f) << "above his head (up is -y)";
  }
  // Frames in other modes are skipped above, so without this count a run that never showed the
  // kill camera would pass.
  EXPECT_GT(killViews, 0) << "the finishing move was never seen through the kill camera";
  ASSERT_FALSE(g_xRun.frames.empty());
  // The run has to be long enough for the move to end, as the last frame must be back in another
  // mode.
  EXPECT_NE(g_xRun.frames.back().mode, kBHPlayerCameraKill) << "the view is the player's own again";
  // The 101000 in this text is kPlayersSoldier written out, so the two must be changed together.
  EXPECT_NE(printed.find("player: camera of 101000 goes from "), std::string::npos);
  EXPECT_NE(printed.find(" to the kill camera"), std::string::npos);
}

}  // namespace
