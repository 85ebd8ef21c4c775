#pragma once
// What the lighting offers the layers that draw lit things: the render objects' ambient
// samples and flat ambient (the render object table), the device's fog answers (the
// render services) and probe samples by opaque pointer for the model layer's link, with
// the published coefficient blocks it reads.
//
// Main thread only.

#include <cstdint>

#include "engine/core/math/Kovan_Vector.h"

class Kovan_Animation_HierarchyInstance;

// Fills the render object table's lighting entries (the static shapes' shadow requests
// with them; the animated instances' come from the layer that sees the instances), the
// render services' fog entries and the texture streaming's priority pass.
using Kovan_Lighting_InstanceShadowRequest = int32_t (*)(Kovan_Animation_HierarchyInstance* instance,
                                                         const float position[3], bool followRoot);
void Kovan_Lighting_InstallRenderServices(Kovan_Lighting_InstanceShadowRequest requestInstanceShadows);
void Kovan_Lighting_RemoveRenderServices();

// Publishes a flat ambient colour: the sample set and the sum hold it as constants.
void Kovan_Lighting_SetFlatAmbient(float red, float green, float blue);

// Probe samples for owners outside the renderer. A sample always gathers the direct
// light of the dynamic lights; `indirect` adds the level's probe samples.
void* Kovan_Lighting_CreateProbeSample(bool indirect);
void Kovan_Lighting_DestroyProbeSample(void* sample);
void Kovan_Lighting_SetProbePosition(void* sample, const Kovan_Vector3& point);
void Kovan_Lighting_ApplyProbeSample(void* sample, bool indirect);
void Kovan_Lighting_InvalidateProbeSample(void* sample);
// True while the level has probe samples to search.
bool Kovan_Lighting_IsIndirectAvailable();
// The published sample set, light set and sum: 36 floats.
float* Kovan_Lighting_GetPublishedCoefficients();
