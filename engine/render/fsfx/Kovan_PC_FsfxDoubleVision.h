#pragma once
// The double vision of the full-screen effects: two copies of the picture, each offset by a
// static amount and a swing over game time, averaged over the picture through the
// "FSFX_SM30_DoubleVision" effect; the quad samples only the centred part of the picture
// that the offsets cannot push outside. The arithmetic is in docs/FullScreenEffects.md.
//
// Main thread only.

class Kovan_Fsfx_Element_DoubleVision;

// The two copies' offsets (x1, y1, x2, y2, fractions of the screen) and the window (E, G)
// at game time `time` and the weight.
struct Kovan_PC_FsfxVisionOffsets {
  float offsets[4] = {};
  float windowX = 1.0f;
  float windowY = 1.0f;
};
Kovan_PC_FsfxVisionOffsets Kovan_PC_Fsfx_VisionOffsets(const Kovan_Fsfx_Element_DoubleVision& element, float weight,
                                                       float time);

void Kovan_PC_Fsfx_InstallDoubleVisionPass();
void Kovan_PC_Fsfx_RemoveDoubleVisionPass();
