/*
 * Keeps the projectors in a handle pool, computes their world-space frusta and answers spatial
 * questions about them. Kovan_Projector_Init must come before Create, which yields null without a
 * pool. UpdateFrustum turns the settings into corners and a box; ContainsSphere tests against the
 * corners, while GatherInBox and RunPass test against the box, so both are stale after a field
 * change until it runs again. The pool, the last gathered list and the draw callback live in one
 * shared ProjectorSystem.
 */
#include "engine/render/deferred/Kovan_Projector.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/core/containers/Kovan_HandlePool.h"
#include "engine/render/Kovan_Render.h"
#include "engine/render/deferred/Kovan_DeferredRuns.h"

namespace {

constexpr int32_t kBlockCapacity = 16;
using ProjectorPool = Kovan_HandlePool<Kovan_Projector, kBlockCapacity, Kovan_HandleRecordLife::kPerBlock>;

struct ProjectorSystem {
  std::unique_ptr<ProjectorPool> m_pxPool;
  Kovan_ProjectorList m_xGathered;
  void (*m_pfnDraw)(Kovan_Projector&) = nullptr;
};

ProjectorSystem& System() {
  static ProjectorSystem s_xSystem;
  return s_xSystem;
}

Kovan_Vector3 Normalised(Kovan_Vector3 v) {
  v.Normalise();
  return v;
}

// The outward normal of the face through corners a, b, c.
Kovan_Vector3 FaceNormal(const Kovan_Vector3 (&corners)[8], int32_t a, int32_t b, int32_t c) {
  const Kovan_Vector3 e1 = Normalised(corners[a] - corners[b]);
  const Kovan_Vector3 e2 = Normalised(corners[c] - corners[b]);
  return Normalised(Kovan_Cross(e1, e2));
}

// A speed of 0 or less resets the offset. With a wobble the offset is recomputed from total time,
// so skipped frames do not disturb it; plain scrolling accumulates and pauses whenever this is not
// called.
void AnimateDetailAxis(float speed, float wobble, float& offset) {
  const Kovan_FrameClock& clock = Kovan_Time_GetClock();
  if (speed <= 0.0f) {
    offset = 0.0f;
  } else if (wobble > 0.0f) {
    offset = std::sin(speed * clock.scaledTotal) * wobble;
  } else {
    offset += speed * clock.gameDelta;
    // Drops one whole unit, 0.95 + 0.1 becoming 0.05; a single subtraction is enough while one
    // step is at most 1.
    if (offset > 1.0f) offset -= 1.0f;
  }
}

}  // namespace

// The handle must survive, since Destroy ignores a record whose handle is -1. The defaults carry
// no computed corners, hence the update at the end.
void Kovan_Projector::Reset() {
  Kovan_Projector defaults;
  defaults.m_iHandle = m_iHandle;
  defaults.m_xShadow = m_xShadow;
  defaults.m_uVisibilityCell = m_uVisibilityCell;
  *this = defaults;
  UpdateFrustum();
}

void Kovan_Projector::UpdateFrustum() {
  // The raised near distance is written back to the field, so later readers see it as well.
  m_fNear = std::max(m_fNear, kKovanProjectorMinNear);
  const bool perspective = m_iProjectionType == kKovanProjectorPerspective;
  // Heights and widths are half extents. With the default field of view the slope is about 0.414,
  // giving a half height of 0.414 at near 1 and about 8.3 at far 20. Any type other than
  // perspective uses the same size at both planes.
  const float slope = std::tan(m_fFieldOfView * 0.5f);
  const float heights[2] = {perspective ? slope * m_fNear : m_fOrthographicSize,
                            perspective ? slope * m_fFar : m_fOrthographicSize};
  const float depths[2] = {m_fNear, m_fFar};
  constexpr float kSignX[4] = {-1.0f, 1.0f, 1.0f, -1.0f};
  constexpr float kSignY[4] = {-1.0f, -1.0f, 1.0f, 1.0f};
  for (int32_t plane = 0; plane < 2; ++plane) {
    const float h = heights[plane];
    const float w = m_fAspect * h;
    for (int32_t i = 0; i < 4; ++i) {
      const Kovan_Vector3 local{kSignX[i] * w, kSignY[i] * h, depths[plane]};
      m_axCorners[plane * 4 + i] = m_xPosition + m_xOrientation.MultiplyVector(local);
    }
  }
  // The far corners move only if all four edges cross the plane; one miss keeps the whole far
  // plane. m_fFar is unchanged, so WeightAt still measures against the full distance.
  if (m_bClipToPlane) {
    Kovan_Vector3 hits[4];
    bool all = true;
    for (int32_t i = 0; i < 4; ++i)
      all = Kovan_Projector_ClipEdge(m_axCorners[i], m_axCorners[i + 4], m_xClipPoint, m_xClipNormal,
                                     &hits[i]) &&
            all;
    if (all) std::copy(hits, hits + 4, m_axCorners + 4);
  }
  // Built after clipping, so that the box encloses the shortened frustum.
  m_xBox = Kovan_Bounds::Empty();
  for (const Kovan_Vector3& corner : m_axCorners) m_xBox.Extend(corner);
}

// With a at the origin, b = (0, 0, 10), and a plane through (0, 0, 4) with normal (0, 0, -1): d =
// 4, k = -1, s = 4, and the hit is (0, 0, 4). Flipping the normal gives the same hit. `hit` is
// written first, so it must not be the same object as a.
bool Kovan_Projector_ClipEdge(const Kovan_Vector3& a, const Kovan_Vector3& b, const Kovan_Vector3& planePoint,
                              const Kovan_Vector3& planeNormal, Kovan_Vector3* hit) {
  *hit = b;
  const float d = -Kovan_Dot(planeNormal, planePoint);
  Kovan_Vector3 direction = b - a;
  const float length = direction.Normalise();
  const float k = Kovan_Dot(planeNormal, direction);
  // The edge runs parallel to the plane, and the division below would fail.
  if (k == 0.0f) return false;
  const float s = -(Kovan_Dot(planeNormal, a) + d) / k;
  if (!(s > 0.0f && length > s)) return false;
  *hit = a + direction * s;
  return true;
}

// Offset and scale map an angle's cosine c to (c + offset) * scale, 0 at the outer edge and 1 at
// the inner. Full angles of 60 and 90 degrees give cosines 0.866 and 0.707, so offset -0.707 and
// scale about 6.3. An inner angle not below the outer one falls back to a difference of 0.01,
// scale 100.
void Kovan_Projector::SetSpotCone(float inner, float outer) {
  constexpr float kSmallest = 0.01f;
  if (inner <= 0.0f) inner = kSmallest;
  if (outer <= 0.0f) outer = kSmallest;
  const float innerCosine = std::cos(inner * 0.5f);
  const float outerCosine = std::cos(outer * 0.5f);
  float difference = innerCosine - outerCosine;
  if (difference <= 0.0f) difference = kSmallest;
  m_fConeScale = 1.0f / difference;
  m_fConeOffset = -outerCosine;
}

// Really an overlap test: it fails only when the centre lies a radius or more outside some face,
// so a sphere partly inside passes. One outside near an edge or corner can pass too, as each plane
// is tested alone.
bool Kovan_Projector::ContainsSphere(const Kovan_Vector3& centre, float radius) const {
  // Near, bottom, right, top, left, far; each normal points out of the volume.
  constexpr int32_t kFaces[6][3] = {{0, 1, 3}, {0, 4, 5}, {1, 5, 6}, {3, 6, 7}, {0, 7, 4}, {4, 7, 5}};
  for (const auto& face : kFaces) {
    const Kovan_Vector3 normal = FaceNormal(m_axCorners, face[0], face[1], face[2]);
    if (!(radius > Kovan_Dot(normal, centre - m_axCorners[face[0]]))) return false;
  }
  return true;
}

float Kovan_Projector::WeightAt(const Kovan_Vector3& point) const {
  // Dotting with the orientation's columns undoes its rotation, which requires them to be unit
  // length and perpendicular.
  const Kovan_Vector3 r = point - m_xPosition;
  return Kovan_Projector_ConeWeight(
      Kovan_Dot(m_xOrientation.GetColumn(0), r), Kovan_Dot(m_xOrientation.GetColumn(1), r),
      Kovan_Dot(m_xOrientation.GetColumn(2), r), m_fFar, m_fAspect, std::tan(m_fFieldOfView * 0.5f));
}

float Kovan_Projector_ConeWeight(float x, float y, float z, float far, float aspect, float halfTangent) {
  const float distance = std::sqrt(x * x + y * y + z * z);
  // Negative up to half the far distance, so there only the angle lowers the weight. On the axis
  // with far 20, z = 5 gives 1, z = 15 gives 0.5 and z = 20 gives 0.
  const float radial = 2.0f * distance / far - 1.0f;
  // In the source's own plane the cone says nothing; the distance alone decides there.
  if (z == 0.0f) return 1.0f - radial;
  // Behind the source the cone's ratios change sign and would weigh the point as lit (up to 2
  // near the source), so an object behind a torch would take it as a light and ask for its
  // shadow. Nothing is thrown there: the weight at which no request counts the projector.
  if (z < 0.0f) return kKovanProjectorWeightBehind;
  // The worse of the two sides, as a fraction of the way to the frustum's edge; the aspect widens
  // x only.
  const float angular = std::max(std::fabs(x) / z / aspect, std::fabs(y) / z) / halfTangent;
  return 1.0f - std::max(angular, radial);
}

void Kovan_Projector_Init() {
  ProjectorSystem& s = System();
  if (s.m_pxPool == nullptr) s.m_pxPool = std::make_unique<ProjectorPool>(0);
}

void Kovan_Projector_Shutdown() {
  ProjectorSystem& s = System();
  s.m_pxPool.reset();
  // The list holds pointers into the pool's records, so it is emptied along with them. The draw
  // callback stays installed.
  s.m_xGathered = Kovan_ProjectorList{};
}

void Kovan_Projector_ClearPool() {
  if (ProjectorPool* pool = System().m_pxPool.get()) pool->Clear();
  System().m_xGathered = Kovan_ProjectorList{};
}

Kovan_Projector* Kovan_Projector_Create() {
  ProjectorPool* pool = System().m_pxPool.get();
  if (pool == nullptr) return nullptr;
  const int32_t handle = pool->Take();
  Kovan_Projector* projector = pool->Find(handle);
  if (projector == nullptr) return nullptr;
  // Set before Reset, which carries the handle over.
  projector->m_iHandle = handle;
  projector->Reset();
  return projector;
}

void Kovan_Projector_Destroy(Kovan_Projector* projector) {
  ProjectorPool* pool = System().m_pxPool.get();
  if (projector == nullptr || projector->m_iHandle == -1 || pool == nullptr) return;
  pool->Release(projector->m_iHandle);
  // Marks the record as given back, which is what makes a second Destroy do nothing.
  projector->m_iHandle = -1;
}

Kovan_Projector* Kovan_Projector_Find(int32_t handle) {
  ProjectorPool* pool = System().m_pxPool.get();
  return pool != nullptr ? pool->Find(handle) : nullptr;
}

void Kovan_Projector_ForEach(void (*visit)(Kovan_Projector& projector, void* user), void* user) {
  if (ProjectorPool* pool = System().m_pxPool.get())
    pool->ForEach([&](int32_t, Kovan_Projector& p) { visit(p, user); });
}

// Returns the one shared list, so the next call overwrites the previous result. Entries past
// m_iCount may be left from earlier calls.
const Kovan_ProjectorList& Kovan_Projector_GatherInBox(const Kovan_Bounds& box) {
  ProjectorSystem& s = System();
  Kovan_ProjectorList& list = s.m_xGathered;
  list.m_iCount = 0;
  if (s.m_pxPool == nullptr) return list;
  s.m_pxPool->ForEach([&list, &box](int32_t, Kovan_Projector& p) {
    // Once the list is full, further projectors are dropped without notice, in pool order rather
    // than by distance.
    if (list.m_iCount >= kKovanMaxGatheredProjectors || !(p.m_bLight || p.m_bSecondLight)) return;
    if (box.Overlaps(p.m_xBox)) list.m_apxProjectors[list.m_iCount++] = &p;
  });
  return list;
}

void Kovan_Projector_SetDrawFunction(void (*draw)(Kovan_Projector& projector)) { System().m_pfnDraw = draw; }

void Kovan_Projector_RunPass(bool first, bool second, bool plain) {
  ProjectorSystem& s = System();
  if (!Kovan_Render_IsSwitchOn(kKovanSwitchProjectors) || s.m_pxPool == nullptr) return;
  s.m_pxPool->ForEach([&](int32_t, Kovan_Projector& p) {
    // The run is checked before visibility, and a projector failing either test is not animated,
    // so its scrolling stands still meanwhile.
    if (!Kovan_Deferred_IsInRun(p.m_xShadow.m_uFlags, first, second, plain) ||
        !Kovan_Deferred_IsBoxInView(p.m_xBox, &p.m_uVisibilityCell))
      return;
    // Done before the draw, which reads the offsets for this frame.
    if (p.m_iDetailTexture != -1) {
      for (int32_t axis = 0; axis < 2; ++axis)
        AnimateDetailAxis(p.m_afDetailScroll[axis], p.m_afDetailWobble[axis], p.m_afDetailOffset[axis]);
    }
    if (s.m_pfnDraw != nullptr) s.m_pfnDraw(p);
  });
}
