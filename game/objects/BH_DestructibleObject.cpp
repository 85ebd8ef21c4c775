/*
 * Runs a prop that changes under damage, on the server and as a client, each listed in a guid
 * table from constructor to destructor. A level record passes through Read, which fills the two
 * thresholds and the damaged forms that ApplyProperties can also alter. ApplyDamage compares each
 * hit with both thresholds, swaps the form or frees the static body, sends any such change with
 * Update, and then hands the hit to BH_PhysicsObject.
 */
#include "game/objects/BH_DestructibleObject.h"

#include <new>
#include <string>

#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/core/props/Kovan_PropertySet.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/physics/world/Kovan_Physics_Object.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "game/objects/BH_GuidTable.h"
#include "game/objects/BH_RunReport.h"

namespace {

// Indexed by the face numbers FaceHitFrom returns and appended to the property names in
// ApplyProperties, so a new order would attach the forms to other sides.
constexpr const char* kFaceNames[kBHDestructibleFaces] = {"+X", "+Y", "+Z", "-X", "-Y", "-Z"};
// A surface vector this close to an axis of the body names that axis's face.
constexpr float kFaceCosine = 0.707f;

BH_GuidTable<BH_DestructibleObject> g_xServers;
BH_GuidTable<BH_DestructibleObjectClient> g_xClients;

uint32_t H(const std::string& key) { return Kovan_Hash_NameNoCase(key.c_str()); }

}  // namespace

BH_DestructibleObject* BH_DestructibleObject_Find(uint32_t guid) { return g_xServers.Find(guid); }

// Kovan_ServerEntity is a virtual base, so the most derived constructor has to give it the guid
// itself; passing it to BH_PhysicsObject alone would not be enough.
BH_DestructibleObject::BH_DestructibleObject(uint32_t guid)
    : Kovan_ServerEntity(guid), BH_PhysicsObject(guid) {
  SetType(kBHTypeDestructible);
  SetFlag(kKovanEntityFlagEnabled, true);
  SetFlag(kKovanEntityFlagStateApplied, false);
  g_xServers.Insert(this);
}

BH_DestructibleObject::~BH_DestructibleObject() { g_xServers.Remove(this); }

// Projects the vector on the body's axes and tests x, then y, then z. A unit vector halfway
// between two axes passes both tests, as cos 45 degrees is about 0.7071, and the earlier axis
// wins: (0.7071, 0.7071, 0) in the body's frame gives 0. One near no axis, such as (0.577, 0.577,
// 0.577), also ends at 0.
int32_t BH_DestructibleObject::FaceHitFrom(const Kovan_Vector3& surface) const {
  const Kovan_Matrix33 frame = GetOrientation();
  const float x = Kovan_Dot(surface, frame.GetColumn(0));
  const float y = Kovan_Dot(surface, frame.GetColumn(1));
  const float z = Kovan_Dot(surface, frame.GetColumn(2));
  if (x < -kFaceCosine) return 3;
  if (x > kFaceCosine) return 0;
  if (y < -kFaceCosine) return 1;
  if (y > kFaceCosine) return 4;
  if (z < -kFaceCosine) return 2;
  if (z > kFaceCosine) return 5;
  return 0;
}

void BH_DestructibleObject::ApplyDamagedForm(int32_t face) {
  const BH_DamagedForm& form = m_axForms[face];
  m_uShapeId = form.m_uShape;
  m_uModelExtra = form.m_uModelWord;
  RefreshBody();
  m_uAnimationId = form.m_uAnimation;
  SetModel(form.m_uModel);
  m_bDamaged = true;
  BH_RunReport("objects: destructible %u takes its damaged form %s (model 0x%08X)\n", GetGuid(),
                        kFaceNames[face], form.m_uModel);
}

void BH_DestructibleObject::ApplyDamage(const BH_DamageRecord& request, bool forceKill) {
  const float amount = request.m_fAmount;
  bool formChanged = false;
  // One hit can pass both stages. With the default thresholds 5 and 20, a hit of 7 on an undamaged
  // static prop only changes its form, while 25 changes the form and frees the body, with a single
  // Update for both.
  if (!m_bDamaged && m_fSkinThreshold >= 0.0f && amount >= m_fSkinThreshold) {
    ApplyDamagedForm(FaceHitFrom(request.m_xSecond));
    formChanged = true;
  }
  // Looked up after the form swap, so it describes the body RefreshBody left; without a body the
  // dynamic stage is skipped.
  const bool isStatic = m_pxBody != nullptr && m_pxBody->GetMotionType() == kKovanMotionStatic;
  if (isStatic && m_fDynamicThreshold >= 0.0f && amount >= m_fDynamicThreshold) {
    SetBodyMotionType(kKovanMotionDynamic, false);
    SetUpdateMode(true);
    Update();
  } else if (formChanged) {
    Update();
  }
  BH_PhysicsObject::ApplyDamage(request, forceKill);
}

void BH_DestructibleObject::ApplyProperties(const Kovan_PropertySet& properties) {
  BH_PhysicsObject::ApplyProperties(properties);
  m_fSkinThreshold = properties.GetFloat(H("DamageThresholdSkin"), m_fSkinThreshold);
  m_fDynamicThreshold = properties.GetFloat(H("DamageThresholdDynamic"), m_fDynamicThreshold);
  Kovan_PropertyVariant value;
  if (properties.Lookup(H("BeginsStatic"), &value)) {
    m_bBeginsStatic = value.AsBool();
    SetBodyMotionType(m_bBeginsStatic ? kKovanMotionStatic : kKovanMotionDynamic, false);
  }
  for (int32_t face = 0; face < kBHDestructibleFaces; ++face) {
    BH_DamagedForm& form = m_axForms[face];
    // The names come out as "DamagedSkin+X" or "DamagedAnim-Z". Shape and model word have no
    // property here and keep their values.
    form.m_uModel = properties.GetHash(H(std::string("DamagedSkin") + kFaceNames[face]), form.m_uModel);
    form.m_uAnimation =
        properties.GetHash(H(std::string("DamagedAnim") + kFaceNames[face]), form.m_uAnimation);
  }
}

void BH_DestructibleObject::ReadForms(Kovan_Stream& stream) {
  for (BH_DamagedForm& form : m_axForms) {
    stream.ReadUInt32(form.m_uShape)
        .ReadUInt32(form.m_uModel)
        .ReadUInt32(form.m_uModelWord)
        .ReadUInt32(form.m_uAnimation);
  }
}

void BH_DestructibleObject::Read(Kovan_Stream& stream) {
  uint32_t version = 0;
  stream.ReadUInt32(version);
  if (version > kBHDestructibleVersion) {
    Kovan_Console_PrintfA("Destructible %u: record version %u is not known; the object keeps its defaults\n",
                          GetGuid(), version);
    return;
  }
  BH_PhysicsObject::Read(stream);
  if (version > 0) ReadThresholdsAndForms(stream, version);
  // Has to follow the tail, which sets m_bBeginsStatic from version 2 on; with older records a new
  // object's flag is still false and the body becomes dynamic.
  SetBodyMotionType(m_bBeginsStatic ? kKovanMotionStatic : kKovanMotionDynamic, false);
}

// Version 1 holds the skin threshold, a dropped byte and the forms; version 2 the static byte, the
// skin threshold and the forms; version 3 adds the dynamic threshold after the skin one. Before
// version 3 one value serves both stages: a stored 8 lets a hit of 8 change the form and free a
// static body.
void BH_DestructibleObject::ReadThresholdsAndForms(Kovan_Stream& stream, uint32_t version) {
  uint8_t byte = 0;
  if (version >= 2) {
    stream.ReadUInt8(byte);
    m_bBeginsStatic = byte != 0;
  }
  stream.ReadFloat(m_fSkinThreshold);
  if (version == 3) {
    stream.ReadFloat(m_fDynamicThreshold);
  } else {
    m_fDynamicThreshold = m_fSkinThreshold;
  }
  if (version == 1) stream.ReadUInt8(byte);
  ReadForms(stream);
}

void BH_DestructibleObject::Write(Kovan_Stream& stream) const {
  stream.WriteUInt32(kBHDestructibleVersion);
  BH_PhysicsObject::Write(stream);
  // Must keep the field order that ReadThresholdsAndForms and ReadForms expect for version 3.
  stream.WriteUInt8(m_bBeginsStatic ? 1 : 0).WriteFloat(m_fSkinThreshold).WriteFloat(m_fDynamicThreshold);
  for (const BH_DamagedForm& form : m_axForms) {
    stream.WriteUInt32(form.m_uShape)
        .WriteUInt32(form.m_uModel)
        .WriteUInt32(form.m_uModelWord)
        .WriteUInt32(form.m_uAnimation);
  }
}

// Its record goes out whenever it is due, static or not: a damaged form must reach every
// machine.
void BH_DestructibleObject::Update() {
  SendNetworkRecord(kKovanMsgNetRecord, 0, nullptr, kKovanRouteSourceClient);
}

void BH_DestructibleObject_CreateFromLevel(uint32_t guid, Kovan_Stream& record) {
  BH_DestructibleObject* object = new (std::nothrow) BH_DestructibleObject(guid);
  if (object != nullptr) object->Read(record);
}

BH_DestructibleObjectClient::BH_DestructibleObjectClient() {
  SetType(kBHTypeDestructible);
  g_xClients.Insert(this);
}

BH_DestructibleObjectClient::~BH_DestructibleObjectClient() { g_xClients.Remove(this); }

Kovan_Entity* BH_DestructibleObjectClient_Create(Kovan_Message* message) {
  if (message->m_uId != kKovanMsgNetRecord || message->m_uSourceType != kBHTypeDestructible ||
      message->m_uLength < kBHNetRecordBytes || message->m_pPayload == nullptr)
    return nullptr;
  BH_DestructibleObjectClient* client = new (std::nothrow) BH_DestructibleObjectClient();
  if (client == nullptr) return nullptr;
  client->HandleMessage(message);
  return client;
}
