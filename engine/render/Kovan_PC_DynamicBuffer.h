#pragma once
// Dynamic vertex and index buffers used as rings: each lock appends behind the data
// written earlier in the frame and wraps to the start, discarding, only when the new
// block does not fit. They live in the default pool, so they follow the device: released
// when it is lost, made again with their size after it is reset.

#include <cstdint>

#include "platform/gfx/Kovan_D3D9Device.h"

class Kovan_PC_DynamicBuffer {
 public:
  Kovan_PC_DynamicBuffer() = default;
  Kovan_PC_DynamicBuffer(const Kovan_PC_DynamicBuffer&) = delete;
  Kovan_PC_DynamicBuffer& operator=(const Kovan_PC_DynamicBuffer&) = delete;
  virtual ~Kovan_PC_DynamicBuffer();

  void Init();
  // Releases any old buffer and makes one of `bytes`; false when the device refuses.
  bool Create(uint32_t bytes);
  // Create with the remembered size (nothing for 0): after a device reset.
  void Recreate();
  // Releases the buffer and forgets the size (keepSize: the device-loss form).
  bool Release(bool keepSize = false);
  // Reserves n bytes rounded up to 4; false (nothing locked) for a lock larger than the
  // buffer, a buffer not made or one already locked.
  bool Lock(uint32_t bytes, void** outData, uint32_t* outOffset);
  void Unlock(uint32_t written);

  uint32_t Size() const { return m_uSize; }
  uint32_t WriteOffset() const { return m_uWriteOffset; }
  DWORD LastLockFlags() const { return m_uLastLockFlags; }

 protected:
  virtual Kovan_D3D9Buffer* Make(IDirect3DDevice9* device, uint32_t bytes) = 0;
  virtual void Free() = 0;
  Kovan_D3D9Buffer* m_pxBuffer = nullptr;

 private:
  void ReleaseBuffer();
  static void OnDeviceLost(void* self);
  static bool OnDeviceReset(void* self);
  void Watch(bool on);

  uint32_t m_uSize = 0;
  uint32_t m_uWriteOffset = 0;
  uint32_t m_uLockSize = 0;
  void* m_pLocked = nullptr;
  DWORD m_uLastLockFlags = 0;
  bool m_bWatching = false;
};

class Kovan_PC_DynamicVertexBuffer final : public Kovan_PC_DynamicBuffer {
 public:
  ~Kovan_PC_DynamicVertexBuffer() override { Release(); }
  IDirect3DVertexBuffer9* Buffer() const { return static_cast<IDirect3DVertexBuffer9*>(m_pxBuffer); }

 private:
  Kovan_D3D9Buffer* Make(IDirect3DDevice9* device, uint32_t bytes) override;
  void Free() override;
};

class Kovan_PC_DynamicIndexBuffer final : public Kovan_PC_DynamicBuffer {
 public:
  ~Kovan_PC_DynamicIndexBuffer() override { Release(); }
  IDirect3DIndexBuffer9* Buffer() const { return static_cast<IDirect3DIndexBuffer9*>(m_pxBuffer); }
  D3DFORMAT m_eFormat = D3DFMT_INDEX16;

 private:
  Kovan_D3D9Buffer* Make(IDirect3DDevice9* device, uint32_t bytes) override;
  void Free() override;
};
