/*
 * Moves a character body through the level and other bodies by sweeping its shape and sliding
 * along what it meets. MoveCharacter builds the step's motion and repeats Pass, which sweeps the
 * level first, then bodies over the distance the level left, moves the centre and lets Slide bend
 * the direction. The Sweep struct carries direction, remaining distance and hits between these
 * steps. Contact and ground flags gathered on the body steer later passes and the finish. The body
 * list is shared by the whole file, so one move must end before another starts.
 */
#include "engine/physics/character/Kovan_Physics_CharacterSweep.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/collision/Kovan_Physics_Environment.h"
#include "engine/physics/collision/Kovan_Physics_NarrowPhase.h"
#include "engine/physics/dynamics/Kovan_Physics_Contact.h"
#include "engine/physics/dynamics/Kovan_Physics_ContactCluster.h"
#include "engine/physics/dynamics/Kovan_Physics_EnvironmentContacts.h"
#include "engine/physics/dynamics/Kovan_Physics_RigidBody.h"
#include "engine/physics/dynamics/Kovan_Physics_ShapeInstance.h"
#include "engine/physics/mpr/Kovan_Physics_Mpr.h"
#include "engine/physics/mpr/Kovan_Physics_SphereSet.h"
#include "engine/physics/shapes/Kovan_PolyMesh.h"
#include "engine/physics/world/Kovan_Physics_SpatialGrid.h"
#include "engine/physics/world/Kovan_Physics_World.h"

namespace {

using namespace Kovan_Physics_BodyFlag;

constexpr float kSmallestMotion = 1e-5f;
constexpr int kMostPasses = 10;
constexpr float kFallingMotion = 0.003f;
// Distance left in front of an obstacle, so the next sweep does not begin in touch with it.
constexpr float kHitGap = 0.005f;
constexpr float kSameTime = 1e-4f;
constexpr float kDoneDistance = 1e-4f;
constexpr float kOverlapAtStart = -0.1f;
constexpr float kShallowOverlap = 0.003f;
constexpr float kLeastPush = 0.001f;
constexpr float kCacheMargin = 0.1f;
// Cosine of 45 degrees, negated: a surface normal dotted with gravity is -1 on flat ground, 0 on a
// wall and 1 on a ceiling, so values below this are slopes under 45 degrees.
constexpr float kFaceGround = -0.70710677f;
// Edge hits must be within about 10 degrees of flat, since the normal at an edge says less about
// the surface.
constexpr float kEdgeGround = -0.9848f;
// A walk of 0.025 per step, squared.
constexpr float kSlideOffWalkSquared = 0.000625f;
constexpr float kSlideOffFallSpeed = 10.0f;
constexpr float kStandStillWalkSquared = 3.1999997e-7f;
constexpr float kSteepFace = 0.70710677f;
constexpr float kSteepPush = -30.0f;
constexpr float kSlidePush = 1.01f;
constexpr float kShortestClimbNormal = 0.01f;
constexpr float kLandedMotion = 0.001f;
constexpr float kFinishLift = 0.1f;
constexpr float kFinishSettle = 0.101f;
constexpr float kFinishVelocity = 0.005f;
constexpr float kFinishTurnShare = 0.0001f;
constexpr float kFinishSpinKeep = 0.6f;
constexpr uint16_t kWalkableFaceFlag = 0x10;
constexpr int kMostHits = 8;
// A rounded character meets a mesh triangle only while moving into it by more than this.
constexpr float kMeshApproach = -0.0001f;

// The state of one call: the character, its motion and what the passes found.
struct Sweep {
  explicit Sweep(Kovan_Physics_RigidBody& character) : body(character) {}

  Kovan_Physics_RigidBody& body;
  // Unit gravity direction, pointing down.
  Kovan_Vector4 g;
  Kovan_Vector4 direction;
  float remaining = 0.0f;
  bool falling = false;
  // Once set, it holds for the rest of the call and takes the ground flags away at the end.
  bool slidOff = false;
  Kovan_Vector4 reach;  // the box's half size along the world axes
  Kovan_Physics_SweepHit hits[kMostHits] = {};
  int hitCount = 0;
  // Null when the hits come from the level; otherwise hits holds the single hit on this body.
  Kovan_Physics_RigidBody* hitBody = nullptr;
};

Kovan_Physics_BodyList g_xBodies;

// The axis must have unit length: (3, 4, 0) without its part along (0, 1, 0) is (3, 0, 0).
Kovan_Vector4 WithoutPartAlong(const Kovan_Vector4& v, const Kovan_Vector4& axis) {
  return v - axis * Kovan_Dot3(v, axis);
}

void Land(Kovan_Physics_RigidBody& body) {
  body.Set(kOnGround, true);
  // Drops the speed built up by falling, so it does not carry into the next step.
  body.m_xExternalVelocity = {};
}

Kovan_Bounds QueryBox(const Sweep& s) {
  const Kovan_Vector4& c = s.body.m_xCentre;
  const Kovan_Vector4 motion = s.direction * s.remaining;
  Kovan_Bounds box;
  // Each side grows only where the motion goes: centre 2, reach 0.5 and motion -3 give -1.5 to
  // 2.5.
  box.minX = c.x - s.reach.x + std::min(motion.x, 0.0f);
  box.maxX = c.x + s.reach.x + std::max(motion.x, 0.0f);
  box.minY = c.y - s.reach.y + std::min(motion.y, 0.0f);
  box.maxY = c.y + s.reach.y + std::max(motion.y, 0.0f);
  box.minZ = c.z - s.reach.z + std::min(motion.z, 0.0f);
  box.maxZ = c.z + s.reach.z + std::max(motion.z, 0.0f);
  return box;
}

Kovan_Bounds SphereQueryBox(const Sweep& s) {
  const Kovan_Vector4 a = s.body.m_xCentre, b = a + s.direction * s.remaining;
  // The largest half extent is used on all axes, so the box covers the shape however it is turned.
  const float r = s.body.LargestHalfExtent();
  return Kovan_Bounds::FromMinMax({std::min(a.x, b.x) - r, std::min(a.y, b.y) - r, std::min(a.z, b.z) - r},
                                  {std::max(a.x, b.x) + r, std::max(a.y, b.y) + r, std::max(a.z, b.z) + r});
}

uint16_t FaceFlagsOf(uint32_t id) {
  // The high 16 bits and bits 1 to 15 are the two lookup keys, and the lowest bit is ignored:
  // 0x0003000B asks for 3 and 5, as does 0x0003000A.
  return Kovan_Physics_GetEnvironment().GetFaceFlags(id >> 16, (id >> 1) & 0x7FFF);
}

// The box already overlaps a level triangle: a shallow overlap is pushed out and the
// step ends on ground.
void ResolveStartOverlap(Sweep& s, const Kovan_Physics_Triangle& triangle) {
  Kovan_Physics_RigidBody& body = s.body;
  Land(body);
  body.ReleaseCarrierFrame();
  body.Set(kAnyContact, true);
  float depth = 0.0f;
  Kovan_Vector4 normal;
  if (Kovan_Physics_BoxTrianglePenetration(body.AsOrientedBox(), triangle, depth, normal) &&
      depth < kShallowOverlap) {
    // Moves at least 0.001, so a depth of 0.0004 still ends clear of the surface; overlaps of
    // 0.003 or more are left where they are.
    body.m_xCentre = body.m_xCentre + normal * std::max(depth, kLeastPush);
  }
  body.UpdateWorldBox(false);
  body.m_xVelocity = body.m_xCentre - body.m_xPrevCentre;
  // Emptied here because MoveCharacter returns at once after an overlap and skips its own
  // clean-up.
  g_xBodies.Clear();
}

// Collects hits that share the earliest time within 0.0001. With an earliest time of 0.5, a hit at
// 0.50005 joins, one at 0.4 restarts the list, and one at 0.6 is dropped. A full list of 8 ignores
// further ties but can still be restarted by an earlier hit.
void KeepEarliestHit(Sweep& s, float t, float* earliest, const Kovan_Physics_SweepHit& hit) {
  if (t >= *earliest + kSameTime) return;
  if (t < *earliest - kSameTime) {
    s.hitCount = 0;
  } else if (s.hitCount == kMostHits) {
    return;
  }
  s.hits[s.hitCount++] = hit;
  *earliest = std::min(*earliest, t);
}

// The box against the cached triangles. Returns the distance it may move, or a
// negative value when the step ended on an overlap.
float SweepBoxThroughLevel(Sweep& s, bool* ended) {
  Kovan_Physics_RigidBody& body = s.body;
  body.m_xEnvironmentCache.Update(QueryBox(s), kCacheMargin);
  const Kovan_OrientedBox box = body.AsOrientedBox();
  const Kovan_Vector4 motion = s.direction * s.remaining;
  float earliest = 1.0f;
  for (Kovan_Physics_CachedTriangle* cached = body.m_xEnvironmentCache.GetTriangles(); cached != nullptr;
       cached = cached->m_pxNext) {
    Kovan_Physics_Triangle triangle;
    if (!Kovan_Physics_GetEnvironment().GetTriangleVertices(cached->m_uTriangleId, triangle.m_axCorners))
      continue;
    // The axis found last time is stored with the cached triangle and handed back to the next test
    // of it.
    int axis = static_cast<int>(cached->m_uUserWord);
    Kovan_Vector4 normal;
    bool offFace = false;
    const float t = Kovan_Physics_SweepBoxTriangle(box, motion, triangle, axis, true, normal, offFace);
    cached->m_uUserWord = static_cast<uint32_t>(axis);
    // Times from -0.1 up to 0 are still ordinary hits; they yield no movement, but Slide can turn
    // the character away.
    if (t < kOverlapAtStart) {
      ResolveStartOverlap(s, triangle);
      *ended = true;
      // Pass looks at ended before the distance, so the returned value plays no part.
      return 0.0f;
    }
    if (t >= 1.0f) continue;
    KeepEarliestHit(s, t, &earliest,
                    {normal, FaceFlagsOf(cached->m_uTriangleId), static_cast<int32_t>(cached->m_uTriangleId),
                     static_cast<uint8_t>(offFace ? 1 : 0)});
  }
  // A hit at 0.25 of a remaining 0.4 allows 0.095. A very near hit gives a negative distance,
  // which Pass treats as no movement.
  return earliest < 1.0f ? earliest * s.remaining - kHitGap : s.remaining;
}

float SweepSpheresThroughLevel(Sweep& s) {
  s.body.m_xEnvironmentCache.Update(SphereQueryBox(s), kCacheMargin);
  Kovan_Physics_SphereSet set;
  set.FromBody(s.body);
  return set.SweepEnvironmentWithHits(s.direction, s.remaining, s.body.m_xEnvironmentCache, s.hits,
                                      &s.hitCount, kMostHits);
}

bool SweepMeets(const Kovan_Physics_RigidBody& body, const Kovan_Physics_RigidBody& other) {
  return &other != &body && Kovan_Physics_CategoriesMatch(body, other) &&
         other.m_iIndex != body.m_iIgnoredBody && !other.Has(kIgnoreBodies);
}

// The fraction of w before the character meets `other`; 1 when it does not.
float FractionBeforeBody(Sweep& s, Kovan_Physics_RigidBody& other, const Kovan_Vector4& w, float best,
                         Kovan_Vector4* normal) {
  Kovan_Physics_RigidBody& body = s.body;
  if (body.m_iShapeMode == kKovanShapeBox) {
    float t = best;
    // Here t goes in as the best fraction so far and comes back as the time of the hit.
    if (Kovan_Physics_SweepBoxBox(body.AsOrientedBox(), other.AsOrientedBox(), w, t, false, *normal) &&
        t < best) {
      return t;
    }
    return 1.0f;
  }
  Kovan_Physics_Participant mover, obstacle;
  mover.InitFromBodyPoses(&body, body.m_xCentre, body.m_xCentre + w);
  obstacle.InitFromBody(&other);
  float backOff = 0.0f, depth = 0.0f;
  if (!Kovan_Physics_MprSweep(mover, obstacle, normal, &backOff, &depth)) return 1.0f;
  // The portal normal points from the obstacle toward the character, as hits carry it.
  if (Kovan_Dot3(w, *normal) > 0.0f) return 1.0f;
  // backOff is the share of w to take back from its end: 0.3 means contact at 0.7. A full back-off
  // of 1 leaves it open whether the two touch at the start, so the overlap test below decides
  // between 0 and 1.
  if (backOff != 1.0f) return 1.0f - backOff < best ? 1.0f - backOff : 1.0f;
  Kovan_Physics_Participant still;
  still.InitFromBodyPoses(&body, body.m_xPrevCentre, body.m_xCentre);
  Kovan_Vector4 overlapNormal;
  float distance = 0.0f;
  return Kovan_Physics_MprOverlap(still, obstacle, &overlapNormal, &distance, false) ? 0.0f : 1.0f;
}

// The fraction of the motion w before the character meets one world-space triangle of a
// mesh body: 2 for no hit, below 0 when the character already overlaps it.
float FractionBeforeTriangle(const Kovan_Physics_RigidBody& body, const Kovan_Vector4& w,
                             const Kovan_Vector4 (&corners)[3], Kovan_Vector4* normal, bool* offFace) {
  if (body.m_iShapeMode == kKovanShapeBox) {
    const Kovan_Physics_Triangle triangle = {{corners[0], corners[1], corners[2]}};
    int axis = 0;
    return Kovan_Physics_SweepBoxTriangle(body.AsOrientedBox(), w, triangle, axis, true, *normal, *offFace);
  }
  Kovan_Physics_Participant mover, face;
  mover.InitFromBodyPoses(&body, body.m_xCentre, body.m_xCentre + w);
  face.InitFromTriangle(corners);
  float backOff = 0.0f, depth = 0.0f;
  if (!Kovan_Physics_MprSweep(mover, face, normal, &backOff, &depth)) return kKovanSweepNoHit;
  return Kovan_Dot3(w, *normal) < kMeshApproach ? 1.0f - backOff : kKovanSweepNoHit;
}

bool IsMeshBody(const Kovan_Physics_RigidBody& body) {
  // The mode alone is not enough, because the triangle walk follows both pointers; a body lacking
  // either is tested by its own shape instead.
  return body.m_iShapeMode == kKovanShapeMesh && body.m_pShape != nullptr && body.m_pShape->m_pMesh != nullptr;
}

// Against the triangles of a mesh body: lowers `best` to the first triangle met and
// makes it the single hit; -1 when the character already overlaps a triangle.
float FractionBeforeMesh(Sweep& s, Kovan_Physics_RigidBody& mesh, const Kovan_Vector4& w, float best) {
  Kovan_PolyMesh::TriangleIterator triangles;
  triangles.SetMesh(mesh.m_pShape->m_pMesh);
  Kovan_Vector4 corners[3];
  bool found = false;
  for (triangles.Begin(); triangles.Get(corners); triangles.Next()) {
    // Mesh corners are local to the body; the level's triangles need no such turn.
    for (Kovan_Vector4& corner : corners) corner = mesh.m_xOrigin + corner.RotateByRows(mesh.m_axOrientation);
    Kovan_Vector4 normal;
    bool offFace = false;
    const float fraction = FractionBeforeTriangle(s.body, w, corners, &normal, &offFace);
    if (fraction < 0.0f) return -1.0f;
    normal.Normalise3();
    // On an equal fraction the triangle facing the motion more squarely wins, so the result does
    // not hang on triangle order. It needs found, since hits[0] may otherwise belong to the level
    // or another body.
    const bool flatterTie =
        found && fraction == best && Kovan_Dot3(normal, s.direction) < Kovan_Dot3(s.hits[0].normal, s.direction);
    if (!(fraction < best) && !flatterTie) continue;
    best = fraction;
    found = true;
    // The -1 key marks a hit without a level triangle, which Slide then does not record as a level
    // contact.
    s.hits[0] = {normal, static_cast<uint32_t>(triangles.GetFlags()) | mesh.m_uSurfaceFaceFlags, -1,
                 static_cast<uint8_t>(offFace ? 1 : 0)};
    s.hitCount = 1;
    s.hitBody = &mesh;
  }
  return best;
}

// The bodies near the path; lowers the allowed distance to the first one met; 0 when
// the character overlaps a mesh body.
float SweepThroughBodies(Sweep& s, float allowed) {
  Kovan_Physics_RigidBody& body = s.body;
  const bool others = body.Has(kSweepHitsBodies) && !body.Has(kIgnoreBodies);
  g_xBodies.GatherForSweep(QueryBox(s), !body.Has(kIgnoreKinematic), others, others);
  // The path is already cut to what the level allows, so a fraction below 1 lies before any level
  // hit and may replace those hits.
  const Kovan_Vector4 w = s.direction * allowed;
  float best = 1.0f;
  for (Kovan_Physics_BodyList::Node* node = g_xBodies.head; node != nullptr; node = node->next) {
    Kovan_Physics_RigidBody& other = *node->body;
    if (!SweepMeets(body, other)) continue;
    if (IsMeshBody(other)) {
      best = FractionBeforeMesh(s, other, w, best);
      if (best < 0.0f) return 0.0f;
      continue;
    }
    Kovan_Vector4 normal;
    const float fraction = FractionBeforeBody(s, other, w, best, &normal);
    if (!(fraction < best)) continue;
    best = fraction;
    normal.Normalise3();
    s.hits[0] = {normal, other.m_uSurfaceFaceFlags, -1, 0};
    s.hitCount = 1;
    s.hitBody = &other;
  }
  if (!(best < 1.0f)) return allowed;
  // Half of an allowed 0.2 becomes 0.095 after the gap, and the clamp keeps the character from
  // being moved backwards.
  allowed = std::max(best * allowed - kHitGap, 0.0f);
  if (s.hitBody != nullptr) {
    Kovan_Physics_RigidBody& hit = *s.hitBody;
    if (hit.IsAsleep() && !hit.IsStatic()) hit.Wake();
    body.RecordBodyContact(hit);
    hit.RecordBodyContact(body);
    // Only a carrier met from above, with a slope under 45 degrees, takes the character along;
    // touching its side does not.
    if (hit.Has(kCarrier) && !body.Has(kCarrier) && Kovan_Dot3(s.hits[0].normal, s.g) < kFaceGround) {
      body.AttachToCarrierFrame(hit.GetOwnCarrierFrame());
    }
  }
  return allowed;
}

// Face hits win over edge hits, and among equals the normal most opposed to the motion wins. Needs
// at least one hit, as index 0 is the starting choice.
int ChooseHit(const Sweep& s) {
  int chosen = 0;
  for (int i = 1; i < s.hitCount; ++i) {
    const Kovan_Physics_SweepHit& hit = s.hits[i];
    const Kovan_Physics_SweepHit& best = s.hits[chosen];
    if (hit.offFace != best.offFace) {
      if (!hit.offFace) chosen = i;
    } else if (Kovan_Dot3(s.direction, hit.normal) < Kovan_Dot3(s.direction, best.normal)) {
      chosen = i;
    }
  }
  return chosen;
}

bool IsWalkable(const Sweep& s, const Kovan_Physics_SweepHit& chosen) {
  const Kovan_Physics_RigidBody& body = s.body;
  uint32_t flags = chosen.faceFlags;
  if (chosen.offFace) {
    if (body.m_iShapeMode == kKovanShapeBox && s.hitCount == 1) return body.Has(kGroundByMask);
    // An edge is chosen only when no face was hit, so the loop narrows the flags to those all the
    // edges share: 0x30 and 0x10 leave 0x10, which is walkable, while 0x30 and 0x20 leave 0x20,
    // which is not.
    for (int i = 0; i < s.hitCount; ++i) {
      if (s.hits[i].offFace) flags &= s.hits[i].faceFlags;
    }
  }
  if (!body.Has(kGroundByMask)) return (flags & kWalkableFaceFlag) != 0;
  // In mask mode the mask lists what is not ground: one shared bit is enough to refuse the face.
  return (flags & body.m_uGroundFaceMask) == 0;
}

// Slide-off bodies turn the motion sideways; returns whether the rule fired.
bool SlideOff(Sweep& s, const Kovan_Vector4& n, float* W) {
  Kovan_Physics_RigidBody& body = s.body;
  Kovan_Vector4 sideways = WithoutPartAlong(body.m_xStepDelta, s.g);
  if (Kovan_Dot3(sideways, sideways) < kSlideOffWalkSquared) {
    // Without a real walk, the way off is from the obstacle's centre toward the character,
    // flattened onto the contact surface. Exactly above the centre nothing is left, and the rule
    // does not fire.
    sideways = WithoutPartAlong(body.m_xCentre - s.hitBody->m_xCentre, n);
  }
  if (sideways.Normalise3() <= 0.0f) return false;
  // The caller's W becomes 0, a wall's value, so the obstacle's slope no longer counts as ground.
  s.direction = sideways;
  *W = 0.0f;
  return true;
}

void LimitFallAfterSlideOff(Kovan_Physics_RigidBody& body, const Kovan_Vector4& g) {
  const float along = Kovan_Dot3(body.m_xExternalVelocity, g);
  if (std::fabs(along) <= kSlideOffFallSpeed) return;
  // Sideways speed is kept: with gravity (0, -1, 0), a velocity of (2, -25, 0) becomes (2, -10,
  // 0).
  body.m_xExternalVelocity =
      WithoutPartAlong(body.m_xExternalVelocity, g) + g * std::copysign(kSlideOffFallSpeed, along);
}

// The slide of one pass; false when the passes end.
bool Slide(Sweep& s) {
  Kovan_Physics_RigidBody& body = s.body;
  if (s.remaining < kDoneDistance) return false;
  body.Set(kAnyContact, true);
  if (s.hitCount == 0) return false;
  for (int i = 0; i < s.hitCount; ++i) {
    if (s.hits[i].faceKey == -1) continue;
    Kovan_Physics_RecordEnvironmentContact(body, static_cast<uint32_t>(s.hits[i].faceKey), s.hits[i].normal,
                                           body.m_xCentre);
    body.ReleaseCarrierFrame();
  }
  const Kovan_Physics_SweepHit& chosen = s.hits[ChooseHit(s)];
  const Kovan_Vector4 n = chosen.normal;
  s.g = body.GetGravityDirection();
  float W = Kovan_Dot3(n, s.g);
  if (s.hitBody != nullptr && s.hitBody->Has(kCharactersSlideOff) && W < kFaceGround && SlideOff(s, n, &W)) {
    s.slidOff = true;
  }
  if (s.slidOff) LimitFallAfterSlideOff(body, s.g);
  const bool walkable = IsWalkable(s, chosen);
  // Walkable flags make ground of any slope; otherwise a 30 degree face (W -0.87) counts and a 50
  // degree one (W -0.64) does not.
  if (walkable || W < (chosen.offFace ? kEdgeGround : kFaceGround)) {
    body.Set(kGroundContact, true);
    Land(body);
  }
  if (body.Has(kGroundContact)) {
    const Kovan_Vector4 walk = WithoutPartAlong(body.m_xStepDelta, s.g);
    // A character on the ground that is hardly walking stops here, so gravity does not creep it
    // down the slope.
    if (Kovan_Dot3(walk, walk) < kStandStillWalkSquared) return false;
  }
  Kovan_Vector4& d = s.direction;
  if (walkable && W > -kSteepFace && W < kSteepFace) {
    // Aims the motion almost straight into a steep walkable face. The slide below removes that
    // part and normalises again, so a unit motion along the face ends as about 0.96 along it and
    // 0.29 away from it.
    d = d - n * Kovan_Dot3(d, n) + n * kSteepPush;
    d.Normalise3();
  }
  const float into = -Kovan_Dot3(d, n);
  if (into > 0.0f) {
    body.m_xExternalVelocity = WithoutPartAlong(body.m_xExternalVelocity, n);
    if (s.falling && !body.Has(kOnGround)) {
      const float along = Kovan_Dot3(body.m_xExternalVelocity, s.g);
      // The contact has just taken out the speed into the surface; if almost no fall speed
      // remains, the surface is holding the character up.
      if (along >= 0.0f && along < kLandedMotion) Land(body);
    }
    // The extra 1 percent leaves the new direction pointing slightly away from the surface, so the
    // next sweep does not run into it again.
    Kovan_Vector4 slid = d + n * (kSlidePush * into);
    if (body.Has(kNoSteepClimb) && W > -kSteepFace && W < 0.0f && !walkable && Kovan_Dot3(slid, s.g) < 0.0f) {
      // Treats the slope as an upright wall by using only the sideways part of its normal. On a 60
      // degree slope with normal (-0.87, 0.5, 0), a motion of (1, 0, 0) becomes (-0.01, 0, 0)
      // instead of climbing.
      Kovan_Vector4 q = n - s.g * W;
      if (q.Normalise3() <= kShortestClimbNormal) return false;
      slid = d - q * (kSlidePush * Kovan_Dot3(d, q));
    }
    d = slid;
  }
  const float length = d.Length3();
  if (length < kSmallestMotion) return false;
  d = d * (1.0f / length);
  // Turning costs distance: meeting a wall at 45 degrees leaves about 0.71 of it. Walkable faces
  // are exempt, so walking up them is not slowed.
  if (!body.Has(kSlideKeepsDistance) && !walkable) s.remaining *= length;
  return s.remaining > 0.0f;
}

// One pass; false when the passes end (or the call ended on an overlap, `ended`).
bool Pass(Sweep& s, bool* ended) {
  s.hitCount = 0;
  s.hitBody = nullptr;
  // A mesh-shaped character is swept against the level as its box.
  const bool boxShape = s.body.m_iShapeMode == kKovanShapeBox || s.body.m_iShapeMode == kKovanShapeMesh;
  float allowed = boxShape ? SweepBoxThroughLevel(s, ended) : SweepSpheresThroughLevel(s);
  if (*ended) return false;
  if (allowed > 0.0f) {
    allowed = SweepThroughBodies(s, allowed);
    if (allowed > 0.0f) {
      s.body.m_xCentre = s.body.m_xCentre + s.direction * allowed;
      s.remaining -= allowed;
    }
  }
  return Slide(s);
}

void RotatingFinish(Kovan_Physics_RigidBody& body, const Kovan_Vector4& g) {
  const Kovan_Vector4 half = body.GetHalfExtents();
  const float s = std::max(half.x, half.z);
  body.m_xVelocity = g * kFinishVelocity;
  // Dips the character 0.1 along gravity so that the ground yields contacts, whose response
  // supplies the spin that tilts it. The later lift of 0.101 undoes the dip and leaves 0.001 of
  // clearance.
  body.m_xCentre = body.m_xCentre + g * kFinishLift;
  body.UpdateWorldBox(true);
  body.FillWorldVertices(body.m_pxWorldVertices);
  Kovan_Physics_GeneratePolyhedronContacts(body);
  Kovan_Physics_ResolveContactVelocities(body, false);
  Kovan_Physics_FreeContactClusters(&body.m_pClusters);
  body.m_xCentre = body.m_xCentre - g * kFinishSettle;
  body.UpdateWorldBox(false);
  // Turning about the gravity axis is left out, so the ground can tilt the character but not
  // change its heading here.
  Kovan_Vector4 spin = WithoutPartAlong(body.m_xAngularVelocity, g);
  const float length = spin.Normalise3();
  const float turn = length - kFinishTurnShare * s;
  if (turn > 0.0f) {
    // Wide bodies turn faster: a half width of 2 multiplies the turn by 4, while widths up to 1
    // leave it as it is.
    const float amount = turn * std::max(s * s, 1.0f);
    for (Kovan_Vector4& row : body.m_axOrientation) row = row + Kovan_Cross3(spin, row) * amount;
    // Adding the cross product turns the rows only approximately and stretches them, so they are
    // squared up again.
    Kovan_Physics_Basis::Orthonormalise(body.m_axOrientation);
  }
  body.m_xAngularVelocity = body.m_xAngularVelocity * kFinishSpinKeep;
  body.ApplyRotationLock();
  body.UpdateWorldInertia();
}

void PushOutOfLevel(Kovan_Physics_RigidBody& body) {
  body.FillWorldVertices(body.m_pxStartVertices);
  // Clusters of an earlier step must go before new ones are generated, or the push would act on
  // outdated contacts too.
  Kovan_Physics_FreeContactClusters(&body.m_pClusters);
  Kovan_Physics_GenerateEnvironmentContacts(body);
  Kovan_Physics_PushOut(body);
}

}  // namespace

void Kovan_Physics_MoveCharacter(Kovan_Physics_RigidBody& body) {
  if (body.m_pShape == nullptr) return;
  body.BeginStep();
  if (!body.Has(kCharacterRotates)) {
    body.m_xAngularVelocity = {};
    body.ApplyRotationLock();
    body.UpdateWorldInertia();
  }
  if (!body.Has(kLockRotation) && body.m_iShapeMode == kKovanShapeBox) PushOutOfLevel(body);
  // The external velocity is per second and the step delta already a displacement: (0, -6, 0) at a
  // step of 0.02 plus (0.1, 0, 0) gives (0.1, -0.12, 0).
  const Kovan_Vector4 motion = body.m_xExternalVelocity * Kovan_Physics_GetStepLength() + body.m_xStepDelta;
  body.UpdateOrigin();
  body.FillWorldVertices(body.m_pxStartVertices);
  // Taken before the carrier motion, so the velocity computed at the end also includes any shift
  // the carrier gives the centre.
  body.m_xPrevCentre = body.m_xCentre;
  body.ApplyCarrierMotion();
  body.m_xVelocity = motion;
  const float distance = motion.Length3();
  if (distance < kSmallestMotion) return;
  Sweep s(body);
  s.g = body.GetGravityDirection();
  s.direction = motion * (1.0f / distance);
  s.remaining = distance;
  s.falling = Kovan_Dot3(motion, s.g) > kFallingMotion;
  g_xBodies.Clear();
  const Kovan_Vector4 e = body.GetHalfExtents();
  // The absolute axes weighted by the half sizes give the turned box's world extent: half sizes of
  // 1 turned by 45 degrees reach 1.41. The orientation does not change during the passes, so one
  // value serves them all.
  s.reach = body.m_axOrientation[0].Abs() * e.x + body.m_axOrientation[1].Abs() * e.y +
            body.m_axOrientation[2].Abs() * e.z;
  bool ended = false;
  int pass = 0;
  for (; pass < kMostPasses && s.remaining > 0.0f; ++pass) {
    if (!Pass(s, &ended)) break;
  }
  if (ended) return;
  // Motion still left after ten passes means the character is wedged between surfaces, which
  // counts as standing.
  if (pass == kMostPasses && s.remaining > 0.0f) Land(body);
  body.m_xVelocity = body.m_xCentre - body.m_xPrevCentre;
  if (s.slidOff) {
    body.Set(kGroundContact | kOnGround, false);
  } else if (body.Has(kAnyContact) && s.falling && !body.Has(kOnGround)) {
    // A falling character that touched something and gained less than 0.001 along gravity was held
    // up, so it has landed even if no single face counted as ground.
    const float along = Kovan_Dot3(body.m_xVelocity, s.g);
    if (along >= 0.0f && along < kLandedMotion) Land(body);
  }
  if (body.Has(kCharacterRotates)) {
    RotatingFinish(body, s.g);
  } else {
    body.UpdateWorldBox(false);
  }
  g_xBodies.Clear();
}
