// Widgets, their navigation and their messages: links, focus moves, activation, buttons
// closing pages, check boxes and the queue's delivery rules.

#include "engine/app/console/Kovan_ConsoleCommand.h"
#include "tests/gui/Kovan_GuiTestSupport.h"

namespace {

// A page of widgets with ids 1..n linked left to right and down/up in a row.
Kovan_GuiObjectDesc Row(const std::string& name, const std::vector<Kovan_GuiObjectDesc>& widgets) {
  Kovan_GuiObjectDesc page = Kovan_Test_PageDesc(name);
  // Nothing is linked here: each widget brings its own links.
  page.m_axChildren = widgets;
  return page;
}

Kovan_GuiObjectDesc Button(uint32_t id, uint32_t left = 0, uint32_t right = 0, bool selectable = true) {
  Kovan_GuiObjectDesc button = Kovan_Test_WidgetDesc(kKovanGuiTypeButton, "Button" + std::to_string(id), id,
                                                     static_cast<float>(id) * 10.0f, 0.0f);
  // Link 0 is left and link 1 is right. An id of 0 is no link, so a button built with the defaults
  // leads nowhere.
  button.m_auLinks[0] = left, button.m_auLinks[1] = right;
  button.m_bSelectable = selectable;
  // Starts with no flags; a test sets the ones it needs on the returned copy before loading it.
  button.m_uButtonFlags = 0;
  button.m_axChildren.push_back(Kovan_Test_TextDesc("Label" + std::to_string(id), u"label"));
  return button;
}

}  // namespace

// Loads pages written on the spot and finds widgets by id. The usual order is LoadPage,
// OpenAndSettle, a Frame with the input and a Frame without, and only then the checks. Console
// commands and callbacks are plain functions here, so what they count or keep is static.
class Kovan_GuiWidgetTest : public Kovan_GuiTest {
 protected:
  void LoadPage(const Kovan_GuiObjectDesc& page) {
    Kovan_ChunkWriter chunks;
    Kovan_GuiWriter_AddPage(chunks, page);
    // A failure here returns from this helper only, and the test goes on. The file is named after
    // the page, so a test can load several pages side by side.
    ASSERT_TRUE(Load(chunks, page.m_sName + ".kvr"));
  }
  // Searches by id with no page given, so pages loaded together need widgets with different ids,
  // as "One" and "Two" have.
  static Kovan_GUIMenu_Widget* Widget(uint32_t id) { return Kovan_GUIMenu_FindWidgetObject(id); }
  // Opens the page with focus and lets it settle.
  static void OpenAndSettle(const char* name) {
    Kovan_GUIMenu_OpenPageFocus(Id(name), true, false);
    Frame();
    Frame();
    // Drops the sounds and messages of the opening, so that a test can compare whole lists against
    // its own input.
    TakeSounds();
    Kovan_Test_Gui().gameMessages.clear();
  }
};

TEST_F(Kovan_GuiWidgetTest, NeighboursSkipUnusableWidgetsUntilACycleOrTheVisitLimit) {
  // To the right, 1 leads to 2, 3, 4 and back to 2. None of these three is selectable, so a search
  // without an end condition would circle forever.
  std::vector<Kovan_GuiObjectDesc> widgets = {Button(1, 0, 2), Button(2, 0, 3, false), Button(3, 0, 4, false),
                                              Button(4, 0, 2, false)};
  // Seventy buttons, ids 10 to 79, each with its left link to the next id and none selectable.
  for (uint32_t id = 10; id < 80; ++id) widgets.push_back(Button(id, id + 1, 0, false));
  widgets.push_back(Button(5, 0, 6));
  widgets.push_back(Button(6, 0, 7, false));
  widgets.push_back(Button(7, 0, 5));
  // Hooks the chain to the left of button 1.
  widgets[0].m_auLinks[0] = 10;
  LoadPage(Row("Links", widgets));
  struct Case {
    const char* name;
    uint32_t from;
    int32_t direction;
    uint32_t expected;
  };
  // In the ring the answer is 0. In the chain the search gives up at the 65th id and returns that
  // one, 10 + 64 = 74, although it is not selectable. From 5 it passes over 6 and stops at 7.
  const Case cases[] = {
      {"ring of three unusable widgets", 1, kKovanLinkRight, 0},
      {"chain of seventy stops at the 65th id", 1, kKovanLinkLeft, 10 + 64},
      {"a ring with a usable widget stops at it", 5, kKovanLinkRight, 7},
      {"no link", 1, kKovanLinkUp, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Widget(c.from)->GetNeighbour(c.direction), c.expected) << c.name;
}

TEST_F(Kovan_GuiWidgetTest, InputMovesTheFocusOrActivates) {
  Kovan_GuiObjectDesc first = Button(1, 0, 2);
  // The page named here is not loaded, so the command can run without taking the focus away from
  // this page.
  first.m_axCommands.push_back({0x10, 0, {0, "GUIMenu.OpenPage", "Nowhere"}});
  Kovan_GuiObjectDesc self = Button(3, 3, 0);
  LoadPage(Row("Nav", {first, Button(2, 1, 0), self}));
  OpenAndSettle("Nav");
  Kovan_GUIMenu_MenuPage* page = Kovan_GUIMenu_FindPage(Id("Nav"));
  ASSERT_EQ(page->GetSelectedId(), 1u);
  struct Case {
    const char* name;
    uint32_t input;
    uint32_t selectedAfter;
    std::vector<uint32_t> sounds;
  };
  // The cases build on each other: the selection goes from 1 to 2, back to 1, and then stays
  // there. In the first, an activation would show as the accept sound, kTestSoundBase + 1.
  const Case cases[] = {
      {"accept with right navigates without activation", kKovanInputAccept | kKovanInputRight, 2, {kTestSoundBase + 0}},
      {"left back", kKovanInputLeft, 1, {kTestSoundBase + 0}},
      {"up has no neighbour", kKovanInputUp, 1, {kTestSoundBase + 4}},
      {"accept runs the command list", kKovanInputAccept, 1, {kTestSoundBase + 1}},
  };
  for (const Case& c : cases) {
    Frame(c.input);
    // A frame without input separates this press from the next case's.
    Frame();
    EXPECT_EQ(page->GetSelectedId(), c.selectedAfter) << c.name;
    EXPECT_EQ(TakeSounds(), c.sounds) << c.name;
  }
  Widget(3)->Navigate(kKovanInputLeft);
  EXPECT_EQ(TakeSounds(), (std::vector<uint32_t>{kTestSoundBase + 0}));  // a link to itself still sounds
  // The link to itself makes the sound but posts no message, since there is no focus to move.
  EXPECT_EQ(Kovan_GUIMenu_GetQueuedCount(), 0);
}

TEST_F(Kovan_GuiWidgetTest, ButtonClosingItsPageSoundsAccepted) {
  Kovan_GuiObjectDesc close = Button(1);
  close.m_uButtonFlags = 0x1;
  close.m_uFlags = kKovanObjectReportAtOnce;
  LoadPage(Row("Closer", {close}));
  OpenAndSettle("Closer");
  Frame(kKovanInputAccept);
  Frame();
  EXPECT_EQ(TakeSounds(), (std::vector<uint32_t>{kTestSoundBase + 1}));
  EXPECT_FALSE(Kovan_GUIMenu_IsPageOpen(Id("Closer")));
  ASSERT_FALSE(Kovan_Test_Gui().gameMessages.empty());
  // OpenAndSettle has cleared the list, so the first message is the button's report and not
  // something left from the opening.
  const Kovan_GUIMenu_Message& report = Kovan_Test_Gui().gameMessages.front();
  EXPECT_EQ(report.Kind(), kKovanGuiMsgActivated);
  EXPECT_EQ(report.m_uArgument, kKovanGuiTypeButton);
  EXPECT_EQ(report.m_uSource, 1u);
}

TEST_F(Kovan_GuiWidgetTest, CheckBoxTakesValuesOfItsOwnTypeOnly) {
  bool subtitles = false;
  Kovan_Console_RegisterBoolVar(u"Test.Subtitles", &subtitles, 0, 0);
  Kovan_GuiObjectDesc box = Kovan_Test_WidgetDesc(kKovanGuiTypeCheckBox, "Box", 1);
  box.m_sVariable = "Test.Subtitles";
  LoadPage(Row("Checks", {box}));
  OpenAndSettle("Checks");
  auto* check = static_cast<Kovan_GUIMenu_Widget_CheckBox*>(Widget(1));
  // The argument names the sender's type. This one says button, so the box ignores a value it
  // would otherwise take.
  Kovan_GUIMenu_PostMessage(1, 99, kKovanGuiMsgValueChanged, kKovanGuiTypeButton, 1);
  Frame();
  EXPECT_FALSE(check->IsTicked());
  // Any type but its own aside, the box takes 5 as ticked and passes it on to its variable.
  Kovan_GUIMenu_PostMessage(1, 99, kKovanGuiMsgValueChanged, kKovanGuiTypeCheckBox, 5);
  Frame();
  EXPECT_TRUE(check->IsTicked());
  EXPECT_TRUE(subtitles);
  Frame(kKovanInputAccept);
  Frame();
  EXPECT_FALSE(check->IsTicked());
  EXPECT_FALSE(subtitles);
  ASSERT_FALSE(Kovan_Test_Gui().gameMessages.empty());
  EXPECT_EQ(Kovan_Test_Gui().gameMessages.back().m_uArgument, kKovanGuiTypeCheckBox);
  EXPECT_EQ(Kovan_Test_Gui().gameMessages.back().m_uValue, 0u);
  // The console holds the address of a local, so the variable has to go before the function ends.
  Kovan_Console_UnregisterVar(u"Test.Subtitles", false);
}

TEST_F(Kovan_GuiWidgetTest, GroupIsNeverFocused) {
  Kovan_GuiObjectDesc group = Kovan_Test_WidgetDesc(kKovanGuiTypeGroup, "Group", 1);
  group.m_axChildren.push_back(Kovan_Test_TextDesc("Inside", u"inside"));
  // The group comes first and has the lower id, yet the focus goes past it to the button.
  LoadPage(Row("Grouped", {group, Button(2)}));
  OpenAndSettle("Grouped");
  EXPECT_EQ(Kovan_GUIMenu_FindPage(Id("Grouped"))->GetSelectedId(), 2u);
}

TEST_F(Kovan_GuiWidgetTest, QueueDeliversPostsOfTheSameDispatchAndReachesEveryPageWithTargetZero) {
  LoadPage(Row("One", {Button(1)}));
  LoadPage(Row("Two", {Button(2)}));
  static int s_iCalls = 0;
  // A static keeps its value when the test is run again in the same process, so it is set at each
  // start.
  s_iCalls = 0;
  Kovan_GUIMenu_SetMessageCallback([](const Kovan_GUIMenu_Message& message) {
    ++s_iCalls;
    // Only value 1 posts again, so the chain ends after two calls. A dispatch that delivered just
    // what was queued at its start would leave the count at 1.
    if (message.m_uValue == 1) Kovan_GUIMenu_PostMessage(kKovanGuiTargetGame, 0, 9, 0, 2);
  });
  Kovan_GUIMenu_PostMessage(kKovanGuiTargetGame, 0, 9, 0, 1);
  Kovan_GUIMenu_DispatchMessages();
  EXPECT_EQ(s_iCalls, 2);

  // A message to every page is not stopped by the first page that handles it.
  Kovan_GUIMenu_PostMessage(0, 0, kKovanGuiMsgEnable, 0, 0);
  Kovan_GUIMenu_DispatchMessages();
  EXPECT_EQ(Widget(1)->GetState(), kKovanStateDisabled);
  EXPECT_EQ(Widget(2)->GetState(), kKovanStateDisabled);

  // The queue is empty after the dispatch, so it takes exactly its size before both kinds of post
  // are refused. No widget here has id 7, and removing its messages empties the queue again.
  for (int i = 0; i < kKovanGuiQueueSize; ++i) EXPECT_TRUE(Kovan_GUIMenu_PostMessage(7, 0, 9, 0, 0));
  EXPECT_FALSE(Kovan_GUIMenu_PostMessage(7, 0, 9, 0, 0));
  EXPECT_FALSE(Kovan_GUIMenu_PostText(7, 0, 9, 0, u"late"));
  Kovan_GUIMenu_RemoveMessagesFor(7);
  EXPECT_EQ(Kovan_GUIMenu_GetQueuedCount(), 0);
}

TEST_F(Kovan_GuiWidgetTest, TextsTravelAsHandlesThatGoStaleAfterDispatch) {
  static uint32_t s_uHandle = 0;
  static std::u16string s_sSeen;
  Kovan_GUIMenu_SetMessageCallback([](const Kovan_GUIMenu_Message& message) {
    s_uHandle = message.m_uValue;
    // The handle is good only during the dispatch, so a receiver that needs the text later has to
    // copy it, as is done here.
    const char16_t* text = Kovan_GUIMenu_GetMessageText(message.m_uValue);
    s_sSeen = text != nullptr ? text : u"(none)";
  });
  std::u16string text = u"copied";
  ASSERT_TRUE(Kovan_GUIMenu_PostText(kKovanGuiTargetGame, 0, 1, 0, text));
  // Changed between the post and the dispatch: the queue has to hold its own copy of the text, or
  // the callback would see this one.
  text = u"changed";
  Kovan_GUIMenu_DispatchMessages();
  EXPECT_EQ(s_sSeen, u"copied");
  EXPECT_EQ(Kovan_GUIMenu_GetMessageText(s_uHandle), nullptr);
  // A made-up handle gives null as well.
  EXPECT_EQ(Kovan_GUIMenu_GetMessageText(0x12345678), nullptr);
}

TEST_F(Kovan_GuiWidgetTest, TimedButtonPressesItselfSilentlyAndDelayedButtonAppearsLate) {
  Kovan_GuiObjectDesc timed = Button(1);
  timed.m_uButtonFlags = 0x2;
  timed.m_fAutoPress = 0.3f;
  Kovan_GuiObjectDesc late = Button(2);
  late.m_fAppearDelay = 0.25f;
  LoadPage(Row("Timed", {timed, late}));
  // At 0.1 s a frame, the second button (0.25 s) is still hidden after one frame and shown by the
  // fifth, and the first (0.3 s) has pressed itself by the eighth. OpenAndSettle is not used,
  // since its frames would eat into these times.
  Kovan_Test_Gui().frameTime = 0.1f;
  Kovan_GUIMenu_OpenPageFocus(Id("Timed"), true, false);
  Frame();
  EXPECT_TRUE(Widget(2)->TestFlags(kKovanGuiFlagHidden));
  for (int i = 0; i < 4; ++i) Frame();
  EXPECT_FALSE(Widget(2)->TestFlags(kKovanGuiFlagHidden));
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_EQ(Widget(1)->GetState(), kKovanStateClicked);
  // Nothing was dropped since the opening, so this covers every frame up to the press.
  for (uint32_t sound : TakeSounds()) EXPECT_NE(sound, kTestSoundBase + 1);
  Frame();
  EXPECT_EQ(Widget(1)->GetState(), kKovanStateClicked);  // the timed branch leaves the state alone
}

TEST_F(Kovan_GuiWidgetTest, BackButtonShowsTheOverlayOfTheBackLinkAndClosesItsPage) {
  Kovan_GuiObjectDesc back = Button(1);
  back.m_uButtonFlags = 0x21;
  LoadPage(Row("Inner", {back}));
  Kovan_GuiObjectDesc overlay = Kovan_Test_PageDesc("Over", 0x117);
  LoadPage(overlay);
  // The back link is set on the loaded page, not in its record, and has to be in place before the
  // button is pressed.
  Kovan_GUIMenu_FindPage(Id("Inner"))->SetBackLink(Id("Over"), 0);
  OpenAndSettle("Inner");
  Frame(kKovanInputAccept);
  Frame();
  // A button that only closes its page sounds kTestSoundBase + 1 instead. Only the first sound is
  // compared, as the overlay's opening may add others.
  EXPECT_EQ(TakeSounds().front(), kTestSoundBase + 2);
  EXPECT_EQ(Kovan_GUIMenu_FindPage(Id("Over"))->GetState(), kKovanPageOpen);
  EXPECT_EQ(Kovan_GUIMenu_GetFocusedPageHash(), Id("Over"));
  EXPECT_FALSE(Kovan_GUIMenu_IsPageOpen(Id("Inner")));
}

TEST_F(Kovan_GuiWidgetTest, HotkeyButtonRunsItsCommandWhileAnotherWidgetHasTheFocus) {
  static int s_iRuns = 0;
  s_iRuns = 0;
  Kovan_Console_RegisterCommandNoArg({u"Test.Hotkey", [](bool) { return ++s_iRuns > 0; }, 0, 0});
  Kovan_GuiObjectDesc hotkey = Button(2);
  hotkey.m_uButtonFlags = 0x10;
  hotkey.m_axCommands.push_back({0x20, 1, {0, "Test.Hotkey", ""}});
  LoadPage(Row("Keys", {Button(1), hotkey}));
  OpenAndSettle("Keys");
  ASSERT_EQ(Kovan_GUIMenu_FindPage(Id("Keys"))->GetSelectedId(), 1u);
  // The same value as the first field of the command above. It reaches button 2 although button 1
  // is selected, and one frame of it runs the command once.
  Frame(0x20);  // button 5
  EXPECT_EQ(s_iRuns, 1);
  EXPECT_EQ(Widget(2)->GetState(), kKovanStateClicked);
  Kovan_Console_UnregisterCommand(u"Test.Hotkey");
}
