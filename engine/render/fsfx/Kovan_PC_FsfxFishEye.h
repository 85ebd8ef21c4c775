#pragma once
// The fish eye of the full-screen effects: the picture warped through a lens model (mode 0
// none, 1 equidistant, 2 equal-area, 3 stereographic) through the "FSFX_SM30_FishEye"
// effect, its pass the mode, with a strength that can pulse over game time. Points at the
// corners of a full viewport stay where they are. The arithmetic is in
// docs/FullScreenEffects.md.
//
// Main thread only.

class Kovan_Fsfx_Element_FishEye;

// The weight after the pulse (bit 0 of the pulse flags) at game time `time`.
float Kovan_PC_Fsfx_PulsedWeight(const Kovan_Fsfx_Element_FishEye& element, float weight, float time);
// The lens radius R for a radius r of the mode with the field of view's constants.
float Kovan_PC_Fsfx_LensRadius(int mode, float r, float fieldOfView);

void Kovan_PC_Fsfx_InstallFishEyePass();
void Kovan_PC_Fsfx_RemoveFishEyePass();
