#pragma once
// Light shafts: translucent cones of light placed in the world (sunbeams through a
// window, a lamp's beam), in one pool of records with handles (-1 none). Each draws as a
// unit cylinder strip that its vertex routine bends onto the cone of its geometry,
// coloured from the near to the far colour and faded by the camera's distance; the mesh
// has four levels of detail chosen by that distance. The sun glare's intensity is here
// too: how much of the glare a camera gets from where the sun is. Main thread only.

#include <cstdint>
#include <vector>

#include "engine/core/math/Kovan_Matrix.h"
#include "engine/core/math/Kovan_Vector.h"

struct Kovan_RenderCamera;

inline constexpr int32_t kKovanShaftLevels = 4;

struct Kovan_LightShaft {
  int32_t m_iHandle = -1;
  Kovan_Vector3 m_xPosition;
  Kovan_Matrix33 m_xOrientation = Kovan_Matrix33::Identity();
  float m_afCone[4] = {0.0f, 2.5f, 0.0f, 10.0f};  // near radius, far radius, near distance, far distance
  float m_afNearColour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  float m_afFarColour[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  int32_t m_aiTextures[2] = {-1, -1};
  float m_afTextureParameters[2] = {1.0f, 1.0f};
  float m_afScrollRates[2] = {};
  float m_fFarFadeStart = 150.0f;
  float m_fFarFadeLength = 10.0f;
  float m_fNearFadeStart = 0.0f;
  float m_fNearFadeLength = 10.0f;
  float m_afBounds[6] = {};
  int32_t m_iFlareTexture = -1;
  float m_fFlareSize = 3.0f;
  float m_fFlareCone = 0.6f;
  float m_fFlareAlpha = 2.0f;
  float m_afFlareColour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  bool m_bEnabled = true;
  float m_afColourScale[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  int32_t m_iCell = 0;
};

// The 28-byte vertex of the cone meshes: a point of the unit cylinder and (u, t, 1 - t, t).
struct Kovan_ShaftVertex {
  float m_afPosition[3];
  float m_afTexcoord[4];
};

// Null when the pool cannot grow; the record has the defaults and its handle.
Kovan_LightShaft* Kovan_LightShaft_Create();
Kovan_LightShaft* Kovan_LightShaft_Find(int32_t handle);
void Kovan_LightShaft_Release(int32_t& handle);
int32_t Kovan_LightShaft_LiveCount();
void Kovan_LightShaft_UpdateBounds(Kovan_LightShaft& shaft);
// Level 0 (32 segments, 16 bands) to 3 (16, 2), as one strip each.
const std::vector<Kovan_ShaftVertex>& Kovan_LightShaft_Mesh(int32_t level);
// The distance fade (0 when not drawn) and the mesh level for a camera at `distance`.
float Kovan_LightShaft_Fade(const Kovan_LightShaft& shaft, float distance);
int32_t Kovan_LightShaft_Level(const Kovan_LightShaft& shaft, float distance);

void Kovan_LightShaft_Init();
void Kovan_LightShaft_Reset();
void Kovan_LightShaft_Shutdown();
// The pass inside RT_MAIN, while "Render.Enable.LightShafts" is on.
void Kovan_LightShaft_RenderAll();
// Told of every shaft drawn, with its mesh level (tests, profiler).
using Kovan_LightShaftObserver = void (*)(const Kovan_LightShaft& shaft, int32_t level);
void Kovan_LightShaft_SetDrawObserver(Kovan_LightShaftObserver observer);

// The sun glare's intensity for the camera: 0 when the sun is farther than 1.69 times the
// field of view from the view direction, 1.3671875 straight ahead.
float Kovan_Glare_Intensity(const Kovan_Vector3& sun, const Kovan_RenderCamera& camera);
