/*
 * Implements the server entity behind a physics body: its shape or model, health, carrying,
 * blocked route links, agent and saved record. The constructor enters the entity in one table, and
 * lookups by guid go through that table. Messages arrive in HandleMessage, which checks the
 * payload size, tries HandlePayloadMessage, then the ids without fields, and last the base class.
 * News for the client object leaves through SendToClient or a message copy. The two flag words and
 * the body's disabled state are shared by all these parts, so the handlers that switch collisions
 * call UpdateRouteBlocking afterwards.
 */
#include "engine/world_types/Kovan_PhysicsServerEntity.h"

#include <cmath>
#include <cstring>
#include <new>

#include "engine/anim/Kovan_Animation_Registry.h"
#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "engine/core/props/Kovan_PropertySet.h"
#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/physics/shapes/Kovan_ShapeRegistry.h"
#include "engine/physics/world/Kovan_Physics_Object.h"
#include "engine/world/events/Kovan_EventSystem.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "engine/world_types/Kovan_ModelClientEntity.h"
#include "engine/world_types/Kovan_RouteBlockScratch.h"
#include "engine/world/volume/Kovan_BoxVolume.h"
#include "engine/world/volume/Kovan_Collision_Primitives.h"

namespace {

constexpr uint32_t kTableBucketBits = 5;
constexpr uint32_t kShapeNoCollisionBit = 0x2;
constexpr uint32_t kShapeUsesAlternative = 0x1;
// In node radii: with a radius of 2 the body's world box grows by 3 on every side, so nodes just
// outside the body are tested too.
constexpr float kRouteBoxWidening = 1.5f;
// How far along a node's facing the second ray of the link test starts.
constexpr float kFacingSample = 0.5f;
// Compared with a squared length; it catches the zero direction left when the body sits exactly on
// the centre.
constexpr float kMinPushDirection = 1e-6f;
// Payload sizes are the sums of the fields read further down. A push holds a skipped word, a
// vector, a guid and a set hash: 4 + 12 + 4 + 4 = 24 bytes.
constexpr uint32_t kPushPayloadBytes = 24;
constexpr uint32_t kPlayPayloadBytes = 24;
constexpr uint32_t kTextureAnimationBytes = 12;
constexpr uint32_t kEffectRequestBytes = 12;
constexpr uint32_t kCarrierPayloadBytes = 8;
// Carrier, marker, a vector and a quaternion: 4 + 4 + 12 + 16 = 36.
constexpr uint32_t kOffsetPayloadBytes = 36;
constexpr uint32_t kPointPayloadBytes = 24;
constexpr uint32_t kTransformPayloadBytes = 28;

// Falloff keys.
constexpr uint32_t kKeyInnerDistance = 0x911AC639;
constexpr uint32_t kKeyOuterDistance = 0xD321C6E6;
constexpr uint32_t kKeyInnerValue = 0x7625ED81;
constexpr uint32_t kKeyOuterValue = 0x87F0969E;

Kovan_PhysicsEntityMap g_xTable;
Kovan_CollisionShapeHook g_pfnShapeHook = nullptr;
Kovan_Physics_EffectGroupShapeFinder g_pfnGroupShapeFinder = nullptr;
// The last resort of Kovan_Physics_GetCollisionShape, 0.6 by 1.8 by 0.6, and the reason why that
// function never returns null.
const Kovan_BoxVolume g_xDefaultBox(-0.3f, 0.3f, -1.8f, 0.0f, -0.3f, 0.3f);

// A payload read field by field; short payloads are refused before this is made.
class PayloadReader {
 public:
  // Only the pointer is taken here, so a reader may be made for a message with a null payload as
  // long as no field is read from it.
  explicit PayloadReader(const Kovan_Message* message) : m_pData(message->m_pPayload) {}
  // Copies with memcpy because a field in a byte buffer need not be aligned for its type. Each
  // read moves m_uAt on, so the calls must follow the order of the fields in the payload.
  uint32_t U32() {
    uint32_t value;
    std::memcpy(&value, m_pData + m_uAt, 4);
    m_uAt += 4;
    return value;
  }
  int32_t I32() { return static_cast<int32_t>(U32()); }
  float F32() {
    float value;
    std::memcpy(&value, m_pData + m_uAt, 4);
    m_uAt += 4;
    return value;
  }
  Kovan_Vector3 Vec() {
    // Separate declarators are evaluated left to right, so x, y and z are taken in payload order.
    const float x = F32(), y = F32(), z = F32();
    return {x, y, z};
  }
  Kovan_Quaternion Quat() {
    const float x = F32(), y = F32(), z = F32(), w = F32();
    return {x, y, z, w};
  }

 private:
  const uint8_t* m_pData;
  uint32_t m_uAt = 0;
};

// The smallest payload accepted for an id; 0 means that no size check is made. A new case in
// HandlePayloadMessage that reads fields needs its size here, or a short payload would be read
// past its end.
uint32_t RequiredPayload(uint16_t id) {
  switch (id) {
    case kKovanMsgPlayAnimation:
      return kPlayPayloadBytes;
    case kKovanMsgTextureAnimation:
      return kTextureAnimationBytes;
    case kKovanMsgSpawnEffect:
      return kEffectRequestBytes;
    case kKovanMsgExplosionPush:
      return kPushPayloadBytes;
    case kKovanMsgAttach:
    case kKovanMsgAttachKinematic:
      return kCarrierPayloadBytes;
    case kKovanMsgAttachWithOffset:
      return kOffsetPayloadBytes;
    case kKovanMsgAttachAtPoint:
      return kPointPayloadBytes;
    case kKovanMsgSetTransform:
      return kTransformPayloadBytes;
    case kKovanMsgSetDestructible:
    case kKovanMsgHiddenFlag:
      return 1;
    default:
      return 0;
  }
}

// Ids handed straight to the agent. HandleMessage treats them as handled even when there is no
// agent, so they do not reach the base class.
bool IsAgentMessage(uint16_t id) {
  switch (id) {
    case 58: case 66: case 99: case 100: case 101: case 103: case 105: case 168: case 169:
      return true;
    default:
      return false;
  }
}

Kovan_Quaternion Normalised(Kovan_Quaternion q) {
  const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  // A zero quaternion is returned as it is instead of being divided by zero.
  if (length > 0.0f) {
    const float inverse = 1.0f / length;
    q = {q.x * inverse, q.y * inverse, q.z * inverse, q.w * inverse};
  }
  return q;
}

// Reads the pairs in steps, so a count beyond the record allocates no more than the
// record holds plus one step; null (logged) when the record ends first.
constexpr uint32_t kPairReadStep = 256;
// The caller owns the returned array. A count of 600 grows it to 256, then 512, then 600, copying
// the pairs read so far each time.
Kovan_RouteLinkPair* ReadBlockedLinks(Kovan_Stream& stream, uint32_t count, uint32_t guid) {
  if (count == 0) return nullptr;
  Kovan_RouteLinkPair* pairs = nullptr;
  uint32_t capacity = 0;
  for (uint32_t i = 0; i < count; ++i) {
    if (i == capacity) {
      // capacity equals i here and so is below count, which means the unsigned difference cannot
      // wrap.
      const uint32_t grown = count - capacity > kPairReadStep ? capacity + kPairReadStep : count;
      Kovan_RouteLinkPair* larger = new (std::nothrow) Kovan_RouteLinkPair[grown];
      if (larger == nullptr) break;
      if (pairs != nullptr) std::memcpy(larger, pairs, capacity * sizeof(Kovan_RouteLinkPair));
      delete[] pairs;
      pairs = larger;
      capacity = grown;
    }
    stream.ReadUInt16(pairs[i].m_uNode).ReadUInt16(pairs[i].m_uLink);
    if (stream.IsInError()) break;
  }
  // Both tests are needed. A failed allocation leaves capacity short of count, while a stream that
  // ends inside the last step leaves capacity equal to count with the error set.
  if (capacity == count && !stream.IsInError()) return pairs;
  Kovan_Console_PrintfA("Entity %u: %u blocked links do not fit the record\n", guid, count);
  delete[] pairs;
  return nullptr;
}

void PutU32(uint8_t* at, uint32_t value) { std::memcpy(at, &value, 4); }
void PutF32(uint8_t* at, float value) { std::memcpy(at, &value, 4); }

}  // namespace

namespace {

// (type code, offset, bits, packed bits, range, weight or flag, tolerance).
constexpr Kovan_NetRecordField kNetRecordFields[kKovanNetRecordFieldCount] = {
    {15, 0, 128, 0, 0.0f, 2, 0.01f}, {12, 16, 96, 0, 0.0f, 2, 0.01f}, {13, 28, 32, 8, 255.0f, 2, 1.0f},
    {5, 32, 32, 0, 0.0f, 1, 0.0f},   {5, 36, 32, 0, 0.0f, 1, 0.0f},   {4, 40, 32, 0, 0.0f, 1, 0.0f},
    {6, 44, 32, 0, 0.0f, 0, 0.0f},   {6, 48, 32, 0, 0.0f, 1, 0.0f},   {5, 52, 32, 0, 0.0f, 1, 0.0f},
    {18, 56, 32, 0, 0.0f, 1, 0.0f},  {5, 60, 32, 0, 0.0f, 1, 0.0f},   {5, 64, 32, 0, 0.0f, 1, 0.0f},
    {2, 68, 16, 0, 0.0f, 1, 0.0f},   {1, 70, 8, 0, 0.0f, 1, 0.0f},
};

}  // namespace

// The table describes the record that FillNetRecord writes. Offsets are in bytes and sizes in
// bits, so the first field's 128 bits end at byte 16, where the second starts. A change of layout
// has to be made in both places. For another message id the count is 0 and fields is left
// untouched.
int Kovan_PhysicsServerEntity_GetNetRecordFields(uint16_t messageId, const Kovan_NetRecordField** fields) {
  if (messageId != kKovanMsgNetRecord) return 0;
  *fields = kNetRecordFields;
  return kKovanNetRecordFieldCount;
}

// Sets the table up on first use, so the first entity constructed finds it ready; a bucket count
// of 0 marks a table not yet set up.
Kovan_PhysicsEntityMap& Kovan_PhysicsEntity_GetTable() {
  if (g_xTable.BucketCount() == 0) g_xTable.Init(kTableBucketBits, false);
  return g_xTable;
}

Kovan_PhysicsServerEntity* Kovan_PhysicsEntity_Find(uint32_t guid) {
  return Kovan_PhysicsEntity_GetTable().Find(guid, true);
}

// Lets each entity in the table look its collision shape up again; RefreshBody itself passes over
// those without a body.
void Kovan_PhysicsServerEntity_RefreshAllBodies() {
  Kovan_PhysicsEntityMap::Iterator walk(Kovan_PhysicsEntity_GetTable(), false);
  for (; walk.Current() != nullptr; walk.Next()) walk.Current()->RefreshBody();
}

void Kovan_Physics_SetCollisionShapeHook(Kovan_CollisionShapeHook hook) { g_pfnShapeHook = hook; }
bool Kovan_Physics_HasCollisionShapeHook() { return g_pfnShapeHook != nullptr; }

void Kovan_Physics_SetEffectGroupShapeFinder(Kovan_Physics_EffectGroupShapeFinder finder) {
  g_pfnGroupShapeFinder = finder;
}
bool Kovan_Physics_HasEffectGroupShapeFinder() { return g_pfnGroupShapeFinder != nullptr; }

const Kovan_BoxVolume& Kovan_Physics_GetDefaultBox() { return g_xDefaultBox; }

// Tries its sources in turn: the hook, the registered shape's mesh, that shape's bounds volume,
// the collision model of the entity's model, then the default box. Callers use the result without
// a null test and do not own it. For an entity with a model they pass shape id 0, which skips the
// registry.
const Kovan_BoxVolume* Kovan_Physics_GetCollisionShape(int32_t collisionKey, uint32_t shapeId, uint32_t guid) {
  if (g_pfnShapeHook != nullptr) {
    if (const Kovan_BoxVolume* shape = g_pfnShapeHook(collisionKey, shapeId, guid)) return shape;
  }
  if (const Kovan_Shape* entry = shapeId != 0 ? Kovan_ShapeRegistry_Find(shapeId) : nullptr) {
    // The second mesh is taken only when the flag asks for it and it exists. Otherwise the first
    // is used, and if that is null the bounds volume is tried.
    const Kovan_PolyMesh* mesh = (entry->m_uFlags & kShapeUsesAlternative) != 0 && entry->m_pxMeshB != nullptr
                                     ? entry->m_pxMeshB.get()
                                     : entry->m_pxMeshA.get();
    if (mesh != nullptr) return mesh;
    if (entry->m_pxBoundsVolume != nullptr) return entry->m_pxBoundsVolume.get();
  }
  const Kovan_PhysicsServerEntity* entity = Kovan_PhysicsEntity_GetTable().Find(guid, false);
  if (entity != nullptr && entity->GetModelId() != 0) {
    const Kovan_Animation_Hierarchy* model = Kovan_Animation_GetRegistry().FindHierarchy(entity->GetModelId());
    if (model != nullptr && model->GetCollisionModel() != nullptr) return model->GetCollisionModel();
  }
  return &g_xDefaultBox;
}

// When the set is not found, out is left untouched. Each value read has 0 as its default.
bool Kovan_Falloff_Read(uint32_t setHash, Kovan_Falloff* out) {
  const Kovan_PropertySet* set = Kovan_PropertySet_Find(kKovanFalloffCategory, setHash);
  if (set == nullptr) return false;
  out->m_fInnerDistance = set->GetFloat(kKeyInnerDistance, 0.0f);
  out->m_fOuterDistance = set->GetFloat(kKeyOuterDistance, 0.0f);
  out->m_fInnerValue = set->GetFloat(kKeyInnerValue, 0.0f);
  out->m_fOuterValue = set->GetFloat(kKeyOuterValue, 0.0f);
  return true;
}

float Kovan_Falloff_Evaluate(const Kovan_Falloff& falloff, float distance) {
  if (distance <= falloff.m_fInnerDistance) return falloff.m_fInnerValue;
  if (distance >= falloff.m_fOuterDistance) return falloff.m_fOuterValue;
  if (falloff.m_fInnerValue == falloff.m_fOuterValue) return falloff.m_fInnerValue;
  // Reached only with the distance strictly between inner and outer, so the divisor is above zero
  // even when a set gives two equal distances.
  float f = (distance - falloff.m_fInnerDistance) / (falloff.m_fOuterDistance - falloff.m_fInnerDistance);
  f = f < 0.0f ? 0.0f : (f > 1.0f ? 1.0f : f);
  return falloff.m_fInnerValue * (1.0f - f) + falloff.m_fOuterValue * f;
}

// The table holds a plain pointer from here until the destructor removes it, so an entity can
// still be found there after OnDelete has run.
Kovan_PhysicsServerEntity::Kovan_PhysicsServerEntity(int32_t collisionKey) : m_iCollisionKey(collisionKey) {
  Kovan_PhysicsEntity_GetTable().Insert(this);
}

// After OnDelete the body, agent and link list are already null and the blocking bit is clear, so
// only the removal from the table is left to do.
Kovan_PhysicsServerEntity::~Kovan_PhysicsServerEntity() {
  if (m_pxAgent != nullptr) delete m_pxAgent;
  if (m_pxBody != nullptr) Kovan_Physics_DestroyObject(m_pxBody);
  m_pxBody = nullptr;
  // Must come before the list is freed, because it walks m_pxBlocked to take the marks off the
  // links.
  SetBlockingRouteNodes(false);
  FreeBlockedLinks();
  Kovan_PhysicsEntity_GetTable().Remove(this);
}

// Physics interface -----------------------------------------------------------------

Kovan_Vector3 Kovan_PhysicsServerEntity::GetPosition() const {
  // The place and motion live in the body alone. Without one the getters answer with a default
  // vector or the identity matrix, and the setters do nothing, so callers need no test.
  return m_pxBody != nullptr ? *m_pxBody->GetPosition() : Kovan_Vector3{};
}

Kovan_Matrix33 Kovan_PhysicsServerEntity::GetOrientation() const {
  return m_pxBody != nullptr ? *m_pxBody->GetOrientation() : Kovan_Matrix33::Identity();
}

Kovan_Vector3 Kovan_PhysicsServerEntity::GetVelocity() const {
  Kovan_Vector3 linear, angular;
  if (m_pxBody != nullptr) m_pxBody->GetVelocities(&linear, &angular);
  return linear;
}

void Kovan_PhysicsServerEntity::AddImpulse(const Kovan_Vector3& impulse) {
  if (m_pxBody != nullptr) m_pxBody->ApplyImpulseAtPoint(impulse, GetPosition(), false);
}

void Kovan_PhysicsServerEntity::SetVelocity(const Kovan_Vector3& velocity) {
  if (m_pxBody != nullptr) m_pxBody->SetVelocity(velocity);
}

Kovan_Vector3 Kovan_PhysicsServerEntity::GetAngularVelocity() const {
  Kovan_Vector3 linear, angular;
  if (m_pxBody != nullptr) m_pxBody->GetVelocities(&linear, &angular);
  return angular;
}

void Kovan_PhysicsServerEntity::SetAngularVelocity(const Kovan_Vector3& velocity) {
  if (m_pxBody != nullptr) m_pxBody->SetAngularVelocity(velocity);
}

void Kovan_PhysicsServerEntity::SetPosition(const Kovan_Vector3& position) {
  if (m_pxBody != nullptr) m_pxBody->SetPosition(position);
}

void Kovan_PhysicsServerEntity::SetOrientation(const Kovan_Matrix33& orientation) {
  if (m_pxBody != nullptr) m_pxBody->SetOrientation(orientation, false);
}

// The body is moved first, if there is one; the message goes out with or without it when broadcast
// is set. Its payload is the position, then the quaternion as x, y, z, w, the order in which
// HandlePayloadMessage reads it back.
void Kovan_PhysicsServerEntity::SetTransform(const Kovan_Vector3& position, const Kovan_Matrix33& orientation,
                                             bool broadcast) {
  if (m_pxBody != nullptr) {
    m_pxBody->Teleport(position);
    m_pxBody->SetOrientation(orientation, false);
  }
  if (!broadcast) return;
  uint8_t payload[kTransformPayloadBytes];
  const Kovan_Quaternion q = Kovan_Quaternion::FromMatrix33(orientation);
  const float values[7] = {position.x, position.y, position.z, q.x, q.y, q.z, q.w};
  for (int i = 0; i < 7; ++i) PutF32(payload + 4 * i, values[i]);
  SendToClient(kKovanMsgSetTransform, payload, sizeof(payload), false);
}

void Kovan_PhysicsServerEntity::OnDestroyed() {
  // Set before the links fire, so damage dealt by an event they set off is refused by
  // CanTakeDamage instead of destroying the entity a second time.
  m_fHealth = 0.0f;
  FireEventLinks(kKovanLinkDestroyed);
}

// The body gives only the place and orientation; the ray is tested against the shape from
// Kovan_Physics_GetCollisionShape. A body without a shape counts as a miss, and the entity id is
// written to the result only on a hit.
bool Kovan_PhysicsServerEntity::RayTest(const Kovan_Collision_Ray& ray, Kovan_Collision_RayResult& result) {
  if (ray.m_uIgnoreEntityId == GetGuid() || (m_uPhysicsFlags & (kKovanPhysFrozen | kKovanPhysNoRayTests)) != 0 ||
      m_pxBody == nullptr || m_pxBody->GetBody()->m_pShape == nullptr) {
    return false;
  }
  const Kovan_BoxVolume* shape = Kovan_Physics_GetCollisionShape(m_iCollisionKey, m_uModelId != 0 ? 0 : m_uShapeId,
                                                                 GetGuid());
  const Kovan_Matrix33 orientation = GetOrientation();
  if (!shape->RayTest(GetPosition(), &orientation, ray, result)) return false;
  result.m_uEntityId = GetGuid();
  return true;
}

// Flags and the body ---------------------------------------------------------------

bool Kovan_PhysicsServerEntity::ShapeHasNoCollisionBit() const {
  // The bit belongs to the registered shape, so it does not count while a model is set: the shape
  // id is not used for collision then either.
  if (m_uModelId != 0 || m_uShapeId == 0) return false;
  const Kovan_Shape* entry = Kovan_ShapeRegistry_Find(m_uShapeId);
  return entry != nullptr && (entry->m_uFlags & kShapeNoCollisionBit) != 0;
}

void Kovan_PhysicsServerEntity::SetFlags(uint32_t flags) {
  // The caller's value of the model bit is overwritten from m_uModelId, so the flag and the id
  // cannot disagree.
  flags = m_uModelId != 0 ? (flags | kKovanPhysHasModel) : (flags & ~kKovanPhysHasModel);
  // Only bits that really change act on the body, so setting the same flags again has no effect on
  // it.
  const uint32_t changed = flags ^ m_uPhysicsFlags;
  m_uPhysicsFlags = flags;
  if ((changed & kKovanPhysNoCollisions) != 0 && m_pxBody != nullptr) {
    if ((flags & kKovanPhysNoCollisions) != 0) {
      m_pxBody->SetDisabled(true);
    } else if ((flags & kKovanPhysFrozen) == 0 && !ShapeHasNoCollisionBit()) {
      // Clearing the no-collisions flag is not enough by itself: the body stays off while the
      // entity is frozen or its shape carries the no-collision bit.
      m_pxBody->SetDisabled(false);
    }
  }
  if ((changed & kKovanPhysHighlighted) != 0) {
    OnFrozenChanged();
    Update();
  }
}

// This can switch the body off but never on, so it does not wake a body that is disabled for
// another reason, such as being carried. The shape is set whether or not the body is disabled.
void Kovan_PhysicsServerEntity::RefreshBody() {
  if (GetType() == 6 || m_pxBody == nullptr) return;
  if ((m_uPhysicsFlags & (kKovanPhysFrozen | kKovanPhysHighlighted | kKovanPhysNoCollisions)) != 0 ||
      ShapeHasNoCollisionBit()) {
    m_pxBody->SetDisabled(true);
  }
  m_pxBody->SetShape(Kovan_Physics_GetCollisionShape(m_iCollisionKey, m_uModelId != 0 ? 0 : m_uShapeId, GetGuid()));
}

// Shape and model exclude each other, so the model, its animation and its extra word are dropped.
// RefreshBody reads these fields and therefore comes last.
void Kovan_PhysicsServerEntity::SetShape(uint32_t shapeId) {
  m_uPhysicsFlags &= ~kKovanPhysHasModel;
  m_uShapeId = shapeId;
  m_uModelId = 0;
  m_uAnimationId = 0;
  m_uModelExtra = 0;
  RefreshBody();
}

// Returns false and changes nothing for an entity with a model, without a shape or frozen, and
// when no finder is set or the finder answers 0.
bool Kovan_PhysicsServerEntity::SetShapeFromEffectGroup() {
  if (m_uModelId != 0 || m_uShapeId == 0 || (m_uPhysicsFlags & kKovanPhysFrozen) != 0 ||
      g_pfnGroupShapeFinder == nullptr)
    return false;
  const uint32_t shape = g_pfnGroupShapeFinder(m_uShapeId);
  if (shape == 0) return false;
  SetShape(shape);
  ScheduleUpdate();
  return true;
}

void Kovan_PhysicsServerEntity::SetModel(uint32_t modelId) {
  m_uModelId = modelId;
  // Passing the unchanged flags brings the model bit in line with the new id, so this has to
  // follow the assignment above.
  SetFlags(m_uPhysicsFlags);
  RefreshBody();
}

void Kovan_PhysicsServerEntity::SetModelAndAnimation(uint32_t modelId, uint32_t animationId) {
  m_uAnimationId = animationId;
  SetModel(modelId);
}

void Kovan_PhysicsServerEntity::SetCollisionKey(int32_t key) {
  m_iCollisionKey = key;
  RefreshBody();
}

// Health -----------------------------------------------------------------------------

bool Kovan_PhysicsServerEntity::CanTakeDamage() const {
  return (m_uObjectFlags & kKovanObjDestructible) != 0 && m_fHealth > 0.0f && !IsDeleted() &&
         !Kovan_Entity_IsDestroyingAll();
}

void Kovan_PhysicsServerEntity::ApplyDamage(float amount) {
  if (!CanTakeDamage()) return;
  const float before = m_fHealth;
  m_fHealth -= amount;
  // OnDestroyed sets the health to 0 before the events are checked, so a hit of 50 on a health of
  // 30 is reported as a fall from 30 to 0, not to -20.
  if (m_fHealth <= 0.0f) OnDestroyed();
  FirePercentageEvents(before, m_fHealth);
}

void Kovan_PhysicsServerEntity::FirePercentageEvents(float before, float after) {
  // A condition's distance from kKovanLinkHealthFirst is a percentage of the maximum health. With
  // a maximum of 200 and 50 percent the threshold is 100: a fall from 120 to 90 fires the event,
  // while one from 100 to 90 does not, because the threshold had already been reached. A gain in
  // health fires nothing.
  const int32_t count = GetEventLinkCount();
  const Kovan_EventLink* links = GetEventLinks();
  for (int32_t i = 0; i < count; ++i) {
    const uint16_t c = links[i].m_uCondition;
    if (c < kKovanLinkHealthFirst || c > kKovanLinkHealthLast || links[i].m_uEventId == kKovanEventNone) continue;
    const float threshold = static_cast<float>(c - kKovanLinkHealthFirst) * m_fMaxHealth * 0.01f;
    if (before > threshold && after <= threshold) {
      Kovan_EventSystem_Global().FireEvent(links[i].m_uEventId, GetGuid(), 0.0f);
    }
  }
}

// Messages to the client object -----------------------------------------------------

bool Kovan_PhysicsServerEntity::SendToClient(uint16_t id, const void* payload, uint32_t length, bool reliable) {
  // Null means that no message could be had; the offset and point attaches test the false result
  // before they change any state. With a length of 0 the payload is not touched and may be null,
  // as in DetachFromCarrier.
  Kovan_Message* message = Kovan_Message_Alloc(id, length, GetType(), nullptr);
  if (message == nullptr) return false;
  if (length > 0) std::memcpy(message->m_pPayload, payload, length);
  if (reliable) message->m_uFlags |= kKovanMessageReliable;
  SendMessage(message, kKovanRouteSourceClient);
  return true;
}

void Kovan_PhysicsServerEntity::PlayAnimation(uint32_t animationId, uint32_t secondWord, int32_t playFlags,
                                              float blendTime, float startPosition, float endPosition) {
  // The server keeps the id, flags and end position and restarts its own clock, since these go
  // into the saved record and the net record. The second word, blend time and start position go to
  // the client alone.
  m_uAnimationId = animationId;
  m_iAnimationFlags = playFlags;
  m_fAnimationEnd = endPosition;
  m_fAnimationTime = 0.0f;
  uint8_t payload[kPlayPayloadBytes];
  PutU32(payload, animationId);
  PutU32(payload + 4, secondWord);
  PutU32(payload + 8, static_cast<uint32_t>(playFlags));
  PutF32(payload + 12, blendTime);
  PutF32(payload + 16, startPosition);
  PutF32(payload + 20, endPosition);
  SendToClient(kKovanMsgPlayAnimation, payload, sizeof(payload), false);
}

// Use this to hide from server code. An incoming kKovanMsgHiddenFlag calls OnHiddenChanged
// directly, so it is not sent on again.
void Kovan_PhysicsServerEntity::SetHiddenBroadcast(bool hidden) {
  const uint8_t flag = hidden ? 1 : 0;
  SendToClient(kKovanMsgHiddenFlag, &flag, 1, false);
  OnHiddenChanged(hidden);
}

// Carrying -----------------------------------------------------------------------------

bool Kovan_PhysicsServerEntity::AttachToCarrier(uint32_t carrier, uint32_t marker, bool kinematic) {
  // An entity has one carrier at a time. It must be detached before another attach can succeed;
  // until then the call returns false and changes nothing.
  if (m_uCarrier != kKovanGuidNone) return false;
  // Allocated before any field changes, so a failure leaves the entity uncarried and its body as
  // it was.
  Kovan_Message* message = Kovan_Message_Alloc(kinematic ? kKovanMsgAttachKinematic : kKovanMsgAttach,
                                               kCarrierPayloadBytes, GetType(), nullptr);
  if (message == nullptr) return false;
  m_uCarrier = carrier;
  m_uCarrierMarker = marker;
  m_uPhysicsFlags = kinematic ? (m_uPhysicsFlags | kKovanPhysCarriedKinematic)
                              : (m_uPhysicsFlags & ~kKovanPhysCarriedKinematic);
  if (m_pxBody != nullptr && kinematic) {
    // Kept for DetachFromCarrier, which gives the body this motion type back. The body is not
    // disabled in this mode, so the holder's body is set as the one it ignores; -1 stands for
    // none.
    m_iRestoreMotionType = m_pxBody->GetMotionType();
    m_pxBody->SetMotionType(kKovanMotionKinematic);
    if (Kovan_PhysicsServerEntity* holder = Kovan_PhysicsEntity_Find(carrier)) {
      m_pxBody->SetIgnoredBody(holder->m_pxBody != nullptr ? holder->m_pxBody->GetBodyIndex() : -1);
    }
  } else if (m_pxBody != nullptr) {
    // A body carried the plain way is switched off, and FrameUpdate moves it along with the
    // carrier.
    m_pxBody->SetDisabled(true);
  }
  PutU32(message->m_pPayload, carrier);
  PutU32(message->m_pPayload + 4, marker);
  message->m_uFlags |= kKovanMessageReliable;
  SendMessage(message, kKovanRouteSourceClient);
  return true;
}

bool Kovan_PhysicsServerEntity::AttachWithOffset(uint32_t carrier, const Kovan_Vector3& position,
                                                 const Kovan_Quaternion& rotation, uint32_t marker) {
  if (m_uCarrier != kKovanGuidNone) return false;
  uint8_t payload[kOffsetPayloadBytes];
  PutU32(payload, carrier);
  PutU32(payload + 4, marker);
  const float values[7] = {position.x, position.y, position.z, rotation.x, rotation.y, rotation.z, rotation.w};
  for (int i = 0; i < 7; ++i) PutF32(payload + 8 + 4 * i, values[i]);
  // Sent before the fields change, so a failed allocation leaves the entity free to be attached
  // later.
  if (!SendToClient(kKovanMsgAttachWithOffset, payload, sizeof(payload), true)) return false;
  m_uCarrier = carrier;
  m_uCarrierMarker = marker;
  if (m_pxBody != nullptr) m_pxBody->SetDisabled(true);
  return true;
}

bool Kovan_PhysicsServerEntity::AttachAtPoint(uint32_t carrier, uint32_t marker, uint32_t value,
                                              const Kovan_Vector3& position) {
  if (m_uCarrier != kKovanGuidNone) return false;
  uint8_t payload[kPointPayloadBytes];
  PutU32(payload, carrier);
  PutU32(payload + 4, marker);
  PutU32(payload + 8, value);
  PutF32(payload + 12, position.x);
  PutF32(payload + 16, position.y);
  PutF32(payload + 20, position.z);
  // The same order as in AttachWithOffset: the carrier is recorded and the body switched off only
  // once the message is out.
  if (!SendToClient(kKovanMsgAttachAtPoint, payload, sizeof(payload), true)) return false;
  m_uCarrier = carrier;
  m_uCarrierMarker = marker;
  if (m_pxBody != nullptr) m_pxBody->SetDisabled(true);
  return true;
}

bool Kovan_PhysicsServerEntity::DetachFromCarrier() {
  if (m_uCarrier == kKovanGuidNone) return false;
  Kovan_Vector3 position;
  Kovan_Matrix33 orientation;
  // When the client model's transform can be had, the body takes it over and goes on from where
  // the model is, not from the carrier's position that FrameUpdate gave it.
  if (Kovan_ModelClientEntity_GetModelTransform(GetGuid(), &position, &orientation)) {
    SetPosition(position);
    SetOrientation(orientation);
  }
  m_uCarrier = kKovanGuidNone;
  m_uCarrierMarker = 0;
  if (m_pxBody != nullptr) {
    // The flag tells which kind of attach has to be undone, so it is read here, before
    // SetCarriedKinematicFlag below.
    if ((m_uPhysicsFlags & kKovanPhysCarriedKinematic) != 0) {
      m_pxBody->SetMotionType(m_iRestoreMotionType);
      m_pxBody->SetIgnoredBody(-1);
    } else {
      m_pxBody->SetDisabled(false);
    }
  }
  SetCarriedKinematicFlag(false);
  SendToClient(kKovanMsgDetach, nullptr, 0, true);
  return true;
}

// Explosion push ----------------------------------------------------------------------

void Kovan_PhysicsServerEntity::ApplyExplosionPush(const Kovan_Vector3& centre, const Kovan_Vector3& offset,
                                                   const Kovan_Falloff& falloff) {
  if (m_pxBody == nullptr) return;
  const Kovan_Vector3 own = GetPosition();
  Kovan_Vector3 direction = own - centre;
  const float distance = direction.Length();
  // At distance 0 the direction stays zero instead of being divided by zero, and the length test
  // below then returns without a push.
  if (distance != 0.0f) direction = direction * (1.0f / distance);
  const float force = Kovan_Falloff_Evaluate(falloff, distance);
  if (force == 0.0f || direction.LengthSquared() < kMinPushDirection) return;
  // With an offset other than zero the impulse acts away from the body's position, so it can turn
  // the body as well as move it.
  m_pxBody->ApplyImpulseAtPoint(direction * force, own + offset, true);
}

void Kovan_PhysicsServerEntity::ApplyPushMessage(const Kovan_Message* message) {
  PayloadReader in(message);
  // Read only to step over the first word of the payload.
  in.U32();
  const Kovan_Vector3 offset = in.Vec();
  const uint32_t sourceGuid = in.U32();
  const uint32_t setHash = in.U32();
  // The entity named in the payload gives the centre of the push; when that guid is not in the
  // table, the sender of the message does. With neither, or with a falloff set that is not found,
  // nothing is pushed.
  Kovan_PhysicsServerEntity* pusher = Kovan_PhysicsEntity_Find(sourceGuid);
  if (pusher == nullptr) pusher = Kovan_PhysicsEntity_Find(message->m_uSource);
  Kovan_Falloff falloff;
  if (pusher == nullptr || !Kovan_Falloff_Read(setHash, &falloff)) return;
  ApplyExplosionPush(pusher->GetPosition(), offset, falloff);
}

// Route links ---------------------------------------------------------------------------

void Kovan_PhysicsServerEntity::FreeBlockedLinks() {
  // Deleting null does nothing, so this may be called without a list. It clears the count with the
  // pointer but leaves the marks on the routes alone, which is why OnDelete and the destructor
  // call SetBlockingRouteNodes(false) first.
  delete[] m_pxBlocked;
  m_pxBlocked = nullptr;
  m_uBlockedCount = 0;
}

namespace {

// The sample's ray along the link, in the body's frame, meets the shape's box within
// the link's length.
bool LinkIsBlocked(const Kovan_Vector3& sample, const Kovan_Vector3& direction, float length,
                   const Kovan_Vector3& bodyPosition, const Kovan_Matrix33& toLocal, const Kovan_Bounds& localBox) {
  // The ray is taken into the body's frame rather than the box into the world, so the box stays
  // aligned with its axes. The direction must have unit length, because the hit distance is
  // compared with the link's length.
  const Kovan_Vector3 origin = toLocal.MultiplyVector(sample - bodyPosition);
  float distance = 0.0f;
  return Kovan_Collision_RayBox(origin, toLocal.MultiplyVector(direction), localBox, &distance, nullptr, nullptr,
                                nullptr) &&
         distance <= length;
}

bool Contains(const Kovan_RouteScratchList<uint16_t>& nodes, uint16_t node) {
  for (int32_t i = 0; i < nodes.m_iCount; ++i) {
    if (nodes.m_pxEntries[i] == node) return true;
  }
  return false;
}

// Every node overlapping the box, the list grown when more overlap than it holds.
void GatherNodes(const Kovan_WorldTypes_RouteLink& routes, const Kovan_Bounds& box,
                 Kovan_RouteScratchList<uint16_t>& nodes) {
  // The result counts all overlapping nodes, even those that did not fit. With room for 64 and 90
  // found, the list grows to 90 and a second call fills it; if it cannot grow, the 64 that fit are
  // used.
  int32_t found = routes.GatherInBox(box, nodes.m_pxEntries, nodes.m_iCapacity);
  if (found > nodes.m_iCapacity && nodes.Reserve(found)) found = routes.GatherInBox(box, nodes.m_pxEntries, found);
  nodes.m_iCount = found < 0 ? 0 : (found > nodes.m_iCapacity ? nodes.m_iCapacity : found);
}

}  // namespace

// Leaves its result in the shared scratch, which must exist before the call. False means that the
// scratch or a needed route function is absent; true with no pairs means that nothing is blocked.
bool Kovan_RouteLinks_CollectBlocked(Kovan_Physics_Object& body, const Kovan_Bounds& localBox) {
  Kovan_RouteBlockScratch* scratch = Kovan_RouteBlockScratch_Get();
  const Kovan_WorldTypes_RouteLink* routes = Kovan_RouteLinks_Get();
  if (scratch == nullptr || routes == nullptr || routes->GatherInBox == nullptr || routes->GetNode == nullptr ||
      routes->GetLink == nullptr) {
    return false;
  }
  scratch->m_xNodes.m_iCount = 0;
  scratch->m_xPairs.m_iCount = 0;
  Kovan_Bounds box = *body.GetWorldBox();
  // GetNodeRadius is optional here; without it the box is not widened.
  const float widen = kRouteBoxWidening * (routes->GetNodeRadius != nullptr ? routes->GetNodeRadius() : 0.0f);
  box = {box.minX - widen, box.maxX + widen, box.minY - widen, box.maxY + widen, box.minZ - widen, box.maxZ + widen};
  GatherNodes(*routes, box, scratch->m_xNodes);
  const Kovan_Vector3 bodyPosition = *body.GetPosition();
  // The transpose of a rotation matrix is its inverse, so this takes world vectors into the body's
  // frame.
  const Kovan_Matrix33 toLocal = body.GetOrientation()->Transposed();
  bool full = false;
  for (int32_t n = 0; n < scratch->m_xNodes.m_iCount && !full; ++n) {
    const uint16_t p = scratch->m_xNodes.m_pxEntries[n];
    Kovan_Vector3 position, facing;
    int32_t linkCount = 0;
    // A node that cannot be read is passed over; the others are still tested.
    if (!routes->GetNode(p, &position, &facing, &linkCount)) continue;
    for (int32_t link = 0; link < linkCount && !full; ++link) {
      uint16_t q = 0;
      int32_t back = -1;
      Kovan_Vector3 target, unusedFacing;
      int32_t unusedCount = 0;
      if (!routes->GetLink(p, static_cast<uint16_t>(link), &q, &back) ||
          !routes->GetNode(q, &target, &unusedFacing, &unusedCount)) {
        continue;
      }
      Kovan_Vector3 direction = target - position;
      // Makes the direction a unit vector and hands back its former length, which limits how far
      // along the ray a hit counts.
      const float reach = direction.Normalise();
      // Two parallel rays are tried, one from the node and one half a unit along its facing; a hit
      // on either blocks the link.
      const bool blocked =
          LinkIsBlocked(position, direction, reach, bodyPosition, toLocal, localBox) ||
          LinkIsBlocked(position + facing * kFacingSample, direction, reach, bodyPosition, toLocal, localBox);
      if (!blocked) continue;
      // Once Add fails, both loops end. The pairs found so far are kept and the function still
      // returns true.
      full = !scratch->m_xPairs.Add({p, static_cast<uint16_t>(link)});
      // A neighbour that was gathered too has its own links tested in its own turn, and adding the
      // way back here could list that link twice. Only a neighbour outside the list gets it here;
      // a negative back means that there is no such link.
      if (!full && back >= 0 && !Contains(scratch->m_xNodes, q)) {
        full = !scratch->m_xPairs.Add({q, static_cast<uint16_t>(back)});
      }
    }
  }
  return true;
}

bool Kovan_RouteLinks_CollectBlockedPairs(Kovan_Physics_Object& body, const Kovan_Bounds& localBox,
                                          std::vector<Kovan_RouteLinkPair>* pairs) {
  pairs->clear();
  // A scratch made here is destroyed here, while one that existed before is left in place. The
  // pairs are copied out before that, since they live in the scratch.
  const bool ownScratch = !Kovan_RouteBlockScratch_Exists();
  if (!Kovan_RouteBlockScratch_Create()) return false;
  const bool collected = Kovan_RouteLinks_CollectBlocked(body, localBox);
  if (collected) {
    const Kovan_RouteBlockScratch* scratch = Kovan_RouteBlockScratch_Get();
    pairs->assign(scratch->m_xPairs.m_pxEntries, scratch->m_xPairs.m_pxEntries + scratch->m_xPairs.m_iCount);
  }
  if (ownScratch) Kovan_RouteBlockScratch_Destroy();
  return collected;
}

// The result says whether the stored list changed, not whether links are blocked. It is false,
// with the list as it was, when there is no scratch or no body.
bool Kovan_PhysicsServerEntity::CollectBlockedRouteLinks(Kovan_Physics_Object* body, bool force) {
  Kovan_RouteBlockScratch* scratch = Kovan_RouteBlockScratch_Get();
  if (scratch == nullptr || body == nullptr) return false;
  // An entity that does not block routes gives up its list, which counts as a change only if it
  // had one.
  if ((m_uPhysicsFlags & kKovanPhysBlocksRoutes) == 0) {
    if (m_pxBlocked == nullptr) return false;
    FreeBlockedLinks();
    return true;
  }
  // A list once found is kept until force asks for a new one. An empty result is not remembered,
  // so it is worked out again on the next call.
  if (m_uBlockedCount != 0 && !force) return false;
  const Kovan_Bounds localBox = Kovan_Physics_GetCollisionShape(m_iCollisionKey, m_uModelId != 0 ? 0 : m_uShapeId,
                                                                GetGuid())->GetBounds();
  if (!Kovan_RouteLinks_CollectBlocked(*body, localBox)) return false;
  const int32_t count = scratch->m_xPairs.m_iCount;
  Kovan_RouteLinkPair* list = count > 0 ? new (std::nothrow) Kovan_RouteLinkPair[count] : nullptr;
  // When memory runs out the result is treated as empty, which keeps the count in step with the
  // null list.
  const int32_t kept = list != nullptr ? count : 0;
  bool changed = static_cast<uint32_t>(kept) != m_uBlockedCount;
  for (int32_t i = 0; i < kept; ++i) {
    list[i] = scratch->m_xPairs.m_pxEntries[i];
    // The old entries are read only while changed is false, and that requires equal counts, so the
    // index stays inside both arrays. The order of the pairs matters: the same links in another
    // order count as a change.
    if (!changed && (list[i].m_uNode != m_pxBlocked[i].m_uNode || list[i].m_uLink != m_pxBlocked[i].m_uLink)) {
      changed = true;
    }
  }
  FreeBlockedLinks();
  m_pxBlocked = list;
  m_uBlockedCount = static_cast<uint32_t>(kept);
  return changed;
}

void Kovan_PhysicsServerEntity::SetBlockingRouteNodes(bool on) {
  // Nothing happens when the bit already has the wanted state, so repeated calls from
  // UpdateRouteBlocking do not mark the same links again.
  if (((m_uObjectFlags & kKovanObjBlockingRoutes) != 0) == on) return;
  const Kovan_WorldTypes_RouteLink* routes = Kovan_RouteLinks_Get();
  for (uint32_t i = 0; i < m_uBlockedCount; ++i) {
    if (routes != nullptr && routes->SetLinkBlocked != nullptr) {
      routes->SetLinkBlocked(m_pxBlocked[i].m_uNode, m_pxBlocked[i].m_uLink, on);
    }
  }
  // The bit changes even when the list is empty or no route functions are set.
  m_uObjectFlags = on ? (m_uObjectFlags | kKovanObjBlockingRoutes) : (m_uObjectFlags & ~kKovanObjBlockingRoutes);
}

void Kovan_PhysicsServerEntity::UpdateRouteBlocking(bool off) {
  // Links are blocked only by a body that exists and is enabled, with collisions on and the
  // blocking flag set. Passing off frees them whatever the flags say.
  const bool on = !off && (m_uPhysicsFlags & kKovanPhysBlocksRoutes) != 0 &&
                  (m_uPhysicsFlags & kKovanPhysNoCollisions) == 0 && m_pxBody != nullptr && !m_pxBody->IsDisabled();
  SetBlockingRouteNodes(on);
}

// Entity operations -----------------------------------------------------------------------

void Kovan_PhysicsServerEntity::OnDelete() {
  // Everything released here is left null or clear, so the destructor can follow without releasing
  // it twice.
  if (m_pxBody != nullptr) Kovan_Physics_DestroyObject(m_pxBody);
  m_pxBody = nullptr;
  SetBlockingRouteNodes(false);
  FreeBlockedLinks();
  StopAgent();
  Kovan_Entity::OnDelete();
}

void Kovan_PhysicsServerEntity::StartAgent() {
  // Activate runs only for an agent made here; one that already exists just gets the enable or
  // disable message again. When CreateAgent gives none, the bit is cleared so that it does not
  // promise an agent.
  if (m_pxAgent == nullptr) {
    m_pxAgent = CreateAgent();
    if (m_pxAgent == nullptr) {
      m_uObjectFlags &= ~kKovanObjHasAgent;
      return;
    }
    m_pxAgent->Activate();
  }
  m_uObjectFlags |= kKovanObjHasAgent;
  PostToAgent(IsActive() ? kKovanMsgEnable : kKovanMsgDisable);
}

void Kovan_PhysicsServerEntity::StopAgent() {
  if (m_pxAgent != nullptr) {
    // Deactivate needs the agent alive, so it comes before DestroyAgent.
    m_pxAgent->Deactivate();
    DestroyAgent(m_pxAgent);
    m_pxAgent = nullptr;
  }
  m_uObjectFlags &= ~kKovanObjHasAgent;
}

void Kovan_PhysicsServerEntity::PostToAgent(uint16_t id) {
  if (m_pxAgent == nullptr) return;
  // The message lives on the stack, so its address is valid only during the call. The entity is
  // both sender and receiver.
  Kovan_Message message{};
  message.m_uId = id;
  message.m_uDestination = GetGuid();
  message.m_uSource = GetGuid();
  m_pxAgent->PostMessage(&message);
}

void Kovan_PhysicsServerEntity::FrameUpdate() {
  if (m_uAnimationId != 0) m_fAnimationTime += Kovan_Time_GetClock().frameTime;
  // A body carried kinematically is not moved here. The others take the carrier's position but not
  // its orientation, and stay where they are when the carrier is not in the table.
  if (m_uCarrier == kKovanGuidNone || (m_uPhysicsFlags & kKovanPhysCarriedKinematic) != 0) return;
  if (Kovan_PhysicsServerEntity* carrier = Kovan_PhysicsEntity_Find(m_uCarrier)) SetPosition(carrier->GetPosition());
}

void Kovan_PhysicsServerEntity::ApplyProperties(const Kovan_PropertySet& properties) {
  if (m_pxAgent != nullptr) m_pxAgent->ApplyProperties(properties);
}

void Kovan_PhysicsServerEntity::OnActivated() {
  Kovan_ServerEntity::OnActivated();
  PostToAgent(kKovanMsgEnable);
  // Collisions come back only if OnDeactivating turned them off; a body that was already disabled
  // before that stays disabled.
  if ((m_uObjectFlags & kKovanObjCollisionsOffByDeactivation) == 0) return;
  m_uObjectFlags &= ~kKovanObjCollisionsOffByDeactivation;
  SetNoCollisions(false);
  UpdateRouteBlocking(false);
}

void Kovan_PhysicsServerEntity::OnDeactivating() {
  PostToAgent(kKovanMsgDisable);
  if (m_pxBody != nullptr && !m_pxBody->IsDisabled()) {
    // Marks that deactivation was the cause, for OnActivated to undo. The bit is saved with the
    // object flags, so an entity recorded while inactive still gets its collisions back.
    m_uObjectFlags |= kKovanObjCollisionsOffByDeactivation;
    SetNoCollisions(true);
    UpdateRouteBlocking(false);
  }
  Kovan_ServerEntity::OnDeactivating();
}

void Kovan_PhysicsServerEntity::PostLoad() {
  Kovan_ServerEntity::PostLoad();
  if (m_pxAgent != nullptr) m_pxAgent->ResetBehaviours();
  // Read clears the blocking bit, so this call marks the recorded links again once the entity is
  // loaded.
  UpdateRouteBlocking(false);
}

bool Kovan_PhysicsServerEntity::HandleMessage(Kovan_Message* message) {
  const uint16_t id = message->m_uId;
  const uint32_t required = RequiredPayload(id);
  // This test is what allows PayloadReader to read without checking bounds. A refused message
  // counts as handled, so it does not go on to the base class either.
  if (required > 0 && (message->m_uLength < required || message->m_pPayload == nullptr)) {
    Kovan_Console_PrintfA("Entity %u: message %u with %u bytes refused, it needs %u\n", GetGuid(), id,
                          message->m_uLength, required);
    return true;
  }
  // Ids whose fields are needed here are dealt with first; for the others the call returns false
  // without reading the payload.
  if (HandlePayloadMessage(message)) return true;
  const bool reliable = (message->m_uFlags & kKovanMessageReliable) != 0;
  switch (id) {
    case kKovanMsgDelete:
      OnRemoved();
      DeleteAndBroadcast();
      return true;
    case kKovanMsgHide:
    case kKovanMsgShow:
      SetFlagBit(kKovanPhysHidden, id == kKovanMsgHide);
      // The client object gets a copy with the reliability of the message that came in.
      Kovan_Message_SendCopy(message, kKovanRouteSourceClient, GetGuid(), reliable, true);
      return true;
    case kKovanMsgCollisionsOn:
    case kKovanMsgCollisionsOff:
      SetNoCollisions(id == kKovanMsgCollisionsOff);
      // Route blocking depends on the collision flag and on the body being enabled, so it is
      // worked out again after the change.
      UpdateRouteBlocking(false);
      return true;
    case kKovanMsgToAllMachines:
      Kovan_Message_SendCopy(message, kKovanRouteAllMachines, GetGuid(), reliable, true);
      return true;
    case kKovanMsgSpawnEffect:
      // Dropped while the entity is inactive, but still counted as handled. The fields are not
      // read here; only their size has been checked.
      if (IsActive()) Kovan_Message_SendCopy(message, kKovanRouteSourceClient, GetGuid(), reliable, true);
      return true;
    case kKovanMsgRestoreHealth:
      m_fHealth = m_fMaxHealth;
      return true;
    case kKovanMsgDetach:
      DetachFromCarrier();
      return true;
    case kKovanMsgIgnored164:
      return true;
    default:
      if (IsAgentMessage(id)) {
        if (m_pxAgent != nullptr) m_pxAgent->PostMessage(message);
        return true;
      }
      return Kovan_ServerEntity::HandleMessage(message);
  }
}

bool Kovan_PhysicsServerEntity::HandlePayloadMessage(Kovan_Message* message) {
  PayloadReader in(message);
  switch (message->m_uId) {
    case kKovanMsgPlayAnimation: {
      const uint32_t animation = in.U32();
      const uint32_t second = in.U32();
      const int32_t flags = in.I32();
      const float blend = in.F32();
      const float start = in.F32();
      // Only the last field is read inside the call. The order in which arguments are evaluated is
      // unspecified, so two reads there could swap fields; the attach cases below keep the same
      // rule.
      PlayAnimation(animation, second, flags, blend, start, in.F32());
      return true;
    }
    case kKovanMsgTextureAnimation: {
      const uint32_t mask = in.U32();
      const uint32_t index = in.U32();
      const float speed = in.F32();
      // Bit 0 of the mask selects the index and bit 1 the speed, which is kept in hundredths: 1.25
      // is stored as 125. The copy sent on carries the whole payload, mask included.
      if ((mask & 1) != 0) m_uTextureAnimation = static_cast<uint8_t>(index & 0xFF);
      if ((mask & 2) != 0) m_iAnimationScale = static_cast<int16_t>(std::lround(speed * 100.0f));
      Kovan_Message_SendCopy(message, kKovanRouteSourceClient, GetGuid(),
                             (message->m_uFlags & kKovanMessageReliable) != 0, true);
      return true;
    }
    case kKovanMsgSetDestructible:
      m_uObjectFlags = (message->m_pPayload[0] & 1) != 0 ? (m_uObjectFlags | kKovanObjDestructible)
                                                         : (m_uObjectFlags & ~kKovanObjDestructible);
      return true;
    case kKovanMsgExplosionPush:
      ApplyPushMessage(message);
      return true;
    case kKovanMsgHiddenFlag:
      OnHiddenChanged(message->m_pPayload[0] != 0);
      return true;
    case kKovanMsgAttach:
    case kKovanMsgAttachKinematic: {
      const uint32_t carrier = in.U32();
      AttachToCarrier(carrier, in.U32(), message->m_uId == kKovanMsgAttachKinematic);
      return true;
    }
    case kKovanMsgAttachWithOffset: {
      const uint32_t carrier = in.U32();
      const uint32_t marker = in.U32();
      const Kovan_Vector3 position = in.Vec();
      AttachWithOffset(carrier, position, in.Quat(), marker);
      return true;
    }
    case kKovanMsgAttachAtPoint: {
      const uint32_t carrier = in.U32();
      const uint32_t marker = in.U32();
      const uint32_t value = in.U32();
      AttachAtPoint(carrier, marker, value, in.Vec());
      return true;
    }
    case kKovanMsgSetTransform: {
      const Kovan_Vector3 position = in.Vec();
      // Broadcasts as well, so the client object hears of a move that was asked for by message.
      SetTransform(position, in.Quat().ToMatrix33(), true);
      return true;
    }
    default:
      return false;
  }
}

// Records ---------------------------------------------------------------------------------

void Kovan_PhysicsServerEntity::Write(Kovan_Stream& stream) const {
  // Read takes the fields in exactly this order. A new field needs a higher version number and a
  // test for it in Read, or older records would be read out of step.
  stream.WriteUInt32(kKovanPhysicsRecordVersion);
  Kovan_ServerEntity::Write(stream);
  stream.WriteVector3(GetPosition());
  stream.WriteQuaternion(RecordRotation());
  stream.WriteVector3(GetVelocity()).WriteVector3(GetAngularVelocity());
  // An entity without a body is recorded as at rest, so its velocities are not applied when the
  // record is read.
  stream.WriteBool(m_pxBody == nullptr || m_pxBody->IsAsleep());
  stream.WriteFloat(m_fHealth).WriteFloat(m_fMaxHealth);
  stream.WriteUInt32(m_uShapeId).WriteUInt32(m_uModelId).WriteUInt32(m_uAnimationId).WriteUInt32(m_uModelExtra);
  stream.WriteInt32(m_iAnimationFlags).WriteInt32(m_iCollisionKey);
  stream.WriteUInt32(m_uObjectFlags).WriteUInt32(m_uPhysicsFlags);
  stream.WriteFloat(m_fAnimationTime).WriteInt16(m_iAnimationScale).WriteUInt8(m_uTextureAnimation);
  stream.WriteUInt32(m_uBlockedCount).WriteFloat(m_fAnimationEnd);
  // Pads to a multiple of 4: at position 30 two bytes are added, and at 32 the outer remainder
  // turns 4 into 0. Read works out the same number from its own position, so both streams must
  // start the record at the same remainder of 4.
  stream.WriteRepeatedByte(static_cast<size_t>((4 - stream.Tell() % 4) % 4), 0);
  for (uint32_t i = 0; i < m_uBlockedCount; ++i) {
    stream.WriteUInt16(m_pxBlocked[i].m_uNode).WriteUInt16(m_pxBlocked[i].m_uLink);
  }
  if ((m_uObjectFlags & kKovanObjHasAgent) != 0 && m_pxAgent != nullptr) m_pxAgent->Save(stream);
}

void Kovan_PhysicsServerEntity::ReadAgentBlock(Kovan_Stream& stream, uint32_t version) {
  // Records before version 19 are taken as having no agent. One that is already running is
  // stopped, so the entity matches the record.
  if (version < 19 || (m_uObjectFlags & kKovanObjHasAgent) == 0) {
    StopAgent();
    return;
  }
  if (m_pxAgent == nullptr) m_pxAgent = CreateAgent();
  if (m_pxAgent == nullptr) {
    // The block is the record's last part: the entity goes on without an agent.
    Kovan_Console_PrintfA("Entity %u: agent block skipped, this type makes no agent\n", GetGuid());
    m_uObjectFlags &= ~kKovanObjHasAgent;
    return;
  }
  m_pxAgent->Load(stream);
}

void Kovan_PhysicsServerEntity::Read(Kovan_Stream& stream) {
  uint32_t version = 0;
  stream.ReadUInt32(version);
  // Refused before a field has been changed, so the entity keeps its state; only the version word
  // has been taken from the stream.
  if (version < kKovanPhysicsRecordOldest || version > kKovanPhysicsRecordVersion) {
    Kovan_Console_PrintfA("Entity %u: physics record version %u is not read\n", GetGuid(), version);
    return;
  }
  Kovan_ServerEntity::Read(stream);
  Kovan_Vector3 position, velocity, angular;
  Kovan_Quaternion rotation;
  bool atRest = true;
  stream.ReadVector3(position).ReadQuaternion(rotation);
  // For older records atRest stays true, so ApplyRecord leaves the body's motion alone.
  if (version >= 18) stream.ReadVector3(velocity).ReadVector3(angular).ReadBool(atRest);
  stream.ReadFloat(m_fHealth);
  // Records before version 17 do not give a maximum, so the health just read stands in for it.
  m_fMaxHealth = m_fHealth;
  if (version >= 17) stream.ReadFloat(m_fMaxHealth);
  stream.ReadUInt32(m_uShapeId).ReadUInt32(m_uModelId).ReadUInt32(m_uAnimationId).ReadUInt32(m_uModelExtra);
  stream.ReadInt32(m_iAnimationFlags).ReadInt32(m_iCollisionKey);
  stream.ReadUInt32(m_uObjectFlags).ReadUInt32(m_uPhysicsFlags);
  // The bit says that this entity has marked links in the routes, and the record does not restore
  // those marks. Left set, it would make SetBlockingRouteNodes(true) return at once and the links
  // would stay open.
  m_uObjectFlags &= ~kKovanObjBlockingRoutes;
  stream.ReadFloat(m_fAnimationTime).ReadInt16(m_iAnimationScale).ReadUInt8(m_uTextureAnimation);
  uint32_t count = 0;
  // The count takes four bytes from version 20 on and one byte before that, which limits an older
  // record to 255 links.
  if (version >= 20) {
    stream.ReadUInt32(count);
  } else {
    uint8_t shortCount = 0;
    stream.ReadUInt8(shortCount);
    count = shortCount;
  }
  stream.ReadFloat(m_fAnimationEnd);
  stream.SkipBytes(static_cast<size_t>((4 - stream.Tell() % 4) % 4));
  FreeBlockedLinks();
  m_pxBlocked = ReadBlockedLinks(stream, count, GetGuid());
  // FreeBlockedLinks has set the count to 0, and it is raised only with a list in place: the loops
  // over m_uBlockedCount index m_pxBlocked without a null test.
  if (m_pxBlocked != nullptr) m_uBlockedCount = count;
  ReadAgentBlock(stream, version);
  // The flags, shape and model have just been read, so the body gets its new shape before
  // ApplyRecord places it and sets it in motion.
  RefreshBody();
  ApplyRecord(position, rotation, velocity, angular, atRest);
}

void Kovan_PhysicsServerEntity::ApplyRecord(const Kovan_Vector3& position, const Kovan_Quaternion& rotation,
                                            const Kovan_Vector3& velocity, const Kovan_Vector3& angular, bool atRest) {
  if (m_pxBody == nullptr) return;
  m_pxBody->Teleport(position);
  SetPosition(position);
  SetOrientation(rotation.ToMatrix33());
  // Kept so that RecordRotation can give back the same quaternion while the body has not turned.
  m_xReadRotation = rotation;
  if (atRest) return;
  SetVelocity(velocity);
  SetAngularVelocity(angular);
}

Kovan_Quaternion Kovan_PhysicsServerEntity::RecordRotation() const {
  // Going from quaternion to matrix and back can change the rounding or flip the sign. While the
  // body still holds, bit for bit, the matrix made from the quaternion that was read, that
  // quaternion is returned, so reading and writing an entity that has not turned does not alter
  // its rotation.
  const Kovan_Matrix33 orientation = GetOrientation();
  const Kovan_Matrix33 read = m_xReadRotation.ToMatrix33();
  if (std::memcmp(&orientation, &read, sizeof(read)) == 0) return m_xReadRotation;
  return Normalised(Kovan_Quaternion::FromMatrix33(orientation));
}

void Kovan_PhysicsServerEntity::FillNetRecord(uint8_t (&record)[kKovanNetRecordBytes]) const {
  // Cleared first, so that bytes which no field covers hold 0 and not stray data.
  std::memset(record, 0, sizeof(record));
  const Kovan_Quaternion q = Kovan_Quaternion::FromMatrix33(GetOrientation());
  const Kovan_Vector3 p = GetPosition();
  const float head[8] = {q.x, q.y, q.z, q.w, p.x, p.y, p.z, m_fHealth};
  for (int i = 0; i < 8; ++i) PutF32(record + 4 * i, head[i]);
  // One word serves both ids; the kKovanPhysHasModel bit in the flags at offset 52 tells which of
  // them it holds.
  PutU32(record + 32, m_uModelId != 0 ? m_uModelId : m_uShapeId);
  PutU32(record + 36, m_uAnimationId);
  // Without an animation the flags go out as 0, so leftovers from an earlier one are not sent.
  PutU32(record + 40, m_uAnimationId != 0 ? static_cast<uint32_t>(m_iAnimationFlags) : 0);
  PutF32(record + 44, m_fAnimationTime);
  PutF32(record + 48, m_fAnimationEnd);
  PutU32(record + 52, m_uPhysicsFlags);
  PutU32(record + 56, m_uCarrier);
  PutU32(record + 60, m_uCarrierMarker);
  PutU32(record + 64, GetPropertySetHash());
  // The scale fills bytes 68 and 69 and the texture animation byte 70, matching the last two rows
  // of the field table.
  std::memcpy(record + 68, &m_iAnimationScale, 2);
  record[70] = m_uTextureAnimation;
}
