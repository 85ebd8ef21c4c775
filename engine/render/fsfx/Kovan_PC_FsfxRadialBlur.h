#pragma once
// The radial (zoom) blur of the full-screen effects: four taps of the picture scaled about a
// centre point, horizontally into a half-size target and vertically back, with weights that
// move from the picture itself toward the scaled copies as the strength grows. The first
// pass stores the half-size picture upside down and the second turns it back. The arithmetic
// is in docs/FullScreenEffects.md.
//
// Main thread only.

// The four tap weights (the picture, two near copies, the farthest copy): they sum to 1,
// and strength 0 keeps only the picture.
void Kovan_PC_Fsfx_RadialWeights(float strength, float weight, float out[4]);

// Registers the shaders' routines (vertex 36, pixel 10) and the radial blur's pass.
void Kovan_PC_Fsfx_InstallRadialBlurPass();
void Kovan_PC_Fsfx_RemoveRadialBlurPass();
