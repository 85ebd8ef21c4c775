#include "engine/render/lighting/Kovan_PC_Fog.h"

#include <algorithm>

#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_Release.h"
#include "engine/render/lighting/Kovan_Fog.h"
#include "platform/gfx/Kovan_D3D9Device.h"

namespace {

constexpr uint32_t kFogTexels = 128;
// The distance step is advanced by repeated single-precision addition, as the shaders'
// reference does, so the last texel lands on the far distance up to rounding.
constexpr float kStepFraction = 1.0f / 127.0f;

IDirect3DTexture9* g_pxFogTexture = nullptr;

uint32_t AlphaByte(float amount) {
  const float v = amount > 0.0f ? std::min(amount, 1.0f) : 0.0f;
  return static_cast<uint32_t>(v * 255.0f);
}

}  // namespace

void Kovan_PC_UpdateFogTexture() {
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  if (device == nullptr) return;
  if (g_pxFogTexture == nullptr &&
      FAILED(device->CreateTexture(kFogTexels, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &g_pxFogTexture, nullptr))) {
    g_pxFogTexture = nullptr;
    return;
  }
  D3DLOCKED_RECT locked{};
  if (FAILED(g_pxFogTexture->LockRect(0, &locked, nullptr, 0))) return;
  const Kovan_FogSettings& fog = Kovan_Fog_GetCurrent();
  const float step = (fog.m_fFar - fog.m_fNear) * kStepFraction;
  float x = fog.m_fNear;
  uint32_t* texels = static_cast<uint32_t*>(locked.pBits);
  for (uint32_t i = 0; i < kFogTexels; ++i) {
    texels[i] = AlphaByte(Kovan_Fog_Amount(x)) << 24;
    x += step;
  }
  g_pxFogTexture->UnlockRect(0);
}

IDirect3DTexture9* Kovan_PC_Fog_GetTexture() { return g_pxFogTexture; }

void Kovan_PC_Fog_Init() { Kovan_PC_UpdateFogTexture(); }

void Kovan_PC_Fog_Reset() { Kovan_PC_UpdateFogTexture(); }

void Kovan_PC_Fog_Shutdown() { Kovan_PC_Release(g_pxFogTexture); }
