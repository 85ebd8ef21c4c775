// Sound events loaded from writer fixtures and played through the voices.
#include "engine/audio/events/Kovan_SoundEvent.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/audio/Kovan_AudioTestSupport.h"
#include "tools/audio/Kovan_AudioChunkWriter.h"

namespace {

// Loads sound events from chunks written in memory, plays them and checks handles, voice counts,
// output levels and hook calls. The fixture first loads one long wave and a sample that names it,
// and AddEvent hangs that sample under each event it loads. Frame runs an update and returns
// interleaved output, while NextFrame only moves the real clock on, for tests that need starts at
// different times. The hook's calls gather in one static list that the tests share.
struct HookCall {
  uint32_t guid;
  uint32_t stimulus;
  float radius;
};

// Static because the hook's lambda captures nothing. The list outlives each test, so SetUp clears
// it, and the table test clears it again for each row.
std::vector<HookCall>& HookCalls() {
  static std::vector<HookCall> calls;
  return calls;
}

class SoundEvents : public Kovan_AudioTest {
 protected:
  void SetUp() override {
    Kovan_AudioTest::SetUp();
    HookCalls().clear();
    Kovan_SoundEvent_Hook = [](uint32_t guid, const Kovan_Vector3*, uint32_t stimulus, float radius) {
      HookCalls().push_back({guid, stimulus, radius});
    };
    Start();
    // A long constant wave, so that every instance plays for the whole test.
    LoadSample("wave", std::vector<int16_t>(3 * 48000, 16384));
    Kovan_ChunkWriter chunks;
    Kovan_SoundSampleDesc sample;
    sample.m_sName = "sample";
    sample.m_uWaveHash = Kovan_Hash_NameNoCase("wave");
    Kovan_AudioChunk_AddSample(chunks, 5, sample);
    ASSERT_TRUE(Load(chunks, "samples.kvr"));
  }
  void TearDown() override {
    Kovan_SoundEvent_Hook = nullptr;
    Kovan_AudioTest::TearDown();
  }
  // An event named `name` playing the sample, after the description's own settings.
  Kovan_SoundEvent* AddEvent(Kovan_SoundEventDesc desc) {
    // Replaces any children the caller set. Tests that need other children write and load their
    // event themselves.
    desc.m_axChildren = {{Kovan_Hash_NameNoCase("sample"), 0}};
    Kovan_ChunkWriter chunks;
    Kovan_AudioChunk_AddEvent(chunks, 11, desc);
    // EXPECT, because ASSERT cannot return from a function with a result. After a failed load the
    // search still runs, so callers may get null.
    EXPECT_TRUE(Load(chunks, desc.m_sName + ".kvr"));
    return Kovan_SoundEvent_Find(Kovan_Hash_NameNoCase(desc.m_sName.c_str()));
  }
  static Kovan_SoundEventDesc Desc(const char* name) {
    Kovan_SoundEventDesc desc;
    desc.m_sName = name;
    return desc;
  }
  // Moves the clock without running an update or mixing, which is enough to make the next start
  // count as later.
  static void NextFrame() { Kovan_Test_AudioTimes().realTotal += kFrameSeconds; }
};

TEST_F(SoundEvents, PlayRules) {
  struct Case {
    const char* name;
    uint8_t chance;
    float range;
    float listenerDistance;
    bool looping;
    bool withHandle;
    uint32_t guid;
    bool plays;
    int hookCalls;
  };
  // Guid 999 does not reach the hook in any row, even the one that plays, while guid 7 does on a
  // failed chance draw. The range is exclusive: 10 refuses a distance of 10.0 and admits 9.9. A
  // loop without a handle is refused and calls no hook.
  const Case cases[] = {
      {"chance 100", 100, 1e30f, 0.0f, false, true, 999, true, 0},
      {"chance 0", 0, 1e30f, 0.0f, false, true, 999, false, 0},
      {"chance 0 from an entity calls the hook", 0, 1e30f, 0.0f, false, true, 7, false, 1},
      {"range 10 at 10.0", 100, 10.0f, 10.0f, false, true, 999, false, 0},
      {"range 10 at 9.9", 100, 10.0f, 9.9f, false, true, 7, true, 1},
      {"looping without a handle", 100, 1e30f, 0.0f, true, false, 7, false, 0},
      {"looping with a handle", 100, 1e30f, 0.0f, true, true, 7, true, 1},
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HookCalls().clear();
    // Each row needs a new name, because a name that is already loaded fails its chunk and the
    // first record stays.
    Kovan_SoundEventDesc desc = Desc(("event" + std::to_string(index++)).c_str());
    desc.m_uChance = c.chance;
    desc.m_fAudibleRange = c.range;
    desc.m_bLooping = c.looping;
    desc.m_uAiStimulus = 3;
    Kovan_SoundEvent* event = AddEvent(desc);
    ASSERT_NE(event, nullptr);
    const Kovan_Vector3 position = {c.listenerDistance, 0.0f, 0.0f};
    // A value other than -1, so that a refused play is seen to write -1 and not just to leave the
    // handle alone.
    int32_t handle = 12345;
    Kovan_SoundEvent_Play(event, c.withHandle ? &handle : nullptr, &position, 1.0f, c.guid);
    if (c.withHandle) {
      EXPECT_EQ(handle != -1, c.plays);
      EXPECT_EQ(Kovan_SoundEvent_IsPlaying(handle), c.plays);
      Kovan_SoundEvent_Stop(&handle, 0.0f);
      EXPECT_EQ(handle, -1);
    }
    ASSERT_EQ(static_cast<int>(HookCalls().size()), c.hookCalls);
    if (c.hookCalls > 0) {
      EXPECT_EQ(HookCalls()[0].guid, c.guid);
      EXPECT_EQ(HookCalls()[0].stimulus, 3u);
      EXPECT_FLOAT_EQ(HookCalls()[0].radius, 30.0f);
    }
    Frame();
  }
  EXPECT_EQ(Kovan_SoundEvent_GetTakenCount(), 0);
}

TEST_F(SoundEvents, LimitStealsTheOldestButNotWithinAFrame) {
  Kovan_SoundEventDesc desc = Desc("limited");
  desc.m_uLimit = 2;
  Kovan_SoundEvent* event = AddEvent(desc);
  int32_t handles[3] = {-1, -1, -1};
  for (int32_t& handle : handles) {
    Kovan_SoundEvent_Play(event, &handle, nullptr, 1.0f, 999);
    // Gives each start its own time, since only an instance from an earlier frame can be stolen.
    // With a limit of 2, the third start takes the voice of the first.
    NextFrame();
  }
  EXPECT_EQ(Kovan_SoundEvent_GetVoiceCount(handles[0]), 0);  // stolen
  EXPECT_EQ(Kovan_SoundEvent_GetVoiceCount(handles[1]), 1);
  EXPECT_EQ(Kovan_SoundEvent_GetVoiceCount(handles[2]), 1);
  for (int32_t& handle : handles) Kovan_SoundEvent_Stop(&handle, 0.0f);
  // Three starts in one frame: nothing is older than the frame, so three run.
  for (int32_t& handle : handles) Kovan_SoundEvent_Play(event, &handle, nullptr, 1.0f, 999);
  for (int32_t handle : handles) EXPECT_EQ(Kovan_SoundEvent_GetVoiceCount(handle), 1);
}

TEST_F(SoundEvents, AGroupHashSharesOneLimit) {
  Kovan_SoundEventDesc first = Desc("first");
  Kovan_SoundEventDesc second = Desc("second");
  first.m_uLimit = second.m_uLimit = 1;
  // Both events count under this hash, so with a limit of 1 the start of the second takes the
  // voice of the first although the events differ.
  first.m_uGroupHash = second.m_uGroupHash = Kovan_Hash_NameNoCase("footsteps");
  Kovan_SoundEvent* a = AddEvent(first);
  Kovan_SoundEvent* b = AddEvent(second);
  int32_t ha = -1, hb = -1;
  Kovan_SoundEvent_Play(a, &ha, nullptr, 1.0f, 999);
  NextFrame();
  Kovan_SoundEvent_Play(b, &hb, nullptr, 1.0f, 999);
  EXPECT_EQ(Kovan_SoundEvent_GetVoiceCount(ha), 0);
  EXPECT_EQ(Kovan_SoundEvent_GetVoiceCount(hb), 1);
}

TEST_F(SoundEvents, ASixtyFifthRunningKeyIsRefused) {
  // Nothing is stopped and the 3 s wave goes on, so each event stays running under a key of its
  // own. Numbers 0 to 63 fill the 64 places, and number 64 gets -1.
  for (int i = 0; i < 65; ++i) {
    Kovan_SoundEventDesc desc = Desc(("key" + std::to_string(i)).c_str());
    int32_t handle = -1;
    Kovan_SoundEvent_Play(AddEvent(desc), &handle, nullptr, 1.0f, 999);
    EXPECT_EQ(handle != -1, i < 64) << i;
  }
}

TEST_F(SoundEvents, StopWithFadeIsALinearRampOverRealTime) {
  Kovan_SoundEventDesc desc = Desc("fading");
  desc.m_iPositionMode = 3;  // not positional: front pair at full gain
  Kovan_SoundEvent* event = AddEvent(desc);
  int32_t handle = -1;
  Kovan_SoundEvent_Play(event, &handle, nullptr, 1.0f, 999);
  ASSERT_NE(handle, -1);
  // The wave's 16384 is 16384 / 32768 = 0.5 at full gain.
  EXPECT_FLOAT_EQ(Frame()[0], 0.5f);
  Kovan_SoundEvent_Stop(&handle, 2.0f);
  // The handle is given up at once, while the instance fades on without one.
  EXPECT_EQ(handle, -1);
  // 10 ms frames: the scale falls by 0.005 a frame. The voices apply their levels before
  // the sound events set new ones, so the graph hears each level one frame later.
  for (int frame = 1; frame < 200; ++frame) {
    const std::vector<float> out = Frame();
    // 2 s are 200 frames, so 1 / 200 = 0.005 a frame: frame 1 still gives 0.5, frame 101 gives
    // 0.25 and frame 199 gives 0.005.
    ASSERT_NEAR(out[0], 0.5f * (1.0f - 0.005f * static_cast<float>(frame - 1)), 1e-4f) << frame;
    ASSERT_FLOAT_EQ(out[0], out[2 * 479]) << frame;  // one level for the frame
  }
  // Gone after two seconds (a rounding step either way).
  for (int frame = 0; frame < 2 && Kovan_SoundEvent_GetTakenCount() != 0; ++frame) Frame();
  EXPECT_EQ(Kovan_SoundEvent_GetTakenCount(), 0);
  EXPECT_EQ(Frame()[0], 0.0f);
}

// A 2D event whose container overrides the pan is heard through that pan on the stereo
// pair at +-60 degrees (spread 0.9 pi): ahead both sides 1 - (pi/3)/(0.9 pi), to the right
// the right side 1 - (pi/6)/(0.9 pi) and the left one 1 - (5 pi/6)/(0.9 pi).
TEST_F(SoundEvents, ATwoDimensionalEventIsHeardThroughItsContainersPan) {
  // The bit is clear in 0x5E, so the two panned rows get 0x7E, and the first row carries the same
  // pan values as the second without using them.
  constexpr uint32_t kPanOverride = 0x20;
  // 0.5 is the middle of either pan axis: (0.5, 1.0) lies straight ahead and (1.0, 0.5) straight
  // to the right.
  const struct {
    const char* name;
    uint32_t flags;
    float panX, panY;
    float left, right;  // of the wave's 0.5
  } cases[] = {
      {"no pan: the front pair", 0x5E, 0.5f, 1.0f, 1.0f, 1.0f},
      {"panned ahead", 0x5E | kPanOverride, 0.5f, 1.0f, 0.6296f, 0.6296f},
      {"panned to the right", 0x5E | kPanOverride, 1.0f, 0.5f, 0.0741f, 0.8148f},
  };
  int index = 0;
  for (const auto& c : cases) {
    Kovan_SoundEventDesc desc = Desc(("panned" + std::to_string(index++)).c_str());
    desc.m_iPositionMode = 3;
    desc.m_uFlags = c.flags;
    desc.m_afPan[0] = c.panX;
    desc.m_afPan[1] = c.panY;
    int32_t handle = -1;
    Kovan_SoundEvent_Play(AddEvent(desc), &handle, nullptr, 1.0f, 999);
    ASSERT_NE(handle, -1) << c.name;
    // The graph hears a level one frame after the event sets it, so the second frame is the one
    // measured.
    Frame();
    const std::vector<float> out = Frame();
    EXPECT_NEAR(out[0], 0.5f * c.left, 1e-3f) << c.name;
    EXPECT_NEAR(out[1], 0.5f * c.right, 1e-3f) << c.name;
    Kovan_SoundEvent_Stop(&handle, 0.0f);
    Frame();
  }
}

TEST_F(SoundEvents, HeldHandlesSurviveAReset) {
  Kovan_SoundEvent* event = AddEvent(Desc("held"));
  int32_t held = -1;
  Kovan_SoundEvent_Play(event, &held, nullptr, 1.0f, 999);
  // No handle is asked for, so this instance goes with the reset, while the held one stays taken
  // until its owner stops it. The count falls from 2 to 1, and no voice survives.
  Kovan_SoundEvent_Play(event, nullptr, nullptr, 1.0f, 999);
  EXPECT_EQ(Kovan_SoundEvent_GetTakenCount(), 2);
  Kovan_Audio_Reset();
  EXPECT_EQ(Kovan_SoundEvent_GetTakenCount(), 1);
  EXPECT_EQ(Kovan_Sound_GetVoiceCount(), 0);
  // A voice made after the reset takes a recycled handle; the held instance leaves it alone.
  int32_t other = -1;
  Kovan_SoundEvent_Play(event, &other, nullptr, 1.0f, 999);
  const int32_t otherVoice = Kovan_SoundEvent_GetFirstVoice(other);
  EXPECT_EQ(Kovan_SoundEvent_Stop(&held, 0.0f), 0);
  EXPECT_EQ(held, -1);
  EXPECT_NE(Kovan_Sound_GetVoice(otherVoice), nullptr);
  EXPECT_EQ(Kovan_SoundEvent_Stop(&held, 0.0f), -1);
}

TEST_F(SoundEvents, ReleaseLetsAOneShotFinishAndSilencesALoop) {
  Kovan_SoundEventDesc loop = Desc("loop");
  loop.m_bLooping = true;
  Kovan_SoundEvent* looping = AddEvent(loop);
  Kovan_SoundEvent* once = AddEvent(Desc("once"));
  int32_t a = -1, b = -1;
  Kovan_SoundEvent_Play(looping, &a, nullptr, 1.0f, 999);
  Kovan_SoundEvent_Play(once, &b, nullptr, 1.0f, 999);
  const int32_t kept = b;
  Kovan_SoundEvent_Release(&a);
  Kovan_SoundEvent_Release(&b);
  EXPECT_EQ(a, -1);
  Frame();
  EXPECT_EQ(Kovan_SoundEvent_GetTakenCount(), 1);
  EXPECT_TRUE(Kovan_SoundEvent_IsPlaying(kept));
}

TEST_F(SoundEvents, ARangeGatedLoopRunsOnlyWhileAListenerIsNear) {
  Kovan_SoundEventDesc desc = Desc("hum");
  desc.m_bLooping = true;
  desc.m_fAudibleRange = 10.0f;
  Kovan_SoundEvent* event = AddEvent(desc);
  const Kovan_Vector3 far = {50.0f, 0.0f, 0.0f};
  int32_t handle = -1;
  Kovan_SoundEvent_Play(event, &handle, &far, 1.0f, 999);
  // A one-shot out of range is refused, but a loop gets its handle at 50 units with a range of 10
  // and waits without a voice.
  ASSERT_NE(handle, -1);
  Frame();
  EXPECT_TRUE(Kovan_SoundEvent_IsPlaying(handle));  // playing, though nothing runs
  EXPECT_EQ(Kovan_SoundEvent_GetVoiceCount(handle), 0);
  Kovan_SoundEvent_SetPosition(handle, {5.0f, 0.0f, 0.0f});
  // The range is judged again in the update, so each move needs a frame before the voice count
  // changes: 5 is inside 10 and starts a voice, 50 ends it.
  Frame();
  EXPECT_EQ(Kovan_SoundEvent_GetVoiceCount(handle), 1);
  Kovan_SoundEvent_SetPosition(handle, far);
  Frame();
  EXPECT_EQ(Kovan_SoundEvent_GetVoiceCount(handle), 0);
  EXPECT_TRUE(Kovan_SoundEvent_IsPlaying(handle));
}

TEST_F(SoundEvents, ACutOffEndsTheNodeWhileTheVoicePlays) {
  Kovan_ChunkWriter chunks;
  Kovan_SoundSampleDesc sample;
  sample.m_sName = "short";
  sample.m_uWaveHash = Kovan_Hash_NameNoCase("wave");
  sample.m_fCutOff = 0.5f;
  Kovan_AudioChunk_AddSample(chunks, 5, sample);
  // The sample goes in before the event, because a child that cannot be found at load is skipped.
  ASSERT_TRUE(Load(chunks, "short.kvr"));
  Kovan_SoundEventDesc desc = Desc("cut");
  desc.m_axChildren = {{Kovan_Hash_NameNoCase("short"), 0}};
  Kovan_ChunkWriter events;
  Kovan_AudioChunk_AddEvent(events, 11, desc);
  ASSERT_TRUE(Load(events, "cut.kvr"));
  int32_t handle = -1;
  Kovan_SoundEvent_Play(Kovan_SoundEvent_Find(Kovan_Hash_NameNoCase("cut")), &handle, nullptr, 1.0f, 999);
  // 49 frames of 10 ms are 0.49 s, just under the cut-off. Two more make 0.51 s, which leaves room
  // for rounding. The wave itself lasts 3 s, so the cut-off alone ends the event.
  for (int frame = 0; frame < 49; ++frame) Frame();
  EXPECT_TRUE(Kovan_SoundEvent_IsPlaying(handle));
  Frame();
  Frame();
  EXPECT_FALSE(Kovan_SoundEvent_IsPlaying(handle));  // after 0.5 s of real time
}

TEST_F(SoundEvents, ContainerTypesChooseTheirChildren) {
  Kovan_ChunkWriter chunks;
  std::vector<Kovan_SoundChildDesc> children;
  for (int i = 0; i < 3; ++i) {
    Kovan_SoundSampleDesc sample;
    sample.m_sName = "child" + std::to_string(i);
    sample.m_uWaveHash = Kovan_Hash_NameNoCase("wave");
    Kovan_AudioChunk_AddSample(chunks, 5, sample);
    children.push_back({Kovan_Hash_NameNoCase(sample.m_sName.c_str()), 0});
  }
  for (int type : {0, 2, 4}) {
    Kovan_SoundEventDesc desc = Desc(("type" + std::to_string(type)).c_str());
    desc.m_iType = type;
    desc.m_axChildren = children;
    Kovan_AudioChunk_AddEvent(chunks, 11, desc);
  }
  ASSERT_TRUE(Load(chunks, "types.kvr"));
  int32_t handle = -1;
  Kovan_SoundEvent_Play(Kovan_SoundEvent_Find(Kovan_Hash_NameNoCase("type0")), &handle, nullptr, 1.0f, 999);
  EXPECT_EQ(Kovan_SoundEvent_GetVoiceCount(handle), 3);  // all children together
  Kovan_SoundEvent_Stop(&handle, 0.0f);
  Kovan_SoundEvent* cycling = Kovan_SoundEvent_Find(Kovan_Hash_NameNoCase("type2"));
  Kovan_SoundEvent* shuffled = Kovan_SoundEvent_Find(Kovan_Hash_NameNoCase("type4"));
  std::vector<int32_t> cycle;
  // Starts from the stored child, so the first draw is held to the no-repeat rule as well.
  uint32_t last = shuffled->m_uLastChild;
  for (int i = 0; i < 30; ++i) {
    cycle.push_back(cycling->SelectChild());
    const auto next = static_cast<uint32_t>(shuffled->SelectChild());
    EXPECT_NE(next, last) << i;  // never the same child twice in a row
    last = next;
  }
  // The cycle begins with child 1, not 0, and runs 1, 2, 0, 1.
  EXPECT_EQ(cycle[0], 1);
  for (size_t i = 1; i < cycle.size(); ++i) EXPECT_EQ(cycle[i], (cycle[i - 1] + 1) % 3);
}

TEST_F(SoundEvents, ASequencePlaysItsChildrenInTurnAndLoopsWithAFreshDraw) {
  Kovan_ChunkWriter chunks;
  std::vector<Kovan_SoundChildDesc> children;
  for (int i = 0; i < 3; ++i) {
    const std::string wave = "level" + std::to_string(i);
    // Levels of 4096, 8192 and 12288 give 0.125, 0.25 and 0.375, so the output tells which child
    // plays. 240 samples fill one Frame(240) exactly.
    LoadSample(wave.c_str(), std::vector<int16_t>(240, static_cast<int16_t>(4096 * (i + 1))));
    Kovan_SoundSampleDesc sample;
    sample.m_sName = "step" + std::to_string(i);
    sample.m_uWaveHash = Kovan_Hash_NameNoCase(wave.c_str());
    Kovan_AudioChunk_AddSample(chunks, 5, sample);
    children.push_back({Kovan_Hash_NameNoCase(sample.m_sName.c_str()), 0});
  }
  Kovan_SoundEventDesc desc = Desc("sequence");
  desc.m_iType = 1;
  desc.m_iPositionMode = 3;
  desc.m_uFlags = 0x5E | 1;  // loop
  desc.m_afVolume[0] = 0.5f;  // one draw per pass, in 0.5..1
  desc.m_axChildren = children;
  Kovan_AudioChunk_AddEvent(chunks, 11, desc);
  ASSERT_TRUE(Load(chunks, "sequence.kvr"));
  int32_t handle = -1;
  Kovan_SoundEvent_Play(Kovan_SoundEvent_Find(Kovan_Hash_NameNoCase("sequence")), &handle, nullptr, 1.0f, 999);
  // Each 240-frame child ends within its frame; the next starts with the next update.
  std::vector<float> firsts;
  // Children 0, 1 and 2 are read in frames 0, 2 and 4, and the loop's second pass in frame 6,
  // which is why 7 frames are needed.
  for (int frame = 0; frame < 7; ++frame) firsts.push_back(Frame(240)[0]);
  // Divides out the first child's own level to leave the draw: with a draw of 0.8 the three
  // children give 0.1, 0.2 and 0.3.
  const float scale = firsts[0] / 0.125f;
  EXPECT_GE(scale, 0.5f);
  EXPECT_LE(scale, 1.0f);
  EXPECT_NEAR(firsts[2], 0.25f * scale, 1e-4f);  // one draw for the whole pass
  EXPECT_NEAR(firsts[4], 0.375f * scale, 1e-4f);
  const float again = firsts[6] / 0.125f;  // the loop starts over with a new draw
  EXPECT_NE(again, scale);
  EXPECT_TRUE(Kovan_SoundEvent_IsPlaying(handle));
}

TEST_F(SoundEvents, Loaders) {
  Kovan_ChunkWriter chunks;
  Kovan_SoundSampleDesc sample;
  sample.m_sName = "floats";
  // 1, 2 and 3 are all different, so reading one float too early or too late shows in the pitch
  // and volume.
  sample.m_fFirst = 1.0f;
  sample.m_fPitch = 2.0f;
  sample.m_fVolume = 3.0f;
  sample.m_iPairCount = 2;
  sample.m_fCutOff = 0.5f;
  Kovan_AudioChunk_AddSample(chunks, 5, sample);
  Kovan_SoundEventDesc old = Desc("old");
  old.m_abOldFlags[1] = true;
  old.m_sCategory = "master";
  old.m_axChildren = {{Kovan_Hash_NameNoCase("floats"), 0}, {Kovan_Hash_NameNoCase("absent"), 0}};
  Kovan_AudioChunk_AddEvent(chunks, 6, old);
  // The alias adds a second name for the same record, so it finds the same pointer and raises the
  // reference count to 2.
  Kovan_AudioChunk_AddAlias(chunks, Kovan_Hash_NameNoCase("alias"), Kovan_Hash_NameNoCase("old"));
  Kovan_AudioChunk_AddGlobalSettings(chunks, 7);
  ASSERT_TRUE(Load(chunks));
  const Kovan_SoundSample* loaded = Kovan_SoundSample_Find(Kovan_Hash_NameNoCase("floats"));
  ASSERT_NE(loaded, nullptr);
  EXPECT_FLOAT_EQ(loaded->m_fPitch, 2.0f);
  EXPECT_FLOAT_EQ(loaded->m_fVolume, 3.0f);
  EXPECT_FLOAT_EQ(loaded->m_fCutOff, 0.5f);
  const Kovan_SoundEvent* event = Kovan_SoundEvent_Find(Kovan_Hash_NameNoCase("old"));
  ASSERT_NE(event, nullptr);
  EXPECT_EQ(event->m_uFlags, 0x5Eu);
  EXPECT_EQ(event->m_pxCategory, nullptr);
  EXPECT_EQ(event->m_apxChildren.size(), 1u);  // the absent child is skipped
  EXPECT_EQ(Kovan_SoundEvent_Find(Kovan_Hash_NameNoCase("alias")), event);
  EXPECT_EQ(event->m_uReferences, 2u);
  EXPECT_EQ(Kovan_SoundEvent_GetDefaultLimit(), 7u);
  EXPECT_TRUE(LogEvents().empty());
}

TEST_F(SoundEvents, BrokenChunksFailAndNeverOverrun) {
  struct Case {
    const char* name;
    Kovan_Bytes chunk;
  };
  Kovan_ChunkWriter tooNew;
  Kovan_AudioChunk_AddEvent(tooNew, 12, Desc("tooNew"));
  Kovan_ChunkWriter pairs;
  Kovan_SoundSampleDesc huge;
  huge.m_sName = "huge";
  // The byte offset below holds for the version 1 layout and a name of this length.
  Kovan_AudioChunk_AddSample(pairs, 1, huge);
  Kovan_Bytes pairsBytes = pairs.Finish();
  // The pair count sits after the name, hash, text, three floats, bool and two texts.
  const size_t countAt = 16 + 8 + 4 + 4 + 12 + 1 + 4 + 4;
  // The highest byte of the little-endian count, so n becomes at least 0x10000000 and 8 x n
  // reaches 0x80000000, which is 2 GiB and negative as a signed 32-bit value.
  pairsBytes[countAt + 3] = 0x10;  // 8 x n far beyond the chunk
  Kovan_ChunkWriter children;
  Kovan_SoundEventDesc many = Desc("many");
  Kovan_AudioChunk_AddEvent(children, 11, many);
  Kovan_Bytes childBytes = children.Finish();
  for (const auto& c : {std::pair<const char*, Kovan_Bytes>{"version 12", tooNew.Finish()},
                        {"pair count", pairsBytes}}) {
    SCOPED_TRACE(c.first);
    Kovan_ChunkWriter raw;
    raw.AddRaw(Kovan_Bytes(c.second.begin(), c.second.end() - 4));
    // A chunk that fails does not fail the load: Load is still true, and the failure shows only in
    // the missing record.
    ASSERT_TRUE(Load(raw));
  }
  EXPECT_EQ(Kovan_SoundEvent_Find(Kovan_Hash_NameNoCase("tooNew")), nullptr);
  // A name loaded before fails the chunk and keeps the first record.
  Kovan_ChunkWriter again;
  Kovan_SoundEventDesc first = Desc("twice");
  first.m_uLimit = 3;
  Kovan_AudioChunk_AddEvent(again, 11, first);
  Kovan_SoundEventDesc second = first;
  // The copy keeps the name and differs in the limit, so the limit found afterwards, 3 or 9, tells
  // which record stayed.
  second.m_uLimit = 9;
  Kovan_AudioChunk_AddEvent(again, 11, second);
  ASSERT_TRUE(Load(again));
  EXPECT_EQ(Kovan_SoundEvent_Find(Kovan_Hash_NameNoCase("twice"))->m_uLimit, 3u);
}

}  // namespace
