#pragma once
// What the full-screen deferred passes share: a quad over the whole target through the
// built-in pass-through vertex shader (texel centres on pixel centres), point sampling
// clamped to the edge on a stage with the stage's own filters and addressing put back
// afterwards, and the pixel shader of a routine registered by name.
//
// Main thread only.

#include "platform/gfx/Kovan_D3D9Device.h"
#include "platform/gfx/Kovan_D3D9Raster.h"

void Kovan_DeferredQuad_Draw(IDirect3DDevice9* device);

// Filters and addressing of a sampler, set to point sampling clamped to the edge until
// Restore.
class Kovan_DeferredPointSampler {
 public:
  Kovan_DeferredPointSampler(IDirect3DDevice9* device, DWORD stage);
  ~Kovan_DeferredPointSampler();
  Kovan_DeferredPointSampler(const Kovan_DeferredPointSampler&) = delete;
  Kovan_DeferredPointSampler& operator=(const Kovan_DeferredPointSampler&) = delete;

 private:
  IDirect3DDevice9* m_pxDevice;
  DWORD m_uStage;
  DWORD m_auValues[5] = {};
};

// Registers `routine` under `name` and makes its pixel shader; null when the device
// refuses one. The caller releases it.
IDirect3DPixelShader9* Kovan_DeferredQuad_MakeShader(IDirect3DDevice9* device, const char* name,
                                                     Kovan_GfxPixelRoutine routine);
