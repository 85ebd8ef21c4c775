// The keys of the desktop reach the focused menu page the way the program's frame takes
// them: key messages to the window procedure, the input frame, the menu-navigation map
// the focused page pushed, and the menu update. The sample's front end answers Down and
// Up by moving the focus, Return by opening the page of "Play", Escape by going back.

#include <gtest/gtest.h>

#include "engine/app/input/Kovan_GuiInputMap.h"
#include "engine/app/input/Kovan_InputActionStacks.h"
#include "tests/app/input/Kovan_InputTestSupport.h"
#include "tests/gui/Kovan_GuiTestSupport.h"
#include "tools/gui/Kovan_GuiSampleMenus.h"

namespace {

// The headless machine of the input tests, driven from this fixture.
class HeadlessInput : public InputTest {
 public:
  void TestBody() override {}
  void Start() {
    SetUp();
    StartInput();
  }
  void Stop() { TearDown(); }
  using InputTest::Frame;
  using InputTest::Key;
};

class Kovan_GuiKeysTest : public Kovan_GuiTest {
 protected:
  void SetUp() override {
    m_xInput.Start();
    Kovan_GuiTest::SetUp();
    Kovan_GUIMenu_SetInputSource(nullptr);  // the keys come through the navigation map
    Kovan_ChunkWriter chunks;
    Kovan_GuiSample_AddFrontEnd(chunks);
    WriteFile("GUIMenu/FE_Main.gui", chunks.FinishContainer());
    ASSERT_TRUE(Kovan_Resource_LoadFilePlain("GUIMenu\\FE_Main.gui"));
    Kovan_GUIMenu_OpenPageFocus(Id("FE_Main"), true, false);
    for (int32_t i = 0; i < 8; ++i) Idle();  // the half-second fade-in at 0.1 s a frame
  }
  void TearDown() override {
    Kovan_GuiTest::TearDown();
    m_xInput.Stop();
  }
  // One key pressed and let go, each followed by a frame of the game.
  static void Tap(uint8_t virtualKey) {
    for (bool down : {true, false}) {
      HeadlessInput::Key(virtualKey, down);
      Idle();
    }
  }
  static void Idle() {
    HeadlessInput::Frame();
    Kovan_GuiTest::Frame();
  }
  static uint32_t Selected() { return Kovan_GUIMenu_GetFocusedPage()->GetSelectedId(); }

  HeadlessInput m_xInput;
};

}  // namespace

TEST_F(Kovan_GuiKeysTest, TheArrowKeysMoveTheFocusAndAreHeard) {
  ASSERT_EQ(Kovan_GUIMenu_GetFocusedPage(), Kovan_GUIMenu_FindPage(Id("FE_Main")));
  EXPECT_TRUE(Kovan_Input_IsGlobalActionMap(Kovan_GuiInput_GetActionMap(0))) << "the focused page's map";
  ASSERT_EQ(Selected(), 1u);
  TakeSounds();
  struct Step {
    uint8_t key;
    uint32_t selected;
    uint32_t sound;
  };
  const Step steps[] = {{win::VK_DOWN, 2, kTestSoundBase + 0},
                        {win::VK_DOWN, 3, kTestSoundBase + 0},
                        {win::VK_DOWN, 3, kTestSoundBase + 4},  // nothing below: refused
                        {win::VK_UP, 2, kTestSoundBase + 0}};
  for (const Step& step : steps) {
    Tap(step.key);
    Idle();  // the focus messages are delivered
    EXPECT_EQ(Selected(), step.selected) << "key " << int(step.key);
    EXPECT_EQ(TakeSounds(), std::vector<uint32_t>{step.sound}) << "key " << int(step.key);
  }
  EXPECT_EQ(Kovan_GUIMenu_FindWidgetObject(2)->GetState(), kKovanStateHilighted);
  EXPECT_EQ(Kovan_GUIMenu_FindWidgetObject(3)->GetState(), kKovanStateDefault);
}

TEST_F(Kovan_GuiKeysTest, ReturnPressesTheFocusedButtonAndEscapeGoesBack) {
  Tap(win::VK_RETURN);
  for (int32_t i = 0; i < 12; ++i) Idle();  // the fades
  EXPECT_EQ(Kovan_GUIMenu_GetFocusedPage(), Kovan_GUIMenu_FindPage(Id("FE_Options")))
      << "\"Play\" leads there";
  EXPECT_FALSE(Kovan_GUIMenu_IsPageOpen(Id("FE_Main")));
  Tap(win::VK_ESCAPE);
  for (int32_t i = 0; i < 12; ++i) Idle();
  EXPECT_EQ(Kovan_GUIMenu_GetFocusedPage(), Kovan_GUIMenu_FindPage(Id("FE_Main")))
      << "back where it came from";
  EXPECT_EQ(Selected(), 1u);
}

// Closing the focused page lets the focus go and takes the navigation map off the global
// stack, so the keys reach the game's own maps again; a page that closes without the
// focus leaves the focused one with its map.
TEST_F(Kovan_GuiKeysTest, ClosingTheFocusedPageTakesItsMapOffTheStack) {
  ASSERT_TRUE(Kovan_Input_IsGlobalActionMap(Kovan_GuiInput_GetActionMap(0)));
  ASSERT_TRUE(Kovan_GUIMenu_OpenPageFocus(Id("FE_Options"), false, false));
  Idle();
  ASSERT_TRUE(Kovan_GUIMenu_ClosePage(Id("FE_Options")));
  Idle();
  EXPECT_EQ(Kovan_GUIMenu_GetFocusedPage(), Kovan_GUIMenu_FindPage(Id("FE_Main")));
  EXPECT_TRUE(Kovan_Input_IsGlobalActionMap(Kovan_GuiInput_GetActionMap(0)));
  ASSERT_TRUE(Kovan_GUIMenu_ClosePage(Id("FE_Main")));
  Idle();
  EXPECT_EQ(Kovan_GUIMenu_GetFocusedPage(), nullptr);
  EXPECT_FALSE(Kovan_Input_IsGlobalActionMap(Kovan_GuiInput_GetActionMap(0)));
  EXPECT_EQ(Kovan_Input_GetGlobalActionMap(), nullptr);
}

// Unloading the focused page lets the focus go the same way.
TEST_F(Kovan_GuiKeysTest, UnloadingTheFocusedPageTakesItsMapOffTheStack) {
  ASSERT_EQ(Kovan_GUIMenu_GetFocusedPage(), Kovan_GUIMenu_FindPage(Id("FE_Main")));
  ASSERT_TRUE(Kovan_GUIMenu_UnloadPage(Id("FE_Main"), true));
  EXPECT_EQ(Kovan_GUIMenu_GetFocusedPage(), nullptr);
  EXPECT_FALSE(Kovan_Input_IsGlobalActionMap(Kovan_GuiInput_GetActionMap(0)));
  EXPECT_EQ(Kovan_Input_GetGlobalActionMap(), nullptr);
}
