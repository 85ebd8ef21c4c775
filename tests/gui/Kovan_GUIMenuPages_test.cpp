// Pages driven frame by frame on the injected clock: fades, the order of their events,
// pages waiting for the ones fading out, back links, and the console commands.

#include <memory>

#include "engine/app/console/Kovan_ConsoleLine.h"
#include "tools/sample/Kovan_SampleMenus.h"
#include "tests/gui/Kovan_GuiTestSupport.h"

namespace {

// Opens and closes menu pages and checks their state, events, focus and drawing after a known
// number of frames. The page fixture loads page A, which fades in and out, and page B, which does
// not, and sets frames of 0.25 s, so fade lengths can be counted in frames. A call to open or
// close a page only begins the change; Frame carries it on. Events, sounds and drawn texts pile up
// in the test support until they are taken or cleared, so a test empties them just before the step
// it wants to look at.
constexpr uint32_t kFadeIn = 2048;
constexpr uint32_t kFadeOut = 4096;

// The same ramp from 0 to 1 serves for fading in and out, since the tests look at how long a fade
// takes and not at the values drawn.
Kovan_GuiAnimTemplateDesc Fade(const std::string& name, uint32_t stateMask, float length) {
  Kovan_GuiAnimTemplateDesc t;
  t.m_sName = name;
  t.m_uVersion = 4;
  t.m_uStateMask = stateMask;
  t.m_fLength = length;
  t.m_afTimes = {0.0f, 1.0f};
  t.m_axValues = {{0.0f}, {1.0f}};
  return t;
}

// A page whose title carries the fade-in and fade-out animations of the given names.
Kovan_GuiObjectDesc FadingPage(const std::string& name, const std::string& fadeIn, const std::string& fadeOut) {
  Kovan_GuiObjectDesc page = Kovan_Test_PageDesc(name);
  // The title's text is the page's own name, which is how Drew can tell which page was drawn.
  // Widening the characters one by one is enough for plain ASCII names.
  Kovan_GuiObjectDesc title = Kovan_Test_TextDesc(name + "Title", std::u16string(name.begin(), name.end()));
  for (const std::string& animation : {fadeIn, fadeOut}) {
    // An empty name means no fade in that direction; page B is made without either.
    if (animation.empty()) continue;
    Kovan_GuiAnimInstanceDesc instance;
    instance.m_sTemplate = animation;
    title.m_axAnimations.push_back(instance);
  }
  page.m_axChildren.push_back(title);
  return page;
}

// Looks for the whole text among those recorded since the last clear, which may span several
// frames.
bool Drew(const std::u16string& text) {
  for (const std::u16string& drawn : Kovan_Test_Gui().textStrings) {
    if (drawn == text) return true;
  }
  return false;
}

}  // namespace

class Kovan_GuiPageTest : public Kovan_GuiTest {
 protected:
  void SetUp() override {
    Kovan_GuiTest::SetUp();
    // Set after the base set-up. With it the half-second fade-out of A takes two frames.
    Kovan_Test_Gui().frameTime = 0.25f;
    Kovan_ChunkWriter chunks;
    Kovan_GuiWriter_AddTemplates(chunks, {Fade("SlowIn", kFadeIn, 2.5f), Fade("HalfOut", kFadeOut, 0.5f)});
    Kovan_GuiWriter_AddPage(chunks, FadingPage("A", "SlowIn", "HalfOut"));
    Kovan_GuiWriter_AddPage(chunks, FadingPage("B", "", ""));
    ASSERT_TRUE(Load(chunks));
  }
  static Kovan_GUIMenu_MenuPage* Page(const char* name) { return Kovan_GUIMenu_FindPage(Id(name)); }
};

TEST_F(Kovan_GuiPageTest, LongFadeInOpensWithinOneSecondFiringItsEventsInOrder) {
  ASSERT_TRUE(Kovan_GUIMenu_OpenPageFocus(Id("A"), true, false));
  // Drops the events of the opening call itself, leaving those fired during the frames.
  TakeEvents("A");
  int frames = 0;
  // The limit of 20 frames keeps the test from running forever if the page never opens.
  while (Page("A")->GetState() != kKovanPageOpen && frames < 20) {
    Frame();
    ++frames;
  }
  EXPECT_EQ(frames, 4);  // 1 s of 0.25 s frames, not 2.5 s
  // The order matters here as well as the set: 15 comes only after 17 and 18.
  EXPECT_EQ(TakeEvents("A"), (std::vector<uint32_t>{17, 18, 15}));
  EXPECT_EQ(Kovan_GUIMenu_GetFocusedPageHash(), Id("A"));

  ASSERT_TRUE(Kovan_GUIMenu_ClosePage(Id("A")));
  Frame();
  // The fade-out lasts 0.5 s, so the page is still closing after one frame of 0.25 s and closed
  // after the second.
  EXPECT_EQ(Page("A")->GetState(), kKovanPageClosing);
  Frame();
  EXPECT_EQ(Page("A")->GetState(), kKovanPageClosed);
  EXPECT_EQ(TakeEvents("A"), (std::vector<uint32_t>{16, 19, 20}));
  EXPECT_EQ(Kovan_GUIMenu_GetFocusedPageHash(), 0u);
}

TEST_F(Kovan_GuiPageTest, PageOpeningWhileAnotherClosesWaitsUndrawn) {
  Kovan_GUIMenu_OpenPageFocus(Id("A"), true, false);
  for (int i = 0; i < 4; ++i) Frame();
  ASSERT_EQ(Page("A")->GetState(), kKovanPageOpen);
  Kovan_GUIMenu_ClosePage(Id("A"));
  // B is asked for while A is still fading out, so it has to wait even though it has no fade of
  // its own.
  Kovan_GUIMenu_OpenPageFocus(Id("B"), true, false);
  Kovan_Test_Gui().textStrings.clear();
  Frame();
  EXPECT_EQ(Page("A")->GetState(), kKovanPageClosing);
  EXPECT_EQ(Page("B")->GetState(), kKovanPageOpening);
  EXPECT_TRUE(Drew(u"A"));
  EXPECT_FALSE(Drew(u"B"));
  Frame();  // A ends its fade-out; B, updated after it, starts counting
  EXPECT_EQ(Page("A")->GetState(), kKovanPageClosed);
  EXPECT_EQ(Page("B")->GetState(), kKovanPageOpen);
  // The last frame may have drawn A, so its texts are cleared before checking that B alone is
  // drawn.
  Kovan_Test_Gui().textStrings.clear();
  Frame();
  EXPECT_TRUE(Drew(u"B"));
  EXPECT_FALSE(Drew(u"A"));
}

TEST_F(Kovan_GuiPageTest, BackPassesOverPagesThatAreNoTargetAndClearsTheirLinks) {
  Kovan_ChunkWriter chunks;
  // The two pages' flags differ in the lowest bit, which this one lacks; this is the page that
  // going back must skip.
  Kovan_GuiWriter_AddPage(chunks, Kovan_Test_PageDesc("Passed", 0x106));
  Kovan_GuiWriter_AddPage(chunks, Kovan_Test_PageDesc("Current", 0x107));
  ASSERT_TRUE(Load(chunks, "more.kvr"));
  // The links lead from Current to Passed and from there to A, so going back once has to follow
  // two links.
  Page("Passed")->SetBackLink(Id("A"), 0);
  Page("Current")->SetBackLink(Id("Passed"), 0);
  Kovan_GUIMenu_OpenPageFocus(Id("Current"), true, false);
  Frame();
  TakeSounds();
  Frame(kKovanInputBack | kKovanInputBackHeld);
  EXPECT_EQ(TakeSounds(), (std::vector<uint32_t>{kTestSoundBase + 2}));
  Frame();
  EXPECT_EQ(Kovan_GUIMenu_GetFocusedPageHash(), Id("A"));
  EXPECT_TRUE(Kovan_GUIMenu_IsPageOpen(Id("A")));
  EXPECT_FALSE(Kovan_GUIMenu_IsPageOpen(Id("Current")));
  // Set to 1 beforehand so that the 0 expected below must have been written by the call.
  uint32_t page = 1, widget = 1;
  Page("Passed")->GetBackLink(&page, &widget, true);
  EXPECT_EQ(page, 0u);
}

TEST_F(Kovan_GuiPageTest, OpenPageCommandOpensAndFocuses) {
  bool result = false;
  Kovan_Console_Execute(u"GUIMenu.OpenPage B", &result, nullptr);
  Frame();
  EXPECT_TRUE(Kovan_GUIMenu_IsPageOpen(Id("B")));
  // The console variable is a signed int, and a hash may use the top bit, so it is cast back
  // before comparing.
  EXPECT_EQ(static_cast<uint32_t>(Kovan_Console_GetVarIntA("GUIMenu.FocusedPage")), Id("B"));
  Kovan_Console_Execute(u"GUIMenu.ChangePage A", &result, nullptr);
  // A needs four frames for its fade-in, so six leave some to spare for the change of page.
  for (int i = 0; i < 6; ++i) Frame();
  EXPECT_FALSE(Kovan_GUIMenu_IsPageOpen(Id("B")));
  EXPECT_EQ(Kovan_GUIMenu_GetFocusedPageHash(), Id("A"));
}

TEST_F(Kovan_GuiPageTest, OverlayPageIsNotOpenedByOpenPage) {
  Kovan_ChunkWriter chunks;
  Kovan_GuiWriter_AddPage(chunks, Kovan_Test_PageDesc("Overlay", 0x117));
  ASSERT_TRUE(Load(chunks, "overlay.kvr"));
  // An overlay is refused here and has to go through ShowOverlayPage, which also gives it the
  // focus.
  EXPECT_FALSE(Kovan_GUIMenu_OpenPageFocus(Id("Overlay"), true, false));
  EXPECT_TRUE(Kovan_GUIMenu_ShowOverlayPage(Id("Overlay"), true));
  Frame();
  EXPECT_EQ(Page("Overlay")->GetState(), kKovanPageOpen);  // no fade: open on its first update
  EXPECT_EQ(Kovan_GUIMenu_GetFocusedPageHash(), Id("Overlay"));
}

TEST_F(Kovan_GuiTest, SampleContentOpensItsFrontEndFromTheConsole) {
  for (const Kovan_SampleFile& file : Kovan_SampleContent_BuildMenus()) {
    std::string path = file.m_sPath;
    // The sample paths use backslashes, which are not separators on every platform, so they are
    // turned round before the files are written.
    for (char& c : path) c = c == '\\' ? '/' : c;
    WriteFile(path, file.m_xBytes);
  }
  // The GUI is started again because the files it reads on starting have only just been written.
  Kovan_GUIMenu_Shutdown();
  Kovan_GUIMenu_Init();  // loads the menu text table and the GUI sounds
  EXPECT_EQ(Kovan_GUIMenu_GetGuiSound(1), Id("GUI_Accept"));
  EXPECT_TRUE(Kovan_Localisation_HasText(kKovanGuiMenuTextTable, Id("FE_Play")));
  ASSERT_TRUE(Kovan_Resource_LoadFilePlain("GUIMenu\\FE_Main.gui"));
  bool result = false;
  Kovan_Console_Execute(u"GUIMenu.OpenPage FE_Main", &result, nullptr);
  // The fade-in needs five of these frames, so eight leave room for the opening itself.
  for (int i = 0; i < 8; ++i) Frame();  // the half-second fade-in at 0.1 s a frame
  EXPECT_EQ(Kovan_GUIMenu_FindPage(Id("FE_Main"))->GetState(), kKovanPageOpen);
  EXPECT_EQ(static_cast<uint32_t>(Kovan_Console_GetVarIntA("GUIMenu.FocusedPage")), Id("FE_Main"));
  EXPECT_EQ(Kovan_GUIMenu_FindPage(Id("FE_Main"))->GetSelectedId(), 1u);
  EXPECT_TRUE(Kovan_Test_Gui().log.empty());
}

// An overlay the game opened by message fades in only while listed for updating; the list
// holds four pages, and a page unloaded leaves it.
TEST_F(Kovan_GuiPageTest, AListedOverlayIsAdvancedByTheUpdateAndTheListHoldsFour) {
  Kovan_ChunkWriter chunks;
  Kovan_GuiWriter_AddPage(chunks, Kovan_Test_PageDesc("Overlay", 0x117));
  ASSERT_TRUE(Load(chunks, "overlay.kvr"));
  Kovan_GUIMenu_MenuPage* overlay = Page("Overlay");
  Kovan_GUIMenu_PostMessage(Id("Overlay"), 0, kKovanGuiMsgOpen, 0, 0);
  // Posting only queues the message; the page starts to open when the messages are dispatched.
  Kovan_GUIMenu_DispatchMessages();
  Frame();
  // The page has no fade, so it would open on its first update; that it has not shows no update
  // reached it.
  EXPECT_EQ(overlay->GetState(), kKovanPageOpening) << "not open, not closing, not listed";
  EXPECT_FALSE(Kovan_GUIMenu_IsPageAdvancedByUpdate(overlay));
  ASSERT_TRUE(Kovan_GUIMenu_AddUpdatingPage(overlay));
  Frame();
  EXPECT_EQ(overlay->GetState(), kKovanPageOpen);
  EXPECT_FALSE(Kovan_GUIMenu_IsPageDrawnByRender(overlay)) << "an overlay opened by message is not the render's";
  std::vector<Kovan_GUIMenu_MenuPage*> others;
  for (int32_t i = 0; i < 4; ++i) {
    others.push_back(static_cast<Kovan_GUIMenu_MenuPage*>(Kovan_GUIMenu_CreateObject(kKovanGuiTypePage, {})));
  }
  // The overlay holds one place already, so three more pages fill the list of four.
  for (int32_t i = 0; i < 3; ++i) EXPECT_TRUE(Kovan_GUIMenu_AddUpdatingPage(others[i])) << i;
  EXPECT_FALSE(Kovan_GUIMenu_AddUpdatingPage(others[3])) << "a fifth";
  // A page listed before is accepted even with the list full, because it takes no new place.
  EXPECT_TRUE(Kovan_GUIMenu_AddUpdatingPage(others[0])) << "one listed already";
  // The overlay pointer must not be used after this; the place it held goes to the page refused
  // above.
  ASSERT_TRUE(Kovan_GUIMenu_UnloadPage(Id("Overlay"), true));
  EXPECT_TRUE(Kovan_GUIMenu_AddUpdatingPage(others[3])) << "the unloaded page left its place";
}

TEST_F(Kovan_GuiTest, ObjectsCreatedAtRunTimeGetGeneratedNames) {
  // A page made at run time is entered among the loaded pages, as the lookup by name shows, so it
  // is not owned by the test. The button, the text and the model are, and are held by unique_ptr.
  Kovan_GUIMenu_Object* page = Kovan_GUIMenu_CreateObject(kKovanGuiTypePage, {0.0f, 0.0f, 320.0f, 240.0f});
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->GetName(), "MenuPage_0000");
  EXPECT_TRUE(Kovan_GUIMenu_IsPageLoaded(Id("MenuPage_0000")));
  std::unique_ptr<Kovan_GUIMenu_Object> button(Kovan_GUIMenu_CreateObject(kKovanGuiTypeButton, {}));
  std::unique_ptr<Kovan_GUIMenu_Object> text(Kovan_GUIMenu_CreateObject(kKovanGuiTypeText, {1.0f, 2.0f, 3.0f, 4.0f}));
  EXPECT_EQ(button->GetName(), "Widget_Button_0000");
  EXPECT_EQ(text->GetName(), "Element_Text_0000");
  EXPECT_EQ(text->GetDesignRect().right, 3.0f);
  std::unique_ptr<Kovan_GUIMenu_Object> model(Kovan_GUIMenu_CreateObject(1004, {}));
  ASSERT_NE(model, nullptr);
  // The text took number 0000 and the animation gets 0001, so elements share one count, while the
  // widget and the page started from 0000 on their own.
  EXPECT_EQ(model->GetName(), "Element_Animation_0001");
  EXPECT_EQ(Kovan_GUIMenu_CreateObject(1007, {}), nullptr);  // no class has this type
}

// The part of the back buffer the GUI uses: a custom view set by size (its offset starting
// again at the corner), moved by an offset that keeps it inside, and turned off again by the
// reset, after which the GUI follows the back buffer. An open stretched page lays itself out
// again on the reset.
TEST_F(Kovan_GuiTest, TheCustomViewNarrowsTheScreenUntilTheAreaIsReset) {
  const Kovan_GUIMenu_Point backBuffer = Kovan_GUIMenu_GetBackBufferSize();
  Kovan_GUIMenu_SetBackBufferSize(1280.0f, 720.0f);
  struct Step {
    const char* m_pszWhat;
    void (*m_pfnDo)();
    Kovan_GUIMenu_Rect m_xScreen;
  };
  // The steps run in order on the state left by the one before. With a view of 640 x 360 in 1280 x
  // 720 the largest offset is 640, 360; 641 is refused as a whole, so the vertical offset stays
  // 360 too. A width of 0 is likewise refused and the last size kept.
  const Step steps[] = {
      {"no view", [] {}, {0, 0, 1280, 720}},
      {"size 640 x 360", [] { Kovan_GUIMenu_SetScreenSize(640.0f, 360.0f); }, {0, 0, 640, 360}},
      {"offset inside", [] { Kovan_GUIMenu_SetScreenOffset(640.0f, 360.0f); }, {640, 360, 1280, 720}},
      {"offset past the edge", [] { Kovan_GUIMenu_SetScreenOffset(641.0f, 0.0f); }, {640, 360, 1280, 720}},
      {"a new size starts at the corner", [] { Kovan_GUIMenu_SetScreenSize(320.0f, 180.0f); }, {0, 0, 320, 180}},
      {"no width", [] { Kovan_GUIMenu_SetScreenSize(0.0f, 180.0f); }, {0, 0, 320, 180}},
      {"reset", [] { Kovan_GUIMenu_ResetScreenArea(); }, {0, 0, 1280, 720}},
      {"an offset without a view", [] { Kovan_GUIMenu_SetScreenOffset(10.0f, 10.0f); }, {0, 0, 1280, 720}},
      {"the back buffer grows", [] { Kovan_GUIMenu_SetBackBufferSize(1920.0f, 1080.0f); }, {0, 0, 1920, 1080}},
  };
  for (const Step& step : steps) {
    step.m_pfnDo();
    const Kovan_GUIMenu_Rect r = Kovan_GUIMenu_GetScreenRect();
    EXPECT_EQ((std::vector<float>{r.left, r.top, r.right, r.bottom}),
              (std::vector<float>{step.m_xScreen.left, step.m_xScreen.top, step.m_xScreen.right,
                                  step.m_xScreen.bottom}))
        << step.m_pszWhat;
  }

  Kovan_ChunkWriter chunks;
  Kovan_GuiWriter_AddPage(chunks, Kovan_Test_PageDesc("Wide", 0x107 | kKovanPageStretched));
  ASSERT_TRUE(Load(chunks));
  // The last step left a back buffer of 1920 x 1080, so this view is half of it each way.
  Kovan_GUIMenu_SetScreenSize(960.0f, 540.0f);
  ASSERT_TRUE(Kovan_GUIMenu_OpenPageFocus(Id("Wide"), true, false));
  Frame();
  Kovan_GUIMenu_MenuPage* page = Kovan_GUIMenu_FindPage(Id("Wide"));
  EXPECT_EQ(page->GetScreenRect().right, 960.0f);
  EXPECT_EQ(Kovan_GUIMenu_ResetScreenArea(), 1);
  // No frame has run since the reset, so the reset itself laid the open page out again.
  EXPECT_EQ(page->GetScreenRect().right, 1920.0f);
  // The size is shared with other tests, so the one found at the start is put back.
  Kovan_GUIMenu_SetBackBufferSize(backBuffer.x, backBuffer.y);
}
