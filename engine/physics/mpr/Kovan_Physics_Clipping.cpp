#include "engine/physics/mpr/Kovan_Physics_Clipping.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/dynamics/Kovan_Physics_RigidBody.h"

namespace {

constexpr float kSmallestDenominator = 1e-8f;
constexpr float kWholeTriangleCosine = 0.9999f;
constexpr float kEdgeCosine = 0.0026f;

// A feature: 1 vertex, 2 edge, 3 or 4 a face of that many points.
struct Feature {
  Kovan_Vector4 points[4];
  int count;
};

float CrossingFraction(float inside, float along) {
  return std::clamp(inside / std::max(along, kSmallestDenominator), 0.0f, 1.0f);
}

// The point cut from `from` toward `to`, with `fromDistance` the plane distance of `from`.
Kovan_Vector4 Crossing(const Kovan_Vector4& from, const Kovan_Vector4& to, float fromDistance,
                       const Kovan_Vector4& n) {
  const float t = CrossingFraction(fromDistance, Kovan_Dot3(n, from - to));
  return from - (from - to) * t;
}

Kovan_Vector4 ProjectOntoPlane(const Kovan_Vector4& p, const Kovan_Vector4* plane) {
  Kovan_Vector4 n = Kovan_Cross3(plane[1] - plane[0], plane[2] - plane[0]);
  n.Normalise3();
  return p - n * Kovan_Dot3(p - plane[0], n);
}

void ClosestPointsOfSegments(const Kovan_Vector4& p0, const Kovan_Vector4& p1, const Kovan_Vector4& q0,
                             const Kovan_Vector4& q1, Kovan_Vector4* onP, Kovan_Vector4* onQ) {
  const Kovan_Vector4 d1 = p1 - p0, d2 = q1 - q0, r = p0 - q0;
  const float a = Kovan_Dot3(d1, d1), e = Kovan_Dot3(d2, d2), f = Kovan_Dot3(d2, r);
  float s = 0.0f, t = 0.0f;
  if (a <= kSmallestDenominator && e <= kSmallestDenominator) {
  } else if (a <= kSmallestDenominator) {
    t = std::clamp(f / e, 0.0f, 1.0f);
  } else {
    const float c = Kovan_Dot3(d1, r);
    if (e <= kSmallestDenominator) {
      s = std::clamp(-c / a, 0.0f, 1.0f);
    } else {
      const float b = Kovan_Dot3(d1, d2), denominator = a * e - b * b;
      s = denominator != 0.0f ? std::clamp((b * f - c * e) / denominator, 0.0f, 1.0f) : 0.0f;
      t = (b * s + f) / e;
      if (t < 0.0f) {
        t = 0.0f;
        s = std::clamp(-c / a, 0.0f, 1.0f);
      } else if (t > 1.0f) {
        t = 1.0f;
        s = std::clamp((b - c) / a, 0.0f, 1.0f);
      }
    }
  }
  *onP = p0 + d1 * s;
  *onQ = q0 + d2 * t;
}

// Side plane of the face edge prev -> current, oriented so that the face centre is kept.
void SidePlane(const Kovan_Vector4& prev, const Kovan_Vector4& current, const Kovan_Vector4& n,
               const Kovan_Vector4& centre, Kovan_Vector4* side, float* offset) {
  *side = Kovan_Cross3(current - prev, n);
  side->Normalise3();
  *offset = -Kovan_Dot3(prev, *side);
  if (Kovan_Dot3(*side, centre) + *offset < 0.0f) {
    *side = -*side;
    *offset = -*offset;
  }
}

Kovan_Vector4 FaceCentre(const Kovan_Vector4* face, int count) {
  Kovan_Vector4 sum = {};
  for (int i = 0; i < count; ++i) sum = sum + face[i];
  return sum * (1.0f / static_cast<float>(count));
}

// One vertex against the other side's feature: its partner is the closest point on an
// edge or its projection on a face.
Kovan_Vector4 PartnerOfVertex(const Kovan_Vector4& vertex, const Feature& other) {
  if (other.count == 1) return other.points[0];
  if (other.count == 2) return Kovan_Math_ClosestPointOnSegment(other.points[0], other.points[1], vertex);
  return ProjectOntoPlane(vertex, other.points);
}

// The table of feature pairs; points on the first feature go to `onFirst`.
int FeaturePairPoints(const Feature& first, const Feature& second, Kovan_Vector4* onFirst,
                      Kovan_Vector4* onSecond) {
  if (first.count == 1) {
    onFirst[0] = first.points[0];
    onSecond[0] = PartnerOfVertex(first.points[0], second);
    return 1;
  }
  if (second.count == 1) {
    onSecond[0] = second.points[0];
    onFirst[0] = PartnerOfVertex(second.points[0], first);
    return 1;
  }
  const Kovan_Vector4 firstEdge[2] = {first.points[0], first.points[1]};
  const Kovan_Vector4 secondEdge[2] = {second.points[0], second.points[1]};
  if (first.count == 2 && second.count == 2) {
    ClosestPointsOfSegments(first.points[0], first.points[1], second.points[0], second.points[1], onFirst,
                            onSecond);
    return 1;
  }
  if (first.count == 2)
    return Kovan_Physics_EdgeFaceContacts(firstEdge, second.count, second.points, onFirst, onSecond);
  if (second.count == 2)
    return Kovan_Physics_EdgeFaceContacts(secondEdge, first.count, first.points, onSecond, onFirst);
  return Kovan_Physics_FaceFaceContacts(second.points, first.count, first.points, onFirst, onSecond,
                                        second.count);
}

Feature BodyFeature(const Kovan_Physics_RigidBody& body, const Kovan_Vector4& n) {
  Feature feature;
  feature.count = body.GetSupportPoints(n, feature.points);
  return feature;
}

// Two boxes whose normal lies within about 18 degrees of a face axis of either box meet
// face to face. The single-box feature cut-offs turn a box tilted by about a degree
// against the normal into one vertex: it then rocks on one point, and when the normal is
// the other box's axis that vertex of a wide floor box lies far away from the contact.
constexpr float kFaceAxisCosine = 0.95f;
// Face points farther apart than this along the normal are not touching yet.
constexpr float kTouchMargin = 0.005f;

// The face of a box that meets a shape lying against n, and how closely its axis follows n.
Feature FaceAgainst(const Kovan_Physics_RigidBody& box, const Kovan_Vector4& n, float* alignment) {
  int best = 0;
  for (int i = 1; i < 3; ++i) {
    if (std::fabs(Kovan_Dot3(box.m_axOrientation[i], n)) >
        std::fabs(Kovan_Dot3(box.m_axOrientation[best], n)))
      best = i;
  }
  const Kovan_Vector4& axis = box.m_axOrientation[best];
  const float along = Kovan_Dot3(axis, n);
  *alignment = std::fabs(along);
  return BodyFeature(box, along >= 0.0f ? axis : -axis);
}

// Keeps the pairs whose points touch within the margin; returns the count kept.
int KeepTouchingPairs(Kovan_Vector4* onA, Kovan_Vector4* onB, int count, const Kovan_Vector4& normal) {
  int kept = 0;
  for (int i = 0; i < count; ++i) {
    if (Kovan_Dot3(onA[i] - onB[i], normal) > kTouchMargin) continue;
    onA[kept] = onA[i];
    onB[kept] = onB[i];
    ++kept;
  }
  return kept;
}

// Face-to-face points of two boxes: the face of the box whose axis follows the normal
// best is the reference, the other box's facing face is clipped by it. 0 when the
// normal is far from every face axis or the faces do not overlap.
int BoxFacePoints(Kovan_Vector4* onA, Kovan_Vector4* onB, const Kovan_Physics_RigidBody& a,
                  const Kovan_Physics_RigidBody& b, const Kovan_Vector4& normal) {
  float alignA = 0.0f, alignB = 0.0f;
  const Feature faceA = FaceAgainst(a, normal, &alignA);
  const Feature faceB = FaceAgainst(b, -normal, &alignB);
  if (std::max(alignA, alignB) < kFaceAxisCosine) return 0;
  const int count =
      alignA >= alignB
          ? Kovan_Physics_FaceFaceContacts(faceB.points, faceA.count, faceA.points, onA, onB, faceB.count)
          : Kovan_Physics_FaceFaceContacts(faceA.points, faceB.count, faceB.points, onB, onA, faceA.count);
  return KeepTouchingPairs(onA, onB, count, normal);
}

bool IsPlainBox(const Kovan_Physics_RigidBody& body) {
  return body.m_iShapeMode == kKovanShapeBox && !body.IsCharacter();
}

}  // namespace

int Kovan_Physics_ClipPolygonByPlane(const Kovan_Vector4& n, const Kovan_Vector4* points, float o, int count,
                                     Kovan_Vector4* out) {
  float distance[kKovanClipMostPoints + 1];
  bool anyInside = false;
  for (int i = 0; i < count; ++i) {
    distance[i] = Kovan_Dot3(n, points[i]) + o;
    anyInside = anyInside || distance[i] >= 0.0f;
  }
  if (!anyInside) return 0;
  int written = 0;
  for (int i = 0; i < count; ++i) {
    const int prev = (i + count - 1) % count;
    const bool inside = distance[i] >= 0.0f, prevInside = distance[prev] >= 0.0f;
    if (!inside && prevInside) out[written++] = Crossing(points[prev], points[i], distance[prev], n);
    if (inside) {
      if (!prevInside) out[written++] = Crossing(points[i], points[prev], distance[i], n);
      out[written++] = points[i];
    }
  }
  return written;
}

int Kovan_Physics_ClipSegmentByPlane(const Kovan_Vector4 (&segment)[2], Kovan_Vector4 (&out)[2], float o,
                                     const Kovan_Vector4& n) {
  const float e = Kovan_Dot3(n, segment[0]) + o, f = Kovan_Dot3(n, segment[1]) + o;
  if (e < 0.0f && f < 0.0f) return 0;
  out[0] = segment[0];
  out[1] = segment[1];
  if (e < 0.0f) out[0] = Crossing(segment[1], segment[0], f, n);
  if (f < 0.0f) out[1] = Crossing(segment[0], segment[1], e, n);
  return 2;
}

int Kovan_Physics_ClipPolygonByFace(Kovan_Vector4* out, int incidentCount, const Kovan_Vector4* face,
                                    int faceCount, const Kovan_Vector4* incident) {
  if (incidentCount < 3 || faceCount < 3 || incidentCount > kKovanClipMostPoints) return 0;
  Kovan_Vector4 n = Kovan_Cross3(face[1] - face[0], face[2] - face[0]);
  if (n.Normalise3() == 0.0f) return 0;
  // Each clip adds at most one point; the work buffers keep one spare for the check.
  Kovan_Vector4 buffers[2][kKovanClipMostPoints + 2];
  int count = incidentCount;
  std::copy(incident, incident + incidentCount, buffers[0]);
  const Kovan_Vector4 centre = FaceCentre(face, faceCount);
  int current = 0;
  for (int i = 0; i < faceCount; ++i) {
    const int prev = (i + faceCount - 1) % faceCount;
    Kovan_Vector4 side;
    float offset;
    SidePlane(face[prev], face[i], n, centre, &side, &offset);
    count = Kovan_Physics_ClipPolygonByPlane(side, buffers[current], offset, count, buffers[1 - current]);
    current = 1 - current;
    if (count == 0 || count > kKovanClipMostPoints) return 0;
  }
  std::copy(buffers[current], buffers[current] + count, out);
  return count;
}

int Kovan_Physics_ClipSegmentByFace(Kovan_Vector4 (&out)[2], const Kovan_Vector4* face, int faceCount,
                                    const Kovan_Vector4 (&segment)[2]) {
  if (faceCount < 3) return 0;
  Kovan_Vector4 n = Kovan_Cross3(face[1] - face[0], face[2] - face[0]);
  n.Normalise3();
  const Kovan_Vector4 centre = FaceCentre(face, faceCount);
  Kovan_Vector4 clipped[2] = {segment[0], segment[1]};
  for (int i = 0; i < faceCount; ++i) {
    const int prev = (i + faceCount - 1) % faceCount;
    Kovan_Vector4 side;
    float offset;
    SidePlane(face[prev], face[i], n, centre, &side, &offset);
    const Kovan_Vector4 input[2] = {clipped[0], clipped[1]};
    if (Kovan_Physics_ClipSegmentByPlane(input, clipped, offset, side) == 0) return 0;
  }
  out[0] = clipped[0];
  out[1] = clipped[1];
  return 2;
}

int Kovan_Physics_EdgeFaceContacts(const Kovan_Vector4 (&edge)[2], int faceCount, const Kovan_Vector4* face,
                                   Kovan_Vector4* edgeSide, Kovan_Vector4* faceSide) {
  Kovan_Vector4 clipped[2];
  if (Kovan_Physics_ClipSegmentByFace(clipped, face, faceCount, edge) < 2) return 0;
  for (int i = 0; i < 2; ++i) {
    edgeSide[i] = clipped[i];
    faceSide[i] = ProjectOntoPlane(clipped[i], face);
  }
  return 2;
}

int Kovan_Physics_FaceFaceContacts(const Kovan_Vector4* incident, int referenceCount,
                                   const Kovan_Vector4* reference, Kovan_Vector4* referenceSide,
                                   Kovan_Vector4* incidentSide, int incidentCount) {
  Kovan_Vector4 clipped[kKovanClipMostPoints];
  const int count =
      Kovan_Physics_ClipPolygonByFace(clipped, incidentCount, reference, referenceCount, incident);
  if (count <= 2) return 0;
  for (int i = 0; i < count; ++i) {
    incidentSide[i] = clipped[i];
    referenceSide[i] = ProjectOntoPlane(clipped[i], reference);
  }
  return count;
}

int Kovan_Physics_TriangleFeature(const Kovan_Vector4 (&triangle)[3], Kovan_Vector4 (&out)[3],
                                  const Kovan_Vector4& d) {
  Kovan_Vector4 n = Kovan_Cross3(triangle[1] - triangle[0], triangle[2] - triangle[0]);
  n.Normalise3();
  if (std::fabs(Kovan_Dot3(n, d)) > kWholeTriangleCosine) {
    for (int i = 0; i < 3; ++i) out[i] = triangle[i];
    return 3;
  }
  constexpr int kEdges[3][2] = {{2, 0}, {0, 1}, {1, 2}};
  for (const auto& edge : kEdges) {
    if (std::fabs(Kovan_Dot3(triangle[edge[1]] - triangle[edge[0]], d)) < kEdgeCosine) {
      out[0] = triangle[edge[0]];
      out[1] = triangle[edge[1]];
      return 2;
    }
  }
  int lowest = 0;
  for (int i = 1; i < 3; ++i) {
    if (Kovan_Dot3(triangle[i], d) < Kovan_Dot3(triangle[lowest], d)) lowest = i;
  }
  out[0] = triangle[lowest];
  return 1;
}

int Kovan_Physics_BodyBodyContactPoints(Kovan_Vector4* onA, Kovan_Vector4* onB,
                                        const Kovan_Physics_RigidBody& a, const Kovan_Physics_RigidBody& b,
                                        const Kovan_Vector4& normal) {
  if (IsPlainBox(a) && IsPlainBox(b)) {
    const int count = BoxFacePoints(onA, onB, a, b, normal);
    if (count > 0) return count;
  }
  return FeaturePairPoints(BodyFeature(a, normal), BodyFeature(b, -normal), onA, onB);
}

int Kovan_Physics_BodyTriangleContactPoints(Kovan_Vector4* onBody, Kovan_Vector4* onTriangle,
                                            const Kovan_Physics_RigidBody& body,
                                            const Kovan_Vector4 (&triangle)[3], const Kovan_Vector4& normal) {
  Feature triangleFeature;
  Kovan_Vector4 points[3];
  triangleFeature.count = Kovan_Physics_TriangleFeature(triangle, points, -normal);
  std::copy(points, points + 3, triangleFeature.points);
  return FeaturePairPoints(BodyFeature(body, normal), triangleFeature, onBody, onTriangle);
}
