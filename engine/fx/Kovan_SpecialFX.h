#pragma once
// The special-effects manager: the one place where the lifecycle lists and the game's
// frame reach every special-effect module, in a fixed order that is the contract. It
// owns no data. Each sequence (init, reset, shutdown, update, each render pass) is a
// list of steps; a step whose module lives in this library runs it, a step whose module
// lives above (the world environment, the full-screen effects, the tone map, the
// cutscenes' letterbox and 2D work) runs the hook that module installs, and nothing
// without one. The shard draw runs this library's shard sets and then its hook (the
// placed shard objects). Main thread only.

#include <cstdint>

enum Kovan_SpecialFX_RenderType : int32_t {
  RT_MAIN = 0,
  RT_HUD_EFFECTS,
  RT_DECALS,
  RT_SKYBOX_EFFECTS,
  RT_PROJECT_EFFECTS,
  RT_2D_EFFECTS,
};

enum class Kovan_SpecialFX_Step : uint8_t {
  DebugSphere,
  CreateShardPools,
  InitDecals,
  InitCoronas,
  SkyDefaults,
  WeatherAndGlare,
  InitParticles,
  InitNoise,
  InitBeams,
  ScreenFadeOff,
  CreateParticleJob,
  InitFoliageAffectors,
  ClearEnvFades,
  ResetWorldEnvironment,
  ClearFoliageAffectors,
  DiscardParticleUpdates,
  ClearBeams,
  ReleaseWeatherCurves,
  ClearSky,
  ClearCoronas,
  ClearDynamicDecals,
  FreeShardSets,
  ResetParticles,
  FreeDecalSets,
  DestroyFoliageAffectors,
  DestroyParticleJob,
  FreeGlareAndCurves,
  ReleaseSky,
  FreeCoronas,
  FreeDecals,
  FreeShardPools,
  ShutdownParticles,
  FreeEnvFades,
  StepShards,
  AdvanceBeams,
  UpdateParticles,
  AdvanceScreenFade,
  UpdateFullScreenEffects,
  UpdateFoliageWind,
  AdvanceGlobalAnimation,
  UpdateEnvFades,
  FlushParticleUpdates,
  StepWorldEnvironment,
  DrawShards,
  DrawCoronas,
  DrawBeams,
  DrawLightShafts,
  DrawParticleGroup,
  DrawDeferredParticles,
  DrawWeatherRing,
  LuminanceAdaptation,
  ClearSceneCaptureSelect,
  DrawFullScreenEffects,
  FlushBatches,
  StencilOff,
  DrawSunGlare,
  DrawDynamicDecals,
  DrawScreenFade,
  DrawLetterbox,
  DrawCutscenes2D,
  DrawSubtitle,
  BeginPass,
  EndPass,
  Count,
};

// The step a module above installs for its place in the sequences; null removes it.
using Kovan_SpecialFX_Hook = void (*)();
void Kovan_SpecialFX_SetHook(Kovan_SpecialFX_Step step, Kovan_SpecialFX_Hook hook);
// Whether a playing cutscene asks for letterbox bars (asked only while the HUD switch is on).
using Kovan_SpecialFX_LetterboxQuery = bool (*)();
void Kovan_SpecialFX_SetLetterboxQuery(Kovan_SpecialFX_LetterboxQuery query);

// Told of every step as it runs (with the pass's render type for the pass brackets and
// the group of a particle draw, -1 otherwise): a profiler's or a test's record of the order.
using Kovan_SpecialFX_Observer = void (*)(Kovan_SpecialFX_Step step, int32_t argument);
void Kovan_SpecialFX_SetObserver(Kovan_SpecialFX_Observer observer);

// The pass's event label, "SpecialFX (RT_MAIN)" and so on, "SpecialFX (Unknown)" otherwise.
const char16_t* Kovan_SpecialFX_PassLabel(int32_t type);

void Kovan_SpecialFX_Init();
void Kovan_SpecialFX_Reset();
void Kovan_SpecialFX_Shutdown();
void Kovan_SpecialFX_Update();

// The six passes. The frame draws the static level decals and then RT_DECALS after the
// scene's lists, RT_SKYBOX_EFFECTS after the sky, RT_MAIN and RT_HUD_EFFECTS after the
// sorted second pass, RT_2D_EFFECTS last; nothing calls RT_PROJECT_EFFECTS.
void Kovan_SpecialFX_RenderMain();
void Kovan_SpecialFX_RenderHUDEffects();
void Kovan_SpecialFX_RenderDecals();
void Kovan_SpecialFX_RenderSkyboxEffects();
void Kovan_SpecialFX_RenderProjectEffects();
void Kovan_SpecialFX_Render2DEffects();
// Before the environment renderer draws particle render group 4.
void Kovan_SpecialFX_FlushParticleUpdates();
