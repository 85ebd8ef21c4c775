// The sample level's collision through the program's own start-up, on the machine that
// runs the server (single player): the local player's scripted walk toward the low cover
// in front of its start stops at the cover's face, because its locomotion walks the
// server actor's body through the level's collision and tells the server where the body
// stands; lifted off the ground, the body falls back onto it; the ground outside that
// cover is where leaving it steps to; and the ledge in the hall's far corner is a mantle
// the player's interact key asks for.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/moves/Kovan_MoveMessages.h"
#include "engine/app/input/Kovan_InputActionStacks.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/app/input/Kovan_InputState.h"
#include "engine/physics/world/Kovan_Physics_Object.h"
#include "engine/physics/world/Kovan_Physics_World.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "engine/world/entity/Kovan_EntityPasses.h"
#include "engine/world/levelstate/Kovan_LevelState.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "engine/world/types/Kovan_TeleportFade.h"
#include "engine/physics/queries/Kovan_LineRegistry.h"
#include "game/characters/BH_Actor.h"
#include "game/characters/BH_ActorBody.h"
#include "game/characters/BH_ActorRules.h"
#include "game/characters/BH_HumanClient.h"
#include "game/characters/BH_HumanCoverOps.h"
#include "game/characters/BH_Human.h"
#include "game/characters/BH_HumanLadders.h"
#include "engine/app/console/Kovan_ConsoleLine.h"
#include "game/characters/BH_MantleControl.h"
#include "game/characters/moves/BH_MotionController.h"
#include "game/characters/moves/BH_MoveMessageLink.h"
#include "game/flow/BH_SampleLoader.h"
#include "game/flow/BH_SessionPlayer.h"
#include "game/options/BH_KeyBindings.h"
#include "game/player/BH_LocalPlayer.h"
#include "game/world/BH_World.h"
#include "game/world/BH_WorldServices.h"
#include "game/player/BH_PlayerServices.h"
#include "game/player/BH_CoverHud.h"
#include "game/player/BH_CharacterCamera.h"
#include "game/player/BH_PlayerControllerHuman.h"
#include "game/player/BH_PlayerControllerScript.h"
#include "tests/game/BH_SampleRunSupport.h"
#include "tools/sample/Kovan_SampleCollision.h"

namespace {

constexpr uint32_t kPlayersSoldier = 101000;
constexpr uint32_t kCoverAhead = 102300;
constexpr float kFrameSeconds = 0.05f;
// Five seconds: the level's placed cutscene takes the first 1.6, and at the run speed of
// 4.5 units a second the rest of the walk would pass the cover (0.9 ahead of the start)
// many times over.
constexpr int kFrames = 100;
// The start near the hall's open front, looking into the hall, and the near face of the
// block under the cover ahead (the cover's segment along z = 3); the character's box
// reaches 0.3 ahead of its centre.
constexpr float kStartZ = 1.9f;
constexpr float kCoverFace = 3.0f;
constexpr float kBoxReach = 0.3f;
constexpr float kStartX = 7.0f;
constexpr float kLift = 0.5f;
// The mantle's script: right ('d') for 10 s along the front of the rooms, well past
// reaching the store's end wall at x = 20, forward ('w') up the wall to the ledge's face,
// then the interact key ('e').
constexpr const char* kMantleScript =
    "5 press 100\n205 release 100\n206 press 119\n266 release 119\n270 press 101\n272 release 101\n";
constexpr int kMantleFrames = 350;
constexpr uint32_t kLedge = 103700;
constexpr int kLandingFrames = 20;

struct WalkRun {
  bool loaded = false;
  bool controlled = false;
  Kovan_Vector3 server;  // where the server actor (its body) stands after the walk
  Kovan_Vector3 shown;   // where the client human is shown from the server's stream
  bool exitFound = false;
  Kovan_Vector3 exit;
  Kovan_Vector3 liftedFirstFrame;  // a frame after the lift
  Kovan_Vector3 landed;            // a second after it
  bool landedOnGround = false;
};
WalkRun g_xRun;

// The program's frame as the world's update steps it: input, entities, physics, then the
// local player, whose control gives the body the velocity the next physics step sweeps.
void Step(BH_LocalPlayer& player) {
  BH_SampleRun_AdvanceClock(kFrameSeconds);
  Kovan_Input_BeginFrame();  // as the game's frame begins its input
  Kovan_Input_UpdateActionMaps();
  Kovan_Entity_FrameStep();
  Kovan_Entity_ServerPass(true);
  Kovan_Physics_Update();
  player.Update();
}

// The level as the game's init and level load leave it: the player's services linked,
// a new profile's keys, the common file's control tuning, the level and its cover.
bool BeginLevel() {
  if (!BH_SampleRun_Begin()) return false;
  BH_GameFlow_LinkWorld();  // as the game's init does: the player's services among them
  BH_KeyBindings_ResetToDefaults();  // as a new profile's keys are
  // The common file first, as the game's init loads it: the player's control tuning.
  for (const BH_SampleFile& file : BH_SampleLoader_GetFiles()) {
    if (std::string(file.m_pcPath) == "Misc\\Common.kvr") BH_SampleLoader_LoadFile(file);
  }
  const bool loaded = Kovan_Level_ResetAndLoadFile("Envs\\Demo_SPS.pc");
  BH_Cover_TakeLevelSegments();
  return loaded;
}

// The player takes its soldier once the soldier's client is there and plays the script.
bool TakeSoldierOnceThere(BH_LocalPlayer& player, const char* script) {
  if (BH_ClientHuman_Find(kPlayersSoldier) == nullptr) return false;
  player.SetControlledCharacter(kPlayersSoldier);
  return BH_PlayerScript_LoadText(script);
}

// The player made by the test itself, or else the session's, goes before the level.
void EndLevel(BH_LocalPlayer* madeHere) {
  BH_PlayerScript_Clear();
  Kovan_Input_ClearKeys();  // a script may end with a key held
  BH_PlayerServices_Get().ReleaseControl(kPlayersSoldier);  // as leaving the level does
  if (madeHere != nullptr) {
    delete madeHere;
  } else {
    BH_SessionLocalPlayer_Get().Destroy();
  }
  Kovan_LineRegistry_Reset();
  Kovan_Level_Reset();
  BH_GameFlow_UnlinkWorld();
  BH_KeyBindings_Reset();
  BH_SampleRun_End();
}

// The body lifted half a metre (as a move leaving it in the air does) falls back onto the
// ground through the player's walk within a second.
void LiftAndLand(BH_LocalPlayer* player) {
  const BH_Actor* actor = BH_ServerActor_Find(kPlayersSoldier);
  Kovan_Physics_Object* body =
      actor != nullptr && actor->GetActorBody() != nullptr ? actor->GetActorBody()->GetObject() : nullptr;
  if (player == nullptr || body == nullptr) return;
  const Kovan_Vector3 at = *body->GetPosition();
  body->SetPosition({at.x, at.y - kLift, at.z});
  for (int frame = 0; frame < kLandingFrames; ++frame) {
    Step(*player);
    if (frame == 0) g_xRun.liftedFirstFrame = actor->GetPosition();
  }
  g_xRun.landed = actor->GetPosition();
  g_xRun.landedOnGround = body->IsOnGround();
}

// The player takes its soldier, then holds forward.
bool WalkFrame() {
  WalkRun& run = g_xRun;
  run.loaded = BeginLevel();
  BH_LocalPlayer* player = BH_LocalPlayer_Create();
  for (int frame = 0; player != nullptr && frame < kFrames; ++frame) {
    // A key already held as the cutscene's context comes off counts only once released
    // again, so forward goes down a few frames into play.
    if (!run.controlled) run.controlled = TakeSoldierOnceThere(*player, "5 press 119\n");
    Step(*player);
  }
  if (const BH_Actor* actor = BH_ServerActor_Find(kPlayersSoldier)) run.server = actor->GetPosition();
  LiftAndLand(player);
  if (BH_HumanClient* human = BH_ClientHuman_Find(kPlayersSoldier)) {
    run.shown = human->GetLatestPosition();
    BH_HumanCover cover;
    cover.SetSegmentId(kCoverAhead);
    Kovan_Matrix33 basis;
    run.exitFound = cover.FindExitPoint(run.server, false, BH_Cover_LevelGroundRay, &run.exit, &basis);
  }
  EndLevel(player);
  return false;
}

TEST(BH_SampleCollision, TheScriptedWalkTowardTheCoverStopsAtItsFaceAndLeavingItFindsTheGround) {
  g_xRun = WalkRun{};
  BH_RunSampleFrame(WalkFrame);
  ASSERT_TRUE(g_xRun.loaded);
  ASSERT_TRUE(g_xRun.controlled);
  const WalkRun& run = g_xRun;
  EXPECT_GT(run.server.z, kStartZ + 0.5f) << "the walk did not go toward the cover";
  EXPECT_LE(run.server.z + kBoxReach, kCoverFace + 0.01f) << "walked into the cover";
  EXPECT_GT(run.server.z + kBoxReach, kCoverFace - 0.1f) << "stopped short of the cover";
  EXPECT_NEAR(run.server.x, kStartX, 1e-3f) << "straight ahead, into the hall";
  // Fallen onto the ground, the body rests on it within the sweep's gap of 0.005.
  EXPECT_LE(run.server.y, 0.0f) << "below the ground";
  EXPECT_GT(run.server.y, -0.006f) << "the walk keeps its height on the ground";
  EXPECT_LE(run.shown.z + kBoxReach, kCoverFace + 0.01f) << "the server's stream shows it past the face";
  EXPECT_LT(run.liftedFirstFrame.y, -0.3f) << "the lift did not reach the server actor";
  EXPECT_LE(run.landed.y, 0.0f) << "fell through the ground";
  // Within the sweep's gap of the ground (a little more, pushing into the cover's face).
  EXPECT_GT(run.landed.y, -0.01f) << "the lifted body did not fall back to the ground";
  EXPECT_TRUE(run.landedOnGround);
  ASSERT_TRUE(run.exitFound) << "no ground below the exit point";
  EXPECT_NEAR(run.exit.y, 0.0f, 1e-3f);
  EXPECT_NEAR(run.exit.z, run.server.z - 0.5f, 1e-3f) << "half a metre out from the cover";
}

}  // namespace

namespace {

// The run's cover round: take the cover (the cover key), move along it to the left, push
// forward to peek over it, pull back out of it, the stick held back a while, and throw the
// grenade (the grenade key counts on its release).
constexpr const char* kCoverRound =
    "10 press 420\n12 release 420\n20 press 97\n26 release 97\n36 press 119\n40 release 119\n"
    "52 press 115\n56 release 115\n64 press 426\n65 release 426\n";
constexpr int kCoverRoundFrames = 120;

struct CoverRoundFrame {
  Kovan_Vector3 server;  // where the server actor (its body) stands
  uint32_t phase = 0;    // the client human's cover phase
  int32_t cameraMode = -1;
  int32_t coverView = -1;    // the cover view's type
  Kovan_Vector3 view, eyes;  // the render camera's place and the shown model's "eyes"
  int32_t coverIcon = -1;    // the player HUD's
};
std::vector<CoverRoundFrame> g_xCoverRound;

// Plays the script through the game's own world frame (whose motion, cover and move
// steps the cover needs) with the session's local player, as the program does; `each`
// looks at every frame.
template <typename Each>
void PlayThroughWorldFrames(const char* script, int frames, Each each) {
  if (!BeginLevel()) return;
  BH_LocalPlayer* player = BH_SampleRun_StartLocalPlayer([](uint32_t id) { return id == kPlayersSoldier; });
  bool controlled = false;
  for (int frame = 0; player != nullptr && frame < frames; ++frame) {
    if (!controlled) controlled = TakeSoldierOnceThere(*player, script);
    BH_SampleRun_AdvanceClock(kFrameSeconds);
    Kovan_Input_BeginFrame();
    Kovan_Input_UpdateActionMaps();
    BH_World_Update();
    Kovan_Net_EndFrame();
    each();
  }
  EndLevel(nullptr);
  BH_ActorRules_Set(nullptr);
}

bool PlayCoverRound() {
  g_xCoverRound.clear();
  PlayThroughWorldFrames(kCoverRound, kCoverRoundFrames, [] {
    CoverRoundFrame f;
    if (const BH_Actor* actor = BH_ServerActor_Find(kPlayersSoldier)) f.server = actor->GetPosition();
    if (BH_HumanClient* human = BH_ClientHuman_Find(kPlayersSoldier)) {
      f.phase = human->GetCoverPhase();
      human->GetPosition(&f.eyes);
    }
    if (const BH_CharacterCamera* camera = BH_PlayerControl_GetCamera()) {
      f.cameraMode = camera->GetMode();
      f.coverView = camera->GetCover().GetType();
    }
    f.coverIcon = BH_CoverHud_Get().m_iCoverIcon;
    const float* view = Kovan_RenderCamera_GetCurrent()->m_afPosition;
    f.view = {view[0], view[1], view[2]};
    g_xCoverRound.push_back(f);
  });
  return false;
}

// In cover the cover moves place the soldier and the server is told where they put it;
// the walk after leaving goes on from the place the step out left, never from where the
// cover was taken; and the stick held back to leave does not take the cover again.
TEST(BH_SampleCollision, TheCoverMovesPlaceTheSoldierAndTheWalkGoesOnFromWhereTheyLeftIt) {
  testing::internal::CaptureStdout();
  BH_RunSampleFrame(PlayCoverRound);
  const std::string printed = testing::internal::GetCapturedStdout();
  const std::vector<CoverRoundFrame>& frames = g_xCoverRound;
  ASSERT_EQ(frames.size(), static_cast<size_t>(kCoverRoundFrames));
  size_t entered = frames.size(), left = frames.size();
  for (size_t i = 0; i < frames.size(); ++i) {
    if (entered == frames.size() && frames[i].phase == 3) entered = i;
    if (entered != frames.size() && left == frames.size() && frames[i].phase == 0) left = i;
  }
  ASSERT_LT(entered, frames.size()) << "the cover was not taken";
  ASSERT_LT(left, frames.size()) << "the cover was not left";
  // The level's teleport moved the soldier (the object this machine's player controls) to
  // its target half a metre along the front before the round.
  EXPECT_NE(printed.find("teleport: object 101000 to (7.50, 0.00, 1.90)"), std::string::npos);
  size_t taking = 0;
  while (taking < frames.size() && frames[taking].phase == 0) ++taking;
  ASSERT_GT(taking, 0u);
  EXPECT_NEAR(frames[taking - 1].server.x, 7.5f, 0.01f) << "not moved by the teleport";
  EXPECT_NEAR(frames[taking - 1].server.z, kStartZ, 0.01f);
  // The fastest the round goes: the step out's diagonal, a quarter metre each way a frame
  // (from the entry on: the level's teleport moved the soldier before the round began).
  constexpr float kMostPerFrame = 0.4f;
  for (size_t i = std::max<size_t>(entered, 1); i < frames.size(); ++i) {
    EXPECT_LE((frames[i].server - frames[i - 1].server).Length(), kMostPerFrame) << "jumped at frame " << i;
  }
  // Along the cover (x grows to the soldier's left) and stepped out behind it.
  float along = 0.0f;  // the farthest the soldier went along the cover before stepping out
  for (size_t i = entered; i < left; ++i) along = std::max(along, frames[i].server.x - frames[entered].server.x);
  EXPECT_GT(along, 0.5f) << "the move along the cover did not place it";
  EXPECT_LT(frames[left].server.z, frames[left - 1].server.z) << "the step out did not place it";
  for (size_t i = left; i < frames.size(); ++i) EXPECT_EQ(frames[i].phase, 0u) << "took cover again at frame " << i;
  // The player HUD shows the low cover's icon in cover (not while peeking over it) and
  // none out of it; out of cover the grenade key throws the soldier's grenade.
  int lowCoverIcons = 0;
  for (size_t i = entered; i < left; ++i) lowCoverIcons += frames[i].coverIcon == kBHCoverIconLow;
  EXPECT_GT(lowCoverIcons, 0);
  EXPECT_LT(lowCoverIcons, static_cast<int>(left - entered)) << "the peek kept the icon";
  for (size_t i = left; i < frames.size(); ++i) EXPECT_EQ(frames[i].coverIcon, kBHCoverIconNone) << i;
  EXPECT_NE(printed.find("player: cover icon of 101000 becomes 1"), std::string::npos);
  EXPECT_NE(printed.find("characters: 101000 throws grenade"), std::string::npos);
  // The run tells the place the walk goes on from, which is where the server has it.
  char line[96];
  std::snprintf(line, sizeof(line), "player: %u walks on from (%.1f, %.1f, %.1f), where the cover moves left it",
                kPlayersSoldier, frames[left].server.x, frames[left].server.y, frames[left].server.z);
  EXPECT_NE(printed.find(line), std::string::npos) << line;
}

// Taking cover turns the soldier's camera from his eyes to the cover view; looking over
// the low cover (it lies ahead, toward +z) it is the cheek view, at his eyes' height and
// behind them. Leaving it brings the eyes' view back at once. The run tells the changes.
TEST(BH_SampleCollision, InCoverTheCameraLooksOverTheCoverFromBehindTheSoldiersCheek) {
  testing::internal::CaptureStdout();
  BH_RunSampleFrame(PlayCoverRound);
  const std::string printed = testing::internal::GetCapturedStdout();
  const std::vector<CoverRoundFrame>& frames = g_xCoverRound;
  ASSERT_EQ(frames.size(), static_cast<size_t>(kCoverRoundFrames));
  int covered = 0;
  bool left = false;
  for (size_t i = 1; i < frames.size(); ++i) {
    const CoverRoundFrame& f = frames[i];
    if (f.phase == 3 && frames[i - 1].phase == 3) {
      EXPECT_EQ(f.cameraMode, kBHCharacterCameraCover) << "frame " << i;
      if (f.coverView != kBHCoverViewCheek) {
        // The entry holds the view where cover began.
        EXPECT_EQ(covered, 0) << "not the cheek view at frame " << i;
        EXPECT_LT((f.view - frames[i - 1].view).Length(), 1e-4f) << "not held at frame " << i;
        continue;
      }
      ++covered;
      EXPECT_LT(f.view.z, f.eyes.z - 0.2f) << "not behind the eyes at frame " << i;
      EXPECT_NEAR(f.view.y, f.eyes.y, 1e-3f) << "not at the eyes' height at frame " << i;
    }
    if (covered > 0 && f.phase == 0 && frames[i - 1].phase == 0) {
      left = true;
      EXPECT_EQ(f.cameraMode, kBHCharacterCameraView) << "frame " << i;
      EXPECT_LT((f.view - f.eyes).Length(), 1e-3f) << "the eyes' view is not back at frame " << i;
    }
  }
  EXPECT_TRUE(left) << "the cover was not left";
  EXPECT_GT(covered, 5) << "too few frames idle in cover";
  EXPECT_NE(printed.find("player: camera of 101000 goes from the eyes' view to the cover view"),
            std::string::npos);
  EXPECT_NE(printed.find("player: cover view of 101000 becomes the cheek view"), std::string::npos);
  EXPECT_NE(printed.find("player: camera of 101000 goes from the cover view to the eyes' view"),
            std::string::npos);
}

}  // namespace

namespace {

// A squad soldier, placed to the player's right as the player is taken, a little into its
// path, and a character box's half width: two boxes side by side keep their centres at
// least this far apart.
constexpr uint32_t kSquadSoldier = 100002;
constexpr float kBoxesApart = 2.0f * kBoxReach;
const Kovan_Vector3 kSoldierFromPlayer{2.5f, 0.0f, 0.3f};

struct SideStepRun {
  bool controlled = false;
  Kovan_Vector3 start, player;             // the player's, when taken and after the side step
  Kovan_Vector3 soldierStart, soldier;     // the squad soldier's, likewise
};
SideStepRun g_xSideStep;

// Holds the strafe to the right (100) toward the soldier, beyond the time it takes to
// reach him.
bool SideStepFrame() {
  SideStepRun& run = g_xSideStep;
  PlayThroughWorldFrames("5 press 100\n", kFrames, [&run] {
    const BH_Actor* player = BH_ServerActor_Find(kPlayersSoldier);
    const BH_Actor* soldier = BH_ServerActor_Find(kSquadSoldier);
    if (player == nullptr || soldier == nullptr) return;
    if (!run.controlled) {
      run.start = player->GetPosition();
      Kovan_Teleport_MoveServerObject(kSquadSoldier, run.start + kSoldierFromPlayer, Kovan_Quaternion{});
      run.soldierStart = soldier->GetPosition();
    }
    run.controlled = true;
    run.player = player->GetPosition();
    run.soldier = soldier->GetPosition();
  });
  return false;
}

// On the machine that runs the server the player walks the server actor's own body,
// which sweeps against the squad soldier's body as against a wall: it stops at his side,
// neither entering him nor shoving him along the hall.
TEST(BH_SampleCollision, TheScriptedSideStepStopsAtTheSquadSoldierInTheWay) {
  g_xSideStep = SideStepRun{};
  BH_RunSampleFrame(SideStepFrame);
  const SideStepRun& run = g_xSideStep;
  ASSERT_TRUE(run.controlled);
  EXPECT_NEAR((run.soldier - run.soldierStart).Length(), 0.0f, 0.01f) << "shoved the soldier";
  EXPECT_GT(run.player.x, run.start.x + 1.0f) << "the side step did not go the soldier's way";
  EXPECT_LE(run.player.x, run.soldier.x - kBoxesApart) << "walked into the soldier";
  EXPECT_GT(run.player.x, run.soldier.x - kBoxesApart - 0.1f) << "stopped short of the soldier";
}

}  // namespace

namespace {

struct CameraFollow {
  bool controlled = false;
  Kovan_Vector3 firstShown, firstEyes, firstCamera;  // the first frame the camera steps
  Kovan_Vector3 lastShown, lastEyes, lastCamera;     // after the walk
};
CameraFollow g_xCameraFollow;

Kovan_Vector3 RenderCameraPosition() {
  const float* p = Kovan_RenderCamera_GetCurrent()->m_afPosition;
  return {p[0], p[1], p[2]};
}

bool CameraFollowFrame() {
  CameraFollow& run = g_xCameraFollow;
  PlayThroughWorldFrames("5 press 119\n", kFrames, [&run] {
    BH_HumanClient* human = BH_ClientHuman_Find(kPlayersSoldier);
    // A playing cutscene holds the view; the camera steps after it.
    if (human == nullptr || BH_PlayerControl_GetCamera() == nullptr || BH_WorldServices_Get().IsCutscenePlaying())
      return;
    run.lastShown = human->GetLatestPosition();
    human->GetPosition(&run.lastEyes);  // the model's "eyes" marker
    run.lastCamera = RenderCameraPosition();
    if (!run.controlled) {
      run.firstShown = run.lastShown;
      run.firstEyes = run.lastEyes;
      run.firstCamera = run.lastCamera;
    }
    run.controlled = true;
  });
  return false;
}

// The soldier the player takes looks out of his eyes (his model's "eyes" marker, a head's
// height above his feet; the normal view mode's camera mode) from the camera's first step
// after the level's cutscene, and the view goes with him through the walk to the cover,
// written into the render camera.
TEST(BH_SampleCollision, TheSoldiersCameraLooksOutOfHisEyesThroughTheScriptedWalk) {
  g_xCameraFollow = CameraFollow{};
  BH_RunSampleFrame(CameraFollowFrame);
  const CameraFollow& run = g_xCameraFollow;
  ASSERT_TRUE(run.controlled);
  EXPECT_LT((run.firstCamera - run.firstEyes).Length(), 1e-4f) << "the first view is not from the eyes";
  EXPECT_LT((run.lastCamera - run.lastEyes).Length(), 1e-4f) << "the last view is not from the eyes";
  for (const auto& [shown, eyes] : {std::pair{run.firstShown, run.firstEyes}, {run.lastShown, run.lastEyes}}) {
    EXPECT_GT(shown.y - eyes.y, 1.4f) << "the eyes are no head's height up";
    EXPECT_LT(shown.y - eyes.y, 1.8f) << "the eyes are no head's height up";
    EXPECT_LT(std::hypot(eyes.x - shown.x, eyes.z - shown.z), 0.3f) << "the eyes are not over the feet";
  }
  EXPECT_GT(run.lastCamera.z, run.firstCamera.z + 0.5f) << "the view stayed behind";
}

}  // namespace

namespace {

// The mantle: the player strafes right along the front of the rooms to the store's end
// wall, walks up it to the ledge in the far corner and asks for a mantle with the interact
// key ('e').
struct MantleRun {
  bool loaded = false;
  bool controlled = false;
  bool mantleControl = false;  // the character's jump companion is the mantle control
  bool found = false;
  uint32_t edge = 0;
  Kovan_Vector3 position;  // where the server actor (its body) stood when it asked
  Kovan_Vector3 target;
  Kovan_Vector3 landed;  // where it stands at the end
  std::string printed;
};
MantleRun g_xMantle;
// The move messages the player's character sends, seen on their way to start-up's link.
std::vector<std::vector<uint8_t>> g_axMoveStarts;
const Kovan_Anim_MessageLink* g_pxStartUpLink = nullptr;

// What the mantle control saw when it asked.
void SeeTheAsk(MantleRun& run) {
  if (const BH_Actor* actor = BH_ServerActor_Find(kPlayersSoldier)) run.position = actor->GetPosition();
  BH_HumanClient* human = BH_ClientHuman_Find(kPlayersSoldier);
  const auto* mantle = human != nullptr ? dynamic_cast<const BH_MantleControl*>(human->GetJumpControl()) : nullptr;
  if (mantle == nullptr) return;
  run.found = mantle->IsFound();
  run.edge = mantle->GetTarget().m_uEdge;
  run.target = mantle->GetTarget().m_xPosition;
}

bool SeeAndSend(uint32_t id, uint32_t source, uint32_t destination, const uint8_t* payload, uint32_t size) {
  if (id == kKovanMsgStartMove && source == kPlayersSoldier) {
    g_axMoveStarts.emplace_back(payload, payload + size);
    SeeTheAsk(g_xMantle);
  }
  return g_pxStartUpLink->Send != nullptr && g_pxStartUpLink->Send(id, source, destination, payload, size);
}

bool MantleFrame() {
  MantleRun& run = g_xMantle;
  run.loaded = BeginLevel();
  // The soldier is this machine's player's, as a session tells the actors: its client keeps
  // the aim its look gives it (the mantle looks for edges along it), and its walk is
  // stopped by the soldiers it meets rather than shoving them.
  BH_ActorRules rules{};
  rules.IsLocalPlayerActor = [](uint32_t id) { return id == kPlayersSoldier; };
  BH_ActorRules_Set(&rules);
  BH_LocalPlayer* player = BH_LocalPlayer_Create();
  if (player == nullptr) {
    EndLevel(nullptr);
    BH_ActorRules_Set(nullptr);
    return false;
  }
  g_axMoveStarts.clear();
  // Start-up's own link goes back in place afterwards (the shutdown and later cases use it).
  g_pxStartUpLink = &Kovan_Anim_GetMessageLink();
  Kovan_Anim_MessageLink seeing = *g_pxStartUpLink;
  seeing.Send = SeeAndSend;
  Kovan_Anim_SetMessageLink(&seeing);
  testing::internal::CaptureStdout();
  for (int frame = 0; frame < kMantleFrames; ++frame) {
    if (!run.controlled) run.controlled = TakeSoldierOnceThere(*player, kMantleScript);
    Step(*player);
  }
  run.printed = testing::internal::GetCapturedStdout();
  Kovan_Anim_SetMessageLink(g_pxStartUpLink);
  if (const BH_Actor* actor = BH_ServerActor_Find(kPlayersSoldier)) run.landed = actor->GetPosition();
  if (BH_HumanClient* human = BH_ClientHuman_Find(kPlayersSoldier))
    run.mantleControl = dynamic_cast<const BH_MantleControl*>(human->GetJumpControl()) != nullptr;
  EndLevel(player);
  BH_ActorRules_Set(nullptr);
  return false;
}

TEST(BH_SampleCollision, ThePlayerStrafesToTheCornerAndMantlesTheLedgeThere) {
  g_xMantle = MantleRun{};
  BH_RunSampleFrame(MantleFrame);
  const MantleRun& run = g_xMantle;
  ASSERT_TRUE(run.loaded);
  ASSERT_TRUE(run.controlled);
  ASSERT_TRUE(run.mantleControl) << "taking the soldier gave it no mantle control";
  // Stopped by the end wall at x = 20 and by the ledge's face, as the walk is by the cover's.
  EXPECT_LE(run.position.x + kBoxReach, 20.0f + 0.01f) << "through the store's end wall";
  EXPECT_GT(run.position.x + kBoxReach, 20.0f - 0.1f) << "short of the store's end wall";
  EXPECT_LE(run.position.z + kBoxReach, kKovanSampleLedgeStart.z + 0.01f) << "into the ledge";
  EXPECT_GT(run.position.z + kBoxReach, kKovanSampleLedgeStart.z - 0.1f) << "short of the ledge";
  EXPECT_TRUE(run.found);
  EXPECT_EQ(run.edge, kLedge);
  EXPECT_NEAR(run.target.z, kKovanSampleLedgeStart.z + 1.1f, 1e-3f) << "beyond the ledge";
  // The mantle move's start: its id, echo and take-the-orientation flags, the target.
  ASSERT_EQ(g_axMoveStarts.size(), 1u) << "one press, one mantle";
  const std::vector<uint8_t>& start = g_axMoveStarts[0];
  ASSERT_EQ(start.size(), kBHMantleMessageBytes);
  EXPECT_EQ(Kovan_LoadLittleEndian32(start.data()), kBHMoveMantle);
  EXPECT_EQ(Kovan_LoadLittleEndian32(start.data() + 4), 0x1001u);
  EXPECT_FLOAT_EQ(std::bit_cast<float>(Kovan_LoadLittleEndian32(start.data() + 16)), run.target.z);
  EXPECT_EQ(Kovan_LoadLittleEndian32(start.data() + 36), Kovan_Hash_NameNoCase("FP_Mantle_Low"));
  EXPECT_NE(run.printed.find("characters: 101000 finds mantle edge 103700"), std::string::npos);
  EXPECT_NE(run.printed.find("characters: 101000 asks for BH_Move_Human_Mantle over edge 103700"),
            std::string::npos)
      << "the interact key asked for no mantle";
  // The vault took it over the ledge onto the floor beyond.
  EXPECT_NE(run.printed.find("characters: 101000 mantles to"), std::string::npos) << "no vault";
  EXPECT_NEAR(run.landed.x, run.target.x, 0.1f);
  EXPECT_NEAR(run.landed.z, run.target.z, 0.1f) << "not beyond the ledge";
}

// The ladder at the start and the rope beside it, climbed by the player's soldier through
// the console's stand-ins for the interaction prompt (grab) and the climb stick: the
// server's ladder steps start each move on the soldier's client, whose mounts place the
// body at the ladder's foot or under the rope's top, and the climb ends at the bottom
// again (no climbing animation lifts it) with the soldier off the ladder.
struct ClimbRun {
  bool controlled = false;
  std::vector<uint32_t> states;  // the server's ladder states as they change
  bool mountedSeen = false;
  bool kinematicOnIt = false;
  uint32_t endState = 99;
  bool dynamicAfter = false;
  std::string printed;
};
ClimbRun g_axClimbs[2];

constexpr uint32_t kLadder = 203;
constexpr int kClimbFrames = 60;

void RunConsole(const char16_t* line) {
  bool result = false;
  Kovan_Console_ExecuteLine(line, false, false, &result, nullptr);
}

// Stands the soldier's body where the climb begins (it faces +z, toward both).
void StandAt(const Kovan_Vector3& at) {
  const BH_Actor* actor = BH_ServerActor_Find(kPlayersSoldier);
  Kovan_Physics_Object* body =
      actor != nullptr && actor->GetActorBody() != nullptr ? actor->GetActorBody()->GetObject() : nullptr;
  if (body != nullptr) body->SetPosition(at);
}

void Climb(BH_LocalPlayer& player, ClimbRun& run, const Kovan_Vector3& from) {
  const auto* human = dynamic_cast<const BH_Human*>(BH_ServerActor_Find(kPlayersSoldier));
  const BH_Actor* actor = BH_ServerActor_Find(kPlayersSoldier);
  if (human == nullptr || actor->GetActorBody() == nullptr) return;
  Kovan_Physics_Object* body = actor->GetActorBody()->GetObject();
  StandAt(from);
  Step(player);
  RunConsole(u"BH.Player.GrabLadder");
  uint32_t last = human->GetLadderState();
  for (int frame = 0; frame < kClimbFrames; ++frame) {
    if (frame == 10) RunConsole(u"BH.Player.ClimbLadder 1.0");
    Step(player);
    const uint32_t state = human->GetLadderState();
    if (state != last) run.states.push_back(state);
    last = state;
    if (!run.mountedSeen && state != kBHLadderOff) {
      run.mountedSeen = true;
      run.kinematicOnIt = body->GetMotionType() == kKovanMotionKinematic;
    }
  }
  run.endState = human->GetLadderState();
  run.dynamicAfter = body->GetMotionType() != kKovanMotionKinematic;
}

// This machine is the soldier's player's, as the session says in the program.
bool IsTheSoldier(uint32_t guid) { return guid == kPlayersSoldier; }
const BH_MotionController::PlayerQueries kSoldiersMachine{IsTheSoldier, IsTheSoldier};

bool ClimbFrame() {
  BeginLevel();
  // The moves' messages go through the session, as the program's start-up links them.
  BH_MoveMessageLink_Install();
  BH_MotionController::SetPlayerQueries(&kSoldiersMachine);
  BH_LocalPlayer* player = BH_LocalPlayer_Create();
  if (player == nullptr) {
    EndLevel(nullptr);
    return false;
  }
  testing::internal::CaptureStdout();
  // Past the level's opening cutscene, with the soldier taken.
  for (int frame = 0; frame < 40; ++frame) {
    if (!g_axClimbs[0].controlled) g_axClimbs[0].controlled = TakeSoldierOnceThere(*player, "");
    Step(*player);
  }
  Climb(*player, g_axClimbs[0], kKovanSampleLadderApproach);
  Climb(*player, g_axClimbs[1], kKovanSampleRopeApproach);
  g_axClimbs[0].printed = testing::internal::GetCapturedStdout();
  BH_MotionController::SetPlayerQueries(nullptr);
  BH_MoveMessageLink_Remove();
  EndLevel(player);
  return false;
}

TEST(BH_SampleCollision, ThePlayerClimbsTheLadderAndTheRopeThroughTheServersLadderSteps) {
  for (ClimbRun& run : g_axClimbs) run = ClimbRun{};
  BH_RunSampleFrame(ClimbFrame);
  ASSERT_TRUE(g_axClimbs[0].controlled);
  const std::string& printed = g_axClimbs[0].printed;
  // The ladder: taken at its foot, the mount places the soldier 1.31 out along its facing
  // and hands over to holding on; the stick's climb up starts at the foot, so the server
  // takes the soldier off there again.
  const ClimbRun& ladder = g_axClimbs[0];
  EXPECT_NE(printed.find("characters: 101000 asks to take the ladder within reach"), std::string::npos);
  EXPECT_NE(printed.find("characters: 101000 asks to take the rope within reach"), std::string::npos);
  EXPECT_NE(printed.find("characters: 101000 gets onto the ladder at its foot (5.0, 0.0, -0.3)"), std::string::npos);
  EXPECT_NE(printed.find("characters: 101000 holds on to the ladder"), std::string::npos);
  EXPECT_EQ(ladder.states, (std::vector<uint32_t>{kBHLadderHold, kBHLadderClimbUp, kBHLadderOff}));
  EXPECT_NE(printed.find("characters: 101000 climbs off the ladder"), std::string::npos);
  EXPECT_TRUE(ladder.kinematicOnIt) << "gravity pulls the soldier off the ladder";
  // The rope: its top is nearer the standing soldier than its end, so it is taken from the
  // top, 1.2 below it and out along its facing; climbing down reaches the end at once.
  const ClimbRun& rope = g_axClimbs[1];
  EXPECT_NE(printed.find("characters: 101000 takes the rope at (8.0, -0.6, 0.9)"), std::string::npos);
  EXPECT_EQ(rope.states, (std::vector<uint32_t>{kBHLadderClimbDown, kBHLadderOff}));
  EXPECT_NE(printed.find("characters: 101000 climbs off the rope"), std::string::npos);
  for (const ClimbRun& run : g_axClimbs) {
    EXPECT_EQ(run.endState, kBHLadderOff);
    EXPECT_TRUE(run.dynamicAfter) << "the body stays kinematic after the climb";
  }
}

}  // namespace
