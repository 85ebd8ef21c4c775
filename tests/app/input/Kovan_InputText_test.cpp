// The text-entry line editor.
#include "engine/app/input/Kovan_InputText.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/app/input/Kovan_InputTestSupport.h"

namespace {

// One table row: the line before the edit, the single code applied to it, and the line and cursor
// expected afterwards.
struct EditCase {
  const char* name;
  std::u16string text;
  // Counts the terminator too: "abc" fills a capacity of 4 completely, so there is no room for a
  // fourth character.
  int32_t capacity;
  // A cursor equal to the capacity stands for the whole line being selected, which is why the
  // selection cases use 4 and 4. Any other cursor beyond the text, such as 6 in a line of capacity
  // 8, is clamped to the end of the text.
  int32_t cursor;
  int32_t code;
  std::u16string expectedText;
  int32_t expectedCursor;
};

class InputEditTextTest : public ::testing::TestWithParam<EditCase> {};

TEST_P(InputEditTextTest, AppliesOneCode) {
  const EditCase& c = GetParam();
  // Zero-filled, so the copied text is already terminated and the unit at the capacity reads 0
  // unless the edit writes there.
  char16_t line[16] = {};
  // Keeps the read of line[c.capacity] below inside the 16 units.
  ASSERT_LT(c.capacity, 16);
  std::copy(c.text.begin(), c.text.end(), line);
  int32_t cursor = c.cursor;
  Kovan_Input_EditText(c.code, line, c.capacity, &cursor);
  EXPECT_EQ(std::u16string(line), c.expectedText);
  EXPECT_EQ(cursor, c.expectedCursor);
  EXPECT_EQ(line[c.capacity], 0) << "nothing written past the capacity";
}

// With "abc" selected in a line of 4, backspace and delete empty it, 'x' leaves just "x" with the
// cursor at 1, and left ends at 2, one step before the text's end at 3. Codes with no edit, such
// as 400 or the control character 7, change neither text nor cursor.
INSTANTIATE_TEST_SUITE_P(Codes, InputEditTextTest,
                         ::testing::Values(EditCase{"BackspaceBeforeCursor", u"abc", 8, 1, 8, u"bc", 0},
                                           EditCase{"BackspaceAtStart", u"abc", 8, 0, 8, u"abc", 0},
                                           EditCase{"BackspaceSelected", u"abc", 4, 4, 8, u"", 0},
                                           EditCase{"DeleteAtCursor", u"abc", 8, 1, 302, u"ac", 1},
                                           EditCase{"DeleteAtEnd", u"abc", 8, 3, 302, u"abc", 3},
                                           EditCase{"DeleteSelected", u"abc", 4, 4, 302, u"", 0},
                                           EditCase{"InsertInMiddle", u"abc", 8, 1, 'x', u"axbc", 2},
                                           EditCase{"InsertAtEnd", u"abc", 8, 3, 'x', u"abcx", 4},
                                           EditCase{"InsertWithoutRoom", u"abc", 4, 1, 'x', u"abc", 1},
                                           EditCase{"InsertReplacesSelection", u"abc", 4, 4, 'x', u"x", 1},
                                           EditCase{"KeypadDigit", u"ab", 8, 2, 357, u"ab5", 3},
                                           EditCase{"End", u"abc", 8, 0, 291, u"abc", 3},
                                           EditCase{"Home", u"abc", 8, 2, 292, u"abc", 0},
                                           EditCase{"LeftSelected", u"abc", 4, 4, 293, u"abc", 2},
                                           EditCase{"LeftAtStart", u"abc", 8, 0, 293, u"abc", 0},
                                           EditCase{"RightAtEnd", u"abc", 8, 3, 295, u"abc", 3},
                                           EditCase{"Right", u"abc", 8, 1, 295, u"abc", 2},
                                           EditCase{"UnknownCode", u"abc", 8, 1, 400, u"abc", 1},
                                           EditCase{"ControlCharacter", u"abc", 8, 1, 7, u"abc", 1},
                                           EditCase{"CursorBeyondTextIsClamped", u"ab", 8, 6, 'x', u"abx",
                                                    3}),
                         [](const ::testing::TestParamInfo<EditCase>& info) { return info.param.name; });

// The capacity of 3 covers a, b and c, none of which is a terminator, so both the insert and the
// backspace must leave the line alone. The fourth unit would show a write beyond the capacity.
TEST(InputEditText, RefusesALineWithoutTerminatorInsideItsCapacity) {
  char16_t line[4] = {u'a', u'b', u'c', u'd'};
  int32_t cursor = 1;
  Kovan_Input_EditText('x', line, 3, &cursor);
  Kovan_Input_EditText(8, line, 3, &cursor);
  // The length is given because the array has no terminator for the string to stop at.
  EXPECT_EQ(std::u16string(line, 4), u"abcd");
}

class InputUpdateTextTest : public InputTest {
 protected:
  // The base resets the window, clock and input state first; the input layer is started on top of
  // that, with no pads attached.
  void SetUp() override {
    InputTest::SetUp();
    StartInput();
  }
};

TEST_F(InputUpdateTextTest, NavigationKeysFromTheWindowQueueThenCharacters) {
  char16_t line[8] = u"abc";
  int32_t cursor = 3;
  // Pressed before Frame, which takes the input snapshot, so the update below sees the key as
  // pressed in this frame.
  Kovan_Input_PressKey(292);  // Home
  Frame();
  Kovan_Platform_GetWindowState().charQueue[0] = 'x';
  Kovan_Platform_GetWindowState().charCount = 1;
  Kovan_Input_UpdateText(line, 8, &cursor, nullptr, Kovan_Platform_GetCharQueue(),
                         Kovan_Platform_GetCharCount());
  // Home moves the cursor from 3 to 0 before 'x' goes in, giving "xabc" and cursor 1. With the
  // character first, the line would read "abcx".
  EXPECT_EQ(std::u16string(line), u"xabc");
  EXPECT_EQ(cursor, 1);
}

TEST_F(InputUpdateTextTest, OtherCharacterListsSkipTheNavigationKeys) {
  char16_t line[8] = u"abc";
  int32_t cursor = 3;
  Kovan_Input_PressKey(292);
  Frame();
  const uint16_t typed[] = {'x'};
  // The list is the test's own array and not the window's queue, so the pending Home press is not
  // applied and 'x' lands at cursor 3.
  Kovan_Input_UpdateText(line, 8, &cursor, nullptr, typed, 1);
  EXPECT_EQ(std::u16string(line), u"abcx");
}

TEST_F(InputUpdateTextTest, FilterSwallowsWhatItAnswersTrueFor) {
  char16_t line[8] = u"";
  int32_t cursor = 0;
  const uint16_t typed[] = {'a', '1', 'b'};
  // The filter answers true for '1' only, so that code never reaches the line while 'a' and 'b'
  // are inserted as usual.
  Kovan_Input_UpdateText(
      line, 8, &cursor, [](int32_t code) { return code >= '0' && code <= '9'; }, typed, 3);
  EXPECT_EQ(std::u16string(line), u"ab");
}

}  // namespace
