/*
 * Stands in for a box or body with one to four equal spheres and finds how far they can travel
 * through the cached level geometry. A set is filled from a box or a body first; a sweep leaves it
 * where it is. Both public sweeps run the same pass, triangles before edges, with one shrinking
 * best distance, and differ only in the callbacks that record what was hit. The direction is taken
 * as a unit vector, since ray parameters are compared with radii and distances.
 */
#include "engine/physics/mpr/Kovan_Physics_SphereSet.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/collision/Kovan_Physics_Environment.h"
#include "engine/physics/collision/Kovan_Physics_EnvironmentCache.h"
#include "engine/physics/collision/Kovan_Physics_NarrowPhase.h"
#include "engine/physics/dynamics/Kovan_Physics_RigidBody.h"

namespace {

// Squared, so corners closer than 0.001 count as the same.
constexpr float kSharedCornerSquared = 1e-6f;

// Spheres along -unit from centre + reach unit to centre - reach unit.
void PlaceAlong(Kovan_Physics_SphereSet& set, const Kovan_Vector4& centre, const Kovan_Vector4& axis,
                float length, float radius) {
  Kovan_Vector4 unit = axis;
  unit.Normalise3();
  // Length 3 and radius 1 give 4 spheres with reach 2 and spacing 4/3, at 2, 0.67, -0.67 and -2
  // along the axis. At least two are placed, which also keeps the spacing's divisor above zero.
  uint32_t count = static_cast<uint32_t>(length / radius) + 1;
  count = count <= 2 ? 2 : (count >= 4 ? 4 : 3);
  const float reach = length - radius;
  const float spacing = 2.0f * reach / static_cast<float>(count - 1);
  set.count = count;
  set.radius = radius;
  for (uint32_t i = 0; i < count; ++i)
    set.centres[i] = centre + unit * (reach - spacing * static_cast<float>(i));
}

bool TriangleOf(uint32_t id, Kovan_Physics_Triangle& triangle) {
  return Kovan_Physics_GetEnvironment().GetTriangleVertices(id, triangle.m_axCorners);
}

uint16_t FaceFlagsOf(uint32_t id) {
  // Id 0x00030005 splits into 3 and 2. Bit 0 is dropped, so ids that differ only there share their
  // flags.
  return Kovan_Physics_GetEnvironment().GetFaceFlags(id >> 16, (id >> 1) & 0x7FFF);
}

Kovan_Vector4 UnitNormal(const Kovan_Physics_Triangle& triangle) {
  Kovan_Vector4 n;
  Kovan_Physics_TriangleNormal(triangle, n);
  return n;
}

bool NearlySame(const Kovan_Vector4& a, const Kovan_Vector4& b) {
  const Kovan_Vector4 d = a - b;
  return Kovan_Dot3(d, d) < kSharedCornerSquared;
}

// Whether two corners of the triangle lie on the edge's end points.
bool SharesEdge(const Kovan_Physics_Triangle& triangle, const Kovan_Vector4& a, const Kovan_Vector4& b) {
  // Corners are matched by position, not by index, so triangles with their own copies of the
  // vertices are found too.
  int shared = 0;
  for (const Kovan_Vector4& corner : triangle.m_axCorners)
    shared += (NearlySame(corner, a) || NearlySame(corner, b)) ? 1 : 0;
  return shared >= 2;
}

// What the triangle pass found: a closer front hit, or a touch that ends the sweep.
enum class TriangleHit { None, Closer, Touching };

TriangleHit SweepTriangle(const Kovan_Physics_SphereSet& set, const Kovan_Physics_Triangle& triangle,
                          const Kovan_Vector4& n, const Kovan_Vector4& direction, float* best) {
  // Pushing the face out by the radius turns the sphere into a ray from its centre. The rounded
  // rim around the face is not covered by this; SweepEdge handles it.
  Kovan_Physics_Triangle moved = triangle;
  for (Kovan_Vector4& corner : moved.m_axCorners) corner = corner + n * set.radius;
  TriangleHit result = TriangleHit::None;
  for (uint32_t i = 0; i < set.count; ++i) {
    bool front = false;
    float t = 0.0f;
    if (!Kovan_Physics_RayTriangle(set.centres[i], direction, moved, front, t)) continue;
    if (t >= 0.0f && front) {
      // An equal distance is accepted, so the later of two level triangles is the one reported.
      if (*best >= t) {
        *best = t;
        result = TriangleHit::Closer;
      }
    } else if (t > -set.radius) {
      return TriangleHit::Touching;
    }
  }
  return result;
}

// The closest edge hit below `best`: the fraction g of the sweep and the normal.
bool SweepEdge(const Kovan_Physics_SphereSet& set, const Kovan_Vector4& a, const Kovan_Vector4& b,
               const Kovan_Vector4& direction, float best, float* g, Kovan_Vector4* normal) {
  bool hit = false;
  for (uint32_t i = 0; i < set.count; ++i) {
    Kovan_Vector4 contact;
    float f = 1.0f;
    // The sweep is cut to the best distance so far, so f is a fraction of it: best 4 and f 0.25
    // mean a hit at 1.
    if (!Kovan_Physics_SweptSphereEdgeAndEnds(set.radius, set.centres[i], direction * best, a, b, contact, f))
      continue;
    const float distance = f * best;
    // Only a strictly shorter distance counts, so a triangle hit at the same distance keeps its
    // place.
    if (distance >= best || (hit && distance >= *g)) continue;
    *g = distance;
    *normal = set.centres[i] + direction * distance - contact;
    normal->Normalise3();
    hit = true;
  }
  return hit;
}

bool EdgeCorners(const Kovan_Physics_CachedEdge& edge, Kovan_Vector4* a, Kovan_Vector4* b) {
  const Kovan_Physics_Environment& env = Kovan_Physics_GetEnvironment();
  // The upper half of a packed vertex index is the mesh; an edge whose mesh is out of range is
  // skipped by the sweep.
  if ((edge.m_uVertexA >> 16) >= env.GetMeshCount() || (edge.m_uVertexB >> 16) >= env.GetMeshCount())
    return false;
  *a = env.GetVertex(edge.m_uVertexA >> 16, edge.m_uVertexA & 0xFFFF);
  *b = env.GetVertex(edge.m_uVertexB >> 16, edge.m_uVertexB & 0xFFFF);
  return true;
}

float FinalGap(float best, float distance) {
  // An unchanged distance means nothing shortened the sweep, so the whole of it is free; otherwise
  // a small gap is held back, but never below zero.
  if (best == distance) return best;
  return std::max(best - kKovanSweepGap, 0.0f);
}

// The sweep shared by both forms: the cached triangles (front faces only, pushed out by
// the radius), then the cached edges. `onTriangle` (id, normal) hears of each closer or
// touching triangle, `onEdge` (a, b, normal) of each closer edge.
template <typename OnTriangle, typename OnEdge>
float SweepCache(const Kovan_Physics_SphereSet& set, const Kovan_Vector4& direction, float distance,
                 const Kovan_Physics_EnvironmentCache& cache, OnTriangle onTriangle, OnEdge onEdge) {
  float best = distance;
  // An empty set meets nothing and gets the full distance.
  if (set.count == 0) return best;
  for (const Kovan_Physics_CachedTriangle* cached = cache.GetTriangles(); cached != nullptr;
       cached = cached->m_pxNext) {
    Kovan_Physics_Triangle triangle;
    if (!TriangleOf(cached->m_uTriangleId, triangle)) continue;
    const Kovan_Vector4 n = UnitNormal(triangle);
    // Skips faces the motion runs along or leaves from behind. The negated test also drops a
    // normal that is not a number, which a plain <= would let through.
    if (!(-Kovan_Dot3(n, direction) > 0.0f)) continue;
    const TriangleHit hit = SweepTriangle(set, triangle, n, direction, &best);
    if (hit == TriangleHit::None) continue;
    onTriangle(cached->m_uTriangleId, n);
    // No later result can be shorter, so the edges are not visited and this triangle stays the
    // reported one.
    if (hit == TriangleHit::Touching) return 0.0f;
  }
  // Edges come second so that they are swept only up to the nearest face and replace its hit only
  // when closer.
  for (const Kovan_Physics_CachedEdge* cached = cache.GetEdges(); cached != nullptr;
       cached = cached->m_pxNext) {
    Kovan_Vector4 a, b, edgeNormal;
    float g = best;
    if (!EdgeCorners(*cached, &a, &b) || !SweepEdge(set, a, b, direction, best, &g, &edgeNormal)) continue;
    onEdge(a, b, edgeNormal);
    best = g;
  }
  return FinalGap(best, distance);
}

}  // namespace

void Kovan_Physics_SphereSet::FromBox(const Kovan_OrientedBox& box, bool severalSpheres) {
  const float largest = std::max({box.halfExtents.x, box.halfExtents.y, box.halfExtents.z});
  // Half extents (1, 3, 2) give one ball of radius 3, which reaches the farthest faces but not the
  // corners.
  if (!severalSpheres) {
    count = 1;
    radius = largest;
    centres[0] = box.centre;
    return;
  }
  Kovan_Vector4 axis;
  float capsuleRadius = 0.0f;
  // The axis comes back with the half length as its own length, which PlaceAlong takes separately
  // from the direction.
  Kovan_Physics_BoxCapsuleAxis(box, axis, capsuleRadius);
  PlaceAlong(*this, box.centre, axis, axis.Length3(), capsuleRadius);
}

void Kovan_Physics_SphereSet::FromBody(const Kovan_Physics_RigidBody& body) {
  const Kovan_Vector4 half = body.GetHalfExtents();
  if (body.m_iShapeMode == kKovanShapeMultiSphere) {
    FromBox(body.AsOrientedBox(), true);
  } else if (body.m_iShapeMode == kKovanShapeSphere) {
    count = 1;
    radius = std::max({half.x, half.y, half.z});
    centres[0] = body.m_xCentre;
  } else {
    // A box is swept as a small ball well inside it: half extents (1, 3, 2) give radius 0.5.
    count = 1;
    radius = std::min({half.x, half.y, half.z}) * 0.5f;
    centres[0] = body.m_xCentre;
  }
}

void Kovan_Physics_SphereSet::Translate(const Kovan_Vector4& offset) {
  for (uint32_t i = 0; i < count; ++i) centres[i] = centres[i] + offset;
}

float Kovan_Physics_SphereSet::SweepEnvironment(const Kovan_Vector4& direction, float distance,
                                                const Kovan_Physics_EnvironmentCache& cache,
                                                Kovan_Vector4* normal, int32_t* triangleId,
                                                bool* edge) const {
  // The outputs are written only on a hit, and the edge flag is only ever set, so the caller must
  // give them starting values.
  return SweepCache(
      *this, direction, distance, cache,
      [&](uint32_t id, const Kovan_Vector4& n) {
        *normal = n;
        *triangleId = static_cast<int32_t>(id);
      },
      [&](const Kovan_Vector4&, const Kovan_Vector4&, const Kovan_Vector4& edgeNormal) {
        *normal = edgeNormal;
        *triangleId = -1;
        *edge = true;
      });
}

float Kovan_Physics_SphereSet::SweepEnvironmentWithHits(const Kovan_Vector4& direction, float distance,
                                                        const Kovan_Physics_EnvironmentCache& cache,
                                                        Kovan_Physics_SweepHit* hits, int* hitCount,
                                                        int capacity) const {
  // The callbacks write the first hit without a check, so there must be room for one. The hit
  // count is not reset here or on a free sweep; the caller sets it to zero beforehand.
  if (capacity <= 0) return distance;
  return SweepCache(
      *this, direction, distance, cache,
      [&](uint32_t id, const Kovan_Vector4& n) {
        // A nearer triangle replaces the list, since one face stops the sweep; the last field is 0
        // for a face and 1 for an edge.
        hits[0] = {n, FaceFlagsOf(id), static_cast<int32_t>(id), 0};
        *hitCount = 1;
      },
      [&](const Kovan_Vector4& a, const Kovan_Vector4& b, const Kovan_Vector4& edgeNormal) {
        // Every cached triangle on the edge reports it; a bare edge reports itself.
        *hitCount = 0;
        // Runs again for each closer edge, so the list is restarted and ends up describing the
        // closest one. Triangles beyond the capacity are left out.
        for (const Kovan_Physics_CachedTriangle* t = cache.GetTriangles();
             t != nullptr && *hitCount < capacity; t = t->m_pxNext) {
          Kovan_Physics_Triangle triangle;
          if (!TriangleOf(t->m_uTriangleId, triangle) || !SharesEdge(triangle, a, b)) continue;
          hits[(*hitCount)++] = {edgeNormal, FaceFlagsOf(t->m_uTriangleId),
                                 static_cast<int32_t>(t->m_uTriangleId), 1};
        }
        if (*hitCount == 0) hits[(*hitCount)++] = {edgeNormal, 0, -1, 1};
      });
}
