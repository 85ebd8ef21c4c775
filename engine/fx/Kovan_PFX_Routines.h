#pragma once
// The slow path's programs on the graphics stand-in: a vertex routine that takes the
// world-space particle corners through the view-projection matrix (registers 0 to 3,
// rows) and passes colour and both frames' coordinates, and a pixel routine that
// cross-fades the two texture frames by the vertex's weight and tints them by its
// colour. The particle effect's passes bind them, so that the slow path reaches pixels.

#include "platform/gfx/Kovan_D3D9Device.h"

inline constexpr char kKovanPFXSlowVertexRoutine[] = "vs_pfx_slow_path";
inline constexpr char kKovanPFXParticlePixelRoutine[] = "ps_pfx_particle";
inline constexpr UINT kKovanPFXViewProjectionRegister = 0;

// Registers the routines and makes the two shader objects; false without a device.
bool Kovan_PFX_CreateShaders(IDirect3DDevice9* device);
void Kovan_PFX_ReleaseShaders();
IDirect3DVertexShader9* Kovan_PFX_GetSlowVertexShader();
IDirect3DPixelShader9* Kovan_PFX_GetParticlePixelShader();
