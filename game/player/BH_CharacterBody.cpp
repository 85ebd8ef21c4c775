/*
 * Splits a requested orientation into a frame aligned to the up vector, kept in m_xOrientation,
 * and a remaining turn about y, kept in m_xYaw, while the physics object receives the whole
 * rotation. Init comes first, as it attaches the object and resets this state. Walk places the
 * object through SetTransform once, then only reads its position and sets its velocity until
 * walking is stopped.
 */
#include "game/player/BH_CharacterBody.h"

#include <cmath>

#include "engine/physics/world/Kovan_Physics_Object.h"

namespace {

Kovan_Quaternion NormalisedQuaternion(const Kovan_Quaternion& q) {
  const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  // A zero quaternion has no direction to keep, so it becomes identity instead of dividing by
  // zero.
  if (length <= 0.0f) return Kovan_Quaternion::Identity();
  return {q.x / length, q.y / length, q.z / length, q.w / length};
}

}  // namespace

void BH_CharacterBody::Init(Kovan_Physics_Object* object) {
  m_pxObject = object;
  m_xOrientation = Kovan_Matrix33::Identity();
  m_xYaw = Kovan_Quaternion::Identity();
  m_xUp = {0.0f, -1.0f, 0.0f};
  m_iSavedMotionType = kBHBodyNothingSaved;
  m_bWalking = false;
  if (object == nullptr) return;
  const Kovan_Vector4& gravity = *object->GetGravityDirection();
  m_xUp = Kovan_Normalised({-gravity.x, -gravity.y, -gravity.z});
  // Counts as a save already, so the first MakeKinematic after Init keeps this type.
  m_iSavedMotionType = object->GetMotionType();
}

void BH_CharacterBody::SetOrientation(const Kovan_Quaternion& orientation) {
  m_xOrientation = NormalisedQuaternion(orientation).ToMatrix33();
  const Kovan_Vector3 localY = m_xOrientation.GetColumn(1);
  m_xUp = Kovan_Normalised({-localY.x, -localY.y, -localY.z});
  m_xYaw = Kovan_Quaternion::Identity();
}

void BH_CharacterBody::MakeKinematic() {
  if (m_pxObject == nullptr) return;
  if (m_iSavedMotionType == kBHBodyNothingSaved) m_iSavedMotionType = m_pxObject->GetMotionType();
  m_pxObject->SetMotionType(kKovanMotionKinematic);
}

void BH_CharacterBody::RestoreMotionType() {
  if (m_pxObject == nullptr) return;
  m_pxObject->SetMotionType(m_iSavedMotionType == kBHBodyNothingSaved ? m_pxObject->GetMotionType()
                                                                       : m_iSavedMotionType);
  m_iSavedMotionType = kBHBodyNothingSaved;
  const Kovan_Vector3 velocity = *m_pxObject->GetVelocity();
  m_pxObject->SetVelocity(velocity);
}

// For example (0.5, 0.5, 0.5, 0.5) has a y-w length of about 0.707 and gives (0, 0.707, 0, 0.707),
// a quarter turn about y.
Kovan_Quaternion BH_CharacterBody::KeepYaw(const Kovan_Quaternion& q) {
  const float length = std::sqrt(q.y * q.y + q.w * q.w);
  if (length <= 0.0f) return {0.0f, q.y, 0.0f, q.w};
  return {0.0f, q.y / length, 0.0f, q.w / length};
}

Kovan_Quaternion BH_CharacterBody::AlignToUp(const Kovan_Vector3& up) {
  const Kovan_Vector3 u = Kovan_Normalised({-up.x, -up.y, -up.z});
  const Kovan_Vector3 right = m_xOrientation.GetColumn(0), forward = m_xOrientation.GetColumn(2);
  Kovan_Vector3 newRight, newForward;
  // Above 0.866, the cosine of 30 degrees, the right axis lies too close to u for a stable cross
  // product, so the forward axis leads instead. Otherwise right (1, 0, 0) and u (0, 1, 0) give
  // forward (0, 0, 1).
  if (std::fabs(Kovan_Dot(right, u)) > 0.866f) {
    newRight = Kovan_Normalised(Kovan_Cross(u, forward));
    newForward = Kovan_Normalised(Kovan_Cross(newRight, u));
  } else {
    newForward = Kovan_Normalised(Kovan_Cross(right, u));
    newRight = Kovan_Normalised(Kovan_Cross(u, newForward));
  }
  m_xOrientation.SetColumn(0, newRight);
  m_xOrientation.SetColumn(1, u);
  m_xOrientation.SetColumn(2, newForward);
  return Kovan_Quaternion::FromMatrix33(m_xOrientation);
}

void BH_CharacterBody::SetTransform(const Kovan_Quaternion& orientation, const Kovan_Vector3& position, bool gravityOn) {
  const Kovan_Vector3 localY = NormalisedQuaternion(orientation).ToMatrix33().GetColumn(1);
  const Kovan_Vector3 up{-localY.x, -localY.y, -localY.z};
  const Kovan_Quaternion aligned = AlignToUp(up);
  // Both rotations share their local y axis, so what is left between them is a turn about it;
  // KeepYaw drops rounding in x and z and rescales.
  m_xYaw = KeepYaw(aligned.Conjugate().Multiply(orientation));
  m_xUp = up;
  if (m_pxObject == nullptr) return;
  m_pxObject->SetDisabled(false);
  m_pxObject->SetRotation(NormalisedQuaternion(orientation));
  m_pxObject->SetGravityEnabled(gravityOn);
  if (gravityOn) m_pxObject->SetGravityDirection({-up.x, -up.y, -up.z});
  m_pxObject->SetPosition(position);
}

Kovan_Vector3 BH_CharacterBody::Walk(const Kovan_Vector3& from, const Kovan_Quaternion& orientation,
                                     const Kovan_Vector3& velocity) {
  if (m_pxObject == nullptr) return from;
  // Later walks ignore `from` and `orientation`, so placing the object again does not undo what
  // the physics steps did.
  if (!m_bWalking) SetTransform(orientation, from, true);
  m_bWalking = true;
  // Read before the new velocity is set: the effect of this call's velocity shows in the position
  // a later call returns.
  const Kovan_Vector3 position = *m_pxObject->GetPosition();
  m_pxObject->SetVelocity(velocity);
  return position;
}
