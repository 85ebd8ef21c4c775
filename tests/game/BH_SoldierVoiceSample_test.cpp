// The sample's soldiers speak through the program's own start-up: a placed soldier's line
// goes from his speech (the voice set his tuning names, loaded when the level starts) as
// message 0x8085 to his client twin, whose dialogue player streams the line's wave: the
// voice graph's capture carries the line's pitch while he talks and not before. A second
// soldier asked to speak in the same frame is kept quiet by the shared cool-down.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/dialogue/Kovan_DialogueManager.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/files/Kovan_ResourceGroup.h"
#include "engine/render/Kovan_Texture.h"
#include "engine/world/levelstate/Kovan_LevelState.h"
#include "game/ai/BH_GameAILevel.h"
#include "game/characters/BH_Human.h"
#include "game/flow/BH_SampleLoader.h"
#include "game/flow/BH_SessionPlayer.h"
#include "game/world/BH_LevelCamera.h"
#include "platform/audio/Kovan_XAudio2Control.h"
#include "tests/game/BH_SampleAudioSupport.h"
#include "tests/game/BH_SampleRunSupport.h"
#include "tools/sample/Kovan_SampleSoldierVoice.h"

namespace {

constexpr int kWindowSteps = 40;  // 0.4 s of the 0.5 s line
constexpr int kStreamStartSteps = 5;
constexpr int32_t kPermanentPool = 1;
constexpr uint32_t kSpeaker = 100003, kOtherSoldier = 100002;

struct VoiceRun {
  bool loaded = false;
  bool speakerFound = false;
  bool talking = false;
  bool otherTalking = false;
  std::vector<float> before;  // the left channel before the line
  std::vector<float> during;  // and while it plays
};
VoiceRun g_xVoiceRun;

// The left channel of one frame's block.
std::vector<float> Step() {
  const std::vector<float> block = BH_SampleAudio_Step();
  std::vector<float> left;
  for (size_t i = 0; i < block.size(); i += 2) left.push_back(block[i]);
  return left;
}

void Listen(std::vector<float>& into, int steps) {
  for (int i = 0; i < steps; ++i) {
    const std::vector<float> left = Step();
    into.insert(into.end(), left.begin(), left.end());
    g_xVoiceRun.talking = g_xVoiceRun.talking || Kovan_Dialogue_IsSpeakerTalking(kSpeaker);
    g_xVoiceRun.otherTalking = g_xVoiceRun.otherTalking || Kovan_Dialogue_IsSpeakerTalking(kOtherSoldier);
  }
}

bool VoiceFrame() {
  VoiceRun& run = g_xVoiceRun;
  if (!BH_SampleRun_Begin()) return false;
  BH_GameFlow_LinkWorld();  // the human services the program installs: speech among them
  // The common file (the voice set and the soldiers' tuning) and the global sound bank
  // (the mixer's dialogue category), as the game loads them at start.
  for (const BH_SampleFile& file : BH_SampleLoader_GetFiles()) {
    if (std::string(file.m_pcPath) == "Misc\\Common.kvr") BH_SampleLoader_LoadFile(file);
  }
  Kovan_ResourceGroup_Begin(Kovan_Hash_NameNoCase("GlobalSound"), "GlobalSound", kPermanentPool);
  run.loaded = Kovan_ResourceGroup_LoadFile("Sounds\\GmSnd.kvr", kPermanentPool) &&
               Kovan_Level_ResetAndLoadFile("Envs\\Demo_SPS.pc");
  BH_LevelCamera_PlaceAtStart();
  BH_GameAI_StartLevel();  // as the session's start does: speech on, the voice sets loaded
  Listen(run.before, kWindowSteps);
  BH_Human* speaker = BH_ServerHuman_Find(kSpeaker);
  BH_Human* other = BH_ServerHuman_Find(kOtherSoldier);
  run.speakerFound = speaker != nullptr && other != nullptr;
  if (run.speakerFound) {
    speaker->Say(BH_Human_SpeechCategoryOf("ATTACKING"));
    other->Say(BH_Human_SpeechCategoryOf("ENEMY_SPOTTED"));
  }
  std::vector<float> starting;
  Listen(starting, kStreamStartSteps);
  Listen(run.during, kWindowSteps);
  BH_GameAI_EndLevel();
  Kovan_Level_Reset();
  BH_GameFlow_UnlinkWorld();
  BH_SampleRun_End();
  return false;
}

TEST(BH_SoldierVoiceSample, ASoldiersLineIsHeardAndTheNextSoldierWaitsForTheCooldown) {
  g_xVoiceRun = VoiceRun{};
  Kovan_XAudio2Control_Reset();
  Kovan_XAudio2Control_SetStepped(true);
  testing::internal::CaptureStdout();
  BH_RunSampleFrame(VoiceFrame);
  const std::string printed = testing::internal::GetCapturedStdout();
  Kovan_XAudio2Control_Reset();
  ASSERT_TRUE(g_xVoiceRun.loaded);
  ASSERT_TRUE(g_xVoiceRun.speakerFound);
  char line[96];
  std::snprintf(line, sizeof(line), "ai: %u says ATTACKING: line 0x%08X (message 0x8085)\n", kSpeaker,
                Kovan_Hash_NameNoCase(kKovanSampleAttackingLine));
  EXPECT_NE(printed.find(line), std::string::npos) << printed;
  EXPECT_EQ(printed.find("ai: 100002 says"), std::string::npos) << "the first line's cool-down holds the second";
  EXPECT_TRUE(g_xVoiceRun.talking);
  EXPECT_FALSE(g_xVoiceRun.otherTalking);
  const double pitch = 22050.0 / kKovanSampleAttackingPeriod;
  const float heard = BH_Test_ToneAmplitude(g_xVoiceRun.during, pitch, kBHSampleAudioRate);
  const float before = BH_Test_ToneAmplitude(g_xVoiceRun.before, pitch, kBHSampleAudioRate);
  EXPECT_GT(heard, 0.01f) << "the line's wave is not in the mix";
  EXPECT_LT(before, 0.05f * heard) << "the line's pitch sounded before he spoke";
}

}  // namespace
