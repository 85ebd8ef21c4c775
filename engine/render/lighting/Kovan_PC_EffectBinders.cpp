/*
 * Makes named effect parameters that send values from memory to a D3DX effect, and keeps hold of
 * the device's render targets while others are in use. The Add functions all go through AddBinder,
 * which creates a Binder and hands it to the set. A non-static binder reads the caller's memory at
 * each Apply, so that memory must outlive it; a static one copies the values when it is added. For
 * render targets the order is Save, RestoreExtra, Release.
 */
#include "engine/render/lighting/Kovan_PC_EffectBinders.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_Effect.h"
#include "platform/gfx/Kovan_D3D9Device.h"

namespace {

// kVector and kFloat4 have the same size and differ only for a single element, which goes through
// SetVector or SetFloatArray respectively.
enum class Kind { kBool, kFloat, kVector, kFloat4, kMatrix, kTexture };

// Size of one element in the source, used for the static copy. The default covers the two
// four-float kinds.
uint32_t ElementBytes(Kind kind) {
  switch (kind) {
    case Kind::kBool:
      return 1;
    case Kind::kFloat:
      return 4;
    case Kind::kTexture:
      return sizeof(IDirect3DBaseTexture9*);
    case Kind::kMatrix:
      return 64;
    default:
      return 16;
  }
}

class Binder final : public Kovan_PC_EffectParameter {
 public:
  Binder(const char* name, bool isStatic, Kind kind, const void* source, uint32_t count)
      : Kovan_PC_EffectParameter(name, isStatic), m_eKind(kind), m_uCount(count), m_pSource(source) {}

  // A static binder's own copy; false when the byte size cannot be had.
  bool TakeCopy() {
    // Multiplied in 64 bits so the limit test sees the true size: 67,108,864 matrices of 64 bytes
    // come to exactly 2^32 and are refused.
    const uint64_t bytes = static_cast<uint64_t>(m_uCount) * ElementBytes(m_eKind);
    if (bytes > UINT32_MAX) return false;
    m_pxCopy.reset(new (std::nothrow) uint8_t[static_cast<size_t>(bytes)]);
    if (m_pxCopy == nullptr && bytes > 0) return false;
    if (bytes > 0) std::memcpy(m_pxCopy.get(), m_pSource, static_cast<size_t>(bytes));
    // From here on changes to the caller's memory no longer show. For textures just the pointers
    // are copied, without a reference, so the textures themselves must stay alive.
    m_pSource = m_pxCopy.get();
    return true;
  }

  void Apply(ID3DXEffect* effect) override {
    const D3DXHANDLE handle = GetHandle(effect);
    // A parameter without a handle in this effect is passed over, so one set can name more than
    // the effect uses.
    if (handle == nullptr || effect == nullptr) return;
    const float* floats = static_cast<const float*>(m_pSource);
    switch (m_eKind) {
      case Kind::kBool:
        ApplyBools(effect, handle);
        break;
      case Kind::kFloat:
        if (m_uCount == 1)
          effect->SetFloat(handle, floats[0]);
        else
          effect->SetFloatArray(handle, floats, m_uCount);
        break;
      case Kind::kVector:
        // More than one vector goes over as a flat run of floats: three vectors are 12.
        if (m_uCount == 1)
          effect->SetVector(handle, reinterpret_cast<const D3DXVECTOR4*>(floats));
        else
          effect->SetFloatArray(handle, floats, 4 * m_uCount);
        break;
      case Kind::kFloat4:
        effect->SetFloatArray(handle, floats, 4 * m_uCount);
        break;
      case Kind::kMatrix:
        // Two or more matrices are sent as 16 floats each, in the order they have in memory.
        if (m_uCount == 1)
          effect->SetMatrix(handle, reinterpret_cast<const D3DXMATRIX*>(floats));
        else
          effect->SetFloatArray(handle, floats, 16 * m_uCount);
        break;
      case Kind::kTexture:
        // The source is the address of a texture pointer, so a non-static binder picks up a
        // texture swapped in after it was added.
        if (m_uCount == 1) effect->SetTexture(handle, *static_cast<IDirect3DBaseTexture9* const*>(m_pSource));
        break;
    }
  }

 private:
  // The source holds C++ bools while D3DX works with the four-byte BOOL, so an array can't be
  // passed as it stands and is set element by element.
  void ApplyBools(ID3DXEffect* effect, D3DXHANDLE handle) const {
    const bool* bools = static_cast<const bool*>(m_pSource);
    if (m_uCount == 1) {
      effect->SetBool(handle, bools[0]);
      return;
    }
    for (uint32_t i = 0; i < m_uCount; ++i) {
      const D3DXHANDLE element = effect->GetParameterElement(handle, i);
      if (element != nullptr) effect->SetBool(element, bools[i]);
    }
  }

  Kind m_eKind;
  uint32_t m_uCount;
  // Points at the caller's memory, or at m_pxCopy after TakeCopy.
  const void* m_pSource;
  std::unique_ptr<uint8_t[]> m_pxCopy;
};

bool AddBinder(Kovan_PC_EffectParameterSet& set, const char* name, Kind kind, const void* source,
               uint32_t count, bool isStatic) {
  // Parameters can be added only until the set is bound to an effect.
  if (set.BoundEffect() != nullptr) return false;
  auto binder = std::make_unique<Binder>(name, isStatic, kind, source, count);
  // On failure the binder is freed here and the set stays unchanged.
  if (isStatic && !binder->TakeCopy()) return false;
  // Ownership leaves this function with the release; the set then has the only pointer.
  set.Add(binder.release());
  return true;
}

}  // namespace

bool Kovan_PC_Binder_AddBool(Kovan_PC_EffectParameterSet& set, const char* name, const bool* source,
                             uint32_t count, bool isStatic) {
  return AddBinder(set, name, Kind::kBool, source, count, isStatic);
}
bool Kovan_PC_Binder_AddFloat(Kovan_PC_EffectParameterSet& set, const char* name, const float* source,
                              uint32_t count, bool isStatic) {
  return AddBinder(set, name, Kind::kFloat, source, count, isStatic);
}
bool Kovan_PC_Binder_AddVector(Kovan_PC_EffectParameterSet& set, const char* name, const float* source,
                               uint32_t count, bool isStatic) {
  return AddBinder(set, name, Kind::kVector, source, count, isStatic);
}
bool Kovan_PC_Binder_AddFloat4(Kovan_PC_EffectParameterSet& set, const char* name, const float* source,
                               uint32_t count, bool isStatic) {
  return AddBinder(set, name, Kind::kFloat4, source, count, isStatic);
}
bool Kovan_PC_Binder_AddMatrix(Kovan_PC_EffectParameterSet& set, const char* name, const float* source,
                               uint32_t count, bool isStatic) {
  return AddBinder(set, name, Kind::kMatrix, source, count, isStatic);
}
bool Kovan_PC_Binder_AddTexture(Kovan_PC_EffectParameterSet& set, const char* name,
                                IDirect3DBaseTexture9* const* source, uint32_t count, bool isStatic) {
  return AddBinder(set, name, Kind::kTexture, source, count, isStatic);
}

void Kovan_PC_SavedRenderTargets::Save() {
  // Gives back the references of an earlier Save first, so saving twice does not leak them.
  Release();
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  if (device == nullptr) return;
  D3DCAPS9 caps{};
  device->GetDeviceCaps(&caps);
  // The device may report more targets than the array has slots, or fewer.
  m_uCount = std::min<uint32_t>(caps.NumSimultaneousRTs, kMaxTargets);
  // GetRenderTarget adds a reference to the surface, which Release must give back. It fails for an
  // index with nothing bound, and the slot is then null.
  for (uint32_t i = 0; i < m_uCount; ++i)
    if (FAILED(device->GetRenderTarget(i, &m_apxTargets[i]))) m_apxTargets[i] = nullptr;
}

void Kovan_PC_SavedRenderTargets::RestoreExtra() {
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  if (device == nullptr) return;
  // Starts at 1, so target 0 is left to the caller. A null slot unbinds that index, which puts
  // back its empty state. The references stay held until Release.
  for (uint32_t i = 1; i < m_uCount; ++i) device->SetRenderTarget(i, m_apxTargets[i]);
}

// Can be called repeatedly, as the slots are nulled. With the count at 0 a later RestoreExtra does
// nothing. Surfaces in the default pool must be let go before a Direct3D 9 device can be reset.
void Kovan_PC_SavedRenderTargets::Release() {
  for (IDirect3DSurface9*& target : m_apxTargets) {
    if (target != nullptr) target->Release();
    target = nullptr;
  }
  m_uCount = 0;
}
