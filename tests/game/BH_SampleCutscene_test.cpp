// The sample level's cutscene through the engine's own start-up: it loads with the level,
// starts its soundtrack through the cutscene services, is drawn by the world's scene
// pass, and message 152 through the local engine dispatcher skips it.
#include <gtest/gtest.h>

#include "engine/audio/voice/Kovan_AudioBackend.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/cutscene/Kovan_Cutscene.h"
#include "engine/cutscene/Kovan_CutsceneManager.h"
#include "engine/world/levelstate/Kovan_LevelState.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "engine/world/message/Kovan_NetSession.h"
#include "game/world/BH_EngineWorldServices.h"
#include "tests/game/BH_SampleRunSupport.h"

namespace {

constexpr uint16_t kSkipCutscenes = 152;
constexpr int32_t kScenePass = 2;

struct CutsceneRun {
  bool loaded = false;
  bool voice = false;
  int32_t playingAfterStart = 0;
  bool playingAfterDraw = false;
  bool playingAfterSkip = true;
  int32_t playingAtEnd = -1;
};

CutsceneRun g_xRun;

bool CutsceneFrame() {
  CutsceneRun& run = g_xRun;
  Kovan_CutsceneManager& manager = Kovan_CutsceneManager_Get();
  Kovan_Cutscene* intro = nullptr;
  run.loaded = Kovan_Level_ResetAndLoadFile("Envs\\Demo_SPS.pc") &&
               (intro = manager.Find(Kovan_Hash_NameNoCase("Sample.Intro"))) != nullptr;
  if (!run.loaded) return false;
  intro->Start();
  run.voice = intro->GetVoice() >= 0 && Kovan_Sound_GetVoice(intro->GetVoice()) != nullptr;
  manager.Update();
  run.playingAfterStart = manager.PlayingCount();
  // The soundtrack holds the clock for the first two updates.
  for (float dt : {0.0f, 0.0f, 1.5f}) intro->Update(dt);
  BH_EngineWorldServices_Get().DrawEffectsPass(kScenePass);
  run.playingAfterDraw = intro->IsPlaying();
  // A single-player session routes the message to this machine's engine dispatcher.
  Kovan_NetSessionSettings settings;
  settings.m_pfnServerHandler = [](Kovan_Message*) { return true; };
  settings.m_pfnClientCallback = [](Kovan_Message*) { return true; };
  if (Kovan_Net_SessionStart(settings)) {
    Kovan_Message* skip = Kovan_Message_Alloc(kSkipCutscenes, 0, 0, nullptr);
    if (skip != nullptr) {
      skip->m_uDestination = kKovanRouteEngineDispatcher;
      Kovan_Message_Send(skip, true, true);
    }
    Kovan_Net_SessionEnd();
  }
  run.playingAfterSkip = intro->IsPlaying();
  manager.Update();
  run.playingAtEnd = manager.PlayingCount();
  return false;
}

TEST(BH_SampleCutscene, StartsItsSoundtrackIsDrawnAndIsSkippedByMessage152) {
  g_xRun = CutsceneRun{};
  BH_RunSampleFrame(CutsceneFrame);
  const CutsceneRun& run = g_xRun;
  ASSERT_TRUE(run.loaded);
  EXPECT_TRUE(run.voice);
  EXPECT_EQ(run.playingAfterStart, 1);
  EXPECT_TRUE(run.playingAfterDraw);
  EXPECT_FALSE(run.playingAfterSkip);
  EXPECT_EQ(run.playingAtEnd, 0);
}

}  // namespace
