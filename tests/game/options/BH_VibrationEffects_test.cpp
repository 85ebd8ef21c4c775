// Named vibration effects from their PC property sets: single-instance effects, a track
// for one motor only, segments inheriting the previous one's values, the scripted rumble
// and the levels the pad receives.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/core/Kovan_Hash.h"
#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/gui/feedback/Kovan_ForceFeedback.h"
#include "engine/gui/feedback/Kovan_Tween.h"
#include "engine/world/entity/Kovan_EntityTables.h"
#include "game/options/BH_VibrationEffects.h"
#include "platform/input/Kovan_PlatformXInput.h"
#include "tools/chunks/Kovan_PropertyChunkWriter.h"

namespace {

// Writes vibration effects and their segments as property sets, reads them into the property
// database, and plays them through the force feedback engine to a simulated XInput pad. An
// effect's set names segment sets per motor, and each segment gives a curve, an end level, a rate
// and a repeat count. A test first calls Ensure to load an effect, then plays it, then moves time
// on by hand with UpdateBy before reading the motor levels. Time passes only in those explicit
// steps, so the expected levels can be worked out exactly.
constexpr uint32_t kType = 0xBA8879A4u;
constexpr uint32_t kMotor0First = 0x6A8C4FF7u, kMotor0Second = 0xD26D7CD6u;
constexpr uint32_t kMotor1First = 0x6A8C4FF8u;
// Keys inside a segment's set. In the data below curve 0 holds a constant level and curve 1 is a
// linear ramp; the rate counts passes a second, so a rate of 2 with one repeat lasts 0.5 s.
constexpr uint32_t kCurve = 0xB226B991u, kEnd = 0xC142A72Du, kRate = 0x5445AE54u, kRepeat = 0xC0E3DDC2u;

uint32_t H(const char* name) { return Kovan_Hash_NameNoCase(name); }
// Effects are stored under the name's hash continued over "PC", yet the tests ask for them by the
// plain name's hash, so a test passes only if the loader adds the suffix itself. Segment sets
// carry no suffix.
uint32_t PcSet(const char* name) { return Kovan_Hash_NameNoCaseContinue(H(name), "PC"); }

Kovan_PropertyEntryDesc Int(uint32_t key, int32_t value) {
  return Kovan_PropertyEntry_Make(key, Kovan_PropertyVariant::FromInt(value));
}
Kovan_PropertyEntryDesc Float(uint32_t key, float value) {
  return Kovan_PropertyEntry_Make(key, Kovan_PropertyVariant::FromFloat(value));
}
// The value is the plain hash of a segment set, so the segment must be stored under H(name), not
// PcSet(name).
Kovan_PropertyEntryDesc Names(uint32_t key, const char* set) {
  return Kovan_PropertyEntry_Make(key, Kovan_PropertyVariant::FromHash(H(set)));
}
Kovan_PropertySetDesc Set(uint32_t hash, std::vector<Kovan_PropertyEntryDesc> entries) {
  Kovan_PropertySetDesc set;
  set.m_uSetHash = hash;
  set.m_axEntries = std::move(entries);
  return set;
}

class BH_VibrationEffectsTest : public ::testing::Test {
 protected:
  // The pad is connected and the tween input service installed before force feedback starts. The
  // property sets are read last, ahead of any Ensure call in a test.
  void SetUp() override {
    Kovan_EntityMessages_Init();
    Kovan_XInput_TestReset();
    m_iUser = Kovan_XInput_TestConnect(true);
    Kovan_Tween_InstallInputService();
    Kovan_ForceFeedback_Init();
    // As the session's start leaves it: no entity to measure from, full strength.
    Kovan_ForceFeedback_SetListener(0, kKovanForceFeedbackNoListener);
    Kovan_PropertyCategoryDesc category;
    category.m_uHash = kBHVibrationCategory;
    // An effect without a type entry, such as Rear or Ramp, loads as type 0. Nothing does name a
    // type but no track, which is why it is expected not to load.
    category.m_axSets = {
        // A constant half level on motor 0 for one pass of a second; at most one at a time.
        Set(PcSet("Shot"), {Int(kType, 1), Names(kMotor0First, "HalfLevel")}),
        Set(PcSet("Rear"), {Names(kMotor1First, "Full")}),
        // The second segment names no rate: it keeps the first's 2 passes a second.
        Set(PcSet("Ramp"), {Names(kMotor0First, "Quick"), Names(kMotor0Second, "Half")}),
        Set(PcSet("Scripted"), {Int(kType, 2), Names(kMotor0First, "Full")}),
        Set(PcSet("Message"), {Int(kType, 1), Names(kMotor0First, "Full")}),
        Set(PcSet("Nothing"), {Int(kType, 0)}),
        Set(H("Full"), {Int(kCurve, 0), Float(kEnd, 1.0f), Float(kRate, 1.0f), Int(kRepeat, 1)}),
        Set(H("Quick"), {Int(kCurve, 1), Float(kEnd, 1.0f), Float(kRate, 2.0f), Int(kRepeat, 1)}),
        Set(H("Half"), {Float(kEnd, 0.5f)}),
        Set(H("HalfLevel"), {Int(kCurve, 0), Float(kEnd, 0.5f), Float(kRate, 1.0f), Int(kRepeat, 1)}),
    };
    const Kovan_Bytes body = Kovan_PropertyChunk_WriteBody(1, {category});
    Kovan_BufferStream in(body.data(), body.size());
    Kovan_PropertyDatabase_Read(in, static_cast<int64_t>(body.size()));
  }
  void TearDown() override {
    // Effects are cleared while force feedback and the property database are still up; the
    // remaining services then go down, with the entity messages last as they came up first.
    BH_VibrationEffects_Clear();
    Kovan_ForceFeedback_Shutdown();
    Kovan_PropertyDatabase_Clear();
    Kovan_XInput_TestReset();
    Kovan_EntityMessages_Shutdown();
  }
  // Takes 0 or 1 only, as it indexes a two-element array. The levels are those of the latest
  // UpdateBy, so a test steps time, if only by zero, before calling this.
  static float Motor(int32_t motor) {
    float levels[2] = {};
    Kovan_ForceFeedback_GetMotorLevels(&levels[0], &levels[1]);
    return levels[motor];
  }
  int32_t m_iUser = -1;
};

TEST_F(BH_VibrationEffectsTest, EffectsLoadTheirTracksFromThePcSets) {
  const struct {
    const char* name;
    bool loaded;
    bool motors[2];
    int32_t type;
  } cases[] = {{"Shot", true, {true, false}, 1},      {"Rear", true, {false, true}, 0},
               {"Ramp", true, {true, false}, 0},      {"Scripted", true, {true, false}, 2},
               {"Nothing", false, {false, false}, 0}, {"Absent", false, {false, false}, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(BH_VibrationEffects_Ensure(H(c.name)), c.loaded);
    BH_VibrationEffectInfo info;
    ASSERT_EQ(BH_VibrationEffects_GetInfo(H(c.name), &info), c.loaded);
    // An effect that did not load has no info to compare; GetInfo answering false is the whole
    // check for it.
    if (!c.loaded) continue;
    EXPECT_EQ(info.m_abTracks[0], c.motors[0]);
    EXPECT_EQ(info.m_abTracks[1], c.motors[1]);
    EXPECT_EQ(info.m_iType, c.type);
  }
  // Hash 0 stands for no effect and is refused.
  EXPECT_FALSE(BH_VibrationEffects_Ensure(0));
}

TEST_F(BH_VibrationEffectsTest, ASingleInstanceEffectPlayedTwiceIsOneInstanceUntilTheCleanUp) {
  BH_VibrationEffects_Ensure(H("Shot"));
  const int32_t first = BH_VibrationEffects_Play(H("Shot"), false, 1.0f);
  ASSERT_GE(first, 0);
  // A normal update between the two plays must not drop the running instance, or the second play
  // would get a new handle.
  BH_VibrationEffects_Update(false, 0.1f);
  EXPECT_EQ(BH_VibrationEffects_Play(H("Shot"), false, 1.0f), first);
  Kovan_ForceFeedback_UpdateBy(0.0f);
  EXPECT_EQ(Motor(0), 0.5f);  // one instance: two would sum to 1
  // The shot's single pass lasts one second, so a step of two seconds takes it past its end.
  Kovan_ForceFeedback_UpdateBy(2.0f);
  EXPECT_FALSE(Kovan_ForceFeedback_IsPlaying(first));
  // The effect goes on remembering its finished instance until an update with true as its first
  // argument; only after that is the stored handle expected to be -1.
  BH_VibrationEffects_Update(true, 0.0f);
  BH_VibrationEffectInfo info;
  BH_VibrationEffects_GetInfo(H("Shot"), &info);
  EXPECT_EQ(info.m_iInstance, -1);
  BH_VibrationEffects_Ensure(H("Scripted"));
  // A type 2 effect is refused by the plain Play with -1 and starts only through PlayAt, which
  // also takes a position.
  EXPECT_EQ(BH_VibrationEffects_Play(H("Scripted"), false, 1.0f), -1);
  EXPECT_GE(BH_VibrationEffects_PlayAt(H("Scripted"), {}, 10.0f, 1.0f, 1, 1.0f, 0.0f, 1.0f, false), 0);
}

TEST_F(BH_VibrationEffectsTest, MotorsFollowTheirOwnTracksAndReachThePad) {
  BH_VibrationEffects_Ensure(H("Rear"));
  BH_VibrationEffects_Play(H("Rear"), false, 1.0f);
  Kovan_ForceFeedback_UpdateBy(0.0f);
  Kovan_ForceFeedback_UpdateBy(0.25f);
  EXPECT_EQ(Motor(0), 0.0f);
  EXPECT_EQ(Motor(1), 1.0f);
  // Reads the simulated pad itself to check the last step of the path: motor 0 drives the left
  // speed and motor 1 the right, and level 1.0 becomes 65535, the top of the 16-bit range.
  const Kovan_XInput_UserRecord pad = Kovan_XInput_TestGetUser(static_cast<uint32_t>(m_iUser));
  EXPECT_EQ(pad.motors.leftMotorSpeed, 0);
  EXPECT_EQ(pad.motors.rightMotorSpeed, 65535);
}

// Effects play for the screen whose character the local player controls; the engine has
// a player for the first screen only, and the session's end returns to it.
TEST_F(BH_VibrationEffectsTest, EffectsPlayForTheLocalPlayersScreen) {
  BH_VibrationEffects_Ensure(H("Rear"));
  // Screen 0 comes again after screen 1 to show that a refused screen does not block later plays.
  const struct {
    int32_t screen;
    bool plays;
  } cases[] = {{0, true}, {1, false}, {0, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.screen);
    BH_VibrationEffects_SetPlayer(c.screen, 42);
    EXPECT_EQ(BH_VibrationEffects_Play(H("Rear"), false, 1.0f) >= 0, c.plays);
  }
  // Leaves screen 1 selected on purpose, so the last play succeeds only if Clear put the first
  // screen back. Ensure runs again because Clear comes after the earlier load.
  BH_VibrationEffects_SetPlayer(1, 42);
  BH_VibrationEffects_Clear();
  BH_VibrationEffects_Ensure(H("Rear"));
  EXPECT_GE(BH_VibrationEffects_Play(H("Rear"), false, 1.0f), 0);
}

TEST_F(BH_VibrationEffectsTest, ASegmentWithoutARateKeepsThePreviousSegmentsRate) {
  BH_VibrationEffects_Ensure(H("Ramp"));
  BH_VibrationEffects_Play(H("Ramp"), false, 1.0f);
  Kovan_ForceFeedback_UpdateBy(0.0f);
  Kovan_ForceFeedback_UpdateBy(0.25f);  // the quick linear ramp half way at 2 passes a second
  EXPECT_NEAR(Motor(0), 0.5f, 1e-4f);
  // Now 0.75 s in: the first segment took 0.5 s, and 0.25 s at 2 passes a second is half of the
  // second. Half way from 0 to its end level 0.5 is 0.25; at 1 pass a second it would be 0.125.
  Kovan_ForceFeedback_UpdateBy(0.5f);  // into the second segment, also linear, at the same rate
  EXPECT_NEAR(Motor(0), 0.25f, 1e-4f);
}

// The three calls differ only in state: before the Message effect is loaded the rumble is refused,
// once loaded it starts, and while that instance still runs another is refused.
TEST_F(BH_VibrationEffectsTest, TheScriptedRumbleNeedsTheMessageEffectLoadedAndIdle) {
  const BH_VibrationCustomTrack motor0{1.0f, 1.0f, 1.0f, 1, 0};
  const BH_VibrationCustomTrack still{};
  EXPECT_EQ(BH_VibrationEffects_PlayCustom(motor0, still), -1);
  BH_VibrationEffects_Ensure(H("Message"));
  const int32_t handle = BH_VibrationEffects_PlayCustom(motor0, still);
  EXPECT_GE(handle, 0);
  EXPECT_EQ(BH_VibrationEffects_PlayCustom(motor0, still), -1);
  Kovan_ForceFeedback_UpdateBy(0.0f);
  EXPECT_EQ(Motor(0), 1.0f);
  EXPECT_EQ(Motor(1), 0.0f);
}

TEST_F(BH_VibrationEffectsTest, TheScriptedMessageIsTakenOnlyWhole) {
  BH_VibrationEffects_Ensure(H("Message"));
  // A whole message is 32 bytes: six floats, three for motor 1 and then three for motor 0,
  // followed by two 32-bit counts in the same motor order. A shorter length leaves the buffer
  // zeroed, since copying the values would run past its end.
  const auto payload = [](float level, int32_t length) {
    std::vector<uint8_t> bytes(static_cast<size_t>(length), 0);
    const float values[6] = {0.0f, 0.0f, 0.0f, level, level, 1.0f};  // motor 1 still, motor 0 flat at `level`
    const int32_t counts[2] = {0, 1};
    if (length >= 32) {
      std::memcpy(bytes.data(), values, sizeof(values));
      std::memcpy(bytes.data() + sizeof(values), counts, sizeof(counts));
    }
    return bytes;
  };
  // The good payload comes last and has its own level, 0.75. Had a refused one started at 1.0, the
  // level read after the loop would show it.
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
    bool taken;
  } cases[] = {{"short", payload(1.0f, 28), false},
               {"long", payload(1.0f, 36), false},
               {"not a number", payload(std::nanf(""), 32), false},
               {"whole", payload(0.75f, 32), true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(BH_VibrationEffects_OnScriptedMessage(c.bytes.data(), static_cast<uint32_t>(c.bytes.size())),
              c.taken);
  }
  Kovan_ForceFeedback_UpdateBy(0.0f);
  EXPECT_FLOAT_EQ(Motor(0), 0.75f);
  EXPECT_EQ(Motor(1), 0.0f);
}

}  // namespace
