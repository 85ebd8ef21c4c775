#pragma once
// The particle paths' programs on the graphics stand-in. The slow path's vertex routine
// takes the world-space particle corners through the view-projection matrix (registers
// 0 to 3, rows) and passes colour and both frames' coordinates. The fast path's expands
// one 80-byte instance and a corner index 0..3 into that corner of the particle's quad:
// turned by the instance's angle, sized by its size and the size scale, along the quad
// axes, with the frames' corners (mirrored by the variant), the colour (times the light
// colour) and the distance fades (registers below). One pixel routine cross-fades the
// two texture frames by the vertex's weight and tints them by its colour. The particle
// effects' passes bind them, so that both paths reach pixels.

#include "platform/gfx/Kovan_D3D9Device.h"

inline constexpr char kKovanPFXSlowVertexRoutine[] = "vs_pfx_slow_path";
inline constexpr char kKovanPFXParticlePixelRoutine[] = "ps_pfx_particle";
inline constexpr char kKovanPFXFastVertexRoutine[] = "vs_pfx_fast_path";
inline constexpr UINT kKovanPFXViewProjectionRegister = 0;
// The fast path's: the quad's x and y axes, (position offset, size scale), the light
// colour, the camera position and (near full, near zero, far full, far zero).
inline constexpr UINT kKovanPFXXAxisRegister = 4;
inline constexpr UINT kKovanPFXYAxisRegister = 5;
inline constexpr UINT kKovanPFXOffsetAndScaleRegister = 6;
inline constexpr UINT kKovanPFXLightColourRegister = 7;
inline constexpr UINT kKovanPFXCameraRegister = 8;
inline constexpr UINT kKovanPFXNearFarFadeRegister = 9;

// Registers the routines and makes the two shader objects; false without a device.
bool Kovan_PFX_CreateShaders(IDirect3DDevice9* device);
void Kovan_PFX_ReleaseShaders();
IDirect3DVertexShader9* Kovan_PFX_GetSlowVertexShader();
IDirect3DVertexShader9* Kovan_PFX_GetFastVertexShader();
IDirect3DPixelShader9* Kovan_PFX_GetParticlePixelShader();
