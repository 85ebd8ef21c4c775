// The console's keys from the input layer: navigation keys newly pressed this frame come
// first, then the typed characters; key levels answer the Control chords; unlinking
// puts the defaults back, and typing reaches the open console's input line.

#include "engine/app/console/Kovan_ConsoleInputLink.h"

#include <string>

#include "engine/app/console/Kovan_ConsoleHooks.h"
#include "engine/app/console/Kovan_ConsoleInput.h"
#include "tests/app/input/Kovan_InputTestSupport.h"

namespace {

class ConsoleInputLinkTest : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    StartInput();
    Kovan_Console_ResetHooks();
    Kovan_Console_LinkInput();
  }
  void TearDown() override {
    Kovan_Console_UnlinkInput();
    Kovan_Console_ResetHooks();
    InputTest::TearDown();
  }
  static void Type(const std::u16string& text) {
    for (size_t i = 0; i < text.size(); ++i) Kovan_Platform_GetWindowState().charQueue[i] = text[i];
    Kovan_Platform_GetWindowState().charCount = static_cast<int>(text.size());
  }
};

TEST_F(ConsoleInputLinkTest, PressedNavigationKeysComeBeforeTheTypedCharacters) {
  Kovan_Input_PressKey(kKovanKeyUp);
  Kovan_Input_PressKey(kKovanKeyHome);
  Frame();
  Type(u"ok");
  int32_t codes[8] = {};
  const int32_t count = Kovan_Console_Hooks().readFrameKeys(codes, 8);
  ASSERT_EQ(count, 4);
  EXPECT_EQ(codes[0], kKovanKeyHome);  // in the line editor's order of keys
  EXPECT_EQ(codes[1], kKovanKeyUp);
  EXPECT_EQ(codes[2], u'o');
  EXPECT_EQ(codes[3], u'k');
  EXPECT_EQ(Kovan_Console_Hooks().readFrameKeys(codes, 3), 3);  // never beyond the capacity
  Frame();  // held, not newly pressed
  Type(u"");
  EXPECT_EQ(Kovan_Console_Hooks().readFrameKeys(codes, 8), 0);
  EXPECT_TRUE(Kovan_Console_Hooks().isKeyDown(kKovanKeyUp));
  EXPECT_FALSE(Kovan_Console_Hooks().isKeyDown(kKovanKeyDown));
}

TEST_F(ConsoleInputLinkTest, UnlinkingRestoresTheDefaults) {
  Kovan_Input_PressKey(kKovanKeyUp);
  Frame();
  Kovan_Console_UnlinkInput();
  int32_t codes[4] = {};
  EXPECT_EQ(Kovan_Console_Hooks().readFrameKeys(codes, 4), 0);
  EXPECT_FALSE(Kovan_Console_Hooks().isKeyDown(kKovanKeyUp));
}

}  // namespace
