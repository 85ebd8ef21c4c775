#pragma once
// What the lighting tests start and stop: the software device with the renderer on it,
// and the lighting's data (probe tree, lights and the fog loader, the fog put back to
// its defaults afterwards).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "engine/anim/Kovan_Animation_UvAnimations.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_Render.h"
#include "engine/render/Kovan_PC_RenderServices.h"
#include "engine/render/Kovan_Render_UvAnimation.h"
#include "engine/render/lighting/Kovan_Fog.h"
#include "engine/render/lighting/Kovan_Light.h"
#include "engine/render/lighting/Kovan_LightingProbes.h"
#include "platform/gfx/Kovan_D3D9Control.h"
#include "platform/gfx/Kovan_GfxLog.h"

// The playback a material's owner hands the registry (null: the animation's own).
inline Kovan_Animation_UvPlayback* LightingTest_PlaybackOf(const void* state) {
  return static_cast<Kovan_Animation_UvPlayback*>(const_cast<void*>(state));
}

// The material code asks the registry of texture-coordinate animations, as the model layer
// installs it at start-up.
inline void LightingTest_InstallUvAnimations() {
  Kovan_Render_UvAnimationFunctions functions;
  functions.evaluateFlags = [](uint32_t id, const void* state, uint32_t flags) {
    return Kovan_Animation_GetUvAnimations().ApplyFlags(id, LightingTest_PlaybackOf(state), flags);
  };
  functions.getOffset = [](uint32_t id, const void* state, float offset[2]) {
    return Kovan_Animation_GetUvAnimations().GetOffset(id, LightingTest_PlaybackOf(state), &offset[0],
                                                       &offset[1]);
  };
  functions.getFlagMasks = [](uint32_t id, const void* state, uint32_t* set, uint32_t* clear) {
    return Kovan_Animation_GetUvAnimations().GetFlags(id, LightingTest_PlaybackOf(state), set, clear);
  };
  Kovan_Render_SetUvAnimationFunctions(functions);
}

inline void LightingTest_RemoveUvAnimations() {
  Kovan_Render_SetUvAnimationFunctions({});
  Kovan_Animation_GetUvAnimations().Clear();
}

// A blinking animation: one looping state of `period` seconds, lit (bit 0 left alone)
// for its first half and dark (bit 0 cleared) for the second; a second state always dark.
inline uint32_t LightingTest_AddBlink(const char* name, float period) {
  Kovan_Animation_UvAnimation* blink = Kovan_Animation_GetUvAnimations().Load(name);
  if (blink == nullptr) return 0;
  Kovan_Animation_UvState lit;
  lit.m_fPeriod = period;
  lit.m_uMode = kKovanUvLoop;
  lit.m_axKeys = {{0.0f, 0.0f, 0.0f, 0u, 0u}, {0.0f, 0.0f, 0.5f, 0u, 1u}};
  Kovan_Animation_UvState dark = lit;
  dark.m_axKeys = {{0.0f, 0.0f, 0.0f, 0u, 1u}};
  blink->m_axStates = {lit, dark};
  return Kovan_Hash_NameNoCase(name);
}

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
