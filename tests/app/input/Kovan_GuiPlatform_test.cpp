// The GUI's platform hooks: text entry for edit boxes and the constant answers.
#include "engine/app/input/Kovan_GuiPlatform.h"

#include <string>

#include "tests/app/input/Kovan_InputTestSupport.h"

namespace {

// Drives the text entry of edit boxes through the input layer, then checks the message flag test
// and the constant answers. The fixture starts the input layer, and Type plays the window by
// writing straight into its character queue. An entry is begun and ended through free functions,
// so its state would outlive a test; TearDown ends it before the base class cleans up.
class GuiTextEntryTest : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    StartInput();
  }
  void TearDown() override {
    Kovan_GuiPlatform_EndTextEntry();
    InputTest::TearDown();
  }
  // Overwrites slot 0 and sets the count to 1, so a character still waiting is dropped and the
  // next update finds exactly one.
  static void Type(char16_t character) {
    Kovan_Platform_GetWindowState().charQueue[0] = character;
    Kovan_Platform_GetWindowState().charCount = 1;
  }
};

// "Player" becomes "K", not "PlayerK", and the cursor stands behind the new character.
TEST_F(GuiTextEntryTest, FirstCharacterReplacesTheWholeText) {
  char16_t buffer[8] = u"Player";
  Frame();
  Kovan_GuiPlatform_BeginTextEntry(buffer, 6);
  EXPECT_TRUE(Kovan_GuiPlatform_IsTextEntryActive());
  Type(u'K');
  Kovan_GuiPlatform_UpdateTextEntry();
  EXPECT_EQ(std::u16string(buffer), u"K");
  EXPECT_EQ(Kovan_GuiPlatform_GetTextEntryCursor(), 1);
}

TEST_F(GuiTextEntryTest, EnterEndsTheEntryOnlyAfterItsFirstFrame) {
  char16_t buffer[8] = u"abc";
  Frame();
  // Enter goes down before the box opens and is still down when the entry begins. It must not
  // close the box; a release and a fresh press, each seen by a frame, do.
  Kovan_Input_PressKey(13);
  Frame();
  Kovan_GuiPlatform_BeginTextEntry(buffer, 3);
  EXPECT_FALSE(Kovan_GuiPlatform_IsTextEntryDone()) << "the Enter that opened the box";
  Kovan_Input_ReleaseKey(13);
  Frame();
  EXPECT_FALSE(Kovan_GuiPlatform_IsTextEntryDone());
  Kovan_Input_PressKey(13);
  Frame();
  EXPECT_TRUE(Kovan_GuiPlatform_IsTextEntryDone());
  Kovan_GuiPlatform_EndTextEntry();
  EXPECT_FALSE(Kovan_GuiPlatform_IsTextEntryActive());
}

TEST_F(GuiTextEntryTest, UpdateWithoutAnEntryTouchesNothing) {
  // Queues a character so that the update has something to take, yet no entry may start from it.
  Type(u'x');
  Kovan_GuiPlatform_UpdateTextEntry();
  EXPECT_FALSE(Kovan_GuiPlatform_IsTextEntryActive());
}

// One combination of message flags and state with the answer it must give.
struct FlagCase {
  uint32_t flags;
  uint32_t state;
  bool expected;
};

class GuiMessageFlagsTest : public ::testing::TestWithParam<FlagCase> {};

TEST_P(GuiMessageFlagsTest, BothBitsAskForBit14OfTheStateToBeClear) {
  EXPECT_EQ(Kovan_GuiPlatform_TestMessageFlags(GetParam().flags, GetParam().state), GetParam().expected);
}

// The answer is true just when flags has both bits 14 and 29 and state lacks bit 14. With a single
// flag bit it is false even though the state is clear.
INSTANTIATE_TEST_SUITE_P(Flags, GuiMessageFlagsTest,
                         ::testing::Values(FlagCase{(1u << 14) | (1u << 29), 0, true},
                                           FlagCase{(1u << 14) | (1u << 29), 1u << 14, false},
                                           FlagCase{1u << 14, 0, false}, FlagCase{1u << 29, 0, false},
                                           FlagCase{0, 0, false}));

TEST(GuiPlatform, ConstantAnswers) {
  EXPECT_TRUE(Kovan_GuiPlatform_IsInputAllowed());
  EXPECT_TRUE(Kovan_GuiPlatform_IsDrawAllowed());
}

}  // namespace
