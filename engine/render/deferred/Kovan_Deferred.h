#pragma once
// The deferred lighting frame: once the scene is in the scene set, the lights update,
// the shadow step ranks and draws its casters, the lights and projectors chosen for the
// first run are added, the darkening shadows darken, the second run adds the sources
// with shadow masks of their own, the frame's casters go and fog goes over the result.
//
// Main thread only.

#include <cstdint>

#include "engine/render/deferred/Kovan_FogPass.h"
#include "engine/render/deferred/Kovan_ShadowApply.h"

struct Kovan_DeferredVariables {
  bool m_bShowBuffers = false;
  bool m_bShowPhotons = false;
  bool m_bUseStencilBuffer = true;
  bool m_bShowStencils = false;
  bool m_bShowProjectors = false;
  bool m_bCubesForPhotons = false;
  bool m_bShowLightEntities = false;
  bool m_bDarkeningAfterNoShadowLights = true;
};
Kovan_DeferredVariables& Kovan_Deferred_GetVariables();

// What one frame step did, for the program's report and the tests.
struct Kovan_DeferredFrameReport {
  int32_t m_iLightsFirst = 0;
  int32_t m_iLightsSecond = 0;
  int32_t m_iCasters = 0;
  int32_t m_iMaps = 0;
  int32_t m_iFilteredMaps = 0;  // drawn maps whose shadows are read through the filter
  int32_t m_iEnvironmentMaps = 0;  // drawn maps holding the level's geometry from a projector
  int32_t m_iCubes = 0;  // times the shared cube was drawn for a cube caster's shadow
  int32_t m_iApplied = 0;  // casters' shadows applied (darkening the scene, or into a source's mask)
  int32_t m_iNoisyApplied = 0;  // of them, their filter turned by the kernel texture's noise
  int32_t m_iEnvironmentBatches = 0;  // level batches drawn into maps and cube faces
  int32_t m_iResponseBones = 0;  // bones drawn into the G-buffer by hierarchies' own response meshes
  // Passes the frame's draws went through: the light effect's 0-3, the projector effect's 0-4, and
  // the G-buffer draws of objects in the object effect's techniques 0 and 1 (since the last frame).
  int32_t m_aiLightPasses[4] = {};
  int32_t m_aiProjectorPasses[5] = {};
  int32_t m_aiObjectTechniques[2] = {};
};
const Kovan_DeferredFrameReport& Kovan_Deferred_GetLastFrame();

// The layers above the renderer: light entities bringing their lights up to date (null:
// none); the darkening pass and the fog pass are the device side's unless a test records the
// steps instead (null: skipped).
struct Kovan_DeferredFunctions {
  void (*updateLightEntities)() = nullptr;
  // The placed lights' own debug shapes, drawn while "Render.Deferred.ShowLightEntities" is
  // on; the lights live above the renderer, so start-up hands their drawing in.
  void (*debugDrawLightEntities)() = nullptr;
  void (*applyDarkening)() = Kovan_ShadowApply_Darken;
  void (*fogPass)() = Kovan_Deferred_FogPass;
};
void Kovan_Deferred_SetFunctions(const Kovan_DeferredFunctions& functions);
const Kovan_DeferredFunctions& Kovan_Deferred_GetFunctions();

// Engine init (console variables, the light and projector runs' draw, the shadow maps) and
// shutdown.
void Kovan_Deferred_Init();
void Kovan_Deferred_Shutdown();

void Kovan_Deferred_FrameStep();
