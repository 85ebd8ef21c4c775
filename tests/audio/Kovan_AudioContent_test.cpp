// The dialogue loaders and the sample game's sound files, on writer fixtures.
#include "engine/audio/dialogue/Kovan_Dialogue.h"

#include <gtest/gtest.h>

#include "engine/audio/Kovan_Mixer.h"
#include "engine/audio/events/Kovan_SoundEvent.h"
#include "engine/audio/streaming/Kovan_StreamingSounds.h"
#include "tests/audio/Kovan_AudioTestSupport.h"
#include "tools/audio/Kovan_AudioChunkWriter.h"
#include "tools/audio/Kovan_AudioSampleContent.h"
#include "tools/sample/Kovan_SampleContent.h"

namespace {

class AudioContent : public Kovan_AudioTest {
 protected:
  void SetUp() override {
    Kovan_AudioTest::SetUp();
    Start();
  }
  static Kovan_DialogueLineDesc Line(const char* name) {
    Kovan_DialogueLineDesc line;
    line.m_sName = name;
    // A short text that is not empty, so a subtitle lost in loading can be told from one that was
    // never there.
    line.m_sSubtitle = u"Hi";
    return line;
  }
};

TEST_F(AudioContent, DialogueEventsKeepTheEntriesFoundInOrder) {
  Kovan_ChunkWriter chunks;
  // Both lines stand ahead of the event, so they are already loaded when it looks up its entries
  // by hash. No line named "second" is written.
  Kovan_AudioChunk_AddDialogueLine(chunks, 3, Line("first"));
  Kovan_AudioChunk_AddDialogueLine(chunks, 3, Line("third"));
  Kovan_DialogueEventDesc event;
  event.m_sName = "talk";
  event.m_iMode = 3;
  event.m_axEntries = {{Kovan_Hash_NameNoCase("first"), 0, 0.5f, 10, 1, 2},
                       {Kovan_Hash_NameNoCase("second"), 0, 0.25f, 20, 3, 4},
                       {Kovan_Hash_NameNoCase("third"), 0, 0.75f, 30, 5, 6}};
  Kovan_AudioChunk_AddDialogueEvent(chunks, 5, event);
  ASSERT_TRUE(Load(chunks));
  const Kovan_DialogueEvent* loaded = Kovan_Dialogue_FindEvent(Kovan_Hash_NameNoCase("talk"));
  ASSERT_NE(loaded, nullptr);
  // The entry without a line is dropped and the others close up, so "third" moves from index 2 to
  // 1 together with its own values.
  ASSERT_EQ(loaded->m_axEntries.size(), 2u);
  EXPECT_EQ(loaded->m_axEntries[0].m_pxNode, Kovan_Dialogue_FindLine(Kovan_Hash_NameNoCase("first")));
  EXPECT_EQ(loaded->m_axEntries[1].m_pxNode, Kovan_Dialogue_FindLine(Kovan_Hash_NameNoCase("third")));
  // The entry's float and byte are the pre-delay and the weight.
  EXPECT_FLOAT_EQ(loaded->m_axEntries[1].m_fPreDelay, 0.75f);
  EXPECT_EQ(loaded->m_axEntries[1].m_uWeight, 30);
  EXPECT_EQ(loaded->m_axEntries[1].m_uEndTrigger, 6u);
  EXPECT_NE(loaded->m_pxShuffle, nullptr);
}

TEST_F(AudioContent, DialogueLinesAndTemplates) {
  Kovan_ChunkWriter chunks;
  Kovan_DialogueTemplateDesc radio;
  radio.m_sName = "radio";
  radio.m_sCategory = "dialogue";
  radio.m_afValues[0] = 0.5f;
  radio.m_bStream = false;
  radio.m_uDuckingPreset = 77;
  radio.m_uEffectChainHash = 88;
  // The template is written ahead of the line that names it, and the line ends up holding a
  // pointer to it.
  Kovan_AudioChunk_AddDialogueTemplate(chunks, 6, radio);
  Kovan_DialogueLineDesc line = Line("hello");
  line.m_uTemplateHash = Kovan_Hash_NameNoCase("radio");
  line.m_uWaveHash = 1234;
  line.m_uSpeakerWord = 9;
  line.m_fSubtitleTime = 2.5f;
  Kovan_AudioChunk_AddDialogueLine(chunks, 3, line);
  Kovan_DialogueLineDesc older = Line("older");
  Kovan_AudioChunk_AddDialogueLine(chunks, 0, older);
  ASSERT_TRUE(Load(chunks));
  const Kovan_DialogueTemplate* loaded = Kovan_DialogueTemplate_Find(Kovan_Hash_NameNoCase("radio"));
  ASSERT_NE(loaded, nullptr);
  // The first of the template's values is its volume.
  EXPECT_FLOAT_EQ(loaded->m_fVolume, 0.5f);
  EXPECT_EQ(loaded->m_bStream, 0);
  EXPECT_EQ(loaded->m_uDuckingPreset, 77u);
  EXPECT_EQ(loaded->m_uEffectChainHash, 88u);
  EXPECT_EQ(loaded->m_uCategoryHash, Kovan_Hash_NameNoCase("dialogue"));
  const Kovan_DialogueLine* hello = Kovan_Dialogue_FindLine(Kovan_Hash_NameNoCase("hello"));
  ASSERT_NE(hello, nullptr);
  EXPECT_EQ(hello->m_pxTemplate, loaded);
  EXPECT_EQ(hello->m_uWaveHash, 1234u);
  EXPECT_EQ(hello->m_uSpeakerWord, 9u);
  EXPECT_FLOAT_EQ(hello->m_fSubtitleTime, 2.5f);
  EXPECT_EQ(std::u16string(hello->m_asSubtitle.data()), u"Hi");
  // A line of version 0 keeps the wave name made from its own name.
  const Kovan_DialogueLine* old = Kovan_Dialogue_FindLine(Kovan_Hash_NameNoCase("older"));
  ASSERT_NE(old, nullptr);
  EXPECT_EQ(old->m_uWaveHash, 0u);
}

// Each bad chunk fails alone: the file still loads, and what was read before or beside it remains
// usable.
TEST_F(AudioContent, BrokenDialogueChunksFail) {
  Kovan_ChunkWriter chunks;
  Kovan_DialogueLineDesc liar = Line("liar");
  // 2 to the power of 28 characters, so the loader has to check the declared length against the
  // chunk before it reads or allocates.
  liar.m_iDeclaredLength = 1 << 28;  // far more text than the chunk holds
  Kovan_AudioChunk_AddDialogueLine(chunks, 3, liar);
  // Version 3 is accepted elsewhere in these tests; 4 is beyond what the loader knows, and the
  // line is not registered at all.
  Kovan_AudioChunk_AddDialogueLine(chunks, 4, Line("tooNew"));
  Kovan_DialogueTemplateDesc twice;
  twice.m_sName = "twice";
  Kovan_AudioChunk_AddDialogueTemplate(chunks, 6, twice);
  twice.m_afValues[0] = 0.25f;
  // The same name with another volume: the first template stays and keeps 1.0, and 0.25 is not
  // taken over.
  Kovan_AudioChunk_AddDialogueTemplate(chunks, 6, twice);
  ASSERT_TRUE(Load(chunks));
  const Kovan_DialogueLine* cut = Kovan_Dialogue_FindLine(Kovan_Hash_NameNoCase("liar"));
  ASSERT_NE(cut, nullptr);
  // The line itself is kept, since its name was read before the bad length; it just has no
  // subtitle.
  EXPECT_TRUE(cut->m_asSubtitle.empty());
  EXPECT_EQ(Kovan_Dialogue_FindLine(Kovan_Hash_NameNoCase("tooNew")), nullptr);
  EXPECT_FLOAT_EQ(Kovan_DialogueTemplate_Find(Kovan_Hash_NameNoCase("twice"))->m_fVolume, 1.0f);
  // A name that another group loaded is held by this group too, and fails the chunk.
  Kovan_ResourceGroup_Begin(Kovan_Hash_NameNoCase("Other"), "Other", 3);
  Kovan_ChunkWriter again;
  Kovan_AudioChunk_AddDialogueTemplate(again, 6, twice);
  ASSERT_TRUE(Load(again, "again.kvr"));
  EXPECT_FLOAT_EQ(Kovan_DialogueTemplate_Find(Kovan_Hash_NameNoCase("twice"))->m_fVolume, 1.0f);
  // This gives up one group's hold. The template survives because the group "Other" holds it as
  // well, even though its chunk failed.
  Kovan_ResourceGroup_Release(Kovan_Hash_NameNoCase("Level"));
  EXPECT_NE(Kovan_DialogueTemplate_Find(Kovan_Hash_NameNoCase("twice")), nullptr);
}

TEST_F(AudioContent, TheSampleGamesSoundFilesLoad) {
  // SetUp has already started the audio without these files, so it is shut down, the files are
  // written and it is started again to pick them up.
  Kovan_Audio_Shutdown();
  for (const Kovan_SampleFile& file : Kovan_SampleContent_BuildSounds()) {
    std::string path = file.m_sPath;
    // The sample's paths use backslashes, while the file on disk needs forward slashes. The loader
    // below takes the backslash form itself.
    for (char& c : path) c = c == '\\' ? '/' : c;
    WriteFile(path, file.m_xBytes);
  }
  Kovan_Audio_Init();
  const Kovan_AudioStreamInfo* wind = Kovan_AudioStreamInfo_Find(Kovan_Hash_NameNoCase("ambience_wind"));
  ASSERT_NE(wind, nullptr);
  EXPECT_EQ(wind->m_bLooping, 1);
  ASSERT_NE(Kovan_AudioStreamInfo_Find(Kovan_Hash_NameNoCase("sting")), nullptr);
  ASSERT_TRUE(Kovan_Resource_LoadFilePlain("Sounds\\GmSnd.kvr"));
  // An empty chunk log shows that each chunk was accepted, which the load result alone does not
  // tell.
  EXPECT_TRUE(LogEvents().empty());
  // The mixer chunk comes first, so the events find the categories they name.
  const Kovan_MixerCategory* effects = Kovan_Mixer_FindCategory(Kovan_Hash_NameNoCase("effects"));
  ASSERT_NE(effects, nullptr);
  EXPECT_EQ(Kovan_SoundEvent_Find(Kovan_Hash_NameNoCase("ui_click"))->m_pxCategory, effects);
  ASSERT_NE(Kovan_Mixer_FindPreset(kKovanMixerDefaultPresetHash), nullptr);
  // Two names lead to the same event object, so a change to one would be heard under both.
  EXPECT_EQ(Kovan_SoundEvent_Find(Kovan_Hash_NameNoCase("menu_select")),
            Kovan_SoundEvent_Find(Kovan_Hash_NameNoCase("ui_click")));
  EXPECT_EQ(Kovan_SoundEvent_Find(Kovan_Hash_NameNoCase("footsteps"))->m_apxChildren.size(), 2u);
  EXPECT_EQ(Kovan_Dialogue_FindEvent(Kovan_Hash_NameNoCase("radio_chatter"))->m_axEntries.size(), 1u);
  // A streamed sound of the sample plays from its container.
  const int32_t handle = Kovan_Sound_PlayStream(Kovan_Hash_NameNoCase("sting"), false, false, 0.0f, 0);
  ASSERT_NE(handle, -1);
  while (Kovan_Sound_GetVoice(handle)->IsStartPending()) Kovan_Thread_Yield();
  // The source is created after the play call returns, so it may be checked only once the start is
  // no longer pending.
  EXPECT_NE(Kovan_Sound_GetVoice(handle)->m_pxSource, nullptr);
}

// The mix's fuzz seeds are what the writers make: every one loads without a chunk-log
// event, so the mutations start from inputs the loaders read whole.
TEST_F(AudioContent, TheMixSeedsLoadCleanly) {
  Start();
  for (const auto& [name, body] : Kovan_AudioSample_MixSeeds()) {
    // Each seed begins with an empty state and a newly built mixer. Otherwise names left by the
    // previous seed could clash with this one or satisfy a lookup that should fail.
    Kovan_Audio_Reset();
    Kovan_Mixer_Shutdown();
    Kovan_Mixer_Init();
    // The seeds hold the chunks alone, so the eight-byte file start, the name padded with spaces,
    // is put in front of them.
    Kovan_Bytes file = {'K', 'o', 'v', 'a', 'n', ' ', ' ', ' '};
    file.insert(file.end(), body.begin(), body.end());
    WriteFile(name, file);
    // The seed's name is added to the message because one test goes through the whole set.
    ASSERT_TRUE(Kovan_Resource_LoadFilePlain(name.c_str())) << name;
    EXPECT_TRUE(LogEvents().empty()) << name;
  }
}

}  // namespace
