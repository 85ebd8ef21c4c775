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
// tested less-or-equal, into the target its caller set, seen from the render camera: the
// caller makes the shadow camera the render camera first (Kovan_PC_ShadowRenderCamera).
// Nothing is drawn without the effect.
//
// Main thread only.

#include <cstdint>

#include "engine/render/Kovan_PC_AnimatedDraw.h"
#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_RenderCamera.h"

class IDirect3DDevice9;

// A shadow camera made the render camera while the scope lasts: the current view's camera
// takes the shadow view's position, turn, field of view (horizontal, as wide as high: the
// maps are square) and near and far distances, and the device draws through the shadow
// view's projection (Kovan_PC_ShadowViewProjection, its view folded in). The camera and the
// device's view and projection are put back as they were afterwards.
class Kovan_PC_ShadowRenderCamera {
 public:
  explicit Kovan_PC_ShadowRenderCamera(const Kovan_PC_ShadowView& view);
  ~Kovan_PC_ShadowRenderCamera();
  Kovan_PC_ShadowRenderCamera(const Kovan_PC_ShadowRenderCamera&) = delete;
  Kovan_PC_ShadowRenderCamera& operator=(const Kovan_PC_ShadowRenderCamera&) = delete;

 private:
  Kovan_RenderCamera* m_pxCamera;
  Kovan_RenderCamera m_xSaved;
  bool m_bChanged;
  D3DXMATRIX m_xView, m_xProjection;
};

struct Kovan_PC_EnvShadowCamera {
  float m_afPosition[3] = {};
  float m_fFar = 0.0f;
  // Row vectors: clip = (x, y, z, 1) M, inside while -w <= x, y <= w and 0 <= z <= w.
  float m_afViewProjection[4][4] = {};
};

// The choice alone (false past the batch count).
bool Kovan_PC_Env_CastsShadow(uint32_t batch, const Kovan_PC_EnvShadowCamera& camera);
// Draws the batches that cast seen from the render camera (its position, the device's
// view x projection) out to `far`; returns how many were drawn (0 with
// no loaded geometry or no "Env_Shadow"). `near` is not used: the frustum test has it.
uint32_t Kovan_PC_Env_RenderShadow(IDirect3DDevice9* device, float near, float far, uint32_t technique);
// Binds the pass's programs with `worldToClip` (rows, a shadow camera's projection reaching
// `far`) as their transform; they write the linear depth clip z / far as the colour too, the
// texel of a float map. False before they are made.
bool Kovan_PC_EnvShadow_BindDepthShaders(IDirect3DDevice9* device, const float worldToClip[4][4], float far);
// The batches drawn by the pass since the last call (a frame's, for its report); the count
// starts again at 0.
uint32_t Kovan_PC_Env_TakeShadowBatchCount();
// The pass's programs, made with the device and released before it.
bool Kovan_PC_EnvShadow_Create();
void Kovan_PC_EnvShadow_Release();
