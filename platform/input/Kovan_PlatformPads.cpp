/*
 * Simulates game controllers in g_pads, where a pad's id is its index, and answers device, effect
 * and device-list calls from that table. Devices and effects hold the index instead of a pointer
 * and resolve it through AttachedPad on use, so after a detach they find no pad. Test functions
 * write a pad's state, and readers see it through a device that was created and then acquired.
 * What readers do to a pad is noted in its record, which a detach clears. An XInput pad also
 * occupies a user slot of the XInput model, whose gamepad is driven separately.
 */
#include "platform/input/Kovan_PlatformPads.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "platform/input/Kovan_PlatformXInput.h"

// An open handle on a pad, owned by the caller until Kovan_DI_ReleaseDevice. Several may be open
// on one pad, each with its own acquired flag and axis scales.
struct Kovan_DI_Device {
  int32_t pad = -1;
  bool acquired = false;
  // Set per axis by Kovan_DI_SetAxisRange; Scaled reads it to choose the scale of the answer.
  bool rangeSet[kKovanPadAxisCount] = {};
};

struct Kovan_DI_Effect {
  int32_t pad = -1;
};

namespace {

constexpr const char* kWmiNamespace = "\\\\.\\root\\cimv2";
// Object ids below kKovanPadAxisCount are axis indices, so button and hat ids start above them and
// Kovan_DI_SetAxisRange refuses them.
constexpr uint32_t kButtonObjectBase = 100;
constexpr uint32_t kHatObjectId = 200;
constexpr int32_t kDefaultRangeMaximum = 65535;

// One attached or formerly attached controller. It owns the texts whose c_str() pointers go to
// visitors and to the device-id list.
struct Pad {
  Kovan_PadDesc desc;
  std::string productName;
  std::string deviceId;
  std::vector<std::string> buttonNames;
  Kovan_Guid instance;
  Kovan_Guid product;
  // The slot taken in the XInput model, or -1 for a plain device-input pad.
  int32_t xinputUser = -1;
  Kovan_DI_JoyState state;
  Kovan_PadRecord record;
};

// Entries are not erased on detach, which keeps indices stable. Attaching may reallocate the
// vector, so a Pad pointer must not be held across an attach.
std::vector<Pad> g_pads;
std::vector<std::string> g_extraDeviceIds;
bool g_wmiFails = false;

// Turns an id into a pad, or null when it is negative, past the end or detached. The other
// functions rely on this check before they touch a record.
Pad* AttachedPad(int32_t pad) {
  if (pad < 0 || pad >= static_cast<int32_t>(g_pads.size()) || !g_pads[pad].record.attached) return nullptr;
  return &g_pads[pad];
}

Pad* PadOf(const Kovan_DI_Device* device) { return device != nullptr ? AttachedPad(device->pad) : nullptr; }

// Adding the id to the first word makes the identifier differ for each pad: pad 2 gets 0x6F1D2B62.
// Two pads with equal descriptions can therefore still be opened separately.
Kovan_Guid MakeInstanceGuid(int32_t pad) {
  Kovan_Guid guid;
  guid.data1 = 0x6F1D2B60u + static_cast<uint32_t>(pad);
  guid.data2 = 0xD5A0;
  guid.data3 = 0x11CF;
  const uint8_t tail[8] = {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00};
  std::memcpy(guid.data4, tail, sizeof(tail));
  return guid;
}

// Depends only on the model, so equal pads share it. Product 0x00AB with vendor 0x1234 gives a
// first word of 0x00AB1234.
Kovan_Guid MakeProductGuid(uint16_t vendorId, uint16_t productId) {
  Kovan_Guid guid;
  guid.data1 = (static_cast<uint32_t>(productId) << 16) | vendorId;
  const uint8_t tail[8] = {0x00, 0x00, 0x50, 0x49, 0x44, 0x56, 0x49, 0x44};  // "PIDVID"
  std::memcpy(guid.data4, tail, sizeof(tail));
  return guid;
}

// The pad id near the end keeps ids of equal models apart. An XInput pad 2 with vendor 0x1234 and
// product 0x00AB gives USB\VID_1234&PID_00AB&IG_00\7&2&0&00.
std::string MakeDeviceId(const Kovan_PadDesc& desc, int32_t pad) {
  char text[96];
  std::snprintf(text, sizeof(text), "%s\\VID_%04X&PID_%04X%s\\7&%X&0&00",
                desc.kind == Kovan_PadKind::XInput ? "USB" : "HID", desc.vendorId, desc.productId,
                desc.kind == Kovan_PadKind::XInput ? "&IG_00" : "", static_cast<unsigned>(pad));
  return text;
}

// With the default mask 0x3F, slider 0 (bit 6, 0x40) gives false and Rz (bit 5, 0x20) gives true.
bool HasAxis(const Pad& pad, int axis) { return (pad.desc.axisMask & (1u << axis)) != 0; }

Kovan_DI_ObjectType AxisObjectType(int axis) {
  static constexpr Kovan_DI_ObjectType kTypes[kKovanPadAxisCount] = {
      Kovan_DI_ObjectType::XAxis,  Kovan_DI_ObjectType::YAxis,  Kovan_DI_ObjectType::ZAxis,
      Kovan_DI_ObjectType::RxAxis, Kovan_DI_ObjectType::RyAxis, Kovan_DI_ObjectType::RzAxis,
      Kovan_DI_ObjectType::Slider, Kovan_DI_ObjectType::Slider};
  return kTypes[axis];
}

const char* AxisName(int axis) {
  static constexpr const char* kNames[kKovanPadAxisCount] = {
      "X Axis", "Y Axis", "Z Axis", "X Rotation", "Y Rotation", "Z Rotation", "Slider", "Slider"};
  return kNames[axis];
}

// Returns false when the visitor stopped, so that Kovan_DI_EnumDeviceObjects does not go on to the
// buttons. The axis index doubles as the object id, which Kovan_DI_SetAxisRange later uses as an
// array index.
bool VisitAxes(const Pad& pad, Kovan_DI_ObjectVisit visit, void* context) {
  for (int axis = 0; axis < kKovanPadAxisCount; ++axis) {
    if (!HasAxis(pad, axis)) continue;
    // Both sliders share one type and one name, so the instance number is what tells them apart.
    const int32_t instance = axis == kKovanPadSlider1 ? 1 : 0;
    if (!visit({AxisObjectType(axis), instance, static_cast<uint32_t>(axis), AxisName(axis)}, context))
      return false;
  }
  return true;
}

// A value of the -1000..1000 range on the scale the device reads.
int32_t Scaled(const Kovan_DI_Device& device, int axis, int32_t value) {
  if (device.rangeSet[axis]) return value;
  // Maps -1000 to 0, 0 to 32767 (32767.5 cut off) and 1000 to 65535. The 64-bit step matters
  // because tests may set values far outside the range, which are not clamped.
  return static_cast<int32_t>((static_cast<int64_t>(value) + 1000) * kDefaultRangeMaximum / 2000);
}

}  // namespace

// The visitor runs while g_pads is being iterated, so it must not attach a pad: growing the vector
// would invalidate the loop.
void Kovan_DI_EnumGameControllers(Kovan_DI_DeviceVisit visit, void* context) {
  if (visit == nullptr || !Kovan_DI_Exists()) return;
  for (const Pad& pad : g_pads) {
    if (!pad.record.attached) continue;
    if (!visit({pad.instance, pad.product, pad.productName.c_str()}, context)) return;
  }
}

// The new device starts unacquired and with default axis scales. Allocation failure gives null and
// leaves the pad's openDevices count unchanged.
Kovan_DI_Device* Kovan_DI_CreateDevice(const Kovan_Guid& instance) {
  if (!Kovan_DI_Exists()) return nullptr;
  for (int32_t index = 0; index < static_cast<int32_t>(g_pads.size()); ++index) {
    if (!g_pads[index].record.attached || !(g_pads[index].instance == instance)) continue;
    Kovan_DI_Device* device = new (std::nothrow) Kovan_DI_Device;
    if (device == nullptr) return nullptr;
    device->pad = index;
    ++g_pads[index].record.openDevices;
    return device;
  }
  return nullptr;
}

void Kovan_DI_ReleaseDevice(Kovan_DI_Device* device) {
  if (device == nullptr) return;
  // If the pad was detached its record has already been cleared, so only the handle is freed.
  if (Pad* pad = PadOf(device)) {
    --pad->record.openDevices;
    if (device->acquired) pad->record.acquired = false;
  }
  delete device;
}

// Only the flags are recorded; the window has to be non-null but is not stored.
bool Kovan_DI_SetDeviceCooperativeLevel(Kovan_DI_Device* device, Kovan_Wnd_Handle window, uint32_t flags) {
  Pad* pad = PadOf(device);
  if (pad == nullptr || window == nullptr) return false;
  pad->record.cooperativeFlags = flags;
  return true;
}

// Visits axes, then buttons, then the hat. A visitor that stops early still gives true; false
// means a null or detached device or a null visitor.
bool Kovan_DI_EnumDeviceObjects(Kovan_DI_Device* device, Kovan_DI_ObjectVisit visit, void* context) {
  const Pad* pad = PadOf(device);
  if (pad == nullptr || visit == nullptr) return false;
  if (!VisitAxes(*pad, visit, context)) return true;
  for (int32_t button = 0; button < pad->desc.buttonCount; ++button) {
    const Kovan_DI_ObjectInstance object{Kovan_DI_ObjectType::Button, button, kButtonObjectBase + button,
                                         pad->buttonNames[button].c_str()};
    if (!visit(object, context)) return true;
  }
  if (pad->desc.hasHat) visit({Kovan_DI_ObjectType::Pov, 0, kHatObjectId, "Hat Switch"}, context);
  return true;
}

bool Kovan_DI_SetAxisRange(Kovan_DI_Device* device, uint32_t objectId, int32_t minimum, int32_t maximum) {
  const Pad* pad = PadOf(device);
  if (pad == nullptr || objectId >= kKovanPadAxisCount || !HasAxis(*pad, static_cast<int>(objectId)))
    return false;
  // The model reads only the range its values are given in.
  if (minimum != -1000 || maximum != 1000) return false;
  // The range belongs to this device, not to the pad, so another device on the same pad keeps its
  // own scale.
  device->rangeSet[objectId] = true;
  return true;
}

bool Kovan_DI_GetDeviceProductName(Kovan_DI_Device* device, char* out, int32_t size) {
  const Pad* pad = PadOf(device);
  if (pad == nullptr || out == nullptr || size <= 0) return false;
  // snprintf cuts the name and terminates it: a size of 5 turns "Gamepad" into "Game".
  std::snprintf(out, static_cast<size_t>(size), "%s", pad->productName.c_str());
  return true;
}

// The device's flag decides whether it can be read; the flag in the pad's record is there for
// tests to inspect.
bool Kovan_DI_AcquireDevice(Kovan_DI_Device* device) {
  Pad* pad = PadOf(device);
  if (pad == nullptr) return false;
  device->acquired = true;
  pad->record.acquired = true;
  return true;
}

int32_t Kovan_DI_PollDevice(Kovan_DI_Device* device) {
  if (device == nullptr) return kKovanDIErrFail;
  // A device whose pad has gone loses its acquisition here.
  if (PadOf(device) == nullptr) device->acquired = false;
  return device->acquired ? kKovanDIOk : kKovanDIErrNotAcquired;
}

int32_t Kovan_DI_GetDeviceState(Kovan_DI_Device* device, Kovan_DI_JoyState* state) {
  const Pad* pad = PadOf(device);
  if (state == nullptr) return kKovanDIErrFail;
  // A null device also gives a null pad, so testing the pad first keeps device->acquired from
  // being read through null.
  if (pad == nullptr || !device->acquired) return kKovanDIErrNotAcquired;
  *state = pad->state;
  for (int axis = 0; axis < kKovanPadAxisCount; ++axis)
    state->axes[axis] = Scaled(*device, axis, pad->state.axes[axis]);
  return kKovanDIOk;
}

// A pad holds one effect at a time: a second request gives null until the first is released. The
// force is copied into the pad's record, where later gain changes land.
Kovan_DI_Effect* Kovan_DI_CreateConstantForce(Kovan_DI_Device* device, const Kovan_DI_ConstantForce& force) {
  Pad* pad = PadOf(device);
  if (pad == nullptr || !pad->desc.forceFeedback || pad->record.effectExists) return nullptr;
  Kovan_DI_Effect* effect = new (std::nothrow) Kovan_DI_Effect;
  if (effect == nullptr) return nullptr;
  effect->pad = device->pad;
  pad->record.effectExists = true;
  pad->record.effect = force;
  return effect;
}

bool Kovan_DI_SetEffectGain(Kovan_DI_Effect* effect, uint32_t gain) {
  Pad* pad = effect != nullptr ? AttachedPad(effect->pad) : nullptr;
  // The limit is inclusive: 10000 is accepted and 10001 is refused, leaving the old gain.
  if (pad == nullptr || gain > 10000) return false;
  pad->record.effect.gain = gain;
  return true;
}

// The iteration count only has to be non-zero and is not stored. The effect counts as playing
// until it is stopped or released or the pad is detached; starting it again raises effectStarts
// again.
bool Kovan_DI_StartEffect(Kovan_DI_Effect* effect, uint32_t iterations, uint32_t /*flags*/) {
  Pad* pad = effect != nullptr ? AttachedPad(effect->pad) : nullptr;
  if (pad == nullptr || iterations == 0) return false;
  pad->record.effectPlaying = true;
  ++pad->record.effectStarts;
  return true;
}

bool Kovan_DI_StopEffect(Kovan_DI_Effect* effect) {
  Pad* pad = effect != nullptr ? AttachedPad(effect->pad) : nullptr;
  if (pad == nullptr) return false;
  pad->record.effectPlaying = false;
  return true;
}

bool Kovan_DI_IsEffectPlaying(const Kovan_DI_Effect* effect) {
  const Pad* pad = effect != nullptr ? AttachedPad(effect->pad) : nullptr;
  return pad != nullptr && pad->record.effectPlaying;
}

// Clearing effectExists lets the pad take a new effect. The handle is freed even when the pad is
// gone.
void Kovan_DI_ReleaseEffect(Kovan_DI_Effect* effect) {
  if (effect == nullptr) return;
  if (Pad* pad = AttachedPad(effect->pad)) {
    pad->record.effectExists = false;
    pad->record.effectPlaying = false;
  }
  delete effect;
}

// Lists attached pads first, then the extra ids, and copies a window of that list. With two pads
// and one extra id, first = 1 and maxCount = 8 give 2 entries, and first = 3 gives 0, which ends a
// paged read. A null ids only counts.
int32_t Kovan_Wmi_ListPnpDeviceIds(const char* nameSpace, int32_t first, const char** ids, int32_t maxCount) {
  if (g_wmiFails || nameSpace == nullptr || std::strcmp(nameSpace, kWmiNamespace) != 0) return -1;
  std::vector<const char*> all;
  for (const Pad& pad : g_pads) {
    if (pad.record.attached) all.push_back(pad.deviceId.c_str());
  }
  for (const std::string& id : g_extraDeviceIds) all.push_back(id.c_str());
  int32_t count = 0;
  for (int32_t index = first; index >= 0 && index < static_cast<int32_t>(all.size()) && count < maxCount;
       ++index) {
    if (ids != nullptr) ids[count] = all[index];
    ++count;
  }
  return count;
}

int32_t Kovan_Pad_TestAttach(const Kovan_PadDesc& desc) {
  int32_t xinputUser = -1;
  if (desc.kind == Kovan_PadKind::XInput) {
    // The user slot is taken before anything is added, so a failure leaves g_pads untouched.
    xinputUser = Kovan_XInput_TestConnect(desc.rumbleCapable);
    if (xinputUser < 0) return -1;
  }
  const int32_t id = static_cast<int32_t>(g_pads.size());
  Pad pad;
  pad.desc = desc;
  // Clamped to 0..kKovanPadMaxButtons: -3 becomes 0 and 200 becomes 128. Button names are built
  // from the clamped count, so enumeration stays within buttonNames.
  pad.desc.buttonCount = desc.buttonCount < 0 ? 0
                                              : (desc.buttonCount > kKovanPadMaxButtons ? kKovanPadMaxButtons
                                                                                        : desc.buttonCount);
  pad.productName = desc.productName != nullptr ? desc.productName : "";
  pad.desc.productName = nullptr;  // the copy above is what stays valid
  pad.deviceId = MakeDeviceId(desc, id);
  for (int32_t button = 0; button < pad.desc.buttonCount; ++button)
    pad.buttonNames.push_back("Button " + std::to_string(button));
  pad.instance = MakeInstanceGuid(id);
  pad.product = MakeProductGuid(desc.vendorId, desc.productId);
  pad.xinputUser = xinputUser;
  pad.record.attached = true;
  g_pads.push_back(std::move(pad));
  return id;
}

void Kovan_Pad_TestDetach(int32_t pad) {
  Pad* attached = AttachedPad(pad);
  if (attached == nullptr) return;
  if (attached->xinputUser >= 0) Kovan_XInput_TestDisconnect(static_cast<uint32_t>(attached->xinputUser));
  // Clearing the record also clears attached, so a second detach returns early and cannot
  // disconnect an XInput user that another pad has since taken.
  attached->record = Kovan_PadRecord{};
}

// Takes the value unscaled and unclamped; Scaled converts it when a device reads it. For an XInput
// pad this does not change the XInput gamepad.
void Kovan_Pad_TestSetAxis(int32_t pad, Kovan_PadAxis axis, int32_t value) {
  Pad* attached = AttachedPad(pad);
  if (attached != nullptr && axis >= 0 && axis < kKovanPadAxisCount) attached->state.axes[axis] = value;
}

void Kovan_Pad_TestSetButton(int32_t pad, int32_t button, bool down) {
  Pad* attached = AttachedPad(pad);
  // The bound is the size of the state array, not the pad's own buttonCount.
  if (attached != nullptr && button >= 0 && button < kKovanPadMaxButtons)
    attached->state.buttons[button] = down ? 0x80 : 0;
}

void Kovan_Pad_TestSetHat(int32_t pad, uint32_t hundredthsOfDegree) {
  // Only the first hat is driven: 27000 means 270 degrees, and kKovanPadHatCentred releases it.
  if (Pad* attached = AttachedPad(pad)) attached->state.hats[0] = hundredthsOfDegree;
}

int32_t Kovan_Pad_TestXInputUser(int32_t pad) {
  const Pad* attached = AttachedPad(pad);
  return attached != nullptr ? attached->xinputUser : -1;
}

Kovan_Guid Kovan_Pad_TestInstanceGuid(int32_t pad) {
  const Pad* attached = AttachedPad(pad);
  return attached != nullptr ? attached->instance : Kovan_Guid{};
}

// Returns a copy, so later calls do not change it. A detached pad gives a default record, with
// attached false.
Kovan_PadRecord Kovan_Pad_TestGetRecord(int32_t pad) {
  const Pad* attached = AttachedPad(pad);
  return attached != nullptr ? attached->record : Kovan_PadRecord{};
}

void Kovan_Pad_TestDetachAll() {
  // Ids are never reused, so a device left open by a test cannot reach a later pad.
  for (int32_t pad = 0; pad < static_cast<int32_t>(g_pads.size()); ++pad) Kovan_Pad_TestDetach(pad);
  g_extraDeviceIds.clear();
  g_wmiFails = false;
}

void Kovan_Wmi_TestAddDeviceId(const char* id) { g_extraDeviceIds.emplace_back(id != nullptr ? id : ""); }

void Kovan_Wmi_TestFail(bool fail) { g_wmiFails = fail; }
