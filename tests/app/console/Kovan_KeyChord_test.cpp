// Key chords over the input state: held and pressed with the masked modifiers, and
// which pairs of chords can fire together.
#include "engine/app/console/Kovan_KeyChord.h"

#include "tests/app/input/Kovan_InputTestSupport.h"

namespace {

constexpr int32_t kCodeS = 's';
constexpr int32_t kCodeShift = 272;
constexpr int32_t kCodeCtrl = 273;
constexpr int32_t kCodeAlt = 274;

constexpr uint8_t kShift = kKovanKeyChordShift;
constexpr uint8_t kCtrl = kKovanKeyChordCtrl;
constexpr uint8_t kAlt = kKovanKeyChordAlt;
// All three bits; used as a mask, it makes a chord demand an exact set of modifiers.
constexpr uint8_t kAll = kShift | kCtrl | kAlt;

class KeyChordTest : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    StartInput();
    // Runs one frame with no key down, so that keys pressed by a test are new in the frame after
    // it.
    Frame();
  }
  // Holds the codes from the next frame on.
  static void Hold(std::initializer_list<int32_t> codes) {
    // Nothing is released, so codes add up over several calls: Hold({kCodeS}) and then
    // Hold({kCodeCtrl}) leaves both down.
    for (int32_t code : codes) Kovan_Input_PressKey(code);
    Frame();
  }
};

struct HeldCase {
  const char* name;
  std::vector<int32_t> held;
  // Initialised as key, required modifiers, mask. A modifier outside the mask is ignored; one
  // inside it must be down if required and up if not.
  Kovan_KeyChord chord;
  bool isHeld;
};

class KeyChordHeldTest : public KeyChordTest, public ::testing::WithParamInterface<HeldCase> {};

TEST_P(KeyChordHeldTest, KeyAndMaskedModifiersDecide) {
  const HeldCase& c = GetParam();
  for (int32_t code : c.held) Kovan_Input_PressKey(code);
  Frame();
  EXPECT_EQ(Kovan_KeyChord_IsHeld(c.chord), c.isHeld);
  EXPECT_EQ(Kovan_KeyChord_WasPressed(c.chord), c.isHeld);  // first frame: also newly pressed
}

// For example, kShift under kAll with Shift and Alt held fails, because Alt is masked and must be
// up. The table stands before the instantiation, which copies its rows during static
// initialisation.
const HeldCase kHeldCases[] = {
    {"PlainKeyWithoutMask", {kCodeS}, {kCodeS, 0, 0}, true},
    {"UnmaskedModifierIsIgnored", {kCodeS, kCodeShift, kCodeAlt}, {kCodeS, 0, 0}, true},
    {"KeyUp", {kCodeCtrl}, {kCodeS, kCtrl, kCtrl}, false},
    {"RequiredCtrlDown", {kCodeS, kCodeCtrl}, {kCodeS, kCtrl, kCtrl}, true},
    {"RequiredCtrlMissing", {kCodeS}, {kCodeS, kCtrl, kCtrl}, false},
    {"CtrlRequiredUpButHeld", {kCodeS, kCodeCtrl}, {kCodeS, 0, kCtrl}, false},
    {"CtrlRequiredUpAndShiftDown", {kCodeS, kCodeShift}, {kCodeS, kShift, kShift | kCtrl}, true},
    {"AllThreeExactly", {kCodeS, kCodeShift, kCodeCtrl, kCodeAlt}, {kCodeS, kAll, kAll}, true},
    {"AltMissingFromAllThree", {kCodeS, kCodeShift, kCodeCtrl}, {kCodeS, kAll, kAll}, false},
    {"ExtraModifierUnderFullMask", {kCodeS, kCodeShift, kCodeAlt}, {kCodeS, kShift, kAll}, false},
};

// Row names become test names, so they must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Chords, KeyChordHeldTest, ::testing::ValuesIn(kHeldCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeyChordTest, PressedOnlyInTheKeysFirstFrame) {
  const Kovan_KeyChord save{kCodeS, kCtrl, kCtrl};
  Hold({kCodeS, kCodeCtrl});
  EXPECT_TRUE(Kovan_KeyChord_WasPressed(save));
  Frame();
  EXPECT_TRUE(Kovan_KeyChord_IsHeld(save));
  // Both keys are still down, but the press belonged to the previous frame.
  EXPECT_FALSE(Kovan_KeyChord_WasPressed(save));
}

// A press is the key's own change from up to down, not the moment when the whole chord becomes
// complete. Otherwise adding Ctrl to a held S would trigger a save.
TEST_F(KeyChordTest, ModifierArrivingAfterTheKeyDoesNotMakeAPress) {
  const Kovan_KeyChord save{kCodeS, kCtrl, kCtrl};
  Hold({kCodeS});
  EXPECT_FALSE(Kovan_KeyChord_WasPressed(save));
  Hold({kCodeCtrl});
  EXPECT_TRUE(Kovan_KeyChord_IsHeld(save));
  EXPECT_FALSE(Kovan_KeyChord_WasPressed(save));  // the key itself was already down
}

TEST_F(KeyChordTest, HeldModifiersReportEachBit) {
  EXPECT_EQ(Kovan_KeyChord_HeldModifiers(), 0);
  Hold({kCodeAlt});
  EXPECT_EQ(Kovan_KeyChord_HeldModifiers(), kAlt);
  Hold({kCodeShift, kCodeCtrl});
  // Alt is still down from the first Hold, so all three bits are reported.
  EXPECT_EQ(Kovan_KeyChord_HeldModifiers(), kAll);
}

// Two chords conflict when one state of the keyboard can satisfy both.
struct ConflictCase {
  const char* name;
  Kovan_KeyChord first;
  Kovan_KeyChord second;
  bool conflict;
};

// Needs no input fixture, since the answer depends on the two chords alone.
class KeyChordConflictTest : public ::testing::TestWithParam<ConflictCase> {};

TEST_P(KeyChordConflictTest, SameKeyWithoutContraryModifier) {
  const ConflictCase& c = GetParam();
  EXPECT_EQ(Kovan_KeyChord_Conflicts(c.first, c.second), c.conflict);
  // Swapping the chords must not change the answer.
  EXPECT_EQ(Kovan_KeyChord_Conflicts(c.second, c.first), c.conflict);
}

// Chords on the same key exclude each other when a modifier that both mask is required down by one
// and up by the other. Ctrl against Shift still conflicts, as holding both satisfies both; kAlt
// required under an empty mask demands nothing.
const ConflictCase kConflictCases[] = {
    {"DifferentKeys", {kCodeS, 0, 0}, {'t', 0, 0}, false},
    {"SameKeyNoMasks", {kCodeS, 0, 0}, {kCodeS, 0, 0}, true},
    {"OneCaresOtherDoesNot", {kCodeS, kCtrl, kCtrl}, {kCodeS, 0, 0}, true},
    {"CtrlDownAgainstCtrlUp", {kCodeS, kCtrl, kCtrl}, {kCodeS, 0, kCtrl}, false},
    {"DifferentModifiersEachUnchecked", {kCodeS, kCtrl, kCtrl}, {kCodeS, kShift, kShift}, true},
    {"ContraryOnlyInOneOfThree", {kCodeS, kShift | kAlt, kAll}, {kCodeS, kShift, kAll}, false},
    {"SameRequirements", {kCodeS, kShift | kAlt, kAll}, {kCodeS, kShift | kAlt, kAll}, true},
    {"UnmaskedRequiredBitsDoNotCount", {kCodeS, kAlt, 0}, {kCodeS, 0, kAlt}, true},
};

INSTANTIATE_TEST_SUITE_P(Pairs, KeyChordConflictTest, ::testing::ValuesIn(kConflictCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
