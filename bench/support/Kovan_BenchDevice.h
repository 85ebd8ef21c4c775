#pragma once
// The software device alone as the device benchmarks draw on it: a windowed 1280 x 720
// A8R8G8B8 back buffer, the control at its defaults with the draw log off (a long run
// would fill it).

#include "tests/platform/gfx/gfx_test_device.h"

inline constexpr UINT kKovanBenchWidth = 1280, kKovanBenchHeight = 720;

// Null when the device could not be made.
inline IDirect3DDevice9* Kovan_Bench_CreateDevice(IDirect3D9* d3d) {
  return MakeTestDevice(d3d, kKovanBenchWidth, kKovanBenchHeight);
}
