#pragma once
// The root of the input device model that stands in for the desktop's device input
// interface: creating and releasing the interface, the result codes its calls answer
// with (the documented values), device instance identifiers, and a test switch that
// makes the creation fail. The mouse and the game controllers live in
// Kovan_PlatformMouse.h and Kovan_PlatformPads.h.

#include <cstdint>

inline constexpr int32_t kKovanDIOk = 0;
inline constexpr int32_t kKovanDIBufferOverflow = 1;  // success, but events were lost
inline constexpr int32_t kKovanDIErrInputLost = static_cast<int32_t>(0x8007001E);
inline constexpr int32_t kKovanDIErrNotAcquired = static_cast<int32_t>(0x8007000C);
inline constexpr int32_t kKovanDIErrFail = static_cast<int32_t>(0x80004005);
inline constexpr uint32_t kKovanDIVersion = 0x0800;

// Cooperative-level flags.
inline constexpr uint32_t kKovanDisclExclusive = 0x1;
inline constexpr uint32_t kKovanDisclNonExclusive = 0x2;
inline constexpr uint32_t kKovanDisclForeground = 0x4;

// A 16-byte device identifier. For a controller's product identifier the first word
// is (product id << 16) | vendor id.
struct Kovan_Guid {
  uint32_t data1 = 0;
  uint16_t data2 = 0;
  uint16_t data3 = 0;
  uint8_t data4[8] = {};
};
bool operator==(const Kovan_Guid& a, const Kovan_Guid& b);

// True when the interface of the given version now exists (false for another version
// or while creation is made to fail).
bool Kovan_DI_Create(uint32_t version);
void Kovan_DI_Release();
bool Kovan_DI_Exists();

// Test control.
void Kovan_DI_TestFailCreate(bool fail);
// Releases the interface, the mouse, every controller and XInput user, and clears every
// recorded fact and forced failure.
void Kovan_DI_TestResetAll();
