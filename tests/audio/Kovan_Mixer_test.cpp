// The mixer loaded from an SDMX fixture: categories, the preset priority list, fades over
// real time, timed presets on game time, the mute, and the mix the capture sink hears.
#include "engine/audio/Kovan_Mixer.h"

#include <gtest/gtest.h>

#include "engine/app/console/Kovan_ConsoleCommand.h"
#include "engine/audio/events/Kovan_SoundEvent.h"
#include "engine/core/Kovan_Hash.h"
#include "tests/audio/Kovan_AudioTestSupport.h"
#include "tools/audio/Kovan_AudioChunkWriter.h"
#include "tools/audio/Kovan_MixerChunkWriter.h"

namespace {

// Presets, categories, waves and events are all looked up by this hash, so the tests can go on
// using plain names.
uint32_t H(const char* name) { return Kovan_Hash_NameNoCase(name); }

Kovan_MixerEntryDesc Entry(const char* category, float volume, bool mute = false) {
  Kovan_MixerEntryDesc entry;
  entry.m_sCategory = category;
  entry.m_xSettings.m_fVolume = volume;
  entry.m_xSettings.m_bMute = mute;
  return entry;
}

// The fade times are shared by all presets, and the frame counts in the tests depend on them: at
// 100 frames a second, a fade-in takes 100 frames and a fade-out 50.
Kovan_MixerPresetDesc Preset(const char* name, int8_t priority, std::vector<Kovan_MixerEntryDesc> entries,
                             float duration = 0.0f) {
  Kovan_MixerPresetDesc preset;
  preset.m_sName = name;
  preset.m_iPriority = priority;
  preset.m_axEntries = std::move(entries);
  preset.m_fFadeIn = 1.0f;
  preset.m_fFadeOut = 0.5f;
  preset.m_fDuration = duration;
  return preset;
}

// Categories "master" > "music", "effects", "code_Speech"; "default" leaves them at 1.
Kovan_MixerDesc SampleMixer() {
  // "combat" asks for code_Speech at 0 so that a test can see the request ignored. "silence" keeps
  // music at volume 1 and sets only the mute, so any drop it causes comes from the mute. "stinger"
  // alone has a duration.
  Kovan_MixerDesc mixer;
  mixer.m_axCategories = {
      {"master", "", {}}, {"music", "master", {}}, {"effects", "master", {}}, {"code_Speech", "master", {}}};
  mixer.m_axPresets = {
      Preset("default", 0, {Entry("music", 1.0f), Entry("effects", 1.0f)}),
      Preset("combat", 1, {Entry("music", 0.5f), Entry("code_Speech", 0.0f)}),
      Preset("quiet", 0, {Entry("effects", 0.25f)}),
      Preset("stinger", 1, {Entry("effects", 0.0f)}, 5.0f),
      Preset("silence", 1, {Entry("music", 1.0f, true)}),
  };
  return mixer;
}

class Mixer : public Kovan_AudioTest {
 protected:
  void SetUp() override {
    Kovan_AudioTest::SetUp();
    Start();
    Kovan_ChunkWriter chunks;
    Kovan_AudioChunk_AddMixer(chunks, 7, SampleMixer());
    ASSERT_TRUE(Load(chunks, "mixer.kvr"));
    ASSERT_EQ(Kovan_Mixer_GetCategoryCount(), 4);
    Frame();
  }
  // A category that is not found gives null, and for null the mixer returns the master volume. A
  // misspelt name therefore reads as 1 in most tests instead of failing.
  static float Volume(const char* category) {
    return Kovan_Mixer_GetCategoryVolume(Kovan_Mixer_FindCategory(H(category)));
  }
  // Drops the mix that each Frame returns; a test that checks the sound has to call Frame itself.
  static void Frames(int count) {
    for (int i = 0; i < count; ++i) Frame();
  }
};

TEST_F(Mixer, DefaultIsNeverQueuedOrUnqueued) {
  EXPECT_FALSE(Kovan_Mixer_QueuePreset(kKovanMixerDefaultPresetHash, -1.0f));
  EXPECT_FALSE(Kovan_Mixer_UnqueuePreset(kKovanMixerDefaultPresetHash, -1.0f));
  EXPECT_FALSE(Kovan_Mixer_QueuePreset(H("missing"), -1.0f));
  // The top is the index of the last entry, not a count: 0 means that only the default is in the
  // list.
  EXPECT_EQ(Kovan_Mixer_GetPriorityTop(), 0);
  EXPECT_EQ(Kovan_Mixer_GetPriorityEntry(0).m_uPresetHash, kKovanMixerDefaultPresetHash);
}

TEST_F(Mixer, PriorityOneGoesOnTopWithItsFadeInAndPriorityZoneBelow) {
  // A fade of -1 takes the preset's own time, 0 applies the preset at the next update, and a
  // positive value replaces the preset's time, as the 2 s mute below does.
  ASSERT_TRUE(Kovan_Mixer_QueuePreset(H("combat"), -1.0f));
  EXPECT_EQ(Kovan_Mixer_GetPriorityTop(), 1);
  Frames(50);  // half of the 1 s fade-in
  // Music goes from 1.0 to 0.5, so it stands at 0.75 after 50 of the 100 frames.
  EXPECT_NEAR(Volume("music"), 0.75f, 1e-4f);
  Frames(50);
  EXPECT_NEAR(Volume("music"), 0.5f, 1e-4f);
  EXPECT_FLOAT_EQ(Volume("code_Speech"), 1.0f) << "presets never change code_ categories";

  ASSERT_TRUE(Kovan_Mixer_QueuePreset(H("quiet"), -1.0f));
  // Priority 0 is inserted just above the default at index 0, which pushes "combat" from 1 to 2.
  EXPECT_EQ(Kovan_Mixer_GetPriorityEntry(1).m_uPresetHash, H("quiet"));
  EXPECT_EQ(Kovan_Mixer_GetPriorityEntry(2).m_uPresetHash, H("combat"));
  // This covers the whole 1 s fade-in of "quiet", so a change to the effects would have arrived by
  // now.
  Frames(100);
  EXPECT_FLOAT_EQ(Volume("effects"), 1.0f) << "a preset queued below the top changes nothing audible";

  // Taking "combat" off re-applies what is left bottom-up with its fade-out (0.5 s).
  ASSERT_TRUE(Kovan_Mixer_UnqueuePreset(H("combat"), -1.0f));
  // Order decides the result: the default sets effects to 1, then "quiet" above it sets 0.25. Both
  // volumes arrive within the 0.5 s fade-out of "combat", not the 1 s fade-in of "quiet".
  Frames(50);
  EXPECT_NEAR(Volume("music"), 1.0f, 1e-4f);
  EXPECT_NEAR(Volume("effects"), 0.25f, 1e-4f);
}

TEST_F(Mixer, ATimedPresetLeavesOnGameTime) {
  ASSERT_TRUE(Kovan_Mixer_QueuePreset(H("stinger"), 0.0f));
  Frame();
  EXPECT_FLOAT_EQ(Volume("effects"), 0.0f);
  EXPECT_FALSE(Kovan_Mixer_UnqueuePreset(H("stinger"), 0.0f)) << "not before it expires";
  // Paused game time holds it however much real time passes.
  Kovan_Test_AudioTimes().gameDelta = 0.0f;
  // 6 s of real time, more than the 5 s the preset lasts.
  Frames(600);
  EXPECT_EQ(Kovan_Mixer_GetPriorityTop(), 1);
  Kovan_Test_AudioTimes().gameDelta = kFrameSeconds;
  // With the one frame before the pause this makes 500 frames, or 5 s of game time, right at the
  // limit. The two frames after it leave room for rounding in the summed deltas.
  Frames(499);
  EXPECT_EQ(Kovan_Mixer_GetPriorityTop(), 1);
  Frames(2);
  EXPECT_EQ(Kovan_Mixer_GetPriorityTop(), 0);
  // Ten frames more than the 0.5 s fade-out needs, as the preset may have left in either of the
  // last two frames.
  Frames(60);
  EXPECT_NEAR(Volume("effects"), 1.0f, 1e-4f);
}

TEST_F(Mixer, AFullListRefusesAnInsertUnlessATimedEntryIsReplaced) {
  // The same preset may be in the list more than once. None of these has a duration, so no entry
  // can be replaced once the five sit above the default.
  for (const char* name : {"combat", "quiet", "silence", "quiet", "combat"}) {
    ASSERT_TRUE(Kovan_Mixer_QueuePreset(H(name), 0.0f)) << name;
  }
  EXPECT_EQ(Kovan_Mixer_GetPriorityTop(), 5);
  EXPECT_FALSE(Kovan_Mixer_QueuePreset(H("quiet"), 0.0f));
  EXPECT_FALSE(Kovan_Mixer_QueuePreset(H("stinger"), 0.0f));
}

TEST_F(Mixer, MuteFadesLinearlyOverRealTimeAndTheCaptureFollows) {
  // Every sample has the same value, so a change in the mix can only come from the gain. The wave
  // has to outlast the 200 frames of the fade.
  LoadSample("wave", std::vector<int16_t>(4 * 48000, 16384));
  Kovan_ChunkWriter chunks;
  Kovan_SoundSampleDesc sample;
  sample.m_sName = "sample";
  sample.m_uWaveHash = H("wave");
  Kovan_AudioChunk_AddSample(chunks, 5, sample);
  // The links are hashes: the event names the sample, the sample names the wave. The event's
  // category puts the sound under the music that "silence" mutes.
  Kovan_SoundEventDesc event;
  event.m_sName = "tune";
  event.m_sCategory = "music";
  event.m_axChildren = {{H("sample"), 0}};
  Kovan_AudioChunk_AddEvent(chunks, 11, event);
  ASSERT_TRUE(Load(chunks, "tune.kvr"));
  int32_t handle = -1;
  Kovan_SoundEvent_Play(Kovan_SoundEvent_Find(H("tune")), &handle, nullptr, 1.0f, 999);
  Frames(2);
  const float full = Frame()[0];
  // Guards the reference level: were it 0, every expected value below would be 0 too and silence
  // would pass.
  ASSERT_GT(full, 0.1f);

  // Game time stands still: the fade runs on real time.
  Kovan_Test_AudioTimes().gameDelta = 0.0f;
  ASSERT_TRUE(Kovan_Mixer_QueuePreset(H("silence"), 2.0f));
  for (int step = 1; step <= 200; ++step) {
    const std::vector<float> mix = Frame();
    // The first update already lowers the level, to 0.995 of full; step 100 gives half and step
    // 200 gives 0.
    const float expected = full * (1.0f - static_cast<float>(step) / 200.0f);
    // The level set in an update is heard in that update's block.
    ASSERT_NEAR(mix[0], expected, 2e-3f) << "step " << step;
  }
  EXPECT_EQ(Kovan_Mixer_FindCategory(H("music"))->m_bMuted, 1);
}

TEST_F(Mixer, MuteTwiceReturnsAndSilencesEverything) {
  bool result = false;
  // The command flips the mute, so the same call silences and restores. Null stands for the
  // master, which has to follow as well.
  ASSERT_TRUE(Kovan_Console_RunCommand(u"Mute", u"", false, &result));
  Frame();
  EXPECT_FLOAT_EQ(Volume("music"), 0.0f);
  EXPECT_FLOAT_EQ(Kovan_Mixer_GetCategoryVolume(nullptr), 0.0f);
  ASSERT_TRUE(Kovan_Console_RunCommand(u"Mute", u"", false, &result));
  Frame();
  EXPECT_FLOAT_EQ(Volume("music"), 1.0f);
  EXPECT_FLOAT_EQ(Kovan_Mixer_GetCategoryVolume(nullptr), 1.0f);
}

TEST_F(Mixer, MuteAfterShutdownTouchesNoFreedMaster) {
  Kovan_Audio_Shutdown();
  bool result = false;
  ASSERT_TRUE(Kovan_Console_RunCommand(u"Mute", u"", false, &result));
  // The mute can be set and read with the audio shut down, and the Mute command still runs, while
  // the mixer's queue command is gone.
  EXPECT_TRUE(Kovan_Mixer_IsMuted());
  EXPECT_FALSE(Kovan_Console_CommandExists(u"Audio.Mixer.Queue"));
  // Clears the mute so that this test leaves nothing silenced behind it.
  Kovan_Mixer_SetMute(false);
}

TEST_F(Mixer, ConsoleQueuesByName) {
  bool result = false;
  ASSERT_TRUE(Kovan_Console_RunCommand(u"Audio.Mixer.Queue", u"combat", false, &result));
  EXPECT_TRUE(result);
  EXPECT_EQ(Kovan_Mixer_GetPriorityTop(), 1);
  // The command runs and returns true even though no such preset is queued; the outcome is in the
  // result, which goes from true back to false.
  ASSERT_TRUE(Kovan_Console_RunCommand(u"Audio.Mixer.Unqueue", u"nothing", false, &result));
  EXPECT_FALSE(result);
  ASSERT_TRUE(Kovan_Console_RunCommand(u"Audio.Mixer.Unqueue", u"combat", false, &result));
  EXPECT_TRUE(result);
}

TEST_F(Mixer, ASecondMixerChunkFailsAndResetReturnsToDefault) {
  ASSERT_TRUE(Kovan_Mixer_QueuePreset(H("combat"), 0.0f));
  Kovan_ChunkWriter chunks;
  Kovan_MixerDesc other;
  other.m_axCategories = {{"other", "", {}}};
  Kovan_AudioChunk_AddMixer(chunks, 7, other);
  // The load as a whole succeeds although the mixer chunk is refused, so the refusal shows only in
  // the categories, which stay the first four.
  ASSERT_TRUE(Load(chunks, "second.kvr"));
  EXPECT_EQ(Kovan_Mixer_FindCategory(H("other")), nullptr);
  EXPECT_EQ(Kovan_Mixer_GetCategoryCount(), 4);
  Kovan_Mixer_Reset();
  Frame();
  EXPECT_EQ(Kovan_Mixer_GetPriorityTop(), 0);
  EXPECT_FLOAT_EQ(Volume("music"), 1.0f);
}

TEST_F(Mixer, SwitchesInheritThroughAncestorsAndVersions) {
  // SetUp has already loaded a mixer and a second one would be refused, so the audio is restarted
  // to take this one.
  Kovan_Audio_Shutdown();
  Start();
  Kovan_MixerDesc mixer;
  Kovan_MixerCategoryDesc top{"world", "", {}};
  top.m_xSettings.m_bRealTime = true;
  top.m_xSettings.m_abAllow[kKovanMixerAllowDoppler] = false;
  // "child" sets no switches, so what it reports comes from "world". "free" has no parent and
  // shows that the real-time switch does not spread to unrelated categories.
  mixer.m_axCategories = {top, {"child", "world", {}}, {"free", "", {}}};
  // "child" is two levels deep, yet it must read 0.5 and not 0.5 * 0.5 = 0.25.
  mixer.m_fMasterVolume = 0.5f;
  Kovan_ChunkWriter chunks;
  Kovan_AudioChunk_AddMixer(chunks, 4, mixer);
  ASSERT_TRUE(Load(chunks, "v4.kvr"));
  Frame();
  const Kovan_MixerCategory* child = Kovan_Mixer_FindCategory(H("child"));
  ASSERT_NE(child, nullptr);
  EXPECT_TRUE(Kovan_Mixer_IsRealTime(child));
  EXPECT_FALSE(Kovan_Mixer_AllowsDoppler(child));
  EXPECT_TRUE(Kovan_Mixer_AllowsEffectChain(child)) << "v < 7 allows the effect chain";
  EXPECT_FALSE(Kovan_Mixer_IsRealTime(Kovan_Mixer_FindCategory(H("free"))));
  // The master volume scales each level once, however deep the category.
  EXPECT_FLOAT_EQ(Kovan_Mixer_GetCategoryVolume(child), 0.5f);
  EXPECT_FLOAT_EQ(Kovan_Mixer_GetCategoryVolume(nullptr), 0.5f);
}

}  // namespace
