/*
 * Keeps the server's rigid bodies findable by guid, loads and saves their body parameters, and
 * carries their state to the client side. Reading a record first creates or changes the physics
 * body, then lets the physics server entity read its own part. Update packs the current state into
 * a net record message, and the client class applies that record when it arrives. The record-sent
 * flag keeps an unchanging static body quiet after its first record; making a body static clears
 * the flag again.
 */
#include "engine/world_types/Kovan_RigidBodyEntity.h"

#include <new>

#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/physics/world/Kovan_Physics_Object.h"
#include "engine/world/entity/Kovan_EntityGameHooks.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_MessageRouting.h"

namespace {

constexpr uint32_t kTableBucketBits = 5;

struct RigidBodyTraits {
  static uint32_t GetId(const Kovan_RigidBodyEntity& entity) { return entity.GetGuid(); }
  static bool IsDeleted(const Kovan_RigidBodyEntity& entity) { return entity.IsDeleted(); }
  static bool IsTeardownActive() { return Kovan_Entity_IsDestroyingAll(); }
};
Kovan_IdHashMap<Kovan_RigidBodyEntity, RigidBodyTraits> g_xTable;

// The table gets its buckets on first use, so an entity can be created or looked up without a
// separate set-up call.
Kovan_IdHashMap<Kovan_RigidBodyEntity, RigidBodyTraits>& Table() {
  if (g_xTable.BucketCount() == 0) g_xTable.Init(kTableBucketBits, false);
  return g_xTable;
}

// What a record without a body stands for.
struct BodyDefaults {
  int32_t m_iShapeMode = 0;
  float m_fGravityScale = 1.0f;
  float m_fElasticity = 1.0f;
  float m_fFriction = 0.2f;
  float m_fLinearDamping = 0.001f;
  float m_fMass = 1.0f;
  float m_fAngularDamping = 0.01f;
};

}  // namespace

Kovan_RigidBodyEntity* Kovan_RigidBody_Find(uint32_t guid) { return Table().Find(guid, true); }

// Kovan_ServerEntity is a virtual base, so the most derived class constructs it. A class deriving
// from this one must pass the guid to it itself, since the initializer here is then ignored and
// the table would file the entity under another guid.
Kovan_RigidBodyEntity::Kovan_RigidBodyEntity(uint32_t guid) : Kovan_ServerEntity(guid), Kovan_PhysicsServerEntity(-1) {
  SetType(kKovanTypeRigidBody);
  Table().Insert(this);
  SetFlags(GetPhysicsFlags() | kKovanPhysNoShadow);
}

// Runs before the base destructors, while the entity can still give the guid it is filed under.
Kovan_RigidBodyEntity::~Kovan_RigidBodyEntity() { Table().Remove(this); }

// Asking for the motion type the body already has touches neither the body nor the physics flags,
// but the route flag is still brought into line when requested.
void Kovan_RigidBodyEntity::SetBodyMotionType(int32_t motionType, bool setRouteFlag) {
  const bool changes = m_pxBody == nullptr || m_pxBody->GetMotionType() != motionType;
  if (changes) {
    if (m_pxBody == nullptr) {
      m_pxBody = Kovan_Physics_CreateObject(motionType);
    } else {
      m_pxBody->SetMotionType(motionType);
    }
  }
  if (changes && m_pxBody != nullptr) {
    m_pxBody->SetOwnerEntity(GetGuid());
    const bool isStatic = motionType == kKovanMotionStatic;
    // A static body stops sending once its record is out, so the change to static needs one more
    // record to reach the client.
    if (isStatic) m_bRecordSent = false;
    // The two static bits are set and cleared together. WriteBodyParameters relies on the first of
    // them when there is no body to ask.
    const uint32_t both = kKovanPhysStatic | kKovanPhysStaticMotion;
    SetFlags(isStatic ? (GetPhysicsFlags() | both) : (GetPhysicsFlags() & ~both));
    RefreshBody();
  }
  if (setRouteFlag) SetBlocksRoutes(motionType == kKovanMotionStatic);
}

void Kovan_RigidBodyEntity::ReadBodyParameters(Kovan_Stream& stream) {
  uint32_t version = 0;
  stream.ReadUInt32(version);
  if (version < 2) {
    // Version 0 also makes the body block routes; version 1 leaves that setting as it was.
    SetBodyMotionType(kKovanMotionStatic, version == 0);
    return;
  }
  uint32_t motion = 0;
  stream.ReadUInt32(motion);
  // Before version 5 the word was a yes or no: a version 4 record holding 1 becomes static, one
  // holding 0 dynamic.
  if (version < kKovanBodyRecordVersion) motion = motion != 0 ? kKovanMotionStatic : kKovanMotionDynamic;
  // Kinematic is the highest motion type accepted. The word is unsigned, so a negative number
  // stored there is also caught here.
  if (motion > kKovanMotionKinematic) {
    Kovan_Console_PrintfA("Entity %u: motion type %u taken as dynamic\n", GetGuid(), motion);
    motion = kKovanMotionDynamic;
  }
  SetBodyMotionType(static_cast<int32_t>(motion), false);
  if (version < 3) return;
  BodyDefaults body;
  stream.ReadInt32(body.m_iShapeMode).ReadFloat(body.m_fGravityScale).ReadFloat(body.m_fElasticity);
  stream.ReadFloat(body.m_fFriction).ReadFloat(body.m_fLinearDamping).ReadFloat(body.m_fMass);
  if (version >= 4) stream.ReadFloat(body.m_fAngularDamping);
  // Tested only after the parameters are read, so that the stream stands at the physics server
  // entity's record even when no body could be made.
  if (m_pxBody == nullptr) return;
  m_pxBody->SetShapeMode(body.m_iShapeMode);
  m_pxBody->SetGravityScale(body.m_fGravityScale);
  m_pxBody->SetRestitution(body.m_fElasticity);
  m_pxBody->SetFriction(body.m_fFriction);
  m_pxBody->SetLinearDamping(body.m_fLinearDamping);
  // The record stores mass but the body takes its inverse: mass 4 gives 0.25. Zero or negative
  // mass counts as 1, which avoids dividing by zero.
  m_pxBody->SetInverseMass(1.0f / (body.m_fMass > 0.0f ? body.m_fMass : 1.0f));
  if (version >= 4) m_pxBody->SetAngularDamping(body.m_fAngularDamping);
}

void Kovan_RigidBodyEntity::WriteBodyParameters(Kovan_Stream& stream) const {
  stream.WriteUInt32(kKovanBodyRecordVersion);
  if (m_pxBody == nullptr) {
    const BodyDefaults body;
    // Without a body only the static flag is known, so the motion is written as static or dynamic,
    // never kinematic.
    stream.WriteUInt32((GetPhysicsFlags() & kKovanPhysStatic) != 0 ? kKovanMotionStatic : kKovanMotionDynamic);
    stream.WriteInt32(body.m_iShapeMode).WriteFloat(body.m_fGravityScale).WriteFloat(body.m_fElasticity);
    stream.WriteFloat(body.m_fFriction).WriteFloat(body.m_fLinearDamping).WriteFloat(body.m_fMass);
    stream.WriteFloat(body.m_fAngularDamping);
    return;
  }
  const float inverseMass = m_pxBody->GetInverseMass(false);
  stream.WriteUInt32(static_cast<uint32_t>(m_pxBody->GetMotionType()));
  stream.WriteInt32(m_pxBody->GetShapeMode()).WriteFloat(m_pxBody->GetGravityScale());
  stream.WriteFloat(m_pxBody->GetRestitution()).WriteFloat(m_pxBody->GetFriction());
  // Turns the inverse back into mass, 0.25 into 4. An inverse of 0 has no finite mass and is
  // written as 1.
  stream.WriteFloat(m_pxBody->GetLinearDamping()).WriteFloat(inverseMass > 0.0f ? 1.0f / inverseMass : 1.0f);
  stream.WriteFloat(m_pxBody->GetAngularDamping());
}

// Must keep the order of Write. The body parameters come first, so the body normally exists by the
// time the base class reads its record.
void Kovan_RigidBodyEntity::Read(Kovan_Stream& stream) {
  ReadBodyParameters(stream);
  Kovan_PhysicsServerEntity::Read(stream);
}

void Kovan_RigidBodyEntity::Write(Kovan_Stream& stream) const {
  WriteBodyParameters(stream);
  Kovan_PhysicsServerEntity::Write(stream);
}

void Kovan_RigidBodyEntity::Update() {
  // Silence needs all four conditions. A static body with zero health, or one in a networked game,
  // sends a record on every call.
  if ((GetPhysicsFlags() & kKovanPhysStatic) != 0 && GetHealth() != 0.0f && !Kovan_EntityHooks_IsNetworked() &&
      m_bRecordSent) {
    return;
  }
  Kovan_Message* message = Kovan_Message_Alloc(kKovanMsgNetRecord, kKovanNetRecordBytes, GetType(), nullptr);
  if (message == nullptr) return;
  // Set only once a message is in hand, so a failed allocation is tried again at the next Update.
  m_bRecordSent = true;
  uint8_t record[kKovanNetRecordBytes];
  FillNetRecord(record);
  for (uint32_t i = 0; i < kKovanNetRecordBytes; ++i) message->m_pPayload[i] = record[i];
  SendMessage(message, kKovanRouteSourceClient);
}

// The pointer is not kept here because the constructor has already entered the entity in the
// table. If allocation fails, the record stays unread.
void Kovan_RigidBody_CreateFromLevel(uint32_t guid, Kovan_Stream& record) {
  Kovan_RigidBodyEntity* entity = new (std::nothrow) Kovan_RigidBodyEntity(guid);
  if (entity != nullptr) entity->Read(record);
}

Kovan_RigidBodyClientEntity::Kovan_RigidBodyClientEntity() { SetType(kKovanTypeRigidBody); }

bool Kovan_RigidBodyClientEntity::HandleMessage(Kovan_Message* message) {
  if (message->m_uId != kKovanMsgNetRecord) return Kovan_ModelClientEntity::HandleMessage(message);
  // A short record is reported and still counts as handled, so it does not go on to the model
  // client. The length check keeps ApplyNetRecord within the payload.
  if (message->m_uLength < kKovanNetRecordBytes || message->m_pPayload == nullptr) {
    Kovan_Console_PrintfA("Client %u: record of %u bytes refused\n", GetGuid(), message->m_uLength);
    return true;
  }
  ApplyNetRecord(message->m_pPayload, message->m_fTime, true);
  return true;
}

Kovan_Entity* Kovan_RigidBodyClientEntity_CreateFromRecord(Kovan_Message* message) {
  if (message->m_uId != kKovanMsgNetRecord || message->m_uSourceType != kKovanTypeRigidBody) return nullptr;
  Kovan_RigidBodyClientEntity* client = new (std::nothrow) Kovan_RigidBodyClientEntity();
  // Applies the first record directly, so the client has its state before it is returned. If the
  // record is refused, the client is returned all the same, without that state.
  if (client != nullptr) client->HandleMessage(message);
  return client;
}
