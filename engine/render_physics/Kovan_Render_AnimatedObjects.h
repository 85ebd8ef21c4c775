#pragma once
// The animation layer's side of render objects: SetAnimation, the ray tests, markers and
// the animated root reach an object's Kovan_Animation_HierarchyInstance only through the
// renderer's table of animated functions. A library above both the renderer and the animation code, so that
// the renderer stays below it; the model layer adds these entries to the table it
// installs.

struct Kovan_Render_AnimatedFunctions;

// Fills the entries that make, bind and play an object's instance (create, modelId,
// bindModel, play, playRange, setTimeScale) and those that ask it of its root motion,
// rays, markers and position. Its light (applyParentLighting, setLightingValue) is the
// model layer's to fill.
void Kovan_Render_AddAnimatedInstanceFunctions(Kovan_Render_AnimatedFunctions& functions);
