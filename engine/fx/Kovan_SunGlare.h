#pragma once
// The sun glare: a soft disc at the sun's place on the screen, as bright as the camera
// looks towards the sun, drawn into a screen-sized source, halved down a chain of
// power-of-two targets and added back over the picture from the sharpest levels and the
// softest. Its targets and buffers live from the effects' init to their shutdown and
// follow the device's loss and reset. Main thread only.

#include <cstdint>

#include "engine/core/math/Kovan_Vector.h"

inline constexpr int32_t kKovanGlareMaxLevels = 16;

void Kovan_PC_CreateGlare();
void Kovan_PC_DestroyGlare();
// The chain's levels (0 without resources): as many as the larger exponent of the largest
// power-of-two size within the back buffer, at most 16.
int32_t Kovan_PC_GetGlareLevels();
// Nothing unless the current camera sees the sun (Kovan_Glare_Intensity above 0).
void Kovan_PC_DrawGlare(const Kovan_Vector3& sun, const float (&colour)[3]);
