// The pad list and the active pad, driven through the input device model.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/input/Kovan_PlatformPads.h"
#include "platform/input/Kovan_PlatformXInput.h"
#include "tests/app/input/Kovan_InputTestSupport.h"

namespace {

struct NameCase {
  const char* name;
  int32_t type;
};

class InputClassifyPadTest : public ::testing::TestWithParam<NameCase> {};

// The type comes from the product name alone, so the cases below pin the exact spelling that each
// type needs.
TEST_P(InputClassifyPadTest, NameGivesType) {
  EXPECT_EQ(Kovan_Input_ClassifyPad(GetParam().name), GetParam().type) << '"' << GetParam().name << '"';
}

// Trailing spaces count: "USB Joystick" padded with five spaces is type 1, without them 0. Letter
// case does not: the lower-case spelling is also 1. "XInput XBOX 360 Pad" contains "XBOX 360" too,
// yet must give 5 and not 4. Unknown, empty and null names all give 0.
INSTANTIATE_TEST_SUITE_P(
    Names, InputClassifyPadTest,
    ::testing::Values(NameCase{"USB Joystick     ", 1}, NameCase{"usb joystick     ", 1},
                      NameCase{"USB Joystick", 0}, NameCase{"Dual PSX-USB Adaptor ", 1},
                      NameCase{"Dual PSX-USB Adaptor", 0}, NameCase{"4 axis 16 button joystick", 1},
                      NameCase{"PLAYSTATION(R)3 Controller", 3}, NameCase{"GIC USB Joystick", 2},
                      NameCase{"Controller (XBOX 360 For Windows)", 4}, NameCase{"XBCD XBox 360 Gamepad", 4},
                      NameCase{"XInput XBOX 360 Pad", 5}, NameCase{"Some Other Pad", 0}, NameCase{"", 0},
                      NameCase{nullptr, 0}));

struct DeadZoneCase {
  int32_t raw;
  float expected;
};

// Thumb sticks use the signed 16-bit range, and what remains outside the dead zone is stretched to
// reach exactly 1 at both ends.
class InputThumbDeadZoneTest : public ::testing::TestWithParam<DeadZoneCase> {};
TEST_P(InputThumbDeadZoneTest, Scales) {
  EXPECT_FLOAT_EQ(Kovan_Input_DeadZoneThumb(GetParam().raw), GetParam().expected);
}
// Upwards the zone ends at 7864, and 32767 - 7864 = 24903 steps remain, so 7865 gives 1/24903.
// Downwards it ends one step later, at -7865, because the range reaches -32768: -32768 + 7865 =
// -24903, which is exactly -1. A single limit for both signs would overshoot at one end.
INSTANTIATE_TEST_SUITE_P(Values, InputThumbDeadZoneTest,
                         ::testing::Values(DeadZoneCase{7864, 0.0f}, DeadZoneCase{7865, 1.0f / 24903.0f},
                                           DeadZoneCase{32767, 1.0f}, DeadZoneCase{-32768, -1.0f},
                                           DeadZoneCase{-7864, 0.0f}, DeadZoneCase{-7865, 0.0f},
                                           DeadZoneCase{-7866, -1.0f / 24903.0f}, DeadZoneCase{0, 0.0f}));

// Device axes run from -1000 to 1000 with a dead zone of 300 on either side, so 650 gives (650 -
// 300) / 700 = 0.5.
class InputDeviceDeadZoneTest : public ::testing::TestWithParam<DeadZoneCase> {};
TEST_P(InputDeviceDeadZoneTest, Scales) {
  EXPECT_FLOAT_EQ(Kovan_Input_DeadZoneDevice(GetParam().raw), GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(Values, InputDeviceDeadZoneTest,
                         ::testing::Values(DeadZoneCase{300, 0.0f}, DeadZoneCase{-300, 0.0f},
                                           DeadZoneCase{1000, 1.0f}, DeadZoneCase{-1000, -1.0f},
                                           DeadZoneCase{650, 0.5f}));

struct HatCase {
  uint32_t hat;
  bool up, down, left, right;
};

// A hat reports its angle in hundredths of a degree, clockwise from up, and a diagonal presses two
// directions: 4500 is up and right, 22500 down and left.
class InputHatTest : public ::testing::TestWithParam<HatCase> {};
TEST_P(InputHatTest, PressesDirections) {
  // The four entries are in the order up, down, left, right.
  uint8_t directions[4];
  Kovan_Input_HatToDirections(GetParam().hat, directions);
  EXPECT_EQ(directions[0] != 0, GetParam().up);
  EXPECT_EQ(directions[1] != 0, GetParam().down);
  EXPECT_EQ(directions[2] != 0, GetParam().left);
  EXPECT_EQ(directions[3] != 0, GetParam().right);
}
// 36000 counts as up just like 0, but 36001 presses nothing. Neither does 1, so an odd angle is
// not rounded to the nearest direction. 0xFFFFFFFF is the value of a centred hat.
INSTANTIATE_TEST_SUITE_P(
    Values, InputHatTest,
    ::testing::Values(HatCase{0, true, false, false, false}, HatCase{4500, true, false, false, true},
                      HatCase{9000, false, false, false, true}, HatCase{13500, false, true, false, true},
                      HatCase{22500, false, true, true, false}, HatCase{31500, true, false, true, false},
                      HatCase{36000, true, false, false, false}, HatCase{36001, false, false, false, false},
                      HatCase{1, false, false, false, false},
                      HatCase{0xFFFFFFFF, false, false, false, false}));

// Button codes 451 to 466 map to controls 8 to 23, a shift of 443, and the direction codes 435 to
// 438 map to 42 to 45, a shift of 393. The code just after each range gives -1.
TEST(InputPadControls, KeyAndAxisMapToControls) {
  EXPECT_EQ(Kovan_Input_KeyToPadControl(451), 8);
  EXPECT_EQ(Kovan_Input_KeyToPadControl(466), 23);
  EXPECT_EQ(Kovan_Input_KeyToPadControl(467), -1);
  EXPECT_EQ(Kovan_Input_KeyToPadControl(435), 42);
  EXPECT_EQ(Kovan_Input_KeyToPadControl(438), 45);
  EXPECT_EQ(Kovan_Input_KeyToPadControl(439), -1);
  // The axis codes are not contiguous, so they need a table rather than a shift: 3, 4, 23, 24, 25,
  // 26, 5 and 6 become controls 0 to 7 in that order. Axes 1 and 27 belong to no pad control and
  // give -1.
  const int32_t axes[] = {3, 4, 23, 24, 25, 26, 5, 6, 1, 27};
  const int32_t controls[] = {0, 1, 2, 3, 4, 5, 6, 7, -1, -1};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(Kovan_Input_AxisToPadControl(axes[i]), controls[i]) << axes[i];
}

// The kind is left at its default, which makes this a pad read through DirectInput. Force feedback
// is on and the low eight axis bits are set.
Kovan_PadDesc DirectPad(const char* name) {
  Kovan_PadDesc desc;
  desc.productName = name;
  desc.vendorId = 0x0810;
  desc.productId = 0x0001;
  desc.axisMask = 0xFF;
  desc.forceFeedback = true;
  return desc;
}

// The product name is one that classifies as type 4. A listing that shows type 5 therefore proves
// that the device ids were used and not the name.
Kovan_PadDesc XInputPad() {
  Kovan_PadDesc desc;
  desc.productName = "Controller (XBOX 360 For Windows)";
  desc.kind = Kovan_PadKind::XInput;
  desc.vendorId = 0x045E;
  desc.productId = 0x028E;
  return desc;
}

using InputPadsTest = InputTest;

// The list puts the latest attached pad first, so the second one attached here gets index 0. An
// index outside the list is answered without failing: an empty name, type 0 or no guid.
TEST_F(InputPadsTest, NewestControllerIsIndexZero) {
  Kovan_Pad_TestAttach(DirectPad("Pad A"));
  Kovan_Pad_TestAttach(DirectPad("PLAYSTATION(R)3 Controller"));
  StartInput();
  ASSERT_EQ(Kovan_Input_GetPadCount(), 2);
  EXPECT_STREQ(Kovan_Input_GetPadName(0), "PLAYSTATION(R)3 Controller");
  EXPECT_EQ(Kovan_Input_GetPadType(0), 3);
  EXPECT_STREQ(Kovan_Input_GetPadName(1), "Pad A");
  EXPECT_STREQ(Kovan_Input_GetPadName(2), "");
  EXPECT_EQ(Kovan_Input_GetPadType(-1), 0);
  Kovan_Guid guid;
  EXPECT_FALSE(Kovan_Input_GetPadGuid(2, &guid));
  EXPECT_TRUE(Kovan_Input_FindPadByName("Pad A", &guid));
  EXPECT_FALSE(Kovan_Input_FindPadByName("Pad B", &guid));
}

TEST_F(InputPadsTest, PadsPluggedInLaterAppearAfterTheListIsRebuilt) {
  Kovan_Pad_TestAttach(DirectPad("Early Pad"));
  StartInput();
  Kovan_Pad_TestAttach(DirectPad("Late Pad"));
  // A list that already exists is kept as it is, so the count stays at 1 although a second pad is
  // there. The list has to be freed before enumerating picks up the change.
  Kovan_Input_EnumeratePads();
  EXPECT_EQ(Kovan_Input_GetPadCount(), 1);
  Kovan_Input_FreePads();
  EXPECT_EQ(Kovan_Input_GetPadCount(), 0);
  Kovan_Input_EnumeratePads();
  EXPECT_EQ(Kovan_Input_GetPadCount(), 2);
  EXPECT_STREQ(Kovan_Input_GetPadName(0), "Late Pad");
}

TEST_F(InputPadsTest, XInputPadsAreToldApartByTheirDeviceIds) {
  Kovan_Pad_TestAttach(XInputPad());
  Kovan_Pad_TestAttach(DirectPad("Plain Pad"));
  StartInput();
  // The pad was attached first, so it is at index 1. Its own product name has been replaced by the
  // fixed XInput one, and that name is what gives type 5.
  EXPECT_STREQ(Kovan_Input_GetPadName(1), "XInput XBOX 360 Pad");
  EXPECT_EQ(Kovan_Input_GetPadType(1), 5);
  EXPECT_STREQ(Kovan_Input_GetPadName(0), "Plain Pad");
  // The product id is in the high word and the vendor id in the low word: product 028E and vendor
  // 045E make 0x028E045E.
  EXPECT_TRUE(Kovan_Input_IsXInputProduct(0x028E045E));
  EXPECT_FALSE(Kovan_Input_IsXInputProduct(0x00010810));
}

TEST_F(InputPadsTest, DeviceIdListedWithoutAPadStillMarksTheProduct) {
  // The "IG_" part of a device id is what marks an XInput device; the VID and PID parts tie it to
  // the product.
  Kovan_Wmi_TestAddDeviceId("USB\\VID_045E&PID_028E&IG_00");
  EXPECT_TRUE(Kovan_Input_IsXInputProduct(0x028E045E));
  Kovan_Wmi_TestFail(true);
  // The same question now gets no, so the earlier answer was not remembered, and a failed query
  // counts as not being an XInput product.
  EXPECT_FALSE(Kovan_Input_IsXInputProduct(0x028E045E));
}

TEST_F(InputPadsTest, ManyDeviceIdsAreReadInBatches) {
  // None of these 45 ids has an "IG_" part, and the matching one comes last. A reader that stopped
  // after its first batch would miss it.
  for (int i = 0; i < 45; ++i) Kovan_Wmi_TestAddDeviceId("HID\\VID_1234&PID_5678\\1");
  Kovan_Wmi_TestAddDeviceId("USB\\VID_ABCD&PID_0001&IG_01");
  EXPECT_TRUE(Kovan_Input_IsXInputProduct(0x0001ABCD));
}

TEST_F(InputPadsTest, XInputPadFillsTheTables) {
  const int32_t pad = Kovan_Pad_TestAttach(XInputPad());
  StartInput();
  Kovan_Guid guid;
  ASSERT_TRUE(Kovan_Input_GetPadGuid(0, &guid));
  // Listing a pad does not open it. The tables are filled from the active pad, so it has to be
  // selected by its guid first.
  ASSERT_TRUE(Kovan_Input_SelectPad(guid));
  EXPECT_STREQ(Kovan_Input_GetActivePad().productName.Text(), "XInput XBOX 360 Pad");
  Kovan_XInput_Gamepad gamepad;
  gamepad.thumbLX = 32767;
  gamepad.thumbLY = 32767;  // up
  gamepad.thumbRX = -32768;
  gamepad.buttons = kKovanXInputA | kKovanXInputStart | kKovanXInputDpadUp | kKovanXInputDpadRight;
  gamepad.rightTrigger = 128;
  // The gamepad state is stored by XInput user number, which is not the same thing as the model's
  // pad id.
  Kovan_XInput_TestSetGamepad(static_cast<uint32_t>(Kovan_Pad_TestXInputUser(pad)), gamepad);
  Frame();
  EXPECT_FLOAT_EQ(Kovan_Input_GetAxis(3), 1.0f);
  EXPECT_FLOAT_EQ(Kovan_Input_GetAxis(4), 1.0f);
  EXPECT_FLOAT_EQ(Kovan_Input_GetAxis(5), -1.0f);
  EXPECT_FLOAT_EQ(Kovan_Input_GetAxis(24), -1.0f);  // Rx mirrors the right stick
  EXPECT_EQ(Kovan_Input_GetKey(451), 255);          // A
  EXPECT_EQ(Kovan_Input_GetKey(458), 255);          // Start
  EXPECT_EQ(Kovan_Input_GetKey(452), 0);
  // A trigger keeps its analogue level, so a key code can hold values between 0 and 255; testing
  // for 255 would miss a half-pulled trigger.
  EXPECT_EQ(Kovan_Input_GetKey(462), 128);  // the right trigger's level
  EXPECT_EQ(Kovan_Input_GetKey(435), 255);
  EXPECT_EQ(Kovan_Input_GetKey(438), 255);
  EXPECT_EQ(Kovan_Input_GetKey(436), 0);
  EXPECT_TRUE(Kovan_Input_GetActivePad().connected);

  // The stick and buttons were still held when the pad went. The next frame has to clear its axes
  // and codes, or the last input would go on for ever.
  Kovan_Pad_TestDetach(pad);  // pulled out
  Frame();
  EXPECT_FLOAT_EQ(Kovan_Input_GetAxis(3), 0.0f);
  EXPECT_EQ(Kovan_Input_GetKey(451), 0);
  EXPECT_EQ(Kovan_Input_GetKey(435), 0);
  EXPECT_FALSE(Kovan_Input_GetActivePad().connected);
}

TEST_F(InputPadsTest, DirectInputPadFillsTheTables) {
  const int32_t pad = Kovan_Pad_TestAttach(DirectPad("USB GAME PAD"));
  StartInput();
  Kovan_Guid guid;
  ASSERT_TRUE(Kovan_Input_GetPadGuid(0, &guid));
  ASSERT_TRUE(Kovan_Input_SelectPad(guid));
  // False here means that nothing new was opened, not that there is no active pad; the first one
  // stays in use.
  EXPECT_FALSE(Kovan_Input_SelectPad(guid)) << "an open pad is kept";
  EXPECT_STREQ(Kovan_Input_GetActivePad().productName.Text(), "USB GAME PAD");
  EXPECT_STREQ(Kovan_Input_GetPadControlName(0), "X Axis");
  // Names use the control numbers: 0 is the first axis, 8 the first button and 43 one of the four
  // hat directions. A control the pad does not have, such as 41, gives null.
  EXPECT_STREQ(Kovan_Input_GetPadControlName(8), "Button 0");
  EXPECT_STREQ(Kovan_Input_GetPadControlName(43), "Hat Switch");
  EXPECT_EQ(Kovan_Input_GetPadControlName(41), nullptr);
  EXPECT_EQ(Kovan_Pad_TestGetRecord(pad).cooperativeFlags, kKovanDisclExclusive | kKovanDisclForeground);

  Kovan_Pad_TestSetAxis(pad, kKovanPadAxisX, 1000);
  // The device reports up as negative, so the sign is turned to make axis 4 positive for up, as
  // with an XInput stick.
  Kovan_Pad_TestSetAxis(pad, kKovanPadAxisY, -1000);  // pushed up
  Kovan_Pad_TestSetAxis(pad, kKovanPadAxisZ, 300);
  Kovan_Pad_TestSetAxis(pad, kKovanPadSlider0, 650);
  Kovan_Pad_TestSetButton(pad, 2, true);
  // Button n has code 451 + n, so button 2 shows at 453 and the last code, 466, is button 15.
  Kovan_Pad_TestSetButton(pad, 16, true);  // beyond the sixteen codes
  // 27000 is 270 degrees, which is left, code 437.
  Kovan_Pad_TestSetHat(pad, 27000);
  Frame();
  EXPECT_FLOAT_EQ(Kovan_Input_GetAxis(3), 1.0f);
  EXPECT_FLOAT_EQ(Kovan_Input_GetAxis(4), 1.0f);
  EXPECT_FLOAT_EQ(Kovan_Input_GetAxis(23), 0.0f);
  EXPECT_FLOAT_EQ(Kovan_Input_GetAxis(5), 0.5f);
  EXPECT_EQ(Kovan_Input_GetKey(453), 255);
  EXPECT_EQ(Kovan_Input_GetKey(437), 255);

  Kovan_Pad_TestDetach(pad);
  Frame();
  EXPECT_FLOAT_EQ(Kovan_Input_GetAxis(3), 0.0f);
  EXPECT_EQ(Kovan_Input_GetKey(453), 0);
  EXPECT_EQ(Kovan_Input_GetKey(437), 0);
}

TEST_F(InputPadsTest, SelectingAnUnlistedPadFails) {
  StartInput();
  Kovan_Guid unknown;
  // No pad is attached, so this guid cannot be in the list.
  unknown.data1 = 42;
  EXPECT_FALSE(Kovan_Input_SelectPad(unknown));
}

TEST_F(InputPadsTest, ResetPadClearsEverything) {
  const int32_t pad = Kovan_Pad_TestAttach(DirectPad("USB GAME PAD"));
  StartInput();
  Kovan_Guid guid;
  Kovan_Input_GetPadGuid(0, &guid);
  ASSERT_TRUE(Kovan_Input_SelectPad(guid));
  Kovan_Input_ResetPad();
  // Resetting closes the device as well as forgetting the names, which then read as null and not
  // as empty text.
  EXPECT_EQ(Kovan_Pad_TestGetRecord(pad).openDevices, 0);
  EXPECT_EQ(Kovan_Input_GetPadControlName(0), nullptr);
  EXPECT_EQ(Kovan_Input_GetActivePad().productName.Text(), nullptr);
}

TEST_F(InputPadsTest, ActivityFlagsThePadWithAButtonDown) {
  const int32_t first = Kovan_Pad_TestAttach(DirectPad("Pad A"));
  Kovan_Pad_TestAttach(DirectPad("Pad B"));
  StartInput();
  // There is no activity table until all pads have been opened, so a caller has to expect null.
  EXPECT_EQ(Kovan_Input_GetPadActivity(), nullptr);
  Kovan_Input_OpenAllPads();
  // Button 15 is the last of the sixteen, so the poll has to look at the whole row to find it.
  Kovan_Pad_TestSetButton(first, 15, true);
  Kovan_Input_PollPadActivity();
  const uint8_t* activity = Kovan_Input_GetPadActivity();
  ASSERT_NE(activity, nullptr);
  // The flags follow the order of the pad list, not the order of attaching, so the first pad
  // attached is at index 1.
  EXPECT_EQ(activity[0], 0);  // Pad B, the newest
  EXPECT_EQ(activity[1], 1);
  // Opening all pads took a device on each; closing has to give them back, which the count of open
  // devices shows.
  Kovan_Input_CloseAllPads();
  EXPECT_EQ(Kovan_Pad_TestGetRecord(first).openDevices, 0);
}

TEST_F(InputPadsTest, NoDeviceInterfaceMeansNoPadsAndNoMouse) {
  Kovan_Pad_TestAttach(DirectPad("Pad A"));
  // Without the interface neither pads nor mouse can be created, even though a pad is attached. A
  // frame must still run and leave the axes at 0.
  Kovan_DI_TestFailCreate(true);
  StartInput();
  EXPECT_EQ(Kovan_Input_GetPadCount(), 0);
  EXPECT_FALSE(Kovan_Input_GetMouse().deviceExists);
  Frame();
  EXPECT_FLOAT_EQ(Kovan_Input_GetAxis(1), 0.0f);
}

}  // namespace
