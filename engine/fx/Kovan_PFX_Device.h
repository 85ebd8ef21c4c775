#pragma once
// The particle system's device objects: the fast path's instance buffer (10,000
// records of 80 bytes, dynamic, locked once a frame), corner buffer (the four floats
// 0 to 3) and index buffer (0, 1, 3, 1, 2, 3), the slow path's 256-particle vertex
// buffer, the two vertex declarations, and the draws through "PFX_FastPath" and
// "PFX_SlowPath". The dynamic buffers go with a lost device and come back with its
// reset. Main thread only.

#include "platform/gfx/Kovan_D3D9Resources.h"

// From Kovan_PFX_Init: declarations, buffers, device callbacks and the draw paths.
// False (nothing drawn, instances kept in the system's own block) without a device.
bool Kovan_PFX_CreateRenderResources();
void Kovan_PFX_ReleaseRenderResources();
// The fast path's pair, also called around a device reset.
bool Kovan_PFX_CreateFastPathBuffers();
void Kovan_PFX_ReleaseFastPathBuffers();

IDirect3DVertexBuffer9* Kovan_PFX_GetInstanceBuffer();
IDirect3DVertexBuffer9* Kovan_PFX_GetCornerBuffer();
IDirect3DIndexBuffer9* Kovan_PFX_GetIndexBuffer();
IDirect3DVertexBuffer9* Kovan_PFX_GetSlowPathBuffer();
