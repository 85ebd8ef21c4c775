/*
 * Advances every ragdoll in use through the fixed sub-steps of one physics step. In each sub-step
 * an awake ragdoll's parts are integrated, collected against level triangles and bodies into their
 * own contact lists, and then solved together with the joints by repeated impulses. Velocities are
 * distances per sub-step, so they are added to positions without a time factor. The solver works
 * on copies placed in a shared scratch block and writes them back only at the end, so a solve
 * abandoned early leaves the integrated motion standing. Sleep, waking and riding on carriers are
 * decided around that core, and their order within the step matters.
 */
#include "engine/physics/ragdoll/Kovan_Physics_RagdollStep.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>

#include "engine/core/math/Kovan_Bounds.h"
#include "engine/physics/collision/Kovan_Physics_Environment.h"
#include "engine/physics/collision/Kovan_Physics_NarrowPhase.h"
#include "engine/physics/dynamics/Kovan_Physics_CarrierFrame.h"
#include "engine/physics/dynamics/Kovan_Physics_CollisionFX_Report.h"
#include "engine/physics/dynamics/Kovan_Physics_RigidBody.h"
#include "engine/physics/dynamics/Kovan_Physics_ShapeInstance.h"
#include "engine/physics/dynamics/Kovan_Physics_Solver.h"
#include "engine/physics/mpr/Kovan_Physics_Mpr.h"
#include "engine/physics/shapes/Kovan_PolyMesh.h"
#include "engine/physics/ragdoll/Kovan_Physics_Ragdoll.h"
#include "engine/physics/ragdoll/Kovan_Physics_RagdollTemplate.h"
#include "engine/physics/world/Kovan_Physics_SpatialGrid.h"
#include "engine/physics/world/Kovan_Physics_World.h"

namespace {

// Applied once per sub-step: 200 sub-steps of 0.005 s keep 0.998^200, about 67 percent, of a
// velocity over one second. Changing the sub-step length therefore changes the damping too.
constexpr float kDamping = 0.998f;
// The sub-step appears twice because velocity is distance per sub-step: once to turn acceleration
// into a speed change, once to turn that speed into distance per sub-step.
constexpr float kGravityPerSubStep = kKovanPhysicsGravity * kKovanRagdollSubStep * kKovanRagdollSubStep;
constexpr float kCacheMargin = 0.1f;
constexpr float kPartRestitution = 0.5f;
constexpr float kPartFriction = 1.0f;
constexpr float kBiasFactor = 0.4f;
// Caps the push-out speed of contacts in a ragdoll with joints. With the factor 0.4 the cap is
// reached at a depth of 0.025.
constexpr float kJointBiasCap = 0.01f;
// Divides shallow from deep contacts in a ragdoll without joints: 0.4 x 0.05 = 0.02, so from a
// depth of 0.05 on the position pass takes over from the velocity pass.
constexpr float kPositionBias = 0.02f;
constexpr int kIterations = 20;
// A body under a part (the normal from the body to the part points up, -y, by more
// than 45 degrees) carries the ragdoll when it is a carrier.
constexpr float kCarrierNormalY = -0.7071f;
// The budget of one solve, in the bytes its records would take.
constexpr uint32_t kBudget = 98304;
// These sizes are charges against the budget, not the sizes of the structs below; the real room is
// checked in Take. They give kMostBodies = 98304 / 128 = 768.
constexpr uint32_t kBodyBytes = 128;
constexpr uint32_t kEnvironmentBytes = 160;
constexpr uint32_t kJointBytes = 256;
constexpr uint32_t kMostBodies = kBudget / kBodyBytes;

// The working copy of one part during a solve. It is filled by position in a braced list in
// Kovan_Physics_SolveRagdoll, so reordering the fields means reordering that list.
struct SolverBody {
  Kovan_Matrix33 inverseInertia;
  Kovan_Vector3 velocity;
  Kovan_Vector3 angularVelocity;
  Kovan_Vector3 pseudoVelocity;
  Kovan_Vector3 pseudoAngularVelocity;
  float inverseMass;
  // Points into the ragdoll's part vector, which must not be resized while a solve is running.
  Kovan_Physics_RagdollPart* part;
};

// One direction along which a contact pushes, with everything that stays constant over the
// iterations worked out beforehand. The impulse is the running total, which the clamps act on.
struct Axis {
  Kovan_Vector3 direction;
  Kovan_Vector3 turn;  // I (r x direction)
  float mass = 0.0f;
  float impulse = 0.0f;
};

// One contact as the solver sees it: a normal that only pushes and two friction directions. Either
// the bias or the bounce target may drive it, and a bounce larger than the bias sets the bias to
// zero.
struct LevelConstraint {
  SolverBody* body;
  Kovan_Vector3 arm;
  Axis normal;
  Axis tangents[2];
  float positionImpulse;
  float bias;
  float bounceTarget;
};

// A joint holds two pivots together along the three world axes and adds up to three one-sided
// angular limits. The turn vectors are the angular response of each body to a unit impulse along
// each axis.
struct JointConstraint {
  SolverBody* a;
  SolverBody* b;
  Kovan_Vector3 armA;
  Kovan_Vector3 armB;
  Kovan_Physics_JointLimits limits;
  Kovan_Vector3 turnA[3];
  Kovan_Vector3 turnB[3];
  float pointMass[3];
  float limitImpulse[3];
};

// One solve's records, placed back to back in the solver's scratch block (the group
// solves and the ragdoll solves take it in turn) as the solve is built: the solver
// bodies, then the level contacts, then the joints.
struct Scratch {
  SolverBody* bodies = nullptr;
  LevelConstraint* contacts = nullptr;
  JointConstraint* joints = nullptr;
  uint32_t bodyCount = 0;
  uint32_t contactCount = 0;
  uint32_t jointCount = 0;
  uintptr_t next = 0;
  uintptr_t end = 0;
};

// There is a single instance, so only one solve can be under way at a time.
Scratch& TheScratch() {
  static Scratch scratch;
  return scratch;
}

// Room for the next record of the array that begins at `first` (records of one kind are
// taken one after the other, so the array stays contiguous); null when the block is full.
template <typename Record>
Record* Take(Record*& first, uint32_t& count) {
  Scratch& s = TheScratch();
  // Rounds the address up to the record's alignment, for example 0x1004 to 0x1008 for an alignment
  // of 8. Mixing kinds while an array is growing would put foreign records inside it and break
  // indexing from its first element.
  const uintptr_t at = (s.next + alignof(Record) - 1) & ~static_cast<uintptr_t>(alignof(Record) - 1);
  if (at + sizeof(Record) > s.end) return nullptr;
  s.next = at + sizeof(Record);
  Record* record = new (reinterpret_cast<void*>(at)) Record{};
  if (count++ == 0) first = record;
  return record;
}

Kovan_Vector3 Row(const Kovan_Matrix33& m, int r) { return {m.m[r][0], m.m[r][1], m.m[r][2]}; }
void SetRow(Kovan_Matrix33& m, int r, const Kovan_Vector3& v) {
  m.m[r][0] = v.x;
  m.m[r][1] = v.y;
  m.m[r][2] = v.z;
}
Kovan_Vector3 ToVector3(const Kovan_Vector4& v) { return {v.x, v.y, v.z}; }
Kovan_Vector4 ToVector4(const Kovan_Vector3& v) { return {v.x, v.y, v.z, 0.0f}; }

// A zero vector is left as it is, which avoids a division by zero.
void NormaliseKeepingDirection(Kovan_Vector3& v) {
  const float length = v.Length();
  if (length > 0.0f) v = v * (1.0f / length);
}

// Each row a becomes a + w x a, then row 1 leads the re-orthonormalisation.
void TurnRows(Kovan_Matrix33& rows, const Kovan_Vector3& w) {
  // Row 0 is not read: it is rebuilt as the cross product of the other two, so errors in it cannot
  // build up. The turn is a first-order one, good for small angles: w = (0, 0, 0.1) takes (0, 1,
  // 0) to (-0.1, 1, 0), which after normalising is a turn of about 0.0997.
  Kovan_Vector3 r1 = Row(rows, 1), r2 = Row(rows, 2);
  r1 = r1 + Kovan_Cross(w, r1);
  r2 = r2 + Kovan_Cross(w, r2);
  NormaliseKeepingDirection(r1);
  r2 = r2 - r1 * Kovan_Dot(r2, r1);
  NormaliseKeepingDirection(r2);
  SetRow(rows, 0, Kovan_Cross(r1, r2));
  SetRow(rows, 1, r1);
  SetRow(rows, 2, r2);
}

// Part boxes are stored as minimum and maximum per axis in turn, hence the even and odd indices.
// Since each part's box covers its previous and its current centre, the result covers the motion
// of the last integration.
Kovan_Bounds BoxOfParts(const Kovan_Physics_Ragdoll& ragdoll) {
  Kovan_Bounds box;
  for (const Kovan_Physics_RagdollPart& part : ragdoll.m_axParts) {
    const float* b = part.m_afWorldBox;
    box.Merge(Kovan_Bounds::FromMinMax({b[0], b[2], b[4]}, {b[1], b[3], b[5]}));
  }
  return box;
}

// The level's normal of a sphere contact, toward the sphere; a centre on the triangle
// itself takes the triangle's face normal. False when neither has a direction.
bool ContactNormal(const Kovan_Physics_Triangle& triangle, const Kovan_Vector4& direction, Kovan_Vector3& normal) {
  normal = ToVector3(direction);
  // A NaN or infinity in any component makes the sum non-finite, so one test covers all three. The
  // limit of 0.5 on the squared length accepts a unit vector and rejects a zero one.
  if (std::isfinite(normal.x + normal.y + normal.z) && normal.LengthSquared() > 0.5f) return true;
  Kovan_Vector4 face;
  Kovan_Physics_TriangleNormal(triangle, face);
  normal = ToVector3(face);
  return std::isfinite(normal.x + normal.y + normal.z) && normal.Normalise() > 0.0f;
}

void OfferImpact(Kovan_Physics_Ragdoll& ragdoll, const Kovan_Physics_RagdollPart& part,
                 const Kovan_Physics_RagdollContact& contact, uint32_t triangleId) {
  if ((ragdoll.m_uFlags & kKovanRagdollReportImpacts) == 0) return;
  // The speed into the surface: a velocity of (0, 0.03, 0) against the normal (0, -1, 0) gives
  // 0.03, while a part moving away gives a negative value. It is read before the solve, when the
  // velocity still holds the full approach.
  const float strength = -Kovan_Dot(part.m_xLinearVelocity, contact.m_xNormal);
  // Only the strongest impact since the step began is kept. The negated comparison also turns away
  // NaN.
  if (!(strength > ragdoll.m_xImpact.m_fStrength)) return;
  ragdoll.m_xImpact.m_xVelocity = part.m_xLinearVelocity;
  ragdoll.m_xImpact.m_xPoint = contact.m_xPoint;
  ragdoll.m_xImpact.m_xNormal = contact.m_xNormal;
  ragdoll.m_xImpact.m_uTriangleId = triangleId;
  ragdoll.m_xImpact.m_fStrength = strength;
}

// A sphere part meets the level as its ball; a capsule as the balls at its two ends.
void CollideBall(Kovan_Physics_Ragdoll& ragdoll, Kovan_Physics_RagdollPart& part, const Kovan_Vector3& centre,
                 uint32_t triangleId, const Kovan_Physics_Triangle& triangle) {
  if (part.m_uContactCount >= kKovanRagdollPartContacts) return;
  Kovan_Vector4 direction, point;
  float depth = 0.0f;
  const float radius = part.m_pxTemplate->m_xHalfExtents.x;
  if (!Kovan_Physics_SphereTriangle(triangle, ToVector4(centre), radius, direction, depth, point)) return;
  // The slot is filled before the count goes up, so a contact rejected on the next line leaves it
  // free for the following one.
  Kovan_Physics_RagdollContact& contact = part.m_axContacts[part.m_uContactCount];
  if (!ContactNormal(triangle, direction, contact.m_xNormal) || !std::isfinite(depth)) return;
  contact.m_xPoint = ToVector3(point);
  contact.m_fDepth = depth;
  ++part.m_uContactCount;
  OfferImpact(ragdoll, part, contact, triangleId);
}

void CollideWithLevel(Kovan_Physics_Ragdoll& ragdoll, Kovan_Physics_RagdollPart& part) {
  const Kovan_Physics_Environment& level = Kovan_Physics_GetEnvironment();
  const Kovan_Vector3& half = part.m_pxTemplate->m_xHalfExtents;
  // Distance from the centre to each end ball. Half extents of 0.1 and 0.3 give a radius of 0.1
  // and a reach of 0.2; a y not larger than x gives 0, a plain ball.
  const float reach = part.m_pxTemplate->IsSphere() ? 0.0f : std::max(half.x, half.y) - half.x;
  const Kovan_Vector3 along = Row(part.m_xRows, 2) * reach;
  for (const Kovan_Physics_CachedTriangle* cached = ragdoll.m_pxLevelCache->GetTriangles(); cached != nullptr;
       cached = cached->m_pxNext) {
    Kovan_Physics_Triangle triangle;
    if (!level.GetTriangleVertices(cached->m_uTriangleId, triangle.m_axCorners)) continue;
    CollideBall(ragdoll, part, part.m_xCentre + along, cached->m_uTriangleId, triangle);
    // Without a reach both balls coincide, and the second would add the same contact again.
    if (reach > 0.0f) CollideBall(ragdoll, part, part.m_xCentre - along, cached->m_uTriangleId, triangle);
  }
}

// Describes the part by the same radius and reach as the level test, so that bodies and level meet
// one shape. A sphere is a capsule with a zero axis.
Kovan_Physics_Participant PartParticipant(const Kovan_Physics_RagdollPart& part) {
  const Kovan_Vector3& half = part.m_pxTemplate->m_xHalfExtents;
  const float reach = part.m_pxTemplate->IsSphere() ? 0.0f : std::max(half.x, half.y) - half.x;
  Kovan_Physics_Participant participant;
  participant.InitFromCapsule(ToVector4(part.m_xCentre), ToVector4(Row(part.m_xRows, 2) * reach), half.x);
  return participant;
}

// The part's deepest point along the normal (from the body toward the part) joins its
// contacts; a carrier underneath takes the ragdoll along.
void AddBodyContact(Kovan_Physics_Ragdoll& ragdoll, Kovan_Physics_RagdollPart& part,
                    const Kovan_Physics_Participant& self, const Kovan_Physics_RigidBody& body,
                    const Kovan_Vector4& normal, float signedDistance) {
  if (part.m_uContactCount >= kKovanRagdollPartContacts) return;
  const Kovan_Vector3 n = ToVector3(normal);
  // Tested before a slot is taken, since a non-finite normal or distance would spread through the
  // joints to every part in the solve.
  if (!std::isfinite(n.x + n.y + n.z + signedDistance) || !(n.LengthSquared() > 0.5f)) return;
  Kovan_Physics_RagdollContact& contact = part.m_axContacts[part.m_uContactCount++];
  contact.m_xPoint = ToVector3(self.Support(normal, false));
  contact.m_xNormal = n;
  // Overlap gives a negative distance: -0.03 becomes a depth of 0.03.
  contact.m_fDepth = -signedDistance;
  // A floor normal of (0, -1, 0) passes, a wall's (1, 0, 0) does not. With several carriers
  // underneath, the one met last holds the ragdoll, because attaching releases the frame held
  // before.
  if (body.Has(Kovan_Physics_BodyFlag::kCarrier) && n.y < kCarrierNormalY) ragdoll.AttachToCarrierFrame(body.GetOwnCarrierFrame());
}

// Reads through the shape pointer, so the caller must have ruled out a null shape. A body in mesh
// mode without a mesh is treated as a single convex participant.
bool IsMeshBody(const Kovan_Physics_RigidBody& body) {
  return body.m_iShapeMode == kKovanShapeMesh && body.m_pShape->m_pMesh != nullptr;
}

void CollideWithMesh(Kovan_Physics_Ragdoll& ragdoll, Kovan_Physics_RagdollPart& part,
                     const Kovan_Physics_Participant& self, const Kovan_Physics_RigidBody& body) {
  Kovan_PolyMesh::TriangleIterator triangles;
  triangles.SetMesh(body.m_pShape->m_pMesh);
  Kovan_Vector4 corners[3];
  for (triangles.Begin(); triangles.Get(corners); triangles.Next()) {
    // The mesh's corners are in the body's space, while the part is in world space.
    for (Kovan_Vector4& corner : corners) corner = body.m_xOrigin + corner.RotateByRows(body.m_axOrientation);
    Kovan_Physics_Participant face;
    face.InitFromTriangle(corners);
    Kovan_Vector4 normal;
    float signedDistance = 0.0f;
    if (!Kovan_Physics_MprOverlap(self, face, &normal, &signedDistance, false)) continue;
    Kovan_Vector4 front;
    Kovan_Physics_TriangleNormal({{corners[0], corners[1], corners[2]}}, front);
    // The normal is turned to the side the triangle faces, so that a part whose centre has sunk
    // past the surface is still pushed out in front.
    if (Kovan_Dot3(normal, front) < 0.0f) normal = -normal;
    AddBodyContact(ragdoll, part, self, body, normal, signedDistance);
  }
}

// Static and kinematic bodies, as the ragdoll's flags allow; dynamic bodies and
// characters are never met, and no body is pushed.
void CollideWithBodies(Kovan_Physics_Ragdoll& ragdoll, Kovan_Physics_RagdollPart& part) {
  const bool statics = (ragdoll.m_uFlags & kKovanRagdollNoStaticContacts) == 0;
  const bool kinematic = (ragdoll.m_uFlags & kKovanRagdollNoKinematicContacts) == 0;
  if (!statics && !kinematic) return;
  // Shared by all calls, so parts cannot be collided from several threads at once.
  static Kovan_Physics_BodyList bodies;
  const float* b = part.m_afWorldBox;
  bodies.GatherInBox(Kovan_Bounds::FromMinMax({b[0], b[2], b[4]}, {b[1], b[3], b[5]}), statics, kinematic, false,
                     false);
  const Kovan_Physics_Participant self = PartParticipant(part);
  for (const Kovan_Physics_BodyList::Node* node = bodies.head; node != nullptr; node = node->next) {
    const Kovan_Physics_RigidBody& body = *node->body;
    if (body.m_pShape == nullptr) continue;
    if (IsMeshBody(body)) {
      CollideWithMesh(ragdoll, part, self, body);
      continue;
    }
    Kovan_Physics_Participant other;
    other.InitFromBody(&body);
    Kovan_Vector4 normal;
    float signedDistance = 0.0f;
    if (Kovan_Physics_MprOverlap(self, other, &normal, &signedDistance, false)) {
      AddBodyContact(ragdoll, part, self, body, normal, signedDistance);
    }
  }
  bodies.Clear();
}

// Zero stands for an axis along which nothing can move: it then receives no impulse, and no
// infinity enters the solve.
float Reciprocal(float k) { return k > 0.0f ? 1.0f / k : 0.0f; }

Kovan_Vector3 PointVelocity(const SolverBody& body, const Kovan_Vector3& arm) {
  return body.velocity + Kovan_Cross(body.angularVelocity, arm);
}

// m + d . ((I (r x d)) x r): one body's share of the inverse effective mass along d.
float MassTerm(const SolverBody& body, const Kovan_Vector3& arm, const Kovan_Vector3& d) {
  // With an arm parallel to d the cross product vanishes and only the inverse mass remains: 0.5
  // gives an effective mass of 2. A longer lever adds the turning share and lowers that mass.
  return body.inverseMass + Kovan_Dot(d, Kovan_Cross(body.inverseInertia.MultiplyVector(Kovan_Cross(arm, d)), arm));
}

void SetAxis(Axis& axis, const SolverBody& body, const Kovan_Vector3& arm, const Kovan_Vector3& direction) {
  axis.direction = direction;
  axis.turn = body.inverseInertia.MultiplyVector(Kovan_Cross(arm, direction));
  axis.mass = Reciprocal(MassTerm(body, arm, direction));
  axis.impulse = 0.0f;
}

Kovan_Vector3 FirstTangent(const Kovan_Vector3& sliding, const Kovan_Vector3& n) {
  Kovan_Vector3 t = sliding;
  if (t.Normalise() > 0.0f) return t;
  // Without sliding any direction across the normal will do. (n.z, 0, -n.x) is perpendicular to n
  // but vanishes for a vertical normal, so that case takes the x axis: n = (0, -1, 0) gives (1, 0,
  // 0).
  t = (n.z != 0.0f || n.x != 0.0f) ? Kovan_Vector3{n.z, 0.0f, -n.x} : Kovan_Vector3{-n.y, 0.0f, 0.0f};
  t.Normalise();
  return t;
}

void AddLevelConstraint(SolverBody& body, const Kovan_Physics_RagdollContact& contact) {
  Scratch& s = TheScratch();
  LevelConstraint* taken = Take(s.contacts, s.contactCount);
  if (taken == nullptr) return;
  LevelConstraint& c = *taken;
  c.body = &body;
  c.arm = contact.m_xPoint - body.part->m_xCentre;
  // Taken while the body still has its velocity from before the solve; the bounce must come from
  // this approach speed, not from one the iterations have already changed.
  const Kovan_Vector3 relative = PointVelocity(body, c.arm);
  const float normalSpeed = Kovan_Dot(contact.m_xNormal, relative);
  SetAxis(c.normal, body, c.arm, contact.m_xNormal);
  c.positionImpulse = 0.0f;
  c.bias = kBiasFactor * std::max(contact.m_fDepth, 0.0f);
  c.bounceTarget = std::max(-normalSpeed * kPartRestitution, 0.0f);
  // The larger of bounce and push-out counts, not their sum. An approach of 0.04 gives a bounce of
  // 0.02; at a depth of 0.02 the bias is 0.008 and is dropped, as the bounce separates the two
  // anyway.
  if (c.bounceTarget > c.bias) c.bias = 0.0f;
  const Kovan_Vector3 t1 = FirstTangent(relative - contact.m_xNormal * normalSpeed, contact.m_xNormal);
  SetAxis(c.tangents[0], body, c.arm, t1);
  SetAxis(c.tangents[1], body, c.arm, Kovan_Cross(t1, contact.m_xNormal));
}

// The direction still needs the inverse mass, while the turn vector already contains the inverse
// inertia.
void Push(SolverBody& body, const Axis& axis, float impulse) {
  body.velocity = body.velocity + axis.direction * (impulse * body.inverseMass);
  body.angularVelocity = body.angularVelocity + axis.turn * impulse;
}

void SolveLevelVelocity(LevelConstraint& c, bool hasJoints) {
  SolverBody& body = *c.body;
  const float u = Kovan_Dot(c.normal.direction, PointVelocity(body, c.arm));
  // A depth of 0.1 gives a bias of 0.04: with joints 0.01 of it is used, without joints none,
  // because the position pass handles it. A depth of 0.04 gives 0.016, used in full without
  // joints.
  const float bias = hasJoints ? std::min(c.bias, kJointBiasCap) : (c.bias < kPositionBias ? c.bias : 0.0f);
  // The clamp acts on the total, not on this iteration's change: a later iteration may take back
  // part of an earlier push, but the contact as a whole does not pull.
  const float lambda = std::max(c.normal.impulse + (c.bounceTarget - u + bias) * c.normal.mass, 0.0f);
  Push(body, c.normal, lambda - c.normal.impulse);
  c.normal.impulse = lambda;
  if (!(c.normal.impulse > 0.0f)) return;
  // Friction follows the normal impulse just found. Each tangent is clamped by itself, so with a
  // limit of 2 both together can reach about 2.83.
  const float limit = kPartFriction * c.normal.impulse;
  for (Axis& t : c.tangents) {
    const float ut = Kovan_Dot(t.direction, PointVelocity(body, c.arm));
    const float lambdaT = std::clamp(t.impulse - ut * t.mass, -limit, limit);
    Push(body, t, lambdaT - t.impulse);
    t.impulse = lambdaT;
  }
}

// Removes deep overlap through the pseudo velocities, which shift the pose once and are then
// dropped, so pushing a part out adds no speed to it. As the caller asks only for contacts with a
// bias of at least kPositionBias, the bounce target is not above the bias here.
void SolveLevelPosition(LevelConstraint& c) {
  SolverBody& body = *c.body;
  const float u =
      Kovan_Dot(c.normal.direction, body.pseudoVelocity + Kovan_Cross(body.pseudoAngularVelocity, c.arm));
  const float lambda = std::max(c.positionImpulse + (std::max(c.bias, c.bounceTarget) - u) * c.normal.mass, 0.0f);
  const float d = lambda - c.positionImpulse;
  c.positionImpulse = lambda;
  body.pseudoVelocity = body.pseudoVelocity + c.normal.direction * (d * body.inverseMass);
  body.pseudoAngularVelocity = body.pseudoAngularVelocity + c.normal.turn * d;
}

const Kovan_Vector3 kWorldAxes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

void AddJointConstraint(const Kovan_Physics_RagdollJointTemplate& joint) {
  Scratch& s = TheScratch();
  JointConstraint* taken = Take(s.joints, s.jointCount);
  if (taken == nullptr) return;
  JointConstraint& c = *taken;
  // Part indices serve directly as solver body indices. This holds because every part gets a body,
  // in the order of the part vector.
  c.a = &s.bodies[joint.m_uPartA];
  c.b = &s.bodies[joint.m_uPartB];
  const Kovan_Physics_RagdollPart& a = *c.a->part;
  const Kovan_Physics_RagdollPart& b = *c.b->part;
  // The rows are the part's axes in world space, so the transposed matrix takes a pivot from part
  // space to world space.
  c.armA = a.m_xRows.Transposed().MultiplyVector(joint.m_xPivotA);
  c.armB = b.m_xRows.Transposed().MultiplyVector(joint.m_xPivotB);
  // Computed once per solve from the integrated poses; the iterations change velocities only, so
  // limits and bias stay fixed throughout.
  c.limits = Kovan_Physics_ComputeJointLimits(joint, a, b);
  for (int k = 0; k < 3; ++k) {
    c.turnA[k] = c.a->inverseInertia.MultiplyVector(Kovan_Cross(c.armA, kWorldAxes[k]));
    c.turnB[k] = c.b->inverseInertia.MultiplyVector(Kovan_Cross(c.armB, kWorldAxes[k]));
    c.pointMass[k] = Reciprocal(MassTerm(*c.a, c.armA, kWorldAxes[k]) + MassTerm(*c.b, c.armB, kWorldAxes[k]));
    c.limitImpulse[k] = 0.0f;
  }
}

void SolveJoint(JointConstraint& c) {
  SolverBody& a = *c.a;
  SolverBody& b = *c.b;
  const Kovan_Vector3 gap = PointVelocity(a, c.armA) - PointVelocity(b, c.armB) + c.limits.m_xPositionBias;
  // The three axes are solved separately from one gap, and the iterations make up for their
  // coupling. Two bodies of inverse mass 1 with zero arms have a point mass of 0.5: a gap of 0.02
  // gives 0.01, taken from one and added to the other.
  const Kovan_Vector3 lambda = {gap.x * c.pointMass[0], gap.y * c.pointMass[1], gap.z * c.pointMass[2]};
  a.velocity = a.velocity - lambda * a.inverseMass;
  b.velocity = b.velocity + lambda * b.inverseMass;
  a.angularVelocity = a.angularVelocity - (c.turnA[0] * lambda.x + c.turnA[1] * lambda.y + c.turnA[2] * lambda.z);
  b.angularVelocity = b.angularVelocity + (c.turnB[0] * lambda.x + c.turnB[1] * lambda.y + c.turnB[2] * lambda.z);
  for (int k = 0; k < 3; ++k) {
    if ((c.limits.m_uLimitFlags & (1u << k)) == 0) continue;
    const Kovan_Vector3& axis = c.limits.m_axAxis[k];
    const float u = Kovan_Dot(a.angularVelocity - b.angularVelocity, axis);
    // A limit pushes one way only, so its running total is held at zero or above; a pair turning
    // away from the limit faster than the target gets back what it was given earlier.
    const float next = std::max(c.limitImpulse[k] + (c.limits.m_afTarget[k] - u) * c.limits.m_afEffectiveMass[k], 0.0f);
    const Kovan_Vector3 d = axis * (next - c.limitImpulse[k]);
    c.limitImpulse[k] = next;
    a.angularVelocity = a.angularVelocity + a.inverseInertia.MultiplyVector(d);
    b.angularVelocity = b.angularVelocity - b.inverseInertia.MultiplyVector(d);
  }
}

void SolveConstraints() {
  Scratch& s = TheScratch();
  // The parts already hold their integrated velocities, so there is nothing to write back.
  if (s.contactCount == 0 && s.jointCount == 0) return;
  const bool hasJoints = s.jointCount > 0;
  for (int iteration = 0; iteration < kIterations; ++iteration) {
    // Joints go first, so that within an iteration the contacts have the last word and parts are
    // not left pulled into the level.
    for (uint32_t j = 0; j < s.jointCount; ++j) SolveJoint(s.joints[j]);
    for (uint32_t c = 0; c < s.contactCount; ++c) SolveLevelVelocity(s.contacts[c], hasJoints);
    if (hasJoints) continue;
    for (uint32_t c = 0; c < s.contactCount; ++c) {
      if (s.contacts[c].bias >= kPositionBias) SolveLevelPosition(s.contacts[c]);
    }
  }
  for (uint32_t i = 0; i < s.bodyCount; ++i) {
    SolverBody& body = s.bodies[i];
    // A part of zero inverse mass keeps its own motion, whatever its neighbours do.
    if (body.inverseMass == 0.0f) continue;
    body.part->m_xLinearVelocity = body.velocity;
    body.part->m_xAngularVelocity = body.angularVelocity;
    // Only the overlap correction moves the centre here; the solved velocity first moves it in the
    // next integration, which also refreshes the world inertia and box.
    body.part->m_xCentre = body.part->m_xCentre + body.pseudoVelocity;
    TurnRows(body.part->m_xRows, body.pseudoAngularVelocity);
  }
}

// Checked after each part's contacts and each joint, so one more batch may pass it.
bool OverBudget() {
  // Take checks the real end of the block separately, so a record can be refused even within the
  // budget.
  const Scratch& s = TheScratch();
  return kBodyBytes * s.bodyCount + kEnvironmentBytes * s.contactCount + kJointBytes * s.jointCount > kBudget;
}

// Looks at centres only, so a part turning in place counts as still.
bool AnyPartMoved(const Kovan_Physics_Ragdoll& ragdoll) {
  return std::any_of(ragdoll.m_axParts.begin(), ragdoll.m_axParts.end(), [](const Kovan_Physics_RagdollPart& p) {
    return (p.m_xCentre - p.m_xPreviousCentre).LengthSquared() >= kKovanRagdollMovedSq;
  });
}

void SleepTest(Kovan_Physics_Ragdoll& ragdoll) {
  if (ragdoll.IsAsleep()) return;
  // Unbroken contact for long enough puts the ragdoll to sleep even if parts still move, which
  // ends endless jitter on the ground.
  if (ragdoll.m_fContactTime > kKovanRagdollContactSleep) {
    ragdoll.Sleep();
  } else if (AnyPartMoved(ragdoll)) {
    ragdoll.m_fStillTime = 0.0f;
  } else {
    ragdoll.m_fStillTime += kKovanRagdollSubStep;
    if (ragdoll.m_fStillTime > kKovanRagdollStillSleep) ragdoll.Sleep();
  }
}

// Compares exactly, so the smallest shift of the centre counts, while a body that only turns does
// not.
bool Moved(const Kovan_Physics_RigidBody& body) {
  return body.m_xCentre.x != body.m_xPrevCentre.x || body.m_xCentre.y != body.m_xPrevCentre.y ||
         body.m_xCentre.z != body.m_xPrevCentre.z;
}

// A sleeping ragdoll wakes when a kinematic body that moved in its last step overlaps
// it, unless the body moves with the ragdoll's own carrier frame. A body without any
// frame always counts: compared alone, two null frames would be equal and leave every
// such body out.
void WakeTest(Kovan_Physics_Ragdoll& ragdoll) {
  const uint32_t flags = ragdoll.m_uFlags;
  if ((flags & kKovanRagdollAsleep) == 0 || (flags & kKovanRagdollWakeByKinematic) == 0 ||
      (flags & kKovanRagdollNoKinematicContacts) != 0) {
    return;
  }
  static Kovan_Physics_BodyList bodies;
  bodies.Init();
  // Gathers kinematic bodies alone, and by box: a body may wake the ragdoll without touching a
  // part.
  bodies.GatherInBox(BoxOfParts(ragdoll), false, true, false, false);
  for (const Kovan_Physics_BodyList::Node* node = bodies.head; node != nullptr; node = node->next) {
    const Kovan_Physics_CarrierFrame* frame = node->body->m_pCarrierFrame;
    if (Moved(*node->body) && (frame == nullptr || frame != ragdoll.m_pxCarrierFrame)) {
      ragdoll.Wake();
      break;
    }
  }
  bodies.Clear();
}

void SimulateSubStep(Kovan_Physics_Ragdoll& ragdoll) {
  for (Kovan_Physics_RagdollPart& part : ragdoll.m_axParts) {
    part.m_uContactCount = 0;
    Kovan_Physics_IntegrateRagdollPart(part);
  }
  ragdoll.m_pxLevelCache->m_uExcludeFaceFlags = ragdoll.m_uExcludeFaceFlags;
  ragdoll.m_pxLevelCache->m_uCacheFlags = kKovanEnvCacheTrianglesOnly;
  // Follows the integration of all parts, because the cache is shared and its box needs every
  // part's new position.
  ragdoll.m_pxLevelCache->Update(BoxOfParts(ragdoll), kCacheMargin);
  bool touching = false;
  for (Kovan_Physics_RagdollPart& part : ragdoll.m_axParts) {
    CollideWithLevel(ragdoll, part);
    CollideWithBodies(ragdoll, part);
    touching = touching || part.m_uContactCount > 0;
  }
  Kovan_Physics_SolveRagdoll(ragdoll);
  // A single sub-step without contact sets the time back to zero, so it measures unbroken contact.
  ragdoll.m_fContactTime = touching ? ragdoll.m_fContactTime + kKovanRagdollSubStep : 0.0f;
}

void ReportImpact(const Kovan_Physics_Ragdoll& ragdoll) {
  const Kovan_Physics_RagdollImpact& impact = ragdoll.m_xImpact;
  if ((ragdoll.m_uFlags & kKovanRagdollReportImpacts) == 0 || !(impact.m_fStrength > 0.0f)) return;
  // Velocity is turned from distance per sub-step into distance per second: 0.01 / 0.005 = 2.
  Kovan_Physics_ReportEnvironmentImpact(ToVector4(impact.m_xPoint),
                                        ToVector4(impact.m_xVelocity * (1.0f / kKovanRagdollSubStep)),
                                        ToVector4(impact.m_xNormal), ragdoll.m_uOwnerEntity, impact.m_uTriangleId);
}

}  // namespace

void Kovan_Physics_IntegrateRagdollPart(Kovan_Physics_RagdollPart& part) {
  const Kovan_Vector3 down = ToVector3(*Kovan_Physics_GetGravityDirection());
  // Velocity is updated before the centre, so this sub-step's gravity already counts in the move.
  part.m_xLinearVelocity = part.m_xLinearVelocity * kDamping + down * kGravityPerSubStep;
  part.m_xAngularVelocity = part.m_xAngularVelocity * kDamping;
  // Must precede the move: both the world box and the test for stillness need the old centre.
  part.m_xPreviousCentre = part.m_xCentre;
  part.m_xCentre = part.m_xCentre + part.m_xLinearVelocity;
  TurnRows(part.m_xRows, part.m_xAngularVelocity);
  // Inertia and box both depend on the rows, so they follow the turn.
  part.UpdateWorldInertia();
  part.UpdateWorldBox();
}

void Kovan_Physics_SolveRagdoll(Kovan_Physics_Ragdoll& ragdoll) {
  Scratch& s = TheScratch();
  // Forgets the previous solve's records, whose memory may since have been used by others.
  s = {};
  uint8_t* block = Kovan_Physics_SolverScratch_Block();
  // The budget holds this many parts' solver bodies and nothing else: a larger ragdoll
  // keeps its integrated motion unsolved rather than overrun the block.
  if (block == nullptr || ragdoll.m_axParts.size() > kMostBodies) return;
  s.next = reinterpret_cast<uintptr_t>(block);
  s.end = s.next + Kovan_Physics_SolverScratch_RealSize();
  for (Kovan_Physics_RagdollPart& part : ragdoll.m_axParts) {
    SolverBody* body = Take(s.bodies, s.bodyCount);
    if (body == nullptr) return;
    *body = {part.m_xWorldInverseInertia, part.m_xLinearVelocity, part.m_xAngularVelocity, {}, {},
             part.m_pxTemplate->m_fInverseMass, &part};
  }
  for (uint32_t i = 0; i < s.bodyCount && !OverBudget(); ++i) {
    const Kovan_Physics_RagdollPart& part = *s.bodies[i].part;
    for (uint32_t c = 0; c < part.m_uContactCount; ++c) AddLevelConstraint(s.bodies[i], part.m_axContacts[c]);
  }
  for (const Kovan_Physics_RagdollJointTemplate& joint : ragdoll.m_pxTemplate->m_axJoints) {
    // A joint lacking a part has no valid body index. Charges only grow, so once the budget is
    // passed all remaining joints are skipped.
    if (!joint.HasBothParts() || OverBudget()) continue;
    AddJointConstraint(joint);
  }
  SolveConstraints();
}

void Kovan_Physics_StepRagdolls() {
  for (int subStep = 0; subStep < kKovanRagdollSubSteps; ++subStep) {
    bool simulated = false;
    for (int32_t handle = 0; handle < kKovanMaxRagdolls; ++handle) {
      Kovan_Physics_Ragdoll* ragdoll = Kovan_Physics_GetRagdoll(handle);
      if (ragdoll == nullptr) continue;
      // Judges the sub-step before, and runs ahead of the wake test so that a ragdoll just put to
      // sleep can be woken in the same step.
      SleepTest(*ragdoll);
      if (subStep == 0) {
        ragdoll->m_xImpact.m_fStrength = 0.0f;
        ragdoll->RideCarrierFrame();
        // After the ride an awake ragdoll lets go, and this step's contacts attach it again if it
        // still stands on a carrier. A sleeping one finds no contacts, so it keeps its frame and
        // goes on riding.
        if (!ragdoll->IsAsleep()) ragdoll->ReleaseCarrierFrame();
        WakeTest(*ragdoll);
      }
      if (ragdoll->IsAsleep()) continue;
      SimulateSubStep(*ragdoll);
      simulated = true;
      if (subStep == kKovanRagdollSubSteps - 1) ReportImpact(*ragdoll);
    }
    // The scratch is ended and begun again between sub-steps only; after the last one it is left
    // begun for the caller.
    if (simulated && subStep < kKovanRagdollSubSteps - 1) {
      Kovan_Physics_SolverScratch_StepEnd();
      Kovan_Physics_SolverScratch_StepBegin();
    }
  }
}
