/*
 * Makes and drives the single physics object behind an actor. The constructor creates it and hands
 * it to the base class; later calls to CreatePhysicsObject reconfigure the same object. Transforms
 * flow out of it into a history through RecordHistory, or from a history into it through
 * ApplyHistory. The object may be missing, after a failed creation or a release, and the methods
 * that use it then do nothing or report no pose.
 */
#include "game/characters/BH_ActorBody.h"

#include "engine/physics/collision/Kovan_Collision_RayCast.h"
#include "engine/physics/world/Kovan_Physics_Object.h"
#include "engine/physics/world/Kovan_Physics_World.h"
#include "engine/world/entity/Kovan_TransformHistory.h"

namespace {

constexpr float kRestProbe = 0.1f;
constexpr float kCosine45 = 0.707f;

bool IsKinematicKind(int32_t kind) { return kind == 2 || kind == 4; }

}  // namespace

// Expects a unit vector, since its y is compared with the cosine of 45 degrees: (0, -1, 0) gives 1
// and is upright, (1, 0, 0) gives 0 and is on its side.
int32_t BH_ClassifyUpAxis(const Kovan_Vector3& direction) {
  const float s = -direction.y;
  if (s > kCosine45) return kBHRestUpright;
  if (s < -kCosine45) return kBHRestUpsideDown;
  return kBHRestOnSide;
}

BH_ActorBody::BH_ActorBody(uint32_t ownerGuid, int32_t kind, const Kovan_BoxVolume* shape,
                           uint16_t environmentBits)
    : m_uOwner(ownerGuid), m_uEnvironmentBits(environmentBits) {
  CreatePhysicsObject(kind, shape);
  Init(m_pxObject);
}

BH_ActorBody::~BH_ActorBody() {
  if (m_pxObject != nullptr) Kovan_Physics_DestroyObject(m_pxObject);
}

Kovan_Physics_Object* BH_ActorBody::ReleaseObject() {
  Kovan_Physics_Object* object = m_pxObject;
  // Clearing the pointer keeps the destructor from destroying an object that now belongs to the
  // caller.
  m_pxObject = nullptr;
  return object;
}

void BH_ActorBody::CreatePhysicsObject(int32_t kind, const Kovan_BoxVolume* shape) {
  const int32_t motion = IsKinematicKind(kind) ? kKovanMotionKinematic : kKovanMotionCharacter;
  if (m_pxObject == nullptr) {
    m_pxObject = Kovan_Physics_CreateObject(motion);
    if (m_pxObject == nullptr) return;
    // The environment bits are added only when the object is made; a later change of kind leaves
    // the category alone.
    m_pxObject->SetCollisionCategory(m_pxObject->GetCollisionCategory() | m_uEnvironmentBits);
  } else if (kind >= 0 && kind <= 4) {
    m_pxObject->SetMotionType(motion);
  }
  // Forgetting the last step lets the next RecordHistory take a sample even in a physics step
  // already recorded.
  m_iLastStep = -1;
  m_pxObject->SetDisabled(true);
  m_pxObject->SetRotationLock(0);
  // A null shape keeps whatever shape the object has.
  if (shape != nullptr) m_pxObject->SetShape(shape);
  m_pxObject->SetOwnerEntity(m_uOwner);
}

void BH_ActorBody::RecordHistory(Kovan_Entity_TransformHistory& history, float gameTime) {
  if (m_pxObject == nullptr) return;
  const int32_t step = static_cast<int32_t>(Kovan_Physics_GetStepCounter());
  if (step == m_iLastStep) return;
  const Kovan_Quaternion orientation = Kovan_Quaternion::FromMatrix33(*m_pxObject->GetOrientation());
  const Kovan_Vector3 position = *m_pxObject->GetPosition();
  const Kovan_Vector3 velocity = *m_pxObject->GetVelocity();
  // The sample is stamped with game time less the physics remainder, as the object stands where
  // the last whole step left it: at 10.000 with 0.004 left over, the stamp is 9.996.
  history.AddSample(position, orientation, gameTime - Kovan_Physics_GetTimeRemainder(), &velocity);
  m_iLastStep = step;
}

void BH_ActorBody::ApplyHistory(Kovan_Entity_TransformHistory& history) {
  if (m_pxObject == nullptr) return;
  Kovan_Vector3 position, velocity;
  Kovan_Matrix33 orientation;
  history.GetPositionAndVelocity(&position, &velocity);
  history.GetOrientation(&orientation);
  m_pxObject->SetPosition(position);
  m_pxObject->SetOrientation(orientation, false);
  m_pxObject->SetVelocity(velocity);
}

int32_t BH_ActorBody::GetRestingPose() const {
  if (m_pxObject == nullptr) return kBHRestNone;
  const Kovan_Vector3 y = m_pxObject->GetOrientation()->GetColumn(1);
  // Despite its name this points to world up for a standing body: its y column is then (0, 1, 0),
  // the negated one (0, -1, 0), and the classifier answers upright.
  const Kovan_Vector3 down{-y.x, -y.y, -y.z};
  if (m_pxObject->IsOnGround() || !m_pxObject->IsGravityEnabled()) return BH_ClassifyUpAxis(down);
  const Kovan_Vector3 origin = *m_pxObject->GetPosition();
  // The ray starts 0.1 behind the origin along the body's y axis and runs 0.2, so it finds a
  // surface up to 0.1 on either side of the origin. Without a hit the body counts as not at rest.
  const Kovan_Collision_Ray ray(origin - y * kRestProbe, y, m_uOwner, 2.0f * kRestProbe);
  const Kovan_Collision_RayResult* hit = Kovan_Collision_RayCast(ray);
  if (hit != nullptr && hit->m_fDistance < 2.0f * kRestProbe) return BH_ClassifyUpAxis(down);
  return kBHRestNone;
}
