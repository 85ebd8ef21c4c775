// Text boxes: the capacity a string variable allows, what the child shows (asterisks for
// a password, the placeholder while empty), the records' versions, the variable that
// an empty box leaves empty and a password variable listed by the console.

#include "engine/gui/Kovan_GUIMenuPage.h"
#include "engine/gui/Kovan_GUIMenuTextBox.h"
#include "tests/gui/Kovan_GuiTestSupport.h"

namespace {

// Exercises text boxes on a loaded page and on boxes built by hand. Open writes a page record,
// loads it, opens the page, runs a frame and returns the box, which by then has taken its text
// from the console variable. The array behind that variable is the shared state: cleared before
// each test, filled before Open where a test wants a starting text, and read afterwards to see
// what the box stored. The scrolling tests build their boxes directly and replace the global text
// link, so they put the usual one back at the end.
class Kovan_GuiTextBoxTest : public Kovan_GuiTest {
 protected:
  void SetUp() override {
    Kovan_GuiTest::SetUp();
    std::fill(std::begin(m_acName), std::end(m_acName), u'\0');
    Kovan_Console_RegisterStringVar(u"Test.Name", m_acName, 16, 0, 0);
  }
  // A page "Boxes" with a text box (id 5, capacity 32, bound to "Test.Name") whose text
  // child (id 6) holds the placeholder "Name".
  static Kovan_GuiObjectDesc Page(uint32_t version, bool password, bool keepEmpty) {
    Kovan_GuiObjectDesc page = Kovan_Test_PageDesc("Boxes");
    Kovan_GuiObjectDesc box = Kovan_Test_WidgetDesc(kKovanGuiTypeTextBox, "Box", 5);
    box.m_uRecordVersion = version;
    // Must match the id given to the text below, which is how the box finds the child that shows
    // its text.
    box.m_uTextChildId = 6;
    // More than the variable can hold, so that the limit of the variable is what decides the
    // capacity.
    box.m_uCapacity = 32;
    box.m_bPassword = password;
    box.m_bKeepEmpty = keepEmpty;
    box.m_sVariable = "Test.Name";
    Kovan_GuiObjectDesc text = Kovan_Test_TextDesc("Placeholder", u"Name");
    text.m_uId = 6;
    text.m_uFlags = 0x2;
    box.m_axChildren.push_back(text);
    page.m_axChildren.push_back(box);
    return page;
  }
  // Uses EXPECT because the fatal ASSERT macros need a function returning void. A failed lookup
  // can therefore come back as null, and callers check the result before using it. The box belongs
  // to the page, so the pointer is good only until the pages are destroyed.
  Kovan_GUIMenu_Widget_TextBox* Open(uint32_t version, bool password, bool keepEmpty) {
    Kovan_ChunkWriter chunks;
    Kovan_GuiWriter_AddPage(chunks, Page(version, password, keepEmpty));
    EXPECT_TRUE(Load(chunks));
    EXPECT_TRUE(Kovan_GUIMenu_OpenPageFocus(Id("Boxes"), true, false));
    Frame();
    auto* box = static_cast<Kovan_GUIMenu_Widget_TextBox*>(Kovan_GUIMenu_FindPage(Id("Boxes"))->FindById(5));
    EXPECT_NE(box, nullptr);
    return box;
  }
  char16_t m_acName[16];
};

}  // namespace

TEST_F(Kovan_GuiTextBoxTest, AStringVariableLimitsTheCapacityAndFillsTheBuffer) {
  // copy writes no terminator; the zeros from SetUp end the string. The text has to be there
  // before Open, as the box fills its buffer from it.
  std::u16string(u"Hollow").copy(m_acName, 6);
  Kovan_GUIMenu_Widget_TextBox* box = Open(4, false, false);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->GetCapacity(), 15u) << "16 characters with the terminator";
  EXPECT_EQ(box->GetBuffer(), u"Hollow");
  EXPECT_EQ(box->GetTextChildId(), 6u);
  EXPECT_EQ(box->ShownText(), u"Hollow");
}

TEST_F(Kovan_GuiTextBoxTest, APasswordShowsEightAsterisksOrOnePerCharacterWhileEdited) {
  Kovan_GUIMenu_Widget_TextBox* box = Open(4, true, false);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->ShownText(), u"") << "empty: nothing shows";
  // Five characters against eight asterisks: outside editing, the length shown gives nothing away.
  box->SetBuffer(u"abcde");
  EXPECT_EQ(box->ShownText(), u"********");
  Kovan_GUIMenu_InputState accept;
  accept.m_uBits = kKovanInputAccept;
  box->HandleInput(accept);
  // Accept has started the entry, and the widget being typed into is known by its id. From here
  // the asterisks follow the real length.
  ASSERT_EQ(Kovan_GUIMenu_GetTextEntryWidget(), 5u);
  EXPECT_EQ(box->ShownText(), u"*****");
}

// The console prints a password box's variable as asterisks, whatever its length; a
// plain box's variable as its text.
TEST_F(Kovan_GuiTextBoxTest, APasswordBoxsVariableListsAsAsterisksInTheConsole) {
  struct Case {
    bool m_bPassword;
    const char16_t* m_pcListed;
  };
  const Case cases[] = {{true, u"Test.Name: ********"}, {false, u"Test.Name: hunter"}};
  for (const Case& c : cases) {
    // Both cases use the one registered variable, so the flag is cleared to keep the password case
    // from carrying over into the plain one.
    Kovan_Console_FindVar(u"Test.Name")->secret = false;
    std::u16string(u"hunter").copy(m_acName, 6);
    ASSERT_NE(Open(4, c.m_bPassword, false), nullptr);
    std::u16string listed;
    // With an empty argument the command lists the value instead of setting it.
    EXPECT_TRUE(Kovan_GUIMenu_RunCommand({"Test.Name", ""}, "", &listed));
    EXPECT_EQ(listed, c.m_pcListed) << c.m_bPassword;
    // The next case loads a page of the same name and must find its own box, not this one.
    Kovan_GUIMenu_DestroyAllPages();
  }
}

TEST_F(Kovan_GuiTextBoxTest, AnEmptyBoxShowsItsPlaceholderAndLeavesTheVariableEmpty) {
  struct Case {
    uint32_t m_uVersion;
    bool m_bKeepEmpty;
    const char16_t* m_pcShown;
  };
  // Before version 4 there is no keep-empty byte: the placeholder shows.
  const Case cases[] = {{4, false, u"Name"}, {4, true, u""}, {3, true, u"Name"}};
  for (const Case& c : cases) {
    Kovan_GUIMenu_Widget_TextBox* box = Open(c.m_uVersion, false, c.m_bKeepEmpty);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->ShownText(), c.m_pcShown) << c.m_uVersion << c.m_bKeepEmpty;
    Kovan_GUIMenu_ClosePage(Id("Boxes"));
    // Lets the closing run its course, so that anything the box stores on the way out has reached
    // the variable.
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_EQ(std::u16string(m_acName), u"") << "the placeholder is never stored";
    Kovan_GUIMenu_DestroyAllPages();
  }
}

TEST_F(Kovan_GuiTextBoxTest, TheConfirmedEntryIsWrittenToTheVariable) {
  Kovan_GUIMenu_Widget_TextBox* box = Open(4, false, false);
  ASSERT_NE(box, nullptr);
  Kovan_GUIMenu_InputState accept;
  accept.m_uBits = kKovanInputAccept;
  EXPECT_EQ(box->HandleInput(accept) & kKovanInputAccept, kKovanInputAccept);
  EXPECT_EQ(TakeSounds(), (std::vector<uint32_t>{kTestSoundBase + 1}));
  box->SetBuffer(u"Zell");
  // The text is stored within this call; no frame runs before the variable is read.
  box->OnTextEntryDone();
  EXPECT_EQ(std::u16string(m_acName), u"Zell");
}

TEST_F(Kovan_GuiTextBoxTest, HoldingAcceptScrollsALongTextAPixelAFrameBetweenItsEnds) {
  // Every text measures 100 high in a box 40 high; every font is found.
  static const Kovan_GUIMenu_TextLink tall{
      Kovan_Test_TextWidth, [](const Kovan_GUIMenu_TextRequest&) { return 100.0f; }, nullptr,
      [](uint32_t) { return 0; }};
  // The link is passed by address, which is why it is static, and it must be in place before
  // Update measures the text.
  Kovan_GUIMenu_SetTextLink(&tall);
  Kovan_GUIMenu_Widget_TextBox box;
  auto* text = new Kovan_GUIMenu_Element_Text();
  text->SetId(6);
  text->SetDesignRect({0.0f, 0.0f, 100.0f, 40.0f});
  text->SetText(u"a long text");
  text->SetFontByName("Body");
  ASSERT_TRUE(box.AddChild(text));
  ASSERT_TRUE(box.SetTextChild(6));
  box.Update(0.1f);
  // 40 high minus 100 of text: the offset runs from 0 down to -60.
  EXPECT_EQ(box.GetScrollLimit(), -60.0f);
  const auto hold = [&box](uint32_t stick, int frames) {
    uint32_t result = 0;
    for (int frame = 0; frame < frames; ++frame) {
      Kovan_GUIMenu_InputState input;
      // A held input is its pressed bit shifted up by 15. Sending accept as held scrolls, where a
      // fresh press would begin text entry.
      input.m_uBits = (kKovanInputAccept << 15) | stick;
      result = box.HandleInput(input);
    }
    return result;
  };
  constexpr uint32_t kUpHeld = kKovanInputUp << 15, kDownHeld = kKovanInputDown << 15;
  EXPECT_EQ(hold(kDownHeld, 10), kDownHeld);
  EXPECT_EQ(text->GetOffsetY(), -10.0f);
  // 10 and 70 frames ask for 80 pixels, but the offset stops at -60.
  hold(kDownHeld, 70);
  EXPECT_EQ(text->GetOffsetY(), -60.0f) << "the bottom stops at the box's bottom";
  // The top is reached after 60 frames; the last ten move nothing, yet the input still counts as
  // used.
  EXPECT_EQ(hold(kUpHeld, 70), kUpHeld);
  EXPECT_EQ(text->GetOffsetY(), 0.0f) << "and the top at offset 0";
  box.SetState(kKovanStateDisabled);
  // A disabled box uses no input and does not scroll.
  EXPECT_EQ(hold(kDownHeld, 5), 0u);
  EXPECT_EQ(text->GetOffsetY(), 0.0f);
  Kovan_GUIMenu_SetTextLink(&Kovan_Test_TextLink());
}

// A page shown again starts its texts from the top: resetting the page's scroll brings a
// text box's scrolled text, anywhere under it, back to offset 0.
TEST_F(Kovan_GuiTextBoxTest, ResettingAPagesScrollBringsItsTextBoxesBackToTheTop) {
  static const Kovan_GUIMenu_TextLink tall{
      Kovan_Test_TextWidth, [](const Kovan_GUIMenu_TextRequest&) { return 100.0f; }, nullptr,
      [](uint32_t) { return 0; }};
  Kovan_GUIMenu_SetTextLink(&tall);
  Kovan_GUIMenu_MenuPage page;
  auto* box = new Kovan_GUIMenu_Widget_TextBox();
  auto* text = new Kovan_GUIMenu_Element_Text();
  text->SetId(6);
  text->SetDesignRect({0.0f, 0.0f, 100.0f, 40.0f});
  text->SetText(u"a long text");
  text->SetFontByName("Body");
  ASSERT_TRUE(box->AddChild(text));
  ASSERT_TRUE(box->SetTextChild(6));
  ASSERT_TRUE(page.AddChild(box));
  box->Update(0.1f);
  Kovan_GUIMenu_InputState scroll;
  scroll.m_uBits = (kKovanInputAccept << 15) | (kKovanInputDown << 15);
  for (int frame = 0; frame < 10; ++frame) box->HandleInput(scroll);
  // Makes sure there is a scroll to undo, or the check after the reset would prove nothing.
  ASSERT_EQ(text->GetOffsetY(), -10.0f);
  page.ResetScroll();
  EXPECT_EQ(text->GetOffsetY(), 0.0f);
  Kovan_GUIMenu_SetTextLink(&Kovan_Test_TextLink());
}
