/*
 * Runs both ends of an object that shows one of two models. On the server, messages change only
 * the stored state, and Update sends the full record, from which the client end takes its model
 * and snapshot. The client is made from the first such record, the announcement. Both ends enter a
 * guid table on construction and leave it on destruction, and the Find functions search those
 * tables.
 */
#include "game/objects/BH_StateModelObject.h"

#include <new>

#include "game/objects/BH_Announcement.h"
#include "game/objects/BH_GuidTable.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/physics/world/Kovan_Physics_Object.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "game/objects/BH_LevelEntityFactory.h"
#include "game/objects/BH_Pickup.h"
#include "game/objects/BH_StreamLimits.h"

namespace {

constexpr uint32_t kRecordVersion = 1;
constexpr int32_t kDroppedTexts = 3;

BH_GuidTable<BH_StateModelObject> g_xServers;
BH_GuidTable<BH_StateModelObjectClient> g_xClients;


}  // namespace

BH_StateModelObject* BH_StateModelObject_Find(uint32_t guid) { return g_xServers.Find(guid); }
BH_StateModelObjectClient* BH_StateModelObjectClient_Find(uint32_t guid) { return g_xClients.Find(guid); }

BH_StateModelObject::BH_StateModelObject(uint32_t guid) : Kovan_ServerEntity(guid), BH_ServerObject(guid) {
  SetType(kBHTypeStateModel);
  SetBodyMotionType(kKovanMotionStatic, false);
  g_xServers.Insert(this);
}

BH_StateModelObject::~BH_StateModelObject() { g_xServers.Remove(this); }

uint32_t BH_StateModelObject::GetShownModel() const {
  // GetStateModel gives the second model for any state but 1, so the state is tested first: a
  // state of 7 read from a level record gives 0 here, not the second model.
  return m_iState == 1 || m_iState == 2 ? GetStateModel(m_iState) : 0;
}

bool BH_StateModelObject::HandleMessage(Kovan_Message* message) {
  if (message == nullptr) return false;
  switch (message->m_uId) {
    case kKovanMsgResendRequest:
      SendToMachine(message->m_uSource, false);
      return true;
    case kBHMsgStateOne:
      // Nothing is sent from here; the next Update puts the new state's model in its record.
      m_iState = 1;
      return true;
    case kBHMsgStateTwo:
      m_iState = 2;
      return true;
    case kBHMsgSwitchOn:
      m_uSwitch = 1;
      return true;
    case kBHMsgSwitchOff:
      m_uSwitch = 0;
      return true;
    default:
      return BH_ServerObject::HandleMessage(message);
  }
}

void BH_StateModelObject::Read(Kovan_Stream& stream) {
  uint32_t version = 0;
  stream.ReadUInt32(version);
  if (version != 0) BH_ServerObject::Read(stream);
  stream.ReadInt32(m_iState).ReadUInt32(m_uValueA).ReadUInt32(m_uValueB).ReadUInt8(m_uSwitch);
  stream.ReadUInt32(m_uStateOneModel).ReadUInt32(m_uStateTwoModel).ReadUInt32(m_uThirdModel);
  // An unknown stream end counts as -1 bytes left, so such a stream is still asked for the texts;
  // only a known 0 or an error stops the loop early.
  for (int32_t i = 0; i < kDroppedTexts && BH_Stream_BytesLeft(stream) != 0 && !stream.IsInError(); ++i)
    stream.SkipString();
}

void BH_StateModelObject::Write(Kovan_Stream& stream) const {
  // The version is fixed and the base record always follows, so an object read from a version 0
  // record is stored in the version 1 form.
  stream.WriteUInt32(kRecordVersion);
  BH_ServerObject::Write(stream);
  stream.WriteInt32(m_iState).WriteUInt32(m_uValueA).WriteUInt32(m_uValueB).WriteUInt8(m_uSwitch);
  stream.WriteUInt32(m_uStateOneModel).WriteUInt32(m_uStateTwoModel).WriteUInt32(m_uThirdModel);
  for (int32_t i = 0; i < kDroppedTexts; ++i) stream.WritePaddedText("");
}

void BH_StateModelObject::PostLoad() {
  BH_ServerObject::PostLoad();
  SetEnabled(IsActive());
}

void BH_StateModelObject::FillStateRecord(uint8_t* record) const {
  FillNetworkRecord(record);
  Kovan_StoreLittleEndian32(GetShownModel(), record + kBHNetRecordBytes);
}

void BH_StateModelObject::SendToMachine(uint32_t playerGuid, bool reliable) {
  BH_AnnounceToMachine(*this, kBHStateModelRecordBytes, playerGuid, reliable,
                       [this](uint8_t* payload) { FillStateRecord(payload); });
}

// The first record is the announcement (from which the client objects are made).
void BH_StateModelObject::Update() {
  uint8_t record[kBHStateModelRecordBytes];
  FillStateRecord(record);
  const uint16_t id = m_bAnnounced ? kKovanMsgNetRecord : kBHMsgAnnounce;
  Kovan_Message* message = Kovan_Message_Alloc(id, sizeof(record), GetType(), nullptr);
  // Leaving here keeps m_bAnnounced as it was, so an announcement that got no message is tried
  // again on the next Update.
  if (message == nullptr) return;
  for (uint32_t i = 0; i < sizeof(record); ++i) message->m_pPayload[i] = record[i];
  // SendMessage has to stand on the left: with the operands swapped, the short circuit would skip
  // each send after the announcement. Once true, the flag stays true even if a later send fails.
  m_bAnnounced = SendMessage(message, kKovanRouteSourceClient) || m_bAnnounced;
}

void BH_StateModelObject_CreateFromLevel(uint32_t guid, Kovan_Stream& record) {
  BH_StateModelObject* object = new (std::nothrow) BH_StateModelObject(guid);
  // The pointer can be dropped here because the constructor has already put the object in the
  // server table.
  if (object != nullptr) object->Read(record);
}

BH_StateModelObjectClient::BH_StateModelObjectClient() {
  SetType(kBHTypeStateModel);
  SetAnimationLocked(true);
  g_xClients.Insert(this);
}

BH_StateModelObjectClient::~BH_StateModelObjectClient() { g_xClients.Remove(this); }

bool BH_StateModelObjectClient::HandleMessage(Kovan_Message* message) {
  const bool record = message->m_uId == kKovanMsgNetRecord || message->m_uId == kBHMsgAnnounce;
  if (!record) return BH_ClientObject::HandleMessage(message);
  // A record that is missing or too short counts as handled: it changes nothing and does not go on
  // to the base class.
  if (message->m_pPayload == nullptr || message->m_uLength < kBHStateModelRecordBytes) return true;
  const uint32_t model = Kovan_LoadLittleEndian32(message->m_pPayload + kBHNetRecordBytes);
  SetAnimationTimed(model, 0, 3, 0.0f, message->m_fTime);
  ApplySnapshot(message->m_pPayload, message->m_uLength, message->m_fTime, true);
  return true;
}

Kovan_Entity* BH_StateModelObjectClient_Create(Kovan_Message* message) {
  if (message->m_uId != kBHMsgAnnounce || message->m_uSourceType != kBHTypeStateModel) return nullptr;
  BH_StateModelObjectClient* client = new (std::nothrow) BH_StateModelObjectClient();
  // The announcement goes through the same handler as later records, so the model's place in the
  // record is decoded in one spot.
  if (client != nullptr) client->HandleMessage(message);
  return client;
}
