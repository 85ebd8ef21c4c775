#pragma once
// Kovan_Physics_RigidBody: the physics world's record of one simulated object (mass
// properties, pose, per-step velocities, shape, flags and per-step contact state), with
// the integration step, the sleep test and the pose setters. Velocities are stored per
// fixed step (distance or radians per 0.02 s); the external velocity alone is per second.

#include <cstdint>

#include "engine/core/math/Kovan_Bounds.h"
#include "engine/physics/collision/Kovan_Physics_EnvironmentCache.h"
#include "engine/physics/dynamics/Kovan_Physics_Basis.h"
#include "engine/physics/dynamics/Kovan_Physics_ShapeInstance.h"

struct Kovan_Physics_BodyContact;
struct Kovan_Physics_EnvironmentContact;
struct Kovan_Physics_Group;
struct Kovan_Physics_CarrierFrame;
struct Kovan_Physics_ContactCluster;

// Bits of the flag word m_uFlags.
namespace Kovan_Physics_BodyFlag {
constexpr uint32_t kGroundByMask = 1u << 0;
constexpr uint32_t kAsleep = 1u << 1;
constexpr uint32_t kDisabled = 1u << 2;
constexpr uint32_t kKeepAwake = 1u << 3;
constexpr uint32_t kStatic = 1u << 4;
constexpr uint32_t kKinematic = 1u << 5;
constexpr uint32_t kCharacter = 1u << 6;
constexpr uint32_t kCharacterRotates = 1u << 7;
constexpr uint32_t kSweepHitsBodies = 1u << 8;
constexpr uint32_t kCarrier = 1u << 9;
constexpr uint32_t kCharactersSlideOff = 1u << 10;
constexpr uint32_t kSweepSolid = 1u << 11;
constexpr uint32_t kSlideKeepsDistance = 1u << 12;
constexpr uint32_t kNoSteepClimb = 1u << 13;
constexpr uint32_t kRecordBodyContacts = 1u << 14;
constexpr uint32_t kRecordEnvironmentContacts = 1u << 15;
constexpr uint32_t kReportBodyImpacts = 1u << 16;
constexpr uint32_t kReportImpacts = 1u << 17;
constexpr uint32_t kImpactReported = 1u << 18;
constexpr uint32_t kLockRotation = 1u << 19;
constexpr uint32_t kLockYawOnly = 1u << 20;
constexpr uint32_t kLockTilt = 1u << 21;
constexpr uint32_t kIgnoreKinematic = 1u << 22;
constexpr uint32_t kIgnoreBodies = 1u << 23;
constexpr uint32_t kHadGroundLastFrame = 1u << 24;
constexpr uint32_t kGroundContact = 1u << 25;
constexpr uint32_t kAnyContact = 1u << 26;
constexpr uint32_t kBodyContact = 1u << 27;
constexpr uint32_t kOnGround = 1u << 28;
constexpr uint32_t kGravity = 1u << 29;
constexpr uint32_t kCustomGravity = 1u << 30;
// Bits 25 to 28: the contact state of the current frame.
constexpr uint32_t kFrameContactBits = kGroundContact | kAnyContact | kBodyContact | kOnGround;
constexpr uint32_t kFixed = kStatic | kKinematic;
}  // namespace Kovan_Physics_BodyFlag

// Shape modes (m_iShapeMode).
enum Kovan_Physics_ShapeMode : int32_t {
  kKovanShapeBox = 0,
  kKovanShapeSphere = 1,
  kKovanShapeMultiSphere = 2,
  kKovanShapeMesh = 3,
};

// Defaults of a body after Init.
inline constexpr float kKovanBodyDefaultRestitution = 0.5f;
inline constexpr float kKovanBodyDefaultFriction = 1.0f;
inline constexpr float kKovanBodyDefaultLinearKeep = 0.999f;
inline constexpr float kKovanBodyDefaultAngularKeep = 0.99f;
inline constexpr uint32_t kKovanNoOwnerEntity = 999;
// Smallest half extent used for inertia.
inline constexpr float kKovanInertiaMinimumExtent = 0.05f;
// Stillness thresholds of the sleep test, per step, and the time to fall asleep.
inline constexpr float kKovanSleepLinearLimit = 0.005f;
inline constexpr float kKovanSleepAngularLimit = 0.05f;
inline constexpr float kKovanSleepTime = 1.0f;

struct alignas(16) Kovan_Physics_RigidBody {
  Kovan_Physics_Rows m_axWorldInvInertia;
  Kovan_Physics_Rows m_axOrientation;
  Kovan_Vector4 m_xCentre;
  Kovan_Vector4 m_xPrevCentre;
  Kovan_Vector4 m_xVelocity;
  Kovan_Vector4 m_xAngularVelocity;
  Kovan_Vector4 m_xGravityDirection;
  Kovan_Vector4 m_xStepDelta;
  Kovan_Vector4 m_xInvInertia;
  Kovan_Vector4 m_xExternalVelocity;
  Kovan_Vector4 m_xOrigin;
  Kovan_Physics_RigidBody* m_pNext;
  Kovan_Physics_RigidBody** m_ppPrevLink;
  uint16_t m_uSurfaceFaceFlags;
  uint16_t m_uGroundFaceMask;
  uint32_t m_uFlags;
  float m_fGravityScale;
  float m_fRestitution;
  float m_fFriction;
  float m_fLinearKeep;
  float m_fAngularKeep;
  int32_t m_iShapeMode;
  Kovan_Physics_ShapeInstance* m_pShape;
  Kovan_Vector4* m_pxWorldVertices;
  Kovan_Vector4* m_pxStartVertices;
  // Nearby static triangles, edges and corners, with the body's excluded face flags.
  Kovan_Physics_EnvironmentCache m_xEnvironmentCache;
  Kovan_Bounds m_xWorldBox;
  float m_fSleepTimer;
  int32_t m_iIndex;
  int32_t m_iIgnoredBody;
  uint32_t m_uOwnerEntity;
  Kovan_Physics_BodyContact* m_pBodyContacts;
  Kovan_Physics_EnvironmentContact* m_pEnvironmentContacts;
  float m_fInverseMass;
  Kovan_Physics_Group* m_pGroup;
  Kovan_Physics_CarrierFrame* m_pCarrierFrame;
  Kovan_Physics_ContactCluster* m_pClusters;
  uint32_t m_uCategory;
  uint32_t m_uMask;

  void Init(int32_t handle);
  // Frees the shape and the vertex arrays (the body pool calls it when a body goes).
  void FreeShapeData();

  bool Has(uint32_t flags) const { return (m_uFlags & flags) != 0; }
  void Set(uint32_t flags, bool on) { m_uFlags = on ? (m_uFlags | flags) : (m_uFlags & ~flags); }
  bool IsStatic() const { return Has(Kovan_Physics_BodyFlag::kStatic); }
  bool IsFixed() const { return Has(Kovan_Physics_BodyFlag::kFixed); }
  bool IsMovable() const { return !IsFixed(); }
  bool IsCharacter() const { return Has(Kovan_Physics_BodyFlag::kCharacter); }
  bool IsAsleep() const { return Has(Kovan_Physics_BodyFlag::kAsleep); }
  bool IsDisabled() const { return Has(Kovan_Physics_BodyFlag::kDisabled); }
  // Inverse mass, 0 for static and kinematic bodies.
  float EffectiveInverseMass() const { return IsFixed() ? 0.0f : m_fInverseMass; }
  // Clears the asleep bit and the sleep timer unless the body is static.
  void Wake();

  void ClearContacts();
  void ClearContactRecords();
  void BeginStep();
  void UpdateOrigin();
  void ComputeInertia();
  void SetInverseMass(float inverseMass);
  void UpdateWorldInertia();
  void ApplyRotationLock();
  void UpdateWorldBox(bool refreshCache);
  // Replaces the shape (ownership passes to the body; null removes it) and rebuilds
  // the derived data. False when the vertex arrays could not be allocated (the body
  // is then left without shape).
  bool AttachShape(Kovan_Physics_ShapeInstance* shape);
  void Integrate();
  void CheckSleep();
  void SetDisabled(bool on);
  void SetOrientationRows(const Kovan_Physics_Rows& rows, bool keepCentre);
  void MoveOrigin(const Kovan_Vector4& position);
  void TeleportOrigin(const Kovan_Vector4& position);
  void Displace(const Kovan_Vector4& displacement, const Kovan_Vector4& rotation);
  bool IsRestless() const;
  // Debug lines of the body for tools, through the render hooks (nothing without them).
  void DrawDebug() const;

  // Carrier frames: the frame this body owns (bit 9) or rides.
  void ApplyCarrierMotion();
  void ReleaseCarrierFrame();
  void AttachToCarrierFrame(Kovan_Physics_CarrierFrame* frame);
  bool BecomeCarrier();
  void StopBeingCarrier();
  Kovan_Physics_CarrierFrame* GetOwnCarrierFrame() const;
  bool HoldsCarrierFrame() const { return m_pCarrierFrame != nullptr; }

  Kovan_Vector4 GetHalfExtents() const;
  const Kovan_Vector4& GetGravityDirection() const;
  float SmallestHalfExtent() const;
  float LargestHalfExtent() const;
  // centre . axis -+ the box's radius along the axis.
  void ProjectOnAxis(const Kovan_Vector4& axis, float* outMin, float* outMax) const;
  // Radius of the body's box along a unit axis: sum of |row . axis| x half extent.
  float RadiusAlong(const Kovan_Vector4& axis) const;
  // The polyhedron's vertices in world space at the current origin and orientation.
  void FillWorldVertices(Kovan_Vector4* out) const;

  // Touch bookkeeping shared by the contact code and the character sweep.
  void RecordBodyContact(const Kovan_Physics_RigidBody& other);
  // The points of the shape farthest against n: 1 (vertex), 2 (edge) or 4 (face).
  int GetSupportPoints(const Kovan_Vector4& n, Kovan_Vector4 (&points)[4]) const;
  // The body's box: half extents, centre of mass and orientation rows.
  Kovan_OrientedBox AsOrientedBox() const;
};
