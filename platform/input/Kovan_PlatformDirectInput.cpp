/*
 * Holds whether the input interface exists and resets the whole input model for tests.
 */
#include "platform/input/Kovan_PlatformDirectInput.h"

#include <cstring>

#include "platform/input/Kovan_PlatformMouse.h"
#include "platform/input/Kovan_PlatformPads.h"
#include "platform/input/Kovan_PlatformXInput.h"

namespace {

bool g_exists = false;
bool g_failCreate = false;

}  // namespace

bool operator==(const Kovan_Guid& a, const Kovan_Guid& b) {
  return a.data1 == b.data1 && a.data2 == b.data2 && a.data3 == b.data3 &&
         std::memcmp(a.data4, b.data4, sizeof(a.data4)) == 0;
}

bool Kovan_DI_Create(uint32_t version) {
  // A refused call also clears the flag, so an interface created earlier no longer exists
  // afterwards.
  g_exists = version == kKovanDIVersion && !g_failCreate;
  return g_exists;
}

void Kovan_DI_Release() { g_exists = false; }

bool Kovan_DI_Exists() { return g_exists; }

void Kovan_DI_TestFailCreate(bool fail) { g_failCreate = fail; }

// Unlike Kovan_DI_Release, this also lifts the forced creation failure and resets the mouse, pads
// and XInput.
void Kovan_DI_TestResetAll() {
  g_exists = false;
  g_failCreate = false;
  Kovan_DI_TestResetMouse();
  Kovan_Pad_TestDetachAll();
  Kovan_XInput_TestReset();
}
