#pragma once
// Runs the engine's own start-up over the sample game copied into a fresh content root,
// with a game whose first frame is the test's: the frame returns false to end the
// program, which then shuts down in its order. The folder goes afterwards.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/program/Kovan_App.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_NetSession.h"
#include "game/characters/BH_ActorRules.h"
#include "game/flow/BH_SessionPlayer.h"
#include "game/objects/BH_GameHooks.h"
#include "platform/files/Kovan_PlatformPath.h"
#include "platform/kernel/Kovan_Timer.h"
#include "platform/window/Kovan_WindowConstants.h"
#include "tests/support/Kovan_SampleCopy.h"

class BH_LocalPlayer;

inline void BH_RunSampleFrame(bool (*frame)()) {
  char pattern[] = "/tmp/kovan_sample_run_XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string root = pattern;
  std::string error;
  ASSERT_TRUE(Kovan_SampleCopy_Write(root, &error)) << error;
  Kovan_Platform_SetCurrentDirectory(root.c_str());
  Kovan_App_GameLink game;
  game.frame = frame;
  Kovan_App_SetGameLink(game);
  EXPECT_EQ(Kovan_App_Main(nullptr, nullptr, "-usecwd -subwindow", win::SW_SHOWNORMAL), 0);
  Kovan_App_SetGameLink(Kovan_App_GameLink{});
  Kovan_Platform_SetCurrentDirectory(nullptr);
  std::filesystem::remove_all(root);
}

// Inside the test's frame: the game's hooks, a clock that moves only by
// BH_SampleRun_AdvanceClock and a single-player session, in which this machine is the host
// that runs the level's logic; BH_SampleRun_End takes them away again.
inline int64_t& BH_SampleRun_Ticks() {
  static int64_t ticks = 0;
  return ticks;
}
inline void BH_SampleRun_AdvanceClock(double seconds) {
  BH_SampleRun_Ticks() += static_cast<int64_t>(seconds * kKovanTimerTicksPerSecond + 0.5);
  Kovan_Time_UpdateFrame();
}
inline bool BH_SampleRun_Begin() {
  static const Kovan_Timer_Source stepped = {[](int64_t* ticks) {
                                               *ticks = BH_SampleRun_Ticks();
                                               return true;
                                             },
                                             [](int64_t) { return true; }};
  BH_Hooks_Install();
  Kovan_Timer_SetSource(&stepped);
  Kovan_Time_Init();
  Kovan_NetSessionSettings settings;
  settings.m_pfnServerHandler = [](Kovan_Message*) { return true; };
  settings.m_pfnClientCallback = [](Kovan_Message*) { return true; };
  return Kovan_Net_SessionStart(settings);
}
inline void BH_SampleRun_End() {
  Kovan_Net_SessionEnd();
  BH_Hooks_Remove();
  Kovan_Timer_SetSource(nullptr);
  Kovan_Time_Init();
}

// The session's player of this machine, as a session started for him tells the actors
// (the level's start would post-load the level again): `isLocal` names his character.
// Null without one; BH_ActorRules_Set(nullptr) puts the rules back.
inline BH_LocalPlayer* BH_SampleRun_StartLocalPlayer(bool (*isLocal)(uint32_t actorGuid)) {
  BH_ActorRules rules{};
  rules.IsLocalPlayerActor = isLocal;
  BH_ActorRules_Set(&rules);
  BH_SessionLocalPlayer_Get().Create();
  return BH_SessionLocalPlayer_Get().GetObject();
}
