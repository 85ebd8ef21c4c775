// The sample level's soldiers under the program's own AI frame, with the local player's
// soldier standing at his start: a soldier under the combat root who has him in view
// takes him in ("ai: <soldier> sees 101000") and calls the enemy out ("ai: <soldier> says
// ENEMY_SPOTTED: line ... (message 0x8085)") through the voice the sample's tuning gives
// him.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/app/input/Kovan_InputActionStacks.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/app/input/Kovan_InputState.h"
#include "engine/physics/queries/Kovan_LineRegistry.h"
#include "engine/world/levelstate/Kovan_LevelState.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "game/ai/BH_GameAILevel.h"
#include "game/characters/BH_ActorRules.h"
#include "game/characters/BH_HumanClient.h"
#include "game/flow/BH_EngineHooks.h"
#include "game/flow/BH_GameSetup.h"
#include "game/flow/BH_SampleLoader.h"
#include "game/flow/BH_SessionPlayer.h"
#include "game/player/BH_LocalPlayer.h"
#include "game/player/BH_PlayerServices.h"
#include "game/world/BH_World.h"
#include "tests/game/BH_SampleRunSupport.h"
#include "tools/sample/Kovan_SampleSoldierVoice.h"

namespace {

constexpr uint32_t kSightPlayer = 101000;
constexpr float kSightFrameSeconds = 0.05f;
constexpr int32_t kSightFrames = 200;  // ten seconds

struct SightRun {
  bool loaded = false;
  bool controlled = false;
};
SightRun g_xSightRun;

bool SightFrame() {
  SightRun& run = g_xSightRun;
  if (!BH_SampleRun_Begin()) return false;
  BH_GameFlow_LinkWorld();
  for (const BH_SampleFile& file : BH_SampleLoader_GetFiles()) {
    if (std::string(file.m_pcPath) == "Misc\\Common.kvr") BH_SampleLoader_LoadFile(file);
  }
  run.loaded = Kovan_Level_ResetAndLoadFile("Envs\\Demo_SPS.pc");
  BH_LocalPlayer* player = BH_SampleRun_StartLocalPlayer([](uint32_t id) { return id == kSightPlayer; });
  BH_GameAI_StartLevel();
  for (int32_t frame = 0; player != nullptr && frame < kSightFrames; ++frame) {
    if (!run.controlled && BH_ClientHuman_Find(kSightPlayer) != nullptr) {
      player->SetControlledCharacter(kSightPlayer);
      run.controlled = true;
    }
    BH_SampleRun_AdvanceClock(kSightFrameSeconds);
    Kovan_Input_BeginFrame();
    Kovan_Input_UpdateActionMaps();
    BH_World_Update();
    Kovan_Net_EndFrame();
  }
  BH_GameAI_EndLevel();
  BH_PlayerServices_Get().ReleaseControl(kSightPlayer);
  BH_SessionLocalPlayer_Get().Destroy();
  Kovan_LineRegistry_Reset();
  Kovan_Level_Reset();
  BH_GameFlow_UnlinkWorld();
  BH_ActorRules_Set(nullptr);
  BH_SampleRun_End();
  return false;
}

// The soldier of the first "ai: <soldier> <text>" line; 0 when none is printed.
uint32_t SoldierWho(const std::string& printed, const std::string& text) {
  for (size_t at = printed.find("ai: "); at != std::string::npos; at = printed.find("ai: ", at + 1)) {
    unsigned soldier = 0;
    int read = 0;
    const size_t end = printed.find('\n', at);
    const std::string line = printed.substr(at, end - at);
    if (std::sscanf(line.c_str(), "ai: %u %n", &soldier, &read) == 1 && line.substr(static_cast<size_t>(read)) == text)
      return soldier;
  }
  return 0;
}

TEST(BH_SoldierSightSample, ASoldierWhoSeesThePlayerCallsOutTheEnemy) {
  g_xSightRun = SightRun{};
  BH_Game_InstallEngineHooks();  // the game's AI system, as the program's main installs it
  testing::internal::CaptureStdout();
  BH_RunSampleFrame(SightFrame);
  const std::string printed = testing::internal::GetCapturedStdout();
  BH_Game_RemoveEngineHooks();
  BH_Pause_SetPreset(false, true);
  ASSERT_TRUE(g_xSightRun.loaded);
  ASSERT_TRUE(g_xSightRun.controlled);
  char call[80];
  std::snprintf(call, sizeof(call), "says ENEMY_SPOTTED: line 0x%08X (message 0x8085)",
                Kovan_Hash_NameNoCase(kKovanSampleSpottedLine));
  const uint32_t caller = SoldierWho(printed, call);
  ASSERT_NE(caller, 0u) << "nobody called out an enemy\n" << printed;
  const std::string soldier = "ai: " + std::to_string(caller) + " ";
  const size_t seen = printed.find(soldier + "sees " + std::to_string(kSightPlayer) + "\n");
  ASSERT_NE(seen, std::string::npos) << "the caller never saw the player's soldier";
  EXPECT_LT(seen, printed.find(soldier + call)) << "he calls out what he has seen";
  EXPECT_NE(printed.find("ai: agent of " + std::to_string(caller) + " first tick (0.10 s, top behaviour 3000)"),
            std::string::npos) << "under the combat root";
}

}  // namespace
