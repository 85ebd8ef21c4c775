// The sample level's collision through the program's own start-up, on the machine that
// runs the server (single player): the local player's scripted walk toward the low cover
// in front of its start stops at the cover's face, because its locomotion walks the
// server actor's body through the level's collision and tells the server where the body
// stands; lifted off the ground, the body falls back onto it; the ground outside that
// cover is where leaving it steps to; and the ledge in the hall's far corner is a mantle
// the player's interact key asks for.
#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

#include "engine/anim/moves/Kovan_MoveMessages.h"
#include "engine/app/input/Kovan_InputActionStacks.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/app/input/Kovan_InputState.h"
#include "engine/physics/world/Kovan_Physics_Object.h"
#include "engine/physics/world/Kovan_Physics_World.h"
#include "engine/world/entity/Kovan_EntityPasses.h"
#include "engine/world/levelstate/Kovan_LevelState.h"
#include "engine/physics/queries/Kovan_LineRegistry.h"
#include "game/characters/BH_Actor.h"
#include "game/characters/BH_ActorBody.h"
#include "game/characters/BH_HumanClient.h"
#include "game/characters/BH_HumanCoverOps.h"
#include "game/characters/BH_MantleControl.h"
#include "game/flow/BH_SampleLoader.h"
#include "game/flow/BH_SessionPlayer.h"
#include "game/options/BH_KeyBindings.h"
#include "game/player/BH_LocalPlayer.h"
#include "game/player/BH_PlayerServices.h"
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
// The start (inside the hall's left wall at x = 0, which puts the character's box just
// clear of it, 0.3 in), and the near face of the block under the cover ahead (the cover's
// segment along z = 9.2); the character's box reaches 0.3 ahead of its centre.
constexpr float kStartZ = 8.0f;
constexpr float kCoverFace = 9.2f;
constexpr float kBoxReach = 0.3f;
constexpr float kStartX = 0.0f + kBoxReach;
constexpr float kLift = 0.5f;
// The mantle's script: right ('d') for 10 s, well past reaching the store's end wall at
// x = 20, forward ('w') to the ledge's face, then the interact key ('e').
constexpr const char* kMantleScript =
    "5 press 100\n205 release 100\n206 press 119\n236 release 119\n240 press 101\n242 release 101\n";
constexpr int kMantleFrames = 320;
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

// The game's init as far as play needs it, the sample level and the local player; null
// when the run could not begin.
BH_LocalPlayer* BeginPlay(bool* loaded) {
  if (!BH_SampleRun_Begin()) return nullptr;
  BH_GameFlow_LinkWorld();  // as the game's init does: the player's services among them
  BH_KeyBindings_ResetToDefaults();  // as a new profile's keys are
  // The common file first, as the game's init loads it: the player's control tuning.
  for (const BH_SampleFile& file : BH_SampleLoader_GetFiles()) {
    if (std::string(file.m_pcPath) == "Misc\\Common.kvr") BH_SampleLoader_LoadFile(file);
  }
  *loaded = Kovan_Level_ResetAndLoadFile("Envs\\Demo_SPS.pc");
  BH_Cover_TakeLevelSegments();
  return BH_LocalPlayer_Create();
}

// The player takes its soldier once the soldier's client is there and plays the script;
// false when it never took the soldier.
bool PlayScript(BH_LocalPlayer& player, const char* script, int frames) {
  bool controlled = false;
  for (int frame = 0; frame < frames; ++frame) {
    if (!controlled && BH_ClientHuman_Find(kPlayersSoldier) != nullptr) {
      player.SetControlledCharacter(kPlayersSoldier);
      controlled = BH_PlayerScript_LoadText(script);
    }
    Step(player);
  }
  return controlled;
}

void EndPlay(BH_LocalPlayer* player) {
  BH_PlayerScript_Clear();
  Kovan_Input_ClearKeys();  // a script may never let go of its keys
  BH_PlayerServices_Get().ReleaseControl(kPlayersSoldier);  // as leaving the level does
  delete player;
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

// The player takes its soldier once the soldier's client is there, then holds forward.
bool WalkFrame() {
  WalkRun& run = g_xRun;
  BH_LocalPlayer* player = BeginPlay(&run.loaded);
  if (player == nullptr) return false;
  // A key already held as the cutscene's context comes off counts only once released
  // again, so forward goes down a few frames into play.
  run.controlled = PlayScript(*player, "5 press 119\n", kFrames);
  if (const BH_Actor* actor = BH_ServerActor_Find(kPlayersSoldier)) run.server = actor->GetPosition();
  LiftAndLand(player);
  if (BH_HumanClient* human = BH_ClientHuman_Find(kPlayersSoldier)) {
    run.shown = human->GetLatestPosition();
    BH_HumanCover cover;
    cover.SetSegmentId(kCoverAhead);
    Kovan_Matrix33 basis;
    run.exitFound = cover.FindExitPoint(run.server, false, BH_Cover_LevelGroundRay, &run.exit, &basis);
  }
  EndPlay(player);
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
  EXPECT_NEAR(run.server.x, kStartX, 1e-3f) << "straight ahead, along the hall's left wall";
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

// The mantle: the player strafes right along the hall to the store's end wall, walks on
// to the ledge in the corner and asks for a mantle with the interact key ('e').
struct MantleRun {
  bool loaded = false;
  bool controlled = false;
  bool mantleControl = false;  // the character's jump companion is the mantle control
  bool found = false;
  uint32_t edge = 0;
  Kovan_Vector3 position;  // where the server actor (its body) stands
  Kovan_Vector3 target;
  std::string printed;
};
MantleRun g_xMantle;
// The move messages the player's character sends, seen on their way to start-up's link.
std::vector<std::vector<uint8_t>> g_axMoveStarts;
const Kovan_Anim_MessageLink* g_pxStartUpLink = nullptr;

bool SeeAndSend(uint32_t id, uint32_t source, uint32_t destination, const uint8_t* payload, uint32_t size) {
  if (id == kKovanMsgStartMove && source == kPlayersSoldier) g_axMoveStarts.emplace_back(payload, payload + size);
  return g_pxStartUpLink->Send != nullptr && g_pxStartUpLink->Send(id, source, destination, payload, size);
}

bool MantleFrame() {
  MantleRun& run = g_xMantle;
  BH_LocalPlayer* player = BeginPlay(&run.loaded);
  if (player == nullptr) return false;
  g_axMoveStarts.clear();
  // Start-up's own link goes back in place afterwards (the shutdown and later cases use it).
  g_pxStartUpLink = &Kovan_Anim_GetMessageLink();
  Kovan_Anim_MessageLink seeing = *g_pxStartUpLink;
  seeing.Send = SeeAndSend;
  Kovan_Anim_SetMessageLink(&seeing);
  testing::internal::CaptureStdout();
  run.controlled = PlayScript(*player, kMantleScript, kMantleFrames);
  run.printed = testing::internal::GetCapturedStdout();
  Kovan_Anim_SetMessageLink(g_pxStartUpLink);
  if (const BH_Actor* actor = BH_ServerActor_Find(kPlayersSoldier)) run.position = actor->GetPosition();
  if (BH_HumanClient* human = BH_ClientHuman_Find(kPlayersSoldier)) {
    const auto* mantle = dynamic_cast<const BH_MantleControl*>(human->GetJumpControl());
    run.mantleControl = mantle != nullptr;
    if (mantle != nullptr) {
      run.found = mantle->IsFound();
      run.edge = mantle->GetTarget().m_uEdge;
      run.target = mantle->GetTarget().m_xPosition;
    }
  }
  EndPlay(player);
  return false;
}

TEST(BH_SampleCollision, ThePlayerStrafesToTheCornerAndAsksToMantleTheLedgeThere) {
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
}

}  // namespace
