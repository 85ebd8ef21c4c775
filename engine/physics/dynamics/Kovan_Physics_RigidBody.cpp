/*
 * Advances one body by a fixed step and keeps the data derived from its pose in line with it.
 * Integrate applies carrier motion, damping and the step's velocity change, sweeps a fast body
 * through the environment, then moves and turns it. The centre of mass is what gets integrated,
 * while the move setters take the origin; the shape's rotated centre offset ties the two together.
 * The gap between m_xPrevCentre and m_xCentre is the step's travel: it stretches the world box and
 * decides sleep. A change of orientation must be followed by UpdateWorldInertia and
 * UpdateWorldBox.
 */
#include "engine/physics/dynamics/Kovan_Physics_RigidBody.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Kovan_Memory.h"
#include "engine/physics/collision/Kovan_Physics_NarrowPhase.h"
#include "engine/physics/dynamics/Kovan_Physics_CarrierFrame.h"
#include "engine/physics/dynamics/Kovan_Physics_Contact.h"
#include "engine/physics/dynamics/Kovan_Physics_ContactCluster.h"
#include "engine/physics/dynamics/Kovan_Physics_ContactRecords.h"
#include "engine/physics/dynamics/Kovan_Physics_EnvironmentContacts.h"
#include "engine/physics/world/Kovan_Physics_World.h"

namespace {

using namespace Kovan_Physics_BodyFlag;

constexpr uint32_t kInitialFlags = kAsleep | kSlideKeepsDistance | kGravity;
// Sine of 11.25 degrees: the largest tilt component of the tilt lock.
constexpr float kTiltLimit = 0.19509032f;
// Added to the free distance of the continuous check.
constexpr float kSweepSkin = 0.01f;

const Kovan_Vector4 kUp = {0.0f, 1.0f, 0.0f, 0.0f};

float Square(float v) { return v * v; }

// Axis-aligned half size of the oriented box of half extents e and rows r.
Kovan_Vector4 BoxReach(const Kovan_Physics_Rows& rows, const Kovan_Vector4& e) {
  // Row i is body axis i in world space, so each axis adds its absolute share. Half extents (2, 1,
  // 1) turned 45 degrees about y reach 2 x 0.707 + 1 x 0.707 = 2.12 along x.
  return rows[0].Abs() * e.x + rows[1].Abs() * e.y + rows[2].Abs() * e.z;
}

// Covers the box at both centres, so the result spans the whole move: x going from 0 to 2 with
// reach 0.5 gives -0.5 to 2.5.
void SetBoxAround(Kovan_Bounds& box, const Kovan_Vector4& a, const Kovan_Vector4& b,
                  const Kovan_Vector4& reach) {
  box.minX = std::min(a.x, b.x) - reach.x;
  box.maxX = std::max(a.x, b.x) + reach.x;
  box.minY = std::min(a.y, b.y) - reach.y;
  box.maxY = std::max(a.y, b.y) + reach.y;
  box.minZ = std::min(a.z, b.z) - reach.z;
  box.maxZ = std::max(a.z, b.z) + reach.z;
}

// Rotation matrix (as rows) of a unit quaternion given by its parts.
void QuaternionRows(float x, float y, float z, float w, Kovan_Physics_Rows& rows) {
  rows[0] = {1 - 2 * (y * y + z * z), 2 * (x * y + z * w), 2 * (x * z - y * w), 0.0f};
  rows[1] = {2 * (x * y - z * w), 1 - 2 * (x * x + z * z), 2 * (y * z + x * w), 0.0f};
  rows[2] = {2 * (x * z + y * w), 2 * (y * z - x * w), 1 - 2 * (x * x + y * y), 0.0f};
}

// Keeps only the heading: the z row is flattened onto the ground plane and the other rows are
// rebuilt around it. If the z row is vertical it has no heading, but the x row is then horizontal
// and supplies one instead.
void ApplyYawOnlyLock(Kovan_Physics_Rows& rows) {
  Kovan_Vector4 forward = {rows[2].x, 0.0f, rows[2].z, 0.0f};
  if (forward.Normalise3() > 0.0f) {
    rows[0] = Kovan_Cross3(kUp, forward);
    rows[1] = kUp;
    rows[2] = forward;
    return;
  }
  Kovan_Vector4 side = {rows[0].x, 0.0f, rows[0].z, 0.0f};
  side.Normalise3();
  rows[0] = side;
  rows[1] = kUp;
  rows[2] = Kovan_Cross3(side, kUp);
}

// Limits how far the y row tilts away from straight down-the-gravity (0, 1, 0).
void ApplyTiltLock(Kovan_Physics_Rows& rows) {
  const Kovan_Vector4& y = rows[1];
  Kovan_Vector4 axis = Kovan_Cross3(kUp, y);
  // The cross product with 1 + cosine is the unnormalised quaternion that turns up onto y, so its
  // parts hold the sine and cosine of half the tilt. A tilt of 40 degrees about x gives qx = sin
  // 20 = 0.342, clamped to 0.195, which leaves 22.5 degrees.
  float scalar = Kovan_Dot3(kUp, y) + 1.0f;
  if (scalar <= 0.0f && Kovan_Dot3(axis, axis) == 0.0f) {
    axis = {1.0f, 0.0f, 0.0f, 0.0f};  // opposite directions: turn about a perpendicular axis
    scalar = 0.0f;
  }
  const float length = std::sqrt(Kovan_Dot3(axis, axis) + scalar * scalar);
  if (length == 0.0f) return;
  const float qx = axis.x / length, qy = axis.y / length, qz = axis.z / length, qw = scalar / length;
  const float cx = std::clamp(qx, -kTiltLimit, kTiltLimit);
  const float cy = std::clamp(qy, -kTiltLimit, kTiltLimit);
  const float cz = std::clamp(qz, -kTiltLimit, kTiltLimit);
  // The positive root is the right one because scalar, and so qw, is not negative here.
  const float cw = std::sqrt(std::max(0.0f, 1.0f - cx * cx - cy * cy - cz * cz));
  Kovan_Physics_Rows unclamped, clamped, inverse;
  QuaternionRows(qx, qy, qz, qw, unclamped);
  QuaternionRows(cx, cy, cz, cw, clamped);
  Kovan_Physics_Basis::Transpose(unclamped, inverse);
  // Takes out the whole tilt, then puts the limited one back, so the turn about the body's own y
  // row is kept.
  Kovan_Physics_Basis::Multiply(rows, inverse, rows);
  Kovan_Physics_Basis::Multiply(rows, clamped, rows);
}

}  // namespace

// Overwrites the pointers without freeing anything, so a reused body needs FreeShapeData first.
// The inertia stays zero until ComputeInertia runs.
void Kovan_Physics_RigidBody::Init(int32_t handle) {
  for (int i = 0; i < 3; ++i) m_axWorldInvInertia[i] = {};
  Kovan_Physics_Basis::SetIdentity(m_axOrientation);
  m_xCentre = m_xPrevCentre = m_xVelocity = m_xAngularVelocity = {};
  m_xGravityDirection = kUp;
  m_xStepDelta = m_xInvInertia = m_xExternalVelocity = m_xOrigin = {};
  m_pNext = nullptr;
  m_ppPrevLink = nullptr;
  m_uSurfaceFaceFlags = 0;
  m_uGroundFaceMask = 0;
  m_uFlags = kInitialFlags;
  m_fGravityScale = 1.0f;
  m_fRestitution = kKovanBodyDefaultRestitution;
  m_fFriction = kKovanBodyDefaultFriction;
  m_fLinearKeep = kKovanBodyDefaultLinearKeep;
  m_fAngularKeep = kKovanBodyDefaultAngularKeep;
  m_iShapeMode = kKovanShapeBox;
  m_pShape = nullptr;
  m_pxWorldVertices = nullptr;
  m_pxStartVertices = nullptr;
  m_xEnvironmentCache.Reset();
  m_xWorldBox = Kovan_Bounds::Empty();
  m_fSleepTimer = 0.0f;
  m_iIndex = handle;
  m_iIgnoredBody = -1;
  m_uOwnerEntity = kKovanNoOwnerEntity;
  m_pBodyContacts = nullptr;
  m_pEnvironmentContacts = nullptr;
  m_fInverseMass = 1.0f;
  m_pGroup = nullptr;
  m_pCarrierFrame = nullptr;
  m_uCategory = 0xFFFFFFFFu;
  m_uMask = 0xFFFFFFFFu;
}

// Clearing m_pShape is what makes the other methods treat the body as shapeless. AttachShape also
// comes here when only one of the two arrays was allocated.
void Kovan_Physics_RigidBody::FreeShapeData() {
  Kovan_Physics_ShapeInstance::Destroy(m_pShape);
  m_pShape = nullptr;
  Kovan_AlignedFree16(m_pxWorldVertices);
  Kovan_AlignedFree16(m_pxStartVertices);
  m_pxWorldVertices = nullptr;
  m_pxStartVertices = nullptr;
}

void Kovan_Physics_RigidBody::Wake() {
  if (IsStatic()) return;
  Set(kAsleep, false);
  // Without this reset a body that had slept would still be past the time limit and fall asleep
  // again at its next still check.
  m_fSleepTimer = 0.0f;
}

void Kovan_Physics_RigidBody::ClearContacts() {
  Kovan_Physics_FreeContactClusters(&m_pClusters);
  Kovan_Physics_ClearEnvironmentCache(*this);
  ClearContactRecords();
}

// Only unhooks the two lists; the records themselves are not freed here.
void Kovan_Physics_RigidBody::ClearContactRecords() {
  Set(kImpactReported, false);
  m_pBodyContacts = nullptr;
  m_pEnvironmentContacts = nullptr;
}

void Kovan_Physics_RigidBody::BeginStep() {
  // Later steps of the same frame return here, so the contact bits add up over the whole frame.
  if (!Kovan_Physics_IsFirstStep()) return;
  // Must come before the clear below, which wipes the ground bit it copies.
  Set(kHadGroundLastFrame, Has(kGroundContact));
  Set(kFrameContactBits, false);
}

void Kovan_Physics_RigidBody::UpdateOrigin() {
  if (m_pShape == nullptr) return;
  m_xOrigin = m_xCentre - m_pShape->m_xCentreOffset.RotateByRows(m_axOrientation);
}

void Kovan_Physics_RigidBody::ComputeInertia() {
  // Zero for static and kinematic bodies, which makes all their inverse inertia entries zero.
  const float w = IsFixed() ? 0.0f : m_fInverseMass;
  if (m_pShape == nullptr) {
    m_xInvInertia = {};
  } else if (m_iShapeMode == kKovanShapeSphere) {
    const float r = std::max(LargestHalfExtent(), kKovanInertiaMinimumExtent);
    // Inverse of the solid sphere's 2/5 m r^2.
    const float entry = 2.5f * w / (r * r);
    m_xInvInertia = {entry, entry, entry, 0.0f};
  } else {
    const Kovan_Vector4& e = m_pShape->m_xHalfExtents;
    const float a2 = Square(std::max(e.x, kKovanInertiaMinimumExtent));
    const float b2 = Square(std::max(e.y, kKovanInertiaMinimumExtent));
    const float c2 = Square(std::max(e.z, kKovanInertiaMinimumExtent));
    // Inverse of the solid box's m (b^2 + c^2) / 3 in half extents. With w = 0.5 and half extents
    // (1, 2, 3) the x entry is 1.5 / 13 = 0.115. The minimum extent keeps a flat shape from
    // dividing by zero.
    m_xInvInertia = {3.0f * w / (b2 + c2), 3.0f * w / (a2 + c2), 3.0f * w / (a2 + b2), 0.0f};
  }
  UpdateWorldInertia();
}

void Kovan_Physics_RigidBody::SetInverseMass(float inverseMass) {
  m_fInverseMass = inverseMass;
  ComputeInertia();
}

void Kovan_Physics_RigidBody::UpdateWorldInertia() {
  // A zero matrix means that no impulse can turn the body.
  if (IsFixed() || (IsCharacter() && !Has(kCharacterRotates))) {
    for (int i = 0; i < 3; ++i) m_axWorldInvInertia[i] = {};
    return;
  }
  // Row j of R^T diag(d) R is sum over i of d_i R[i][j] R[i].
  const Kovan_Physics_Rows& r = m_axOrientation;
  const float d[3] = {m_xInvInertia.x, m_xInvInertia.y, m_xInvInertia.z};
  const float Kovan_Vector4::*lanes[3] = {&Kovan_Vector4::x, &Kovan_Vector4::y, &Kovan_Vector4::z};
  for (int j = 0; j < 3; ++j) {
    m_axWorldInvInertia[j] = r[0] * (d[0] * (r[0].*lanes[j])) + r[1] * (d[1] * (r[1].*lanes[j])) +
                             r[2] * (d[2] * (r[2].*lanes[j]));
  }
}

// When several locks are set the strictest wins: full, then yaw only, then tilt.
void Kovan_Physics_RigidBody::ApplyRotationLock() {
  if (Has(kLockRotation)) {
    Kovan_Physics_Basis::SetIdentity(m_axOrientation);
  } else if (Has(kLockYawOnly)) {
    ApplyYawOnlyLock(m_axOrientation);
  } else if (Has(kLockTilt)) {
    ApplyTiltLock(m_axOrientation);
  }
}

void Kovan_Physics_RigidBody::UpdateWorldBox(bool refreshCache) {
  m_xWorldBox = Kovan_Bounds::Empty();
  if (m_pShape == nullptr) return;
  if (m_iShapeMode == kKovanShapeBox || m_iShapeMode == kKovanShapeMesh) {
    // For box and mesh bodies this is also where the origin catches up with a moved centre.
    UpdateOrigin();
    SetBoxAround(m_xWorldBox, m_xCentre, m_xPrevCentre, BoxReach(m_axOrientation, m_pShape->m_xHalfExtents));
  } else {
    const float r = LargestHalfExtent();
    SetBoxAround(m_xWorldBox, m_xCentre, m_xPrevCentre, {r, r, r, 0.0f});
  }
  if (refreshCache) Kovan_Physics_RefreshEnvironmentCache(*this, m_xWorldBox);
}

// Relies on m_xOrigin matching the current centre and orientation.
void Kovan_Physics_RigidBody::FillWorldVertices(Kovan_Vector4* out) const {
  if (m_pShape == nullptr || out == nullptr) return;
  const Kovan_Physics_Polyhedron& polyhedron = *m_pShape->m_pPolyhedron;
  for (uint32_t i = 0; i < polyhedron.m_uVertexCount; ++i) {
    out[i] = polyhedron.m_pxVertices[i].RotateByRows(m_axOrientation) + m_xOrigin;
  }
}

// The origin stays put and the centre is worked out from it, with no travel left between the
// centres. The old shape is destroyed before the new one is used, so the same instance must not be
// passed again. On failure the new shape is destroyed too, and the caller must not touch it after
// false.
bool Kovan_Physics_RigidBody::AttachShape(Kovan_Physics_ShapeInstance* shape) {
  if (IsStatic()) Kovan_Physics_MarkStaticChanged();
  Kovan_Physics_FreeContactClusters(&m_pClusters);
  FreeShapeData();
  m_pShape = shape;
  if (shape != nullptr) {
    m_xCentre = m_xOrigin + shape->m_xCentreOffset.RotateByRows(m_axOrientation);
    m_xPrevCentre = m_xCentre;
    const uint32_t count = shape->m_pPolyhedron->m_uVertexCount;
    m_pxWorldVertices = static_cast<Kovan_Vector4*>(Kovan_AlignedAlloc16(sizeof(Kovan_Vector4) * count));
    m_pxStartVertices = static_cast<Kovan_Vector4*>(Kovan_AlignedAlloc16(sizeof(Kovan_Vector4) * count));
    if (m_pxWorldVertices == nullptr || m_pxStartVertices == nullptr) {
      FreeShapeData();
    } else {
      FillWorldVertices(m_pxWorldVertices);
      FillWorldVertices(m_pxStartVertices);
    }
  }
  Kovan_Physics_ClearEnvironmentCache(*this);
  ComputeInertia();
  UpdateWorldBox(false);
  return shape == nullptr || m_pShape != nullptr;
}

void Kovan_Physics_RigidBody::Integrate() {
  // Taken before anything moves the body, carrier motion included, so these are the vertices at
  // the start of the step.
  FillWorldVertices(m_pxStartVertices);
  BeginStep();
  // Kinematic bodies are placed through the setters, so here they only get their contact bits and
  // box refreshed.
  if (!Has(kKinematic)) {
    ApplyCarrierMotion();
    // Velocity is distance per step, so no step length appears here or in the move below.
    m_xVelocity = m_xVelocity * m_fLinearKeep + m_xStepDelta;
    m_xAngularVelocity = m_xAngularVelocity * m_fAngularKeep;
    float fraction = 1.0f;
    const float distance = m_xVelocity.Length3();
    // Only a move longer than the smallest half extent is swept; shorter ones skip the cost.
    if (m_pShape != nullptr && distance > SmallestHalfExtent()) {
      const float reach = LargestHalfExtent();
      Kovan_Bounds sweepBox;
      SetBoxAround(sweepBox, m_xCentre, m_xCentre + m_xVelocity, {reach, reach, reach, 0.0f});
      // The cache has to cover the whole path before the sweep, not just the place where the body
      // is now.
      Kovan_Physics_RefreshEnvironmentCache(*this, sweepBox);
      const float free =
          Kovan_Physics_SweepBodyThroughEnvironment(*this, m_xVelocity * (1.0f / distance), distance);
      const float travel = free + kSweepSkin;
      if (travel < distance) {
        Set(kAnyContact, true);
        // Shortens the move but leaves m_xVelocity whole. With distance 0.5 and free 0.29, travel
        // is 0.30 and the fraction 0.6. The turn below is not shortened.
        fraction = travel / distance;
      }
    }
    // Set after the carrier motion, so being carried does not count as the body's own travel.
    m_xPrevCentre = m_xCentre;
    m_xCentre = m_xCentre + m_xVelocity * fraction;
    Kovan_Physics_Basis::Turn(m_axOrientation, m_xAngularVelocity);
    ApplyRotationLock();
    UpdateWorldInertia();
  }
  UpdateWorldBox(false);
}

void Kovan_Physics_RigidBody::CheckSleep() {
  if (IsAsleep()) return;
  // Measures real displacement instead of velocity, so a body that contacts hold in place counts
  // as still even if its velocity is not zero.
  const Kovan_Vector4 moved = m_xCentre - m_xPrevCentre;
  const bool still =
      moved.Length3() < kKovanSleepLinearLimit && m_xAngularVelocity.Length3() < kKovanSleepAngularLimit;
  // A single moving step starts the count again; with 0.02 s steps it takes about 50 still ones in
  // a row.
  m_fSleepTimer = still ? m_fSleepTimer + Kovan_Physics_GetStepLength() : 0.0f;
  // Static bodies are never restless, so one that is awake goes to sleep at its first check.
  if (IsRestless()) return;
  m_xVelocity = m_xAngularVelocity = m_xExternalVelocity = {};
  ClearContacts();
  Set(kAsleep, true);
}

void Kovan_Physics_RigidBody::SetDisabled(bool on) {
  Set(kDisabled, on);
  if (on) ClearContacts();
  if (IsStatic()) Kovan_Physics_MarkStaticChanged();
}

// With keepCentre the body turns about its centre of mass and the origin moves; without it the
// body turns about its origin and the centre moves.
void Kovan_Physics_RigidBody::SetOrientationRows(const Kovan_Physics_Rows& rows, bool keepCentre) {
  if (IsStatic()) Kovan_Physics_MarkStaticChanged();
  if (Has(kKinematic)) Wake();
  if (keepCentre) {
    Kovan_Physics_Basis::Copy(rows, m_axOrientation);
    UpdateOrigin();
    UpdateWorldInertia();
  } else {
    // Must run before the rows change: it finds the pivot from the old orientation.
    UpdateOrigin();
    Kovan_Physics_Basis::Copy(rows, m_axOrientation);
    UpdateWorldInertia();
    if (m_pShape != nullptr) {
      const Kovan_Vector4 centre = m_xOrigin + m_pShape->m_xCentreOffset.RotateByRows(m_axOrientation);
      // The previous centre shifts by the same amount, so the swing does not read as travel. With
      // offset (0, 1, 0) and a half turn about x, both centres move by (0, -2, 0).
      m_xPrevCentre = m_xPrevCentre + (centre - m_xCentre);
      m_xCentre = centre;
    }
  }
  if (m_pShape != nullptr) UpdateWorldBox(false);
}

void Kovan_Physics_RigidBody::MoveOrigin(const Kovan_Vector4& position) {
  if (IsStatic()) Kovan_Physics_MarkStaticChanged();
  if (!Has(kKinematic)) {
    // Contacts found at the old place no longer apply; a kinematic body keeps its own and is woken
    // instead.
    ClearContacts();
    Kovan_Physics_RemoveContactsOf(this);
  } else {
    Wake();
  }
  m_xOrigin = position;
  if (m_pShape == nullptr) return;
  // Keeps the old centre, so the world box spans the move and CheckSleep sees it.
  m_xPrevCentre = m_xCentre;
  m_xCentre = position + m_pShape->m_xCentreOffset.RotateByRows(m_axOrientation);
  UpdateWorldBox(false);
}

void Kovan_Physics_RigidBody::TeleportOrigin(const Kovan_Vector4& position) {
  // An exact match returns early, so setting the same position again neither drops contacts nor
  // wakes the body.
  if (position.x == m_xOrigin.x && position.y == m_xOrigin.y && position.z == m_xOrigin.z) return;
  MoveOrigin(position);
  // Removes the travel MoveOrigin left behind; the box is then rebuilt to cover only the new
  // place.
  m_xPrevCentre = m_xCentre;
  UpdateWorldBox(false);
}

// Leaves m_xPrevCentre alone, so the shift counts as travel in CheckSleep. The origin and world
// box are not refreshed; the caller must call UpdateWorldBox afterwards.
void Kovan_Physics_RigidBody::Displace(const Kovan_Vector4& displacement, const Kovan_Vector4& rotation) {
  m_xCentre = m_xCentre + displacement;
  Kovan_Physics_Basis::Turn(m_axOrientation, rotation);
  ApplyRotationLock();
  UpdateWorldInertia();
}

bool Kovan_Physics_RigidBody::IsRestless() const {
  return !IsStatic() && (HoldsCarrierFrame() || Has(kKeepAwake) || m_fSleepTimer < kKovanSleepTime);
}

// A ride lasts for one application: the frame is let go at once, and the body must be attached
// again to be carried further. A carrier skips this because the frame it holds is its own.
void Kovan_Physics_RigidBody::ApplyCarrierMotion() {
  if (m_pCarrierFrame == nullptr || Has(kCarrier)) return;
  m_xCentre = m_pCarrierFrame->Carry(m_xCentre);
  m_pCarrierFrame->TurnRows(m_axOrientation);
  ReleaseCarrierFrame();
}

void Kovan_Physics_RigidBody::ReleaseCarrierFrame() {
  if (m_pCarrierFrame == nullptr || Has(kCarrier)) return;
  // m_iAttachments counts riders only; BecomeCarrier does not add the owner to it.
  --m_pCarrierFrame->m_iAttachments;
  m_pCarrierFrame = nullptr;
}

void Kovan_Physics_RigidBody::AttachToCarrierFrame(Kovan_Physics_CarrierFrame* frame) {
  if (frame == nullptr || m_pCarrierFrame == frame || Has(kCarrier)) return;
  ReleaseCarrierFrame();
  ++frame->m_iAttachments;
  m_pCarrierFrame = frame;
}

bool Kovan_Physics_RigidBody::BecomeCarrier() {
  if (Has(kCarrier)) return true;
  // Must precede the overwrite of m_pCarrierFrame, or the ridden frame would keep a count for a
  // rider it has lost. If creation then fails, the body rides nothing.
  ReleaseCarrierFrame();
  Kovan_Physics_CarrierFrame* frame = Kovan_Physics_CreateCarrierFrame(this);
  if (frame == nullptr) return false;
  m_pCarrierFrame = frame;
  Set(kCarrier, true);
  return true;
}

void Kovan_Physics_RigidBody::StopBeingCarrier() {
  if (!Has(kCarrier)) return;
  // The frame is not freed here, since riders may still point to it; it only loses its link to
  // this body.
  m_pCarrierFrame->m_pCarrier = nullptr;
  m_pCarrierFrame = nullptr;
  Set(kCarrier, false);
}

Kovan_Physics_CarrierFrame* Kovan_Physics_RigidBody::GetOwnCarrierFrame() const {
  return Has(kCarrier) ? m_pCarrierFrame : nullptr;
}

Kovan_Vector4 Kovan_Physics_RigidBody::GetHalfExtents() const {
  return m_pShape != nullptr ? m_pShape->m_xHalfExtents : Kovan_Vector4{};
}

const Kovan_Vector4& Kovan_Physics_RigidBody::GetGravityDirection() const {
  return Has(kCustomGravity) ? m_xGravityDirection : *Kovan_Physics_GetGravityDirection();
}

float Kovan_Physics_RigidBody::SmallestHalfExtent() const {
  return m_pShape != nullptr ? m_pShape->SmallestHalfExtent() : 0.0f;
}

float Kovan_Physics_RigidBody::LargestHalfExtent() const {
  return m_pShape != nullptr ? m_pShape->LargestHalfExtent() : 0.0f;
}

float Kovan_Physics_RigidBody::RadiusAlong(const Kovan_Vector4& axis) const {
  const Kovan_Vector4 e = GetHalfExtents();
  return std::fabs(Kovan_Dot3(m_axOrientation[0], axis)) * e.x +
         std::fabs(Kovan_Dot3(m_axOrientation[1], axis)) * e.y +
         std::fabs(Kovan_Dot3(m_axOrientation[2], axis)) * e.z;
}

// Uses the box for every shape mode, spheres included. An unturned body at y = 5 with half extent
// 1 gives 4 to 6 along (0, 1, 0).
void Kovan_Physics_RigidBody::ProjectOnAxis(const Kovan_Vector4& axis, float* outMin, float* outMax) const {
  const float c = Kovan_Dot3(m_xCentre, axis);
  const float e = RadiusAlong(axis);
  *outMin = c - e;
  *outMax = c + e;
}

void Kovan_Physics_RigidBody::RecordBodyContact(const Kovan_Physics_RigidBody& other) {
  // The bits are set even for static bodies and when no record is kept.
  Set(kAnyContact | kBodyContact, true);
  if (!Has(kRecordBodyContacts) || IsStatic()) return;
  for (const Kovan_Physics_BodyContact* record = m_pBodyContacts; record != nullptr;
       record = record->m_pNext) {
    // One record per touched body, however often it is reported.
    if (record->m_iBody == other.m_iIndex) return;
  }
  Kovan_Physics_BodyContact* record = Kovan_Physics_NewBodyContact();
  if (record == nullptr) return;
  *record = {other.m_iIndex, other.m_uOwnerEntity, m_pBodyContacts};
  m_pBodyContacts = record;
}

// n must have unit length, as it is scaled by the radius. A sphere at y = 3 with radius 1 and n
// pointing up gives the point at y = 2.
int Kovan_Physics_RigidBody::GetSupportPoints(const Kovan_Vector4& n, Kovan_Vector4 (&points)[4]) const {
  const Kovan_Vector4& c = m_xCentre;
  if (m_iShapeMode == kKovanShapeSphere) {
    points[0] = c - n * LargestHalfExtent();
    return 1;
  }
  if (m_iShapeMode == kKovanShapeMultiSphere) {
    // The capsule: its radius, and the end of its core segment farthest against n.
    Kovan_Vector4 axis;
    float radius = 0.0f;
    Kovan_Physics_ShapeCapsuleAxis(GetHalfExtents(), axis, radius);
    Kovan_Vector4 unit = axis.RotateByRows(m_axOrientation);
    const float half = unit.Normalise3();
    // The half length includes the rounded end, so the core segment is shorter by the radius. With
    // half length 2 and radius 0.5, an upright capsule and n up give 0.5 + 1.5 = 2 below the
    // centre.
    const Kovan_Vector4 reach = unit * (half - radius);
    points[0] = c - n * radius + (Kovan_Dot3(unit, n) < 0.0f ? reach : -reach);
    return 1;
  }
  return AsOrientedBox().GetSupportFeature(n, points);
}

Kovan_OrientedBox Kovan_Physics_RigidBody::AsOrientedBox() const {
  Kovan_OrientedBox box;
  box.halfExtents = GetHalfExtents();
  box.centre = m_xCentre;
  for (int i = 0; i < 3; ++i) box.axes[i] = m_axOrientation[i];
  return box;
}
