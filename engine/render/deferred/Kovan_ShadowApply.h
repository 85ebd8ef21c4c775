#pragma once
// The darkening shadows: between the deferred frame's two runs, every pixel of the current
// viewport that a darkening caster's map (an averaged shadow's, or one whose flags darken the
// scene as a whole) shadows is multiplied by 1 - that caster's strength (blend destination
// colour / zero), the first four such maps of the frame, inside the screen rectangle of their
// views; then each darkening cube caster (a point light whose flags darken the scene), the
// shared cube drawn from its light and the pixels of its sphere multiplied by what the cube
// leaves lit, 1 - strength where shadowed. docs/LIGHTING.md, "Shadow maps".
//
// Main thread only.

// The deferred frame's darkening step (a Kovan_DeferredFunctions::applyDarkening).
void Kovan_ShadowApply_Darken();
