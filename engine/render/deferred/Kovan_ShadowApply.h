#pragma once
// The darkening shadows: between the deferred frame's two runs, every pixel of the current
// viewport that a darkening caster's map (an averaged shadow's, or one whose flags darken the
// scene as a whole) shadows is multiplied by 1 - that caster's strength (blend destination
// colour / zero), four maps a pass (as many passes as the frame has such maps), each pass inside
// the screen rectangle of its maps' views; then each darkening cube caster (a point light whose flags darken the scene), the
// shared cube drawn from its light and the pixels its sphere covers (its volume as the light
// pass draws a light's, radius its far plane) multiplied by what the cube leaves lit,
// 1 - strength where shadowed. docs/LIGHTING.md, "Shadow maps".
//
// Main thread only.

#include "engine/core/math/Kovan_Vector.h"
#include "engine/render/deferred/Kovan_PhotonPass.h"

class Kovan_ShadowCaster;

// The deferred frame's darkening step (a Kovan_DeferredFunctions::applyDarkening).
void Kovan_ShadowApply_Darken();
// A darkening cube caster's sphere seen from `camera`: the sphere mesh of level
// int(distance / far x 0.5), held to 0..3, around its source.
Kovan_PhotonVolume Kovan_ShadowApply_CubeVolume(const Kovan_ShadowCaster& caster, const Kovan_Vector3& camera);
