// Text list boxes on a test console: "Test.Lines" prints two lines ("<n>a", "<n>b") for
// each number below the test's count. Filling to the capacity, the held step and the
// scrolling, the refused step at the top, the block alignment, the selection kept across
// a refill, lines posted as text handles and a list of no visible lines.

#include <cstdlib>

#include "engine/app/console/Kovan_ConsoleCommand.h"
#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/gui/Kovan_GUIMenuTextListBox.h"
#include "tests/gui/Kovan_GuiListControls.h"
#include "tests/gui/Kovan_GuiTestSupport.h"

namespace {

// Drives text list boxes from a console command to the lines on screen: the fixture registers a
// command that prints numbered lines, loads a page with one list naming it, opens the page with
// focus and runs a frame, and the tests then work the list through Update and HandleInput. The
// counter here is the state they share. The command reads it at each call, so changing it changes
// what the next refill yields, and a test that wants another count at the opening sets it before
// Open.
int32_t g_iNumbers = 0;

// A test on the plain Kovan_GuiTest, like the one that copies a list, gets neither the printing
// command nor the page.
class Kovan_GuiTextListTest : public Kovan_GuiTest {
 protected:
  void SetUp() override {
    Kovan_GuiTest::SetUp();
    // 100 numbers make 200 lines, more than any capacity used here, so a list fills up unless the
    // test lowers the count. Being global, the count would otherwise carry over from the test
    // before.
    g_iNumbers = 100;
    Kovan_Console_RegisterCommandTextA({u"Test.Lines",
                                        [](const char* value, bool, bool help) {
                                          // A number at or past the count prints nothing and
                                          // returns false, as does a request for help. With a
                                          // count of 1, value 0 gives "0a" and "0b", value 1 adds
                                          // nothing, and the list ends at two lines.
                                          if (help || std::atoi(value) >= g_iNumbers) return false;
                                          // Two lines a call let an odd capacity run out in the
                                          // middle of one call's output.
                                          Kovan_Console_PrintfA("%sa\n%sb\n", value, value);
                                          return true;
                                        },
                                        0, 0});
  }
  // A list (id 5) of `capacity` lines, `visible` at once, in a box 80 high.
  Kovan_GUIMenu_Widget_TextListBox* Open(uint32_t capacity, uint32_t visible, uint32_t flags = 0,
                                         const std::vector<Kovan_GuiObjectDesc>& controls = {}) {
    Kovan_GuiObjectDesc page = Kovan_Test_PageDesc("Texts");
    // Same id as the list below, so that opening the page with focus lands on it.
    page.m_uDefaultWidget = 5;
    Kovan_GuiObjectDesc list = Kovan_Test_WidgetDesc(kKovanGuiTypeTextListBox, "Lines", 5, 100.0f, 100.0f);
    list.m_uRecordVersion = 10;
    // The rect holds edges, not sizes: from a top of 100 to a bottom of 180 is a height of 80, so
    // four visible lines are 20 high each.
    list.m_afRect[2] = 300.0f, list.m_afRect[3] = 180.0f;
    list.m_auLinks[2] = 77;  // an up link: up at the top still stays
    list.m_uRowCapacity = capacity;
    list.m_uVisibleRows = visible;
    list.m_uTextFlags = flags;
    list.m_xLineCommand = {0, "Test.Lines", ""};
    list.m_axChildren = controls;
    // The ids go in only together with the children they name. Exactly three are copied, so a
    // fourth control would need the count changed here.
    if (!controls.empty()) std::copy_n(kTestListControls, 3, list.m_auListControls);
    // The page takes a copy, so the list has to be complete by now; a later change to `list` would
    // not reach the file.
    page.m_axChildren.push_back(list);
    Kovan_ChunkWriter chunks;
    Kovan_GuiWriter_AddPage(chunks, page);
    // EXPECT and not ASSERT, because a fatal assertion returns nothing and this function has to
    // return a pointer. Callers therefore check the result with ASSERT_NE themselves.
    EXPECT_TRUE(Load(chunks));
    EXPECT_TRUE(Kovan_GUIMenu_OpenPageFocus(Id("Texts"), true, false));
    Frame();
    // The cast is unchecked and holds because id 5 was written above as a text list box.
    auto* box = static_cast<Kovan_GUIMenu_Widget_TextListBox*>(Kovan_GUIMenu_FindPage(Id("Texts"))->FindById(5));
    EXPECT_NE(box, nullptr);
    return box;
  }
  static std::u16string Line(const Kovan_GUIMenu_Widget_TextListBox* list, uint32_t i) {
    // A missing line and a line without text both come back as an empty string, so a failed
    // comparison prints a readable difference and no null is dereferenced.
    const Kovan_GUIMenu_Element_Text* line = list->GetLine(i);
    return line != nullptr && line->GetText() != nullptr ? line->GetText() : u"";
  }
};

}  // namespace

TEST_F(Kovan_GuiTextListTest, EveryPrintedLineFillsTheCapacityInOrder) {
  // Numbers 0 and 1 fill four lines, number 2 puts "2a" in the fifth, and its "2b" finds no room.
  Kovan_GUIMenu_Widget_TextListBox* list = Open(5, 4);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->GetLineCount(), 5u);
  const char16_t* expected[] = {u"0a", u"0b", u"1a", u"1b", u"2a"};
  for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(Line(list, i), expected[i]) << i;
  // 80 high over 4 visible lines; the capacity of 5 plays no part.
  EXPECT_EQ(list->GetLineHeight(), 20.0f);
}

TEST_F(Kovan_GuiTextListTest, AHeldDownStepScrollsOneLineAtSevenLinesASecond) {
  g_iNumbers = 5;  // 10 lines
  Kovan_GUIMenu_Widget_TextListBox* list = Open(10, 4);
  ASSERT_NE(list, nullptr);
  list->SetSelection(3, true);
  list->Update(0.0f);
  Kovan_GUIMenu_InputState down;
  down.m_uBits = kKovanInputDown | 0x10000;
  list->HandleInput(down);
  EXPECT_EQ(list->GetSelection(), 4);
  EXPECT_EQ(list->GetScrollTarget(), 1.0f);
  list->Update(1.0f / 14.0f);
  EXPECT_NEAR(list->GetScrollPosition(), 0.5f, 1e-5f) << "half a line in a fourteenth of a second";
  list->Update(1.0f / 14.0f);
  // The second update already reaches 1.0; this one would go on to 1.5 if the target did not stop
  // it.
  list->Update(1.0f / 14.0f);
  EXPECT_EQ(list->GetScrollPosition(), 1.0f) << "and it stops there";
  EXPECT_EQ(list->GetSelection(), 4) << "kept across the refills";
}

TEST_F(Kovan_GuiTextListTest, UpOnTheFirstLineIsRefusedAndKeepsTheFocus) {
  Kovan_GUIMenu_Widget_TextListBox* list = Open(6, 3);
  ASSERT_NE(list, nullptr);
  // Drops what the opening may have played, so that the comparison below sees the refusal alone.
  TakeSounds();
  Kovan_GUIMenu_InputState up;
  up.m_uBits = kKovanInputUp | 0x8000;
  list->HandleInput(up);
  // The sound a widget makes for a direction without a neighbour. The list does have an up link,
  // to 77, so it is the list that refuses the step instead of passing it on.
  EXPECT_EQ(TakeSounds(), (std::vector<uint32_t>{kTestSoundBase + 4}));
  EXPECT_EQ(list->GetSelection(), 0);
  EXPECT_TRUE(Kovan_Test_Gui().gameMessages.empty() || Kovan_GUIMenu_GetQueuedCount() == 0);
}

TEST_F(Kovan_GuiTextListTest, TwoLinesSitAtTheBottomOrTheMiddleOfFour) {
  g_iNumbers = 1;  // 2 lines
  struct Case {
    uint32_t m_uFlags;
    float m_fFirstTop;
  };
  // Two of four lines leave 2 x 20 = 40 free: all of it above the lines at the bottom, half of it,
  // 20, in the middle. With both flags the middle wins.
  const Case cases[] = {{0, 0.0f}, {kKovanTextListBottom, 40.0f}, {kKovanTextListCentre, 20.0f},
                        {kKovanTextListBottom | kKovanTextListCentre, 20.0f}};
  for (const Case& c : cases) {
    Kovan_GUIMenu_Widget_TextListBox* list = Open(4, 4, c.m_uFlags);
    ASSERT_NE(list, nullptr);
    // Line rects are relative to the box: its own top is at 100, yet the first line starts at 0
    // without flags.
    EXPECT_EQ(list->GetLineRect(0).top, c.m_fFirstTop) << c.m_uFlags;
    EXPECT_EQ(list->GetLineRect(1).top, c.m_fFirstTop + 20.0f) << c.m_uFlags;
    // Each round loads a page of the same name and ids, so the last one has to go first. `list`
    // belongs to that page and is not to be used after this.
    Kovan_GUIMenu_DestroyAllPages();
  }
}

TEST_F(Kovan_GuiTextListTest, AKeptSelectionBeyondTheNewEndMovesToTheLastLine) {
  Kovan_GUIMenu_Widget_TextListBox* list = Open(8, 4);
  ASSERT_NE(list, nullptr);
  list->SetSelection(7, false);
  g_iNumbers = 1;  // 2 lines
  list->Update(0.1f);
  EXPECT_EQ(list->GetLineCount(), 2u);
  EXPECT_EQ(list->GetSelection(), 1);
  // Now even value 0 prints nothing, which leaves no valid index to select.
  g_iNumbers = 0;
  list->Update(0.1f);
  EXPECT_EQ(list->GetSelection(), -1) << "no lines: none";
}

TEST_F(Kovan_GuiTextListTest, LinesPostedAsTextHandlesAreAdded) {
  // With nothing printed, the posted line is the first and can be read at index 0.
  g_iNumbers = 0;
  Kovan_GUIMenu_Widget_TextListBox* list = Open(3, 3);
  ASSERT_NE(list, nullptr);
  Kovan_GUIMenu_PostText(5, 0, kKovanGuiMsgValueChanged | (4u << 16), kKovanGuiTypeTextListBox, u"posted");
  // Posting only queues the text; the list takes it during the dispatch, so no frame is needed
  // before the count is read.
  Kovan_GUIMenu_DispatchMessages();
  EXPECT_EQ(list->GetLineCount(), 1u);
  EXPECT_EQ(Line(list, 0), u"posted");
}

TEST_F(Kovan_GuiTextListTest, NoVisibleLinesDrawsAndNavigatesNothing) {
  Kovan_GUIMenu_Widget_TextListBox* list = Open(4, 0);
  ASSERT_NE(list, nullptr);
  // The height is not worked out as 80 / 0: a list of no visible lines answers 0.
  EXPECT_EQ(list->GetLineHeight(), 0.0f);
  Kovan_GUIMenu_InputState down;
  down.m_uBits = kKovanInputDown | 0x10000;
  // The result is the input the list has used, and here the step down is left unused.
  EXPECT_EQ(list->HandleInput(down), 0u);
  EXPECT_EQ(list->GetScrollTarget(), 0.0f);
  // The frame run by Open may have recorded texts of its own; only the next frame counts.
  Kovan_Test_Gui().texts.clear();
  Frame();
  EXPECT_TRUE(Kovan_Test_Gui().texts.empty());
}

TEST_F(Kovan_GuiTest, ACopiedTextListBoxTakesTheSettingsButNotTheFilledLines) {
  Kovan_GUIMenu_Widget_TextListBox source;
  source.SetDesignRect({0.0f, 0.0f, 100.0f, 200.0f});
  source.SetCapacity(11);
  source.SetVisibleLines(4);
  source.SetTextFlags(0x80);
  source.KeyRepeat().m_fFirstDelay = 0.25f;
  source.KeyRepeat().m_fInterval = 0.05f;
  source.AddLine(u"first");
  source.AddLine(u"second");
  ASSERT_EQ(source.GetLineCount(), 2u);
  Kovan_GUIMenu_Widget_TextListBox copy;
  copy.CopyFrom(source);
  EXPECT_EQ(copy.GetCapacity(), 11u);
  EXPECT_EQ(copy.GetVisibleLines(), 4u);
  // 200 / 4: the rect and the visible lines both came across, and the height follows from them.
  EXPECT_EQ(copy.GetLineHeight(), 50.0f);
  EXPECT_EQ(copy.GetLineCount(), 0u) << "the filled lines stay behind";
  EXPECT_EQ(copy.GetSelection(), -1);
  EXPECT_EQ(copy.KeyRepeat().m_fFirstDelay, 0.25f);
  EXPECT_EQ(copy.KeyRepeat().m_fInterval, 0.05f);
  EXPECT_EQ(copy.GetHighlightColour()[0], 1.0f);
  copy.AddLine(u"third");
  ASSERT_NE(copy.GetLine(0), nullptr);
  EXPECT_EQ(copy.GetLine(0)->GetTextFlags(), 0x80u) << "its lines are made with the copied flags";
  // A copy leaves the target without the source's lines, as seen above, so a list copied onto
  // itself without a check would lose "third".
  copy.CopyFrom(copy);  // itself: nothing changes
  EXPECT_EQ(copy.GetLineCount(), 1u);
}

// With 11 lines, 4 at once, a scroll bar and two arrows: the arrows hide at the ends of
// the view, the down arrow scrolls one line, and the scroll bar dragged to 30 % of its
// length scrolls to line 2 (7 x 0.3 = 2.1).
TEST_F(Kovan_GuiTextListTest, ArrowsHideAtTheEndsAndTheScrollBarDragsTheView) {
  // One line more than fits, so the list holds 11. With 4 in view the top line can go from 0 to 11
  // - 4 = 7, the range the scroll bar stands for.
  g_iNumbers = 6;  // 12 lines, capacity 11
  Kovan_GUIMenu_Widget_TextListBox* list = Open(11, 4, 0, Kovan_Test_ListControlDescs());
  ASSERT_NE(list, nullptr);
  list->Update(0.0f);
  ASSERT_EQ(list->GetLineCount(), 11u);
  Kovan_GUIMenu_Object* up = list->FindById(kTestUpArrow);
  Kovan_GUIMenu_Object* down = list->FindById(kTestDownArrow);
  auto* bar = static_cast<Kovan_GUIMenu_Element_Path*>(list->FindById(kTestScrollBar));
  ASSERT_TRUE(up != nullptr && down != nullptr && bar != nullptr);
  EXPECT_TRUE(up->TestFlags(kKovanGuiFlagHidden));
  EXPECT_FALSE(down->TestFlags(kKovanGuiFlagHidden));

  EXPECT_EQ(list->HandleInput(Kovan_Test_PointerPress(down)), kKovanInputPointerPressed);
  EXPECT_EQ(list->GetScrollTarget(), 1.0f);
  // A second is time for seven lines, so the one line asked for is reached and not passed.
  list->Update(1.0f);
  EXPECT_EQ(list->GetScrollPosition(), 1.0f);
  EXPECT_FALSE(up->TestFlags(kKovanGuiFlagHidden));
  EXPECT_NEAR(bar->GetPosition(), 1.0f / 7.0f, 1e-6f);

  Kovan_GUIMenu_InputState drag = Kovan_Test_PointerAlong(*bar, 0.3f);
  list->HandleInput(drag);
  // The drag begins with the input as the helper builds it and goes on with the held bit alone;
  // the move to the end below needs no new press either.
  drag.m_uBits = kKovanInputPointerHeld;
  list->HandleInput(drag);
  EXPECT_EQ(list->GetScrollTarget(), 2.0f);
  drag = Kovan_Test_PointerAlong(*bar, 1.0f);
  drag.m_uBits = kKovanInputPointerHeld;
  list->HandleInput(drag);
  for (int frame = 0; frame < 4; ++frame) list->Update(0.5f);
  EXPECT_EQ(list->GetScrollPosition(), 7.0f);
  EXPECT_TRUE(down->TestFlags(kKovanGuiFlagHidden)) << "the last line in view";
}

// The controls read from the file are the list's until set otherwise: an arrow set to
// one of the others, or to an object outside the list, is what the list then finds (or
// none); the highlight colour packed as RGBA, and a flash that lasts the flash time.
TEST_F(Kovan_GuiTextListTest, TheControlsAndHighlightAreSetAndReadBack) {
  g_iNumbers = 6;
  Kovan_GUIMenu_Widget_TextListBox* list = Open(11, 4, 0, Kovan_Test_ListControlDescs());
  ASSERT_NE(list, nullptr);
  Kovan_GUIMenu_Object* up = list->FindById(kTestUpArrow);
  Kovan_GUIMenu_Object* down = list->FindById(kTestDownArrow);
  auto* bar = static_cast<Kovan_GUIMenu_Element_Path*>(list->FindById(kTestScrollBar));
  ASSERT_TRUE(up != nullptr && down != nullptr && bar != nullptr);
  EXPECT_EQ(list->GetUpArrow(), up);
  EXPECT_EQ(list->GetDownArrow(), down);
  EXPECT_EQ(list->GetScrollBar(), bar);
  // The two are swapped, so a getter that still answered from the record would return the wrong
  // arrow.
  list->SetUpArrow(down);
  list->SetDownArrow(up);
  EXPECT_EQ(list->GetUpArrow(), down);
  EXPECT_EQ(list->GetDownArrow(), up);
  Kovan_GUIMenu_Element_Path outside;
  outside.SetId(0x7E57);
  list->SetScrollBar(&outside);
  EXPECT_EQ(list->GetScrollBar(), nullptr) << "not among the list's descendants";
  list->SetScrollBar(nullptr);
  list->SetUpArrow(nullptr);
  EXPECT_EQ(list->GetUpArrow(), nullptr);

  // Red is the top byte and alpha the lowest, each over 255: FF is 255, 80 is 128, 33 is 51 and 00
  // is 0.
  list->SetHighlightColourRGBA(0xFF803300u);
  const float* colour = list->GetHighlightColour();
  EXPECT_FLOAT_EQ(colour[0], 1.0f);
  EXPECT_FLOAT_EQ(colour[1], 128.0f / 255.0f);
  EXPECT_FLOAT_EQ(colour[2], 51.0f / 255.0f);
  EXPECT_FLOAT_EQ(colour[3], 0.0f);
  list->SetHighlightColour(0.25f, 0.5f, 0.75f, 1.0f);
  // `colour` was not fetched again: the getter's pointer leads to the list's own colour and shows
  // later changes.
  EXPECT_EQ(colour[2], 0.75f);

  list->SetFlashTime(0.5f);
  EXPECT_EQ(list->GetFlashTime(), 0.5f);
  list->FlashDownArrow();
  // Each arrow has a flash of its own, so flashing one leaves the other alone.
  EXPECT_FALSE(list->Controls().IsFlashing(Kovan_GUIMenu_ListControls::kUp));
  // 0.5 - 0.4 leaves 0.1 s of flash; the 0.2 counted next runs past its end.
  list->Controls().CountDown(0.4f);
  EXPECT_TRUE(list->Controls().IsFlashing(Kovan_GUIMenu_ListControls::kDown));
  list->Controls().CountDown(0.2f);
  EXPECT_FALSE(list->Controls().IsFlashing(Kovan_GUIMenu_ListControls::kDown));
  list->FlashUpArrow();
  EXPECT_TRUE(list->Controls().IsFlashing(Kovan_GUIMenu_ListControls::kUp));
}

// The pointer over a line in view selects it; pressed, the activation runs with that
// line as an accept and the press is reported as used.
TEST_F(Kovan_GuiTextListTest, ThePointerSelectsTheLineUnderIt) {
  Kovan_GUIMenu_Widget_TextListBox* list = Open(8, 4);
  ASSERT_NE(list, nullptr);
  const Kovan_GUIMenu_Rect box = list->GetScreenRect();
  const Kovan_GUIMenu_Rect line = list->GetLineRect(2);
  Kovan_GUIMenu_InputState over;
  over.m_bPointerValid = true;
  over.m_fPointerX = box.left + 2.0f, over.m_fPointerY = box.top + line.top + 5.0f;
  EXPECT_EQ(list->HitTest({over.m_fPointerX, over.m_fPointerY}), list);
  // Hovering moves the selection but uses up no input, unlike the press below.
  EXPECT_EQ(list->HandleInput(over), 0u);
  EXPECT_EQ(list->GetSelection(), 2);
  over.m_uBits = kKovanInputPointerPressed;
  EXPECT_EQ(list->HandleInput(over), kKovanInputPointerPressed);
}
