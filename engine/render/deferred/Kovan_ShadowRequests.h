#pragma once
// An object's shadow requests: the lights and projectors around its position that give
// it a shadow of their own, and one averaged shadow cast away from the mean direction
// of all the light around it (the published ambient included). The callback gets each
// request once and usually makes a caster of it.
//
// Main thread only.

#include <cstdint>

#include "engine/core/math/Kovan_Vector.h"
#include "engine/render/deferred/Kovan_ShadowCaster.h"

class Kovan_Render_ObjectInstance;

using Kovan_ShadowRequestCallback = void (*)(const Kovan_ShadowRequest& request, void* context);

void Kovan_Shadow_RequestForPosition(const Kovan_Vector3& position, void* context,
                                     Kovan_ShadowRequestCallback callback);

// A render object's static shape asks for its shadows (the render objects' lighting
// function); the number of casters taken.
int32_t Kovan_Shadow_RequestShapeShadows(Kovan_Render_ObjectInstance& object, const float position[3],
                                         int32_t argument);
