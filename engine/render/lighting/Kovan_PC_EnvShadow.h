#pragma once
// The environment's shadow pass: the level batches that cast into a shadow map, chosen
// from the shadow camera. Only batches near the camera and in front of it are drawn: their
// bounds overlap the box of the camera's position plus and minus its far distance on each
// axis (touching counts) and no plane of the camera's frustum has all eight corners of
// the bounds outside it. A batch whose first material casts no shadow (mode one), is
// drawn blended (decals are not: they sit on a surface that casts already) or is water
// is left out. The drawing also skips a batch whose buffers lie outside the loaded ones.
//
// The pass draws with the render states and transforms its caller set (the shadow maps
// draw depth only), so that the same batches go into a projector's map and each face of
// a cube.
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
// loaded geometry).
uint32_t Kovan_PC_Env_RenderShadow(IDirect3DDevice9* device, const Kovan_PC_EnvShadowCamera& camera);
// The batches drawn by the pass since the last call (a frame's, for its report); the count
// starts again at 0.
uint32_t Kovan_PC_Env_TakeShadowBatchCount();
