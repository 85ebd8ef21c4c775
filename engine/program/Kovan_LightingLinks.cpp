/*
 * Connects the lighting to the model layer, the shadow requests, the water pass, the deferred
 * frame step and the effects pass by handing each a function or table. Install sets the
 * connections one after another, and Remove takes them back in exactly the reverse order. The
 * model link is a constant of this unit, so the model layer can hold its address for as long as
 * the link is set.
 */
#include "engine/program/Kovan_LightingLinks.h"

#include "engine/fx/Kovan_PFX_EffectTable.h"
#include "engine/fx/Kovan_PFX_UpdateJob.h"
#include "engine/fx/Kovan_SpecialFX.h"
#include "engine/model/Kovan_ModelServices.h"
#include "engine/program/Kovan_ShadowLinks.h"
#include "engine/render/deferred/Kovan_Deferred.h"
#include "engine/render/deferred/Kovan_ShadowFrame.h"
#include "engine/render/lighting/Kovan_LightingServices.h"
#include "engine/render/lighting/Kovan_PC_EnvWater.h"
#include "engine/render/lighting/Kovan_PC_HDR.h"
#include "engine/world/entity/Kovan_EntityPasses.h"
#include "engine/world_types/Kovan_LightEntity.h"

namespace {

Kovan_Model_LightingLink MakeModelLink() {
  Kovan_Model_LightingLink link;
  link.CreateProbeSample = Kovan_Lighting_CreateProbeSample;
  link.DestroyProbeSample = Kovan_Lighting_DestroyProbeSample;
  link.SetProbePosition = Kovan_Lighting_SetProbePosition;
  link.ApplyProbeSample = Kovan_Lighting_ApplyProbeSample;
  link.ClearAppliedMark = Kovan_Lighting_InvalidateProbeSample;
  link.IsIndirectEnabled = Kovan_Lighting_IsIndirectAvailable;
  link.GetAmbientCoefficients = Kovan_Lighting_GetPublishedCoefficients;
  // The assignments above cover the probe entries; the shadow entries of the same struct are
  // filled by this call.
  Kovan_ShadowLinks_FillLighting(link);
  return link;
}

// Filled while the program's globals are initialised, before Install hands out its address.
const Kovan_Model_LightingLink kModelLink = MakeModelLink();

// The particles of the water layer (render group 4) go down after the water pass's alpha
// clear and before the surface, once the particle updates in flight have landed.
constexpr int32_t kWaterParticleGroup = 4;
void DrawWaterParticles() {
  Kovan_PFX_FlushUpdates();
  Kovan_PFX_RenderPass(kWaterParticleGroup);
}

}  // namespace

void Kovan_LightingLinks_Install() {
  Kovan_Lighting_InstallRenderServices(Kovan_ShadowLinks_RequestInstanceShadows);
  Kovan_Model_SetLightingLink(&kModelLink);
  Kovan_ShadowRequestFunctions requests;
  requests.requestEntityShadows = Kovan_Entity_ShadowPass;
  Kovan_Shadow_SetRequestFunctions(requests);
  Kovan_PC_Env_SetWaterParticleLayer(DrawWaterParticles);
  // The deferred table is shared, so it is read, changed in one entry and written back. Setting a
  // fresh table instead would drop the entries others have put there; Remove clears its entry the
  // same way.
  Kovan_DeferredFunctions deferred = Kovan_Deferred_GetFunctions();
  deferred.debugDrawLightEntities = Kovan_LightClient_DebugDrawAll;
  Kovan_Deferred_SetFunctions(deferred);
  Kovan_SpecialFX_SetHook(Kovan_SpecialFX_Step::LuminanceAdaptation, Kovan_PC_HDR_RenderFrame);
  Kovan_PC_HDR_SetInFrame(true);
}

void Kovan_LightingLinks_Remove() {
  Kovan_PC_HDR_SetInFrame(false);
  Kovan_SpecialFX_SetHook(Kovan_SpecialFX_Step::LuminanceAdaptation, nullptr);
  Kovan_DeferredFunctions deferred = Kovan_Deferred_GetFunctions();
  deferred.debugDrawLightEntities = nullptr;
  Kovan_Deferred_SetFunctions(deferred);
  Kovan_PC_Env_SetWaterParticleLayer(nullptr);
  // An empty struct puts the default request functions back.
  Kovan_Shadow_SetRequestFunctions({});
  Kovan_Model_SetLightingLink(nullptr);
  Kovan_Lighting_RemoveRenderServices();
}
