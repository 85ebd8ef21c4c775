#pragma once
// The round ground shadow drawn under an object's box when real shadows are off: one
// textured fan just below the object, darkening what is under it by multiplying.

#include <cstdint>

inline constexpr uint32_t kKovanBlobShadowFVF = 0x252;  // position, normal, colour, two texture sets
inline constexpr uint32_t kKovanBlobShadowColour = 0xFF606060;

// box: min x, max x, min y, max y, min z, max z. The second point is not used.
void Kovan_PC_DrawBlobShadow(const float box[6], const float position[3], const float secondPoint[3]);
// The shadow texture's slot (-1 until the first draw registers it).
int32_t Kovan_PC_GetBlobShadowTexture();
void Kovan_PC_ForgetBlobShadowTexture();
