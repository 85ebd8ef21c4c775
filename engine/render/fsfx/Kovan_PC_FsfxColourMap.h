#pragma once
// The colour map of the full-screen effects: each pixel's luminance looks up a colour in the
// element's texture (at (grey, grey)) through the "FSFX_ColourMap" effect, blended in by the
// weight. The arithmetic is in docs/FullScreenEffects.md.
//
// Main thread only.

void Kovan_PC_Fsfx_InstallColourMapPass();
void Kovan_PC_Fsfx_RemoveColourMapPass();
