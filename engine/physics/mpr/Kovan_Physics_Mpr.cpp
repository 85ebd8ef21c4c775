/*
 * Looks for the origin inside the Minkowski difference B - A, whose points come from the support
 * functions of two participants. RunMpr starts at an interior point p0, builds a portal of three
 * support points that the ray from p0 to the origin crosses, and pushes it outward to the surface.
 * The overlap and the sweep test differ in the interior point and in whether B is stretched along
 * the motion; each turns the way the search ended into its own distances. Nothing is kept between
 * calls.
 */
#include "engine/physics/mpr/Kovan_Physics_Mpr.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/dynamics/Kovan_Physics_RigidBody.h"

namespace {

// When the rounds run out, the last normal and p4 stand as the answer.
constexpr int kMostRefinements = 20;
constexpr float kTolerance = 1e-6f;
constexpr float kSmallestApproach = 1e-8f;
constexpr float kThird = 0.33333334f;
const Kovan_Vector4 kFallbackInterior = {0.01f, 0.0f, 0.0f, 0.0f};

float Sign(float v) { return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f); }

// The capsule of a box: along its longest body axis, radius the larger of the others.
void CapsuleOf(const Kovan_Physics_RigidBody& body, Kovan_Vector4* unitAxis, float* halfLength,
               float* radius) {
  // Half extents (1, 3, 2) give axis 1, half length 3 and radius 2. The half length includes the
  // round cap, so the ball centres lie only 3 - 2 = 1 from the middle.
  const Kovan_Vector4 e = body.GetHalfExtents();
  const float half[3] = {e.x, e.y, e.z};
  int longest = 0;
  if (half[1] > half[longest]) longest = 1;
  if (half[2] > half[longest]) longest = 2;
  *unitAxis = body.m_axOrientation[longest];
  *halfLength = half[longest];
  *radius = std::max(half[(longest + 1) % 3], half[(longest + 2) % 3]);
}

// The round shapes scale d by a radius, so d must be of unit length.
Kovan_Vector4 BodySupport(const Kovan_Physics_RigidBody& body, const Kovan_Vector4& p,
                          const Kovan_Vector4& d) {
  switch (body.m_iShapeMode) {
    case kKovanShapeSphere:
      return p - d * body.LargestHalfExtent();
    case kKovanShapeMultiSphere: {
      Kovan_Vector4 u;
      float length, radius;
      CapsuleOf(body, &u, &length, &radius);
      const Kovan_Vector4 reach = u * (length - radius);
      return Kovan_Dot3(u, d) >= 0.0f ? p - d * radius - reach : p - d * radius + reach;
    }
    default: {
      const Kovan_Vector4 e = body.GetHalfExtents();
      const Kovan_Physics_Rows& rows = body.m_axOrientation;
      // An axis at right angles to d gets sign 0 and adds nothing, so a box facing d squarely
      // answers with the middle of its face, not a corner.
      return p + rows[0] * (Sign(-Kovan_Dot3(d, rows[0])) * e.x) +
             rows[1] * (Sign(-Kovan_Dot3(d, rows[1])) * e.y) +
             rows[2] * (Sign(-Kovan_Dot3(d, rows[2])) * e.z);
    }
  }
}

Kovan_Vector4 TriangleSupport(const Kovan_Vector4* corners, const Kovan_Vector4& d) {
  int lowest = 0;
  for (int i = 1; i < 3; ++i) {
    if (Kovan_Dot3(corners[i], d) < Kovan_Dot3(corners[lowest], d)) lowest = i;
  }
  return corners[lowest];
}

// The Minkowski difference B - A, with B's support possibly swept along a motion.
struct Difference {
  const Kovan_Physics_Participant& a;
  const Kovan_Physics_Participant& b;
  const Kovan_Vector4* sweep;

  // The point of B - A farthest along n: B's farthest point along n minus A's lowest.
  Kovan_Vector4 Support(const Kovan_Vector4& n) const {
    const Kovan_Vector4 onB = sweep != nullptr ? b.SweptSupport(-n, *sweep) : b.Support(-n, false);
    return onB - a.Support(n, false);
  }
};

Kovan_Vector4 Normalised(const Kovan_Vector4& v, float* length) {
  Kovan_Vector4 n = v;
  *length = n.Normalise3();
  return n;
}

// Miss: a plane through the origin has the whole difference on one side. Collinear: the origin
// lies on the line from p0 to p1. Degenerate: the portal has lost its area. Refined: the portal
// search reached the surface or its round limit.
enum class MprExit { Miss, Collinear, Degenerate, Refined };

// The callers read p1 only after Collinear, and p4 and hit only after Refined.
struct MprResult {
  MprExit exit;
  bool hit;
  Kovan_Vector4 normal;
  Kovan_Vector4 p0, p1, p4;
};

// The portal search shared by the overlap and the sweep tests.
MprResult RunMpr(const Difference& shape, Kovan_Vector4 p0) {
  MprResult result = {MprExit::Miss, false, {}, p0, {}, {}};
  // An interior point on the origin gives no direction to search in, so a small offset replaces
  // it.
  if (p0.x == 0.0f && p0.y == 0.0f && p0.z == 0.0f) p0 = kFallbackInterior;
  result.p0 = p0;
  float length = 0.0f;
  Kovan_Vector4 n = Normalised(-p0, &length);
  Kovan_Vector4 p1 = shape.Support(n);
  result.normal = n;
  // The farthest point along n does not pass the origin, so the shapes are apart; mere touching
  // counts as a miss here.
  if (Kovan_Dot3(p1, n) <= 0.0f) return result;
  n = Normalised(Kovan_Cross3(p1, p0), &length);
  // With p0 = (-2, 0, 0) and p1 = (0.5, 0, 0) the cross product vanishes; the normal is (1, 0, 0)
  // and the overlap test reports -0.5.
  if (length == 0.0f) {
    result.exit = MprExit::Collinear;
    result.p1 = p1;
    result.normal = Normalised(p1 - p0, &length);
    return result;
  }
  Kovan_Vector4 p2 = shape.Support(n);
  result.normal = n;
  if (Kovan_Dot3(p2, n) <= 0.0f) return result;
  n = Normalised(Kovan_Cross3(p1 - p0, p2 - p0), &length);
  // The normal has to point to the side of the origin; swapping p1 and p2 flips the winding to
  // match, which the side tests below rely on.
  if (Kovan_Dot3(n, p0) > 0.0f) {
    std::swap(p1, p2);
    n = -n;
  }
  Kovan_Vector4 p3 = shape.Support(n);
  result.normal = n;
  if (Kovan_Dot3(p3, n) <= 0.0f) return result;
  // While the origin ray passes outside one of the portal's sides, the corner on the far side is
  // replaced by p3 and a new p3 is fetched.
  for (int guard = 0; guard < 100; ++guard) {
    if (Kovan_Dot3(Kovan_Cross3(p1, p3), p0) < 0.0f) {
      p2 = p3;
    } else if (Kovan_Dot3(Kovan_Cross3(p3, p2), p0) < 0.0f) {
      p1 = p3;
    } else {
      break;
    }
    // The winding of (p0, p1, p2) is kept by the replacements, so this normal faces away
    // from the interior point.
    n = Normalised(Kovan_Cross3(p1 - p0, p2 - p0), &length);
    p3 = shape.Support(n);
    result.normal = n;
    if (Kovan_Dot3(p3, n) <= 0.0f) return result;
  }
  for (int refinement = 0; refinement < kMostRefinements; ++refinement) {
    n = Normalised(Kovan_Cross3(p2 - p1, p3 - p1), &length);
    if (length == 0.0f) {
      result.exit = MprExit::Degenerate;
      return result;
    }
    // The origin lies on the inner side of the portal, so it is inside the difference. The flag
    // stays set in later rounds.
    if (Kovan_Dot3(p1, n) >= 0.0f) result.hit = true;
    const Kovan_Vector4 p4 = shape.Support(n);
    result.normal = n;
    result.p4 = p4;
    result.exit = MprExit::Refined;
    // Ends when the surface is no farther out than the portal, or when the new support plane
    // leaves the origin outside.
    if (Kovan_Dot3(p4 - p3, n) <= kTolerance || -Kovan_Dot3(p4, n) >= 0.0f) return result;
    // p4 splits the portal into three; the signs against the plane through p0, p4 and the origin
    // pick the part the ray crosses, and one corner gives way to p4.
    const Kovan_Vector4 k = Kovan_Cross3(p4, p0);
    if (Kovan_Dot3(k, p1) > 0.0f) {
      if (Kovan_Dot3(k, p2) > 0.0f) {
        p1 = p4;
      } else {
        p3 = p4;
      }
    } else if (Kovan_Dot3(k, p3) > 0.0f) {
      p2 = p4;
    } else {
      p1 = p4;
    }
  }
  return result;
}

}  // namespace

void Kovan_Physics_Participant::InitFromBody(const Kovan_Physics_RigidBody* source) {
  *this = {};
  // A null source leaves an empty participant, whose support is the zero vector.
  if (source == nullptr) return;
  start = source->m_xPrevCentre;
  end = source->m_xCentre;
  // Only the centres are copied. Extents and orientation are read from the body at each support
  // call, so it must outlive the participant, and both poses share one orientation.
  body = source;
}

void Kovan_Physics_Participant::InitFromBodyPoses(const Kovan_Physics_RigidBody* source,
                                                  const Kovan_Vector4& startPose,
                                                  const Kovan_Vector4& endPose) {
  *this = {};
  start = startPose;
  end = endPose;
  body = source;
}

void Kovan_Physics_Participant::InitFromCapsule(const Kovan_Vector4& centre, const Kovan_Vector4& halfAxis,
                                                float ballRadius) {
  *this = {};
  start = end = centre;
  capsule = true;
  radius = ballRadius;
  reach = halfAxis;
}

void Kovan_Physics_Participant::InitFromTriangle(const Kovan_Vector4* corners) {
  *this = {};
  if (corners == nullptr) return;
  // The centroid only serves as an interior point; the support reads the corners through the kept
  // pointer and ignores the pose.
  start = end = (corners[0] + corners[1] + corners[2]) * kThird;
  triangle = corners;
}

Kovan_Vector4 Kovan_Physics_Participant::Support(const Kovan_Vector4& d, bool startPose) const {
  if (body != nullptr) return BodySupport(*body, startPose ? start : end, d);
  if (triangle != nullptr) return TriangleSupport(triangle, d);
  if (capsule) {
    const Kovan_Vector4 p = (startPose ? start : end) - d * radius;
    return Kovan_Dot3(d, reach) >= 0.0f ? p - reach : p + reach;
  }
  return {};
}

Kovan_Vector4 Kovan_Physics_Participant::SweptSupport(const Kovan_Vector4& d,
                                                      const Kovan_Vector4& motion) const {
  const Kovan_Vector4 point = Support(d, false);
  // A straight sweep has its extreme at one of its two ends, so the motion is added only when it
  // leads against d.
  return Kovan_Dot3(d, motion) < 0.0f ? point + motion : point;
}

bool Kovan_Physics_MprOverlap(const Kovan_Physics_Participant& a, const Kovan_Physics_Participant& b,
                              Kovan_Vector4* normal, float* signedDistance, bool useGivenDirection) {
  // With a given direction the first support is taken along that normal itself.
  const Kovan_Vector4 interior = useGivenDirection ? -*normal : b.end - a.end;
  const MprResult result = RunMpr({a, b, nullptr}, interior);
  *normal = result.normal;
  switch (result.exit) {
    case MprExit::Collinear:
      *signedDistance = -Kovan_Dot3(result.p1, result.normal);
      return true;
    case MprExit::Refined:
      *signedDistance = -Kovan_Dot3(result.p4, result.normal);
      return result.hit;
    default:
      // The signed distance is not written on this path.
      return false;
  }
}

bool Kovan_Physics_MprSweep(const Kovan_Physics_Participant& a, const Kovan_Physics_Participant& b,
                            Kovan_Vector4* normal, float* backOff, float* depth) {
  // B.end - A.end + relative equals B.start - A.start, so the swept difference covers the relative
  // positions of the whole step.
  const Kovan_Vector4 relative = (a.end - a.start) - (b.end - b.start);
  const float motion = relative.Length3();
  float far = 1.0f, near = 0.0f;
  if (motion > 0.0f) {
    const Kovan_Vector4 s = relative * (1.0f / motion);
    // The fractions of the motion at which A's rear leaves B and A's front reaches it. With a
    // motion of 4 and a gap of 1, near is 0.25.
    far = Kovan_Dot3(b.Support(-s, true) - a.Support(s, true), s) / motion;
    near = Kovan_Dot3(b.Support(s, true) - a.Support(-s, true), s) / motion;
    // B lies beyond the end of the motion. Back-off and depth stay unwritten here.
    if (far < near || near >= 1.0f) {
      *normal = s;
      return false;
    }
  }
  // The interior point is the centre of B's copy at the far end of its sweep. From the
  // centre of the unswept copy (B.end - A.end) the portal search would cross the far
  // face of the swept set when A has passed right through B within the step, giving a
  // normal along the motion and no usable back-off; from the far copy it always crosses
  // the face that A touches first.
  const MprResult result = RunMpr({a, b, &relative}, b.end - a.end + relative);
  *normal = result.normal;
  bool hit = false;
  switch (result.exit) {
    case MprExit::Collinear:
      *depth = Kovan_Dot3(result.p1, result.normal);
      hit = true;
      break;
    case MprExit::Refined:
      *depth = Kovan_Dot3(result.p4, result.normal);
      hit = result.hit;
      break;
    default:
      return false;
  }
  // The back-off counts from the end of the step toward its start: a depth of 0.5 with an approach
  // of 2 along the normal gives 0.25. The near and far fractions then bound it, and the floor on
  // the divisor covers motion that does not approach.
  const float fraction = *depth / std::max(-Kovan_Dot3(relative, result.normal), kSmallestApproach);
  *backOff = std::clamp(std::min(std::max(fraction, 1.0f - far), 1.0f - near), 0.0f, 1.0f);
  return hit;
}
