#include "platform/gfx/Kovan_GfxDeviceThreads.h"

#include <mutex>

#include "platform/gfx/Kovan_D3D9Device.h"
#include "platform/gfx/Kovan_GfxLog.h"
#include "platform/kernel/Kovan_Thread.h"

namespace {

// One lock for every device: the program has one device, and calls that nest (a
// creation that makes its levels) take it again.
std::recursive_mutex g_xCallLock;
std::mutex g_xWarnedLock;
const IDirect3DDevice9* g_pxWarnedDevice = nullptr;

void WarnOnce(const IDirect3DDevice9* device) {
  std::lock_guard<std::mutex> guard(g_xWarnedLock);
  if (g_pxWarnedDevice == device) return;
  g_pxWarnedDevice = device;
  Kovan_GfxLog_Error("device called from a thread other than the main thread without D3DCREATE_MULTITHREADED");
}

}  // namespace

Kovan_GfxDeviceCall::Kovan_GfxDeviceCall(IDirect3DDevice9* device) {
  if (device == nullptr) return;
  if ((device->BehaviourFlags() & D3DCREATE_MULTITHREADED) != 0) {
    g_xCallLock.lock();
    m_bLocked = true;
  } else if (!Kovan_Thread_IsMainThread()) {
    WarnOnce(device);
  }
}

void Kovan_GfxDeviceThreads_Forget(const IDirect3DDevice9* device) {
  std::lock_guard<std::mutex> guard(g_xWarnedLock);
  if (g_pxWarnedDevice == device) g_pxWarnedDevice = nullptr;
}

Kovan_GfxDeviceCall::~Kovan_GfxDeviceCall() {
  if (m_bLocked) g_xCallLock.unlock();
}
