#pragma once
// Calls into the software device from more than one thread. A device created with
// D3DCREATE_MULTITHREADED serialises them: each call that may come from another thread
// (texture creation from the streaming thread) holds the device's call lock for its
// duration. A device created without the flag is not safe to call from elsewhere; a
// call from a thread other than the main thread is then logged, once per device.

class IDirect3DDevice9;

class Kovan_GfxDeviceCall {
 public:
  explicit Kovan_GfxDeviceCall(IDirect3DDevice9* device);
  ~Kovan_GfxDeviceCall();
  Kovan_GfxDeviceCall(const Kovan_GfxDeviceCall&) = delete;
  Kovan_GfxDeviceCall& operator=(const Kovan_GfxDeviceCall&) = delete;

 private:
  bool m_bLocked = false;
};

// A device going away is forgotten, so that a later device made at the same address is
// warned about in its turn.
void Kovan_GfxDeviceThreads_Forget(const IDirect3DDevice9* device);
