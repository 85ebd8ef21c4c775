// The foliage: its affector and wind pools and forces, the spring step and the update
// (threaded and inline alike), the render chunk's loader and the "BOTG" state chunk.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/app/console/Kovan_Console.h"
#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/app/jobs/Kovan_JobQueue.h"
#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/fx/Kovan_Botanical.h"
#include "engine/fx/Kovan_BotanicalAffectors.h"
#include "engine/fx/Kovan_BotanicalChunk.h"
#include "engine/fx/Kovan_FoliageFade.h"
#include "engine/fx/Kovan_Noise.h"
#include "engine/fx/Kovan_PFX_Log.h"
#include "engine/world/levelstate/Kovan_LevelStateChunks.h"
#include "platform/kernel/Kovan_Thread.h"
#include "tools/fx/Kovan_BotanicalChunkWriter.h"

namespace {

// The affector and wind pools are global, so each test gets them new and its handles count from 0.
// One test destroys the pools in its own body, so the destroy in TearDown has to be harmless when
// run a second time.
class BotanicalAffectors : public ::testing::Test {
 protected:
  void SetUp() override { Kovan_Botanical_InitAffectors(); }
  void TearDown() override { Kovan_Botanical_DestroyAffectors(); }
};

// Handles come in blocks of 16. The first block gives 0 to 15, and the 17th create finds it full
// and puts a block for 16 to 31 in front. A search for a free slot starts at that front block, so
// a hole in the older block is reused late.
TEST_F(BotanicalAffectors, ASeventeenthAffectorOpensABlockOfHandlesSixteenToThirtyOneAtTheHead) {
  for (int32_t i = 0; i < 17; ++i) EXPECT_EQ(Kovan_Botanical_CreateAffector(), i);
  Kovan_Botanical_FreeAffector(3);
  EXPECT_EQ(Kovan_Botanical_CreateAffector(), 17);  // the head block is searched first
  for (int32_t i = 18; i < 32; ++i) EXPECT_EQ(Kovan_Botanical_CreateAffector(), i);
  // Handles 16 to 31 are now all taken, so the search moves on to the older block, whose one free
  // slot is the 3 freed above.
  EXPECT_EQ(Kovan_Botanical_CreateAffector(), 3);
}

// A lookup may remember the last affector it found. Freeing has to drop that memory too, or the
// lookup straight after it would return a dead affector.
TEST_F(BotanicalAffectors, AFreedHandleFindsNothingEvenRightAfterItWasCached) {
  const int32_t handle = Kovan_Botanical_CreateAffector();
  const Kovan_Botanical_Affector* affector = Kovan_Botanical_GetAffector(handle);
  ASSERT_NE(affector, nullptr);
  EXPECT_FLOAT_EQ(affector->m_fRadius, 1.0f);
  EXPECT_EQ(affector->m_uFlags, kKovanBotanicalActive);
  Kovan_Botanical_FreeAffector(handle);
  EXPECT_EQ(Kovan_Botanical_GetAffector(handle), nullptr);
  // Handle -1 means no affector: looking it up gives null and freeing it does nothing. Create
  // returns the same -1 once the pools are gone.
  EXPECT_EQ(Kovan_Botanical_GetAffector(-1), nullptr);
  Kovan_Botanical_FreeAffector(-1);
  Kovan_Botanical_DestroyAffectors();
  EXPECT_EQ(Kovan_Botanical_CreateAffector(), -1);
}

// The push falls linearly from the full strength at the centre to zero at the radius: strength *
// (1 - distance / radius). With strength 4 and radius 2, distance 1 gives 4 * 0.5 = 2 and distance
// 0.5 gives 4 * 0.75 = 3.
TEST_F(BotanicalAffectors, ARadiusTwoStrengthFourAffectorPushesTwoAtOneAndNothingFromTwo) {
  Kovan_Botanical_Affector affector;
  affector.m_fRadius = 2.0f;
  affector.m_fStrength = 4.0f;
  const Kovan_Botanical_Affector* list[] = {&affector};
  struct Case {
    float distance;
    float extra;
    float force;
  };
  // The last three cases are the edges. The radius itself is already outside, an extra of 5 does
  // not bring a point at distance 3 into reach, and a point exactly at the centre has no direction
  // to be pushed in, so it gets zero rather than a division by zero.
  for (const Case& c : {Case{1.0f, 0.0f, 2.0f}, Case{0.5f, 0.0f, 3.0f}, Case{2.0f, 0.0f, 0.0f},
                        Case{3.0f, 5.0f, 0.0f}, Case{0.0f, 0.0f, 0.0f}}) {
    const Kovan_Vector3 force = Kovan_Botanical_AffectorForce({c.distance, 0.0f, 0.0f}, c.extra, list, 1);
    EXPECT_FLOAT_EQ(force.Length(), c.force) << c.distance;
    if (c.force > 0.0f) {
      EXPECT_GT(force.x, 0.0f) << "pushes away from the centre";
    }
  }
}

// Strengths add up, 0.5 + 1.5 = 2, while frequencies are averaged. The first source keeps its
// default of 1, so the mean is (1 + 3) / 2 = 2 and a step of 0.25 gives the phase 0.25 * 2 = 0.5.
TEST_F(BotanicalAffectors, TwoWindsOfHalfAndOneAndAHalfBlowWithStrengthTwoAtTheirMeanFrequency) {
  Kovan_Botanical_GetWindSource(Kovan_Botanical_CreateWindSource())->m_fStrength = 0.5f;
  Kovan_Botanical_WindSource* second = Kovan_Botanical_GetWindSource(Kovan_Botanical_CreateWindSource());
  second->m_fStrength = 1.5f;
  second->m_fFrequency = 3.0f;
  Kovan_Botanical_CreateAffector();
  Kovan_Botanical_UpdateWind(0.25f);
  // This is a reference to the shared wind state, so the checks after the second update read the
  // new values without fetching it again.
  const Kovan_Botanical_Wind& wind = Kovan_Botanical_GetWind();
  EXPECT_FLOAT_EQ(wind.m_fStrength, 2.0f);
  EXPECT_FLOAT_EQ(wind.m_fPhase, 0.5f);
  EXPECT_EQ(wind.m_iActiveWind, 2);
  EXPECT_EQ(wind.m_iActiveAffectors, 1);
  EXPECT_EQ(wind.m_iActive, 3);
  // Clearing removes the wind sources along with the affectors. With no source left the strength
  // is 0, and the phase of 0.25 fits a frequency of 1 and is not added to the earlier 0.5.
  Kovan_Botanical_ClearAffectors();
  Kovan_Botanical_UpdateWind(0.25f);
  EXPECT_FLOAT_EQ(wind.m_fStrength, 0.0f);
  EXPECT_FLOAT_EQ(wind.m_fPhase, 0.25f);
  EXPECT_EQ(Kovan_Botanical_WindForce({1.0f, 2.0f, 3.0f}).Length(), 0.0f);
}

// More affectors overlap the first box than the output array holds, so the gather has to stop at
// 64 and not write past the end.
TEST_F(BotanicalAffectors, TheGatherStopsAtItsCapacityAndSkipsInactiveOrDistantAffectors) {
  for (int32_t i = 0; i < 70; ++i) Kovan_Botanical_CreateAffector();
  Kovan_Botanical_GetAffector(Kovan_Botanical_CreateAffector())->m_uFlags = 0;
  Kovan_Botanical_GetAffector(Kovan_Botanical_CreateAffector())->m_xPosition = {10.0f, 0.0f, 0.0f};
  const Kovan_Botanical_Affector* out[kKovanBotanicalGatherCapacity];
  Kovan_Bounds box = Kovan_Bounds::FromMinMax({-1.0f, -1.0f, -1.0f}, {1.0f, 1.0f, 1.0f});
  EXPECT_EQ(Kovan_Botanical_GatherAffectors(box, kKovanBotanicalGatherCapacity, out), 64);
  // The affector at x = 10 has the default radius 1 and reaches from 9 to 11. The box ends at
  // exactly 9, so touching counts as overlap, while the affectors left at the origin reach only to
  // 1.
  box = Kovan_Bounds::FromMinMax({8.5f, -1.0f, -1.0f}, {9.0f, 1.0f, 1.0f});
  EXPECT_EQ(Kovan_Botanical_GatherAffectors(box, kKovanBotanicalGatherCapacity, out), 1);
}

TEST(BotanicalRecords, OldWindRecordsBlowAtFrequencyOneAndTooNewRecordsKeepTheirDefaults) {
  // The frequency 7 differs from the default on purpose. A version 1 record does not carry it, so
  // the value read back must be 1 and can't have leaked from the source.
  Kovan_Botanical_WindSource wind{0, 2.0f, 7.0f};
  const Kovan_Bytes old = Kovan_BotanicalRecord_Wind(wind, 1);
  Kovan_BufferStream oldStream(old.data(), old.size());
  Kovan_Botanical_WindSource read;
  ASSERT_TRUE(Kovan_Botanical_ReadWindSource(oldStream, &read));
  EXPECT_FLOAT_EQ(read.m_fStrength, 2.0f);
  EXPECT_EQ(read.m_uFlags, 0u);
  EXPECT_FLOAT_EQ(read.m_fFrequency, 1.0f);

  Kovan_Botanical_Affector affector;
  affector.m_fRadius = 9.0f;
  // Version 2 is newer than the reader knows. The reader must stop after the four version bytes
  // and leave the target at its defaults, here radius 1 and not the 9 in the record.
  const Kovan_Bytes newer = Kovan_BotanicalRecord_Affector(affector, 2);
  Kovan_BufferStream newerStream(newer.data(), newer.size());
  Kovan_Botanical_Affector kept;
  EXPECT_FALSE(Kovan_Botanical_ReadAffector(newerStream, &kept));
  EXPECT_FLOAT_EQ(kept.m_fRadius, 1.0f);
  EXPECT_EQ(newerStream.Tell(), 4) << "nothing past the version is read";

  Kovan_BufferStream written(size_t{64});
  ASSERT_TRUE(Kovan_Botanical_WriteAffector(written, affector));
  // The engine's writer and the test tool's writer must agree byte for byte. Tell() limits the
  // comparison to what was written, since the buffer is larger than the record.
  EXPECT_EQ(Kovan_Bytes(written.GetData(), written.GetData() + written.Tell()),
            Kovan_BotanicalRecord_Affector(affector, kKovanAffectorRecordVersion));
}

// The fade commands' lines, as the console prints them.
std::vector<std::u16string>& Printed() {
  // The console redirect below is a lambda without captures, so it can reach the collected lines
  // only through a static like this one. The lines outlive a case and have to be cleared before
  // the next.
  static std::vector<std::u16string> lines;
  return lines;
}

// One call of the fade command. m_bDone is the expected return value, and m_fAfter is the fade
// expected afterwards when it starts at 1.
struct FadeCase {
  const char* m_pszName;
  float m_fValue;
  bool m_bNoArgument;
  bool m_bHelp;
  bool m_bDone;
  float m_fAfter;
  std::vector<std::u16string> m_axLines;
};

// Help and a missing argument are both handled before the value is used: their cases pass 0, yet
// the fade stays at 1. A value out of range prints the refusal, returns false and leaves the fade
// alone.
TEST(BotanicalFade, TheFadeCommandsTakeValuesFromZeroToOneAndRefuseOthers) {
  const FadeCase cases[] = {
      {"half", 0.5f, false, false, true, 0.5f, {u"Fade set 0.500000", u"Current fade is 0.500000"}},
      {"zero", 0.0f, false, false, true, 0.0f, {u"Fade set 0.000000", u"Current fade is 0.000000"}},
      {"two",
       2.0f,
       false,
       false,
       false,
       1.0f,
       {u"failed to set fade to 2.000000, allowed range is 0.0f -> 1.0f"}},
      {"no argument", 0.0f, true, false, true, 1.0f, {u"Current fade is 1.000000"}},
      {"help",
       0.0f,
       false,
       true,
       true,
       1.0f,
       {u"Sets the fade value 0.0->1.0", u"Only 0.0 & 1.0 currently supported"}},
  };
  Kovan_Console_SetOutputRedirect([](const char16_t* text) { Printed().push_back(text); });
  for (const FadeCase& c : cases) {
    Printed().clear();
    float fade = 1.0f;
    EXPECT_EQ(Kovan_FoliageFade_Command(&fade, c.m_fValue, c.m_bNoArgument, c.m_bHelp), c.m_bDone)
        << c.m_pszName;
    EXPECT_EQ(fade, c.m_fAfter) << c.m_pszName;
    EXPECT_EQ(Printed(), c.m_axLines) << c.m_pszName;
  }
  // The redirect is global. Left in place, it would swallow the console output of later tests.
  Kovan_Console_SetOutputRedirect(nullptr);
}

// A spring at rest: the rest vector is exactly as long as the tip length, 2, so without a force
// nothing pulls on it. Tests change single fields to disturb this balance.
Kovan_Botanical_InteractiveParams Spring() {
  Kovan_Botanical_InteractiveParams p;
  p.m_xRest = {0.0f, 2.0f, 0.0f};
  p.m_fMass = 1.0f;
  p.m_fDamping = 0.5f;
  p.m_fStiffness = 4.0f;
  p.m_fMaxDeflection = 0.5f;
  p.m_fTipLength = 2.0f;
  return p;
}

TEST(BotanicalSpring, WithoutForceAnUnstretchedTipStaysAndAShortRestVectorIsPulledToTheTipLength) {
  const Kovan_Botanical_Instance upright = Kovan_Botanical_UprightInstance({});
  Kovan_Botanical_InteractiveParams p = Spring();
  Kovan_Vector3 s, v;
  Kovan_Botanical_StepSpring(p, upright, {}, 0.1f, &s, &v);
  EXPECT_FLOAT_EQ(s.Length(), 0.0f);
  p.m_xRest = {0.0f, 1.8f, 0.0f};
  Kovan_Botanical_StepSpring(p, upright, {}, 0.1f, &s, &v);
  EXPECT_NEAR(s.y, 0.2f, 1e-6f);  // w (tip length / |w|) - w
  // The velocity is the distance moved divided by the step: 0.2 / 0.1 = 2.
  EXPECT_NEAR(v.y, 2.0f, 1e-5f);
}

// A force of 1000 on a mass of 1 would throw the tip far past the limit of 0.5. The velocity is
// taken from the clamped position, about 0.5 / 0.1 = 5, so the huge unclamped speed is not carried
// into the next step.
TEST(BotanicalSpring, ATipPushedFarIsHeldAtTheMaximumDeflectionWithTheClampedStepAsVelocity) {
  Kovan_Botanical_Instance instance = Kovan_Botanical_UprightInstance({});
  const Kovan_Botanical_InteractiveParams p = Spring();
  Kovan_Vector3 s, v;
  Kovan_Botanical_StepSpring(p, instance, {1000.0f, 0.0f, 0.0f}, 0.1f, &s, &v);
  EXPECT_NEAR(s.Length(), 0.5f, 1e-6f);
  EXPECT_NEAR(v.x, s.x / 0.1f, 1e-4f);
  // The force reaches the instance's frame through its rotation rows: a quarter turn about
  // y takes world x onto local -z.
  std::memset(instance.m_aiMatrix, 0, sizeof(instance.m_aiMatrix));
  // Matrix entries are fixed point with 32 for 1.0, three to a row. Row 0 becomes (0, 0, -1), so a
  // force along world x comes out along local -z, as the two checks below expect.
  instance.m_aiMatrix[2] = -32;
  instance.m_aiMatrix[4] = 32;
  instance.m_aiMatrix[6] = 32;
  // The turned step needs its own zeroed state. Starting from the s and v of the first step would
  // make the two results incomparable.
  Kovan_Vector3 turned, velocity;
  Kovan_Botanical_StepSpring(p, instance, {1000.0f, 0.0f, 0.0f}, 0.1f, &turned, &velocity);
  EXPECT_NEAR(turned.z, -s.x, 1e-6f);
  EXPECT_NEAR(turned.x, 0.0f, 1e-6f);
}

// One swaying set of three layouts' worth of state (spring, two model slots, one state byte)
// with one switch on the state byte, and groups of upright instances in a row.
Kovan_BotanicalSetDesc SwayingSet(uint32_t id) {
  Kovan_BotanicalSetDesc set;
  set.m_uId = id;
  set.m_xBounds = Kovan_Bounds::FromMinMax({-1.0f, 0.0f, -1.0f}, {1.0f, 2.0f, 1.0f});
  set.m_fRadius = 0.5f;
  set.m_bSways = true;
  set.m_xParams = Spring();
  // Each record is 32 bytes: the spring's two vectors at 0 to 23, two 16-bit model slots at 24 and
  // the state byte at 28. Many tests below read records by these offsets, so a change here has to
  // be followed there.
  set.m_xLayout = {32, 0, 24, 28, kKovanBotanicalNone};
  set.m_axStateNames = {{0xDA3A6Eu, 0}};
  Kovan_Botanical_StateSwitch change;
  change.m_uModelSlot = 1;
  // States 0 to 99 show model 5 and states 100 to 200 show model 6, both in slot 1. States from
  // 201 up match no range.
  change.m_axRanges = {{0, 0, 99, 5, 1, 0.0f, false}, {0, 100, 200, 6, 0, 0.0f, false}};
  set.m_axSwitches = {{change}};
  // The number of LODs matters beyond drawing: a state chunk is refused unless its number of model
  // values for an instance matches it.
  set.m_axLods.resize(2);
  return set;
}

// Instances stand one unit apart along x from 0, all at the given z, so instance i is at (i, 0,
// z).
Kovan_BotanicalGroupDesc Row(uint32_t setId, int32_t count, float z) {
  Kovan_BotanicalGroupDesc group;
  group.m_uSetId = setId;
  group.m_xBounds =
      Kovan_Bounds::FromMinMax({0.0f, 0.0f, z - 1.0f}, {static_cast<float>(count), 2.0f, z + 1.0f});
  for (int32_t i = 0; i < count; ++i)
    group.m_axInstances.push_back(Kovan_Botanical_UprightInstance({static_cast<float>(i), 0.0f, z}));
  return group;
}

class BotanicalSystem : public ::testing::Test {
 protected:
  void SetUp() override {
    Kovan_PFX_SetLogQuiet(true);
    Kovan_Noise_InitGradient();
    Kovan_Botanical_InitAffectors();
  }
  // All of this is process-wide state. The last published switch in particular must be forgotten,
  // because a test below expects none before its first real change of range.
  void TearDown() override {
    Kovan_Botanical_GetSystem().Release();
    Kovan_Botanical_ForgetLastSwitch();
    Kovan_Botanical_DestroyAffectors();
    Kovan_World_ClearLevelStateLink();
    Kovan_PFX_SetLogQuiet(false);
  }
  static bool LoadBody(const Kovan_Bytes& body, int32_t version = kKovanBotanicalChunkVersion) {
    Kovan_BufferStream stream(body.data(), body.size());
    return Kovan_Botanical_LoadRenderChunk(stream, version);
  }
  static Kovan_Botanical_System& System() { return Kovan_Botanical_GetSystem(); }
  // Update moves only instances marked as drawn and clears the mark as it does so, which means
  // this has to be called again before each update.
  static void DrawAll() {
    for (auto& group : System().Groups()) {
      for (Kovan_Botanical_Instance& instance : group->m_axInstances) instance.m_uDrawn = 1;
    }
  }
  static std::vector<uint8_t> States() {
    std::vector<uint8_t> states;
    for (auto& group : System().Groups())
      states.insert(states.end(), group->m_auStates.begin(), group->m_auStates.end());
    return states;
  }
};

TEST_F(BotanicalSystem, TheRenderChunkFillsSetsGroupsInstancesAndZeroedStates) {
  Kovan_BotanicalGroupDesc row = Row(7, 3, 0.0f);
  row.m_axInstances[1].m_aiMatrix[0] = -32;
  row.m_axInstances[1].m_aiMatrix[1] = 127;
  ASSERT_TRUE(LoadBody(Kovan_BotanicalChunk_Body({SwayingSet(7)}, {row, Row(7, 2, 5.0f)})));
  ASSERT_EQ(System().GetGroupCount(), 2u);
  EXPECT_EQ(System().CountInstances(), 5u);
  const Kovan_Botanical_Group& group = *System().GetGroup(0);
  EXPECT_EQ(group.m_uStateCount, 3u);
  EXPECT_EQ(group.m_auStates, std::vector<uint8_t>(96, 0));
  // Entries are signed bytes over 32: -32 is -1.0, and the largest value, 127, is 127 / 32 =
  // 3.96875.
  EXPECT_FLOAT_EQ(group.m_axInstances[1].Element(0, 0), -1.0f);
  EXPECT_FLOAT_EQ(group.m_axInstances[1].Element(0, 1), 3.96875f);
  const Kovan_Botanical_Set* set = System().FindSet(7);
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->FindState(0xDA3A6Eu), 0);
  // An unknown key is not an error. Each lookup answers with its own "none" value, and these
  // differ, so callers can't share one check.
  EXPECT_EQ(set->FindState(1), -1);
  EXPECT_EQ(set->FindA(1), kKovanBotanicalNone);
  EXPECT_EQ(set->FindB(1), kKovanBotanicalNoModel);
  ASSERT_TRUE(LoadBody(Kovan_BotanicalChunk_Body({}, {})));
  EXPECT_EQ(System().GetGroupCount(), 0u) << "a load replaces what was there";
}

struct RefusedCase {
  const char* m_pszName;
  Kovan_Bytes m_xBody;
  int32_t m_iVersion;
};

// Overwrites one 32-bit word in a copy of the body, leaving the original intact for the next case.
// The words used below are the magic at 0, the format at 4 and the set count at 16.
Kovan_Bytes WithWord(Kovan_Bytes body, size_t at, uint32_t word) {
  std::memcpy(body.data() + at, &word, 4);
  return body;
}

TEST_F(BotanicalSystem, BadRenderChunksAreRefused) {
  const Kovan_Bytes good = Kovan_BotanicalChunk_Body({SwayingSet(7)}, {Row(7, 2, 0.0f)});
  Kovan_BotanicalSetDesc tight = SwayingSet(7);
  tight.m_xLayout.m_uStride = 28;  // the state byte at 28 falls outside
  Kovan_BotanicalSetDesc odd = SwayingSet(7);
  // Model slots are 16-bit values, so an odd offset is refused.
  odd.m_xLayout.m_uModelSlots = 23;
  // A record far wider than any plant's state, which the instance count alone let through
  // to an allocation of gigabytes.
  Kovan_BotanicalSetDesc wide = SwayingSet(7);
  wide.m_xLayout.m_uStride = 0x7FFFFFF0u;
  Kovan_BotanicalSetDesc widest = SwayingSet(7);
  widest.m_xLayout.m_uStride = 4097;
  // A stride of 4096 is the widest allowed. It makes the total easy to hit exactly: 16384
  // instances * 4096 bytes are 64 MB, which still loads, and one more instance is refused.
  Kovan_BotanicalSetDesc broad = SwayingSet(7);
  broad.m_xLayout.m_uStride = 4096;
  const RefusedCase cases[] = {
      {"version 3", good, 3},
      {"magic", WithWord(good, 0, 0xF0000004u), 4},
      {"format", WithWord(good, 4, 0), 4},
      {"unknown set", Kovan_BotanicalChunk_Body({SwayingSet(7)}, {Row(8, 2, 0.0f)}), 4},
      {"layout past the record", Kovan_BotanicalChunk_Body({tight}, {}), 4},
      {"odd model slots", Kovan_BotanicalChunk_Body({odd}, {}), 4},
      {"a record of 2 GB", Kovan_BotanicalChunk_Body({wide}, {Row(7, 6, 0.0f)}), 4},
      {"a record past the widest", Kovan_BotanicalChunk_Body({widest}, {}), 4},
      {"64 MB and a record of states", Kovan_BotanicalChunk_Body({broad}, {Row(7, 16385, 0.0f)}), 4},
      {"set count past the end", WithWord(good, 16, 1000000u), 4},
      {"cut short", Kovan_Bytes(good.begin(), good.end() - 3), 4},
  };
  for (const RefusedCase& c : cases) EXPECT_FALSE(LoadBody(c.m_xBody, c.m_iVersion)) << c.m_pszName;
  EXPECT_TRUE(LoadBody(Kovan_BotanicalChunk_Body({broad}, {Row(7, 16384, 0.0f)}))) << "64 MB of states";
}

// One set of `lists` empty state lists, word by word: a list takes four bytes in the file
// and six times that in memory, so a count the file can hold may still ask for too much.
Kovan_Bytes SetOfEmptyStateLists(uint32_t lists) {
  // The fixed bytes of a set before and after its state lists. They must follow the chunk's set
  // layout: a field added there shifts the list count away from where the loader reads it.
  constexpr size_t kBeforeTheLists = 57, kAfterTheLists = 41;
  Kovan_ByteWriter body;
  body.U32(kKovanBotanicalMagic).U32(kKovanBotanicalFormat).U32(0).U32(0).U32(1);
  body.Zeros(kBeforeTheLists).U32(lists).Zeros(size_t{lists} * 4).Zeros(kAfterTheLists).U32(0);
  return body.Bytes();
}

TEST_F(BotanicalSystem, ACountIsRefusedWhenItsRecordsInMemoryPassTheLargestBlock) {
  // The largest count whose vectors still fit in one block. It must load and one more must fail,
  // although the file really holds the bytes for both.
  const uint32_t most =
      static_cast<uint32_t>(kKovanBotanicalLargestBlock / sizeof(std::vector<Kovan_Botanical_StateSwitch>));
  ASSERT_TRUE(LoadBody(SetOfEmptyStateLists(most)));
  EXPECT_EQ(System().FindSet(0)->m_axSwitches.size(), most);
  EXPECT_FALSE(LoadBody(SetOfEmptyStateLists(most + 1)));
}

TEST_F(BotanicalSystem, AStateSwitchPicksTheFirstRangeAndPublishesLeavingATransitionRange) {
  ASSERT_TRUE(LoadBody(Kovan_BotanicalChunk_Body({SwayingSet(7)}, {Row(7, 1, 0.0f)})));
  const Kovan_Botanical_Set& set = *System().FindSet(7);
  uint8_t* record = System().GetGroup(0)->StateRecord(0);
  // Reads the second 16-bit model slot, the one the switch writes. The copy avoids reading a
  // uint16_t through a byte pointer.
  auto model = [record] {
    uint16_t value = 0;
    std::memcpy(&value, record + 24 + 2, 2);
    return value;
  };
  set.SetInstanceState(0, 50, record);
  EXPECT_EQ(model(), 5);
  EXPECT_EQ(Kovan_Botanical_GetLastSwitch(), nullptr) << "range 0 to range 0 is no change";
  // Going from 50 to 150 leaves the first range, and the published entry is the range left behind,
  // model 5, not the one entered.
  set.SetInstanceState(0, 150, record);
  EXPECT_EQ(model(), 6);
  ASSERT_NE(Kovan_Botanical_GetLastSwitch(), nullptr);
  EXPECT_EQ(Kovan_Botanical_GetLastSwitch()->m_uModel, 5);
  // No range holds 250, so the slot is set to "no model", but the state byte still stores the
  // value.
  set.SetInstanceState(0, 250, record);
  EXPECT_EQ(model(), kKovanBotanicalNoModel);
  EXPECT_EQ(record[28], 250);
}

// All four plants stand within the affector's radius, so the drawn mark alone decides which one
// bends.
TEST_F(BotanicalSystem, OnlyDrawnInstancesMoveAndAPausedClockMovesNothing) {
  ASSERT_TRUE(LoadBody(Kovan_BotanicalChunk_Body({SwayingSet(7)}, {Row(7, 4, 0.0f)})));
  Kovan_Botanical_Affector* push = Kovan_Botanical_GetAffector(Kovan_Botanical_CreateAffector());
  push->m_xPosition = {-0.5f, 0.0f, 0.0f};
  push->m_fRadius = 10.0f;
  push->m_fStrength = 5.0f;
  // A step of zero refreshes the wind state, including the count of active affectors, without
  // moving the phase.
  Kovan_Botanical_UpdateWind(0.0f);
  Kovan_Botanical_Group& group = *System().GetGroup(0);
  group.m_axInstances[2].m_uDrawn = 1;
  // A step this small counts as a paused clock. Nothing moves and the drawn mark is kept, so the
  // plant still moves on the next real frame.
  System().Update(0.0005f);
  EXPECT_EQ(States(), std::vector<uint8_t>(128, 0));
  EXPECT_EQ(group.m_axInstances[2].m_uDrawn, 1);
  System().Update(1.0f / 30.0f);
  EXPECT_EQ(group.m_axInstances[2].m_uDrawn, 0);
  for (uint32_t i = 0; i < 4; ++i) {
    float tipX = 0.0f;
    // The record begins with the spring's tip offset, so its first float is the x deflection.
    std::memcpy(&tipX, group.StateRecord(i), 4);
    if (i == 2) {
      EXPECT_GT(tipX, 0.0f) << "bent away from the affector";
    } else {
      EXPECT_EQ(tipX, 0.0f) << i;
    }
  }
  System().ClearStates();
  EXPECT_EQ(States(), std::vector<uint8_t>(128, 0));
}

// The same frames under the affectors and the wind: inline, then one job per group on
// three workers, byte for byte.
class BotanicalThreads : public BotanicalSystem {
 protected:
  // Run has already shut these down, so the calls here must bear repeating. The workers stop first
  // and the base class comes last, since it releases the groups the jobs work on.
  void TearDown() override {
    Kovan_JobQueue_Shutdown();
    Kovan_Botanical_Shutdown();
    Kovan_Platform_SetProcessorCountOverride(0);
    Kovan_Console_Shutdown();
    BotanicalSystem::TearDown();
  }
  std::vector<uint8_t> Run(bool threaded) {
    Kovan_Console_Init();
    Kovan_Platform_SetProcessorCountOverride(4);
    Kovan_JobQueue_Init();
    Kovan_JobQueue_Get().m_bThreaded = threaded;
    Kovan_Botanical_Init();
    Kovan_Botanical_SetMultiThreaded(threaded);
    std::vector<Kovan_BotanicalGroupDesc> groups;
    for (int32_t g = 0; g < 12; ++g) groups.push_back(Row(7, 40, 3.0f * static_cast<float>(g)));
    EXPECT_TRUE(LoadBody(Kovan_BotanicalChunk_Body({SwayingSet(7)}, groups)));
    // Run is called twice within one test while the fixture makes the pools once. Without this the
    // second run could start with the first run's affector and wind still blowing, and the states
    // would differ.
    Kovan_Botanical_ClearAffectors();
    Kovan_Botanical_Affector* push = Kovan_Botanical_GetAffector(Kovan_Botanical_CreateAffector());
    push->m_xPosition = {10.0f, 0.0f, 10.0f};
    push->m_fRadius = 12.0f;
    push->m_fStrength = 30.0f;
    Kovan_Botanical_CreateWindSource();
    std::vector<uint8_t> frames;
    for (int32_t frame = 0; frame < 8; ++frame) {
      Kovan_Botanical_UpdateWind(1.0f / 30.0f);
      DrawAll();
      System().Update(1.0f / 30.0f);
      // The states are read right after Update, so Update must not return before its jobs are
      // finished. Keeping all eight frames also catches a difference that a later frame would
      // hide.
      const std::vector<uint8_t> states = States();
      frames.insert(frames.end(), states.begin(), states.end());
    }
    Kovan_JobQueue_Shutdown();
    Kovan_Botanical_Shutdown();
    Kovan_Console_Shutdown();
    return frames;
  }
};

TEST_F(BotanicalThreads, ThreadedUpdatesEqualInlineOnesBitForBit) {
  const std::vector<uint8_t> inline_ = Run(false);
  const std::vector<uint8_t> threaded = Run(true);
  EXPECT_EQ(inline_, threaded);
  // Two runs in which nothing moved would be equal too, so this makes sure the plants really
  // swayed.
  EXPECT_NE(inline_, std::vector<uint8_t>(inline_.size(), 0));
}

// "BOTG" through the level state's reader, with the foliage's queries as its link.
const Kovan_World_BotanicalLink kLink = {Kovan_Botanical_StateLayerCount, Kovan_Botanical_StateTypeCount,
                                         Kovan_Botanical_StateTypeLayer, Kovan_Botanical_StateSlotCount,
                                         Kovan_Botanical_StateInstance};

// Builds the 16-byte header by hand, with its size word counting header and body, while the stream
// holds the body alone. The word argument lets a test send a wrong magic.
bool ReadState(const Kovan_Bytes& body, uint32_t word = kKovanBotanicalMagic) {
  Kovan_ChunkHeader header;
  header.m_auWords[0] = Kovan_ChunkWriter_Type("BOTG");
  header.m_auWords[1] = static_cast<uint32_t>(16 + body.size());
  header.m_auWords[3] = word;
  Kovan_BufferStream stream(body.data(), body.size());
  return Kovan_ChunkReader_BOTG(header, stream);
}

TEST_F(BotanicalSystem, BOTGRestoresModelSlotsAndStateBytesAndRefusesAnotherGroupCount) {
  Kovan_BotanicalSetDesc stateless = SwayingSet(9);
  stateless.m_xLayout = {0, kKovanBotanicalNone, kKovanBotanicalNone, kKovanBotanicalNone,
                         kKovanBotanicalNone};
  ASSERT_TRUE(
      LoadBody(Kovan_BotanicalChunk_Body({SwayingSet(7), stateless}, {Row(7, 2, 0.0f), Row(9, 3, 4.0f)})));
  ASSERT_TRUE(Kovan_World_SetLevelStateLink({nullptr, nullptr, nullptr, nullptr, &kLink}));
  Kovan_BotanicalStateDesc first{2, 1, {{1, 2}, {3, 4}}, {{10}, {255}}};
  Kovan_BotanicalStateDesc second{2, 1, {}, {}};  // stateless: only its counts
  // The body claims three groups while two are loaded. A saved state is only accepted for the same
  // foliage.
  EXPECT_FALSE(ReadState(Kovan_BotanicalChunk_StateBody({first, second}, 3)));
  EXPECT_FALSE(ReadState(Kovan_BotanicalChunk_StateBody({first, second}), 0));
  // One description is reused for a bad and a good body, so the count has to go back to 2 before
  // the load that must succeed.
  first.m_uValues = 3;
  EXPECT_FALSE(ReadState(Kovan_BotanicalChunk_StateBody({first, second}))) << "the set has two LODs";
  first.m_uValues = 2;
  ASSERT_TRUE(ReadState(Kovan_BotanicalChunk_StateBody({first, second})));
  const uint8_t* record = System().GetGroup(0)->StateRecord(1);
  uint16_t slots[2];
  std::memcpy(slots, record + 24, 4);
  EXPECT_EQ(slots[0], 3);
  EXPECT_EQ(slots[1], 4);
  EXPECT_EQ(record[28], 255);
}

// The chunk carries model values although the records have no room for them. They still have to be
// read to keep the stream in step, and must not be written over the 24 spring bytes.
TEST_F(BotanicalSystem, BOTGReadsAndDropsTheModelValuesOfARecordWithoutModelSlots) {
  Kovan_BotanicalSetDesc springOnly = SwayingSet(7);
  springOnly.m_xLayout = {24, 0, kKovanBotanicalNone, kKovanBotanicalNone, kKovanBotanicalNone};
  springOnly.m_axSwitches.clear();
  ASSERT_TRUE(LoadBody(Kovan_BotanicalChunk_Body({springOnly}, {Row(7, 2, 0.0f)})));
  ASSERT_TRUE(Kovan_World_SetLevelStateLink({nullptr, nullptr, nullptr, nullptr, &kLink}));
  EXPECT_TRUE(ReadState(Kovan_BotanicalChunk_StateBody({{2, 0, {{1, 2}, {3, 4}}, {{}, {}}}})));
  EXPECT_EQ(States(), std::vector<uint8_t>(48, 0)) << "the springs are untouched";
}

}  // namespace
