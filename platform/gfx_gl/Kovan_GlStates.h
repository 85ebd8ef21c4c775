#pragma once
// The device's render and sampler states as OpenGL state, set before each clear and draw
// of the card backend. They follow what the software device does with each state, since it
// is the reference: blending with the factors it knows and the maximum (every other
// operation adds, as there), depth test and write, culling with its winding, the scissor
// and viewport as one clip rectangle, the colour-write mask; filters from the
// magnification filter (linear or anisotropic: bilinear), clamp and border addressing
// clamped to the edge, the rest wrapped. Rows count from the top on the card as in the
// device's memory.

#include <array>

#include "platform/gfx/Kovan_D3D9Device.h"
#include "platform/gfx/Kovan_GfxMerge.h"

// Clears the bound framebuffer's colour within the area, whatever the write mask.
void Kovan_Gl_ClearColour(const Kovan_GfxRect& area, D3DCOLOR colour);
// Clears the whole of the bound framebuffer's depth and/or stencil (D3DCLEAR_ZBUFFER, _STENCIL).
void Kovan_Gl_ClearDepthStencil(DWORD flags, float z, DWORD stencil);

// The filters and addressing of the texture bound to the active unit.
void Kovan_Gl_ApplySampler(const std::array<DWORD, Kovan_D3D_SamplerStateCount>& states);
// Viewport, depth range, clip rectangle, culling, depth, blending and write mask of a draw.
void Kovan_Gl_ApplyOutputStates(const IDirect3DDevice9::Pipeline& pipeline, const Kovan_GfxRect& clip, bool depthTested);

// The OpenGL blend factor and depth function of the device's values (D3DBLEND, D3DCMP).
unsigned Kovan_Gl_BlendFactor(DWORD blend);
unsigned Kovan_Gl_CompareFunction(DWORD function);
