#pragma once
// The renderer as the benchmarks run it: the software device at 1280 x 720 with its
// draw log off (a long run would fill it) and the built-in effects made.

#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_Effect.h"
#include "engine/render/Kovan_PC_RenderServices.h"
#include "platform/gfx/Kovan_D3D9Control.h"

// False when the device could not be made.
inline bool Kovan_Bench_CreateRenderer() {
  Kovan_Gfx_ResetControl();
  Kovan_PC_ResetRenderServices();
  Kovan_Gfx_GetControl().logDraws = false;
  Kovan_PC_GetGraphicsOptions().width = 1280;
  Kovan_PC_GetGraphicsOptions().height = 720;
  const bool ready = Kovan_PC_CreateDevice();
  Kovan_PC_Effect_CreateAll();
  return ready;
}
