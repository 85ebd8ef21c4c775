#pragma once
// What the lighting tests start and stop: the software device with the renderer on it,
// and the lighting's data (probe tree, lights and the fog loader, the fog put back to
// its defaults afterwards).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_Render.h"
#include "engine/render/Kovan_PC_RenderServices.h"
#include "engine/render/lighting/Kovan_Fog.h"
#include "engine/render/lighting/Kovan_Light.h"
#include "engine/render/lighting/Kovan_LightingProbes.h"
#include "platform/gfx/Kovan_D3D9Control.h"
#include "platform/gfx/Kovan_GfxLog.h"

inline void LightingTest_StartDevice(uint32_t width, uint32_t height) {
  Kovan_Gfx_ResetControl();
  Kovan_PC_ResetRenderServices();
  Kovan_GfxLog_SetEcho(false);
  Kovan_PC_GetGraphicsOptions().width = width;
  Kovan_PC_GetGraphicsOptions().height = height;
  Kovan_PC_RenderInit();
  ASSERT_NE(Kovan_PC_GetD3DDevice(), nullptr);
}

inline void LightingTest_StopDevice() {
  Kovan_PC_RenderShutdown();
  Kovan_PC_ResetRenderServices();
  Kovan_Gfx_ResetControl();
  Kovan_GfxLog_SetEcho(true);
}

inline void LightingTest_StartData() {
  Kovan_Lighting_ProbeTree::Init();
  Kovan_Light_SystemInit();
  Kovan_Fog_Init();
}

inline void LightingTest_StopData() {
  Kovan_Fog_SetEnabled(false);
  Kovan_Fog_SetCurrent(Kovan_FogSettings{});
  Kovan_Fog_GetBase() = Kovan_FogSettings{};
  Kovan_Fog_Shutdown();
  Kovan_Light_SystemShutdown();
  Kovan_Lighting_ProbeTree::Shutdown();
}

// Published probe sets grey in every colour: the sample set's constant 0.5 and one linear
// term (1 x, 2 y, 3 z) 0.25, the light set's constant 0.1, and their sum.
inline void LightingTest_PublishGreySets(int32_t linearTerm) {
  Kovan_Lighting_Published& published = Kovan_Lighting_GetPublished();
  for (int32_t channel = 0; channel < 3; ++channel) {
    published.m_xSample.At(channel, 0) = 0.5f;
    published.m_xSample.At(channel, linearTerm) = 0.25f;
    published.m_xLight.At(channel, 0) = 0.1f;
  }
  published.m_xSum = published.m_xSample;
  published.m_xSum.Add(published.m_xLight);
}

// The draws of one step inside a scene that the predicate counts, with the draw log on
// only for the step.
template <typename Step>
long LightingTest_CountDraws(Step step, bool (*counts)(const Kovan_GfxDrawRecord& record)) {
  Kovan_Gfx_GetControl().drawLog.clear();
  Kovan_Gfx_GetControl().logDraws = true;
  Kovan_PC_GetD3DDevice()->BeginScene();
  step();
  Kovan_PC_GetD3DDevice()->EndScene();
  Kovan_Gfx_GetControl().logDraws = false;
  const auto& log = Kovan_Gfx_GetControl().drawLog;
  return static_cast<long>(std::count_if(log.begin(), log.end(), counts));
}
