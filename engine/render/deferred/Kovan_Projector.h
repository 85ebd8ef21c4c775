#pragma once
// Projectors: frusta that throw a texture onto the lit scene (as a light, a stain or a
// blend) and feed the shadow system. Records live in a handle pool and never move; the
// owner sets fields directly and then calls UpdateFrustum, which is the only place the
// corners and the world box are computed.
//
// Main thread only.

#include <cstdint>

#include "engine/core/math/Kovan_Bounds.h"
#include "engine/core/math/Kovan_Matrix.h"
#include "engine/core/math/Kovan_Vector.h"
#include "engine/render/lighting/Kovan_Light.h"

inline constexpr int32_t kKovanProjectorPerspective = 1;
inline constexpr int32_t kKovanMaxGatheredProjectors = 128;
inline constexpr float kKovanProjectorMinNear = 0.1f;

struct alignas(16) Kovan_Projector {
  int32_t m_iHandle = -1;
  Kovan_Vector3 m_xPosition;
  // Rows; a local point p lands at position + orientation x p, so column 2 is the
  // projection direction.
  Kovan_Matrix33 m_xOrientation;
  int32_t m_iProjectionType = kKovanProjectorPerspective;
  int32_t m_iBlendKind = 2;
  float m_fFieldOfView = 0.7855f;
  float m_fNear = 1.0f;
  float m_fFar = 20.0f;
  float m_fAspect = 1.0f;
  float m_fOrthographicSize = 1.0f;
  bool m_bColoured = false;
  bool m_bLight = false;
  float m_fDetailScale = 4.0f;
  float m_fIntensity = 1.0f;
  int32_t m_iProjectedTexture = -1;
  int32_t m_iFalloffTexture = -1;
  int32_t m_iDetailTexture = -1;
  float m_fFadeStart = 50.0f;
  float m_fFadeRange = 10.0f;
  bool m_bSecondLight = false;
  float m_fConeOffset = 0.0f;
  float m_fConeScale = 1.0f;
  float m_afFalloff[2] = {1.0f, 1.0f};
  Kovan_Vector3 m_xColour{1.0f, 1.0f, 1.0f};
  float m_afDetailScroll[2] = {};
  float m_afDetailWobble[2] = {};
  float m_afDetailOffset[2] = {};
  bool m_bClipToPlane = false;
  Kovan_Vector3 m_xClipPoint;
  Kovan_Vector3 m_xClipNormal{0.0f, -1.0f, 0.0f};
  // Near plane 0..3 then far plane 4..7, each (-w, -h), (w, -h), (w, h), (-w, h).
  Kovan_Vector3 m_axCorners[8];
  Kovan_Bounds m_xBox;
  // Kept across reuse of the pool slot: the next owner sets them when it cares.
  Kovan_ShadowSettings m_xShadow;
  uint32_t m_uVisibilityCell = 0;

  // Every creation default but the handle, the shadow settings and the visibility cell.
  void Reset();
  void UpdateFrustum();
  // Inner and outer full angles in radians.
  void SetSpotCone(float inner, float outer);
  bool ContainsSphere(const Kovan_Vector3& centre, float radius) const;
  // 1 on the axis near the source, 0 at the cone's edge or the far distance, below 0
  // outside; kKovanProjectorWeightBehind behind the source.
  float WeightAt(const Kovan_Vector3& point) const;
  Kovan_Vector3 Direction() const { return m_xOrientation.GetColumn(2); }
};

// The weight of a point behind a projector (its local z below 0): low enough that neither the
// averaged shadow (clamp(l + 0.5)) nor a shadow request of its own (l > -1) counts it.
inline constexpr float kKovanProjectorWeightBehind = -1.0f;

// WeightAt for a point at (x, y, z) in the projector's frame (half the field of view's
// tangent given).
float Kovan_Projector_ConeWeight(float x, float y, float z, float far, float aspect, float halfTangent);

// The edge from a to b cut by the plane (point, normal): true with the hit in `hit` when
// it crosses strictly inside the edge, else false with `hit` = b.
bool Kovan_Projector_ClipEdge(const Kovan_Vector3& a, const Kovan_Vector3& b, const Kovan_Vector3& planePoint,
                              const Kovan_Vector3& planeNormal, Kovan_Vector3* hit);

void Kovan_Projector_Init();
void Kovan_Projector_Shutdown();
// Between levels: every record becomes invalid.
void Kovan_Projector_ClearPool();

// A reset record, or null when the pool cannot grow.
Kovan_Projector* Kovan_Projector_Create();
// Null and records already given back are ignored.
void Kovan_Projector_Destroy(Kovan_Projector* projector);
Kovan_Projector* Kovan_Projector_Find(int32_t handle);

// Every pooled projector: blocks from the newest, slots from the last used.
void Kovan_Projector_ForEach(void (*visit)(Kovan_Projector& projector, void* user), void* user);

// The light-giving projectors whose box overlaps `box` (inclusive), at most 128.
struct Kovan_ProjectorList {
  Kovan_Projector* m_apxProjectors[kKovanMaxGatheredProjectors] = {};
  int32_t m_iCount = 0;
};
const Kovan_ProjectorList& Kovan_Projector_GatherInBox(const Kovan_Bounds& box);

// How a run draws one projector; the deferred pass installs it (null: runs only animate).
void Kovan_Projector_SetDrawFunction(void (*draw)(Kovan_Projector& projector));
// One projector run of the deferred frame (Kovan_Deferred_IsInRun chooses), with the
// detail textures animated by the game clock.
void Kovan_Projector_RunPass(bool first, bool second, bool plain);
