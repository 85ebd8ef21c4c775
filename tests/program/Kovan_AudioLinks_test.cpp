// The program's audio links: the model events' dialogue plays, follows and stops a
// dialogue event, cutscene actors place speakers, and the menu pages' link reaches the
// sound events and the music.

#include "engine/program/Kovan_AudioLinks.h"

#include <gtest/gtest.h>

#include "engine/audio/dialogue/Kovan_DialogueManager.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/cutscene/Kovan_Cutscene.h"
#include "engine/cutscene/Kovan_CutsceneCamera.h"
#include "engine/cutscene/Kovan_CutsceneManager.h"
#include "tests/audio/Kovan_AudioTestSupport.h"
#include "tools/audio/Kovan_AudioChunkWriter.h"

namespace {

constexpr uint32_t kSpeaker = 4001;

class AudioLinks : public Kovan_AudioTest {
 protected:
  void SetUp() override {
    Kovan_AudioTest::SetUp();
    Start();
    Kovan_AudioLinks_Install();
  }
  void TearDown() override {
    Kovan_AudioLinks_Remove();
    Kovan_AudioTest::TearDown();
  }
  // The event "talk" of one sample-played line of about a second.
  bool LoadTalk(bool twoD = true) {
    if (!LoadSample("Sounds\\Short", std::vector<int16_t>(960, 1000))) return false;
    Kovan_ChunkWriter chunks;
    Kovan_DialogueTemplateDesc voice;
    voice.m_sName = "voice";
    voice.m_b2D = twoD;
    voice.m_bStream = false;
    Kovan_AudioChunk_AddDialogueTemplate(chunks, 6, voice);
    Kovan_DialogueLineDesc line;
    line.m_sName = "line";
    line.m_uTemplateHash = Kovan_Hash_NameNoCase("voice");
    line.m_uWaveHash = Kovan_Hash_NameNoCase("Sounds\\Short");
    line.m_sSubtitle = u"Radio.";
    Kovan_AudioChunk_AddDialogueLine(chunks, 3, line);
    Kovan_DialogueEventDesc event;
    event.m_sName = "talk";
    event.m_iMode = 1;
    event.m_axEntries.push_back({Kovan_Hash_NameNoCase("line"), 0, 0.0f, 1, 0, 0});
    Kovan_AudioChunk_AddDialogueEvent(chunks, 5, event);
    return Load(chunks, "dialogue.kvr");
  }
};

TEST_F(AudioLinks, TheModelPlaysFollowsAndStopsADialogueEvent) {
  ASSERT_TRUE(Kovan_AudioLinks_ModelInstalled());
  ASSERT_TRUE(LoadTalk());
  const Kovan_Model_AudioLink& audio = Kovan_Model_GetAudio();
  EXPECT_TRUE(audio.DialogueExists(Kovan_Hash_NameNoCase("talk")));
  EXPECT_FALSE(audio.DialogueExists(Kovan_Hash_NameNoCase("line")));  // a line is not an event
  int32_t handle = 7;
  audio.PlayDialogue(Kovan_Hash_NameNoCase("missing"), Kovan_Vector3{}, kSpeaker, &handle);
  EXPECT_EQ(handle, kKovanDialogueNoHandle);
  audio.PlayDialogue(Kovan_Hash_NameNoCase("talk"), Kovan_Vector3{1.0f, 0.0f, 0.0f}, kSpeaker, &handle);
  ASSERT_NE(handle, kKovanDialogueNoHandle);
  Frame();
  EXPECT_TRUE(audio.IsDialoguePlaying(handle));
  EXPECT_TRUE(Kovan_Dialogue_IsSpeakerTalking(kSpeaker));
  audio.SetDialoguePosition(handle, Kovan_Vector3{2.0f, 0.0f, 0.0f});
  audio.StopDialogue(&handle);
  EXPECT_EQ(handle, kKovanDialogueNoHandle);
  EXPECT_EQ(Kovan_Dialogue_GetPlayingCount(), 0);
  // Sound events stay as the model layer had them.
  EXPECT_NE(audio.PlaySound, nullptr);
  Kovan_AudioLinks_Remove();
  EXPECT_EQ(Kovan_Model_GetAudio().PlayDialogue, nullptr);
}

// A positioned line needs its speaker's place: a speaker no entity stands for is placed
// by the cutscene actor bound to it, and without one the line does not play.
TEST_F(AudioLinks, ASpeakerWithoutAnEntityIsPlacedByItsCutsceneActor) {
  ASSERT_TRUE(LoadTalk(false));
  const auto talks = [] {
    int32_t handle = kKovanDialogueNoHandle;
    Kovan_Dialogue_PlayLine(Kovan_Dialogue_FindLine(Kovan_Hash_NameNoCase("line")), kSpeaker, &handle,
                            kKovanDialogueNobody, 0, 100);
    Frame();
    const bool playing = Kovan_Dialogue_IsPlaying(handle);
    Kovan_Dialogue_Stop(&handle);
    return playing;
  };
  EXPECT_FALSE(talks()) << "nowhere to play it";
  auto* cutscene = new Kovan_Cutscene("briefing");
  auto actor = std::make_unique<Kovan_CutsceneCamera>(cutscene);
  actor->SetBoundEntity(kSpeaker);
  actor->SetPosition({3.0f, 0.0f, 0.0f});
  cutscene->AddActor(std::move(actor));
  ASSERT_TRUE(Kovan_CutsceneManager_Get().Add(cutscene));
  EXPECT_TRUE(talks());
  Kovan_CutsceneManager_Get().Clear();
}

TEST_F(AudioLinks, TheMenuLinkReachesTheSoundEventsAndTheMusic) {
  const Kovan_GUIMenu_SoundLink* link = Kovan_GUIMenu_GetSoundLink();
  ASSERT_EQ(link, &Kovan_AudioLinks_MenuLink());
  EXPECT_FALSE(link->play(Kovan_Hash_NameNoCase("no such sound")));
  EXPECT_FALSE(link->queueMusic(Kovan_Hash_NameNoCase("no music running")));
  link->stopMusic();
  Kovan_AudioLinks_Remove();
  EXPECT_NE(Kovan_GUIMenu_GetSoundLink(), &Kovan_AudioLinks_MenuLink());
}

}  // namespace
