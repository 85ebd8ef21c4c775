/*
 * Holds a fixed set of view cameras and derives from the current one the field-of-view terms,
 * culling planes and matrices. Most setters write to the selected camera and raise one shared
 * changed flag. The aspect ratio is shared by all views and read only when a field of view is set,
 * so it has to be set first. Orientation and field-of-view changes rebuild the planes, while a
 * move only shifts them. The visibility tests, the screen projection and the matrices then read
 * these stored values without changing the camera.
 */
#include "engine/render/Kovan_RenderCamera.h"

#include <cmath>
#include <cstring>

#include "engine/core/math/Kovan_Matrix.h"
#include "engine/core/math/Kovan_Quaternion.h"
#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_RenderServices.h"

namespace {

constexpr float kDefaultVerticalFov = 1.1780972f;  // 67.5 degrees
// The float nearest to 16 / 9. It is compared exactly, so 1920x1080 matches while 1366x768
// (1.7786) does not.
constexpr float kWidescreen = 1.7777778f;

struct Views {
  Kovan_RenderCamera cameras[kKovanViewCount];
  int32_t count = 1;
  // Points into this same object, so a plain copy of Views would point at the cameras of its
  // source.
  Kovan_RenderCamera* current = &cameras[0];
  // Matches no valid index, so the first SelectViewport call goes through even for view 0.
  int32_t currentIndex = 65535;
  uint8_t currentMask = 1;
  bool changed = true;
  float aspect = 1.3333334f;
  bool widescreen = false;
  float referenceFactor = 1.3032254f;  // 1 / tan(37.5 degrees)
};

Views& State() {
  static Views views;
  return views;
}

Kovan_RenderCamera& Current() { return *State().current; }

float Dot(const float a[3], const float b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The camera's axes are the columns of the orientation: 0 to the right, 1 vertical, 2 forward.
void Axis(const Kovan_RenderCamera& c, int column, float out[3]) {
  for (int row = 0; row < 3; ++row) out[row] = c.m_afOrientation[row][column];
}

void SetPlane(Kovan_RenderCameraPlane& plane, const float normal[3], const float position[3]) {
  for (int i = 0; i < 3; ++i) {
    plane.m_afNormal[i] = normal[i];
    // The absolute normal is kept so that a box test gets the box's reach along the normal from
    // one dot product.
    plane.m_afAbsNormal[i] = std::fabs(normal[i]);
  }
  plane.m_fDistance = Dot(normal, position);
}

// The normal of a side plane: the forward axis turned toward `side` by the half angle
// bounds the view; the plane's normal is perpendicular to that edge, pointing away
// from the view (toward `side`, and back along forward).
void SidePlane(Kovan_RenderCameraPlane& plane, const float side[3], const float forward[3], float halfAngle,
               const float position[3]) {
  const float c = std::cos(halfAngle), s = std::sin(halfAngle);
  // The edge of the view runs along s x side + c x forward; its dot product with this normal is s
  // x c - c x s = 0. At a half angle of 45 degrees the normal is 0.707 x side - 0.707 x forward.
  const float normal[3] = {c * side[0] - s * forward[0], c * side[1] - s * forward[1], c * side[2] - s * forward[2]};
  SetPlane(plane, normal, position);
}

// Five planes, all through the camera position with normals pointing out of the view. The first
// passes through the eye itself and not the near plane, and there is no far plane, so distance
// alone never culls. Must run after any change to the orientation or the half angles.
void RebuildFrustum(Kovan_RenderCamera& c) {
  float right[3], up[3], forward[3];
  Axis(c, 0, right);
  Axis(c, 1, up);
  Axis(c, 2, forward);
  const float back[3] = {-forward[0], -forward[1], -forward[2]};
  const float left[3] = {-right[0], -right[1], -right[2]};
  const float down[3] = {-up[0], -up[1], -up[2]};
  SetPlane(c.m_axPlanes[0], back, c.m_afPosition);
  SidePlane(c.m_axPlanes[1], left, forward, c.m_fHorizontalHalfAngle, c.m_afPosition);
  SidePlane(c.m_axPlanes[2], right, forward, c.m_fHorizontalHalfAngle, c.m_afPosition);
  SidePlane(c.m_axPlanes[3], up, forward, c.m_fVerticalHalfAngle, c.m_afPosition);
  SidePlane(c.m_axPlanes[4], down, forward, c.m_fVerticalHalfAngle, c.m_afPosition);
}

// The half angle must lie strictly between 0 and 90 degrees: at 0 the cotangent divides by zero,
// and towards 90 the tangent and secant grow without limit.
void StoreHorizontal(Kovan_RenderCamera& c, float halfAngle) {
  c.m_fHorizontalHalfAngle = halfAngle;
  c.m_fHorizontalTangent = std::tan(halfAngle);
  c.m_fHorizontalCotangent = 1.0f / c.m_fHorizontalTangent;
  c.m_fHorizontalSecant = 1.0f / std::cos(halfAngle);
}

void StoreVertical(Kovan_RenderCamera& c, float halfAngle) {
  c.m_fVerticalHalfAngle = halfAngle;
  c.m_fVerticalTangent = std::tan(halfAngle);
  c.m_fVerticalCotangent = 1.0f / c.m_fVerticalTangent;
  c.m_fVerticalSecant = 1.0f / std::cos(halfAngle);
}

// The factor stretches only this camera's aspect; the shared one stays as it is.
void SetEffectiveAspect(Kovan_RenderCamera& c, float factor) {
  c.m_fEffectiveAspect = State().aspect * factor;
  c.m_fInverseAspect = 1.0f / c.m_fEffectiveAspect;
}

void FinishFov(Kovan_RenderCamera& c) {
  // Equals 1 when the horizontal half angle matches the reference one. A narrower view gives less
  // than 1, so objects count as nearer and keep more detail when zoomed in.
  c.m_fLodScale = State().referenceFactor * c.m_fHorizontalTangent;
  RebuildFrustum(c);
  State().changed = true;
}

bool FillCameraView(Kovan_PC_CameraView* view) {
  const Kovan_RenderCamera& c = Current();
  std::memcpy(view->position, c.m_afPosition, sizeof(view->position));
  std::memcpy(view->orientation, c.m_afOrientation, sizeof(view->orientation));
  view->verticalHalfAngle = c.m_fVerticalHalfAngle;
  // The shared aspect, without the factor given to the field-of-view setters, the same one
  // GetProjection uses.
  view->aspect = State().aspect;
  view->nearPlane = c.m_fNearPlane;
  view->farPlane = c.m_fFarPlane;
  view->offsetX = c.m_xViewport.m_fOffsetX;
  view->offsetY = c.m_xViewport.m_fOffsetY;
  view->scaleX = c.m_xViewport.m_fScaleX;
  view->scaleY = c.m_xViewport.m_fScaleY;
  return true;
}

}  // namespace

// Returns null for an index out of range; otherwise the camera itself, so writes through the
// pointer bypass the changed flag and the plane rebuild.
Kovan_RenderCamera* Kovan_RenderCamera_GetView(int32_t index) {
  return index >= 0 && index < kKovanViewCount ? &State().cameras[index] : nullptr;
}
Kovan_RenderCamera* Kovan_RenderCamera_GetCurrent() { return State().current; }
int32_t Kovan_RenderCamera_GetCurrentIndex() { return State().currentIndex; }
uint8_t Kovan_RenderCamera_GetCurrentMask() { return State().currentMask; }

void Kovan_RenderCamera_SelectViewport(int32_t index) {
  Views& v = State();
  // Choosing the view already selected returns early, so it does not raise the changed flag.
  if (index < 0 || index >= kKovanViewCount || index == v.currentIndex) return;
  v.current = &v.cameras[index];
  v.currentIndex = index;
  // One bit per view: index 2 gives mask 4, the same form MinLodDistanceSquared takes.
  v.currentMask = static_cast<uint8_t>(1u << index);
  v.changed = true;
}

void Kovan_RenderCamera_SetViewCount(int32_t count) {
  if (count >= 1 && count <= kKovanViewCount) State().count = count;
}
int32_t Kovan_RenderCamera_GetViewCount() { return State().count; }
void Kovan_RenderCamera_SetViewEnabled(bool enabled) {
  Current().m_bEnabled = enabled;
  State().changed = true;
}
void Kovan_RenderCamera_SetViewId(uint32_t id) {
  Current().m_uViewId = id;
  State().changed = true;
}
bool Kovan_RenderCamera_HasChanged() { return State().changed; }
void Kovan_RenderCamera_SetChanged(bool changed) { State().changed = changed; }
float Kovan_RenderCamera_GetAspectRatio() { return State().aspect; }
bool Kovan_RenderCamera_IsWidescreen() { return State().widescreen; }

void Kovan_RenderCamera_ResetViews() {
  State() = Views{};
  // The assignment copies the pointer of the temporary, which is gone after that statement.
  // Without this line every later access to the current camera would go through a dangling
  // pointer.
  State().current = &State().cameras[0];
}

void Kovan_RenderCamera_SetAspectRatio(float aspect) {
  // Leaves the cameras' stored angles and effective aspect alone; each takes up the new ratio at
  // its next field-of-view call.
  State().aspect = aspect;
  State().widescreen = aspect == kWidescreen;
}

void Kovan_RenderCamera_SetFarPlane(float distance) {
  Current().m_fFarPlane = distance;
  State().changed = true;
}
void Kovan_RenderCamera_SetNearPlane(float distance) {
  Current().m_fNearPlane = distance;
  State().changed = true;
}
void Kovan_RenderCamera_SetDefaultPlanes(Kovan_RenderCamera* camera) {
  if (camera == nullptr) return;
  camera->m_fFarPlane = 2000.0f;
  camera->m_fNearPlane = 0.1f;
  State().changed = true;
}

void Kovan_RenderCamera_SetViewportRect(float scaleX, float scaleY, float offsetX, float offsetY) {
  Current().m_xViewport = {scaleX, scaleY, offsetX, offsetY};
  State().changed = true;
}

Kovan_RenderViewport Kovan_RenderCamera_SetViewport(const Kovan_RenderViewport& viewport) {
  Current().m_xViewport = viewport;
  State().changed = true;
  return Current().m_xViewport;
}

void Kovan_RenderCamera_SetPosition(const float position[3]) {
  Kovan_RenderCamera& c = Current();
  std::memcpy(c.m_afPosition, position, sizeof(c.m_afPosition));
  // A move leaves the normals as they are, so only the distances are worked out again.
  for (Kovan_RenderCameraPlane& plane : c.m_axPlanes) plane.m_fDistance = Dot(plane.m_afNormal, position);
  State().changed = true;
}

void Kovan_RenderCamera_SetOrientation(const float orientation[3][3]) {
  Kovan_RenderCamera& c = Current();
  std::memcpy(c.m_afOrientation, orientation, sizeof(c.m_afOrientation));
  Kovan_Matrix33 matrix;
  std::memcpy(matrix.m, orientation, sizeof(matrix.m));
  // The Euler angles are kept in step with the matrix by all three orientation setters, so either
  // form can be read afterwards.
  matrix.ToEuler(c.m_afEuler);
  RebuildFrustum(c);
  State().changed = true;
}

void Kovan_RenderCamera_SetOrientationQuaternion(float x, float y, float z, float w) {
  Kovan_RenderCamera& c = Current();
  float (&m)[3][3] = c.m_afOrientation;
  // The standard matrix of a unit quaternion. The input is not normalised here, and another length
  // would give axes that are not of length one, which the planes and the view matrix rely on.
  m[0][0] = 1 - 2 * (y * y + z * z);
  m[0][1] = 2 * (x * y - w * z);
  m[0][2] = 2 * (x * z + w * y);
  m[1][0] = 2 * (x * y + w * z);
  m[1][1] = 1 - 2 * (x * x + z * z);
  m[1][2] = 2 * (y * z - w * x);
  m[2][0] = 2 * (x * z - w * y);
  m[2][1] = 2 * (y * z + w * x);
  m[2][2] = 1 - 2 * (x * x + y * y);
  Kovan_Quaternion{x, y, z, w}.ToEuler(c.m_afEuler);
  RebuildFrustum(c);
  State().changed = true;
}

void Kovan_RenderCamera_SetOrientationEuler(float pitch, float yaw, float roll) {
  Kovan_RenderCamera& c = Current();
  c.m_afEuler[0] = pitch;
  c.m_afEuler[1] = yaw;
  c.m_afEuler[2] = roll;
  const Kovan_Matrix33 matrix = Kovan_Matrix33::FromEuler(c.m_afEuler);
  std::memcpy(c.m_afOrientation, matrix.m, sizeof(c.m_afOrientation));
  RebuildFrustum(c);
  State().changed = true;
}

void Kovan_RenderCamera_SetHorizontalFov(float fov, float factor) {
  Kovan_RenderCamera& c = Current();
  SetEffectiveAspect(c, factor);
  StoreHorizontal(c, fov / 2.0f);
  // The vertical tangent is the horizontal one divided by the effective aspect: 90 degrees across
  // at 16 to 9 has tangent 1, so vertically 0.5625, a half angle of about 29.4 degrees.
  StoreVertical(c, std::atan2(c.m_fHorizontalTangent, c.m_fEffectiveAspect));
  FinishFov(c);
}

void Kovan_RenderCamera_SetVerticalFov(float fov, float factor) {
  Kovan_RenderCamera& c = Current();
  SetEffectiveAspect(c, factor);
  StoreVertical(c, fov / 2.0f);
  // Dividing by the inverse aspect multiplies by the aspect. The default 67.5 degrees at 4 to 3
  // has tangent 0.668, so 0.891 across, a half angle of about 41.7 degrees.
  StoreHorizontal(c, std::atan2(c.m_fVerticalTangent, c.m_fInverseAspect));
  FinishFov(c);
}

// The cameras keep their LOD scale until their own field of view is set again, so set the
// reference first.
void Kovan_RenderCamera_SetReferenceFov(float fov) { State().referenceFactor = 1.0f / std::tan(fov / 2.0f); }

void Kovan_RenderCamera_Reset() {
  // Position, orientation and the near and far planes are kept. The last call renews the angles
  // and the culling planes and raises the changed flag.
  Kovan_RenderCamera& c = Current();
  c.m_xViewport = {};
  c.m_uViewId = 0;
  c.m_xToneMapping = {};
  Kovan_RenderCamera_SetVerticalFov(kDefaultVerticalFov, 1.0f);
}

// Moves the centre into camera space and compares it with the side planes. A sphere that only
// touches the view still passes, and the far plane is not tested.
bool Kovan_RenderCamera_SphereInFrustum(const float centre[3], float radius) {
  const Kovan_RenderCamera& c = Current();
  const float d[3] = {centre[0] - c.m_afPosition[0], centre[1] - c.m_afPosition[1], centre[2] - c.m_afPosition[2]};
  float right[3], up[3], forward[3];
  Axis(c, 0, right);
  Axis(c, 1, up);
  Axis(c, 2, forward);
  const float x = Dot(d, right), y = Dot(d, up), z = Dot(d, forward);
  if (z + radius < 0.0f) return false;
  // The secant turns the radius into the sideways shift of the slanted plane. At a half angle of
  // 45 degrees, depth 10 and radius 1, the limit is 10 + 1.414 = 11.414.
  if (std::fabs(x) > c.m_fHorizontalTangent * z + c.m_fHorizontalSecant * radius) return false;
  if (std::fabs(y) > (c.m_fHorizontalTangent / c.m_fEffectiveAspect) * z + c.m_fVerticalSecant * radius) return false;
  return true;
}

bool Kovan_RenderCamera_IsBoundsVisible(const Kovan_Bounds& bounds) {
  const float centre[3] = {(bounds.minX + bounds.maxX) * 0.5f, (bounds.minY + bounds.maxY) * 0.5f,
                           (bounds.minZ + bounds.maxZ) * 0.5f};
  const float half[3] = {(bounds.maxX - bounds.minX) * 0.5f, (bounds.maxY - bounds.minY) * 0.5f,
                         (bounds.maxZ - bounds.minZ) * 0.5f};
  for (const Kovan_RenderCameraPlane& plane : Current().m_axPlanes) {
    // The half sizes dotted with the absolute normal give the box's reach towards the plane. The
    // box is rejected only when it lies wholly outside one plane, so a box near a corner of the
    // view can pass without being visible.
    if (plane.m_fDistance - Dot(plane.m_afNormal, centre) + Dot(plane.m_afAbsNormal, half) < 0.0f) return false;
  }
  return true;
}

// Overwrites the point: x and y become screen fractions, or pixels on request, and z becomes the
// depth along the forward axis. The result tells only whether x and y fall within 0..1, so a
// caller that cares about points behind the camera must look at z.
bool Kovan_RenderCamera_WorldToScreen(float point[3], bool toPixels) {
  const Kovan_RenderCamera& c = Current();
  const float d[3] = {point[0] - c.m_afPosition[0], point[1] - c.m_afPosition[1], point[2] - c.m_afPosition[2]};
  float right[3], up[3], forward[3];
  Axis(c, 0, right);
  Axis(c, 1, up);
  Axis(c, 2, forward);
  point[0] = Dot(d, right);
  point[1] = Dot(d, up);
  point[2] = Dot(d, forward);
  bool inside = true;
  // At depth 0 the division has no result, so the point is placed at the centre and reported as
  // inside.
  if (point[2] == 0.0f) {
    point[0] = point[1] = 0.5f;
  } else {
    // Half the reciprocal depth takes the -1..1 range to -0.5..0.5, and adding 0.5 gives 0..1.
    // With a cotangent of 1, x = 5 at depth 10 lands at 0.75.
    const float half = 0.5f / point[2];
    point[0] = c.m_fHorizontalCotangent * point[0] * half + 0.5f;
    point[1] = c.m_fEffectiveAspect * c.m_fHorizontalCotangent * point[1] * half + 0.5f;
    inside = point[0] >= 0.0f && point[0] <= 1.0f && point[1] >= 0.0f && point[1] <= 1.0f;
  }
  if (toPixels) {
    // The viewport applies only to pixels; without toPixels the fractions are relative to the
    // viewport's own rectangle.
    point[0] = (c.m_xViewport.m_fScaleX * point[0] + c.m_xViewport.m_fOffsetX) * static_cast<float>(Kovan_PC_GetBackBufferWidth());
    point[1] = (c.m_xViewport.m_fScaleY * point[1] + c.m_xViewport.m_fOffsetY) * static_cast<float>(Kovan_PC_GetBackBufferHeight());
  }
  return inside;
}

void Kovan_RenderCamera_GetProjection(float out[4][4]) {
  const Kovan_RenderCamera& c = Current();
  std::memset(out, 0, sizeof(float) * 16);
  const float depth = c.m_fFarPlane - c.m_fNearPlane;
  out[0][0] = c.m_fVerticalCotangent / State().aspect;
  // Negated because a positive value on axis 1 lies lower on the screen, just as WorldToScreen
  // gives it a larger y.
  out[1][1] = -c.m_fVerticalCotangent;
  // For row vectors, with depth from 0 at the near plane to 1 at the far plane. With 0.1 and 2000
  // the scale is 1.00005 and the offset -0.100005, so a depth of 0.1 gives 0. The planes must
  // differ, or this divides by zero.
  out[2][2] = c.m_fFarPlane / depth;
  out[2][3] = 1.0f;
  out[3][2] = -c.m_fNearPlane * c.m_fFarPlane / depth;
}

void Kovan_RenderCamera_GetInverseProjection(float out[4][4]) {
  float p[4][4];
  Kovan_RenderCamera_GetProjection(p);
  D3DXMATRIX matrix, inverse;
  std::memcpy(matrix.m, p, sizeof(p));
  D3DXMatrixInverse(&inverse, nullptr, &matrix);
  std::memcpy(out, inverse.m, sizeof(float) * 16);
}

void Kovan_RenderCamera_GetWorldMatrix(float out[4][4]) {
  const Kovan_RenderCamera& c = Current();
  for (int axis = 0; axis < 3; ++axis) {
    // The axes are columns in the orientation but rows in this matrix, so the indices swap; the
    // position fills the last row.
    for (int i = 0; i < 3; ++i) out[axis][i] = c.m_afOrientation[i][axis];
    out[axis][3] = 0.0f;
  }
  for (int i = 0; i < 3; ++i) out[3][i] = c.m_afPosition[i];
  out[3][3] = 1.0f;
}

void Kovan_RenderCamera_GetViewMatrix(float out[4][4]) {
  const Kovan_RenderCamera& c = Current();
  for (int row = 0; row < 3; ++row) {
    for (int i = 0; i < 3; ++i) out[row][i] = c.m_afOrientation[row][i];
    out[row][3] = 0.0f;
  }
  for (int axis = 0; axis < 3; ++axis) {
    float direction[3];
    Axis(c, axis, direction);
    // The inverse of a rotation is its transpose, so the camera's position is projected on each
    // axis and negated. This undoes GetWorldMatrix only while the axes are perpendicular and of
    // length one.
    out[3][axis] = -Dot(c.m_afPosition, direction);
  }
  out[3][3] = 1.0f;
}

float Kovan_RenderCamera_MinLodDistanceSquared(const float point[3], uint8_t viewMask) {
  // Also the answer when the mask names no view, so such an object counts as extremely far away.
  float best = 1e30f;
  for (int32_t view = 0; view < kKovanViewCount; ++view) {
    if ((viewMask & (1u << view)) == 0) continue;
    const Kovan_RenderCamera& c = State().cameras[view];
    const float d[3] = {point[0] - c.m_afPosition[0], point[1] - c.m_afPosition[1], point[2] - c.m_afPosition[2]};
    // The scale is applied twice because the distance is squared; callers have to compare the
    // result with squared thresholds.
    const float distance = Dot(d, d) * c.m_fLodScale * c.m_fLodScale;
    if (distance < best) best = distance;
  }
  return best;
}

void Kovan_RenderCamera_InstallServices() {
  Kovan_PC_RenderServices& services = Kovan_PC_GetRenderServices();
  services.getCurrentCamera = FillCameraView;
  services.hasSeveralViews = [] { return State().count > 1; };
}
