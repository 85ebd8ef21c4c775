/*
 * Tells whether a volume at a place touches bodies or the level, and moves a point that bounces
 * off the level. The overlap queries share one template, which tests bodies first and then walks
 * the gathered triangles with the caller's own test until one blocks. The clearance query swaps
 * the box for spheres and measures how deep triangles and edges reach into them. The bounce looks
 * for the nearest front hit along its motion and reflects there. A cache holds what was gathered
 * around the box it was filled for, so a changed motion needs a new fill.
 */
#include "engine/physics/queries/Kovan_Physics_VolumeQueries.h"

#include <cmath>

#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/physics/collision/Kovan_Physics_Environment.h"
#include "engine/physics/collision/Kovan_Physics_NarrowPhase.h"
#include "engine/physics/mpr/Kovan_Physics_SphereSet.h"
#include "engine/physics/queries/Kovan_Physics_QueryCache.h"
#include "engine/physics/dynamics/Kovan_Physics_RigidBody.h"
#include "engine/physics/world/Kovan_Physics_SpatialGrid.h"
#include "engine/world/volume/Kovan_BoxVolume.h"

namespace {

// The level is gathered this far around the box of the environment clearance test.
constexpr float kClearanceGatherMargin = 0.1f;
// A bounced point stops this fraction of its motion short of the surface.
constexpr float kBounceSkin = 0.01f;
// A pass that covered more than this fraction of the motion ends the bounce.
constexpr float kBounceDoneFraction = 0.9f;

bool BodiesBlock(const Kovan_OrientedBox& box, int32_t ignoredBody, bool testStatic, bool testMoving) {
  if (testMoving && Kovan_Physics_MovingBodiesOverlap(box, ignoredBody)) return true;
  return testStatic && Kovan_Physics_StaticBodiesOverlap(box, ignoredBody);
}

// The id holds the mesh in its upper 16 bits and the triangle in its lower 16. Two neighbouring
// triangles share a face, so the triangle number is halved: id 0x00020007 is mesh 2, triangle 7,
// face 3.
bool FaceRequired(uint32_t triangleId, uint16_t requiredMask) {
  // The full mask is let through here because a face with no flag set would fail the bit test
  // below.
  if (requiredMask == kKovanEveryFace) return true;
  const uint16_t flags =
      Kovan_Physics_GetEnvironment().GetFaceFlags(triangleId >> 16, (triangleId & 0xFFFF) >> 1);
  return (flags & requiredMask) != 0;
}

// The shared part of the box queries: the bodies asked for, then every required level
// triangle around the box's world bounds, with the query's own overlap test.
template <typename Overlaps>
bool IsVolumeClear(const Kovan_OrientedBox& box, uint16_t excludeMask, int32_t ignoredBody,
                   uint16_t requiredMask, bool testStatic, bool testMoving, Overlaps overlaps) {
  if (BodiesBlock(box, ignoredBody, testStatic, testMoving)) return false;
  Kovan_Bounds worldBox;
  box.GetBounds(worldBox);
  Kovan_Physics_QueryCache cache(excludeMask, true);
  cache.Fill(worldBox, 0.0f);
  const Kovan_Physics_Environment& environment = Kovan_Physics_GetEnvironment();
  for (const Kovan_Physics_CachedTriangle* t = cache.Triangles(); t != nullptr; t = t->m_pxNext) {
    if (FaceRequired(t->m_uTriangleId, requiredMask) &&
        overlaps(environment, t->m_uTriangleId, cache.Get())) {
      return false;
    }
  }
  return true;
}

// The corner order decides which side the normal points to. Its unit length lets
// TriangleReachesSpheres read a ray parameter along it as a distance.
Kovan_Vector4 UnitNormal(const Kovan_Physics_Triangle& triangle) {
  Kovan_Vector4 normal = Kovan_Cross3(triangle.m_axCorners[1] - triangle.m_axCorners[0],
                                      triangle.m_axCorners[2] - triangle.m_axCorners[0]);
  normal.Normalise3();
  return normal;
}

// The long axis of the half extents: x, y or z by the rule of the sphere set.
int LongAxis(const Kovan_Vector4& half) {
  // Equal lengths fall to the later axis: (2, 2, 1) gives y, while (2, 1, 2) or a cube gives z.
  if (half.x > half.y) return half.x > half.z ? 0 : 2;
  return half.y > half.z ? 1 : 2;
}

// Rays from the sphere centres run against the triangle's normal, so |t| is the distance to its
// plane, and the radius less |t| is the depth. Radius 0.5, distance 0.3 and margin 0.1 give a
// depth of 0.2 and block; distance 0.45 gives 0.05 and does not. The last ray runs along the box's
// long axis and finds triangles that cut across it.
bool TriangleReachesSpheres(const Kovan_Physics_Triangle& triangle, const Kovan_Physics_SphereSet& spheres,
                            const Kovan_Vector4& centre, const Kovan_Vector4& longAxis, float longHalf,
                            float margin) {
  const Kovan_Vector4 normal = UnitNormal(triangle);
  bool front = false;
  float t = 0.0f;
  for (uint32_t i = 0; i < spheres.count; ++i) {
    if (Kovan_Physics_RayTriangle(spheres.centres[i], -normal, triangle, front, t) &&
        spheres.radius - std::fabs(t) > margin) {
      return true;
    }
  }
  return Kovan_Physics_RayTriangle(centre, longAxis, triangle, front, t) && longHalf - std::fabs(t) > margin;
}

// Covers contacts where the nearest point of the level lies on an edge, which the rays against the
// triangles can miss. Vertex ids are packed like triangle ids, with the mesh in the upper 16 bits.
bool EdgeReachesSpheres(const Kovan_Physics_CachedEdge& edge, const Kovan_Physics_SphereSet& spheres,
                        float margin) {
  const Kovan_Physics_Environment& environment = Kovan_Physics_GetEnvironment();
  const uint32_t meshA = edge.m_uVertexA >> 16;
  const uint32_t meshB = edge.m_uVertexB >> 16;
  // The mesh numbers are checked before they index the environment; an edge with one out of range
  // counts as not reaching.
  if (meshA >= environment.GetMeshCount() || meshB >= environment.GetMeshCount()) return false;
  const Kovan_Vector4& a = environment.GetVertex(meshA, edge.m_uVertexA & 0xFFFF);
  const Kovan_Vector4& b = environment.GetVertex(meshB, edge.m_uVertexB & 0xFFFF);
  const float r2 = spheres.radius * spheres.radius;
  for (uint32_t i = 0; i < spheres.count; ++i) {
    Kovan_Vector4 closest;
    Kovan_Physics_ClosestPointOnSegment(spheres.centres[i], a, b, closest);
    const Kovan_Vector4 offset = spheres.centres[i] - closest;
    const float d2 = Kovan_Dot3(offset, offset);
    if (d2 > 0.0f && d2 < r2 && spheres.radius - std::sqrt(d2) > margin) return true;
  }
  return false;
}

Kovan_Bounds BoundsOfMotion(const Kovan_Vector4& from, const Kovan_Vector4& motion) {
  Kovan_Bounds box;
  box.Extend(from.XYZ());
  box.Extend((from + motion).XYZ());
  return box;
}

// The nearest front hit of the motion among the cached triangles, as a fraction below
// 1, with the triangle's unnormalised normal; 1 when nothing is hit.
float NearestFrontHit(const Kovan_Physics_QueryCache& cache, const Kovan_Vector4& from,
                      const Kovan_Vector4& motion, Kovan_Vector4& normal) {
  // Starting at 1 keeps the search within the motion. A later triangle has to be strictly nearer,
  // so of two equal hits the first in the list stays.
  float best = 1.0f;
  for (const Kovan_Physics_CachedTriangle* t = cache.Triangles(); t != nullptr; t = t->m_pxNext) {
    Kovan_Physics_Triangle triangle;
    if (!Kovan_Physics_GetLevelTriangle(t->m_uTriangleId, triangle)) continue;
    bool front = false;
    float hit = 0.0f;
    if (!Kovan_Physics_RayTriangle(from, motion, triangle, front, hit)) continue;
    // Back faces are passed over, so a point already behind a surface can leave through it.
    if (hit >= 0.0f && hit < best && front) {
      best = hit;
      normal = Kovan_Cross3(triangle.m_axCorners[1] - triangle.m_axCorners[0],
                            triangle.m_axCorners[2] - triangle.m_axCorners[0]);
    }
  }
  return best;
}

}  // namespace

bool Kovan_Physics_IsShapeClear(const Kovan_Vector4& position, const Kovan_SimdMatrix33& orientation,
                                const Kovan_BoxVolume& volume, uint16_t excludeMask, int32_t ignoredBody,
                                uint16_t requiredMask, bool testStaticBodies, bool testMovingBodies) {
  Kovan_OrientedBox box;
  Kovan_OrientedBox::FromBounds(box, volume.GetBounds(), position, orientation);
  // The oriented box serves the body tests and the gathering, while the triangles are tested
  // against the volume itself. Both must therefore use the same position and orientation.
  return IsVolumeClear(box, excludeMask, ignoredBody, requiredMask, testStaticBodies, testMovingBodies,
                       [&](const Kovan_Physics_Environment& environment, uint32_t id, const auto&) {
                         return environment.TriangleOverlapsOrientedBox(id, volume, position, orientation);
                       });
}

// One list is shared by every call and its bodies are copied out, so calls must not overlap in
// time. Bodies past the capacity are dropped: a result equal to the capacity may mean that there
// were more.
int Kovan_Physics_GatherBodiesInBox(const Kovan_Bounds& box, bool dynamicBodies, bool kinematicBodies,
                                    Kovan_Physics_RigidBody** out, int capacity) {
  // A list holds a thousand nodes: too large for the stack of every caller.
  static Kovan_Physics_BodyList bodies;
  bodies.GatherInBox(box, false, kinematicBodies, dynamicBodies, dynamicBodies);
  int count = 0;
  for (const Kovan_Physics_BodyList::Node* node = bodies.head; node != nullptr && count < capacity; node = node->next)
    out[count++] = node->body;
  return count;
}

// Bodies are tested here by owner, because a single ignored handle could not leave out an object
// made of several bodies. The level is then left to Kovan_Physics_IsShapeClear with its body tests
// off.
bool Kovan_Physics_IsShapeFree(const Kovan_Vector4& position, const Kovan_SimdMatrix33& orientation,
                               const Kovan_BoxVolume& volume, uint16_t excludeMask, uint32_t skippedOwner,
                               uint16_t requiredMask, bool testDynamicBodies, bool testKinematicBodies) {
  Kovan_OrientedBox box;
  Kovan_OrientedBox::FromBounds(box, volume.GetBounds(), position, orientation);
  if (testDynamicBodies || testKinematicBodies) {
    Kovan_Bounds worldBox;
    box.GetBounds(worldBox);
    Kovan_Physics_RigidBody* bodies[Kovan_Physics_BodyList::kMostNodes];
    const int count = Kovan_Physics_GatherBodiesInBox(worldBox, testDynamicBodies, testKinematicBodies, bodies,
                                                      Kovan_Physics_BodyList::kMostNodes);
    for (int i = 0; i < count; ++i) {
      // World bounds can overlap where the turned boxes do not, so each gathered body still needs
      // the oriented test.
      if (bodies[i]->m_uOwnerEntity != skippedOwner && bodies[i]->AsOrientedBox().Overlaps(box)) return false;
    }
  }
  return Kovan_Physics_IsShapeClear(position, orientation, volume, excludeMask, -1, requiredMask, false, false);
}

bool Kovan_Physics_IsBoxClear(const Kovan_Vector4& position, const Kovan_BoxVolume& volume,
                              uint16_t excludeMask, int32_t ignoredBody, uint16_t requiredMask,
                              bool testStaticBodies, bool testMovingBodies) {
  Kovan_OrientedBox box;
  Kovan_OrientedBox::FromBoundsAt(box, volume.GetBounds(), position);
  // The cache's box is the world box, which the level's box test reads.
  return IsVolumeClear(box, excludeMask, ignoredBody, requiredMask, testStaticBodies, testMovingBodies,
                       [](const Kovan_Physics_Environment& environment, uint32_t id, const auto& cache) {
                         return environment.TriangleOverlapsBox(id, cache);
                       });
}

bool Kovan_Physics_IsBoxClearOfEnvironment(const Kovan_Bounds& bounds, const Kovan_Vector4& position,
                                           uint16_t excludeMask, float margin) {
  Kovan_OrientedBox box;
  Kovan_OrientedBox::FromBoundsAt(box, bounds, position);
  Kovan_Physics_SphereSet spheres;
  spheres.FromBox(box, true);
  const int axis = LongAxis(box.halfExtents);
  const Kovan_Vector4 longAxis = box.axes[axis];
  // Reads the half extent by number, which relies on x, y and z lying next to each other in
  // memory.
  const float longHalf = (&box.halfExtents.x)[axis];
  Kovan_Bounds worldBox;
  box.GetBounds(worldBox);
  Kovan_Physics_QueryCache cache(excludeMask, false);
  cache.Fill(worldBox, kClearanceGatherMargin);
  for (const Kovan_Physics_CachedTriangle* t = cache.Triangles(); t != nullptr; t = t->m_pxNext) {
    Kovan_Physics_Triangle triangle;
    if (Kovan_Physics_GetLevelTriangle(t->m_uTriangleId, triangle) &&
        TriangleReachesSpheres(triangle, spheres, box.centre, longAxis, longHalf, margin)) {
      return false;
    }
  }
  for (const Kovan_Physics_CachedEdge* edge = cache.Edges(); edge != nullptr; edge = edge->m_pxNext) {
    if (EdgeReachesSpheres(*edge, spheres, margin)) return false;
  }
  return true;
}

bool Kovan_Physics_BouncePoint(Kovan_Vector4& position, Kovan_Vector4& velocity, float restitution,
                               uint16_t excludeMask) {
  return Kovan_Physics_BouncePointOverTime(position, velocity, restitution, excludeMask,
                                           Kovan_Time_GetClock().gameDelta);
}

bool Kovan_Physics_BouncePointOverTime(Kovan_Vector4& position, Kovan_Vector4& velocity, float restitution,
                                       uint16_t excludeMask, float frameTime) {
  Kovan_Vector4 motion = velocity * frameTime;
  Kovan_Physics_QueryCache cache(excludeMask, true);
  cache.Fill(BoundsOfMotion(position, motion), 0.0f);
  bool bounced = false;
  // Restitution 0.5 gives the factor 1.5, so a speed of -4 along the normal becomes -4 + 6 = 2.
  // Restitution 0 leaves no speed along the normal and the point slides.
  const float reflect = 1.0f + restitution;
  for (int pass = 0; pass < 2; ++pass) {
    Kovan_Vector4 normal;
    const float best = NearestFrontHit(cache, position, motion, normal);
    float travel = 1.0f;
    if (best < 1.0f) {
      normal.Normalise3();
      velocity = velocity - normal * (Kovan_Dot3(velocity, normal) * reflect);
      motion = motion - normal * (Kovan_Dot3(motion, normal) * reflect);
      // For a hit within the first 0.01 of the motion this is not positive: the point stays where
      // it is in this pass, though its velocity is already reflected.
      travel = best - kBounceSkin;
      bounced = true;
    }
    // The motion is already reflected: the point moves from where it started along the
    // new motion by the hit fraction less the skin.
    if (travel > 0.0f) position = position + motion * travel;
    // Without a hit travel is still 1 and the loop ends; a hit beyond about 0.91 of the motion
    // ends it too.
    if (travel > kBounceDoneFraction || pass == 1) break;
    // The reflected motion leaves the box gathered for the old one, so the second pass needs its
    // own triangles.
    cache.Fill(BoundsOfMotion(position, motion), 0.0f);
  }
  return bounced;
}
