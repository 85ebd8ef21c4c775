#pragma once
// The full-screen fog over the lit scene: every pixel of the scene set's colour target 0
// is blended towards the fog colour by the fog amount at its depth, read from the fog
// texture (the arithmetic is in docs/LIGHTING.md, "Fog pass").
//
// Main thread only.

struct Kovan_PC_RenderTargetSet;

// Pixel registers of the fog routine: (far clip plane, fog near plane, inverse fog range, 0)
// and the fog colour.
inline constexpr unsigned kKovanFogPassDepthRegister = 0;
inline constexpr unsigned kKovanFogPassColourRegister = 1;

// The deferred frame's fog step, over the device's scene set. Skipped without the "Fog"
// switch's companions: active fog, X-ray mode off, the scene drawn into the scene set (a
// scene drawn to the back buffer was fogged as it was drawn), the fog texture and its
// parameters, the scene set with its normal-depth texture, and the "Fog" effect.
void Kovan_Deferred_FogPass();
// Registers the fog routine ("ps_deferred_fog") with its card counterpart beside it; a draw
// does it too.
void Kovan_FogPass_RegisterRoutine();
// The same over a given scene set (the tests draw into sets of their own).
void Kovan_FogPass_Draw(Kovan_PC_RenderTargetSet& scene);
