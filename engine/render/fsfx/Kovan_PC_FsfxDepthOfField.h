#pragma once
// The depth of field of the full-screen effects through the "FSFX_SM30_DepthOfField" effect:
// a blurred half-size copy of the picture (the blur routine of Kovan_PC_FsfxBloom.h, its
// alpha marking the near field) blended over the picture in front of and behind the sharp
// range of scene depths. Nothing is drawn where the device keeps no scene depth texture.
// The arithmetic is in docs/FullScreenEffects.md.
//
// Main thread only.

void Kovan_PC_Fsfx_InstallDepthOfFieldPass();
void Kovan_PC_Fsfx_RemoveDepthOfFieldPass();
