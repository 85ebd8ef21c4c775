/*
 * Runs a breakable prop on the server and its counterpart on the clients. The server object takes
 * push, damage, wake and make-static messages, and announces itself through Update; a client is
 * created from such an announcement and handed that record before it gets its body. On a kill both
 * sides look for a destroyed form and delete the prop if there is none. Server props are found by
 * guid in a table that the constructor fills and the destructor clears, and the effect lookup
 * reads a prop's group, box and pose through it.
 */
#include "game/objects/BH_PhysicsObject.h"

#include <bit>
#include <new>

#include "engine/core/math/Kovan_Random.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/fx/Kovan_FXGroup.h"
#include "engine/physics/dynamics/Kovan_Physics_RigidBody.h"
#include "engine/physics/world/Kovan_Physics_Object.h"
#include "engine/render/Kovan_RenderMaterial.h"
#include "engine/world/entity/Kovan_EntityGameHooks.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "engine/world_types/Kovan_PhysicsServerEntity.h"
#include "game/objects/BH_GuidTable.h"
#include "game/objects/BH_LightFixture.h"
#include "game/objects/BH_RunReport.h"
#include "game/options/BH_ImpactEffects.h"

namespace {


BH_GuidTable<BH_PhysicsObject> g_xServers;
BH_GuidTable<BH_PhysicsObjectClient> g_xClients;


// The strength a break scatters its fragments with.
constexpr float kBreakStrength = 0.01f;

// Reads a little-endian float without checking bounds, so callers must test the payload's length
// first.
float PayloadFloat(const uint8_t* payload, uint32_t offset) {
  return std::bit_cast<float>(Kovan_LoadLittleEndian32(payload + offset));
}

}  // namespace

uint32_t BH_BreakEffect_DestroyedForm(uint32_t model) { return model != 0 ? Kovan_FXGroup_FindFlagged(model) : 0; }

BH_PhysicsObject* BH_PhysicsObject_Find(uint32_t guid) { return g_xServers.Find(guid); }

// Kovan_ServerEntity is a virtual base, so the most derived class constructs it; a class derived
// from this one has to pass it the guid again.
BH_PhysicsObject::BH_PhysicsObject(uint32_t guid) : Kovan_ServerEntity(guid), BH_ServerObject(guid) {
  g_xServers.Insert(this);
}

BH_PhysicsObject::~BH_PhysicsObject() { g_xServers.Remove(this); }

void BH_PhysicsObject::ApplyPush(const Kovan_Message* message) {
  // Direction, strength, spin and the random-spin byte.
  constexpr uint32_t kPushBytes = 29;
  if (message->m_uLength < kPushBytes || message->m_pPayload == nullptr) return;
  if ((GetPhysicsFlags() & kKovanPhysStatic) != 0 || m_pxBody == nullptr) return;
  const uint8_t* p = message->m_pPayload;
  Kovan_Vector3 direction{PayloadFloat(p, 0), PayloadFloat(p, 4), PayloadFloat(p, 8)};
  // Unit length leaves the size of the impulse to the strength alone: direction (0, 0, 2) with
  // strength 5 pushes (0, 0, 5).
  direction.Normalise();
  Kovan_Vector3 spin{PayloadFloat(p, 16), PayloadFloat(p, 20), PayloadFloat(p, 24)};
  if (p[28] != 0) {
    // A draw of 0.75 gives (0.75 - 0.5) * 8 = 2, so draws between 0 and 1 spread from -4 to 4 on
    // each axis. The three values replace the spin in the payload.
    auto spun = [] { return (Kovan_Random_Global().NextUnit() - 0.5f) * 8.0f; };
    spin = {spun(), spun(), spun()};
  }
  m_pxBody->AddImpulse(direction * PayloadFloat(p, 12), false);
  m_pxBody->AddAngularImpulse(spin, false);
}

bool BH_PhysicsObject::HandleMessage(Kovan_Message* message) {
  switch (message->m_uId) {
    case kBHMsgDamageAmount:
      // A payload too short for the float is ignored, yet the message counts as handled.
      if (message->m_uLength >= 4 && message->m_pPayload != nullptr)
        ApplyDamageAmount(PayloadFloat(message->m_pPayload, 0));
      return true;
    case kBHMsgPush:
      ApplyPush(message);
      return true;
    case kBHMsgWake:
      if (m_pxBody != nullptr && m_pxBody->IsAsleep()) m_pxBody->Wake();
      return true;
    case kBHMsgMakeStatic:
      if (m_pxBody != nullptr) {
        m_pxBody->SetMotionType(kKovanMotionStatic);
        m_pxBody->SetDisabled(false);
      }
      return true;
    default:
      return BH_ServerObject::HandleMessage(message);
  }
}

void BH_PhysicsObject::Read(Kovan_Stream& stream) {
  uint32_t version = 0;
  stream.ReadUInt32(version);
  ReadBodyParameters(stream);
  BH_ServerObject::Read(stream);
  // The extra word lies after the server object's record, so it has to be read last to leave the
  // stream past the whole record.
  if (version == 1 || version == 2) {
    uint32_t dropped = 0;
    stream.ReadUInt32(dropped);
  }
}

void BH_PhysicsObject::Write(Kovan_Stream& stream) const {
  stream.WriteUInt32(kBHPhysicsObjectVersion);
  WriteBodyParameters(stream);
  BH_ServerObject::Write(stream);
}

// A static prop announces itself once (again only after it was destroyed, or in a
// networked game); a moving one every time it is due.
void BH_PhysicsObject::Update() {
  if ((GetPhysicsFlags() & kKovanPhysStatic) != 0 && m_bRecordSent) {
    if (GetHealth() != 0.0f && !Kovan_EntityHooks_IsNetworked()) return;
    if (!Kovan_EntityHooks_IsSinglePlayer()) return;
  }
  // Set only once a send has succeeded, so a static prop whose record could not go out tries again
  // at a later Update; OnFrozenChanged clears it so that a changed prop is announced anew.
  if (SendNetworkRecord(kKovanMsgNetRecord, 0, nullptr, kKovanRouteSourceClient)) m_bRecordSent = true;
}

void BH_PhysicsObject::FrameUpdate() {
  // Set on every step, so a body that appears or is replaced later gets the flag too.
  if (m_pxBody != nullptr) m_pxBody->SetFlag(Kovan_Physics_BodyFlag::kReportImpacts, true);
  BH_ServerObject::FrameUpdate();
}

// A prop whose model, or without a model whose shape, has a destroyed form stays, in that
// form (so that the records it sends afterwards show it too); any other is deleted on every
// machine. A prop with a body scatters the group of its resource (its model's break effect;
// an animated prop has none) within its shape's box.
void BH_PhysicsObject::OnKilled(const BH_DamageEvent& event) {
  const uint32_t destroyed = BH_BreakEffect_DestroyedForm(GetModelId());
  if (m_pxBody != nullptr) {
    const Kovan_Vector3 velocity = GetVelocity();
    // The scatter comes before the model changes: GetEffectResource takes the current model as the
    // group id, so after SetModel it would name the destroyed form instead.
    if (Kovan_FXGroup_SpawnForEntity(GetGuid(), &velocity, kBreakStrength) > 0)
      BH_RunReport("objects: %u breaks, effect group 0x%08x\n", GetGuid(), GetEffectResource().m_uGroupId);
  }
  if (destroyed != 0) {
    SetModel(destroyed);
  } else if (!SetShapeFromEffectGroup()) {
    DeleteAndBroadcast();
  }
  BH_ServerObject::OnKilled(event);
}

Kovan_FXGroup_EntityResource BH_PhysicsObject::GetEffectResource() const {
  Kovan_FXGroup_EntityResource resource;
  resource.m_uGroupId = m_uAnimationId == 0 ? GetModelId() : 0;
  const Kovan_BoxVolume* shape =
      Kovan_Physics_GetCollisionShape(m_iCollisionKey, GetModelId() == 0 ? m_uShapeId : 0, GetGuid());
  // The default box is recognised by its address: getting it back means no shape was found for the
  // prop, and no box is reported.
  resource.m_bHasBox = shape != &Kovan_Physics_GetDefaultBox();
  if (resource.m_bHasBox) {
    const Kovan_Bounds& b = shape->GetBounds();
    resource.m_xBox = {b.minX, b.maxX, b.minY, b.maxY, b.minZ, b.maxZ};
  }
  resource.m_xPosition = GetPosition();
  resource.m_xOrientation = GetOrientation();
  return resource;
}

bool BH_PhysicsObject_FindEffectResource(uint32_t guid, Kovan_FXGroup_EntityResource* out) {
  const BH_PhysicsObject* object = BH_PhysicsObject_Find(guid);
  if (object == nullptr) return false;
  *out = object->GetEffectResource();
  return true;
}

void BH_PhysicsObject_CreateFromLevel(uint32_t guid, Kovan_Stream& record) {
  BH_PhysicsObject* object = new (std::nothrow) BH_PhysicsObject(guid);
  if (object != nullptr) object->Read(record);
}

BH_PhysicsObjectClient::BH_PhysicsObjectClient() { g_xClients.Insert(this); }

BH_PhysicsObjectClient::~BH_PhysicsObjectClient() { g_xClients.Remove(this); }

// Model 0 has no destroyed form, so the first test falls through to the shape. A prop with a model
// does not consult its shape: if the model has no destroyed form, the client object is deleted.
void BH_PhysicsObjectClient::OnKilled(const BH_DamageEvent& event) {
  (void)event;
  const Kovan_ModelRenderObject& render = GetRenderObject();
  if (const uint32_t destroyed = BH_BreakEffect_DestroyedForm(render.m_uModel)) {
    SetAnimationTimed(destroyed, 0, render.m_iAnimationFlags, 0.0f, Kovan_Message_GetGameTime());
  } else if (const uint32_t shape = render.m_uModel == 0 ? BH_BreakEffect_DestroyedForm(render.m_uShape) : 0) {
    SetShapeTimed(shape, Kovan_Message_GetGameTime());
  } else {
    Delete();
  }
}

void BH_PhysicsObjectClient::OnHit(const BH_DamageEvent& event) {
  auto surface = static_cast<uint32_t>(GetSurfaceType());
  if (surface == 0) {
    const Kovan_RenderMaterial* material = Kovan_RenderMaterial_Find(event.m_uMaterial, true);
    // A material that is not found leaves surface 0, and the effect call below is made with it all
    // the same.
    surface = material != nullptr ? material->m_uSurfaceSet : 0;
  }
  BH_ImpactEffects_OnDamageOutcome(event, surface, GetGuid(), nullptr);
}

Kovan_Entity* BH_PhysicsObjectClient_Create(Kovan_Message* message) {
  // Light fixtures are accepted as well as rigid bodies, so their records also produce this client
  // class.
  const bool prop = message->m_uSourceType == kKovanTypeRigidBody || message->m_uSourceType == kBHTypeLightFixture;
  if (message->m_uId != kKovanMsgNetRecord || !prop || message->m_uLength < kBHNetRecordBytes ||
      message->m_pPayload == nullptr)
    return nullptr;
  BH_PhysicsObjectClient* client = new (std::nothrow) BH_PhysicsObjectClient();
  if (client == nullptr) return nullptr;
  // The record is handled before the body is made, so the body is built for an object that has
  // already been given its record. The length test above must stay ahead of this, since the flags
  // are read straight from the payload.
  client->HandleMessage(message);
  client->CreateClientBody(Kovan_LoadLittleEndian32(message->m_pPayload + kBHNetRecordPhysicsFlagsOffset));
  return client;
}
