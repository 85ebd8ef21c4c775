// The default bindings of the free camera and the menus, chosen by the attached pad.
#include <gtest/gtest.h>

#include "engine/app/input/Kovan_FreeCameraBindings.h"
#include "engine/app/input/Kovan_GuiInputMap.h"
#include "platform/input/Kovan_PlatformPads.h"
#include "platform/input/Kovan_PlatformXInput.h"
#include "tests/app/input/Kovan_InputTestSupport.h"

namespace {

// Builds the default camera and menu maps for different attached pads, then counts their bindings
// and drives some of them with keys, buttons and the stick. Build does the setup in order: attach
// the pad, start the input layer, create the maps, since the choice of bindings depends on the pad
// found. The flag below stands in for the GUI's answer to whether its menu is pushed; creating the
// menu map while it is true also puts that map on the global stack. A map that isn't on a stack
// has to be evaluated by hand after Frame.
bool g_menuPushed = false;

// Both maps are reached through free functions and would outlive a test, so the fixture takes them
// down itself.
class InputDefaultsTest : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    g_menuPushed = false;
    // The callback is a lambda without captures, which is why the flag it reads is a global.
    Kovan_GuiInput_SetLink({[] { return g_menuPushed; }, nullptr});
  }
  void TearDown() override {
    // The menu map goes first, while its link is still set, and the link is cleared after it. The
    // camera map is never destroyed, so its channels are freed to let the next test start empty.
    Kovan_GuiInput_DestroyActionMap();
    Kovan_GuiInput_SetLink({});
    Kovan_FreeCamera_GetActionMap().FreeChannels();
    InputTest::TearDown();
  }
  // Attaches an optional pad, starts the input layer and builds both maps.
  static void Build(const char* padName, Kovan_PadKind kind = Kovan_PadKind::DirectInput) {
    // A null name means no pad at all, and kind is then unused.
    if (padName != nullptr) {
      Kovan_PadDesc desc;
      desc.productName = padName;
      desc.kind = kind;
      desc.vendorId = kind == Kovan_PadKind::XInput ? 0x045E : 0x1234;
      desc.productId = kind == Kovan_PadKind::XInput ? 0x028E : 0x0001;
      padId = Kovan_Pad_TestAttach(desc);
      // Leaves Build alone on failure, not the calling test, which goes on and fails at its own
      // checks.
      ASSERT_GE(padId, 0);
    }
    StartInput();
    Kovan_FreeCamera_CreateBindings();
    Kovan_GuiInput_CreateActionMap();
  }
  static Kovan_Input_ActionMap& Camera() { return Kovan_FreeCamera_GetActionMap(); }
  static Kovan_Input_ActionMap& Menu() { return *Kovan_GuiInput_GetActionMap(0); }
  // Frame moves the input on, and the camera map is then evaluated against the new state. Swapping
  // the two would show the keys one frame late.
  static void CameraFrame() {
    Frame();
    Camera().Evaluate();
  }
  // The pad attached last by Build, kept so that a test can move its buttons and sticks.
  static inline int32_t padId = -1;
};

// A pad and the number of bindings expected on each channel. The array sizes follow the channel
// counts, and entries left out would silently become 0, so a new channel needs a number in each
// row.
struct CountCase {
  const char* name;
  const char* padName;
  Kovan_PadKind kind;
  int32_t cameraCounts[kKovanFreeCameraChannels];
  int32_t menuCounts[kKovanGuiInputChannels];
};

class InputDefaultLayoutTest : public InputDefaultsTest, public ::testing::WithParamInterface<CountCase> {};

// The two rows with the same pad name show that the kind matters too: as XInput, menu channels 14
// and 29 have 4 bindings, as DirectInput 3, and the other counts agree. Menu channel 30 has none
// without a pad and one with a pad.
TEST_P(InputDefaultLayoutTest, BindingsPerChannel) {
  const CountCase& c = GetParam();
  Build(c.padName, c.kind);
  for (int32_t channel = 0; channel < kKovanFreeCameraChannels; ++channel) {
    EXPECT_EQ(Camera().CountBindings(channel), c.cameraCounts[channel]) << "camera channel " << channel;
  }
  for (int32_t channel = 0; channel < static_cast<int32_t>(kKovanGuiInputChannels); ++channel) {
    EXPECT_EQ(Menu().CountBindings(channel), c.menuCounts[channel]) << "menu channel " << channel;
  }
}

// Menu channels: 0..14 pressed, 15..29 held, 30 pad control, 31/32 mouse, 33/34 empty.
INSTANTIATE_TEST_SUITE_P(Pads, InputDefaultLayoutTest,
                         ::testing::Values(CountCase{"NoController",
                                                     nullptr,
                                                     Kovan_PadKind::DirectInput,
                                                     {2, 2, 2, 2, 1, 1, 2, 1, 1, 1, 1},
                                                     {2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 1, 1, 1,
                                                      1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 0, 1, 1, 0, 0}},
                                           CountCase{"XInputPad",
                                                     "Controller (XBOX 360 For Windows)",
                                                     Kovan_PadKind::XInput,
                                                     {5, 5, 4, 4, 2, 2, 4, 2, 4, 3, 2},
                                                     {4, 4, 3, 3, 2, 1, 1, 1, 1, 2, 1, 1, 1, 1, 4, 3, 3, 3,
                                                      3, 2, 1, 1, 1, 1, 2, 1, 1, 1, 1, 4, 1, 1, 1, 0, 0}},
                                           CountCase{"PlayStation3Pad",
                                                     "PLAYSTATION(R)3 Controller",
                                                     Kovan_PadKind::DirectInput,
                                                     {5, 5, 4, 4, 2, 2, 4, 2, 3, 3, 2},
                                                     {4, 4, 3, 3, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3,
                                                      3, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 3, 1, 1, 1, 0, 0}},
                                           CountCase{"Xbox360DriverPad",
                                                     "Controller (XBOX 360 For Windows)",
                                                     Kovan_PadKind::DirectInput,
                                                     {5, 5, 4, 4, 2, 2, 4, 2, 4, 3, 2},
                                                     {4, 4, 3, 3, 2, 1, 1, 1, 1, 2, 1, 1, 1, 1, 3, 3, 3, 3,
                                                      3, 2, 1, 1, 1, 1, 2, 1, 1, 1, 1, 3, 1, 1, 1, 0, 0}}),
                         [](const ::testing::TestParamInfo<CountCase>& info) { return info.param.name; });

// Shift alone must not reach the fastest channel. Adding Ctrl raises it to 1, and the fast channel
// stays at 1 beside it.
TEST_F(InputDefaultsTest, BothFastKeysTogetherGiveTheFastestChannel) {
  Build(nullptr);
  // Lets the new bindings see their keys up once before any press.
  CameraFrame();
  Kovan_Input_PressKey(272);  // Shift
  CameraFrame();
  EXPECT_FLOAT_EQ(Camera().GetValue(kKovanFreeCameraFast), 1.0f);
  EXPECT_FLOAT_EQ(Camera().GetValue(kKovanFreeCameraFastest), 0.0f);
  Kovan_Input_PressKey(273);  // Ctrl
  CameraFrame();
  EXPECT_FLOAT_EQ(Camera().GetValue(kKovanFreeCameraFast), 1.0f);
  EXPECT_FLOAT_EQ(Camera().GetValue(kKovanFreeCameraFastest), 1.0f);
}

TEST_F(InputDefaultsTest, PlayStationColumnDrivesTheCamera) {
  Build("PLAYSTATION(R)3 Controller");
  Kovan_Guid guid;
  // Attaching a pad doesn't select it here: the test looks up the identifier of pad 0 and selects
  // it before moving a button.
  ASSERT_TRUE(Kovan_Input_GetPadGuid(0, &guid));
  ASSERT_TRUE(Kovan_Input_SelectPad(guid));
  CameraFrame();
  Kovan_Pad_TestSetButton(padId, 4, true);  // code 455: forward on this layout
  CameraFrame();
  EXPECT_FLOAT_EQ(Camera().GetValue(kKovanFreeCameraForward), 1.0f);
}

TEST_F(InputDefaultsTest, RebuildingTheCameraBindingsReplacesThem) {
  Build(nullptr);
  Kovan_FreeCamera_CreateBindings();
  // Still 2 and not 4, so the second creation cleared the first one's bindings instead of adding
  // to them.
  EXPECT_EQ(Camera().CountBindings(0), 2);
}

TEST_F(InputDefaultsTest, StickUpFiresTheMenuUpChannels) {
  Build("Controller (XBOX 360 For Windows)", Kovan_PadKind::XInput);
  Kovan_Guid guid;
  ASSERT_TRUE(Kovan_Input_GetPadGuid(0, &guid));
  ASSERT_TRUE(Kovan_Input_SelectPad(guid));
  // Build ran with the flag off, so the map exists but isn't pushed. The second creation pushes
  // it, and from then on Frame evaluates it without a call here.
  g_menuPushed = true;
  Kovan_GuiInput_CreateActionMap();
  ASSERT_EQ(Kovan_Input_GetGlobalActionMap(), &Menu());
  Frame();
  Kovan_XInput_Gamepad up;
  // Full deflection upwards. The menu's up channels answer with -1: channel 0 for a single frame,
  // channel 15 for as long as the stick is held.
  up.thumbLY = 32767;
  // The gamepad state is set by XInput user number, which is not the pad id and has to be looked
  // up from it.
  Kovan_XInput_TestSetGamepad(static_cast<uint32_t>(Kovan_Pad_TestXInputUser(padId)), up);
  Frame();
  EXPECT_FLOAT_EQ(Menu().GetValue(0), -1.0f);
  EXPECT_FLOAT_EQ(Menu().GetValue(15), -1.0f);
  Frames(3);
  EXPECT_FLOAT_EQ(Menu().GetValue(0), 0.0f);
  EXPECT_FLOAT_EQ(Menu().GetValue(15), -1.0f);
}

// The first creation builds the map, the second pushes it, and the third must change nothing. Two
// bindings on channel 0 show that none were added again, and a null global map after the
// destruction shows that it had been pushed once.
TEST_F(InputDefaultsTest, SecondCreationOnlyPushesAndOnlyOnce) {
  Build(nullptr);
  EXPECT_EQ(Kovan_Input_GetGlobalActionMap(), nullptr);
  g_menuPushed = true;
  Kovan_GuiInput_CreateActionMap();
  Kovan_GuiInput_CreateActionMap();
  EXPECT_EQ(Menu().CountBindings(0), 2);
  EXPECT_EQ(Kovan_Input_GetGlobalActionMap(), &Menu());
  Kovan_GuiInput_DestroyActionMap();
  EXPECT_EQ(Kovan_Input_GetGlobalActionMap(), nullptr) << "no copy of the destroyed map is left";
  EXPECT_EQ(Kovan_GuiInput_GetActionMap(0), nullptr);
}

TEST_F(InputDefaultsTest, MouseButtonDrivesTheMenuClickChannels) {
  Build(nullptr);
  Frame();
  // The menu is not pushed in this test, so each Frame is followed by an evaluation by hand.
  Menu().Evaluate();
  Kovan_Input_PressKey(425);
  Frame();
  Menu().Evaluate();
  EXPECT_FLOAT_EQ(Menu().GetValue(kKovanGuiInputMousePressed), 1.0f);
  EXPECT_FLOAT_EQ(Menu().GetValue(kKovanGuiInputMouseHeld), 1.0f);
  // The button stays down for a second frame: the pressed channel falls back to 0 while the held
  // one keeps its 1.
  Frame();
  Menu().Evaluate();
  EXPECT_FLOAT_EQ(Menu().GetValue(kKovanGuiInputMousePressed), 0.0f);
  EXPECT_FLOAT_EQ(Menu().GetValue(kKovanGuiInputMouseHeld), 1.0f);
}

}  // namespace
