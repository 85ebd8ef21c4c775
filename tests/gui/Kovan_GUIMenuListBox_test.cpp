// List boxes filled by console commands on a test console: "Test.Cell" prints "row <n>"
// for rows below the test's row count and fails from there on; "Test.Show" prints '0'
// for row 3 and '1' for the others, and fails where "Test.Cell" does. Rows, scrolling, wrapping, the
// carousel's range, the visibility of cells and a list without rows.

#include <cstdlib>

#include "engine/app/console/Kovan_ConsoleCommand.h"
#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/gui/Kovan_GUIMenuListBox.h"
#include "engine/gui/Kovan_GUIMenuModelElement.h"
#include "engine/gui/Kovan_GUIMenuPath.h"
#include "tests/gui/Kovan_GuiListControls.h"
#include "tests/gui/Kovan_GuiTestSupport.h"

namespace {

// Drives a list box through its console commands and checks which rows it fills, selects, scrolls
// to and hides. OpenList describes a page with ListPage, loads it, opens it with the focus and
// runs one frame, which fills the rows. Input then goes straight to the list, mostly through
// Press, and the outcome is read from the list or from the variable bound to Test.Selected. The
// row count lives at file scope because the commands are lambdas without captures and cannot reach
// the fixture; a test that wants another count must set it before OpenList.
int32_t g_iRows = 0;

class Kovan_GuiListTest : public Kovan_GuiTest {
 protected:
  // The count goes back to 10 here because it outlives the fixture and some tests change it. The
  // base set-up comes first, before anything is registered on the console.
  void SetUp() override {
    Kovan_GuiTest::SetUp();
    g_iRows = 10;
    Kovan_Console_RegisterCommandTextA({u"Test.Cell",
                                        [](const char* value, bool, bool help) {
                                          // Rows arrive as text and count from 0: with g_iRows at
                                          // 5, "0" to "4" succeed and "5" fails. A call for help
                                          // is refused before the value is looked at.
                                          if (help || std::atoi(value) >= g_iRows) return false;
                                          Kovan_Console_PrintfA("row %s\n", value);
                                          return true;
                                        },
                                        0, 0});
    Kovan_Console_RegisterCommandTextA({u"Test.Show",
                                        [](const char* value, bool, bool help) {
                                          // The same limit as in Test.Cell, so both commands stop
                                          // at the same row and neither alone decides where the
                                          // list ends.
                                          if (help || std::atoi(value) >= g_iRows) return false;
                                          Kovan_Console_PrintfA(std::atoi(value) == 3 ? "0" : "1");
                                          return true;
                                        },
                                        0, 0});
    // The range starts at -1 because that is what the list writes when it has no row to select.
    // Binding the fixture's member lets a test read the list's choice directly.
    Kovan_Console_RegisterIntVar(u"Test.Selected", &m_iSelected, -1, 100, 0, 0);
  }
  // A list box (id 5) of `capacity` rows, `visible` at once, each row a label (column id
  // 40) filled by "Test.Cell" and shown by "Test.Show".
  static Kovan_GuiObjectDesc ListPage(uint32_t type, uint32_t capacity, uint32_t visible, uint32_t flags,
                                      const std::vector<Kovan_GuiObjectDesc>& controls = {}) {
    Kovan_GuiObjectDesc page = Kovan_Test_PageDesc("Lists");
    // The same id as the list below, so opening the page gives the list the focus; the highlight
    // test relies on it.
    page.m_uDefaultWidget = 5;
    Kovan_GuiObjectDesc list = Kovan_Test_WidgetDesc(type, "List", 5, 100.0f, 100.0f);
    list.m_uRecordVersion = 13;
    // The box is exactly as tall as its visible rows of 20: 3 rows give 100 to 160, 5 rows give
    // 100 to 200. The stacked test needs this fit to know which row is the first to be dropped.
    list.m_afRect[2] = 300.0f, list.m_afRect[3] = 100.0f + 20.0f * static_cast<float>(visible);
    list.m_uRowCapacity = capacity;
    list.m_uVisibleRows = visible;
    list.m_uListFlags = flags;
    list.m_sSelectionTarget = "Test.Selected";
    list.m_axChildren = controls;
    // The ids of the three controls are filled in only when there are controls to find; otherwise
    // the description keeps its defaults.
    if (!controls.empty()) std::copy_n(kTestListControls, 3, list.m_auListControls);
    Kovan_GuiObjectDesc entry = Kovan_Test_WidgetDesc(kKovanGuiTypeListBoxEntry, "Row", 0);
    entry.m_afRect[0] = 0.0f, entry.m_afRect[1] = 0.0f, entry.m_afRect[2] = 200.0f, entry.m_afRect[3] = 20.0f;
    Kovan_GuiObjectDesc label = Kovan_Test_TextDesc("Label", u"", 0.0f, 0.0f);
    label.m_uId = 40;
    entry.m_axChildren.push_back(label);
    list.m_axRowTemplate.push_back(entry);
    // The column's id must match the label's id of 40, since that is what ties the commands'
    // output to a cell of the row.
    list.m_axColumns.push_back({40, {0, "Test.Cell", ""}, {0, "Test.Show", ""}});
    page.m_axChildren.push_back(list);
    return page;
  }
  // GoogleTest's ASSERT macros cannot be used in a function that returns a value, so the steps
  // here are EXPECTs and callers assert that the pointer is not null before using it.
  Kovan_GUIMenu_Widget_ListBox* OpenList(uint32_t type, uint32_t capacity, uint32_t visible,
                                         uint32_t flags = 0,
                                         const std::vector<Kovan_GuiObjectDesc>& controls = {}) {
    Kovan_ChunkWriter chunks;
    Kovan_GuiWriter_AddPage(chunks, ListPage(type, capacity, visible, flags, controls));
    EXPECT_TRUE(Load(chunks));
    EXPECT_TRUE(Kovan_GUIMenu_OpenPageFocus(Id("Lists"), true, false));
    Frame();
    auto* list = static_cast<Kovan_GUIMenu_Widget_ListBox*>(Kovan_GUIMenu_FindPage(Id("Lists"))->FindById(5));
    EXPECT_NE(list, nullptr);
    return list;
  }
  // One press of the held bit (released before), then an update.
  static uint32_t Press(Kovan_GUIMenu_Widget_ListBox* list, uint32_t held) {
    // The empty state is the release. Without it a second Press of the same bit would hand the
    // list the same held state twice, with no new press between.
    list->HandleInput({});
    Kovan_GUIMenu_InputState input;
    input.m_uBits = held;
    const uint32_t result = list->HandleInput(input);
    // No time passes in this update, so a scroll position that has changed after Press did not get
    // there by gliding. The result returned is the one from before the update.
    list->Update(0.0f);
    return result;
  }
  // Neither 3 nor -1, the values the tests expect, so a match shows that the list wrote the
  // variable.
  int32_t m_iSelected = 7;
};

constexpr uint32_t kUp = 0x8000, kDown = 0x10000;

}  // namespace

TEST_F(Kovan_GuiListTest, TheFirstRowWhoseCommandsFailEndsTheList) {
  g_iRows = 5;
  Kovan_GUIMenu_Widget_ListBox* list = OpenList(kKovanGuiTypeListBox, 8, 3);
  ASSERT_NE(list, nullptr);
  // Rows 0 to 4 are answered and row 5 is the first refused, so 5 rows remain although there is
  // room for 8.
  EXPECT_EQ(list->GetRowCount(), 5u);
  ASSERT_NE(list->GetRow(4), nullptr);
  const auto* cell = static_cast<const Kovan_GUIMenu_Element_Text*>(list->GetRow(4)->GetChild(0));
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(std::u16string(cell->GetText()), u"row 4");
  // 20 is the height of the row template, and also the box's height of 60 shared among 3 visible
  // rows.
  EXPECT_EQ(list->GetSpacing(), 20.0f);
}

TEST_F(Kovan_GuiListTest, AVisibilityAnswerOfZeroHidesThatRowsCellOnly) {
  // All six rows are in view at once, so scrolling has no part in which cells are hidden.
  Kovan_GUIMenu_Widget_ListBox* list = OpenList(kKovanGuiTypeListBox, 6, 6);
  ASSERT_NE(list, nullptr);
  for (uint32_t row = 0; row < 6; ++row)
    EXPECT_EQ(list->GetRow(row)->GetChild(0)->TestFlags(kKovanGuiFlagHidden), row == 3) << row;
}

TEST_F(Kovan_GuiListTest, MovingDownScrollsTheViewAndWrapsBackToTheTop) {
  Kovan_GUIMenu_Widget_ListBox* list = OpenList(kKovanGuiTypeListBox, 10, 3, kKovanListWrap);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->GetSelection(), 0);
  Press(list, kDown);
  Press(list, kDown);
  EXPECT_EQ(list->GetSelection(), 2);
  // Rows 0 to 2 are in view, so selecting row 2 needs no scrolling yet.
  EXPECT_EQ(list->GetScrollTarget(), 0.0f);
  Press(list, kDown);
  EXPECT_EQ(list->GetSelection(), 3);
  // Row 3 becomes the last of three rows in view, which puts the first at 3 - 3 + 1 = 1.
  EXPECT_EQ(list->GetScrollTarget(), 1.0f) << "one row further";
  EXPECT_EQ(m_iSelected, 3) << "the selection target variable follows";
  for (int i = 0; i < 6; ++i) Press(list, kDown);
  EXPECT_EQ(list->GetSelection(), 9);
  // By the same sum the last row gives 9 - 3 + 1 = 7, the furthest this list scrolls.
  EXPECT_EQ(list->GetScrollTarget(), 7.0f);
  EXPECT_EQ(TakeSounds().back(), kTestSoundBase + 0);
  Press(list, kDown);
  EXPECT_EQ(list->GetSelection(), 0) << "wrapped";
  EXPECT_EQ(list->GetScrollTarget(), 0.0f);
  // Press updates with no time passing, so the position can only be 0 here if wrapping sets it
  // outright instead of gliding back over seven rows.
  EXPECT_EQ(list->GetScrollPosition(), 0.0f) << "re-centred at the top at once";
  Press(list, kUp);
  EXPECT_EQ(list->GetSelection(), 9) << "and back round";
}

// Only the selected row of a list that has the focus is drawn highlighted.
TEST_F(Kovan_GuiListTest, TheSelectedRowIsHighlightedWhileTheListHasTheFocus) {
  Kovan_GUIMenu_Widget_ListBox* list = OpenList(kKovanGuiTypeListBox, 10, 3);
  ASSERT_NE(list, nullptr);
  Frame();
  EXPECT_EQ(list->GetState(), kKovanStateHilighted) << "the page's default widget has the focus";
  Press(list, kDown);
  Frame();
  for (uint32_t row = 0; row < 3; ++row)
    EXPECT_EQ(list->GetRow(row)->GetState(), row == 1 ? kKovanStateHilighted : kKovanStateDefault) << row;
  // The list is told directly that it lost the focus while its page stays open, so the state
  // changes through the focus alone.
  list->OnUnfocus({});
  Frame();
  EXPECT_EQ(list->GetState(), kKovanStateDefault);
  EXPECT_EQ(list->GetRow(1)->GetState(), kKovanStateDefault) << "no highlight without the focus";
}

// With 5 rows visible the margin is 5 / 2 = 2 rows at either end, so among 7 rows the selection
// stays within 2 to 4. It starts at 2, goes to 3 and 4, and further presses leave it there; going
// up it stops at 2 again.
TEST_F(Kovan_GuiListTest, ACarouselWithoutWrapKeepsTheSelectionAwayFromItsEnds) {
  g_iRows = 7;
  Kovan_GUIMenu_Widget_ListBox* list = OpenList(kKovanGuiTypeCarousel, 7, 5);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->GetSelection(), 2) << "held at half the visible rows";
  std::vector<int32_t> seen;
  for (int i = 0; i < 5; ++i) {
    Press(list, kDown);
    seen.push_back(list->GetSelection());
  }
  EXPECT_EQ(seen, (std::vector<int32_t>{3, 4, 4, 4, 4}));
  for (int i = 0; i < 4; ++i) Press(list, kUp);
  EXPECT_EQ(list->GetSelection(), 2);
}

TEST_F(Kovan_GuiListTest, AListWithoutRowsSelectsNothingAndRefusesToMove) {
  g_iRows = 0;
  Kovan_GUIMenu_Widget_ListBox* list = OpenList(kKovanGuiTypeListBox, 4, 2);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->GetRowCount(), 0u);
  EXPECT_EQ(list->GetSelection(), -1);
  // The variable started at 7, so the list reports the lack of a selection as well as holding it.
  EXPECT_EQ(m_iSelected, -1);
  // Drops the sounds made so far, so that the next check sees only the one for the refused press.
  TakeSounds();
  // The press is answered with its own bit and a sound from slot 4, although nothing moves.
  EXPECT_EQ(Press(list, kDown), kDown);
  EXPECT_EQ(TakeSounds(), (std::vector<uint32_t>{kTestSoundBase + 4}));
  EXPECT_EQ(list->GetSelection(), -1);
  g_iRows = 3;  // rows appear: the first is selected
  // One more frame is enough for the new rows to show up: the list asks its commands again and
  // does not rely on what it found on opening.
  Frame();
  EXPECT_EQ(list->GetRowCount(), 3u);
  EXPECT_EQ(list->GetSelection(), 0);
}

// A list of 20 rows, 5 at once, with an up and a down arrow and a scroll bar: the
// arrows hide at their ends, a press on the down arrow scrolls one row and flashes it,
// and the scroll bar dragged to its middle scrolls to row 8 (7.5 to the nearest row).
TEST_F(Kovan_GuiListTest, ArrowsHideAtTheirEndsAndTheScrollBarDragsTheView) {
  g_iRows = 20;
  Kovan_GUIMenu_Widget_ListBox* list =
      OpenList(kKovanGuiTypeListBox, 20, 5, 0, Kovan_Test_ListControlDescs());
  ASSERT_NE(list, nullptr);
  list->Update(0.0f);
  Kovan_GUIMenu_Object* up = list->FindById(kTestUpArrow);
  Kovan_GUIMenu_Object* down = list->FindById(kTestDownArrow);
  auto* bar = static_cast<Kovan_GUIMenu_Element_Path*>(list->FindById(kTestScrollBar));
  ASSERT_TRUE(up != nullptr && down != nullptr && bar != nullptr);
  EXPECT_TRUE(up->TestFlags(kKovanGuiFlagHidden)) << "at the start";
  EXPECT_FALSE(down->TestFlags(kKovanGuiFlagHidden));

  EXPECT_EQ(list->HandleInput(Kovan_Test_PointerPress(down)), kKovanInputPointerPressed);
  // Only the target moves on the press; the position follows in the update below, whose full
  // second is long enough for one row.
  EXPECT_EQ(list->GetScrollTarget(), 1.0f);
  EXPECT_TRUE(list->Controls().IsFlashing(Kovan_GUIMenu_ListControls::kDown));
  list->Update(1.0f);
  EXPECT_EQ(list->GetScrollPosition(), 1.0f);
  EXPECT_FALSE(up->TestFlags(kKovanGuiFlagHidden)) << "no longer at the start";
  // The bar shows the position as a share of the scroll range, which is 20 rows less the 5
  // visible, so row 1 lies at 1 / 15.
  EXPECT_NEAR(bar->GetPosition(), 1.0f / 15.0f, 1e-6f);

  // The state from the helper starts the drag and the held bit then carries it on. Half of the
  // range of 15 is 7.5, and the target is rounded to row 8.
  Kovan_GUIMenu_InputState drag = Kovan_Test_PointerAlong(*bar, 0.5f);
  list->HandleInput(drag);
  drag.m_uBits = kKovanInputPointerHeld;
  list->HandleInput(drag);
  EXPECT_EQ(list->GetScrollTarget(), 8.0f);
  for (int frame = 0; frame < 4; ++frame) list->Update(0.5f);
  EXPECT_EQ(list->GetScrollPosition(), 8.0f);

  // No release came in between, so this carries on the same drag. The bar's far end is the full
  // range of 15, which leaves rows 15 to 19 in view.
  drag = Kovan_Test_PointerAlong(*bar, 1.0f);
  drag.m_uBits = kKovanInputPointerHeld;
  list->HandleInput(drag);
  for (int frame = 0; frame < 4; ++frame) list->Update(0.5f);
  EXPECT_EQ(list->GetScrollPosition(), 15.0f);
  EXPECT_TRUE(down->TestFlags(kKovanGuiFlagHidden)) << "at the end";
  list->HandleInput(Kovan_GUIMenu_InputState{});  // released: the drag ends
  EXPECT_FALSE(list->Controls().m_bDragging);
}

// The pointer over a row in view selects it; a press on the selected row runs the
// activation commands as an accept.
TEST_F(Kovan_GuiListTest, ThePointerSelectsTheRowUnderIt) {
  Kovan_GUIMenu_Widget_ListBox* list = OpenList(kKovanGuiTypeListBox, 10, 3);
  ASSERT_NE(list, nullptr);
  Kovan_GUIMenu_InputState over;
  const Kovan_GUIMenu_Rect row = list->GetRow(2)->GetScreenRect();
  over.m_bPointerValid = true;
  // Five units in from the corner lies inside the row, which is 200 by 20.
  over.m_fPointerX = row.left + 5.0f, over.m_fPointerY = row.top + 5.0f;
  // Hovering selects the row at once, without an update, but answers no input bits; the press
  // further down is answered with its own bit.
  EXPECT_EQ(list->HandleInput(over), 0u);
  EXPECT_EQ(list->GetSelection(), 2);
  over.m_uBits = kKovanInputPointerPressed;
  EXPECT_EQ(list->HandleInput(over), kKovanInputPointerPressed);
  // Row 5 has a rectangle even though only rows 0 to 2 are in view, so the list must check the
  // view as well as the rectangle.
  const Kovan_GUIMenu_Rect hidden = list->GetRow(5)->GetScreenRect();
  over.m_uBits = 0, over.m_fPointerX = hidden.left + 5.0f, over.m_fPointerY = hidden.top + 5.0f;
  list->HandleInput(over);
  EXPECT_EQ(list->GetSelection(), 2) << "a row out of view is not under the pointer";
}

// An animation column takes its cell's model, animation and flags from the value
// command's three numbers; missing numbers are 0.
TEST_F(Kovan_GuiListTest, AModelColumnReadsThreeNumbersFromItsValueCommand) {
  Kovan_Console_RegisterCommandTextA({u"Test.Model",
                                      [](const char* value, bool, bool help) {
                                        if (help) return false;
                                        // Neither text holds a conversion, so the extra argument
                                        // is ignored. Row 0 gives three numbers and row 1 just
                                        // one, to show that the other two become 0.
                                        Kovan_Console_PrintfA(std::atoi(value) == 0 ? "11 22 3" : "44",
                                                              value);
                                        return true;
                                      },
                                      0, 0});
  // The page is built here and not by OpenList because the second cell and its column must be
  // added before the page is written to the chunks.
  Kovan_GuiObjectDesc page = ListPage(kKovanGuiTypeListBox, 2, 2, 0);
  Kovan_GuiObjectDesc model = Kovan_Test_TextDesc("Model", u"");
  model.m_uType = kKovanGuiTypeAnimation;
  model.m_uRecordVersion = 5;
  model.m_uId = 41;
  Kovan_GuiObjectDesc& list = page.m_axChildren.back();
  list.m_axRowTemplate[0].m_axChildren.push_back(model);
  list.m_axColumns.push_back({41, {0, "Test.Model", ""}, {}});
  Kovan_ChunkWriter chunks;
  Kovan_GuiWriter_AddPage(chunks, page);
  ASSERT_TRUE(Load(chunks));
  ASSERT_TRUE(Kovan_GUIMenu_OpenPageFocus(Id("Lists"), true, false));
  Frame();
  auto* box = static_cast<Kovan_GUIMenu_Widget_ListBox*>(Kovan_GUIMenu_FindPage(Id("Lists"))->FindById(5));
  ASSERT_NE(box, nullptr);
  ASSERT_EQ(box->GetRowCount(), 2u);
  const uint32_t expected[2][3] = {{11, 22, 3}, {44, 0, 0}};
  for (uint32_t row = 0; row < 2; ++row) {
    // The model was added to the row template after the label, so it is child 1.
    const Kovan_GUIMenu_Object* cell = box->GetRow(row)->GetChild(1);
    ASSERT_TRUE(cell != nullptr && cell->GetType() == kKovanGuiTypeAnimation);
    const auto* animation = static_cast<const Kovan_GUIMenu_Element_Animation*>(cell);
    EXPECT_EQ(animation->GetHierarchyHash(), expected[row][0]) << row;
    EXPECT_EQ(animation->GetAnimationHash(), expected[row][1]) << row;
    EXPECT_EQ(animation->GetAnimationFlags(), expected[row][2]) << row;
  }
}

// Stacked rows follow each other by their own extents; those that end beyond the box's
// far edge are dropped, and a selection among them comes back to the last row left. The
// clip margin widens the rectangle the rows are clipped to.
TEST_F(Kovan_GuiListTest, StackedRowsBeyondTheFarEdgeAreDropped) {
  Kovan_GUIMenu_Widget_ListBox* list = OpenList(kKovanGuiTypeListBox, 10, 3, kKovanListStacked);
  ASSERT_NE(list, nullptr);
  // All ten rows get answers, but row 3 would end at 80 in a box of 60, so it and those after it
  // are dropped.
  EXPECT_EQ(list->GetRowCount(), 3u) << "three rows of 20 fill the box of 60";
  const Kovan_GUIMenu_Rect box = list->GetScreenRect();
  for (uint32_t row = 0; row < 3; ++row)
    EXPECT_EQ(list->GetRow(row)->GetScreenRect().top, box.top + 20.0f * static_cast<float>(row)) << row;
  list->SetSelection(8);
  list->Update(0.0f);
  EXPECT_EQ(list->GetRowCount(), 3u);
  // Row 8 no longer exists after the update, so the selection falls back to the last of the three
  // rows, 3 - 1 = 2.
  EXPECT_EQ(list->GetSelection(), 2);
  // The third margin widens the clip rectangle sideways and the fourth vertically; the left and
  // bottom edges are the ones checked.
  list->SetMargins(0.0f, 0.0f, 4.0f, 6.0f);
  Kovan_GUIMenu_Rect clip;
  ASSERT_TRUE(list->GetClipRect(&clip));
  EXPECT_EQ(clip.left, box.left - 4.0f);
  EXPECT_EQ(clip.bottom, box.bottom + 6.0f);
}
