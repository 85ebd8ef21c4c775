/*
 * Places and ranks the casters of one frame's shadows. An object's caster takes a bounding sphere,
 * chooses a source for its shadow, fits a frustum around the sphere from there and only then
 * measures the camera's distance. A light's or projector's caster gets its frustum once, at
 * construction, and is only ranked afterwards. Both rank against the shared culling view, which
 * must therefore be set before UpdateDistance runs. Drawing goes through one table of installed
 * functions.
 */
#include "engine/render/deferred/Kovan_ShadowCaster.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Kovan_Render_ObjectInstance.h"
#include "engine/render/deferred/Kovan_ShadowFrame.h"

namespace {

constexpr float kMinimumNearGap = 0.5f;
constexpr float kAveragedShapeLead = 5.0f;
constexpr float kAveragedShapeReach = 10.0f;
constexpr float kAveragedStrengthScale = 1.5f;

int32_t g_iFailAllocations = 0;
Kovan_ShadowDrawFunctions g_xDraw;

// The point in the culling camera's frame.
Kovan_Vector3 ToCullingSpace(const Kovan_ShadowCullingView& view, const Kovan_Vector3& point) {
  return view.m_xConjugate.RotateVector(point - view.m_xPosition);
}

}  // namespace

void Kovan_ShadowCaster_FollowRoot(const Kovan_Vector3& position, const Kovan_Quaternion& rotation,
                                   const Kovan_Vector3& rootOffset, const Kovan_Quaternion& rootTurn,
                                   Kovan_Vector3* outPosition, Kovan_Matrix33* outOrientation) {
  *outPosition = position + rotation.RotateVector(rootOffset);
  *outOrientation = rotation.ToMatrix33().Multiply(rootTurn.ToMatrix33());
}

void Kovan_ShadowCaster_FailAllocations(int32_t count) { g_iFailAllocations = count; }

// Derived casters inherit this operator and its delete. Because it is noexcept, a null return
// makes the new expression yield null without running a constructor; each injected failure uses up
// one count.
void* Kovan_ShadowCaster::operator new(size_t size, const std::nothrow_t&) noexcept {
  if (g_iFailAllocations > 0) {
    --g_iFailAllocations;
    return nullptr;
  }
  return ::operator new (size, std::align_val_t{alignof(Kovan_ShadowCaster)}, std::nothrow);
}

// The aligned form has to match the aligned allocation above; pairing it with the plain one is
// undefined behaviour.
void Kovan_ShadowCaster::operator delete(void* memory) noexcept {
  ::operator delete (memory, std::align_val_t{alignof(Kovan_ShadowCaster)});
}

Kovan_ShadowCaster::Kovan_ShadowCaster(const Kovan_ShadowRequest& request, bool cube, bool environment)
    : m_xDirection(request.m_xDirection),
      m_uCasterFlags((cube ? kKovanCasterCube : 0u) | (environment ? kKovanCasterEnvironment : 0u)),
      m_iKind(request.m_iKind),
      m_iHandle(request.m_iHandle),
      m_fRange(request.m_fRange),
      m_xLightPosition(request.m_xPosition),
      m_fBaseStrength(request.m_fStrength),
      m_fSoftness(request.m_fSoftness),
      m_uShadowFlags(request.m_uFlags) {}

float Kovan_ShadowCaster::GetWorldSphere(Kovan_Vector3* centre) const {
  return m_xFrustum.GetWorldBoundingSphereQ(centre, m_xOrientation, m_xSource);
}

bool Kovan_ShadowCaster::FitFrustumToSphere(const Kovan_Vector3& centre, float radius,
                                            const Kovan_Vector3& source, float reach) {
  if (radius <= 0.0f) return false;
  m_xSource = source;
  Kovan_Vector3 axis = centre - source;
  float distance = axis.Normalise();
  m_xOrientation = Kovan_Quaternion::FromMatrix33(Kovan_Math_OrthonormalBasis(axis));
  // The gap runs from the source to the near side of the sphere and becomes the near plane. With
  // radius 2 and distance 1 it is -1, so the source backs off by 1.5 along the axis and the
  // distance becomes 2.5. This keeps radius / distance below 1, where the asin below is defined
  // and its tangent finite.
  float gap = distance - radius;
  if (gap < kMinimumNearGap) {
    m_xSource = m_xSource - axis * (kMinimumNearGap - gap);
    gap = kMinimumNearGap;
    distance = radius + kMinimumNearGap;
  }
  if (gap > reach) return false;
  // Light and projector shadows fade linearly with the gap: gap 2 of reach 8 leaves 0.75 of the
  // base strength, and nothing is left at the full reach. The gap is at least 0.5 and within the
  // reach by now, so the division cannot meet a zero reach.
  const bool fromSource = m_iKind == kKovanShadowLightKind || m_iKind == kKovanShadowProjectorKind;
  m_fStrength =
      fromSource ? m_fBaseStrength * (1.0f - gap / reach) : m_fBaseStrength * kAveragedStrengthScale;
  // Slope of the cone that just touches the sphere: radius 3 at distance 5 gives tan(asin(0.6)) =
  // 0.75.
  const float slope = std::tan(std::asin(radius / distance));
  m_xFrustum.Set(gap, reach, slope, slope);
  return true;
}

void Kovan_ShadowCaster::UpdateDistanceForSphere(const Kovan_Vector3& centre, float radius) {
  const Kovan_ShadowCullingView& view = Kovan_Shadow_GetCullingView();
  const Kovan_Vector3 camera = m_xOrientation.Conjugate().RotateVector(view.m_xPosition - m_xSource);
  if (m_xFrustum.ContainsPoint(camera)) {
    m_fPriority = 0.0f;
    return;
  }
  const Kovan_Quaternion relative = view.m_xConjugate.Multiply(m_xOrientation);
  if (!view.m_xFrustum.ContainsFrustum(m_xFrustum, ToCullingSpace(view, m_xSource), relative)) {
    m_fPriority = kKovanShadowNoPriority;
    return;
  }
  m_fPriority = std::max((centre - view.m_xPosition).Length() - radius, 0.0f);
}

void Kovan_ShadowCaster_Object::UpdateDistance() {
  // Set first so that each early return below, and a failed fit, leaves the caster undrawn.
  m_fPriority = kKovanShadowNoPriority;
  Kovan_Vector3 centre;
  float radius = 0.0f;
  if (!GetSphere(&centre, &radius)) return;
  Kovan_Vector3 source = m_xLightPosition;
  float reach = m_fRange;
  if (m_iKind == kKovanShadowAveragedKind) {
    if (!GetAveragedSource(centre, radius, &source, &reach)) return;
  } else {
    m_xDirection = m_xLightPosition - centre;
    m_xDirection.Normalise();
  }
  if (FitFrustumToSphere(centre, radius, source, reach)) UpdateDistanceForSphere(centre, radius);
}

bool Kovan_ShadowCaster_Shape::GetSphere(Kovan_Vector3* centre, float* radius) const {
  if (m_pxObject->GetModelId() == 0) return false;
  // Bounds come as minimum and maximum pairs, axis by axis. A box of 2 x 4 x 4 has a diagonal of
  // 6, so its sphere has radius 3.
  const float* b = m_pxObject->GetBounds();
  const Kovan_Vector3 minimum{b[0], b[2], b[4]};
  const Kovan_Vector3 maximum{b[1], b[3], b[5]};
  *centre = (minimum + maximum) * 0.5f;
  *radius = (maximum - minimum).Length() * 0.5f;
  return true;
}

// With a unit direction the source stands 5 from the centre whatever the object's size; for a
// radius above 4.5 the fit then backs it off.
bool Kovan_ShadowCaster_Shape::GetAveragedSource(const Kovan_Vector3& centre, float, Kovan_Vector3* source,
                                                 float* reach) const {
  *source = centre + m_xDirection * kAveragedShapeLead;
  *reach = kAveragedShapeReach;
  return true;
}

void Kovan_ShadowCaster_Shape::RenderToTarget(Kovan_ShadowTarget& target) {
  if (g_xDraw.drawShape != nullptr) g_xDraw.drawShape(*this, *m_pxObject, target);
}

Kovan_ShadowCaster_Light::Kovan_ShadowCaster_Light(const Kovan_ShadowRequest& request)
    : Kovan_ShadowCaster(request, request.m_bCube, true) {
  m_xSource = request.m_xPosition;
  m_fPriority = -1.0f;
  m_fStrength = request.m_fStrength;
  m_xOrientation = Kovan_Quaternion::FromMatrix33(request.m_xOrientation);
  // A point light's cube asks for a full turn, and the tangent of half of that is about 0, so
  // cubes take a fixed slope; their ranking uses the far distance alone.
  const float slope = request.m_bCube ? 0.5f : std::tan(request.m_fFieldOfView * 0.5f);
  m_xFrustum.Set(request.m_fNear, request.m_fFar, slope, slope);
}

void Kovan_ShadowCaster_Light::UpdateDistance() {
  const Kovan_ShadowCullingView& view = Kovan_Shadow_GetCullingView();
  const float far = m_xFrustum.m_fFar;
  const float squared = (view.m_xPosition - m_xSource).LengthSquared();
  bool inside = false;
  bool seen = false;
  if (IsCube()) {
    inside = squared < far * far;
    seen = view.m_xFrustum.ContainsSphere(ToCullingSpace(view, m_xSource), far);
  } else {
    inside = m_xFrustum.ContainsPoint(m_xOrientation.Conjugate().RotateVector(view.m_xPosition - m_xSource));
    seen = view.m_xFrustum.ContainsFrustum(m_xFrustum, ToCullingSpace(view, m_xSource),
                                           view.m_xConjugate.Multiply(m_xOrientation));
  }
  // -1 puts a light whose volume holds the camera ahead of object casters, whose smallest priority
  // is 0. Otherwise the distance is to a sphere of radius far around the source, for projectors
  // too: 30 away with far 20 gives 10.
  if (inside) {
    m_fPriority = -1.0f;
  } else {
    m_fPriority = seen ? std::max(std::sqrt(squared) - far, 0.0f) : kKovanShadowNoPriority;
  }
}

void Kovan_ShadowCaster_Light::RenderToTarget(Kovan_ShadowTarget& target) {
  if (g_xDraw.drawEnvironment != nullptr) g_xDraw.drawEnvironment(*this, target);
}

void Kovan_Shadow_SetDrawFunctions(const Kovan_ShadowDrawFunctions& functions) { g_xDraw = functions; }
const Kovan_ShadowDrawFunctions& Kovan_Shadow_GetDrawFunctions() { return g_xDraw; }
