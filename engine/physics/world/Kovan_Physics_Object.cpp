/*
 * Implements the object handle over a rigid body, together with the block pool the objects live
 * in. Creation takes a slot, makes a body of the matching kind and gives it its starting state;
 * the methods then work on that body, and those for linear and angular velocity convert between
 * per-second and per-step values with the step length. Changes of shape, shape mode or motion type
 * also drop the body's contacts. A reset frees all blocks at once, so an object pointer kept past
 * it dangles.
 */
#include "engine/physics/world/Kovan_Physics_Object.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "engine/physics/dynamics/Kovan_Physics_BodyPool.h"
#include "engine/physics/dynamics/Kovan_Physics_Contact.h"
#include "engine/physics/dynamics/Kovan_Physics_ContactRecords.h"
#include "engine/physics/dynamics/Kovan_Physics_ShapeInstance.h"
#include "engine/physics/world/Kovan_Physics_World.h"
#include "engine/world/volume/Kovan_BoxVolume.h"

namespace {

using namespace Kovan_Physics_BodyFlag;

// Blocks are linked and never moved, so object pointers stay valid while the pool grows. Only the
// first freeCount entries of freeSlots are meaningful.
struct ObjectBlock {
  Kovan_Physics_Object objects[kKovanObjectsPerBlock];
  int32_t freeSlots[kKovanObjectsPerBlock];  // a stack: the last freed slot is on top
  int32_t freeCount = kKovanObjectsPerBlock;
  int32_t firstHandle = 0;
  ObjectBlock* next = nullptr;
};

struct ObjectPool {
  ObjectBlock* chain = nullptr;
  int32_t blockCount = 0;
  Kovan_Physics_ExcludeFaceFlagsFn excludeCallback = nullptr;
};

ObjectPool g_xObjects;

Kovan_Physics_Object* TakeObject() {
  ObjectBlock* block = g_xObjects.chain;
  while (block != nullptr && block->freeCount == 0) block = block->next;
  if (block == nullptr) {
    block = new (std::nothrow) ObjectBlock();
    if (block == nullptr) return nullptr;
    // Filled in reverse so that a new block hands out its slots in rising order: with 16 per
    // block, freeSlots[15] holds 0 and is popped first.
    for (int32_t slot = 0; slot < kKovanObjectsPerBlock; ++slot)
      block->freeSlots[slot] = kKovanObjectsPerBlock - 1 - slot;
    // Handles follow the order in which blocks were made: the third block starts at 2 * 16 = 32,
    // so its slot 5 gets handle 37.
    block->firstHandle = g_xObjects.blockCount++ * kKovanObjectsPerBlock;
    block->next = g_xObjects.chain;
    g_xObjects.chain = block;
  }
  const int32_t slot = block->freeSlots[--block->freeCount];
  // The slot may still hold a destroyed object's values, so it is reset to the defaults.
  Kovan_Physics_Object* object = &block->objects[slot];
  *object = Kovan_Physics_Object();
  return object;
}

ObjectBlock* BlockOf(const Kovan_Physics_Object* object) {
  for (ObjectBlock* block = g_xObjects.chain; block != nullptr; block = block->next) {
    if (object >= block->objects && object < block->objects + kKovanObjectsPerBlock) return block;
  }
  return nullptr;
}

// The block is found by address range, and a pointer from no block is ignored. An object may be
// returned only once, or its slot would be on the stack twice and go to two owners.
void ReturnObject(Kovan_Physics_Object* object) {
  ObjectBlock* block = BlockOf(object);
  if (block != nullptr) block->freeSlots[block->freeCount++] = static_cast<int32_t>(object - block->objects);
}

// Character and dynamic objects get the same kind of body and share one list, as ListOfType shows;
// the character flag tells them apart.
int32_t CreateBodyOfType(int32_t type) {
  if (type == kKovanMotionStatic) return Kovan_Physics_CreateStaticBody();
  if (type == kKovanMotionKinematic) return Kovan_Physics_CreateKinematicBody();
  return Kovan_Physics_CreateBody();
}

Kovan_Physics_RigidBody** ListOfType(int32_t type) {
  Kovan_Physics_BodyLists& lists = Kovan_Physics_GetBodyLists();
  if (type == kKovanMotionStatic) return &lists.statics;
  if (type == kKovanMotionKinematic) return &lists.kinematic;
  return &lists.dynamic;
}

Kovan_Vector4 ToVector4(const Kovan_Vector3& v) { return Kovan_Vector3A::FromVector3(v); }

// Divides by the step length: with a step of 0.02 s, a stored 0.1 reads as 5 per second.
Kovan_Vector3 PerSecond(const Kovan_Vector4& perStep) {
  return (perStep * (1.0f / Kovan_Physics_GetStepLength())).XYZ();
}

}  // namespace

Kovan_Physics_Object* Kovan_Physics_CreateObject(int32_t motionType) {
  if (motionType < kKovanMotionStatic || motionType > kKovanMotionKinematic) return nullptr;
  Kovan_Physics_Object* object = TakeObject();
  if (object == nullptr) return nullptr;
  const int32_t bodyIndex = CreateBodyOfType(motionType);
  // The slot goes back, so a failed creation does not use up pool space.
  if (bodyIndex < 0) {
    ReturnObject(object);
    return nullptr;
  }
  ObjectBlock* block = BlockOf(object);
  object->m_iHandle = block->firstHandle + static_cast<int32_t>(object - block->objects);
  object->m_iMotionType = motionType;
  object->m_iBodyIndex = bodyIndex;
  object->m_pBody = Kovan_Physics_GetBody(bodyIndex);
  Kovan_Physics_RigidBody* body = object->m_pBody;
  if (motionType == kKovanMotionCharacter) {
    body->Set(kLockRotation | kCharacter, true);
    body->m_fFriction = 0.0f;
  }
  body->Set(kDisabled, false);
  object->SetPosition({0.0f, 0.0f, 0.0f});
  // A character's rotation lock is already set here, so for it this fills only the cached matrix
  // that GetOrientation then returns.
  object->SetOrientation(Kovan_Matrix33::Identity(), false);
  if (g_xObjects.excludeCallback != nullptr) object->SetExcludeFaceFlags(g_xObjects.excludeCallback());
  return object;
}

void Kovan_Physics_DestroyObject(Kovan_Physics_Object* object) {
  if (object == nullptr) return;
  Kovan_Physics_DestroyBody(object->m_iBodyIndex);
  object->m_iBodyIndex = -1;
  object->m_pBody = nullptr;
  ReturnObject(object);
}

// The callback is asked once for each object created, so objects that already exist keep their
// mask when it changes.
void Kovan_Physics_SetExcludeFaceFlagsCallback(Kovan_Physics_ExcludeFaceFlagsFn callback) {
  g_xObjects.excludeCallback = callback;
}

// Only the objects' memory goes; their bodies are not destroyed here. The block count returns to 0
// so that handles start from 0 again, and the exclude callback stays set.
void Kovan_Physics_ResetObjects() {
  while (g_xObjects.chain != nullptr) {
    ObjectBlock* next = g_xObjects.chain->next;
    delete g_xObjects.chain;
    g_xObjects.chain = next;
  }
  g_xObjects.blockCount = 0;
}

void Kovan_Physics_Object::SetMotionType(int32_t type) {
  if (type == m_iMotionType || type < kKovanMotionStatic || type > kKovanMotionKinematic) return;
  const bool wasStatic = m_iMotionType == kKovanMotionStatic;
  m_iMotionType = type;
  Kovan_Physics_RigidBody& body = *m_pBody;
  body.Set(kCharacter, type == kKovanMotionCharacter);
  body.Set(kStatic, type == kKovanMotionStatic);
  body.Set(kKinematic, type == kKovanMotionKinematic);
  body.ClearContacts();
  body.m_xExternalVelocity = {};
  // The body has to leave its old list before it joins the one for its new type, which may be the
  // same list when changing between dynamic and character.
  Kovan_Physics_UnlinkBody(&body);
  Kovan_Physics_LinkBody(ListOfType(type), &body);
  // An inverse mass of 0 means infinite mass, and impulses scaled by it would do nothing, so a
  // body that is to move freely gets 1. A non-zero value is kept.
  if ((type == kKovanMotionDynamic || type == kKovanMotionCharacter) && body.m_fInverseMass == 0.0f) {
    body.m_fInverseMass = 1.0f;
  }
  if (type == kKovanMotionStatic) {
    body.Set(kAsleep, true);
  } else {
    body.Wake();
  }
  body.ComputeInertia();
  // Leaving the static type matters as much as entering it, since both change the set of static
  // bodies.
  if (wasStatic || type == kKovanMotionStatic) Kovan_Physics_MarkStaticChanged();
}

// Volumes are compared by address, so one whose contents changed in place counts as already held;
// set null first to force a rebuild. The pointer is kept but not owned.
bool Kovan_Physics_Object::SetShape(const Kovan_BoxVolume* description) {
  if (description == m_pShapeDescription) return true;
  m_pShapeDescription = description;
  Kovan_Physics_ShapeInstance* shape = nullptr;
  if (description != nullptr) {
    shape = Kovan_Physics_ShapeInstance::CreateFromBox(description->GetBounds(), description->AsPolyMesh());
    // Forgetting the description lets the same volume be tried again; otherwise the early return
    // would report success without a shape.
    if (shape == nullptr) m_pShapeDescription = nullptr;
  }
  m_pBody->ClearContacts();
  // Removing a shape and failing to build one both attach null here. The second condition makes
  // only the removal a success.
  return m_pBody->AttachShape(shape) && (description == nullptr || shape != nullptr);
}

void Kovan_Physics_Object::SetShapeMode(int32_t mode) {
  if (mode == m_pBody->m_iShapeMode) return;
  m_pBody->m_iShapeMode = mode;
  // Inertia, world box and contacts still reflect the old mode, so all three are renewed.
  m_pBody->ComputeInertia();
  m_pBody->UpdateWorldBox(false);
  m_pBody->ClearContacts();
}

int Kovan_Physics_Object::GetSupportPoints(const Kovan_Vector4& direction, Kovan_Vector4 (&points)[4]) const {
  return m_pBody->GetSupportPoints(direction, points);
}

// The result points into this object and is overwritten by its next call.
const Kovan_Vector3* Kovan_Physics_Object::GetPosition() {
  m_pBody->UpdateOrigin();
  m_xCachedPosition = m_pBody->m_xOrigin.XYZ();
  return &m_xCachedPosition;
}

// With the rotation lock set, the body's rows are not read and the matrix last passed to
// SetOrientation is returned instead.
const Kovan_Matrix33* Kovan_Physics_Object::GetOrientation() {
  if (!m_pBody->Has(kLockRotation))
    m_xCachedOrientation = Kovan_Physics_Basis::ToMatrix33(m_pBody->m_axOrientation);
  return &m_xCachedOrientation;
}

void Kovan_Physics_Object::SetPosition(const Kovan_Vector3& position) {
  if (m_pBody->Has(kKinematic)) {
    m_pBody->MoveOrigin(ToVector4(position));
  } else {
    Teleport(position);
  }
}

void Kovan_Physics_Object::Teleport(const Kovan_Vector3& position) {
  m_pBody->TeleportOrigin(ToVector4(position));
}

void Kovan_Physics_Object::SetOrientation(const Kovan_Matrix33& matrix, bool aboutCentre) {
  m_xCachedOrientation = matrix;
  if (m_pBody->Has(kLockRotation)) return;
  Kovan_Physics_Rows rows;
  Kovan_Physics_Basis::FromMatrix33(matrix, rows);
  m_pBody->SetOrientationRows(rows, aboutCentre);
}

void Kovan_Physics_Object::SetRotation(const Kovan_Quaternion& rotation) {
  SetOrientation(rotation.ToMatrix33(), false);
}

// Measured from how far the centre moved, so it can differ from the stored velocity that
// GetVelocities reads. Copy the result before calling this on another object, because that call
// overwrites it.
const Kovan_Vector3* Kovan_Physics_Object::GetVelocity() const {
  static Kovan_Vector3 s_xVelocity;
  s_xVelocity = PerSecond(m_pBody->m_xCentre - m_pBody->m_xPrevCentre);
  return &s_xVelocity;
}

// A character takes the value in its step delta, whereas SetVelocities writes m_xVelocity for
// every type. At a step of 0.02 s, 3 per second is stored as 0.06.
void Kovan_Physics_Object::SetVelocity(const Kovan_Vector3& velocity) {
  Kovan_Vector4& target = m_pBody->IsCharacter() ? m_pBody->m_xStepDelta : m_pBody->m_xVelocity;
  target = ToVector4(velocity) * Kovan_Physics_GetStepLength();
  m_pBody->Wake();
}

void Kovan_Physics_Object::SetAngularVelocity(const Kovan_Vector3& velocity) {
  m_pBody->m_xAngularVelocity = ToVector4(velocity) * Kovan_Physics_GetStepLength();
  m_pBody->Wake();
}

void Kovan_Physics_Object::SetVelocities(const Kovan_Vector3& linear, const Kovan_Vector3& angular) {
  m_pBody->m_xVelocity = ToVector4(linear) * Kovan_Physics_GetStepLength();
  m_pBody->m_xAngularVelocity = ToVector4(angular) * Kovan_Physics_GetStepLength();
  m_pBody->Wake();
}

void Kovan_Physics_Object::GetVelocities(Kovan_Vector3* linear, Kovan_Vector3* angular) const {
  *linear = PerSecond(m_pBody->m_xVelocity);
  *angular = PerSecond(m_pBody->m_xAngularVelocity);
}

void Kovan_Physics_Object::ClearMotion() {
  m_pBody->m_xVelocity = m_pBody->m_xAngularVelocity = m_pBody->m_xExternalVelocity = {};
}

void Kovan_Physics_Object::ClearLinearVelocity() { m_pBody->m_xVelocity = {}; }

void Kovan_Physics_Object::ClearAngularVelocity() { m_pBody->m_xAngularVelocity = {}; }

void Kovan_Physics_Object::AddImpulse(const Kovan_Vector3& vector, bool velocityChange) {
  if (m_pBody->IsFixed()) return;
  // A velocity change ignores mass; an impulse is scaled by the inverse mass. An impulse of 10 at
  // inverse mass 0.5 adds 5 per second, stored as 0.1 at a step of 0.02 s.
  const float scale = velocityChange ? 1.0f : m_pBody->m_fInverseMass;
  // External velocity is kept per second, so the step length is left out here, and the body is not
  // woken.
  if (m_pBody->IsCharacter()) {
    m_pBody->m_xExternalVelocity = m_pBody->m_xExternalVelocity + ToVector4(vector) * scale;
    return;
  }
  m_pBody->m_xVelocity = m_pBody->m_xVelocity + ToVector4(vector) * (Kovan_Physics_GetStepLength() * scale);
  m_pBody->Wake();
}

void Kovan_Physics_Object::AddAngularImpulse(const Kovan_Vector3& vector, bool velocityChange) {
  if (m_pBody->IsFixed()) return;
  // The turn is scaled by the inverse mass, not by the inertia tensor, so the body's shape plays
  // no part; ApplyImpulseAtPoint does use the tensor.
  const float scale = velocityChange ? 1.0f : m_pBody->m_fInverseMass;
  m_pBody->m_xAngularVelocity =
      m_pBody->m_xAngularVelocity + ToVector4(vector) * (Kovan_Physics_GetStepLength() * scale);
  m_pBody->Wake();
}

void Kovan_Physics_Object::ApplyImpulseAtPoint(const Kovan_Vector3& vector, const Kovan_Vector3& point,
                                               bool velocityChange) {
  if (m_pBody->IsFixed()) return;
  Kovan_Physics_RigidBody& body = *m_pBody;
  const Kovan_Vector4 impulse = ToVector4(vector) * Kovan_Physics_GetStepLength();
  // The lever arm from the centre crossed with the impulse, turned by the world inverse inertia. A
  // push along the line through the centre has a zero cross product and causes no turn.
  const Kovan_Vector4 turn = Kovan_Physics_Basis::MultiplyTensor(
      body.m_axWorldInvInertia, Kovan_Cross3(ToVector4(point) - body.m_xCentre, impulse));
  if (!velocityChange) {
    body.m_xVelocity = body.m_xVelocity + impulse * body.m_fInverseMass;
    body.m_xAngularVelocity = body.m_xAngularVelocity + turn;
  } else {
    body.m_xVelocity = body.m_xVelocity + impulse;
    // Here the vector is a velocity change, which equals an impulse of mass times that vector, so
    // the turn grows by the mass too: at inverse mass 0.25 it is multiplied by 4. The test avoids
    // dividing by zero.
    if (body.m_fInverseMass != 0.0f)
      body.m_xAngularVelocity = body.m_xAngularVelocity + turn * (1.0f / body.m_fInverseMass);
  }
  body.Wake();
}

void Kovan_Physics_Object::GetExternalVelocity(Kovan_Vector3* velocity) const {
  *velocity = m_pBody->m_xExternalVelocity.XYZ();
}

void Kovan_Physics_Object::SetExternalVelocity(const Kovan_Vector3& velocity) {
  m_pBody->m_xExternalVelocity = ToVector4(velocity);
}

void Kovan_Physics_Object::SetRestitution(float restitution) {
  m_pBody->m_fRestitution = std::clamp(restitution, 0.0f, 1.0f);
}

void Kovan_Physics_Object::SetFriction(float friction) { m_pBody->m_fFriction = std::max(friction, 0.0f); }

// Stored as the fraction kept: a damping of 0.1 becomes 0.9. Values outside 0 to 1 are clamped, so
// the getter may return something other than what was set.
void Kovan_Physics_Object::SetLinearDamping(float damping) {
  m_pBody->m_fLinearKeep = std::clamp(1.0f - damping, 0.0f, 1.0f);
}

void Kovan_Physics_Object::SetAngularDamping(float damping) {
  m_pBody->m_fAngularKeep = std::clamp(1.0f - damping, 0.0f, 1.0f);
}

// Turning a body static leaves its stored inverse mass alone, so without zeroForFixed a static
// body can still report a non-zero value.
float Kovan_Physics_Object::GetInverseMass(bool zeroForFixed) const {
  return zeroForFixed ? m_pBody->EffectiveInverseMass() : m_pBody->m_fInverseMass;
}

void Kovan_Physics_Object::SetGravityEnabled(bool on) {
  m_pBody->Set(kGravity, on);
  // This also wipes what AddImpulse gave a character, since that is held in the external velocity.
  if (!on) m_pBody->m_xExternalVelocity = {};
}

void Kovan_Physics_Object::SetGravityDirection(const Kovan_Vector3& direction) {
  Kovan_Vector4 unit = ToVector4(direction);
  const float length = unit.Normalise3();
  // A length that is not a number fails the comparison and an infinite one fails isfinite, so
  // neither reaches the body.
  if (length > 0.0f && std::isfinite(length)) m_pBody->m_xGravityDirection = unit;
}

void Kovan_Physics_Object::SetRotationLock(int32_t mode) {
  // All three bits are cleared first so that the modes exclude each other, and an unknown mode
  // ends with no lock.
  m_pBody->Set(kLockRotation | kLockYawOnly | kLockTilt, false);
  if (mode == 1) m_pBody->Set(kLockYawOnly, true);
  if (mode == 2) m_pBody->Set(kLockRotation, true);
  if (mode == 3) m_pBody->Set(kLockTilt, true);
}

int32_t Kovan_Physics_Object::GetRotationLock() const {
  if (m_pBody == nullptr) return 0;
  // The full lock is tested first, so it wins when SetFlag has raised more than one of these bits.
  if (m_pBody->Has(kLockRotation)) return 2;
  if (m_pBody->Has(kLockYawOnly)) return 1;
  if (m_pBody->Has(kLockTilt)) return 3;
  return 0;
}

uint16_t Kovan_Physics_Object::GetExcludeFaceFlags() const {
  return m_pBody->m_xEnvironmentCache.m_uExcludeFaceFlags;
}

void Kovan_Physics_Object::SetExcludeFaceFlags(uint16_t mask) {
  Kovan_Physics_EnvironmentCache& cache = m_pBody->m_xEnvironmentCache;
  // An unchanged mask returns early to keep the cache, which is otherwise emptied because it was
  // gathered under the old mask.
  if (cache.m_uExcludeFaceFlags == mask) return;
  cache.m_uExcludeFaceFlags = mask;
  cache.Clear();
}

bool Kovan_Physics_Object::SetCarrier(bool on) {
  if (!on) {
    m_pBody->StopBeingCarrier();
    return true;
  }
  return m_pBody->BecomeCarrier();
}

bool Kovan_Physics_Object::IsCarriedBy(const Kovan_Physics_CarrierFrame* frame) const {
  return frame != nullptr && m_pBody->m_pCarrierFrame == frame;
}

// The test is one-sided: the other object has to be the carrier. Two bodies that merely ride in
// the same frame get false, a carrier asking about a different body gets false, and an object
// asked about itself answers whether it is a carrier.
bool Kovan_Physics_Object::SharesCarrierWith(const Kovan_Physics_Object* other) const {
  if (other == nullptr) return false;
  const Kovan_Physics_RigidBody* mine = m_pBody;
  const Kovan_Physics_RigidBody* theirs = other->m_pBody;
  if (mine == theirs) return mine->Has(kCarrier);
  if (mine->Has(kCarrier)) return false;
  return theirs->Has(kCarrier) && mine->m_pCarrierFrame == theirs->m_pCarrierFrame;
}

uint32_t Kovan_Physics_Object::GetFirstContactOwner() const {
  return m_pBody->m_pBodyContacts != nullptr ? m_pBody->m_pBodyContacts->m_uOwnerEntity : kKovanNoOwnerEntity;
}

// The normal is written only when a contact exists; on false the caller's value stays as it was.
bool Kovan_Physics_Object::GetFirstEnvironmentNormal(Kovan_Vector3* normal) const {
  const Kovan_Physics_EnvironmentContact* first = m_pBody->m_pEnvironmentContacts;
  if (first == nullptr) return false;
  *normal = {first->m_xNormal.x, first->m_xNormal.y, first->m_xNormal.z};
  return true;
}
