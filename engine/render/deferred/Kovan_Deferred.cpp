/*
 * Runs one frame of deferred lighting and reports what it did. Init hands the light and projector
 * passes their draw functions and Shutdown takes them back; in between, the frame step calls the
 * passes in a fixed order, with the functions from Kovan_Deferred_SetFunctions among them where
 * set. Counters are kept by the other modules, so the step takes several at its start to discard
 * earlier draws and again once the work is done. The report is built in a local, and the getter
 * shows the previous step's figures until the end.
 */
#include "engine/render/deferred/Kovan_Deferred.h"

#include "engine/app/console/Kovan_ConsoleVar.h"
#include "engine/render/Kovan_PC_Effect.h"
#include "engine/render/Kovan_Render.h"
#include "engine/render/deferred/Kovan_DeferredBuffers.h"
#include "engine/render/deferred/Kovan_LightShapes.h"
#include "engine/render/deferred/Kovan_LightVolumes.h"
#include "engine/render/deferred/Kovan_PhotonDraw.h"
#include "engine/render/deferred/Kovan_PhotonPass.h"
#include "engine/render/deferred/Kovan_Projector.h"
#include "engine/render/deferred/Kovan_ProjectorDraw.h"
#include "engine/render/deferred/Kovan_ProjectorPass.h"
#include "engine/render/deferred/Kovan_ShadowCaster.h"
#include "engine/render/deferred/Kovan_ShadowFrame.h"
#include "engine/render/deferred/Kovan_ShadowApply.h"
#include "engine/render/deferred/Kovan_ShadowMaps.h"
#include "engine/render/lighting/Kovan_PC_EnvShadow.h"
#include "engine/render/lighting/Kovan_PC_MaterialResponse.h"

namespace {

Kovan_DeferredVariables g_xVariables;
Kovan_DeferredFrameReport g_xLastFrame;
Kovan_DeferredFunctions g_xFunctions;

// The drawn maps whose casters pass `test`.
template <typename Test>
int32_t CountMaps(Test test) {
  int32_t count = 0;
  for (int32_t i = 0; i < Kovan_Shadow_CountTargets(); ++i) {
    const Kovan_ShadowTarget& target = Kovan_Shadow_GetTarget(i);
    // A target without a caster or without a texture is not counted; the null test must stay ahead
    // of `test`, which gets the caster by reference.
    if (target.m_pxCaster != nullptr && Kovan_ShadowMaps_GetTexture(target.m_iMap) != nullptr &&
        test(*target.m_pxCaster))
      ++count;
  }
  return count;
}

// The passes of technique 0 (or with `techniques`, pass 0 of each technique) the effect's scopes began.
template <size_t N>
void TakePassCounts(const char* effect, int32_t (&counts)[N], bool techniques) {
  // The array's length sets the range: the projector's five counters take passes 0 to 4 of
  // technique 0, the objects' two take pass 0 of techniques 0 and 1.
  for (uint32_t i = 0; i < N; ++i)
    counts[i] = Kovan_PC_EffectPassScope::TakeCount(effect, techniques ? i : 0, techniques ? 0 : i);
}

// With the photon switch off the run is not called and counts as 0 lights; projectors and
// darkening go on without it.
int32_t LightRun(bool first, bool second, bool plain) {
  return Kovan_Render_IsSwitchOn(kKovanSwitchPhotons) ? Kovan_PhotonPass_Run(first, second, plain) : 0;
}

}  // namespace

Kovan_DeferredVariables& Kovan_Deferred_GetVariables() { return g_xVariables; }
const Kovan_DeferredFrameReport& Kovan_Deferred_GetLastFrame() { return g_xLastFrame; }
void Kovan_Deferred_SetFunctions(const Kovan_DeferredFunctions& functions) { g_xFunctions = functions; }
const Kovan_DeferredFunctions& Kovan_Deferred_GetFunctions() { return g_xFunctions; }

void Kovan_Deferred_Init() {
  Kovan_Projector_SetDrawFunction(Kovan_ProjectorPass_Draw);
  Kovan_PhotonPass_SetDrawFunction(Kovan_PhotonDraw_Light);
  Kovan_PhotonPass_SetRunEndFunction(Kovan_PhotonDraw_EndRun);
  Kovan_PhotonDraw_RegisterRoutines();
  Kovan_ProjectorPass_SetDeviceDraw(Kovan_ProjectorDraw_Draw);
  Kovan_DeferredBuffers_RegisterRoutines();
  Kovan_ShadowMaps_Install();
  // The console is given the addresses of these members, so they must live in an object that
  // outlasts the registration, as this file-scope one does.
  Kovan_DeferredVariables& v = g_xVariables;
  Kovan_Console_RegisterBoolVar(u"Render.Deferred.ShowBuffers", &v.m_bShowBuffers, 0, 0);
  Kovan_Console_RegisterBoolVar(u"Render.Deferred.ShowPhotons", &v.m_bShowPhotons, 0, 0);
  Kovan_Console_RegisterBoolVar(u"Render.Deferred.UseStencilBuffer", &v.m_bUseStencilBuffer, 0, 0);
  Kovan_Console_RegisterBoolVar(u"Render.Deferred.ShowStencils", &v.m_bShowStencils, 0, 0);
  Kovan_Console_RegisterBoolVar(u"Render.Deferred.ShowProjectors", &v.m_bShowProjectors, 0, 0);
  Kovan_Console_RegisterBoolVar(u"Render.Deferred.CubesForPhotons", &v.m_bCubesForPhotons, 0, 0);
  Kovan_Console_RegisterBoolVar(u"Render.Deferred.ShowLightEntities", &v.m_bShowLightEntities, 0, 0);
  Kovan_Console_RegisterBoolVar(u"Render.Deferred.RenderDarkeningShadowsAfterNoShadowLights",
                                &v.m_bDarkeningAfterNoShadowLights, 0, 0);
}

// Clears the installed draw functions before the shadow and light volume resources go. The console
// switches and the functions set by the layers above keep their values.
void Kovan_Deferred_Shutdown() {
  Kovan_Projector_SetDrawFunction(nullptr);
  Kovan_PhotonPass_SetDrawFunction(nullptr);
  Kovan_PhotonPass_SetRunEndFunction(nullptr);
  Kovan_ProjectorPass_SetDeviceDraw(nullptr);
  Kovan_ShadowApply_Remove();
  Kovan_ShadowMaps_Remove();
  Kovan_LightVolumes_Release();
  g_xLastFrame = Kovan_DeferredFrameReport{};
}

void Kovan_Deferred_FrameStep() {
  Kovan_DeferredFrameReport report;
  // Runs ahead of the shadow step and both light runs, so that they work with this frame's lights.
  if (g_xFunctions.updateLightEntities != nullptr) g_xFunctions.updateLightEntities();
  Kovan_PC_Env_TakeShadowBatchCount();  // what drew outside a frame step is not this frame's
  Kovan_ShadowMaps_TakeCubeDrawCount();
  Kovan_ShadowApply_TakeAppliedCount();
  Kovan_ShadowApply_TakeNoisyCount();
  // The objects wrote the G-buffer before the frame step; the lights and projectors draw in it.
  TakePassCounts(kKovanMaterialResponseEffect, report.m_aiObjectTechniques, true);
  Kovan_Shadow_BeginFrame();
  // The caster and map counts must be read between Kovan_Shadow_BeginFrame and
  // Kovan_Shadow_EndFrame, since the casters go at the end.
  report.m_iCasters = Kovan_Shadow_CountCasters();
  report.m_iMaps = Kovan_Shadow_CountMapsUsed();
  report.m_iFilteredMaps =
      CountMaps([](const Kovan_ShadowCaster& c) { return Kovan_ShadowMaps_FilterRadius(c) > 0.0f; });
  report.m_iEnvironmentMaps = CountMaps([](const Kovan_ShadowCaster& c) { return c.IsEnvironment(); });
  report.m_iResponseBones = Kovan_PC_Hierarchy_TakeResponseBoneCount();
  // Read once, so both projector runs agree even if a function called between them changes the
  // switch. The first run gets the value and the second its opposite: with the default true they
  // get true and false, so exactly one of them is given true.
  const bool lateNoShadow = g_xVariables.m_bDarkeningAfterNoShadowLights;
  if (g_xVariables.m_bShowPhotons) Kovan_LightShape_DrawAll(g_xVariables.m_bCubesForPhotons);
  if (g_xVariables.m_bShowLightEntities && g_xFunctions.debugDrawLightEntities != nullptr)
    g_xFunctions.debugDrawLightEntities();
  report.m_iLightsFirst = LightRun(true, false, false);
  Kovan_Projector_RunPass(true, false, lateNoShadow);
  // Darkening sits between the runs: it affects what the first run added, while light from the
  // second run is added afterwards and keeps its strength.
  if (g_xFunctions.applyDarkening != nullptr) g_xFunctions.applyDarkening();
  report.m_iLightsSecond = LightRun(false, true, true);
  Kovan_Projector_RunPass(false, true, !lateNoShadow);
  Kovan_Shadow_EndFrame();
  // Taken after both runs, because shadows are applied while lights and projectors draw.
  report.m_iCubes = Kovan_ShadowMaps_TakeCubeDrawCount();
  report.m_iApplied = Kovan_ShadowApply_TakeAppliedCount();
  report.m_iNoisyApplied = Kovan_ShadowApply_TakeNoisyCount();
  TakePassCounts(kKovanPhotonDrawEffect, report.m_aiLightPasses, false);
  TakePassCounts(kKovanProjectorDrawEffect, report.m_aiProjectorPasses, false);
  // Fog needs both a function and its switch, and comes after the last light so that it covers the
  // lit result.
  if (g_xFunctions.fogPass != nullptr && Kovan_Render_IsSwitchOn(kKovanSwitchFog)) g_xFunctions.fogPass();
  report.m_iEnvironmentBatches = static_cast<int32_t>(Kovan_PC_Env_TakeShadowBatchCount());
  g_xLastFrame = report;
}
