// Action maps and their bindings, evaluated frame by frame on owner stacks.
#include "engine/app/input/Kovan_InputActionMap.h"

#include <cmath>

#include "engine/app/input/Kovan_InputActionStacks.h"
#include "engine/app/input/Kovan_InputAlloc.h"
#include "tests/app/input/Kovan_InputTestSupport.h"

namespace {

// Exercises action maps by pressing keys and moving an axis, running frames and reading channel
// values. ActionMapTest puts a four-channel map on an owner's stack, which gets it evaluated by
// each Frame; the stack tests further down work on bare InputTest and create their own owners.
// Frame length matters throughout, since a frame counts as 0.02 s and times in seconds become
// frame counts. Many tests run one frame with the keys up before pressing, because a binding
// ignores a key until it has seen it released.
constexpr int32_t kW = 'w';
constexpr int32_t kS = 's';
constexpr uint32_t kOwner = 7;
constexpr int32_t kStick = kKovanInputAxisStickX;

// A map on an owner's stack, so that every frame evaluates it.
class ActionMapTest : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    StartInput();
    // Fails the test right away if the owner can't be created; otherwise frames would never reach
    // the map and values would just stay 0.
    ASSERT_TRUE(Kovan_Input_CreateOwner(kOwner, &map_));
  }
  static void Press(int32_t code) { Kovan_Input_PressKey(code); }
  static void Release(int32_t code) { Kovan_Input_ReleaseKey(code); }

  // Channels 0 to 3; index 4 is the first one out of range.
  Kovan_Input_ActionMap map_{4};
};

// The result is the strongest positive value plus the strongest negative one, not a plain sum.
// With 1, -1 and -0.5 that is 1 - 1 = 0, and without W it is -1, not -1.5. The scale is applied
// afterwards: -1 * 2 = -2.
TEST_F(ActionMapTest, OppositeBindingsCancelAndTheStrongestOfEachSideWins) {
  map_.AddKeyBinding(0, kW, Kovan_Input_KeyBinding::kHeld, 1.0f);
  map_.AddKeyBinding(0, kS, Kovan_Input_KeyBinding::kHeld, -1.0f);
  map_.AddKeyBinding(0, 'x', Kovan_Input_KeyBinding::kHeld, -0.5f);
  Frame();  // both keys seen up once, so their bindings count from now on
  Press(kW);
  Press(kS);
  Press('x');
  Frame();
  EXPECT_FLOAT_EQ(map_.GetValue(0), 0.0f);
  Release(kW);
  Frame();
  EXPECT_FLOAT_EQ(map_.GetValue(0), -1.0f);
  map_.SetScale(0, 2.0f);
  Frame();
  EXPECT_FLOAT_EQ(map_.GetValue(0), -2.0f);
}

TEST_F(ActionMapTest, PressedFiresForExactlyOneFramePerPress) {
  map_.AddKeyBinding(1, kW, Kovan_Input_KeyBinding::kPressed, 1.0f);
  Frame();
  Press(kW);
  Frame();
  EXPECT_FLOAT_EQ(map_.GetValue(1), 1.0f);
  // The key is still down, but a press counts once. It takes a release seen by a frame before the
  // next press fires.
  Frames(3);
  EXPECT_FLOAT_EQ(map_.GetValue(1), 0.0f);
  Release(kW);
  Frame();
  Press(kW);
  Frame();
  EXPECT_FLOAT_EQ(map_.GetValue(1), 1.0f);
}

// Keeps a key that is already down from acting in a menu that has just opened. Both trigger kinds
// have to wait, the held one too.
TEST_F(ActionMapTest, KeyHeldWhenItsMapBecomesActiveWaitsForARelease) {
  Kovan_Input_ActionMap menu(1);
  menu.AddKeyBinding(0, kW, Kovan_Input_KeyBinding::kPressed, 1.0f);
  menu.AddKeyBinding(0, kS, Kovan_Input_KeyBinding::kHeld, 1.0f);
  Press(kW);
  Press(kS);
  Frame();
  Kovan_Input_PushActionMap(kOwner, &menu);
  Frames(3);
  EXPECT_FLOAT_EQ(menu.GetValue(0), 0.0f);
  Release(kW);
  Release(kS);
  // Shows the menu both keys up, which makes its bindings count from here on.
  Frame();
  Press(kS);
  Frame();
  EXPECT_FLOAT_EQ(menu.GetValue(0), 1.0f);
  // The stack refers to maps by address, so the local menu is taken off before it goes out of
  // scope.
  Kovan_Input_PopActionMap(kOwner);
}

// A not-held binding gives its value from the first frame on, while a released one needs a press
// first and then lasts a single frame.
TEST_F(ActionMapTest, ReleasedAndNotHeldTriggers) {
  map_.AddKeyBinding(0, kW, Kovan_Input_KeyBinding::kReleased, 1.0f);
  map_.AddKeyBinding(1, kW, Kovan_Input_KeyBinding::kNotHeld, 1.0f);
  Frame();
  EXPECT_FLOAT_EQ(map_.GetValue(1), 1.0f);
  Press(kW);
  Frame();
  EXPECT_FLOAT_EQ(map_.GetValue(0), 0.0f);
  EXPECT_FLOAT_EQ(map_.GetValue(1), 0.0f);
  Release(kW);
  Frame();
  EXPECT_FLOAT_EQ(map_.GetValue(0), 1.0f);
  Frame();
  EXPECT_FLOAT_EQ(map_.GetValue(0), 0.0f);
}

// Each frame covers 0.02 / 0.5 = 4 percent of what is left, so the value runs 0.04, 0.0784 and so
// on to about 0.185 after five frames. It nears the target without stepping evenly.
TEST_F(ActionMapTest, RiseTimeMovesAFixedShareOfTheRemainingDistance) {
  map_.AddAxisBinding(0, kStick, 1.0f, 0.5f, -1.0f, Kovan_Input_AxisBinding::kBoth, 1.0f);
  float expected = 0.0f;
  for (int frame = 0; frame < 5; ++frame) {
    FrameWithAxis(kStick, 1.0f);
    expected += (1.0f - expected) * 0.04f;  // 0.02 s / 0.5 s
    EXPECT_NEAR(map_.GetValue(0), expected, 1e-6f);
  }
  // The way back uses the same 4 percent, so one frame leaves 96 percent of the top value.
  const float top = expected;
  FrameWithAxis(kStick, 0.0f);  // a negative fall time returns at the rise rate
  EXPECT_NEAR(map_.GetValue(0), top * 0.96f, 1e-6f);
}

// One axis input and its shaped result. The name becomes part of the test's name, so it has to be
// unique and made of letters, digits or underscores.
struct AxisCase {
  const char* name;
  int32_t filter;
  float exponent;
  float input;
  float expected;
};

// Adds the parameter through WithParamInterface, because ActionMapTest already brings in the Test
// base class and TestWithParam would add a second one.
class AxisResponseTest : public ActionMapTest, public ::testing::WithParamInterface<AxisCase> {};

TEST_P(AxisResponseTest, FilterAndExponentShapeTheValue) {
  const AxisCase& c = GetParam();
  // Zero rise and fall times let a single frame reach the final value.
  map_.AddAxisBinding(0, kStick, 1.0f, 0.0f, 0.0f, c.filter, c.exponent);
  FrameWithAxis(kStick, c.input);
  EXPECT_NEAR(map_.GetValue(0), c.expected, 1e-6f);
}

// Filter 0 passes both signs, 1 keeps positive input, and 2 keeps negative input and turns it
// positive. The exponent works on the size and the sign is kept, so -0.5 squared gives -0.25.
INSTANTIATE_TEST_SUITE_P(Cases, AxisResponseTest,
                         ::testing::Values(AxisCase{"Plain", 0, 1.0f, -0.5f, -0.5f},
                                           AxisCase{"Squared", 0, 2.0f, -0.5f, -0.25f},
                                           AxisCase{"PositiveOnlyDropsNegative", 1, 1.0f, -0.5f, 0.0f},
                                           AxisCase{"PositiveOnlyKeepsPositive", 1, 1.0f, 0.5f, 0.5f},
                                           AxisCase{"NegativeOnlyFlips", 2, 1.0f, -0.5f, 0.5f},
                                           AxisCase{"NegativeOnlyDropsPositive", 2, 1.0f, 0.5f, 0.0f}),
                         [](const ::testing::TestParamInfo<AxisCase>& info) { return info.param.name; });

TEST_F(ActionMapTest, LinkedAxisReadsLiveSettings) {
  // The binding reads this variable through a pointer whenever it is evaluated, so it has to
  // outlive the frames below. Changing it from 1 to 3 takes 0.5 to 0.125 without a new binding.
  float exponent = 1.0f;
  map_.AddAxisBindingLinked(0, kStick, 1.0f, nullptr, nullptr, 0, &exponent);
  FrameWithAxis(kStick, 0.5f);
  EXPECT_FLOAT_EQ(map_.GetValue(0), 0.5f);
  exponent = 3.0f;
  FrameWithAxis(kStick, 0.5f);
  EXPECT_FLOAT_EQ(map_.GetValue(0), 0.125f);
}

// With a hold time of 1 s, 25 frames make 0.5 s and read as 0.5. Fifty frames come to 1 up to
// float rounding, hence the tolerance; five more put it clearly past completion, where the plain
// weight is expected.
TEST_F(ActionMapTest, HoldWithProgressReadsTheShareOfTheHoldTime) {
  map_.AddHoldBinding(0, kW, 1.0f, 1.0f, 1, 0);
  Frame();
  Press(kW);
  Frames(25);
  EXPECT_NEAR(map_.GetValue(0), 0.5f, 1e-5f);
  EXPECT_NEAR(map_.GetAnalog(0), 0.5f, 1e-5f);
  Frames(25);
  EXPECT_NEAR(map_.GetValue(0), 1.0f, 1e-5f);  // frame times add up in floats
  Frames(5);
  EXPECT_FLOAT_EQ(map_.GetValue(0), 1.0f) << "complete: no longer a share";
  Release(kW);
  Frame();
  EXPECT_FLOAT_EQ(map_.GetValue(0), 0.0f);
}

TEST_F(ActionMapTest, HoldReportingOnceFiresOnTheFrameItCompletes) {
  // 0.1 s is about five frames, and the key stays down for 20. Counting the frames with a value
  // shows that completion reports once, without fixing the exact frame.
  map_.AddHoldBinding(0, kW, 0.1f, 1.0f, 0, 2);
  Frame();
  Press(kW);
  int fired = 0;
  for (int frame = 0; frame < 20; ++frame) {
    Frame();
    if (map_.GetValue(0) > 0.0f) ++fired;
  }
  EXPECT_EQ(fired, 1);
}

// Number of frames the key stays down, and whether its release fires.
struct TapCase {
  int pressFrames;
  bool fires;
};

class KeyTapTest : public ActionMapTest, public ::testing::WithParamInterface<TapCase> {};

// The value has to stay 0 for as long as the key is down, since the length of the press is known
// at the release. The tap then lasts one frame.
TEST_P(KeyTapTest, FiresOnTheReleaseOfAShortPressOnly) {
  map_.AddKeyTapBinding(0, kW, 0.3f, 1.0f);
  Frame();
  Press(kW);
  for (int frame = 0; frame < GetParam().pressFrames; ++frame) {
    Frame();
    EXPECT_FLOAT_EQ(map_.GetValue(0), 0.0f);
  }
  Release(kW);
  Frame();
  EXPECT_FLOAT_EQ(map_.GetValue(0), GetParam().fires ? 1.0f : 0.0f);
  Frame();
  EXPECT_FLOAT_EQ(map_.GetValue(0), 0.0f);
}

// The limit of 0.3 s is 15 frames of 0.02 s. Fifteen still counts as a tap; sixteen is too long.
INSTANTIATE_TEST_SUITE_P(PressLengths, KeyTapTest,
                         ::testing::Values(TapCase{10, true}, TapCase{15, true}, TapCase{16, false},
                                           TapCase{25, false}));

// The allowed gap is 0.1 s, or five frames. Two released frames (0.04 s) keep the series going,
// ten (0.2 s) break it.
TEST_F(ActionMapTest, DoubleTapNeedsTheSecondPressWithinTheGap) {
  map_.AddKeyMultiTapBinding(0, kW, 2, 2, 0.3f, 0.1f, 1.0f);
  const auto tap = [](int releasedFrames) {
    Press(kW);
    Frames(2);
    Release(kW);
    Frames(releasedFrames);
  };
  Frame();
  tap(2);
  Press(kW);
  Frame();
  EXPECT_FLOAT_EQ(map_.GetValue(0), 1.0f) << "second press 0.04 s after the first release";
  Release(kW);
  // 0.4 s of rest is well past the gap, so the first series can't run into the second.
  Frames(20);
  tap(10);
  Press(kW);
  Frame();
  EXPECT_FLOAT_EQ(map_.GetValue(0), 0.0f) << "gap of 0.2 s starts a new series";
}

TEST_F(ActionMapTest, AxisTapFiresWhileTheAxisStaysBeyondTheThreshold) {
  // The negative threshold also picks the side: -0.6 is beyond -0.5, while -0.4 falls short and
  // 0.6 lies on the other side. Unlike a key tap, this one keeps its value for as long as the axis
  // stays there.
  map_.AddMultiTapBinding(0, kStick, 1, 0, 1.0f, 0.1f, -0.5f, 1.0f);
  FrameWithAxis(kStick, -0.4f);
  EXPECT_FLOAT_EQ(map_.GetValue(0), 0.0f);
  for (int frame = 0; frame < 5; ++frame) {
    FrameWithAxis(kStick, -0.6f);
    EXPECT_FLOAT_EQ(map_.GetValue(0), 1.0f);
  }
  FrameWithAxis(kStick, 0.6f);  // beyond on the other side is not "pressed"
  EXPECT_FLOAT_EQ(map_.GetValue(0), 0.0f);
}

TEST_F(ActionMapTest, CombinationMultipliesOrAddsItsBindings) {
  // Makes a new binding at each call, so the two combinations share no binding and each tracks its
  // keys on its own.
  auto held = [](int32_t key, float weight) {
    return Kovan_Input_New<Kovan_Input_KeyBinding>(key, Kovan_Input_KeyBinding::kHeld, weight);
  };
  // With W alone the product is 1 * 0 = 0 and the sum 0.75 + 0 = 0.75. With both keys the sum
  // would be 1.5 and is limited to 1.
  map_.AddComboBinding(0, held(kW, 1.0f), held(kS, 1.0f), 1.0f, Kovan_Input_ComboBinding::kModeProduct);
  map_.AddComboBinding(1, held(kW, 0.75f), held(kS, 0.75f), 1.0f, Kovan_Input_ComboBinding::kModeSum);
  Frame();
  Press(kW);
  Frame();
  EXPECT_FLOAT_EQ(map_.GetValue(0), 0.0f);
  EXPECT_FLOAT_EQ(map_.GetValue(1), 0.75f);
  Press(kS);
  Frame();
  EXPECT_FLOAT_EQ(map_.GetValue(0), 1.0f);
  EXPECT_FLOAT_EQ(map_.GetValue(1), 1.0f) << "the sum is kept to 1";
  EXPECT_FLOAT_EQ(map_.GetAnalog(1), 1.0f);
}

TEST_F(ActionMapTest, ChannelsOutOfRangeAddAndReadNothing) {
  EXPECT_EQ(map_.AddKeyBinding(4, kW, 0, 1.0f), nullptr);
  EXPECT_EQ(map_.AddKeyBinding(-1, kW, 0, 1.0f), nullptr);
  // Both the channel and the binding are unusable here; the call reports false.
  EXPECT_FALSE(map_.AddBinding(9, nullptr));
  EXPECT_EQ(map_.CountBindings(4), 0);
  EXPECT_FLOAT_EQ(map_.GetValue(4), 0.0f);
  EXPECT_FLOAT_EQ(map_.GetAnalog(-1), 0.0f);
  map_.AddKeyBinding(3, kW, 0, 1.0f);
  map_.AddKeyBinding(3, kS, 0, 1.0f);
  EXPECT_EQ(map_.CountBindings(3), 2);
  // A map without channels can still be evaluated, and there is nothing for it to do.
  Kovan_Input_ActionMap empty(0);
  empty.Evaluate();
  EXPECT_EQ(empty.GetChannelCount(), 0u);
}

// The keep flag is set on the binding, yet the map's value has to read 0 while it is inactive.
// After Activate the key is still down, so the not-held binding gives 0 as well.
TEST_F(ActionMapTest, InactiveMapContributesNothing) {
  Kovan_Input_KeyBinding* binding = map_.AddKeyBinding(0, kW, Kovan_Input_KeyBinding::kNotHeld, 1.0f);
  binding->SetKeepWhileInactive(true);
  Frame();
  Press(kW);
  map_.Deactivate();
  Frame();
  EXPECT_FLOAT_EQ(map_.GetValue(0), 0.0f) << "an inactive map contributes nothing";
  map_.Activate();
  Frame();
  EXPECT_FLOAT_EQ(map_.GetValue(0), 0.0f);
}

// Owners and stacks ------------------------------------------------------------------

using ActionStacksTest = InputTest;

// An owner id can be created once, and pushing for an unknown id returns null. The same map may be
// offered again after a refusal, as pushed is here.
TEST_F(ActionStacksTest, OnlyTheTopOfAStackIsActive) {
  Kovan_Input_ActionMap base(1);
  Kovan_Input_ActionMap pushed(1);
  ASSERT_TRUE(Kovan_Input_CreateOwner(1, &base));
  EXPECT_FALSE(Kovan_Input_CreateOwner(1, &pushed));
  EXPECT_EQ(Kovan_Input_PushActionMap(1, &pushed), &pushed);
  EXPECT_EQ(Kovan_Input_PushActionMap(2, &pushed), nullptr);
  EXPECT_FALSE(base.IsActive());
  EXPECT_TRUE(pushed.IsActive());
  EXPECT_EQ(Kovan_Input_GetTopActionMap(1), &pushed);
  // Pop returns the map that is now on top, not the one taken off. Null therefore comes back when
  // the last map goes, and also for an empty stack or an unknown owner.
  EXPECT_EQ(Kovan_Input_PopActionMap(1), &base);
  EXPECT_TRUE(base.IsActive());
  EXPECT_FALSE(pushed.IsActive());
  EXPECT_EQ(Kovan_Input_PopActionMap(1), nullptr);
  EXPECT_EQ(Kovan_Input_PopActionMap(1), nullptr);
  EXPECT_EQ(Kovan_Input_PopActionMap(3), nullptr);
}

// Two owners, one with two maps on its stack, show that a global map silences them all and that
// its removal wakes just the map on top of each stack.
TEST_F(ActionStacksTest, GlobalMapsOverrideEveryOwnerAndGiveItBack) {
  Kovan_Input_ActionMap first(1);
  Kovan_Input_ActionMap firstPushed(1);
  Kovan_Input_ActionMap second(1);
  Kovan_Input_ActionMap menu(1);
  Kovan_Input_ActionMap dialog(1);
  Kovan_Input_CreateOwner(1, &first);
  Kovan_Input_PushActionMap(1, &firstPushed);
  uint32_t automatic = 0;
  ASSERT_TRUE(Kovan_Input_CreateOwnerAuto(&second, &automatic));
  EXPECT_NE(automatic, 1u);

  Kovan_Input_PushGlobalActionMap(&menu);
  EXPECT_FALSE(firstPushed.IsActive());
  EXPECT_FALSE(second.IsActive());
  EXPECT_TRUE(menu.IsActive());
  // While a global map is in place it is also the answer for an owner's top.
  EXPECT_EQ(Kovan_Input_GetTopActionMap(1), &menu);
  EXPECT_EQ(Kovan_Input_GetGlobalActionMap(), &menu);

  Kovan_Input_PushGlobalActionMap(&dialog);
  EXPECT_FALSE(menu.IsActive());
  // Taking out a map that isn't on top must leave the active one alone. A second removal finds
  // nothing and returns false.
  EXPECT_TRUE(Kovan_Input_RemoveGlobalActionMap(&menu));  // from below the top
  EXPECT_TRUE(dialog.IsActive());
  EXPECT_FALSE(Kovan_Input_RemoveGlobalActionMap(&menu));

  // The last global map goes, so there is no new top to return and the owners get their maps back.
  EXPECT_EQ(Kovan_Input_PopGlobalActionMap(), nullptr);
  EXPECT_FALSE(dialog.IsActive());
  EXPECT_TRUE(firstPushed.IsActive());
  EXPECT_TRUE(second.IsActive());
  EXPECT_FALSE(first.IsActive()) << "only each owner's top comes back";
}

// The owner's map is on top of its own stack from the start, but it has to wait until no global
// map is left.
TEST_F(ActionStacksTest, OwnerCreatedUnderAGlobalMapStartsInactive) {
  Kovan_Input_ActionMap menu(1);
  Kovan_Input_ActionMap player(1);
  Kovan_Input_PushGlobalActionMap(&menu);
  Kovan_Input_CreateOwner(5, &player);
  EXPECT_FALSE(player.IsActive());
  Kovan_Input_PopGlobalActionMap();
  EXPECT_TRUE(player.IsActive());
}

TEST_F(ActionStacksTest, RemovingTheOwnerOfAMap) {
  Kovan_Input_ActionMap map(1);
  Kovan_Input_ActionMap other(1);
  Kovan_Input_CreateOwner(9, &map);
  // This map is on no stack, so no owner matches it. Removing by the right map deletes the whole
  // owner, which is why RemoveOwner finds nothing afterwards.
  EXPECT_FALSE(Kovan_Input_RemoveOwnerOfMap(&other));
  EXPECT_TRUE(Kovan_Input_RemoveOwnerOfMap(&map));
  EXPECT_EQ(Kovan_Input_GetTopActionMap(9), nullptr);
  EXPECT_FALSE(Kovan_Input_RemoveOwner(9));
}

// A binding that removes its owner while the frame walks the owners.
class RemovingBinding : public Kovan_Input_Binding {
 public:
  explicit RemovingBinding(uint32_t owner) : Kovan_Input_Binding(0, 1.0f), owner_(owner) {}
  void Reset() override {}
  // Notes what the walk allows from inside: whether the removal was accepted, and whether the
  // owner can still be found straight after it. Both outputs are set so that the map reads defined
  // values.
  void Evaluate(bool, float* value, float* analog) override {
    removed = Kovan_Input_RemoveOwner(owner_);
    stillThere = Kovan_Input_GetTopActionMap(owner_) != nullptr;
    *value = *analog = 0.0f;
  }
  uint32_t GetTypeId() const override { return 1; }
  bool removed = false;
  bool stillThere = false;

 private:
  uint32_t owner_;
};

// A removal asked for during the walk returns true at once but takes effect when the walk has
// ended, so the walk doesn't lose the entry it stands on. After it the id is free, as the new
// owner 3 proves.
TEST_F(ActionStacksTest, OwnerRemovedDuringTheWalkGoesAfterIt) {
  Kovan_Input_ActionMap map(1);
  // The pointer stays usable after the owner is gone, because the binding belongs to the local map
  // and not to the owner.
  RemovingBinding* binding = Kovan_Input_New<RemovingBinding>(3u);
  map.AddBinding(0, binding);
  Kovan_Input_CreateOwner(3, &map);
  Kovan_Input_ActionMap late(1);
  Kovan_Input_UpdateActionMaps();
  EXPECT_TRUE(binding->removed);
  EXPECT_TRUE(binding->stillThere);
  EXPECT_EQ(Kovan_Input_GetTopActionMap(3), nullptr);
  EXPECT_TRUE(Kovan_Input_CreateOwner(3, &late));
}

TEST_F(ActionStacksTest, ResetAllClearsValues) {
  // Unlike ActionMapTest, this fixture doesn't start the input layer, and key presses need it.
  StartInput();
  Kovan_Input_ActionMap map(1);
  map.AddKeyBinding(0, kW, Kovan_Input_KeyBinding::kHeld, 1.0f);
  Kovan_Input_CreateOwner(4, &map);
  Frame();
  Kovan_Input_PressKey(kW);
  Frame();
  ASSERT_FLOAT_EQ(map.GetValue(0), 1.0f);
  Kovan_Input_ReleaseKey(kW);
  // No frame runs between the release and the check, so the 0 comes from the reset and not from an
  // evaluation.
  Kovan_Input_ResetState();
  Kovan_Input_ResetAllActionMaps();
  EXPECT_FLOAT_EQ(map.GetValue(0), 0.0f);
}

}  // namespace
