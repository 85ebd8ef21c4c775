#pragma once
// The plain additive fill the pass benchmarks are read beside: a pre-transformed quad over the
// whole target in one faint colour, which the caller draws blended one / one, every pixel written
// by the device's fixed-function path.

#include <cstdint>

#include "platform/gfx/Kovan_D3D9Device.h"

struct Kovan_BenchFillVertex {
  float x, y, z, rhw;
  D3DCOLOR colour;
};
inline constexpr DWORD kKovanBenchFillFormat = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;

// The quad's corners over a target of width x height pixels (the pixel centres' rule puts them
// half a pixel out).
struct Kovan_BenchFillQuad {
  Kovan_BenchFillVertex corners[4];
};
inline Kovan_BenchFillQuad Kovan_Bench_FillQuad(uint32_t width, uint32_t height) {
  const float right = static_cast<float>(width) - 0.5f, bottom = static_cast<float>(height) - 0.5f;
  return {{{-0.5f, -0.5f, 0, 1, 0xFF010101},
           {right, -0.5f, 0, 1, 0xFF010101},
           {right, bottom, 0, 1, 0xFF010101},
           {-0.5f, bottom, 0, 1, 0xFF010101}}};
}

// Draws the quad with the device's current states.
inline void Kovan_Bench_DrawFill(IDirect3DDevice9* device, const Kovan_BenchFillQuad& quad) {
  device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad.corners, sizeof(Kovan_BenchFillVertex));
}
