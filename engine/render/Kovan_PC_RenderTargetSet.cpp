/*
 * Makes groups of Direct3D 9 colour targets with an optional depth surface, and keeps them listed
 * so they outlive a device reset. The creation functions fill in a set's parameters, make its
 * device objects and list it; Acquire first looks for an idle listed set. The objects are in the
 * default pool, so ReleaseAll has to run before the device is reset and RecreateAll after it. Set
 * pointers held by owners stay valid across that, but surface and texture pointers copied out of a
 * set do not. The lists have no lock.
 */
#include "engine/render/Kovan_PC_RenderTargetSet.h"

#include <algorithm>
#include <list>
#include <vector>

#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_Release.h"

namespace {

// Owns the listed sets: they are deleted through Destroy or DestroyAll. The callbacks are in two
// separate lists because either half of a pair may be null.
struct SetLists {
  std::list<Kovan_PC_RenderTargetSet*> sets;  // new sets at the front
  std::vector<Kovan_PC_RenderTargetCallback> release;
  std::vector<Kovan_PC_RenderTargetCallback> recreate;
};

// Built on first use, so code running during static initialisation can already register here.
SetLists& Lists() {
  static SetLists lists;
  return lists;
}

// Erases one entry, so a function added twice needs two removals; an unknown one changes nothing.
void RemoveFirst(std::vector<Kovan_PC_RenderTargetCallback>& list, Kovan_PC_RenderTargetCallback function) {
  const auto found = std::find(list.begin(), list.end(), function);
  if (found != list.end()) list.erase(found);
}

// Fractions are cut, not rounded. With a 1280 by 720 back buffer, a relative 0.5 by 0.5 gives 640
// by 360, which becomes 1024 by 512 where power-of-two sizes are required.
void PixelSize(float widthValue, float heightValue, bool screenRelative, int32_t* width, int32_t* height) {
  if (screenRelative) {
    *width = static_cast<int32_t>(widthValue * static_cast<float>(Kovan_PC_GetBackBufferWidth()));
    *height = static_cast<int32_t>(heightValue * static_cast<float>(Kovan_PC_GetBackBufferHeight()));
  } else {
    *width = static_cast<int32_t>(widthValue);
    *height = static_cast<int32_t>(heightValue);
  }
  const Kovan_PC_DeviceCaps& caps = Kovan_PC_GetDeviceCaps();
  if (!caps.m_bNonPowerOfTwo && !caps.m_bConditionalNonPowerOfTwo) {
    *width = static_cast<int32_t>(Kovan_NextPowerOfTwo(static_cast<uint32_t>(std::max(*width, 0))));
    *height = static_cast<int32_t>(Kovan_NextPowerOfTwo(static_cast<uint32_t>(std::max(*height, 0))));
  }
}

}  // namespace

// 0 and 1 come back unchanged, 512 stays 512 and 640 gives 1024. Stopping at 0x80000000 keeps the
// shift from reaching zero, which would loop forever.
uint32_t Kovan_NextPowerOfTwo(uint32_t n) {
  if (n < 2) return n;
  uint32_t power = 1;
  while (power < n && power < 0x80000000u) power <<= 1;
  return power;
}

// Overwrites the object pointers without releasing them, so ReleaseObjects must have run on a set
// that had any. On failure the objects made so far stay in the set for the caller to release.
HRESULT Kovan_PC_RenderTargetSet::CreateObjects() {
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  if (device == nullptr) return E_FAIL;
  // Worked out anew on each creation, so a screen-relative set follows a back buffer whose size
  // changed in the reset.
  PixelSize(m_fWidthValue, m_fHeightValue, m_bScreenRelative, &m_iWidth, &m_iHeight);
  std::fill(std::begin(m_apxSurfaces), std::end(m_apxSurfaces), nullptr);
  std::fill(std::begin(m_apxTextures), std::end(m_apxTextures), nullptr);
  m_pxDepthStencil = nullptr;
  m_pxDepthTexture = nullptr;
  const UINT width = static_cast<UINT>(std::max(m_iWidth, 0));
  const UINT height = static_cast<UINT>(std::max(m_iHeight, 0));
  for (uint32_t i = 0; i < m_uTargetCount; ++i) {
    const HRESULT result = device->CreateTexture(width, height, 1, D3DUSAGE_RENDERTARGET, m_aeFormats[i],
                                                 D3DPOOL_DEFAULT, &m_apxTextures[i], nullptr);
    if (FAILED(result)) return result;
  }
  for (uint32_t i = 0; i < m_uTargetCount; ++i) {
    const HRESULT result = m_apxTextures[i]->GetSurfaceLevel(0, &m_apxSurfaces[i]);
    if (FAILED(result)) return result;
  }
  // The device's own depth surface takes precedence over m_eDepthFormat. The extra reference lets
  // ReleaseObjects drop it just like a surface the set made itself.
  if (m_bUseDeviceDepth) {
    m_pxDepthStencil = Kovan_PC_GetDepthStencilSurface();
    if (m_pxDepthStencil != nullptr) m_pxDepthStencil->AddRef();
    return S_OK;
  }
  if (m_eDepthFormat == D3DFMT_UNKNOWN) return S_OK;
  if (m_bDepthTexture) {
    const HRESULT result = device->CreateTexture(width, height, 1, D3DUSAGE_DEPTHSTENCIL, m_eDepthFormat,
                                                 D3DPOOL_DEFAULT, &m_pxDepthTexture, nullptr);
    // The surface is fetched only once the texture exists; it holds its own reference, so both
    // pointers are released separately.
    return FAILED(result) ? result : m_pxDepthTexture->GetSurfaceLevel(0, &m_pxDepthStencil);
  }
  // The 1 is the discard flag: depth contents may be lost once another depth surface is bound.
  return device->CreateDepthStencilSurface(width, height, m_eDepthFormat, D3DMULTISAMPLE_NONE, 0, 1,
                                           &m_pxDepthStencil, nullptr);
}

// Keeps the parameters, so CreateObjects can rebuild the set. It also runs on half-built sets,
// whose remaining pointers are still null.
void Kovan_PC_RenderTargetSet::ReleaseObjects() {
  Kovan_PC_Release(m_pxDepthStencil);
  Kovan_PC_Release(m_pxDepthTexture);
  for (IDirect3DSurface9*& surface : m_apxSurfaces) Kovan_PC_Release(surface);
  for (IDirect3DTexture9*& texture : m_apxTextures) Kovan_PC_Release(texture);
}

void Kovan_PC_RenderTargetSet::Bind() {
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  if (device == nullptr) return;
  // Target 0 cannot be unbound on the device; a set without its first surface (after a
  // failed re-create) leaves the previous target 0 in place.
  for (uint32_t i = 0; i < m_uTargetCount; ++i) {
    // Setting target 0 also resets the viewport to the whole surface, so a custom viewport has to
    // be set after Bind.
    if (i != 0 || m_apxSurfaces[0] != nullptr) device->SetRenderTarget(i, m_apxSurfaces[i]);
  }
  // Starts at the first index this set does not use, so targets of a larger set bound earlier do
  // not stay attached.
  Kovan_PC_ClearRenderTargetsFrom(m_uTargetCount);
  // A null surface here unbinds depth, so the previous depth buffer is not used with targets of
  // another size.
  device->SetDepthStencilSurface(m_pxDepthStencil);
  Kovan_PC_ForgetCurrentHead();
}

namespace {

// A set's parameters, before its objects are made.
Kovan_PC_RenderTargetSet* Described(float widthValue, float heightValue, const D3DFORMAT* formats,
                                    D3DFORMAT depthFormat, bool screenRelative, uint32_t count,
                                    bool useDeviceDepth) {
  // Four is the size of the set's arrays, and formats must hold at least count entries.
  if (formats == nullptr || count < 1 || count > 4) return nullptr;
  auto* set = new Kovan_PC_RenderTargetSet();
  set->m_fWidthValue = widthValue;
  set->m_fHeightValue = heightValue;
  set->m_uTargetCount = count;
  std::copy(formats, formats + count, set->m_aeFormats);
  set->m_eDepthFormat = depthFormat;
  set->m_bScreenRelative = screenRelative;
  set->m_bUseDeviceDepth = useDeviceDepth;
  // A new set belongs to its creator; Acquire passes it over until this flag is cleared.
  set->m_bInUse = true;
  return set;
}

// Takes ownership of the set. If its objects can't be made it is deleted and never listed, so
// callers get null both for bad parameters and for a device failure.
Kovan_PC_RenderTargetSet* Listed(Kovan_PC_RenderTargetSet* set) {
  if (set == nullptr) return nullptr;
  if (FAILED(set->CreateObjects())) {
    set->ReleaseObjects();
    delete set;
    return nullptr;
  }
  Lists().sets.push_front(set);
  return set;
}

}  // namespace

Kovan_PC_RenderTargetSet* Kovan_PC_RenderTargetSet_CreateFormats(float widthValue, float heightValue,
                                                                 const D3DFORMAT* formats,
                                                                 D3DFORMAT depthFormat, bool screenRelative,
                                                                 uint32_t count, bool useDeviceDepth) {
  return Listed(
      Described(widthValue, heightValue, formats, depthFormat, screenRelative, count, useDeviceDepth));
}

Kovan_PC_RenderTargetSet* Kovan_PC_RenderTargetSet_CreateWithDepthTexture(float widthValue, float heightValue,
                                                                          D3DFORMAT format,
                                                                          D3DFORMAT depthFormat,
                                                                          bool screenRelative,
                                                                          uint32_t count) {
  // Filled to the maximum because count is not checked until Described, which copies just the
  // first count entries.
  const D3DFORMAT formats[4] = {format, format, format, format};
  Kovan_PC_RenderTargetSet* set =
      Described(widthValue, heightValue, formats, depthFormat, screenRelative, count, false);
  // Has to be set before Listed, since CreateObjects reads it to choose between a depth texture
  // and a plain surface.
  if (set != nullptr) set->m_bDepthTexture = true;
  return Listed(set);
}

Kovan_PC_RenderTargetSet* Kovan_PC_RenderTargetSet_Create(float widthValue, float heightValue,
                                                          D3DFORMAT format, D3DFORMAT depthFormat,
                                                          bool screenRelative, uint32_t count,
                                                          bool useDeviceDepth) {
  const D3DFORMAT formats[4] = {format, format, format, format};
  return Kovan_PC_RenderTargetSet_CreateFormats(widthValue, heightValue, formats, depthFormat, screenRelative,
                                                count, useDeviceDepth);
}

Kovan_PC_RenderTargetSet* Kovan_PC_RenderTargetSet_Acquire(float widthValue, float heightValue,
                                                           D3DFORMAT format, D3DFORMAT depthFormat,
                                                           bool screenRelative, uint32_t count,
                                                           bool allowLarger) {
  int32_t width = 0;
  int32_t height = 0;
  // The same rounding as at creation, so the result can be compared directly with a set's stored
  // pixel size.
  PixelSize(widthValue, heightValue, screenRelative, &width, &height);
  for (Kovan_PC_RenderTargetSet* set : Lists().sets) {
    if (set->m_bInUse || set->m_uTargetCount != count || set->m_eDepthFormat != depthFormat) continue;
    if (!std::all_of(set->m_aeFormats, set->m_aeFormats + count,
                     [format](D3DFORMAT f) { return f == format; })) {
      continue;
    }
    // The first match wins, newest set first, not the tightest. For a 640 by 360 request, an idle
    // 1024 by 512 set fits only with allowLarger, and the caller must then draw to part of it.
    const bool fits = allowLarger ? set->m_iWidth >= width && set->m_iHeight >= height
                                  : set->m_iWidth == width && set->m_iHeight == height;
    if (!fits) continue;
    set->m_bInUse = true;
    return set;
  }
  return Kovan_PC_RenderTargetSet_Create(widthValue, heightValue, format, depthFormat, screenRelative, count,
                                         false);
}

void Kovan_PC_RenderTargetSet_Destroy(Kovan_PC_RenderTargetSet* set) {
  if (set == nullptr) return;
  auto& sets = Lists().sets;
  const auto found = std::find(sets.begin(), sets.end(), set);
  // The pointer is looked up by address before it is used, so one that is not listed is ignored.
  if (found == sets.end()) return;
  sets.erase(found);
  set->ReleaseObjects();
  delete set;
}

void Kovan_PC_RenderTargetSet_ReleaseAll() {
  for (Kovan_PC_RenderTargetSet* set : Lists().sets) set->ReleaseObjects();
  // Callbacks must not add or remove callbacks: that would change the vector while it is being
  // walked.
  for (Kovan_PC_RenderTargetCallback release : Lists().release) release();
}

HRESULT Kovan_PC_RenderTargetSet_RecreateAll() {
  HRESULT result = S_OK;
  for (Kovan_PC_RenderTargetSet* set : Lists().sets) result = set->CreateObjects();
  // Runs after the sets are rebuilt, so a callback can use their new surfaces.
  for (Kovan_PC_RenderTargetCallback recreate : Lists().recreate) result = recreate();
  return result;
}

void Kovan_PC_RenderTargetSet_DestroyAll() {
  for (Kovan_PC_RenderTargetSet* set : Lists().sets) {
    set->ReleaseObjects();
    delete set;
  }
  for (Kovan_PC_RenderTargetCallback release : Lists().release) release();
  // Drops the deleted pointers and the callbacks too; owners must register again before a later
  // reset.
  Lists() = SetLists();
}

void Kovan_PC_RenderTargetSet_AddCallbacks(Kovan_PC_RenderTargetCallback release,
                                           Kovan_PC_RenderTargetCallback recreate) {
  if (release != nullptr) Lists().release.push_back(release);
  if (recreate != nullptr) Lists().recreate.push_back(recreate);
}

void Kovan_PC_RenderTargetSet_RemoveCallbacks(Kovan_PC_RenderTargetCallback release,
                                              Kovan_PC_RenderTargetCallback recreate) {
  RemoveFirst(Lists().release, release);
  RemoveFirst(Lists().recreate, recreate);
}

// Counts idle sets as well as those in use.
uint32_t Kovan_PC_RenderTargetSet_Count() { return static_cast<uint32_t>(Lists().sets.size()); }
