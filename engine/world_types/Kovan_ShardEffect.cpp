/*
 * Holds each placed shard effect as a record and shows it through a slot in a fixed array, which
 * is what the drawing reads. The registered creators build a server entity, which reads and writes
 * the record, and a client entity, whose Apply takes a slot if it has none and copies the record
 * in. Activation and deactivation then switch the slot's visible flag, and FrameUpdate applies the
 * record again while the slot or a named texture is lacking. Kovan_ShardObject_RenderAll walks the
 * slots without asking the clients, so a client must give its slot back before it goes.
 */
#include "engine/world_types/Kovan_ShardEffect.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>
#include <vector>

#include "engine/core/stream/Kovan_Stream.h"
#include "engine/files/entity/Kovan_EntityChunks.h"
#include "engine/render/Kovan_RenderDebugDraw.h"
#include "engine/render/Kovan_Texture.h"
#include "engine/world/types/Kovan_EffectEmitterEntity.h"

namespace {

// Records of versions 0 to 2 go straight from the version word to the shard record, with no entity
// record between.
constexpr uint32_t kFirstEntityRecordVersion = 3;
constexpr size_t kTextLimit = 512;

// Slots never move, so a client may keep a plain pointer; once freed, the same slot can go to
// another client.
Kovan_ShardObject g_axObjects[kKovanShardObjectCapacity];
// Not owning: the constructor adds a client and the destructor removes it, so deleted clients stay
// listed until they are destroyed.
std::vector<Kovan_ShardEffectClient*> g_apxClients;

void ReadLayer(Kovan_Stream& stream, Kovan_ShardLayer& layer) {
  stream.ReadFloat(layer.m_fA).ReadFloat(layer.m_fB).ReadVector4(layer.m_xColour);
}

void WriteLayer(Kovan_Stream& stream, const Kovan_ShardLayer& layer) {
  stream.WriteFloat(layer.m_fA).WriteFloat(layer.m_fB).WriteVector4(layer.m_xColour);
}

// Leaves P and Q alone, which is why texture 2 is read with this directly. The zeroed buffer gives
// an empty name when nothing is stored in it.
void ReadName(Kovan_Stream& stream, Kovan_ShardTexture& texture) {
  char name[kTextLimit] = {};
  stream.ReadUInt32(texture.m_uHash).ReadPaddedText(name, sizeof(name));
  texture.m_sName = name;
}

void ReadTexturedLayer(Kovan_Stream& stream, Kovan_ShardTexture& texture) {
  ReadName(stream, texture);
  stream.ReadFloat(texture.m_fP).ReadFloat(texture.m_fQ);
}

void WriteName(Kovan_Stream& stream, const Kovan_ShardTexture& texture) {
  stream.WriteUInt32(texture.m_uHash).WritePaddedText(texture.m_sName.c_str());
}

// A texture named but not (yet) found.
bool MissesTexture(const Kovan_ShardObject& object, const Kovan_ShardEffectRecord& record) {
  for (int i = 0; i < 3; ++i) {
    // Hash 0 means no texture is named. Without that test an effect that leaves a texture unused
    // would be applied again on every frame update.
    if (record.m_axTextures[i].m_uHash != 0 && object.m_aiTextures[i] < 0) return true;
  }
  return false;
}

}  // namespace

bool Kovan_ShardEffectRecord::Read(Kovan_Stream& stream, uint32_t version) {
  stream.ReadVector3(m_xPosition).ReadMatrix33(m_xOrientation).ReadUInt32(m_uValue);
  for (Kovan_ShardLayer& layer : m_axLayers) ReadLayer(stream, layer);
  ReadTexturedLayer(stream, m_axTextures[0]);
  ReadTexturedLayer(stream, m_axTextures[1]);
  if (version >= 1) stream.ReadFloat(m_afValues[0]).ReadFloat(m_afValues[1]);
  // Values E and F sit before the version 2 block in the stream, so the tests are not in rising
  // order. A version 3 record goes from value D straight to texture 2, and E and F keep their
  // defaults of 0 and 10.
  if (version >= 4) stream.ReadFloat(m_afValues[2]).ReadFloat(m_afValues[3]);
  if (version >= 2) {
    ReadName(stream, m_axTextures[2]);
    stream.ReadFloat(m_afValues[4]).ReadFloat(m_afValues[5]).ReadFloat(m_afValues[6]).ReadVector4(m_xColour2);
  }
  // Some fields may already be overwritten when this is false, so a caller that must keep its old
  // record reads into a copy.
  return !stream.IsInError();
}

// Writes every block without a version test, so the caller must have put version 4 in front. The
// order has to match Read: values C to F, texture 2, then G to I.
void Kovan_ShardEffectRecord::Write(Kovan_Stream& stream) const {
  stream.WriteVector3(m_xPosition).WriteMatrix33(m_xOrientation).WriteUInt32(m_uValue);
  for (const Kovan_ShardLayer& layer : m_axLayers) WriteLayer(stream, layer);
  for (int i = 0; i < 2; ++i) {
    WriteName(stream, m_axTextures[i]);
    stream.WriteFloat(m_axTextures[i].m_fP).WriteFloat(m_axTextures[i].m_fQ);
  }
  for (int i = 0; i < 4; ++i) stream.WriteFloat(m_afValues[i]);
  WriteName(stream, m_axTextures[2]);
  for (int i = 4; i < 7; ++i) stream.WriteFloat(m_afValues[i]);
  stream.WriteVector4(m_xColour2);
}

// ---- the object pool ----

Kovan_ShardObject* Kovan_ShardObject_Create() {
  for (Kovan_ShardObject& object : g_axObjects) {
    if (object.m_bInUse) continue;
    // Resets the whole slot, so a new owner starts hidden, without textures and with colour
    // factors of 1.
    object = Kovan_ShardObject();
    object.m_bInUse = true;
    return &object;
  }
  return nullptr;
}

// The reset clears both the in-use and the visible flag. Null is accepted because a client may
// never have got a slot.
void Kovan_ShardObject_Free(Kovan_ShardObject* object) {
  if (object != nullptr) *object = Kovan_ShardObject();
}

int32_t Kovan_ShardObject_CountInUse() {
  return static_cast<int32_t>(std::count_if(std::begin(g_axObjects), std::end(g_axObjects),
                                            [](const Kovan_ShardObject& object) { return object.m_bInUse; }));
}

// ---- drawing ----

namespace {

uint32_t PackedChannel(float value) {
  // The clamp keeps a product above 1 from spilling into the neighbouring channel when the colour
  // is packed. 0.5 gives 127.5, which rounds to 128.
  return static_cast<uint32_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

// One panel through the centre across `across` and along the object's column 1.
void DrawCrossPanel(const Kovan_ShardObject& object, const Kovan_Vector3& across, uint32_t colour) {
  const Kovan_Vector3 up = object.m_xOrientation.GetColumn(1);
  const float halfWidth = object.m_axLayers[0].m_fA, halfHeight = object.m_axLayers[1].m_fA;
  // The panel starts at a corner, not at its centre. With half sizes 1 and 2 it is 2 wide and 4
  // high and starts 1 back along `across` and 2 down along `up`.
  const Kovan_Vector3 corner = object.m_xPosition - across * halfWidth - up * halfHeight;
  Kovan_RenderPanel panel;
  panel.width = 2.0f * halfWidth;
  panel.height = 2.0f * halfHeight;
  for (int row = 0; row < 3; ++row) {
    // The two directions become columns 0 and 1 of the panel's orientation, one component per row.
    panel.orientation[row][0] = (&across.x)[row];
    panel.orientation[row][1] = (&up.x)[row];
  }
  panel.origin[0] = corner.x;
  panel.origin[1] = corner.y;
  panel.origin[2] = corner.z;
  const float p = object.m_afTextureValues[0][0], q = object.m_afTextureValues[0][1];
  // Corner bit 0 moves u and bit 1 moves v. P 2 and Q 0.5 run both from 0.5 to 2.5, so the texture
  // spans two repeats.
  const float u[4] = {q, q + p, q, q + p};
  const float v[4] = {q, q, q + p, q + p};
  Kovan_Render_DrawPanel(panel, colour, object.m_aiTextures[0], u, v, false);
}

}  // namespace

uint32_t Kovan_ShardObject_Colour(const Kovan_ShardObject& object) {
  const Kovan_Vector4& colour = object.m_axLayers[0].m_xColour;
  const Kovan_Vector4& factors = object.m_xColourFactors;
  // White with factors of 1 packs to 0xFFFFFFFF; lowering only the w factor to 0.5 gives
  // 0x80FFFFFF.
  return PackedChannel(colour.w * factors.w) << 24 | PackedChannel(colour.x * factors.x) << 16 |
         PackedChannel(colour.y * factors.y) << 8 | PackedChannel(colour.z * factors.z);
}

void Kovan_ShardObject_RenderAll() {
  for (const Kovan_ShardObject& object : g_axObjects) {
    if (!object.m_bInUse || !object.m_bVisible) continue;
    const uint32_t colour = Kovan_ShardObject_Colour(object);
    DrawCrossPanel(object, object.m_xOrientation.GetColumn(0), colour);
    DrawCrossPanel(object, object.m_xOrientation.GetColumn(2), colour);
  }
}

// ---- server ----

Kovan_ShardEffectEntity::Kovan_ShardEffectEntity(uint32_t guid) : Kovan_ServerEntity(guid) {
  SetType(kKovanTypeShardEffect);
  RemoveFromUpdateList();
}

void Kovan_ShardEffectEntity::Read(Kovan_Stream& stream) {
  uint32_t version = 0;
  stream.ReadUInt32(version);
  // Without a version the layout is unknown, so the record keeps its defaults and the entity is
  // not put in the type list.
  if (stream.IsInError()) return;
  if (version >= kFirstEntityRecordVersion) Kovan_ServerEntity::Read(stream);
  m_xRecord.Read(stream, version);
  SetInTypeList(true);
}

void Kovan_ShardEffectEntity::Write(Kovan_Stream& stream) const {
  // Older records are saved in the current layout, with the defaults standing in for values they
  // did not have.
  stream.WriteUInt32(kKovanShardEffectVersion);
  Kovan_ServerEntity::Write(stream);
  m_xRecord.Write(stream);
}

// ---- client ----

Kovan_ShardEffectClient::Kovan_ShardEffectClient(uint32_t guid)
    : Kovan_Entity(guid), Kovan_ClientEntity(guid) {
  SetType(kKovanTypeShardEffect);
  g_apxClients.push_back(this);
}

Kovan_ShardEffectClient::~Kovan_ShardEffectClient() {
  std::erase(g_apxClients, this);
  FreeObject();
}

void Kovan_ShardEffectClient::Delete() {
  // Gives the slot back at once rather than at destruction, so the effect stops being drawn and
  // another client can use the slot.
  FreeObject();
  Kovan_ClientEntity::Delete();
}

void Kovan_ShardEffectClient::FreeObject() {
  Kovan_ShardObject_Free(m_pxObject);
  // Delete and the destructor both come here. Without the null the second call could wipe a slot
  // that already belongs to another client.
  m_pxObject = nullptr;
}

bool Kovan_ShardEffectClient::HandleMessage(Kovan_Message* message) {
  // True reports the message as handled, so one from a sender that is not accepted ends here
  // without reaching the base class.
  if (message != nullptr && !Kovan_PlacedClient_AcceptsSender(*message)) return true;
  return Kovan_ClientEntity::HandleMessage(message);
}

bool Kovan_ShardEffectClient::ReadLevelRecord(Kovan_Stream& stream) {
  uint32_t version = 0;
  stream.ReadUInt32(version);
  Kovan_EntityRecordPeek peek;
  if (version >= kFirstEntityRecordVersion) peek = Kovan_Entity_PeekRecord(stream);
  // Read into a local so that a failing stream leaves the client's present record whole.
  Kovan_ShardEffectRecord record;
  const bool good = !stream.IsInError() && record.Read(stream, version);
  if (good) m_xRecord = record;
  SetFlag(kKovanEntityFlagStateApplied, false);
  // A malformed record disables the client whatever the peeked entity state says.
  SetEnabled(good && peek.m_bEnabled && peek.m_bInRange);
  return good;
}

void Kovan_ShardEffectClient::Apply(const Kovan_ShardEffectRecord& record) {
  // Callers here pass the client's own record, for which the copy is skipped. The record is stored
  // before a slot is sought, so it is kept even when the pool is full.
  if (&record != &m_xRecord) m_xRecord = record;
  if (m_pxObject == nullptr) m_pxObject = Kovan_ShardObject_Create();
  if (m_pxObject == nullptr) return;
  Kovan_ShardObject& object = *m_pxObject;
  // While followed, the placement belongs to the light; layers, textures and values are still
  // refreshed from the record.
  if (!m_bFollowed) {
    object.m_xPosition = record.m_xPosition;
    object.m_xOrientation = record.m_xOrientation;
  }
  std::copy(std::begin(record.m_axLayers), std::end(record.m_axLayers), object.m_axLayers);
  for (int i = 0; i < 3; ++i)
    object.m_aiTextures[i] = Kovan_Texture_FindByHash(record.m_axTextures[i].m_uHash);
  for (int i = 0; i < 2; ++i) {
    object.m_afTextureValues[i][0] = record.m_axTextures[i].m_fP;
    object.m_afTextureValues[i][1] = record.m_axTextures[i].m_fQ;
  }
  std::copy(std::begin(record.m_afValues), std::end(record.m_afValues), object.m_afValues);
  object.m_xColour2 = record.m_xColour2;
}

void Kovan_ShardEffectClient::SetVisibleUnlessFollowed(bool visible) {
  if (m_pxObject == nullptr || m_bFollowed) return;
  m_pxObject->m_bVisible = visible;
  // Once, so that a run shows the effect reaching the drawing.
  if (!visible || m_bShownOnce) return;
  m_bShownOnce = true;
  const Kovan_Vector3& at = m_pxObject->m_xPosition;
  std::printf("shard effect: %u shows its object at (%.1f, %.1f, %.1f)\n", GetGuid(), at.x, at.y, at.z);
}

void Kovan_ShardEffectClient::Activate() {
  StartUpdating();
  Kovan_ClientEntity::Activate();
  // Must come before the visibility call, which does nothing without a slot.
  Apply(m_xRecord);
  SetVisibleUnlessFollowed(true);
}

void Kovan_ShardEffectClient::Deactivate() {
  StopUpdating();
  Kovan_ClientEntity::Deactivate();
  Apply(m_xRecord);
  SetVisibleUnlessFollowed(false);
}

void Kovan_ShardEffectClient::FrameUpdate() {
  // Taken before Apply, which may fill m_pxObject, so that a slot gained in this call can be told
  // from one held before.
  const bool hadObject = m_pxObject != nullptr;
  if (!hadObject || MissesTexture(*m_pxObject, m_xRecord)) Apply(m_xRecord);
  // An object the pool gave only now shows what the activation could not.
  if (!hadObject) SetVisibleUnlessFollowed(IsActive());
}

void Kovan_ShardEffectClient::Refresh() {
  // Cleared first, since Apply skips the placement of a followed effect; this way the record's
  // position and orientation replace those the light set.
  m_bFollowed = false;
  Apply(m_xRecord);
  if (m_pxObject == nullptr) return;
  m_pxObject->m_bVisible = IsActive();
  m_pxObject->m_xColourFactors = {1.0f, 1.0f, 1.0f, 1.0f};
}

// ---- creation ----

void Kovan_ShardEffectEntity_Create(uint32_t guid, Kovan_Stream& record) {
  auto* entity = new (std::nothrow) Kovan_ShardEffectEntity(guid);
  if (entity != nullptr) entity->Read(record);
}

void Kovan_ShardEffectClient_Create(uint32_t guid, Kovan_Stream& record) {
  auto* client = new (std::nothrow) Kovan_ShardEffectClient(guid);
  if (client == nullptr) return;
  // A malformed record still leaves a client, disabled and with the default record.
  client->ReadLevelRecord(record);
  client->Apply(client->GetRecord());
  // Tries once more straight away if Apply got no slot or a named texture was not found.
  client->FrameUpdate();
}

Kovan_ShardEffectClient* Kovan_ShardEffect_FindClient(uint32_t guid) {
  const auto at =
      std::find_if(g_apxClients.begin(), g_apxClients.end(), [guid](const Kovan_ShardEffectClient* effect) {
        // Deleted clients are passed over because they stay in the list until their destructor
        // runs.
        return effect->GetGuid() == guid && !effect->IsDeleted();
      });
  return at != g_apxClients.end() ? *at : nullptr;
}

void Kovan_ShardEffect_RegisterTypes() {
  Kovan_EntityCreators_SetServer(kKovanTypeShardEffect, &Kovan_ShardEffectEntity_Create);
  Kovan_EntityCreators_SetClient(kKovanTypeShardEffect, &Kovan_ShardEffectClient_Create);
}

void Kovan_ShardEffect_UnregisterTypes() {
  Kovan_EntityCreators_SetServer(kKovanTypeShardEffect, nullptr);
  Kovan_EntityCreators_SetClient(kKovanTypeShardEffect, nullptr);
}
