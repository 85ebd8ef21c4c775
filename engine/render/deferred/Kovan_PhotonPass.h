#pragma once
// The deferred light pass: every dynamic light that is on, in its fade range and seen is
// drawn as a volume (a sphere of one of four tessellations, an axis-aligned cube, or the
// light's own oriented box) that adds its light to colour target 0 of the scene set. A
// light with a shadow mask of its own first writes its term into destination alpha,
// lets its shadows darken it, then adds weighted by that alpha.
//
// Main thread only.

#include <cstdint>

#include "engine/core/math/Kovan_Vector.h"

struct Kovan_Light;

inline constexpr int32_t kKovanPhotonSphereCount = 4;

struct Kovan_PhotonSphere {
  int32_t m_iSegments;
  int32_t m_iRings;
  float m_fScale;  // the faceted sphere enlarged to enclose the unit sphere
};
inline constexpr Kovan_PhotonSphere kKovanPhotonSpheres[kKovanPhotonSphereCount] = {
    {32, 16, 1.025f}, {20, 10, 1.05f}, {16, 8, 1.075f}, {12, 6, 1.1f}};

int32_t Kovan_PhotonPass_SphereVertexCount(int32_t mesh);
// The unit-sphere point at polar angle a x pi from +y and azimuth b x 2 pi about y.
Kovan_Vector3 Kovan_PhotonPass_SpherePoint(float a, float b);
// One triangle strip over the rings, joined by repeated vertices; `out` holds
// (segments x 4 + 2) x rings points.
void Kovan_PhotonPass_BuildSphere(Kovan_Vector3* out, int32_t segments, int32_t rings, float scale);

enum class Kovan_PhotonVolumeKind : int32_t { Sphere, Cube, Box };

// How one light is drawn this frame.
struct Kovan_PhotonVolume {
  Kovan_PhotonVolumeKind m_eKind = Kovan_PhotonVolumeKind::Sphere;
  int32_t m_iSphereMesh = 0;
  bool m_bCameraInside = false;
  Kovan_Vector3 m_axCorners[8];  // cube and box
  float m_afMeshScaleAndPos[4] = {0.0f, 0.0f, 0.0f, 1.0f};
};
Kovan_PhotonVolume Kovan_PhotonPass_ChooseVolume(const Kovan_Light& light, const Kovan_Vector3& camera,
                                                 bool cubes);

// The distance fade: false when the light fades out completely, else the factor in `fade`.
bool Kovan_PhotonPass_FadeFactor(const Kovan_Light& light, const Kovan_Vector3& camera, float* fade);
// 1 plain, 2 cone or projected cube, 3 directional.
int32_t Kovan_PhotonPass_PassNumber(const Kovan_Light& light);

// The per-light shader constants.
struct Kovan_PhotonConstants {
  float m_afPosScale[4] = {};
  float m_afColour[4] = {};
  float m_afFalloff[4] = {};
  float m_afDirection[4] = {};
};
Kovan_PhotonConstants Kovan_PhotonPass_LightConstants(const Kovan_Light& light, float fade);

// What the run draws for one chosen light; the device side installs it (null: nothing).
using Kovan_PhotonDrawFunction = void (*)(const Kovan_Light& light, const Kovan_PhotonVolume& volume,
                                          const Kovan_PhotonConstants& constants, int32_t pass,
                                          bool ownShadow);
void Kovan_PhotonPass_SetDrawFunction(Kovan_PhotonDrawFunction draw);
// What closes every run on the device side (null: nothing).
void Kovan_PhotonPass_SetRunEndFunction(void (*end)());

// One light run of the deferred frame (Kovan_Deferred_IsInRun chooses); the lights drawn.
int32_t Kovan_PhotonPass_Run(bool first, bool second, bool plain);
