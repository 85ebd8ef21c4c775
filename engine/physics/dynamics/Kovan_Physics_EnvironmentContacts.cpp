/*
 * Turns nearby level geometry into contact clusters on a body, then uses those clusters to move
 * the body out and correct its velocity. Generation brings the world box and, for polyhedra, the
 * world vertices up to date, then tests them against the cached triangles, corners and edges. Each
 * contact sets flags on the body and adds a point to its clusters, with the normal pointing from
 * the level toward the body; triangle hits can also leave a touch record for the game. Push-out
 * and velocity resolution look at the clusters and not at the level, so generation has to run
 * before them.
 */
#include "engine/physics/dynamics/Kovan_Physics_EnvironmentContacts.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/collision/Kovan_Physics_Environment.h"
#include "engine/physics/collision/Kovan_Physics_NarrowPhase.h"
#include "engine/physics/dynamics/Kovan_Physics_CollisionFX_Report.h"
#include "engine/physics/dynamics/Kovan_Physics_ContactCluster.h"
#include "engine/physics/dynamics/Kovan_Physics_ContactRecords.h"
#include "engine/physics/dynamics/Kovan_Physics_RigidBody.h"
#include "engine/physics/mpr/Kovan_Physics_SphereSet.h"
#include "engine/physics/world/Kovan_Physics_World.h"

namespace {

using namespace Kovan_Physics_BodyFlag;

// Cosine of 135 degrees: with a unit gravity direction, a surface is ground while its normal lies
// within 45 degrees of straight up.
constexpr float kGroundLimit = -0.70710677f;
constexpr float kCacheMargin = 0.1f;
// A vertex counts only when its normal faces the triangle, more than about 96 degrees away from
// the triangle's normal; vertices on the far side of the body are passed over.
constexpr float kVertexFacing = -0.1f;
constexpr float kVertexRayReach = 2.0f;
constexpr float kPushOutSkin = 0.0002f;
constexpr float kPushOutShare = 0.5f;
constexpr int kPushOutIterations = 9;
constexpr float kPushOutSettleDepth = 0.05f;
constexpr float kPushOutTurn = 0.1f;
constexpr float kNoBounceSpeed = 0.01f;
constexpr int kVelocityIterations = 10;
constexpr int kMostResolvedPoints = 50;
constexpr float kVelocitySnap = 1e-4f;

// One contact point as the velocity solve sees it. The values are computed once, because the solve
// changes velocities but not the pose.
struct ResolvePoint {
  Kovan_Vector4 offset;
  Kovan_Vector4 normal;
  float effectiveMass;
  float target;
};

// False when the environment has no vertices for the id or the corners give no usable normal, so
// callers skip the triangle. The normal follows the corner order.
bool CachedTriangle(uint32_t id, Kovan_Physics_Triangle& triangle, Kovan_Vector4& normal) {
  if (!Kovan_Physics_GetEnvironment().GetTriangleVertices(id, triangle.m_axCorners)) return false;
  normal = Kovan_Cross3(triangle.m_axCorners[1] - triangle.m_axCorners[0],
                        triangle.m_axCorners[2] - triangle.m_axCorners[0]);
  return normal.Normalise3() > 0.0f;
}

Kovan_Bounds TriangleBounds(const Kovan_Physics_Triangle& triangle) {
  Kovan_Bounds bounds;
  for (const Kovan_Vector4& corner : triangle.m_axCorners) bounds.Extend(corner.XYZ());
  return bounds;
}

// The id packs the mesh index in the high 16 bits and the vertex index in the low 16: 0x00020005
// is vertex 5 of mesh 2.
Kovan_Vector4 EnvironmentVertex(uint32_t id) {
  return Kovan_Physics_GetEnvironment().GetVertex(id >> 16, id & 0xFFFF);
}

// Callers test this before EnvironmentVertex, so that a cached id whose mesh index is past the
// current mesh count is skipped.
bool VertexIdValid(uint32_t id) { return (id >> 16) < Kovan_Physics_GetEnvironment().GetMeshCount(); }

// A front hit of the ray at a distance in [0, most].
bool FrontHitWithin(const Kovan_Vector4& origin, const Kovan_Vector4& direction,
                    const Kovan_Physics_Triangle& triangle, float most) {
  bool front = false;
  float t = 0.0f;
  return Kovan_Physics_RayTriangle(origin, direction, triangle, front, t) && front && t >= 0.0f && t <= most;
}

// Polyhedron vertices against the cached triangles, swept from the start of the step.
void GenerateVertexContacts(Kovan_Physics_RigidBody& body) {
  // Needs the start and world vertices and the world box to be current; they are read here, not
  // refreshed.
  const Kovan_Physics_Polyhedron& polyhedron = *body.m_pShape->m_pPolyhedron;
  for (const Kovan_Physics_CachedTriangle* cached = body.m_xEnvironmentCache.GetTriangles();
       cached != nullptr; cached = cached->m_pxNext) {
    Kovan_Physics_Triangle triangle;
    Kovan_Vector4 u;
    if (!CachedTriangle(cached->m_uTriangleId, triangle, u) ||
        !TriangleBounds(triangle).Overlaps(body.m_xWorldBox))
      continue;
    for (uint32_t i = 0; i < polyhedron.m_uVertexCount; ++i) {
      const Kovan_Vector4 vertexNormal = polyhedron.m_pxVertexNormals[i].RotateByRows(body.m_axOrientation);
      if (!(Kovan_Dot3(u, vertexNormal) < kVertexFacing)) continue;
      const Kovan_Vector4& start = body.m_pxStartVertices[i];
      const Kovan_Vector4& point = body.m_pxWorldVertices[i];
      const Kovan_Vector4 motion = point - start;
      // How far the vertex lies behind the triangle's plane: for a floor at height 0 and a vertex
      // at -0.02 it is 0.02. A vertex exactly on the plane, at depth 0, still goes on to the ray
      // tests.
      const float depth = Kovan_Dot3(triangle.m_axCorners[0] - point, u);
      if (depth < 0.0f) continue;
      const float moved = motion.Length3();
      // The ray begins one step of motion before the start position and is two motions long, so it
      // ends exactly at the current vertex. The extra lead catches a vertex that was already on or
      // slightly behind the triangle when the step began.
      bool touches = moved > 0.0f && FrontHitWithin(start - motion, motion * (1.0f / moved), triangle,
                                                    kVertexRayReach * moved);
      if (!touches) {
        // A vertex that did not move, or whose path missed, still touches when the line from the
        // body's centre to it passes through the front of the triangle.
        const Kovan_Vector4 r = point - body.m_xCentre;
        const float reach = r.Length3();
        touches = reach > 0.0f && FrontHitWithin(body.m_xCentre, r * (1.0f / reach), triangle, reach);
      }
      if (!touches) continue;
      Kovan_Physics_RecordEnvironmentContact(body, cached->m_uTriangleId, u, point);
      Kovan_Physics_AddEnvironmentContact(body, point, u, depth);
    }
  }
}

// Cached level corners inside the polyhedron, pushed out through its nearest face.
void GenerateFaceContacts(Kovan_Physics_RigidBody& body) {
  const Kovan_Physics_Polyhedron& polyhedron = *body.m_pShape->m_pPolyhedron;
  for (const Kovan_Physics_CachedVertex* cached = body.m_xEnvironmentCache.GetVertices(); cached != nullptr;
       cached = cached->m_pxNext) {
    if (!VertexIdValid(cached->m_uVertexId)) continue;
    const Kovan_Vector4 v = EnvironmentVertex(cached->m_uVertexId);
    if (!body.m_xWorldBox.ContainsPoint(v.XYZ())) continue;
    // Looks for the face with the least distance to the corner, which is the shortest way out. The
    // loop stops at the first face that has the corner outside it, and then no contact is made.
    float nearest = 1e30f;
    Kovan_Vector4 nearestNormal = {};
    bool inside = true;
    for (uint32_t f = 0; f < polyhedron.m_uFaceCount && inside; ++f) {
      const Kovan_Vector4 n = polyhedron.m_pxFaceNormals[f].RotateByRows(body.m_axOrientation);
      // Any corner of a face lies on its plane, so the first index of the triple is enough.
      const float d = Kovan_Dot3(n, body.m_pxWorldVertices[polyhedron.m_puFaceIndices[f * 3]] - v);
      inside = d >= 0.0f;
      if (d < nearest) {
        nearest = d;
        nearestNormal = n;
      }
    }
    // The face normal points out of the body, so it is negated to push the body away from the
    // corner. No touch record is made, since a corner has no triangle id.
    if (inside && polyhedron.m_uFaceCount > 0)
      Kovan_Physics_AddEnvironmentContact(body, v, -nearestNormal, nearest);
  }
}

// Polyhedron edges crossing cached level edges.
void GenerateEdgeContacts(Kovan_Physics_RigidBody& body) {
  const Kovan_Physics_Polyhedron& polyhedron = *body.m_pShape->m_pPolyhedron;
  for (const Kovan_Physics_CachedEdge* cached = body.m_xEnvironmentCache.GetEdges(); cached != nullptr;
       cached = cached->m_pxNext) {
    if (!VertexIdValid(cached->m_uVertexA) || !VertexIdValid(cached->m_uVertexB)) continue;
    const Kovan_Vector4 a = EnvironmentVertex(cached->m_uVertexA), b = EnvironmentVertex(cached->m_uVertexB);
    Kovan_Bounds edgeBounds;
    edgeBounds.Extend(a.XYZ());
    edgeBounds.Extend(b.XYZ());
    if (!edgeBounds.Overlaps(body.m_xWorldBox)) continue;
    const Kovan_Vector4 e = b - a;
    const float length = e.Length3();
    if (length == 0.0f) continue;
    const Kovan_Vector4 f = e * (1.0f / length);
    for (uint32_t k = 0; k < polyhedron.m_uEdgeCount; ++k) {
      const Kovan_Physics_PolyhedronEdge& edge = polyhedron.m_pxEdges[k];
      const Kovan_Vector4& A = body.m_pxWorldVertices[edge.first];
      const Kovan_Vector4& B = body.m_pxWorldVertices[edge.second];
      bool front = false;
      float t = 0.0f;
      // The triangle between the polyhedron edge and the body's centre: a level edge that does not
      // pass through it does not cut into the body below this edge. Either side may be hit, so the
      // front flag is ignored.
      const Kovan_Physics_Triangle fan = {{A, B, body.m_xCentre}};
      if (!Kovan_Physics_RayTriangle(a, f, fan, front, t) || t < 0.0f || t > length) continue;
      // Both parameters must lie strictly inside their edges; the ends are corners, which the
      // vertex and face passes deal with.
      float s = 0.0f, w = 0.0f;
      if (!Kovan_Physics_SegmentsCross(A, B, a, b, s, w) || !(s > 0.0f && s < 1.0f && w > 0.0f && w < 1.0f))
        continue;
      const Kovan_Vector4 E = A + (B - A) * s;
      // The push direction is perpendicular to both edges. It is turned against the outward normal
      // of the polyhedron edge, so that it points into the body.
      Kovan_Vector4 N = Kovan_Cross3(e, B - A);
      N.Normalise3();
      if (Kovan_Dot3(edge.normal.RotateByRows(body.m_axOrientation), N) > 0.0f) N = -N;
      // The distance along N from the body's edge point to the level's edge point; moving the body
      // by N times this depth brings the two together. It is tested before classifying, so a
      // separated pair sets no contact flag.
      const float depth = Kovan_Dot3(a + e * w - E, N);
      if (depth <= 0.0f) continue;
      Kovan_Physics_ClassifyContactNormal(body, N);
      Kovan_Physics_AddClusterPoint(&body.m_pClusters, body.m_xCentre, E, N, depth);
    }
  }
}

// The long axis of a multi-sphere body and its half extent.
void LongAxis(const Kovan_Physics_RigidBody& body, Kovan_Vector4* axis, float* half) {
  // Ties go to the later axis: extents (1, 1, 0.5) choose y, and (1, 1, 1) choose z.
  const Kovan_Vector4 e = body.GetHalfExtents();
  int k = 2;
  if (e.x > e.y && e.x > e.z) {
    k = 0;
  } else if (e.y > e.z) {
    k = 1;
  }
  *axis = body.m_axOrientation[k];
  *half = k == 0 ? e.x : (k == 1 ? e.y : e.z);
}

void GenerateSphereContacts(Kovan_Physics_RigidBody& body) {
  Kovan_Physics_SphereSet set;
  set.FromBody(body);
  const float r = set.radius;
  Kovan_Vector4 axis = {};
  float half = 0.0f;
  if (set.count > 1) LongAxis(body, &axis, &half);
  for (const Kovan_Physics_CachedTriangle* cached = body.m_xEnvironmentCache.GetTriangles();
       cached != nullptr; cached = cached->m_pxNext) {
    Kovan_Physics_Triangle triangle;
    Kovan_Vector4 d;
    if (!CachedTriangle(cached->m_uTriangleId, triangle, d)) continue;
    for (uint32_t i = 0; i < set.count; ++i) {
      bool front = false;
      float t = 0.0f;
      // Each sphere centre is cast straight at the triangle's plane, so t is its height above the
      // plane: with radius 0.5 and t 0.45 the depth is 0.05. A centre already behind the triangle
      // gives no contact here.
      if (!Kovan_Physics_RayTriangle(set.centres[i], -d, triangle, front, t) || !front || t < 0.0f ||
          !(r - t > 0.0f)) {
        continue;
      }
      const Kovan_Vector4 q = set.centres[i] - d * t;
      Kovan_Physics_RecordEnvironmentContact(body, cached->m_uTriangleId, d, q);
      Kovan_Physics_AddEnvironmentContact(body, q, d, r - t);
    }
    // A multi-sphere body is also tested along its long axis from the centre, which finds
    // triangles that cross the axis between or beyond the spheres.
    if (set.count <= 1) continue;
    bool front = false;
    float t = 0.0f;
    if (!Kovan_Physics_RayTriangle(body.m_xCentre, axis, triangle, front, t)) continue;
    // A triangle ahead of the centre must show its front, one behind it (negative t) its back;
    // both then face the centre. With half extent 1, t = 0.9 gives depth 0.1 and normal -axis, and
    // t = -0.9 gives depth 0.1 and normal +axis.
    const bool frontHit = front && t >= 0.0f && half - t > 0.0f;
    const bool backHit = !front && t < 0.0f && half + t > 0.0f;
    if (!frontHit && !backHit) continue;
    const Kovan_Vector4 p = body.m_xCentre + axis * t;
    const Kovan_Vector4 normal = frontHit ? -axis : axis;
    Kovan_Physics_RecordEnvironmentContact(body, cached->m_uTriangleId, normal, p);
    Kovan_Physics_AddEnvironmentContact(body, p, normal, frontHit ? half - t : half + t);
  }
  for (const Kovan_Physics_CachedEdge* cached = body.m_xEnvironmentCache.GetEdges(); cached != nullptr;
       cached = cached->m_pxNext) {
    if (!VertexIdValid(cached->m_uVertexA) || !VertexIdValid(cached->m_uVertexB)) continue;
    const Kovan_Vector4 a = EnvironmentVertex(cached->m_uVertexA), b = EnvironmentVertex(cached->m_uVertexB);
    for (uint32_t i = 0; i < set.count; ++i) {
      const Kovan_Vector4 q = Kovan_Math_ClosestPointOnSegment(a, b, set.centres[i]);
      const Kovan_Vector4 l = set.centres[i] - q;
      const float squared = Kovan_Dot3(l, l);
      // A centre exactly on the edge gives no direction to push along, and its zero length would
      // be divided by below, so it is skipped.
      if (!(squared > 0.0f && squared < r * r)) continue;
      const float length = std::sqrt(squared);
      const Kovan_Vector4 n = l * (1.0f / length);
      Kovan_Physics_ClassifyContactNormal(body, n);
      Kovan_Physics_AddClusterPoint(&body.m_pClusters, body.m_xCentre, q, n, r - length);
    }
  }
}

// The impulse along n that changes the speed of the point at r by one unit, counting both the
// linear and the turning response. When r is parallel to n the turning part vanishes and the
// result is the plain effective mass. An immovable body gives 0, which the velocity solve skips.
float EffectiveMassAlong(const Kovan_Physics_RigidBody& body, const Kovan_Vector4& r,
                         const Kovan_Vector4& n) {
  const Kovan_Vector4 turn =
      Kovan_Physics_Basis::MultiplyTensor(body.m_axWorldInvInertia, Kovan_Cross3(r, n));
  const float k = body.EffectiveInverseMass() + Kovan_Dot3(n, Kovan_Cross3(turn, r));
  return k != 0.0f ? 1.0f / k : 0.0f;
}

// Negative while the point moves into the surface, positive while it leaves.
float NormalSpeed(const Kovan_Physics_RigidBody& body, const Kovan_Vector4& r, const Kovan_Vector4& n) {
  return Kovan_Dot3(n, body.m_xVelocity + Kovan_Cross3(body.m_xAngularVelocity, r));
}

void SnapSmall(Kovan_Vector4& v) {
  if (v.Length3() < kVelocitySnap) v = {};
}

}  // namespace

void Kovan_Physics_ClearEnvironmentCache(Kovan_Physics_RigidBody& body) { body.m_xEnvironmentCache.Clear(); }

void Kovan_Physics_RefreshEnvironmentCache(Kovan_Physics_RigidBody& body, const Kovan_Bounds& box) {
  body.m_xEnvironmentCache.Update(box, kCacheMargin);
}

float Kovan_Physics_SweepBodyThroughEnvironment(Kovan_Physics_RigidBody& body, const Kovan_Vector4& direction,
                                                float distance) {
  Kovan_Physics_SphereSet set;
  set.FromBody(body);
  Kovan_Vector4 normal;
  int32_t triangleId = -1;
  bool edge = false;
  // Only the free distance is kept; the normal, triangle id and edge flag of the hit are dropped.
  return set.SweepEnvironment(direction, distance, body.m_xEnvironmentCache, &normal, &triangleId, &edge);
}

void Kovan_Physics_GenerateEnvironmentContacts(Kovan_Physics_RigidBody& body) {
  // The passes below reject level geometry by the world box, so it has to be current first.
  body.UpdateWorldBox(true);
  if (body.m_pShape == nullptr) return;
  if (body.m_iShapeMode == kKovanShapeSphere || body.m_iShapeMode == kKovanShapeMultiSphere) {
    GenerateSphereContacts(body);
    return;
  }
  body.UpdateOrigin();
  // The vertex, face and edge passes work on the world vertices, so these are filled from the
  // present pose before the passes run. Sphere shapes do not use them and have already returned.
  body.FillWorldVertices(body.m_pxWorldVertices);
  Kovan_Physics_GeneratePolyhedronContacts(body);
}

void Kovan_Physics_GeneratePolyhedronContacts(Kovan_Physics_RigidBody& body) {
  if (body.m_pShape == nullptr) return;
  GenerateVertexContacts(body);
  GenerateFaceContacts(body);
  GenerateEdgeContacts(body);
}

// Flags are set here and never cleared, so one ground contact keeps the body on the ground
// whatever normals follow.
void Kovan_Physics_ClassifyContactNormal(Kovan_Physics_RigidBody& body, const Kovan_Vector4& normal) {
  const bool ground = Kovan_Dot3(normal, body.GetGravityDirection()) < kGroundLimit;
  body.Set(ground ? (kGroundContact | kAnyContact | kOnGround) : kAnyContact, true);
}

void Kovan_Physics_AddEnvironmentContact(Kovan_Physics_RigidBody& body, const Kovan_Vector4& point,
                                         const Kovan_Vector4& normal, float depth) {
  Kovan_Physics_ClassifyContactNormal(body, normal);
  // The centre is the offset point, so the cluster's plane offset minus the centre along the
  // normal gives this depth now and the remaining depth after the body has moved.
  Kovan_Physics_AddClusterPoint(&body.m_pClusters, body.m_xCentre, point, normal, depth);
}

// The contact flag is set even for a static body, which gets neither report nor record. The impact
// report and the touch record depend on separate flags, so a body may have one without the other.
void Kovan_Physics_RecordEnvironmentContact(Kovan_Physics_RigidBody& body, uint32_t triangleId,
                                            const Kovan_Vector4& normal, const Kovan_Vector4& point) {
  body.Set(kAnyContact, true);
  if (body.IsStatic()) return;
  if (body.Has(kReportImpacts) && !body.Has(kImpactReported)) {
    body.Set(kImpactReported, true);
    // The speed comes from the distance really covered in the step, not from the stored velocity:
    // 0.1 units in a step of 1/60 make 6 per second.
    const Kovan_Vector4 velocity =
        (body.m_xCentre - body.m_xPrevCentre) * (1.0f / Kovan_Physics_GetStepLength());
    Kovan_Physics_ReportEnvironmentImpact(point, velocity, normal, body.m_uOwnerEntity, triangleId);
  }
  if (!body.Has(kRecordEnvironmentContacts)) return;
  for (const Kovan_Physics_EnvironmentContact* record = body.m_pEnvironmentContacts; record != nullptr;
       record = record->m_pNext) {
    // The first contact with a triangle keeps its record; later points on the same triangle do not
    // change the normal.
    if (record->m_uTriangleId == triangleId) return;
  }
  Kovan_Physics_EnvironmentContact* record = Kovan_Physics_NewEnvironmentContact();
  if (record == nullptr) return;
  record->m_xNormal = normal;
  record->m_uTriangleId = triangleId;
  record->m_pNext = body.m_pEnvironmentContacts;
  body.m_pEnvironmentContacts = record;
}

// A character takes the whole displacement and never turns. Another body takes half of it as
// movement and adds a small turn about the centre, driven by the mean contact point.
void Kovan_Physics_PushOutMove(Kovan_Physics_RigidBody& body, const Kovan_Vector4& displacement,
                               const Kovan_Vector4* points, uint32_t count) {
  if (body.IsCharacter()) {
    body.m_xCentre = body.m_xCentre + displacement;
    return;
  }
  // Also guards the divisions below by the point count and by the inverse mass.
  if (body.IsFixed() || body.m_fInverseMass == 0.0f || count == 0) return;
  Kovan_Vector4 mean = {};
  for (uint32_t i = 0; i < count; ++i) mean = mean + points[i];
  // The lever arm is taken before the centre moves.
  const Kovan_Vector4 r = mean * (1.0f / static_cast<float>(count)) - body.m_xCentre;
  body.m_xCentre = body.m_xCentre + displacement * 0.5f;
  const Kovan_Vector4 twist = Kovan_Cross3(r, displacement * kPushOutTurn);
  // Dividing by the inverse mass cancels the mass inside the inverse inertia, so the turn depends
  // on the body's shape and size, not its weight.
  const Kovan_Vector4 w =
      Kovan_Physics_Basis::MultiplyTensor(body.m_axWorldInvInertia, twist) * (1.0f / body.m_fInverseMass);
  Kovan_Physics_Basis::Turn(body.m_axOrientation, w);
  body.ApplyRotationLock();
  // Comes last, because the world inertia depends on the orientation that the turn and the
  // rotation lock have just changed.
  body.UpdateWorldInertia();
}

void Kovan_Physics_PushOut(Kovan_Physics_RigidBody& body) {
  // Each pass leaves half of depth plus skin on a character's plane: from depth 0.1, nine passes
  // leave 0.1002 / 512 - 0.0002, just below zero. Other bodies move a quarter per pass, since
  // PushOutMove halves the displacement again.
  for (int iteration = 0; iteration < kPushOutIterations && body.m_pClusters != nullptr; ++iteration) {
    float deepest = 0.0f;
    bool pushed = false;
    for (Kovan_Physics_ContactCluster* cluster = body.m_pClusters; cluster != nullptr;
         cluster = cluster->m_pNext) {
      // Measured again from the current centre, so a cluster sees what the clusters before it have
      // already moved. No new collision test is needed.
      const float depth = cluster->m_fPlaneOffset - Kovan_Dot3(cluster->m_xNormal, body.m_xCentre);
      if (depth <= 0.0f) continue;
      pushed = true;
      deepest = std::max(deepest, depth);
      Kovan_Physics_PushOutMove(body, cluster->m_xNormal * ((depth + kPushOutSkin) * kPushOutShare),
                                cluster->m_axPoints, cluster->m_uPointCount);
    }
    // A character goes on until no plane is penetrated or the passes run out; another body stops
    // after a pass whose greatest depth was under the settle depth, leaving a shallow overlap.
    if (!pushed || (!body.IsCharacter() && deepest < kPushOutSettleDepth)) return;
  }
}

void Kovan_Physics_ResolveContactVelocities(Kovan_Physics_RigidBody& body, bool noBounce) {
  // A character that does not rotate keeps its velocity here.
  if (body.IsCharacter() && !body.Has(kCharacterRotates)) return;
  Kovan_Vector4 reference = body.m_xCentre;
  if (body.IsCharacter()) {
    body.UpdateOrigin();
    // A rotating character turns about its origin, so its offsets are measured from there instead
    // of from the centre.
    reference = body.m_xOrigin;
  }
  ResolvePoint points[kMostResolvedPoints];
  int count = 0;
  for (const Kovan_Physics_ContactCluster* cluster = body.m_pClusters; cluster != nullptr;
       cluster = cluster->m_pNext) {
    // Points beyond the array are left out; the newest clusters come first in the list, so the
    // oldest are the ones dropped.
    for (uint32_t i = 0; i < cluster->m_uPointCount && count < kMostResolvedPoints; ++i) {
      ResolvePoint& point = points[count++];
      point.offset = cluster->m_axPoints[i] - reference;
      point.normal = cluster->m_xNormal;
      point.effectiveMass = EffectiveMassAlong(body, point.offset, point.normal);
      const float speed = NormalSpeed(body, point.offset, point.normal);
      const bool bounce = !noBounce && speed <= -kNoBounceSpeed;
      // All targets are set before any impulse, so the bounce uses the original approach speed.
      // With restitution 0.3, a speed of -2 aims for 0.6 and -0.005 aims for 0; a point leaving at
      // 1 keeps 1.
      point.target = speed >= 0.0f ? speed : (bounce ? -speed * body.m_fRestitution : 0.0f);
    }
  }
  // A single point reaches its target with one impulse. Several points disturb one another, so
  // they are visited repeatedly.
  const int iterations = count == 1 ? 1 : kVelocityIterations;
  for (int iteration = 0; iteration < iterations; ++iteration) {
    for (int i = 0; i < count; ++i) {
      const ResolvePoint& point = points[i];
      if (point.effectiveMass <= 0.0f) continue;
      // The speed is read afresh because earlier impulses have changed it. The impulse may be
      // negative, which draws a point back to its target after others pushed it beyond.
      const float j = (point.target - NormalSpeed(body, point.offset, point.normal)) * point.effectiveMass;
      const Kovan_Vector4 impulse = point.normal * j;
      body.m_xVelocity = body.m_xVelocity + impulse * body.EffectiveInverseMass();
      body.m_xAngularVelocity =
          body.m_xAngularVelocity +
          Kovan_Physics_Basis::MultiplyTensor(body.m_axWorldInvInertia, Kovan_Cross3(point.offset, impulse));
    }
  }
  // Runs even when there are no points, so tiny leftover motion ends in a full stop.
  SnapSmall(body.m_xAngularVelocity);
  SnapSmall(body.m_xVelocity);
}
