#pragma once
// The environment's shadow pass: the level batches that cast into a shadow map, chosen
// from the shadow camera. Only batches near the camera and in front of it are drawn: their
// bounds overlap the box of the camera's position plus and minus its far distance on each
// axis (touching counts) and no plane of the camera's frustum has all eight corners of
// the bounds outside it. A batch whose first material casts no shadow (mode one), is
// drawn blended (decals are not: they sit on a surface that casts already) or is water
// is left out. The drawing also skips a batch whose buffers lie outside the loaded ones.
//
// The pass draws with the effect "Env_Shadow" at the caller's technique (0 for a
// projector's map, 1 for a cube face), culling the faces that look at the light, depth
// tested less-or-equal, through the transforms and target its caller set; nothing is
// drawn without the effect.
//
// Main thread only.

#include <cstdint>

class IDirect3DDevice9;

struct Kovan_PC_EnvShadowCamera {
  float m_afPosition[3] = {};
  float m_fFar = 0.0f;
  // Row vectors: clip = (x, y, z, 1) M, inside while -w <= x, y <= w and 0 <= z <= w.
  float m_afViewProjection[4][4] = {};
};

// The choice alone (false past the batch count).
bool Kovan_PC_Env_CastsShadow(uint32_t batch, const Kovan_PC_EnvShadowCamera& camera);
// Draws the casting batches as triangle strips; returns how many were drawn (0 with no
// loaded geometry or no "Env_Shadow").
uint32_t Kovan_PC_Env_RenderShadow(IDirect3DDevice9* device, const Kovan_PC_EnvShadowCamera& camera,
                                   uint32_t technique);
// The batches drawn by the pass since the last call (a frame's, for its report); the count
// starts again at 0.
uint32_t Kovan_PC_Env_TakeShadowBatchCount();
// The pass's programs, made with the device and released before it.
bool Kovan_PC_EnvShadow_Create();
void Kovan_PC_EnvShadow_Release();
