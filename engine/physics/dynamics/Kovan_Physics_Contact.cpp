/*
 * Finds, keeps and tests the contacts between pairs of bodies. HandlePair looks up or creates the
 * contact of a pair and stamps it with the current step; contacts whose stamp is old are dropped
 * by the expiry pass. Test picks a box, convex or mesh test, which hands point pairs to the
 * solver, may shift the bodies' centres, and ends in Touched for the ground, carrier and wake
 * flags. Throughout, the contact normal points from body B toward body A. Every contact sits in
 * both the world list and a key bucket, and the two must change together.
 */
#include "engine/physics/dynamics/Kovan_Physics_Contact.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/dynamics/Kovan_Physics_CollisionFX_Report.h"
#include "engine/physics/dynamics/Kovan_Physics_RecordPool.h"
#include "engine/physics/dynamics/Kovan_Physics_RigidBody.h"
#include "engine/physics/dynamics/Kovan_Physics_Solver.h"
#include "engine/physics/mpr/Kovan_Physics_Clipping.h"
#include "engine/physics/mpr/Kovan_Physics_Mpr.h"
#include "engine/physics/collision/Kovan_Physics_NarrowPhase.h"
#include "engine/physics/dynamics/Kovan_Physics_ShapeInstance.h"
#include "engine/physics/shapes/Kovan_PolyMesh.h"
#include "engine/physics/world/Kovan_Physics_Group.h"
#include "engine/physics/world/Kovan_Physics_PoolLog.h"
#include "engine/physics/world/Kovan_Physics_World.h"

namespace {

using namespace Kovan_Physics_BodyFlag;

// Cosine of about 45 degrees: a surface tilted less than that from level, as seen against the
// body's gravity, counts as ground.
constexpr float kGroundCosine = 0.7071f;
constexpr float kContactSkin = 0.001f;
// Used in two places: as the share of the smaller half extent that a pair must travel before it is
// swept, and as the limit of a character push in the convex test. A change affects both.
constexpr float kContinuousShare = 0.9f;
// A character is pushed out of a mesh body by at most this share of its smallest half
// extent per test.
constexpr float kMeshPushShare = 0.5f;
// A triangle takes part in the mesh sweep only when the motion runs into its face.
constexpr float kLeastMeshApproach = 0.001f;
// Marks an axis that was left out. It is compared for exact equality, so it has to stay far above
// any real depth.
constexpr float kSkippedAxisDepth = 2.5e29f;
constexpr float kShortestBoxAxisSquared = 0.001f;
// Below this relative motion along an axis the entry and exit times are not computed, since they
// divide by it.
constexpr float kStillMotion = 1e-5f;
// Faces closer than this count as touching: resting boxes placed face to face, or left
// a rounding error apart by the solver, keep their contact (with depth 0) instead of
// losing it, falling for a step and landing with a jolt.
constexpr float kContactTolerance = 0.005f;
// Contacts are found by key through a hash of this many buckets.
constexpr uint32_t kKeyBuckets = 4096;

struct ContactWorld {
  Kovan_Physics_Contact* head = nullptr;
  Kovan_Physics_Contact* buckets[kKeyBuckets] = {};
  int32_t liveCount = 0;
  int32_t reportFrame = 0;
};

ContactWorld g_xContacts;

Kovan_Physics_RecordPool& ContactPool() {
  static Kovan_Physics_RecordPool pool(16, sizeof(Kovan_Physics_Contact));
  return pool;
}

// The shift keeps the top 12 bits of the 32-bit product, which gives 0 to 4095 and so has to match
// kKeyBuckets. Key 1, for example, lands in bucket 2531.
uint32_t BucketOf(uint32_t key) { return (key * 2654435761u) >> 20; }

Kovan_Physics_Contact* FindContact(uint32_t key) {
  for (Kovan_Physics_Contact* contact = g_xContacts.buckets[BucketOf(key)]; contact != nullptr;
       contact = contact->m_pNextInBucket) {
    if (contact->m_uKey == key) return contact;
  }
  return nullptr;
}

// The contact must be in the bucket of its current key: the walk has no end test, so a changed key
// or a second unlink would run off the chain.
void UnlinkFromBucket(Kovan_Physics_Contact* contact) {
  Kovan_Physics_Contact** link = &g_xContacts.buckets[BucketOf(contact->m_uKey)];
  while (*link != contact) link = &(*link)->m_pNextInBucket;
  *link = contact->m_pNextInBucket;
}

// Unlinks and frees every contact for which `drop` is true; `release` runs first.
template <typename Drop, typename Release>
void RemoveContactsWhere(Drop drop, Release release) {
  Kovan_Physics_Contact** link = &g_xContacts.head;
  while (*link != nullptr) {
    Kovan_Physics_Contact* contact = *link;
    // A kept contact moves the link on. After a removal the link stays put, because it already
    // leads to the next contact.
    if (!drop(*contact)) {
      link = &contact->m_pNext;
      continue;
    }
    *link = contact->m_pNext;
    // Runs while the contact's memory is still valid, since it reads the bodies and the wake
    // choice needs them.
    release(*contact);
    UnlinkFromBucket(contact);
    ContactPool().Free(contact);
  }
}

// The distance covered in the current step, not a speed; divide by the step length to get a
// velocity.
Kovan_Vector4 Motion(const Kovan_Physics_RigidBody& body) { return body.m_xCentre - body.m_xPrevCentre; }

// Fixed bodies have no motion to undo, and characters are moved out by PushCharacter instead of
// being taken back along their path.
bool MovesBack(const Kovan_Physics_RigidBody& body) { return !body.IsFixed() && !body.IsCharacter(); }

// The ground response of a body whose contact normal points against its gravity.
void LandOn(Kovan_Physics_RigidBody& body, Kovan_Physics_RigidBody& support) {
  if (body.IsFixed()) return;
  body.Set(kGroundContact | kOnGround, true);
  body.m_xExternalVelocity = {};
  // A carrier does not attach to another carrier, so frames are not chained through it.
  if (support.Has(kCarrier) && !body.Has(kCarrier)) body.AttachToCarrierFrame(support.GetOwnCarrierFrame());
}

void AddConstraints(Kovan_Physics_RigidBody* a, Kovan_Physics_RigidBody* b, const Kovan_Vector4* onA,
                    const Kovan_Vector4* onB, int count, const Kovan_Vector4& normal, float depth) {
  for (int i = 0; i < count; ++i) {
    // The solver gets offsets from the centres as they stand now, so points and centres must
    // belong to the same pose.
    Kovan_Physics_AddContactConstraint(a, onA[i] - a->m_xCentre, b, onB[i] - b->m_xCentre, normal, depth);
  }
}

// Overlapping boxes: each point pair gets its own penetration along the normal, without
// the contact skin. One depth for every point would ask the same separating speed at all
// corners, so a tilted box could never be levelled; and the skin in the bias would push
// resting boxes apart every step, which makes the upper boxes of a stack bounce and creep.
void AddConstraintsAtPointDepths(Kovan_Physics_RigidBody* a, Kovan_Physics_RigidBody* b,
                                 const Kovan_Vector4* onA, const Kovan_Vector4* onB, int count,
                                 const Kovan_Vector4& normal) {
  for (int i = 0; i < count; ++i) {
    // The normal points from B to A, so a positive value is overlap. With normal (0, 1, 0), B's
    // top at 1.0 and A's corner at 0.98 the depth is 0.02; a corner at 1.01 gives -0.01 and is
    // clamped to 0.
    const float penetration = std::max(Kovan_Dot3(onB[i] - onA[i], normal), 0.0f);
    AddConstraints(a, b, onA + i, onB + i, 1, normal, penetration);
  }
}

// The count must be above 0, because the sum is divided by twice its value.
Kovan_Vector4 MeanOfPairs(const Kovan_Vector4* onA, const Kovan_Vector4* onB, int count) {
  Kovan_Vector4 sum = {};
  for (int i = 0; i < count; ++i) sum = sum + onA[i] + onB[i];
  return sum * (1.0f / static_cast<float>(2 * count));
}

// The character push of the convex test: at most `share` of the smallest half extent.
void PushCharacter(Kovan_Physics_RigidBody& body, const Kovan_Vector4& direction, float impulse,
                   float share) {
  if (!body.IsCharacter()) return;
  // Inverse mass times impulse is a distance. The cap keeps one deep overlap from throwing the
  // character across the other body in a single test.
  const float distance = std::min(body.EffectiveInverseMass() * impulse, share * body.SmallestHalfExtent());
  body.m_xCentre = body.m_xCentre + direction * distance;
}

bool IsMeshBody(const Kovan_Physics_RigidBody& body) {
  return body.m_iShapeMode == kKovanShapeMesh && body.m_pShape != nullptr && body.m_pShape->m_pMesh != nullptr;
}

// Walks the triangles of a mesh body in world space.
class WorldTriangles {
 public:
  // The body must pass IsMeshBody, as its shape and mesh pointers are followed without a test. The
  // body is held by reference and has to outlive the walk.
  explicit WorldTriangles(const Kovan_Physics_RigidBody& body) : m_xBody(body) {
    m_xTriangles.SetMesh(body.m_pShape->m_pMesh);
    m_xTriangles.Begin();
  }
  bool Next(Kovan_Vector4 (&corners)[3]) {
    if (!m_xTriangles.Get(corners)) return false;
    m_xTriangles.Next();
    // Mesh corners are relative to the body's origin, which is stored apart from its centre.
    for (Kovan_Vector4& corner : corners) corner = m_xBody.m_xOrigin + corner.RotateByRows(m_xBody.m_axOrientation);
    return true;
  }

 private:
  const Kovan_Physics_RigidBody& m_xBody;
  Kovan_PolyMesh::TriangleIterator m_xTriangles;
};

// How deep `body` reaches into the triangle, by the body's shape mode; the normal points
// from the triangle toward the body.
bool BodyTrianglePenetration(const Kovan_Physics_RigidBody& body, const Kovan_Vector4 (&corners)[3],
                             Kovan_Vector4* normal, float* depth) {
  const Kovan_Physics_Triangle triangle = {{corners[0], corners[1], corners[2]}};
  if (body.m_iShapeMode == kKovanShapeSphere) {
    Kovan_Vector4 contact;
    return Kovan_Physics_SphereTriangle(triangle, body.m_xCentre, body.LargestHalfExtent(), *normal, *depth,
                                        contact);
  }
  if (body.m_iShapeMode == kKovanShapeMultiSphere) {
    Kovan_Physics_Participant mover, face;
    mover.InitFromBody(&body);
    face.InitFromTriangle(corners);
    float signedDistance = 0.0f;
    if (!Kovan_Physics_MprOverlap(mover, face, normal, &signedDistance, false)) return false;
    *depth = -signedDistance;
    return true;
  }
  // Any other shape mode, a mesh included, is tested as its oriented box.
  return Kovan_Physics_BoxTrianglePenetration(body.AsOrientedBox(), triangle, *depth, *normal);
}

// Running result of the box sweep over the axes. Times are shares of the step, 0 at the previous
// centres and 1 at the current ones. The boxes touch while every axis overlaps, so the latest
// entry and the earliest exit bound the contact.
struct AxisSweep {
  float largestEntry = 0.0f;
  float smallestExit = 1.0f;
  int entryAxis = -1;
  // When the entry axis's faces really meet (without the tolerance); 1 or more when
  // they stay apart within the tolerance.
  float meetingTime = 1.0f;
  float depths[15];
  Kovan_Vector4 axes[15];
};

}  // namespace

bool Kovan_Physics_CategoriesMatch(const Kovan_Physics_RigidBody& a, const Kovan_Physics_RigidBody& b) {
  // Each body's mask must accept the other's category. A body with mask 0 therefore meets nothing,
  // whatever the other one accepts.
  return (b.m_uCategory & a.m_uMask) != 0 && (b.m_uMask & a.m_uCategory) != 0;
}

void Kovan_Physics_Contact::UpdateEffectiveMass() {
  const float sum = m_pBodyA->EffectiveInverseMass() + m_pBodyB->EffectiveInverseMass();
  // Zero when neither body adds inverse mass, which avoids the division and makes later pushes
  // zero.
  m_fEffectiveMass = sum > 0.0f ? 1.0f / sum : 0.0f;
}

Kovan_Physics_Contact* Kovan_Physics_Contact_HandlePair(Kovan_Physics_RigidBody* a,
                                                        Kovan_Physics_RigidBody* b, bool join) {
  if (a->IsDisabled() || a->m_iIgnoredBody == b->m_iIndex || b->IsDisabled() ||
      b->m_iIgnoredBody == a->m_iIndex || !Kovan_Physics_CategoriesMatch(*a, *b) ||
      !a->m_xWorldBox.Overlaps(b->m_xWorldBox)) {
    return nullptr;
  }
  // The order of the bodies is part of the key: indices 3 and 5 give 327683, but 5 and 3 give
  // 196613. A pair must come in the same order each step to find its contact again, and indices
  // must stay below 65536 to keep keys distinct.
  const uint32_t key = static_cast<uint32_t>(a->m_iIndex) + static_cast<uint32_t>(b->m_iIndex) * 65536u;
  Kovan_Physics_Contact* contact = FindContact(key);
  const bool isNew = contact == nullptr;
  if (isNew) {
    contact = static_cast<Kovan_Physics_Contact*>(ContactPool().Alloc());
    if (contact == nullptr) {
      Kovan_Physics_PoolLog_Loss(kKovanPoolContacts);
      // Without memory the pair simply has no contact this step; nothing has been linked yet.
      return nullptr;
    }
    contact->m_uKey = key;
    contact->m_pNext = g_xContacts.head;
    g_xContacts.head = contact;
    Kovan_Physics_Contact*& bucket = g_xContacts.buckets[BucketOf(key)];
    contact->m_pNextInBucket = bucket;
    bucket = contact;
  }
  // Renewed for known contacts too; without it ExpireContacts would drop the pair in this step.
  contact->m_uStepStamp = Kovan_Physics_GetStepCounter();
  if (join) Kovan_Physics_JoinGroups(a, b, contact);
  if (isNew) {
    ++g_xContacts.liveCount;
    contact->m_pBodyA = a;
    contact->m_pBodyB = b;
    // Differs from any report frame of 0 or above, so a new contact may report at once.
    contact->m_iLastReportFrame = -1;
  }
  // Taken again on every call, because the bodies' effective inverse masses may have changed since
  // the contact was made.
  contact->UpdateEffectiveMass();
  return contact;
}

// Brings the two bodies and their contact into one group. Fixed bodies are not added, so a floor
// does not tie together everything that rests on it.
void Kovan_Physics_JoinGroups(Kovan_Physics_RigidBody* a, Kovan_Physics_RigidBody* b,
                              Kovan_Physics_Contact* contact) {
  Kovan_Physics_Group* groupA = a->m_pGroup;
  Kovan_Physics_Group* groupB = b->m_pGroup;
  if (groupA == nullptr && groupB == nullptr) {
    Kovan_Physics_Group* group = Kovan_Physics_Group::Create();
    if (group == nullptr) return;
    group->AddContact(contact);
    if (!a->IsFixed()) group->AddBody(a);
    if (!b->IsFixed()) group->AddBody(b);
  } else if (groupA != nullptr && groupB != nullptr) {
    if (groupA != groupB) {
      // Group A takes in group B and is the one used from here on.
      groupA->Merge(groupB);
      groupA->AddContact(contact);
    } else {
      groupA->AddContactOnce(contact);
    }
  } else {
    Kovan_Physics_Group* group = groupA != nullptr ? groupA : groupB;
    Kovan_Physics_RigidBody* loner = groupA != nullptr ? b : a;
    if (loner->IsFixed()) {
      // The fixed body stays outside, so this same case can come up again in a later step; the
      // contact must not be entered twice.
      group->AddContactOnce(contact);
    } else {
      group->AddBody(loner);
      group->AddContact(contact);
    }
  }
}

// Does the bookkeeping only; unlinking and freeing are left to RemoveContactsWhere. Without a wake
// the body pointers are not followed.
void Kovan_Physics_Contact::Release(bool wake) {
  --g_xContacts.liveCount;
  if (!wake) return;
  m_pBodyA->Wake();
  m_pBodyB->Wake();
}

// Has to run after the step's pairs went through HandlePair, since every contact not stamped with
// the current step counter is removed.
void Kovan_Physics_ExpireContacts() {
  const uint32_t step = Kovan_Physics_GetStepCounter();
  RemoveContactsWhere([step](const Kovan_Physics_Contact& c) { return c.m_uStepStamp != step; },
                      [](Kovan_Physics_Contact& c) { c.Release(false); });
}

void Kovan_Physics_RemoveContact(Kovan_Physics_Contact* contact) {
  // The pointer is only compared, so one that is no longer in the list removes nothing.
  RemoveContactsWhere([contact](const Kovan_Physics_Contact& c) { return &c == contact; },
                      [](Kovan_Physics_Contact& c) { c.Release(false); });
}

void Kovan_Physics_RemoveContactsOf(const Kovan_Physics_RigidBody* body) {
  // Wakes both bodies of each contact, so that a sleeping body that rested on this one does not
  // stay asleep without its support.
  RemoveContactsWhere([body](const Kovan_Physics_Contact& c) { return c.Involves(body); },
                      [](Kovan_Physics_Contact& c) { c.Release(true); });
}

void Kovan_Physics_ReleaseContacts() {
  RemoveContactsWhere([](const Kovan_Physics_Contact&) { return true; },
                      [](Kovan_Physics_Contact& c) { c.Release(false); });
  // The contacts are unlinked first, as the list and the buckets point into this storage.
  ContactPool().Release();
}

int32_t Kovan_Physics_GetLiveContactCount() { return g_xContacts.liveCount; }

// Touches the counter alone; it matches the list afterwards only if the list is empty.
void Kovan_Physics_ResetLiveContactCount() { g_xContacts.liveCount = 0; }

Kovan_Physics_Contact* Kovan_Physics_FirstContact() { return g_xContacts.head; }

void Kovan_Physics_SetReportFrame(int32_t frame) { g_xContacts.reportFrame = frame; }

bool Kovan_Physics_Contact::WantsImpactReport() const {
  // One report per contact and frame: ReportImpact stores the frame number, which turns this test
  // false until SetReportFrame sets another.
  if (m_iLastReportFrame == g_xContacts.reportFrame) return false;
  const auto reports = [](const Kovan_Physics_RigidBody* body) {
    // The flag counts only on a body that is not static, but one such body is enough for the pair.
    return body->Has(kReportBodyImpacts) && !body->IsStatic();
  };
  return reports(m_pBodyA) || reports(m_pBodyB);
}

void Kovan_Physics_Contact::ReportImpact(const Kovan_Vector4& point, const Kovan_Vector4& normal) {
  m_iLastReportFrame = g_xContacts.reportFrame;
  // Velocity of A as seen from B. A relative motion of 0.1 in a step of 0.02 gives 5 per second.
  const Kovan_Vector4 velocity =
      (Motion(*m_pBodyA) - Motion(*m_pBodyB)) * (1.0f / Kovan_Physics_GetStepLength());
  Kovan_Physics_ReportBodyImpact(point, velocity, m_pBodyA->m_uOwnerEntity, m_pBodyB->m_uOwnerEntity, normal);
}

void Kovan_Physics_Contact::WakeOnImpact() {
  Kovan_Physics_RigidBody& a = *m_pBodyA;
  Kovan_Physics_RigidBody& b = *m_pBodyB;
  // Goes on only when exactly one of the two sleeps.
  if (a.IsAsleep() == b.IsAsleep()) return;
  // The speed limit is turned into a distance per step, because Motion is a distance; squares are
  // compared to save the root.
  const float most = kKovanImpactSpeed * Kovan_Physics_GetStepLength();
  const Kovan_Vector4 relative = Motion(a) - Motion(b);
  if (Kovan_Dot3(relative, relative) < most * most) return;
  (a.IsAsleep() ? a : b).Wake();
}

void Kovan_Physics_Contact::Touched(const Kovan_Vector4& normal) {
  Kovan_Physics_RigidBody& a = *m_pBodyA;
  Kovan_Physics_RigidBody& b = *m_pBodyB;
  // No wake here: a sleeping body stays asleep under a resting touch and takes part in
  // the solve as an immovable support; only an impact wakes it, before the solve
  // (Kovan_Physics_WakeOnImpact). An awake body keeps its sleep timer, so bodies resting
  // on each other can still fall asleep.
  if (b.IsRestless()) a.Set(kKeepAwake, true);
  if (a.IsRestless()) b.Set(kKeepAwake, true);
  a.RecordBodyContact(b);
  b.RecordBodyContact(a);
  // With gravity (0, -1, 0) and normal (0, 1, 0) the product is -1, so A stands on B. On a slope
  // of 50 degrees it is about -0.64 and A does not land. The next line uses the opposite sign, as
  // the normal points away from B.
  if (Kovan_Dot3(normal, a.GetGravityDirection()) < -kGroundCosine) LandOn(a, b);
  if (Kovan_Dot3(normal, b.GetGravityDirection()) > kGroundCosine) LandOn(b, a);
}

// Returns true when the bodies do not touch in this step, and false when they do or when both are
// asleep and the contact is left as it is.
bool Kovan_Physics_Contact::Test() {
  Kovan_Physics_RigidBody& a = *m_pBodyA;
  Kovan_Physics_RigidBody& b = *m_pBodyB;
  if (a.IsAsleep() && b.IsAsleep()) return false;
  if (a.IsDisabled() || b.IsDisabled() || !a.m_xWorldBox.Overlaps(b.m_xWorldBox)) return true;
  // Comes before the box test, so a mesh body on either side goes through its triangles,
  // characters included.
  if (IsMeshBody(a) || IsMeshBody(b)) return TestMesh();
  // Characters go to the convex test because the box test has no push for them.
  const bool plainBoxes = a.m_iShapeMode == kKovanShapeBox && b.m_iShapeMode == kKovanShapeBox &&
                          !a.IsCharacter() && !b.IsCharacter();
  return plainBoxes ? TestBoxes() : TestConvex();
}

bool Kovan_Physics_Contact::TestBoxes() {
  Kovan_Physics_RigidBody& a = *m_pBodyA;
  Kovan_Physics_RigidBody& b = *m_pBodyB;
  const Kovan_Vector4 motionA = Motion(a), motionB = Motion(b);
  // Taken at the start of the step, so each axis points to the side A came from even if the boxes
  // have passed through each other by the end.
  const Kovan_Vector4 between = b.m_xPrevCentre - a.m_xPrevCentre;
  const Kovan_Vector4 relative = motionB - motionA;
  AxisSweep sweep;
  int axis = 0;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) sweep.axes[axis++] = Kovan_Cross3(a.m_axOrientation[i], b.m_axOrientation[j]);
  }
  for (int i = 0; i < 3; ++i) sweep.axes[axis++] = a.m_axOrientation[i];
  for (int i = 0; i < 3; ++i) sweep.axes[axis++] = b.m_axOrientation[i];
  for (int k = 0; k < 15; ++k) {
    Kovan_Vector4& n = sweep.axes[k];
    sweep.depths[k] = kSkippedAxisDepth;
    // Nearly parallel edges give a cross product close to zero, which cannot be normalised
    // reliably. The face axes cover that case.
    if (Kovan_Dot3(n, n) < kShortestBoxAxisSquared) continue;
    if (Kovan_Dot3(n, between) > 0.0f) n = -n;
    n.Normalise3();
    const float gap = Kovan_Dot3(a.m_xCentre, n) - Kovan_Dot3(b.m_xCentre, n);
    const float reach = a.RadiusAlong(n) + b.RadiusAlong(n);
    // The sweep runs on both boxes grown by the touching tolerance.
    const float w = gap - reach - kContactTolerance, y = gap + reach + kContactTolerance;
    const float v = Kovan_Dot3(n, relative);
    // The distance along the axis changes evenly from w + v at the start to w at the end. If both
    // are positive, or y stays negative at both ends, the axis separates the boxes for the whole
    // step.
    if (w > std::max(-v, 0.0f) || y < std::min(-v, 0.0f)) return true;
    float entry = 0.0f, exit = 1.0f;
    if (std::fabs(v) > kStillMotion) {
      // With v = 0.5 and w = -0.2 the grown boxes are 0.3 apart at the start and enter at 0.3 /
      // 0.5 = 0.6 of the step.
      entry = (v + w) / v;
      exit = (v + y) / v;
      if (entry > exit) std::swap(entry, exit);
    }
    // The largest entry starts at 0, so only an axis that begins to overlap during the step is
    // recorded. Boxes that overlap on all axes from the start leave it at 0.
    if (entry > sweep.largestEntry) {
      sweep.largestEntry = entry;
      sweep.entryAxis = k;
      // The tolerance is put back in to get the time for the real faces: 0.305 / 0.5 = 0.61 in the
      // case above.
      sweep.meetingTime = (v + w + kContactTolerance) / v;
    }
    sweep.smallestExit = std::min(sweep.smallestExit, exit);
    // One axis already parted before another came together, so there is no moment at which all
    // overlap.
    if (sweep.largestEntry > sweep.smallestExit) return true;
    // Overlap at the end of the step without the tolerance, by the shorter way out. A gap of 0.98
    // and a reach of 1.0 give 0.02.
    sweep.depths[k] = std::min(y, -w) - kContactTolerance;
  }
  int chosen = sweep.entryAxis;
  float depth = 0.0f;
  // Overlapping from the start: there is no moment of entry to go back to, so the axis of least
  // depth gives the normal.
  if (sweep.largestEntry <= 0.0f) {
    chosen = -1;
    for (int k = 0; k < 15; ++k) {
      if (sweep.depths[k] == kSkippedAxisDepth) continue;
      // The boxes have left each other by the end of the step.
      if (sweep.depths[k] < -kContactTolerance) return true;
      // On equal depth the earlier axis stays, and the nine edge pairs come before the faces.
      if (chosen < 0 || sweep.depths[k] < sweep.depths[chosen]) chosen = k;
    }
    // Touching within the tolerance: depth clamped to 0, so the contact holds the boxes
    // without pushing them apart.
    if (chosen >= 0) depth = std::max(sweep.depths[chosen], 0.0f) + kContactSkin;
  } else if (sweep.largestEntry >= 1.0f) {
    return true;
  }
  if (chosen < 0) return true;
  const Kovan_Vector4 normal = sweep.axes[chosen];
  Kovan_Vector4 onA[kKovanClipMostPoints], onB[kKovanClipMostPoints];
  const int count = Kovan_Physics_BodyBodyContactPoints(onA, onB, a, b, normal);
  if (count == 0) return true;
  // The skin makes the depth positive in the overlap case and it stays 0 in the swept case, so
  // here it only tells the two apart; each point pair measures its own penetration.
  if (depth > 0.0f) {
    AddConstraintsAtPointDepths(&a, &b, onA, onB, count, normal);
  } else {
    AddConstraints(&a, &b, onA, onB, count, normal, depth);
  }
  if (depth == 0.0f) {
    // A meeting time of 0.61 takes both bodies back by 0.39 of their motion. At 1 or more the real
    // faces did not meet, and nothing is moved.
    const float back = 1.0f - std::clamp(sweep.meetingTime, 0.0f, 1.0f);
    if (MovesBack(a)) a.m_xCentre = a.m_xCentre - motionA * back;
    if (MovesBack(b)) b.m_xCentre = b.m_xCentre - motionB * back;
  }
  Touched(normal);
  return false;
}

bool Kovan_Physics_Contact::TestConvex() {
  Kovan_Physics_RigidBody& a = *m_pBodyA;
  Kovan_Physics_RigidBody& b = *m_pBodyB;
  const Kovan_Vector4 motionA = Motion(a), motionB = Motion(b);
  const Kovan_Vector4 relative = motionB - motionA;
  Kovan_Vector4 normal = {};
  float depth = 0.0f;
  bool hit = false;
  // A slow pair cannot pass through within a step and needs the overlap test alone. With half
  // extents of 0.5 and 0.2 the sweep starts above a relative motion of 0.18.
  if (relative.Length3() > kContinuousShare * std::min(a.SmallestHalfExtent(), b.SmallestHalfExtent())) {
    Kovan_Physics_Participant pa, pb;
    pa.InitFromBody(&a);
    pb.InitFromBody(&b);
    float backOff = 0.0f, sweptDepth = 0.0f;
    if (!Kovan_Physics_MprSweep(pa, pb, &normal, &backOff, &sweptDepth)) return true;
    // The back-off is the share of the step's motion to undo, so it is applied to each body's own
    // motion.
    if (MovesBack(a)) a.m_xCentre = a.m_xCentre - motionA * backOff;
    if (MovesBack(b)) b.m_xCentre = b.m_xCentre - motionB * backOff;
    hit = true;
  }
  // Built anew because the sweep may have moved the centres.
  Kovan_Physics_Participant pa, pb;
  pa.InitFromBody(&a);
  pb.InitFromBody(&b);
  float signedDistance = 0.0f;
  // A separate copy, so that a failed overlap test leaves the normal found by the sweep in place.
  Kovan_Vector4 overlapNormal = normal;
  if (Kovan_Physics_MprOverlap(pa, pb, &overlapNormal, &signedDistance, false)) {
    // The portal normal of B - A points from B toward A, as contacts carry it.
    normal = overlapNormal;
    depth = -signedDistance;
    // Shares the separation by mass. For inverse masses of 1 and 1 the effective mass is 0.5, so a
    // depth of 0.2 plus the skin moves each character by 0.1005. Pushing first means the contact
    // points below are taken at the new centres.
    const float push = (depth + kContactSkin) * m_fEffectiveMass;
    PushCharacter(a, normal, push, kContinuousShare);
    PushCharacter(b, -normal, push, kContinuousShare);
    hit = true;
  }
  if (!hit) return true;
  Kovan_Vector4 onA[kKovanClipMostPoints], onB[kKovanClipMostPoints];
  int count = Kovan_Physics_BodyBodyContactPoints(onA, onB, a, b, normal);
  // A hit without clipped points still gets one constraint, from the first support point of each
  // body.
  if (count == 0) {
    Kovan_Vector4 supportA[4], supportB[4];
    a.GetSupportPoints(normal, supportA);
    b.GetSupportPoints(-normal, supportB);
    onA[0] = supportA[0];
    onB[0] = supportB[0];
    count = 1;
  }
  AddConstraints(&a, &b, onA, onB, count, normal, depth);
  if (WantsImpactReport()) ReportImpact(MeanOfPairs(onA, onB, count), normal);
  Touched(normal);
  return false;
}

// Takes a normal from the triangle toward the other body and turns it to the B-to-A direction the
// solver expects, swapping the point sets to match. The mean is written only when the returned
// count is above 0.
int Kovan_Physics_Contact::AddTriangleConstraints(Kovan_Physics_RigidBody& mesh, Kovan_Physics_RigidBody& other,
                                                  const Kovan_Vector4 (&triangle)[3], const Kovan_Vector4& normal,
                                                  float depth, Kovan_Vector4* mean) {
  Kovan_Vector4 onOther[kKovanClipMostPoints + 1], onTriangle[kKovanClipMostPoints + 1];
  const int count = Kovan_Physics_BodyTriangleContactPoints(onOther, onTriangle, other, triangle, normal);
  if (count == 0) return 0;
  if (&other == m_pBodyA) {
    AddConstraints(&other, &mesh, onOther, onTriangle, count, normal, depth);
  } else {
    AddConstraints(&mesh, &other, onTriangle, onOther, count, -normal, depth);
  }
  *mean = MeanOfPairs(onOther, onTriangle, count);
  return count;
}

// A fast pair: `other` swept against every triangle that it runs into; the triangle met
// last in the step (the largest back-off) stops both bodies at the moment of contact.
// `normal` receives the contact normal (from `other` toward the mesh).
bool Kovan_Physics_Contact::SweepAgainstMesh(Kovan_Physics_RigidBody& mesh, Kovan_Physics_RigidBody& other,
                                             Kovan_Vector4* normal) {
  const Kovan_Vector4 motionMesh = Motion(mesh), motionOther = Motion(other);
  const Kovan_Vector4 relative = motionMesh - motionOther;
  // Slow pairs are left to OverlapMesh, which TestMesh runs in either case.
  if (relative.Length3() <= kContinuousShare * std::min(mesh.SmallestHalfExtent(), other.SmallestHalfExtent())) {
    return false;
  }
  Kovan_Physics_Participant mover;
  mover.InitFromBody(&other);
  WorldTriangles triangles(mesh);
  Kovan_Vector4 corners[3], winner[3];
  float largest = -1.0f;
  while (triangles.Next(corners)) {
    // The cross product follows the corner order and is not normalised, so the value grows with
    // the triangle's area. For legs of length 1, moving 0.5 straight into the face gives 0.5.
    if (Kovan_Dot3(Kovan_Cross3(corners[1] - corners[0], corners[2] - corners[0]), relative) <= kLeastMeshApproach) {
      continue;
    }
    Kovan_Physics_Participant face;
    face.InitFromTriangle(corners);
    Kovan_Vector4 hitNormal;
    float backOff = 0.0f, depth = 0.0f;
    // The bodies go back by this share, so the largest value belongs to the earliest touch: 0.7
    // stops them at 0.3 of the step. On a tie the first triangle stays.
    if (!Kovan_Physics_MprSweep(mover, face, &hitNormal, &backOff, &depth) || backOff <= largest) continue;
    largest = backOff;
    std::copy(corners, corners + 3, winner);
    *normal = -hitNormal;
  }
  // The start value of -1 lets a back-off of exactly 0 still count as a hit.
  if (largest < 0.0f) return false;
  normal->Normalise3();
  if (MovesBack(mesh)) mesh.m_xCentre = mesh.m_xCentre - motionMesh * largest;
  if (MovesBack(other)) other.m_xCentre = other.m_xCentre - motionOther * largest;
  Kovan_Vector4 mean;
  // The stored normal points toward the mesh, so it is turned round for AddTriangleConstraints.
  if (AddTriangleConstraints(mesh, other, winner, -*normal, kContactSkin, &mean) > 0 && WantsImpactReport()) {
    ReportImpact(mean, *normal);
  }
  return true;
}

// `other` at its centre against every triangle: each triangle it reaches gets its own
// constraints; the deepest gives the contact normal (from `other` toward the mesh).
bool Kovan_Physics_Contact::OverlapMesh(Kovan_Physics_RigidBody& mesh, Kovan_Physics_RigidBody& other,
                                        Kovan_Vector4* normal, float* deepest) {
  WorldTriangles triangles(mesh);
  Kovan_Vector4 corners[3];
  bool found = false;
  while (triangles.Next(corners)) {
    Kovan_Vector4 towardOther;
    float depth = 0.0f;
    if (!BodyTrianglePenetration(other, corners, &towardOther, &depth)) continue;
    // A triangle with depth 0 still gets constraints below, but it does not set the normal or
    // count as found.
    if (depth > 0.0f && depth > *deepest) {
      *deepest = depth;
      *normal = -towardOther;
      found = true;
    }
    Kovan_Vector4 mean;
    // After the first report WantsImpactReport is false for this frame, so a mesh with many
    // touched triangles, or one already reported by the sweep, makes a single report.
    if (AddTriangleConstraints(mesh, other, corners, towardOther, depth, &mean) > 0 && WantsImpactReport()) {
      ReportImpact(mean, *normal);
    }
  }
  return found;
}

bool Kovan_Physics_Contact::TestMesh() {
  // When both bodies are meshes, A gives the triangles and B is tested as the other body.
  const bool meshIsA = IsMeshBody(*m_pBodyA);
  Kovan_Physics_RigidBody& mesh = meshIsA ? *m_pBodyA : *m_pBodyB;
  Kovan_Physics_RigidBody& other = meshIsA ? *m_pBodyB : *m_pBodyA;
  Kovan_Vector4 normal = {};
  const bool swept = SweepAgainstMesh(mesh, other, &normal);
  float deepest = 0.0f;
  // Runs after a sweep hit as well, from the shifted centres. It replaces the sweep's normal only
  // when some triangle is really penetrated.
  const bool overlapped = OverlapMesh(mesh, other, &normal, &deepest);
  if (!swept && !overlapped) return true;
  const float push = (deepest + kContactSkin) * m_fEffectiveMass;
  if (mesh.IsCharacter()) {
    PushCharacter(mesh, normal, push, kMeshPushShare);
    // The push moved the centre, and the triangles are placed from the origin, so the origin has
    // to follow.
    mesh.UpdateOrigin();
  }
  PushCharacter(other, -normal, push, kMeshPushShare);
  // The normal so far runs from the other body to the mesh; Touched needs it from B to A, which is
  // the same only when the mesh is A.
  Touched(meshIsA ? normal : -normal);
  return false;
}
