/*
 * Connects the probe samples, shadow requests and fog to the layers that draw, by filling their
 * function tables, and wraps probe samples as opaque pointers for other owners. A render object
 * gets its sample on first use and keeps it in m_pLightingSample until the destroy entry is
 * called. Applying a sample and setting a flat ambient both overwrite the same published record,
 * so whichever ran last decides what the coefficient pointer shows.
 */
#include "engine/render/lighting/Kovan_LightingServices.h"

#include "engine/render/Kovan_PC_RenderServices.h"
#include "engine/render/Kovan_Render_ObjectInstance.h"
#include "engine/render/Kovan_TextureStream.h"
#include "engine/render/deferred/Kovan_ShadowRequests.h"
#include "engine/render/lighting/Kovan_Fog.h"
#include "engine/render/lighting/Kovan_LightingProbes.h"
#include "engine/render/lighting/Kovan_PC_EnvVisibility.h"
#include "engine/render/lighting/Kovan_PC_Fog.h"

namespace {

Kovan_Lighting_ProbeSample* AsSample(void* sample) {
  return static_cast<Kovan_Lighting_ProbeSample*>(sample);
}

// The object owns the sample through an untyped pointer, so it has to be freed by
// DestroyObjectSample, which knows the type.
Kovan_Lighting_ProbeSample& ObjectSample(Kovan_Render_ObjectInstance& object) {
  if (object.m_pLightingSample == nullptr)
    object.m_pLightingSample = new Kovan_Lighting_ProbeSample(true, true);
  return *AsSample(object.m_pLightingSample);
}

void ApplyObjectSample(Kovan_Render_ObjectInstance& object, const float position[3], bool keepGathered,
                       bool secondPass) {
  Kovan_Lighting_ProbeSample& sample = ObjectSample(object);
  // With keepGathered a cached sample stays where it was gathered, even if the object has moved
  // since. Without a cached set the position is needed in any case.
  if (!keepGathered || !sample.IsSampleCached()) sample.SetPosition({position[0], position[1], position[2]});
  // Opaque objects take their direct light from the deferred pass; blended ones here.
  sample.Apply(true, secondPass);
}

// Drops the cached sets but keeps the allocation; an object that was never lit has nothing to
// forget.
void ForgetObjectSample(Kovan_Render_ObjectInstance& object) {
  if (object.m_pLightingSample != nullptr) AsSample(object.m_pLightingSample)->Invalidate();
}

void DestroyObjectSample(Kovan_Render_ObjectInstance& object) {
  delete AsSample(object.m_pLightingSample);
  // Cleared so that a later apply creates a new sample instead of using the freed one.
  object.m_pLightingSample = nullptr;
}

// When it returns false the outputs are left unwritten.
bool GetFog(D3DCOLOR* colour, float* nearDistance, float* farDistance) {
  if (!Kovan_Fog_IsActive()) return false;
  const Kovan_FogSettings& fog = Kovan_Fog_GetCurrent();
  *colour = fog.m_uPackedColour;
  *nearDistance = fog.m_fNear;
  *farDistance = fog.m_fFar;
  return true;
}

}  // namespace

void Kovan_Lighting_InstallRenderServices(Kovan_Lighting_InstanceShadowRequest requestInstanceShadows) {
  Kovan_Render_LightingFunctions functions;
  functions.requestShapeShadows = Kovan_Shadow_RequestShapeShadows;
  functions.requestInstanceShadows = requestInstanceShadows;
  functions.setFlatAmbient = Kovan_Lighting_SetFlatAmbient;
  functions.applySample = ApplyObjectSample;
  functions.forgetSample = ForgetObjectSample;
  functions.destroySample = DestroyObjectSample;
  Kovan_Render_SetLightingFunctions(functions);
  Kovan_PC_RenderServices& services = Kovan_PC_GetRenderServices();
  services.getFog = GetFog;
  services.updateFogTexture = Kovan_PC_UpdateFogTexture;
  Kovan_TextureStream_SetPriorityPass(Kovan_Env_RaiseTexturePriorities);
}

void Kovan_Lighting_RemoveRenderServices() {
  Kovan_Render_SetLightingFunctions({});
  Kovan_PC_RenderServices& services = Kovan_PC_GetRenderServices();
  services.getFog = nullptr;
  services.updateFogTexture = nullptr;
  Kovan_TextureStream_SetPriorityPass(nullptr);
}

// The linear terms and the light set become zero, so the colour is the same from every direction
// until the next apply.
void Kovan_Lighting_SetFlatAmbient(float red, float green, float blue) {
  Kovan_Lighting_Published& published = Kovan_Lighting_GetPublished();
  published = Kovan_Lighting_Published{};
  const float colour[3] = {red, green, blue};
  for (int32_t channel = 0; channel < 3; ++channel) published.m_xSample.At(channel, 0) = colour[channel];
  published.m_xSum = published.m_xSample;
}

// The light set is always cached. Without `indirect` the sample set isn't, so asking for it in a
// later apply searches the probes each time.
void* Kovan_Lighting_CreateProbeSample(bool indirect) {
  return new Kovan_Lighting_ProbeSample(indirect, true);
}
// Takes only pointers from Kovan_Lighting_CreateProbeSample: the cast back is unchecked, and the
// delete needs the real type.
void Kovan_Lighting_DestroyProbeSample(void* sample) { delete AsSample(sample); }
void Kovan_Lighting_SetProbePosition(void* sample, const Kovan_Vector3& point) {
  AsSample(sample)->SetPosition(point);
}
void Kovan_Lighting_ApplyProbeSample(void* sample, bool indirect) { AsSample(sample)->Apply(indirect, true); }
void Kovan_Lighting_InvalidateProbeSample(void* sample) { AsSample(sample)->Invalidate(); }
// The count includes the unused index 0.
bool Kovan_Lighting_IsIndirectAvailable() { return Kovan_Lighting_ProbeTree::GetCount() > 1; }

float* Kovan_Lighting_GetPublishedCoefficients() {
  // Readers step through the three sets as one array: sample set at 0, light set at 12, sum at 24.
  // Padding between them would break those offsets.
  static_assert(sizeof(Kovan_Lighting_Published) == 36 * sizeof(float));
  return Kovan_Lighting_GetPublished().m_xSample.m_af;
}
