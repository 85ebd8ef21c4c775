#pragma once
// The game controllers of the input device model: pads that tests attach and detach,
// each with its product name, its kind (a plain device-input controller or an XInput
// pad, which also takes an XInput user, Kovan_PlatformXInput.h), its vendor and product
// ids, its axes, buttons and hat, and a force-feedback motor. Code reads them the way
// the desktop's device input interface offers them: enumeration of attached
// controllers, devices opened by instance identifier with their objects, polled state
// and a constant-force effect. The plug-and-play device list (the desktop's management
// query) lists one device id per attached pad, "IG_" marking XInput pads.
//
// Axis values are given in the -1000..1000 range that readers set; a device whose axis
// range was not set reads them on the default 0..65535 scale.

#include <cstdint>

#include "platform/input/Kovan_PlatformDirectInput.h"
#include "platform/window/Kovan_WindowSystem.h"

enum class Kovan_PadKind { DirectInput, XInput };

// Axes of a pad, in the order of their bits in Kovan_PadDesc::axisMask.
enum Kovan_PadAxis {
  kKovanPadAxisX,
  kKovanPadAxisY,
  kKovanPadAxisZ,
  kKovanPadAxisRx,
  kKovanPadAxisRy,
  kKovanPadAxisRz,
  kKovanPadSlider0,
  kKovanPadSlider1,
  kKovanPadAxisCount
};
inline constexpr int kKovanPadMaxButtons = 128;
inline constexpr uint32_t kKovanPadHatCentred = 0xFFFFFFFF;

struct Kovan_PadDesc {
  const char* productName = "";
  Kovan_PadKind kind = Kovan_PadKind::DirectInput;
  uint16_t vendorId = 0;
  uint16_t productId = 0;
  uint32_t axisMask = 0x3F;  // X, Y, Z, Rx, Ry, Rz
  int32_t buttonCount = 12;
  bool hasHat = true;
  bool forceFeedback = false;  // a device-input motor
  bool rumbleCapable = true;   // XInput pads: the XInput motors
};

struct Kovan_DI_DeviceInstance {
  Kovan_Guid instance;
  Kovan_Guid product;  // first word (product id << 16) | vendor id
  const char* productName = "";
};
// False stops the enumeration.
using Kovan_DI_DeviceVisit = bool (*)(const Kovan_DI_DeviceInstance& device, void* context);
// Attached controllers in the order they were attached.
void Kovan_DI_EnumGameControllers(Kovan_DI_DeviceVisit visit, void* context);

enum class Kovan_DI_ObjectType { XAxis, YAxis, ZAxis, RxAxis, RyAxis, RzAxis, Slider, Button, Pov };
struct Kovan_DI_ObjectInstance {
  Kovan_DI_ObjectType type = Kovan_DI_ObjectType::Button;
  int32_t instance = 0;  // per type: slider 0 and 1, button 0.., hat 0
  uint32_t id = 0;       // for Kovan_DI_SetAxisRange
  const char* name = "";
};
using Kovan_DI_ObjectVisit = bool (*)(const Kovan_DI_ObjectInstance& object, void* context);

// The joystick state: six axes, two sliders, four hats, 128 buttons (0x80 while down).
struct Kovan_DI_JoyState {
  int32_t axes[kKovanPadAxisCount] = {};  // in Kovan_PadAxis order
  uint32_t hats[4] = {kKovanPadHatCentred, kKovanPadHatCentred, kKovanPadHatCentred, kKovanPadHatCentred};
  uint8_t buttons[kKovanPadMaxButtons] = {};
};

struct Kovan_DI_ConstantForce {
  uint32_t duration = 0;  // 0xFFFFFFFF: infinite
  uint32_t gain = 0;      // 0..10000
  uint32_t triggerButton = 0xFFFFFFFF;
  int32_t axisCount = 0;
  int32_t direction = 0;
  int32_t magnitude = 0;
  bool cartesian = false;
  bool objectOffsets = false;
};

struct Kovan_DI_Device;
struct Kovan_DI_Effect;

// Null when the interface does not exist or no attached controller has that id.
Kovan_DI_Device* Kovan_DI_CreateDevice(const Kovan_Guid& instance);
void Kovan_DI_ReleaseDevice(Kovan_DI_Device* device);
bool Kovan_DI_SetDeviceCooperativeLevel(Kovan_DI_Device* device, Kovan_Wnd_Handle window, uint32_t flags);
bool Kovan_DI_EnumDeviceObjects(Kovan_DI_Device* device, Kovan_DI_ObjectVisit visit, void* context);
bool Kovan_DI_SetAxisRange(Kovan_DI_Device* device, uint32_t objectId, int32_t minimum, int32_t maximum);
// Copies the product name (cut to size - 1 characters); false for a detached pad.
bool Kovan_DI_GetDeviceProductName(Kovan_DI_Device* device, char* out, int32_t size);
bool Kovan_DI_AcquireDevice(Kovan_DI_Device* device);
int32_t Kovan_DI_PollDevice(Kovan_DI_Device* device);
int32_t Kovan_DI_GetDeviceState(Kovan_DI_Device* device, Kovan_DI_JoyState* state);

// Null when the pad has no force-feedback motor.
Kovan_DI_Effect* Kovan_DI_CreateConstantForce(Kovan_DI_Device* device, const Kovan_DI_ConstantForce& force);
bool Kovan_DI_SetEffectGain(Kovan_DI_Effect* effect, uint32_t gain);
bool Kovan_DI_StartEffect(Kovan_DI_Effect* effect, uint32_t iterations, uint32_t flags);
bool Kovan_DI_StopEffect(Kovan_DI_Effect* effect);
bool Kovan_DI_IsEffectPlaying(const Kovan_DI_Effect* effect);
void Kovan_DI_ReleaseEffect(Kovan_DI_Effect* effect);

// The plug-and-play device ids from `first` on, at most `maxCount` into `ids`; the count
// given, or -1 when the namespace is not "\\.\root\cimv2" or the query is made to fail.
// The texts stay valid until the next attach or detach.
int32_t Kovan_Wmi_ListPnpDeviceIds(const char* nameSpace, int32_t first, const char** ids, int32_t maxCount);

// What tests check about one pad.
struct Kovan_PadRecord {
  bool attached = false;
  int32_t openDevices = 0;
  bool acquired = false;
  uint32_t cooperativeFlags = 0;
  bool effectExists = false;
  Kovan_DI_ConstantForce effect;
  bool effectPlaying = false;
  int32_t effectStarts = 0;
};

// Test control. Attach answers the pad's id (in attach order; never reused), or -1 when an XInput
// pad finds no free XInput user.
int32_t Kovan_Pad_TestAttach(const Kovan_PadDesc& desc);
void Kovan_Pad_TestDetach(int32_t pad);
void Kovan_Pad_TestSetAxis(int32_t pad, Kovan_PadAxis axis, int32_t value);
void Kovan_Pad_TestSetButton(int32_t pad, int32_t button, bool down);
void Kovan_Pad_TestSetHat(int32_t pad, uint32_t hundredthsOfDegree);
// The XInput user of an XInput pad, else -1.
int32_t Kovan_Pad_TestXInputUser(int32_t pad);
Kovan_Guid Kovan_Pad_TestInstanceGuid(int32_t pad);
Kovan_PadRecord Kovan_Pad_TestGetRecord(int32_t pad);
void Kovan_Pad_TestDetachAll();
// A further plug-and-play device (not a controller).
void Kovan_Wmi_TestAddDeviceId(const char* id);
void Kovan_Wmi_TestFail(bool fail);
