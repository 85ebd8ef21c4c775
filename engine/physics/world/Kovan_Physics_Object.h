#pragma once
// Kovan_Physics_Object: the handle through which the rest of the system owns one rigid
// body. Objects hold identity and cached values only; every physical quantity lives in
// the body. Velocities are given and read per second here and stored per step.

#include <cstdint>

#include "engine/core/math/Kovan_Matrix.h"
#include "engine/core/math/Kovan_Quaternion.h"
#include "engine/physics/dynamics/Kovan_Physics_RigidBody.h"

class Kovan_BoxVolume;

enum Kovan_Physics_MotionType : int32_t {
  kKovanMotionStatic = 0,
  kKovanMotionCharacter = 1,
  kKovanMotionDynamic = 2,
  kKovanMotionKinematic = 3,
};

// Objects per block of the object pool.
inline constexpr int32_t kKovanObjectsPerBlock = 16;

class Kovan_Physics_Object {
 public:
  int32_t GetMotionType() const { return m_iMotionType; }
  int32_t GetHandle() const { return m_iHandle; }
  int32_t GetBodyIndex() const { return m_iBodyIndex; }
  Kovan_Physics_RigidBody* GetBody() const { return m_pBody; }

  void SetMotionType(int32_t type);
  // Builds the body's shape from the volume's box (and its polygon mesh); nothing when
  // it is the description already held. False when memory ran out.
  bool SetShape(const Kovan_BoxVolume* description);
  // The volume the shape was built from; null without one.
  const Kovan_BoxVolume* GetShapeDescription() const { return m_pShapeDescription; }
  int32_t GetShapeMode() const { return m_pBody->m_iShapeMode; }
  void SetShapeMode(int32_t mode);
  int GetSupportPoints(const Kovan_Vector4& direction, Kovan_Vector4 (&points)[4]) const;

  const Kovan_Vector3* GetPosition();
  const Kovan_Matrix33* GetOrientation();
  void SetPosition(const Kovan_Vector3& position);
  void Teleport(const Kovan_Vector3& position);
  void SetOrientation(const Kovan_Matrix33& matrix, bool aboutCentre);
  void SetRotation(const Kovan_Quaternion& rotation);
  const Kovan_Bounds* GetWorldBox() const { return &m_pBody->m_xWorldBox; }
  // (centre - previous centre) / step in one static vector shared by all callers.
  const Kovan_Vector3* GetVelocity() const;

  void SetVelocity(const Kovan_Vector3& velocity);
  void SetAngularVelocity(const Kovan_Vector3& velocity);
  void SetVelocities(const Kovan_Vector3& linear, const Kovan_Vector3& angular);
  void GetVelocities(Kovan_Vector3* linear, Kovan_Vector3* angular) const;
  void ClearMotion();
  void ClearLinearVelocity();
  void ClearAngularVelocity();
  void AddImpulse(const Kovan_Vector3& vector, bool velocityChange);
  void AddAngularImpulse(const Kovan_Vector3& vector, bool velocityChange);
  void ApplyImpulseAtPoint(const Kovan_Vector3& vector, const Kovan_Vector3& point, bool velocityChange);
  void GetExternalVelocity(Kovan_Vector3* velocity) const;
  void SetExternalVelocity(const Kovan_Vector3& velocity);

  void SetRestitution(float restitution);
  float GetRestitution() const { return m_pBody->m_fRestitution; }
  void SetFriction(float friction);
  float GetFriction() const { return m_pBody->m_fFriction; }
  void SetLinearDamping(float damping);
  float GetLinearDamping() const { return 1.0f - m_pBody->m_fLinearKeep; }
  void SetAngularDamping(float damping);
  float GetAngularDamping() const { return 1.0f - m_pBody->m_fAngularKeep; }
  void SetInverseMass(float inverseMass) { m_pBody->SetInverseMass(inverseMass); }
  float GetInverseMass(bool zeroForFixed) const;
  void SetGravityScale(float scale) { m_pBody->m_fGravityScale = scale; }
  float GetGravityScale() const { return m_pBody->m_fGravityScale; }
  void SetGravityEnabled(bool on);
  bool IsGravityEnabled() const { return m_pBody->Has(Kovan_Physics_BodyFlag::kGravity); }
  void SetCustomGravity(bool on) { m_pBody->Set(Kovan_Physics_BodyFlag::kCustomGravity, on); }
  bool IsCustomGravity() const { return m_pBody->Has(Kovan_Physics_BodyFlag::kCustomGravity); }
  // A zero vector (or one that is not a number) keeps the previous direction.
  void SetGravityDirection(const Kovan_Vector3& direction);
  const Kovan_Vector4* GetCustomGravityDirection() const { return &m_pBody->m_xGravityDirection; }
  const Kovan_Vector4* GetGravityDirection() const { return &m_pBody->GetGravityDirection(); }

  bool IsAsleep() const { return m_pBody->IsAsleep(); }
  void Wake() { m_pBody->Wake(); }
  void Sleep() { m_pBody->Set(Kovan_Physics_BodyFlag::kAsleep, true); }
  bool IsDisabled() const { return m_pBody->IsDisabled(); }
  void SetDisabled(bool on) { m_pBody->SetDisabled(on); }
  // 1 yaw only, 2 no rotation, 3 tilt limit, anything else none.
  void SetRotationLock(int32_t mode);
  int32_t GetRotationLock() const;

  // Plain flag bits: the setter stores the low bit of its argument.
  void SetFlag(uint32_t flag, bool on) { m_pBody->Set(flag, on); }
  bool GetFlag(uint32_t flag) const { return m_pBody->Has(flag); }
  // The recording and reporting bits read false for a static body.
  bool GetRecordingFlag(uint32_t flag) const { return !m_pBody->IsStatic() && m_pBody->Has(flag); }
  const Kovan_Physics_BodyContact* GetBodyContacts() const { return m_pBody->m_pBodyContacts; }
  const Kovan_Physics_EnvironmentContact* GetEnvironmentContacts() const {
    return m_pBody->m_pEnvironmentContacts;
  }
  // The owner of the first body touched this step (999 none) and the normal of the first
  // world face touched (false none).
  uint32_t GetFirstContactOwner() const;
  bool GetFirstEnvironmentNormal(Kovan_Vector3* normal) const;
  bool HadGroundContact() const { return m_pBody->Has(Kovan_Physics_BodyFlag::kGroundContact); }
  bool HadContact() const { return m_pBody->Has(Kovan_Physics_BodyFlag::kAnyContact); }
  bool HadBodyContact() const { return m_pBody->Has(Kovan_Physics_BodyFlag::kBodyContact); }
  bool IsOnGround() const { return m_pBody->Has(Kovan_Physics_BodyFlag::kOnGround); }

  void SetIgnoredBody(int32_t bodyIndex) { m_pBody->m_iIgnoredBody = bodyIndex; }
  int32_t GetIgnoredBody() const { return m_pBody != nullptr ? m_pBody->m_iIgnoredBody : -1; }
  void SetOwnerEntity(uint32_t entity) { m_pBody->m_uOwnerEntity = entity; }
  uint32_t GetOwnerEntity() const { return m_pBody->m_uOwnerEntity; }
  void SetCollisionCategory(uint32_t bits) { m_pBody->m_uCategory = bits; }
  uint32_t GetCollisionCategory() const { return m_pBody->m_uCategory; }
  void SetCollisionMask(uint32_t bits) { m_pBody->m_uMask = bits; }
  uint32_t GetCollisionMask() const { return m_pBody->m_uMask; }
  void SetSurfaceFaceFlags(uint16_t flags) { m_pBody->m_uSurfaceFaceFlags = flags; }
  uint16_t GetSurfaceFaceFlags() const { return m_pBody->m_uSurfaceFaceFlags; }
  void SetGroundFaceMask(uint16_t mask) { m_pBody->m_uGroundFaceMask = mask; }
  uint16_t GetGroundFaceMask() const { return m_pBody->m_uGroundFaceMask; }
  uint16_t GetExcludeFaceFlags() const;
  void SetExcludeFaceFlags(uint16_t mask);

  // Carrier bodies (bit 9). False when the frame could not be allocated.
  bool SetCarrier(bool on);
  Kovan_Physics_CarrierFrame* GetCarrierFrame() const { return m_pBody->GetOwnCarrierFrame(); }
  bool HasCarrierFrame() const { return m_pBody->HoldsCarrierFrame(); }
  bool IsCarriedBy(const Kovan_Physics_CarrierFrame* frame) const;
  bool SharesCarrierWith(const Kovan_Physics_Object* other) const;

 private:
  friend Kovan_Physics_Object* Kovan_Physics_CreateObject(int32_t motionType);
  friend void Kovan_Physics_DestroyObject(Kovan_Physics_Object* object);

  int32_t m_iMotionType = kKovanMotionStatic;
  int32_t m_iHandle = -1;
  int32_t m_iBodyIndex = -1;
  Kovan_Physics_RigidBody* m_pBody = nullptr;
  const Kovan_BoxVolume* m_pShapeDescription = nullptr;
  Kovan_Vector3 m_xCachedPosition;
  Kovan_Matrix33 m_xCachedOrientation;
};

// A new object of the motion type (0 to 3) with a body of its kind; null when the
// object pool or the body pool cannot grow, or for a motion type outside 0..3, so that
// no caller ever holds an object without a body.
Kovan_Physics_Object* Kovan_Physics_CreateObject(int32_t motionType);
void Kovan_Physics_DestroyObject(Kovan_Physics_Object* object);
using Kovan_Physics_ExcludeFaceFlagsFn = uint16_t (*)();
void Kovan_Physics_SetExcludeFaceFlagsCallback(Kovan_Physics_ExcludeFaceFlagsFn callback);
// World reset: returns every handle and frees the object blocks.
void Kovan_Physics_ResetObjects();
