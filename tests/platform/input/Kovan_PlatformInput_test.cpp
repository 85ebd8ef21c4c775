// The input device model: its own rules, which the input layer's tests rely on.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/input/Kovan_PlatformDirectInput.h"
#include "platform/input/Kovan_PlatformMouse.h"
#include "platform/input/Kovan_PlatformPads.h"
#include "platform/input/Kovan_PlatformXInput.h"

namespace {

class PlatformInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Kovan_DI_TestResetAll();
    ASSERT_TRUE(Kovan_DI_Create(kKovanDIVersion));
  }
  void TearDown() override { Kovan_DI_TestResetAll(); }
};

TEST_F(PlatformInputTest, OnlyTheKnownVersionCreatesTheInterface) {
  Kovan_DI_Release();
  EXPECT_FALSE(Kovan_DI_Create(0x0700));
  Kovan_DI_TestFailCreate(true);
  EXPECT_FALSE(Kovan_DI_Create(kKovanDIVersion));
}

TEST_F(PlatformInputTest, MouseBufferDropsTheOldestAndReportsTheOverflow) {
  ASSERT_TRUE(Kovan_DI_CreateMouse());
  ASSERT_TRUE(Kovan_DI_SetMouseBufferSize(4));
  Kovan_DI_TestMoveMouse(1, 0);  // not acquired yet: not buffered
  ASSERT_TRUE(Kovan_DI_AcquireMouse());
  for (int32_t i = 1; i <= 6; ++i) Kovan_DI_TestMoveMouse(i, 0);
  Kovan_DI_MouseEvent events[8];
  int32_t count = 8;
  EXPECT_EQ(Kovan_DI_GetMouseData(events, &count), kKovanDIBufferOverflow);
  ASSERT_EQ(count, 4);
  EXPECT_EQ(static_cast<int32_t>(events[0].data), 3);
  count = 8;
  EXPECT_EQ(Kovan_DI_GetMouseData(events, &count), kKovanDIOk);
  EXPECT_EQ(count, 0);
}

TEST_F(PlatformInputTest, LostMouseAnswersLostOnceThenNotAcquired) {
  ASSERT_TRUE(Kovan_DI_CreateMouse());
  Kovan_DI_AcquireMouse();
  Kovan_DI_TestLoseMouse();
  int32_t count = 1;
  EXPECT_EQ(Kovan_DI_GetMouseData(nullptr, &count), kKovanDIErrInputLost);
  EXPECT_EQ(Kovan_DI_GetMouseData(nullptr, &count), kKovanDIErrNotAcquired);
  Kovan_DI_AcquireMouse();
  EXPECT_EQ(Kovan_DI_GetMouseData(nullptr, &count), kKovanDIOk);
  EXPECT_EQ(Kovan_DI_GetMouseData(nullptr, nullptr), kKovanDIErrFail);
}

TEST_F(PlatformInputTest, CooperativeLevelCannotChangeWhileAcquired) {
  ASSERT_TRUE(Kovan_DI_CreateMouse());
  EXPECT_TRUE(Kovan_DI_SetMouseCooperativeLevel(nullptr, kKovanDisclExclusive));
  Kovan_DI_AcquireMouse();
  EXPECT_FALSE(Kovan_DI_SetMouseCooperativeLevel(nullptr, kKovanDisclNonExclusive));
  EXPECT_EQ(Kovan_DI_GetMouseRecord().cooperativeFlags, kKovanDisclExclusive);
}

bool CountDevice(const Kovan_DI_DeviceInstance& device, void* context) {
  static_cast<std::string*>(context)->append(device.productName).append(";");
  return true;
}

TEST_F(PlatformInputTest, ControllersEnumerateInAttachOrderUntilDetached) {
  Kovan_PadDesc first;
  first.productName = "First";
  Kovan_PadDesc second;
  second.productName = "Second";
  const int32_t a = Kovan_Pad_TestAttach(first);
  Kovan_Pad_TestAttach(second);
  std::string names;
  Kovan_DI_EnumGameControllers(CountDevice, &names);
  EXPECT_EQ(names, "First;Second;");
  Kovan_Pad_TestDetach(a);
  names.clear();
  Kovan_DI_EnumGameControllers(CountDevice, &names);
  EXPECT_EQ(names, "Second;");
}

TEST_F(PlatformInputTest, AxesReadOnTheDefaultScaleUntilTheRangeIsSet) {
  Kovan_PadDesc desc;
  const int32_t pad = Kovan_Pad_TestAttach(desc);
  Kovan_DI_Device* device = Kovan_DI_CreateDevice(Kovan_Pad_TestInstanceGuid(pad));
  ASSERT_NE(device, nullptr);
  ASSERT_TRUE(Kovan_DI_AcquireDevice(device));
  Kovan_Pad_TestSetAxis(pad, kKovanPadAxisX, 1000);
  Kovan_DI_JoyState state;
  ASSERT_EQ(Kovan_DI_GetDeviceState(device, &state), kKovanDIOk);
  EXPECT_EQ(state.axes[kKovanPadAxisX], 65535);
  EXPECT_FALSE(Kovan_DI_SetAxisRange(device, kKovanPadSlider0, -1000, 1000)) << "no such axis";
  ASSERT_TRUE(Kovan_DI_SetAxisRange(device, kKovanPadAxisX, -1000, 1000));
  Kovan_DI_GetDeviceState(device, &state);
  EXPECT_EQ(state.axes[kKovanPadAxisX], 1000);
  Kovan_Pad_TestDetach(pad);
  EXPECT_EQ(Kovan_DI_PollDevice(device), kKovanDIErrNotAcquired);
  EXPECT_FALSE(Kovan_DI_AcquireDevice(device));
  Kovan_DI_ReleaseDevice(device);
}

TEST_F(PlatformInputTest, XInputPadsTakeFreeUsersAndListTheirDeviceIds) {
  Kovan_PadDesc desc;
  desc.kind = Kovan_PadKind::XInput;
  desc.vendorId = 0x045E;
  desc.productId = 0x028E;
  int32_t pads[5];
  for (int32_t& pad : pads) pad = Kovan_Pad_TestAttach(desc);
  EXPECT_EQ(Kovan_Pad_TestXInputUser(pads[0]), 0);
  EXPECT_EQ(Kovan_Pad_TestXInputUser(pads[3]), 3);
  EXPECT_EQ(pads[4], -1) << "four users only";
  Kovan_Pad_TestDetach(pads[1]);
  EXPECT_EQ(Kovan_Pad_TestXInputUser(Kovan_Pad_TestAttach(desc)), 1);
  const char* ids[8];
  const int32_t count = Kovan_Wmi_ListPnpDeviceIds("\\\\.\\root\\cimv2", 0, ids, 8);
  ASSERT_EQ(count, 4);
  EXPECT_NE(std::strstr(ids[0], "VID_045E&PID_028E&IG_"), nullptr);
  EXPECT_EQ(Kovan_Wmi_ListPnpDeviceIds("\\\\.\\root\\other", 0, ids, 8), -1);
}

TEST_F(PlatformInputTest, XInputStateAndBusyAnswers) {
  const int32_t user = Kovan_XInput_TestConnect(true);
  ASSERT_EQ(user, 0);
  Kovan_XInput_State state;
  EXPECT_EQ(Kovan_XInput_GetState(1, &state), kKovanXInputNotConnected);
  Kovan_XInput_Gamepad gamepad;
  gamepad.buttons = kKovanXInputA;
  Kovan_XInput_TestSetGamepad(0, gamepad);
  ASSERT_EQ(Kovan_XInput_GetState(0, &state), kKovanXInputSuccess);
  EXPECT_EQ(state.gamepad.buttons, kKovanXInputA);
  Kovan_XInput_Enable(false);
  Kovan_XInput_GetState(0, &state);
  EXPECT_EQ(state.gamepad.buttons, 0) << "disabled pads read neutral";
  Kovan_XInput_TestSetBusy(0, 1);
  const Kovan_XInput_Vibration vibration{100, 200};
  EXPECT_EQ(Kovan_XInput_SetState(0, &vibration), kKovanXInputBusy);
  EXPECT_EQ(Kovan_XInput_SetState(0, &vibration), kKovanXInputSuccess);
  EXPECT_EQ(Kovan_XInput_TestGetUser(0).motors.rightMotorSpeed, 200);
}

}  // namespace
