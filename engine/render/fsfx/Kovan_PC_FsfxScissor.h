#pragma once
// The device side of the full-screen effects' regions: a region in fractions of the back
// buffer becomes the device's scissor rectangle, and the scissor test is on exactly while
// the region is smaller than the whole screen.

#include "platform/gfx/Kovan_D3D9Types.h"

// The rectangle of the region on a back buffer of width x height pixels with the halves
// the device computed for it; each product is cut toward zero before it is added.
RECT Kovan_PC_Fsfx_ScissorRect(float x, float y, float width, float height, int32_t widthPixels,
                               int32_t heightPixels, float halfWidth, float halfHeight);
void Kovan_PC_Fsfx_SetScissor(float x, float y, float width, float height);
