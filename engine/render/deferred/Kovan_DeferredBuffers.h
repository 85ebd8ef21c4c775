#pragma once
// The G-buffer debug overlay: the scene set's textures drawn as quads along the bottom
// of the first output, each through a colour transform of the built-in pixel shaders
// (plain, absolute, decoded normal) and labelled, last in the frame while
// "Render.Deferred.ShowBuffers" is on. The views are in docs/LIGHTING.md.
//
// Main thread only.

#include <cstdint>

struct Kovan_PC_RenderTargetSet;

// Registers the three transform routines with the software device (engine init).
void Kovan_DeferredBuffers_RegisterRoutines();
// The overlay over the device's scene set, when the variable is on.
void Kovan_Deferred_ShowBuffers();
// The overlay of a given scene set into the first output's back buffer.
void Kovan_DeferredBuffers_Draw(const Kovan_PC_RenderTargetSet& scene);
