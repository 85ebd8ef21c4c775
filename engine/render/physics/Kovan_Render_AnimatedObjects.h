#pragma once
// The animation layer's plays for render objects: SetAnimation and its neighbours reach
// an object's Kovan_Animation_HierarchyInstance only through the renderer's table of
// animated functions. A library above both the renderer and the animation code, so that
// the renderer stays below it; the model layer adds these entries to the table it
// installs.

struct Kovan_Render_AnimatedFunctions;

// Fills the entries that make, bind and play an object's instance: create, modelId,
// bindModel, play, playRange, currentAnimation and setTimeScale.
void Kovan_Render_AddAnimationPlays(Kovan_Render_AnimatedFunctions& functions);
