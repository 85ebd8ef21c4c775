// Reverb presets from RVBP fixtures and the listener reverb's fades and blends.
#include "engine/audio/reverb/Kovan_Reverb.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/audio/zones/Kovan_AudioZone.h"
#include "engine/core/Kovan_Hash.h"
#include "tests/audio/Kovan_AudioTestSupport.h"
#include "tools/audio/Kovan_ReverbChunkWriter.h"

namespace {

uint32_t H(const char* name) { return Kovan_Hash_NameNoCase(name); }

// Room, reflections and reverb share one level, so a single number tells the presets apart; what
// isn't set here keeps its default.
Kovan_ReverbPresetDesc Preset(const char* name, int32_t room, float decay) {
  Kovan_ReverbPresetDesc desc;
  desc.m_sName = name;
  desc.m_xPreset.m_iRoom = room;
  desc.m_xPreset.m_iReflections = room;
  desc.m_xPreset.m_iReverb = room;
  desc.m_xPreset.m_fDecayTime = decay;
  return desc;
}

// The listener's reverb lives outside the fixture and would carry a fade from one test to the
// next, so it is reset both before the start and after each test. Tests ask for a preset, run
// frames of 10 ms, and read the blend back through Output; a fade takes 200 such frames, so 100
// are half of it.
class Reverb : public Kovan_AudioTest {
 protected:
  void SetUp() override {
    Kovan_AudioTest::SetUp();
    Kovan_Reverb_ResetListener();
    Start();
    Kovan_ChunkWriter chunks;
    // "hall" comes twice with different values, and the second stands last, so the tests can tell
    // which definition was kept.
    Kovan_AudioChunk_AddReverbPresets(chunks, {Preset("hall", 0, 3.0f), Preset("cave", -1000, 5.0f),
                                               Preset("room", -500, 1.5f), Preset("hall", -9, 9.0f)});
    ASSERT_TRUE(Load(chunks, "reverb.kvr"));
  }
  void TearDown() override {
    Kovan_Reverb_ResetListener();
    Kovan_AudioTest::TearDown();
  }
  // Returns a copy, so a blend caught in mid-fade can be compared with later ones. The level is
  // optional and may be null.
  static Kovan_ReverbPreset Output(float* level = nullptr) {
    Kovan_ReverbPreset preset;
    Kovan_Audio_GetReverb(&preset, level);
    return preset;
  }
  // Without the zone step, which would otherwise choose the reverb itself.
  static constexpr uint32_t kByHand = kKovanAudioUpdateAll & ~kKovanAudioUpdateZoneReverb;
  static void Frames(int count, uint32_t flags = kByHand) {
    for (int i = 0; i < count; ++i) Frame(480, flags);
  }
  // Two seconds of 10 ms steps land within float error short of the end: one more.
  static void FinishFade() { Frames(201); }
};

TEST(ReverbBlend, MillibelsBlendInLogSpace) {
  struct Case {
    int32_t a, b;
    float x;
    int32_t expected;
  };
  // The values fit a geometric blend of the size plus 1: from -10000 to 0 halfway, sqrt(10001) - 1
  // = 99.005, cut to -99; from 0 to 1000, sqrt(1001) - 1 = 30.6, cut to 30. Across zero each side
  // blends on its own: -100 to 300 meets zero at 0.25, so 0.75 is two thirds of the way up, and
  // 301^(2/3) - 1 = 43.9, cut to 43.
  const Case cases[] = {
      {-10000, 0, 0.5f, -99},   {0, -10000, 0.5f, -99}, {-10000, 0, 0.0f, -10000}, {-10000, 0, 1.0f, 0},
      {-300, -300, 0.3f, -300}, {0, 1000, 0.5f, 30},    {-100, 100, 0.5f, 0},      {-100, 300, 0.75f, 43},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Kovan_Reverb_BlendMillibels(c.a, c.b, c.x), c.expected)
        << c.a << " to " << c.b << " at " << c.x;
  }
}

TEST(ReverbNative, FixedValuesAndClamps) {
  Kovan_ReverbPreset preset;
  // Delays are in seconds here and in milliseconds in the native block: 500 is held at 299, and
  // the 200 below at 84. A diffusion of 60 percent becomes 9 on XAudio2's scale of 0 to 15.
  preset.m_fReflectionsDelay = 0.5f;
  preset.m_fReverbDelay = 0.2f;
  preset.m_fDiffusion = 60.0f;
  Kovan_XAudio2ReverbParameters native = Kovan_Reverb_ToNative(preset);
  // The fields from here to the wet/dry mix don't come from anything this test sets.
  EXPECT_EQ(native.rearDelay, 5);
  EXPECT_EQ(native.positionLeft, 6);
  EXPECT_EQ(native.positionRight, 6);
  EXPECT_EQ(native.positionMatrixLeft, 27);
  EXPECT_EQ(native.positionMatrixRight, 27);
  EXPECT_FLOAT_EQ(native.roomSize, 100.0f);
  EXPECT_EQ(native.lowEqCutoff, 4);
  EXPECT_EQ(native.highEqCutoff, 6);
  EXPECT_FLOAT_EQ(native.wetDryMix, 100.0f);
  EXPECT_EQ(native.reflectionsDelay, 299u);
  EXPECT_EQ(native.reverbDelay, 84);
  EXPECT_EQ(native.earlyDiffusion, 9);
  EXPECT_EQ(native.lateDiffusion, 9);
  preset.m_fReflectionsDelay = 0.0f;
  // The lower limit: a delay of 0 is raised to 1.
  EXPECT_EQ(Kovan_Reverb_ToNative(preset).reflectionsDelay, 1u);
}

TEST_F(Reverb, TheFirstDefinitionStaysAndUnknownNamesAreSilence) {
  const Kovan_ReverbPreset* hall = Kovan_ReverbPreset_Find(H("hall"));
  ASSERT_NE(hall, nullptr);
  EXPECT_EQ(hall->m_iRoom, 0);
  EXPECT_FLOAT_EQ(hall->m_fReverbDelay, 0.04f) << "RVBP has no reverb delay";
  ASSERT_NE(Kovan_ReverbPreset_Find(H("room")), nullptr) << "read in step after the duplicate";
  // Fades to "hall" first, so that the silence below is a change the unknown name brought about
  // and not the state the test began in.
  Kovan_Audio_SetReverb(H("hall"), 0.8f);
  FinishFade();
  Kovan_Audio_SetReverb(H("nowhere"), 1.0f);
  FinishFade();
  // Starts at 1 so that the 0 expected below must have been written by Output.
  float level = 1.0f;
  EXPECT_EQ(Output(&level), Kovan_ReverbPreset{});
  EXPECT_FLOAT_EQ(level, 0.0f);
}

TEST_F(Reverb, FadesOverTwoSecondsOfRealTimeAndReachTheBackEnd) {
  // Game time stands still while the fade goes on.
  Kovan_Test_AudioTimes().gameDelta = 0.0f;
  Kovan_Audio_SetReverb(H("hall"), 0.8f);
  Frames(100);
  float level = 0.0f;
  Kovan_ReverbPreset half = Output(&level);
  EXPECT_NEAR(level, 0.4f, 1e-4f);
  // Halfway from the default's -10000 to hall's 0, the same -99 as in the blend table above. The
  // decay time blends in a straight line instead: halfway between 1.0 and 3.0 is 2.0.
  EXPECT_EQ(half.m_iRoom, -99);
  EXPECT_NEAR(half.m_fDecayTime, 2.0f, 1e-4f);
  Frames(101);
  EXPECT_EQ(Output(&level), *Kovan_ReverbPreset_Find(H("hall")));
  EXPECT_FLOAT_EQ(level, 0.8f);
  Frames(1);
  Kovan_XAudio2ReverbParameters sent;
  const std::vector<uint8_t>& block = Kovan_XAudio2_GetReverbEffect(0)->GetParameters();
  // The size has to match before the copy, or memcpy would read past the block's end.
  ASSERT_EQ(block.size(), sizeof(sent));
  std::memcpy(&sent, block.data(), sizeof(sent));
  EXPECT_FLOAT_EQ(sent.decayTime, 3.0f) << "a decay HF ratio below 1 keeps the decay time";
  float volume = 0.0f;
  // The level isn't part of the effect's parameters; it arrives as the volume of the reverb's
  // submix.
  Kovan_XAudio2_GetReverbSubmix(0)->GetVolume(&volume);
  EXPECT_FLOAT_EQ(volume, 0.8f);
}

TEST_F(Reverb, AskingForTheSourceReversesAndAThirdPresetStartsFromTheBlend) {
  Kovan_Audio_SetReverb(H("hall"), 1.0f);
  FinishFade();
  Kovan_Audio_SetReverb(H("cave"), 1.0f);
  Frames(50);  // a quarter of the way to "cave"
  const Kovan_ReverbPreset quarter = Output();
  Kovan_Audio_SetReverb(H("hall"), 1.0f);  // back: runs from 0.75 toward "hall"
  Frames(1);
  // Each frame moves the blend by 0.005, so one frame back leaves 0.245 of the way to "cave": 3.0
  // + 2.0 * 0.245 = 3.49.
  EXPECT_NEAR(Output().m_fDecayTime, 3.0f + 2.0f * 0.245f, 1e-3f);
  // The way back is as long as the way already gone: 50 frames, not the 200 of a full fade.
  Frames(50);
  EXPECT_EQ(Output(), *Kovan_ReverbPreset_Find(H("hall")));
  // Twice the current target: nothing changes.
  Kovan_Audio_SetReverb(H("hall"), 1.0f);
  Frames(1);
  EXPECT_EQ(Output(), *Kovan_ReverbPreset_Find(H("hall")));
  Kovan_Audio_SetReverb(H("cave"), 1.0f);
  Frames(100);
  // Halfway between 3.0 and 5.0 the decay is 4.0. The fade to "room" must start from this blend,
  // so its own middle is 0.5 * 4.0 + 0.5 * 1.5 = 2.75; starting from "hall" or "cave" would give
  // 2.25 or 3.25.
  const Kovan_ReverbPreset middle = Output();
  Kovan_Audio_SetReverb(H("room"), 1.0f);
  Frames(100);
  // Half-way from the mid-fade blend (decay 4.0) to "room" (1.5).
  EXPECT_NEAR(Output().m_fDecayTime, 0.5f * middle.m_fDecayTime + 0.5f * 1.5f, 1e-3f);
  EXPECT_NE(quarter.m_fDecayTime, middle.m_fDecayTime);
}

// A cube with the given half-edge, moved along x only.
Kovan_OrientedBounds Box(float half, float x = 0.0f) {
  Kovan_OrientedBounds box;
  box.bounds.minX = x - half;
  box.bounds.maxX = x + half;
  box.bounds.minY = box.bounds.minZ = -half;
  box.bounds.maxY = box.bounds.maxZ = half;
  return box;
}

Kovan_AudioZoneDesc Zone(uint32_t id, const char* preset, std::vector<Kovan_OrientedBounds> boxes, float mix,
                         int32_t version = 1, uint32_t flags = 0) {
  Kovan_AudioZoneDesc zone;
  zone.m_uId = id;
  zone.m_sPreset = preset;
  zone.m_axBoxes = std::move(boxes);
  zone.m_fMixLevel = mix;
  zone.m_iVersion = version;
  zone.m_uFlags = flags;
  return zone;
}

TEST_F(Reverb, ZonesPickTheSmallerBoxAndTheDefault) {
  // The same zones are written without and with a tree, and both must give the same answers. The
  // count stays 3 on the second round, so loading them again doesn't add to the first set.
  for (bool tree : {false, true}) {
    Kovan_ChunkWriter chunks;
    Kovan_AudioChunk_AddAudioZones(
        chunks,
        {Zone(1, "hall", {Box(50.0f)}, 0.5f, 1, kKovanAudioZoneDefault),
         Zone(2, "cave", {Box(2.0f, 40.0f), Box(5.0f)}, 0.7f), Zone(3, "room", {Box(1.0f, 100.0f)}, 9.0f, 0)},
        tree);
    ASSERT_TRUE(Load(chunks, tree ? "zones_tree.kvr" : "zones.kvr"));
    Kovan_AudioZoneSet* set = Kovan_AudioZone_GetSet();
    ASSERT_EQ(set->GetZoneCount(), 3);
    // The origin lies in the 50 box of zone 1 and the 5 box of zone 2; at x = 20 only the first is
    // left.
    EXPECT_EQ(set->FindZone({0.0f, 0.0f, 0.0f})->m_uId, 2u) << "the smaller of two zones";
    EXPECT_EQ(set->FindZone({20.0f, 0.0f, 0.0f})->m_uId, 1u);
    EXPECT_EQ(set->FindZone({100.0f, 0.5f, 0.0f})->m_uId, 3u);
    // The chunk gives this zone a mix level of 9.0, which must not come through.
    EXPECT_FLOAT_EQ(set->FindZone({100.0f, 0.5f, 0.0f})->m_fMixLevel, 1.0f) << "zone version 0 mixes at 1.0";
    EXPECT_EQ(set->FindZone({500.0f, 0.0f, 0.0f})->m_uId, 1u) << "outside all: the default zone";
  }
  Kovan_ChunkWriter plain;
  Kovan_AudioChunk_AddAudioZones(plain, {Zone(4, "hall", {Box(1.0f)}, 1.0f)}, false);
  // This chunk fails, but the load as a whole succeeds and the zone from the chunk before it
  // stays. Its box would hold x = 5, so finding no zone there shows that nothing of it was taken.
  Kovan_AudioChunk_AddAudioZones(plain, {Zone(5, "hall", {Box(9.0f)}, 1.0f)}, false, 1);
  ASSERT_TRUE(Load(plain, "plain.kvr"));
  EXPECT_EQ(Kovan_AudioZone_GetSet()->FindZone({0.0f, 0.0f, 0.0f})->m_uId, 4u) << "RVBV v1 fails";
  EXPECT_EQ(Kovan_AudioZone_GetSet()->FindZone({5.0f, 0.0f, 0.0f}), nullptr) << "no default flag: no zone";
}

TEST_F(Reverb, TheCamerasZoneDrivesTheListenerReverb) {
  Kovan_ChunkWriter chunks;
  Kovan_AudioChunk_AddAudioZones(chunks, {Zone(1, "cave", {Box(5.0f)}, 0.6f)}, false);
  ASSERT_TRUE(Load(chunks, "zones.kvr"));
  // The zone is looked up after the frame's fade step: the fade starts a frame later.
  Kovan_AudioListener_Set(0, {0.0f, 0.0f, 0.0f}, Kovan_Matrix33{});
  // One frame for the look-up and 201 for the fade. The zone step is on here, so no test code asks
  // for the reverb.
  Frames(202, kKovanAudioUpdateAll);
  float level = 0.0f;
  EXPECT_EQ(Output(&level), *Kovan_ReverbPreset_Find(H("cave")));
  EXPECT_FLOAT_EQ(level, 0.6f);
  // Outside the 5 box and with no default zone, so the reverb fades back to silence.
  Kovan_AudioListener_Set(0, {10.0f, 0.0f, 0.0f}, Kovan_Matrix33{});
  Frames(202, kKovanAudioUpdateAll);
  EXPECT_EQ(Output(&level), Kovan_ReverbPreset{});
  EXPECT_FLOAT_EQ(level, 0.0f);
}

}  // namespace

namespace {

// A level of three modules along x: module i holds x in [i, i + 1).
int32_t ThreeModules() { return 3; }
int32_t ModuleAlongX(const Kovan_Vector3& point) {
  // The range is tested before the cast, which cuts toward zero: -0.5 would otherwise become
  // module 0.
  return point.x >= 0.0f && point.x < 3.0f ? static_cast<int32_t>(point.x) : -1;
}

TEST(AudioModuleTable, APointTakesItsModulesValueElseTheDefault) {
  constexpr int32_t kDefault = 40;
  const struct {
    const char* what;
    int32_t entries;  // the table's count; values 10, -1, 30 in order
    bool finder;
    float x;
    int32_t value;
  } cases[] = {
      {"a point in module 0", 3, true, 0.5f, 10},
      {"a point in module 2", 3, true, 2.5f, 30},
      {"a module without a value", 3, true, 1.5f, kDefault},
      {"a point in no module", 3, true, 7.0f, kDefault},
      {"a table of another count than the level's", 2, true, 0.5f, kDefault},
      {"an empty table", 0, true, 0.5f, kDefault},
      {"no module finder", 3, false, 0.5f, kDefault},
  };
  for (const auto& c : cases) {
    // The table is global, so each case frees what the last one left before it sets its own count.
    Kovan_AudioModuleTable_Free();
    Kovan_AudioModuleTable_Resize(c.entries);
    // The -1 marks a module without a value, which is why the point at 1.5 gets the default.
    const int32_t values[] = {10, -1, 30};
    // With 2 entries for 3 modules, module 0 still has its 10, but the look-up gives the default:
    // a count that doesn't match the level's rules out the whole table.
    for (int32_t i = 0; i < c.entries; ++i) Kovan_AudioModuleTable_Set(i, values[i]);
    Kovan_AudioModuleTable_SetFinder(c.finder ? Kovan_AudioModuleFinder{ThreeModules, ModuleAlongX}
                                              : Kovan_AudioModuleFinder{});
    Kovan_AudioModuleTable_SetDefault(kDefault);
    EXPECT_EQ(Kovan_AudioModuleTable_Lookup({c.x, 0.0f, 0.0f}), c.value) << c.what;
  }
  // Takes the finder's functions and the values back out, so that they don't reach into later
  // tests.
  Kovan_AudioModuleTable_SetFinder({});
  Kovan_AudioModuleTable_Free();
}

}  // namespace
