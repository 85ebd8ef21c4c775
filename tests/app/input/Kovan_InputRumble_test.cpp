// Rumble through the input device model's recorded motors and force effect.
#include "engine/app/input/Kovan_InputRumble.h"

#include <vector>

#include "platform/input/Kovan_PlatformPads.h"
#include "platform/input/Kovan_PlatformXInput.h"
#include "tests/app/input/Kovan_InputTestSupport.h"

namespace {

class InputRumbleTest : public InputTest {
 protected:
  // The strengths and the tween service live outside the fixture and would carry over into the
  // next test. Rumble is shut down first, while the input layer it works on is still there.
  void TearDown() override {
    Kovan_Input_ShutdownRumble();
    Kovan_Input_SetRumbleStrengths(0.0f, 0.0f);
    Kovan_Input_SetTweenService({});
    InputTest::TearDown();
  }
  // Attaches the pad, starts the input layer and makes the pad active; the pad's id.
  static int32_t StartWithActivePad(const Kovan_PadDesc& desc) {
    // The pad is attached before the start because the pad list is built there; one attached later
    // would not be at index 0.
    const int32_t pad = Kovan_Pad_TestAttach(desc);
    StartInput();
    Kovan_Guid guid;
    // These are EXPECT and not ASSERT because a fatal assertion can only be used in a function
    // that returns void.
    EXPECT_TRUE(Kovan_Input_GetPadGuid(0, &guid));
    EXPECT_TRUE(Kovan_Input_SelectPad(guid));
    return pad;
  }
};

Kovan_PadDesc XInputPad(bool rumbleCapable) {
  Kovan_PadDesc desc;
  desc.kind = Kovan_PadKind::XInput;
  desc.vendorId = 0x045E;
  desc.productId = 0x028E;
  desc.rumbleCapable = rumbleCapable;
  return desc;
}

// User numbers follow the order of attaching, so the pad without motors is user 0. It must not be
// sent any motor state at all, not even zeros.
TEST_F(InputRumbleTest, CapableXInputUsersGetBothMotorSpeeds) {
  Kovan_Pad_TestAttach(XInputPad(false));
  Kovan_Pad_TestAttach(XInputPad(true));
  StartInput();
  Kovan_Input_InitRumble();
  EXPECT_FALSE(Kovan_Input_IsRumbleCapable(0));
  EXPECT_TRUE(Kovan_Input_IsRumbleCapable(1));
  Kovan_Input_SetRumbleStrengths(0.5f, 1.0f);
  Kovan_Input_ApplyRumble();
  // The speed is the strength times 65535 with the fraction cut off: 0.5 gives 32767.5 and so
  // 32767.
  EXPECT_EQ(Kovan_XInput_TestGetUser(1).motors.leftMotorSpeed, 32767);
  EXPECT_EQ(Kovan_XInput_TestGetUser(1).motors.rightMotorSpeed, 65535);
  EXPECT_EQ(Kovan_XInput_TestGetUser(0).setStateCalls, 0);
}

TEST_F(InputRumbleTest, StrengthsOutsideTheRangeAreKeptToIt) {
  Kovan_Pad_TestAttach(XInputPad(true));
  StartInput();
  Kovan_Input_InitRumble();
  // 3.0 is treated as 1 and -2.0 as 0. Unclamped, both products would fall outside the motors'
  // 16-bit range.
  Kovan_Input_SetRumbleStrengths(3.0f, -2.0f);
  Kovan_Input_ApplyRumble();
  EXPECT_EQ(Kovan_XInput_TestGetUser(0).motors.leftMotorSpeed, 65535);
  EXPECT_EQ(Kovan_XInput_TestGetUser(0).motors.rightMotorSpeed, 0);
}

TEST_F(InputRumbleTest, StopRetriesWhileBusyButGivesUp) {
  Kovan_Pad_TestAttach(XInputPad(true));
  StartInput();
  Kovan_Input_InitRumble();
  Kovan_Input_SetRumbleStrengths(1.0f, 1.0f);
  Kovan_Input_ApplyRumble();
  // The model answers busy three times and then accepts. A stop that tried only once would leave
  // the motors running.
  Kovan_XInput_TestSetBusy(0, 3);
  Kovan_Input_StopRumble();
  EXPECT_EQ(Kovan_XInput_TestGetUser(0).motors.leftMotorSpeed, 0) << "stopped after three busy answers";
  Kovan_Input_ApplyRumble();
  Kovan_XInput_TestSetBusy(0, 1000000);
  // The call counter runs on through the whole test, so only the difference belongs to this stop.
  const int32_t callsBefore = Kovan_XInput_TestGetUser(0).setStateCalls;
  Kovan_Input_StopRumble();  // a pad busy for ever must not hang
  EXPECT_LT(Kovan_XInput_TestGetUser(0).setStateCalls - callsBefore, 100);
}

// The effect has one strength and follows the first motor only. It is made once at initialisation
// and afterwards only started, stopped or given a new gain.
TEST_F(InputRumbleTest, DirectInputPadPlaysTheForceEffectWhileTheFirstMotorRuns) {
  Kovan_PadDesc desc;
  desc.productName = "USB Vibration Gamepad";
  desc.forceFeedback = true;
  const int32_t pad = StartWithActivePad(desc);
  Kovan_Input_InitRumble();
  Kovan_PadRecord record = Kovan_Pad_TestGetRecord(pad);
  ASSERT_TRUE(record.effectExists);
  // In DirectInput this duration means infinite and 10000 is the full magnitude, so the effect
  // plays until it is stopped and its gain alone sets the strength.
  EXPECT_EQ(record.effect.duration, 0xFFFFFFFFu);
  EXPECT_EQ(record.effect.magnitude, 10000);
  EXPECT_EQ(record.effect.axisCount, 1);
  Kovan_Input_SetRumbleStrengths(0.25f, 0.0f);
  Kovan_Input_ApplyRumble();
  Kovan_Input_ApplyRumble();
  // The record is a copy, so it has to be fetched again to see what the calls changed.
  record = Kovan_Pad_TestGetRecord(pad);
  EXPECT_TRUE(record.effectPlaying);
  EXPECT_EQ(record.effectStarts, 1) << "started once, not every frame";
  // 0.25 of the full gain of 10000.
  EXPECT_EQ(record.effect.gain, 2500u);
  Kovan_Input_SetRumbleStrengths(0.0f, 0.5f);
  // The second motor's strength does not count here: with the first at 0 the effect stops.
  Kovan_Input_ApplyRumble();
  EXPECT_FALSE(Kovan_Pad_TestGetRecord(pad).effectPlaying);
}

TEST_F(InputRumbleTest, ResettingThePadReleasesItsEffect) {
  Kovan_PadDesc desc;
  desc.forceFeedback = true;
  const int32_t pad = StartWithActivePad(desc);
  Kovan_Input_InitRumble();
  ASSERT_TRUE(Kovan_Pad_TestGetRecord(pad).effectExists);
  // The effect belongs to the pad's device, so it has to go when the device does. Applying
  // strengths afterwards must cope with there being no effect.
  Kovan_Input_ResetPad();
  EXPECT_FALSE(Kovan_Pad_TestGetRecord(pad).effectExists);
  Kovan_Input_SetRumbleStrengths(1.0f, 1.0f);
  Kovan_Input_ApplyRumble();  // no effect left to touch
  EXPECT_FALSE(Kovan_Pad_TestGetRecord(pad).effectPlaying);
}

// The service's functions capture nothing, so they record through this variable. Being global, it
// is cleared at the start of the test.
std::vector<float> g_tweenRates;

TEST_F(InputRumbleTest, PatternsAreMadeThroughTheTweenService) {
  g_tweenRates.clear();
  Kovan_TweenService service;
  service.create = [](const Kovan_RumbleSegment& first) {
    g_tweenRates.push_back(first.rate);
    // The handle is the number of rates recorded so far, so the first tween gets 1. Appended
    // segments are counted too, so later handles can skip numbers.
    return static_cast<int32_t>(g_tweenRates.size());
  };
  service.append = [](int32_t, const Kovan_RumbleSegment& segment) { g_tweenRates.push_back(segment.rate); };
  Kovan_Input_SetTweenService(service);
  Kovan_Input_InitRumble();
  // Created and appended segments go into one list, which pins the order in which the patterns are
  // built as well as their rates.
  EXPECT_EQ(g_tweenRates, (std::vector<float>{2.5f, 1.0f, 2.5f, 1.0f, 2.5f, 0.5f, 5.0f, 2.0f, 1.0f}));
  const Kovan_RumblePattern* first = Kovan_Input_GetRumblePattern(1);
  ASSERT_NE(first, nullptr);
  // Pattern 1 leaves its first motor without a tween, so the very first tween made, handle 1,
  // belongs to its second motor.
  EXPECT_EQ(first->tweens[0], kKovanRumbleNoTween);
  EXPECT_EQ(first->tweens[1], 1);
  EXPECT_EQ(Kovan_Input_GetRumblePattern(3)->motors[0].segmentCount, 2);
  // Pattern numbers start at 1; 0 and 5 are outside the range and give null.
  EXPECT_EQ(Kovan_Input_GetRumblePattern(0), nullptr);
  EXPECT_EQ(Kovan_Input_GetRumblePattern(5), nullptr);
}

}  // namespace
