/*
 * Works out headings, rotation frames, positions along segments, arc tests and direction blends
 * from the vectors and matrices a caller passes in. Nothing is kept between calls, and
 * BH_Math_Approach alone also reads the frame clock. Results go out through pointers that are
 * written without a null test, except the fraction of BH_Math_AngleInArc. Zero-length directions
 * and segments are caught before the division they would spoil.
 */
#include "game/maths/BH_Math.h"

#include <cmath>
#include <cstdarg>

#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/core/math/Kovan_Bounds.h"
#include "engine/core/math/Kovan_Quaternion.h"
#include "engine/core/math/Kovan_Scalar.h"
#include "engine/core/text/Kovan_Format.h"
#include "engine/world/volume/Kovan_Collision_Primitives.h"

namespace {

// Compared with a squared length, so a segment shorter than 0.001 counts as a point.
constexpr float kSegmentEpsilon = 1e-6f;
constexpr float kSideAxisEpsilon = 1e-12f;

// fmod keeps the sign of its input, so a negative angle is lifted by one turn: -pi / 2 becomes 3
// pi / 2. A tiny negative angle can round to exactly 2 pi in that sum; the last test brings it
// back to 0.
float WrapAngle(float angle) {
  float wrapped = std::fmod(angle, kKovanTwoPi);
  if (wrapped < 0.0f) wrapped += kKovanTwoPi;
  if (wrapped >= kKovanTwoPi) wrapped -= kKovanTwoPi;
  return wrapped;
}

}  // namespace

bool BH_Math_MatrixForward(const Kovan_Matrix33& m, Kovan_Vector3* out) {
  *out = m.GetColumn(2);
  return true;
}

bool BH_Math_MatrixFromDirection(const Kovan_Vector3& direction, bool flatten, Kovan_Matrix33* out) {
  Kovan_Vector3 forward = direction;
  if (flatten) forward.y = 0.0f;
  if (!(forward.Normalise() > 0.0f)) {
    *out = Kovan_Matrix33::Identity();
    return true;
  }
  Kovan_Vector3 side = {forward.z, 0.0f, -forward.x};
  // Straight up or down has no side axis of its own; world x keeps the frame whole.
  if (side.LengthSquared() < kSideAxisEpsilon) side = {1.0f, 0.0f, 0.0f};
  // The side axis is only as long as the horizontal part of forward, so a sloping direction leaves
  // it shorter than 1.
  side.Normalise();
  // forward x side, so that the three columns form a rotation (up is +y for a level
  // direction) rather than a mirror.
  const Kovan_Vector3 up = Kovan_Cross(forward, side);
  out->SetColumn(0, side);
  out->SetColumn(1, up);
  out->SetColumn(2, forward);
  return true;
}

// Treats the source as yaw x pitch x roll, where m[1][2] is minus the sine of the pitch, and
// rebuilds yaw x roll. The source is fully read before out is written, so both may be the same
// matrix.
void BH_Math_RemovePitch(const Kovan_Matrix33& source, Kovan_Matrix33* out) {
  const float s = -source.m[1][2];
  float yaw = 0.0f;
  float roll = 0.0f;
  if (s > -1.0f && s < 1.0f) {
    yaw = std::atan2(source.m[0][2], source.m[2][2]);
    roll = std::atan2(source.m[1][0], source.m[1][1]);
  } else if (s <= -1.0f) {
    // With the pitch at a quarter turn, yaw and roll turn about one axis and only their sum (here)
    // or difference (below) can be read. Yaw takes all of it and roll stays 0.
    yaw = std::atan2(-source.m[2][0], source.m[0][0]);
  } else {
    yaw = std::atan2(source.m[0][1], source.m[2][1]);
  }
  const float cy = std::cos(yaw), sy = std::sin(yaw);
  const float cr = std::cos(roll), sr = std::sin(roll);
  out->m[0][0] = cr * cy;
  out->m[0][1] = -sr * cy;
  out->m[0][2] = sy;
  out->m[1][0] = sr;
  out->m[1][1] = cr;
  out->m[1][2] = -0.0f;
  out->m[2][0] = -cr * sy;
  out->m[2][1] = sr * sy;
  out->m[2][2] = cy;
}

void BH_Math_FlattenNormalise(Kovan_Vector3* v) {
  v->y = 0.0f;
  const float length = std::sqrt(v->x * v->x + v->z * v->z);
  if (length == 0.0f) return;
  v->x /= length;
  v->z /= length;
}

float BH_Math_FlattenedYaw(Kovan_Vector3* v) {
  BH_Math_FlattenNormalise(v);
  // Rounding can push z just past 1, where acos gives NaN. acos covers half a turn, so the sign of
  // x picks the half: (-1, 0, 0) gives 2 pi - pi / 2 = 3 pi / 2.
  const float a = std::acos(Kovan_Math_Clamp(v->z, -1.0f, 1.0f));
  return v->x < 0.0f ? kKovanTwoPi - a : a;
}

float BH_Math_SegmentParameter(const Kovan_Vector3& a, const Kovan_Vector3& b, const Kovan_Vector3& p) {
  const Kovan_Vector3 ab = b - a;
  const float lengthSquared = ab.LengthSquared();
  if (lengthSquared < kSegmentEpsilon) return 0.0f;
  // With a at zero and b = (4, 0, 0), p = (6, 1, 0) gives 24 / 16 = 1.5, a point beyond b.
  return Kovan_Dot(p - a, ab) / lengthSquared;
}

void BH_Math_LerpPoint(const Kovan_Vector3& a, const Kovan_Vector3& b, float t, Kovan_Vector3* out) {
  *out = a + (b - a) * t;
}

void BH_Math_PerpendicularOffset(const Kovan_Vector3& o, const Kovan_Vector3& n, const Kovan_Vector3& p,
                                 Kovan_Vector3* out) {
  // With o at zero and n = (1, 0, 0), p = (3, 4, 0) gives (3, 0, 0) - (3, 4, 0) = (0, -4, 0). This
  // holds only for an n of length 1.
  const Kovan_Vector3 d = p - o;
  *out = n * Kovan_Dot(n, d) - d;
}

bool BH_Math_AngleInArc(float angle, float from, float to, float* outFraction) {
  angle = WrapAngle(angle);
  from = WrapAngle(from);
  to = WrapAngle(to);
  // An arc from 3 pi / 2 to pi / 2 becomes 3 pi / 2 to 5 pi / 2, and angle 0 becomes 2 pi, half
  // way along. Equal ends make a full turn, so the division below never meets a zero span.
  if (from >= to) {
    to += kKovanTwoPi;
    if (angle < from) angle += kKovanTwoPi;
  }
  // Written for an angle outside the arc too; it then lies below 0 or above 1.
  if (outFraction != nullptr) *outFraction = (angle - from) / (to - from);
  return from <= angle && angle <= to;
}

void BH_Math_Approach(float* value, float target, float rate) {
  // The cap stops a long frame from overshooting: rate 10 with a delta of 0.2 would be 2, and
  // lands on the target instead.
  const float step = Kovan_Math_Min(rate * Kovan_Time_GetClock().gameDelta, 1.0f);
  *value += (target - *value) * step;
}

bool BH_Math_RayHitsOrientedBox(const Kovan_Vector3& origin, const Kovan_Vector3& direction, const BH_OrientedBox& box) {
  const Kovan_Vector3 extent = {box.m_afHalfExtents[0], box.m_afHalfExtents[1], box.m_afHalfExtents[2]};
  const Kovan_Vector3 centre = {box.m_afCentre[0], box.m_afCentre[1], box.m_afCentre[2]};
  float distance = 0.0f;
  // The sphere through the box's corners rejects most distant rays before the costlier turn into
  // box space.
  if (!Kovan_Collision_RaySphere(origin, direction, centre, extent.Length(), &distance, false)) return false;
  // Dots a world vector with each orientation row, which gives its components along the box's own
  // axes; the fourth float of a row is not used. The origin is made relative to the centre first,
  // while the direction is only turned.
  auto toBox = [&box](const Kovan_Vector3& v) {
    const auto& r = box.m_aafOrientation;
    return Kovan_Vector3{r[0][0] * v.x + r[0][1] * v.y + r[0][2] * v.z, r[1][0] * v.x + r[1][1] * v.y + r[1][2] * v.z,
                         r[2][0] * v.x + r[2][1] * v.y + r[2][2] * v.z};
  };
  Kovan_Bounds bounds;
  bounds.minX = -extent.x;
  bounds.maxX = extent.x;
  bounds.minY = -extent.y;
  bounds.maxY = extent.y;
  bounds.minZ = -extent.z;
  bounds.maxZ = extent.z;
  Kovan_Vector3 point;
  Kovan_Vector3 normal;
  bool inside = false;
  return Kovan_Collision_RayBox(toBox(origin - centre), toBox(direction), bounds, &distance, &point, &inside, &normal);
}

void BH_Math_BlendDirection(const Kovan_Vector4& s, const Kovan_Vector4& g, float t0, float t1, float t2,
                            Kovan_Vector4* out) {
  const float span = t1 - t0;
  // With t0 = 1, t1 = 2 and t2 = 2.25 this is 0.25 / 1, a quarter of the way to g.
  const float f = span == 0.0f ? 1.0f : Kovan_Math_Clamp((t2 - t1) / span, 0.0f, 1.0f);
  Kovan_Quaternion arc;
  arc.SetShortestArc(s, g);
  Kovan_Vector3 axis;
  const float angle = arc.ToAxisAngle(&axis);
  Kovan_Quaternion part;
  // Turning s by part of the angle keeps its length; g supplies only a direction.
  part.SetAxisAngle(f * angle, axis);
  *out = part.RotateVector3A(s);
}

char* BH_Text_Format256(char* buffer, const char* format, ...) {
  va_list values;
  va_start(values, format);
  // Always terminated: a text that fills all 256 characters keeps 255 of them.
  Kovan_String_FormatV(buffer, format, 256, true, values);
  va_end(values);
  return buffer;
}
