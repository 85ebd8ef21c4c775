#pragma once
// The software device alone as the device benchmarks draw on it: a windowed 1280 x 720
// A8R8G8B8 back buffer, the control at its defaults with the draw log off (a long run
// would fill it).

#include "platform/gfx/Kovan_D3D9Control.h"
#include "platform/gfx/Kovan_D3D9Device.h"

inline constexpr UINT kKovanBenchWidth = 1280, kKovanBenchHeight = 720;

// Null when the device could not be made.
inline IDirect3DDevice9* Kovan_Bench_CreateDevice(IDirect3D9* d3d) {
  Kovan_Gfx_ResetControl();
  Kovan_Gfx_GetControl().logDraws = false;
  D3DPRESENT_PARAMETERS p;
  p.BackBufferWidth = kKovanBenchWidth;
  p.BackBufferHeight = kKovanBenchHeight;
  p.BackBufferFormat = D3DFMT_A8R8G8B8;
  p.Windowed = 1;
  IDirect3DDevice9* device = nullptr;
  if (d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_MIXED_VERTEXPROCESSING, &p, &device) != D3D_OK)
    return nullptr;
  return device;
}
