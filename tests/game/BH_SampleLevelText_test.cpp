// The sample level speaks to the console through the program's own start-up: its console
// variable entity registers the variable its timer drives, the frames move it, and the
// level's end takes it away again; its debug message is queued for the screen once the
// console's switch is on, and its playlist, triggered, plays its first line; its info
// label, asked for by the client side, shows its texts to the camera at the start point.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/console/Kovan_ConsoleLine.h"
#include "engine/app/console/Kovan_ConsoleVar.h"
#include "engine/audio/dialogue/Kovan_DialogueManager.h"
#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/world/entity/Kovan_EntityPasses.h"
#include "engine/world/entity/Kovan_EntityTables.h"
#include "engine/world/levelstate/Kovan_LevelState.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "engine/world/message/Kovan_NetSession.h"
#include "engine/world/types/Kovan_DebugMessageTrigger.h"
#include "engine/world/types/Kovan_InfoLabelEntity.h"
#include "engine/world/types/Kovan_LevelTextQueue.h"
#include "engine/world/types/Kovan_PlaylistEntity.h"
#include "game/objects/BH_GameHooks.h"
#include "game/world/BH_LevelCamera.h"
#include "platform/kernel/Kovan_Timer.h"
#include "tests/game/BH_SampleRunSupport.h"
#include "tools/sample/Kovan_SampleLevelText.h"

namespace {

struct LevelTextRun {
  bool loaded = false;
  bool registered = false;
  float before = -1.0f;
  float after = -1.0f;
  bool goneAfterReset = false;
  size_t messagesOff = 0;
  std::string messageOn;
  bool playlistMade = false;
  int32_t playlistAvailable = 0;
  int32_t stateAfterTrigger = 0;
  int32_t linesPlaying = 0;
  uint32_t labelClients = 0;
  std::vector<std::string> labelTexts;
};

LevelTextRun g_xRun;

// A clock that moves only when the frame says, so the timer's steps are exact.
int64_t g_iTicks = 0;
const Kovan_Timer_Source kSteppedTimer = {[](int64_t* ticks) {
                                            *ticks = g_iTicks;
                                            return true;
                                          },
                                          [](int64_t) { return true; }};

void Step(double seconds) {
  g_iTicks += static_cast<int64_t>(seconds * kKovanTimerTicksPerSecond + 0.5);
  Kovan_Time_UpdateFrame();
  Kovan_Entity_FrameStep();
  Kovan_Net_EndFrame();
}

bool LevelTextFrame() {
  LevelTextRun& run = g_xRun;
  BH_Hooks_Install();
  Kovan_Timer_SetSource(&kSteppedTimer);
  Kovan_Time_Init();
  // A single-player session: this machine is the host that runs the level's logic.
  Kovan_NetSessionSettings settings;
  settings.m_pfnServerHandler = [](Kovan_Message*) { return true; };
  settings.m_pfnClientCallback = [](Kovan_Message*) { return true; };
  if (!Kovan_Net_SessionStart(settings)) return false;
  run.loaded = Kovan_Level_ResetAndLoadFile("Envs\\Demo_SPS.pc");
  run.registered = Kovan_Console_FindVarA(kKovanSampleTimerVariable) != nullptr;
  BH_LevelCamera_PlaceAtStart();
  Step(0.1);
  run.before = Kovan_Console_GetVarFloatA(kKovanSampleTimerVariable);
  for (int frame = 0; frame < 4; ++frame) Step(0.1);
  run.after = Kovan_Console_GetVarFloatA(kKovanSampleTimerVariable);
  run.messagesOff = Kovan_DebugMessage_Queue().GetEntries().size();
  run.labelClients = Kovan_InfoLabel_ClientCount();
  Kovan_InfoLabel_ResetQueue();
  Step(0.1);
  for (const Kovan_LevelTextEntry& entry : Kovan_InfoLabel_Queue().GetEntries()) run.labelTexts.push_back(entry.m_sText);
  Kovan_InfoLabel_ResetQueue();
  // The game's engine hooks, which add the switch among the console's late entries, are
  // not installed by this start-up.
  Kovan_DebugMessage_RegisterConsoleCommand();
  bool result = false;
  Kovan_Console_ExecuteLine(u"DebugMessageTriggerEnable true", false, false, &result, nullptr);
  Step(0.1);
  if (Kovan_DebugMessage_Queue().GetEntries().size() == 1) {
    run.messageOn = Kovan_DebugMessage_Queue().GetEntries()[0].m_sText;
  }
  Kovan_Console_ExecuteLine(u"DebugMessageTriggerEnable false", false, false, &result, nullptr);
  Kovan_DebugMessage_RemoveConsoleCommand();
  if (auto* playlist = dynamic_cast<Kovan_PlaylistEntity*>(Kovan_Entity_FindServer(kKovanSamplePlaylistGuid))) {
    run.playlistMade = true;
    for (const Kovan_PlaylistEntry& entry : playlist->GetEntries()) run.playlistAvailable += entry.m_bAvailable;
    Kovan_Message* trigger = Kovan_Message_Alloc(kKovanMsgTrigger, 0, 0, nullptr);
    trigger->m_uDestination = kKovanSamplePlaylistGuid;
    Kovan_Message_Send(trigger, true, true);
    run.stateAfterTrigger = static_cast<int32_t>(playlist->GetState());
    run.linesPlaying = Kovan_Dialogue_GetPlayingCount();
  }
  Kovan_Level_Reset();
  run.goneAfterReset = Kovan_Console_FindVarA(kKovanSampleTimerVariable) == nullptr;
  Kovan_Net_SessionEnd();
  BH_Hooks_Remove();
  Kovan_Timer_SetSource(nullptr);
  Kovan_Time_Init();
  return false;
}

TEST(BH_SampleLevelText, TheLevelsTimerDrivesAConsoleVariableTheLevelRegisters) {
  g_xRun = LevelTextRun{};
  BH_RunSampleFrame(LevelTextFrame);
  ASSERT_TRUE(g_xRun.loaded);
  EXPECT_TRUE(g_xRun.registered);
  EXPECT_GT(g_xRun.after, g_xRun.before);
  EXPECT_NEAR(g_xRun.after - g_xRun.before, 0.4f, 0.05f);
  EXPECT_TRUE(g_xRun.goneAfterReset);
  // The level's debug message shows from the start, on screen once the switch is on.
  EXPECT_EQ(g_xRun.messagesOff, 0u);
  EXPECT_EQ(g_xRun.messageOn, kKovanSampleDebugMessage);
  EXPECT_TRUE(g_xRun.playlistMade);
  EXPECT_EQ(g_xRun.playlistAvailable, 2);
  // Triggered, it plays its first line through this machine's dialogue manager.
  EXPECT_EQ(g_xRun.stateAfterTrigger, 3);
  EXPECT_EQ(g_xRun.linesPlaying, 1);
  EXPECT_EQ(g_xRun.labelClients, 1u);
  EXPECT_EQ(g_xRun.labelTexts, (std::vector<std::string>{kKovanSampleInfoLabelTitle, kKovanSampleInfoLabelLine}));
}

}  // namespace
