/*
 * Hands out blocks of one Direct3D 9 buffer. Lock reserves space at the write offset, the caller
 * fills it, and Unlock advances the offset by what was written, so only one lock can be open at a
 * time. The base class keeps the size, the offset and the device callbacks, while the derived
 * classes supply Make and Free for their buffer type. The size survives a lost device, and
 * Recreate works from it.
 */
#include "engine/render/Kovan_PC_DynamicBuffer.h"

#include "engine/render/Kovan_PC_Device.h"

namespace {

constexpr DWORD kDynamicUsage = D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC;

}  // namespace

// Free cannot be dispatched to a derived class from here, so each derived destructor calls Release
// itself.
Kovan_PC_DynamicBuffer::~Kovan_PC_DynamicBuffer() = default;

void Kovan_PC_DynamicBuffer::Init() {
  Release();
}

bool Kovan_PC_DynamicBuffer::Create(uint32_t bytes) {
  // Keeps the device callbacks: a re-creation runs inside the reset's walk over them.
  ReleaseBuffer();
  m_uSize = 0;
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  if (device == nullptr || bytes == 0) return false;
  m_pxBuffer = Make(device, bytes);
  if (m_pxBuffer == nullptr) return false;
  m_uSize = bytes;
  Watch(true);
  return true;
}

void Kovan_PC_DynamicBuffer::Recreate() {
  if (m_uSize != 0) Create(m_uSize);
}

void Kovan_PC_DynamicBuffer::ReleaseBuffer() {
  // A lock still open is closed before the buffer goes, and its pointer is dead from then on.
  if (m_pLocked != nullptr && m_pxBuffer != nullptr) m_pxBuffer->Unlock();
  if (m_pxBuffer != nullptr) Free();
  m_pxBuffer = nullptr;
  m_uWriteOffset = m_uLockSize = 0;
  m_pLocked = nullptr;
}

bool Kovan_PC_DynamicBuffer::Release(bool keepSize) {
  ReleaseBuffer();
  if (!keepSize) {
    m_uSize = 0;
    Watch(false);
  }
  return true;
}

bool Kovan_PC_DynamicBuffer::Lock(uint32_t bytes, void** outData, uint32_t* outOffset) {
  // The sum is done in 64 bits: 10 becomes 12, and a request near the 32-bit limit cannot wrap to
  // a small number, so the size test refuses it.
  const uint64_t rounded = (static_cast<uint64_t>(bytes) + 3u) & ~uint64_t{3};
  if (m_pxBuffer == nullptr || m_pLocked != nullptr || rounded > m_uSize || outData == nullptr) return false;
  DWORD flags = D3DLOCK_NOOVERWRITE;
  // With size 64 and offset 48, a block of 20 would end at 68 and so moves to offset 0; one of 16
  // ends at 64 and still appends.
  if (m_uWriteOffset + rounded > m_uSize) {
    m_uWriteOffset = 0;
    flags = D3DLOCK_DISCARD;
  }
  void* data = nullptr;
  if (FAILED(m_pxBuffer->Lock(m_uWriteOffset, static_cast<UINT>(rounded), &data, flags))) return false;
  m_pLocked = data;
  m_uLockSize = static_cast<uint32_t>(rounded);
  m_uLastLockFlags = flags;
  *outData = data;
  if (outOffset != nullptr) *outOffset = m_uWriteOffset;
  return true;
}

void Kovan_PC_DynamicBuffer::Unlock(uint32_t written) {
  if (m_pLocked == nullptr) return;
  m_pxBuffer->Unlock();
  // The write offset never runs past what the lock reserved.
  m_uWriteOffset += written < m_uLockSize ? written : m_uLockSize;
  m_pLocked = nullptr;
  m_uLockSize = 0;
}

void Kovan_PC_DynamicBuffer::OnDeviceLost(void* self) { static_cast<Kovan_PC_DynamicBuffer*>(self)->Release(true); }

bool Kovan_PC_DynamicBuffer::OnDeviceReset(void* self) {
  static_cast<Kovan_PC_DynamicBuffer*>(self)->Recreate();
  return true;
}

void Kovan_PC_DynamicBuffer::Watch(bool on) {
  // Keeps each callback registered once, however often Create runs.
  if (on == m_bWatching) return;
  m_bWatching = on;
  if (on) {
    Kovan_PC_AddDeviceLostCallback(OnDeviceLost, this);
    Kovan_PC_AddDeviceResetCallback(OnDeviceReset, this);
  } else {
    Kovan_PC_RemoveDeviceLostCallback(OnDeviceLost, this);
    Kovan_PC_RemoveDeviceResetCallback(OnDeviceReset, this);
  }
}

Kovan_D3D9Buffer* Kovan_PC_DynamicVertexBuffer::Make(IDirect3DDevice9* device, uint32_t bytes) {
  IDirect3DVertexBuffer9* buffer = nullptr;
  if (FAILED(device->CreateVertexBuffer(bytes, kDynamicUsage, 0, D3DPOOL_DEFAULT, &buffer, nullptr))) return nullptr;
  return buffer;
}

void Kovan_PC_DynamicVertexBuffer::Free() { Buffer()->Release(); }

Kovan_D3D9Buffer* Kovan_PC_DynamicIndexBuffer::Make(IDirect3DDevice9* device, uint32_t bytes) {
  IDirect3DIndexBuffer9* buffer = nullptr;
  if (FAILED(device->CreateIndexBuffer(bytes, kDynamicUsage, m_eFormat, D3DPOOL_DEFAULT, &buffer, nullptr)))
    return nullptr;
  return buffer;
}

void Kovan_PC_DynamicIndexBuffer::Free() { Buffer()->Release(); }
