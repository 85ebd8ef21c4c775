/*
 * Pairs a server-side box trigger with the client that mirrors it on each machine. The server box
 * is read from the level record, announces itself once from Update, and fires when level logic
 * sends it a trigger message. The client is created from that announcement and takes later ones
 * through the same handler. Both kinds enter a guid table in their constructor and leave it in
 * their destructor, which is what the two Find functions search.
 */
#include "game/objects/BH_TriggerBox.h"

#include <cstring>
#include <vector>
#include <new>

#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "game/objects/BH_GuidTable.h"

namespace {

constexpr uint16_t kMsgRecord = 122;
constexpr uint16_t kMsgUseRequest = 0x807A;
constexpr uint32_t kBoxBytes = 40;

BH_GuidTable<BH_TriggerBox> g_xBoxes;
BH_GuidTable<BH_TriggerBoxClient> g_xClients;

// Tests the length and the pointer together, so a handler can read the given number of bytes once
// this holds.
bool HasPayload(const Kovan_Message* message, uint32_t bytes) {
  return message->m_uLength >= bytes && message->m_pPayload != nullptr;
}

}  // namespace

BH_TriggerBox::BH_TriggerBox(uint32_t guid) : Kovan_BoxTriggerEntity(guid) {
  SetType(kBHTypeTriggerBox);
  g_xBoxes.Insert(this);
}

BH_TriggerBox::~BH_TriggerBox() { g_xBoxes.Remove(this); }

// The startable handling would trigger a started box a second time.
bool BH_TriggerBox::HandleMessage(Kovan_Message* message) {
  // Only a trigger message to a box that is not gone is handled here; a null message takes the
  // base path too.
  if (message == nullptr || message->m_uId != kKovanMsgTrigger || IsGone())
    return Kovan_BoxTriggerEntity::HandleMessage(message);
  Trigger();
  return true;
}

void BH_TriggerBox::Read(Kovan_Stream& stream) {
  Kovan_BoxTriggerEntity::Read(stream);
  int32_t ignored = 0;
  // Reads the word that Write puts after the base record, so the stream ends up past the whole
  // record.
  stream.ReadInt32(ignored);
  // Update has to run once to announce the box, and it switches this mode off again itself.
  SetUpdateMode(true);
}

void BH_TriggerBox::Write(Kovan_Stream& stream) const {
  Kovan_BoxTriggerEntity::Write(stream);
  stream.WriteInt32(0);
}

void BH_TriggerBox::Update() {
  Kovan_Message* message =
      Kovan_Message_Alloc(kMsgRecord, kBHTriggerBoxRecordBytes, kBHTypeTriggerBox, nullptr);
  // Returning before the mode is switched off means a failed allocation is tried again on the next
  // update.
  if (message == nullptr) return;
  // Clearing first gives the 40 box bytes a defined value when the trigger has no box.
  std::memset(message->m_pPayload, 0, kBHTriggerBoxRecordBytes);
  if (!GetBoxes().empty()) {
    Kovan_BufferStream box(message->m_pPayload, kBoxBytes);
    Kovan_OrientedBoxes_Write(box, {GetBoxes().front()});
  }
  // The guid lies at byte 40 and the mask at 44, which makes up the 48 bytes; ApplyRecord reads
  // the same offsets.
  Kovan_StoreLittleEndian32(GetSubjectGuid(), message->m_pPayload + kBoxBytes);
  Kovan_StoreLittleEndian32(static_cast<uint32_t>(GetSubjectMask()), message->m_pPayload + kBoxBytes + 4);
  SendMessage(message, kKovanRouteSourceClient);
  SetUpdateMode(false);
}

void BH_TriggerBox_CreateFromLevel(uint32_t guid, Kovan_Stream& record) {
  auto* box = new (std::nothrow) BH_TriggerBox(guid);
  if (box != nullptr) box->Read(record);
}

BH_TriggerBox* BH_TriggerBox_Find(uint32_t guid) { return g_xBoxes.Find(guid); }

// The most derived class has to construct a virtual base itself, hence the guid goes to
// Kovan_Entity as well.
BH_TriggerBoxClient::BH_TriggerBoxClient(uint32_t guid) : Kovan_Entity(guid), Kovan_BoxTriggerClientEntity(guid) {
  SetType(kBHTypeTriggerBox);
  g_xClients.Insert(this);
}

BH_TriggerBoxClient::~BH_TriggerBoxClient() { g_xClients.Remove(this); }

void BH_TriggerBoxClient::ApplyRecord(const uint8_t* record) {
  std::vector<Kovan_OrientedBounds> boxes;
  Kovan_BufferStream box(static_cast<const void*>(record), kBoxBytes);
  // A box that cannot be read leaves the first box as it was, while the subject is still taken.
  if (Kovan_OrientedBoxes_Read(box, 1, &boxes) && !boxes.empty()) SetFirstBox(boxes.front());
  SetSubject(static_cast<int32_t>(Kovan_LoadLittleEndian32(record + kBoxBytes + 4)),
             Kovan_LoadLittleEndian32(record + kBoxBytes));
}

bool BH_TriggerBoxClient::HandleMessage(Kovan_Message* message) {
  if (message->m_uId == kMsgRecord) {
    // A record that is too short is dropped but still counts as handled, so the base class does
    // not see it.
    if (HasPayload(message, kBHTriggerBoxRecordBytes)) ApplyRecord(message->m_pPayload);
    return true;
  }
  if (message->m_uId == kMsgUseRequest) {
    if (HasPayload(message, 4) && Kovan_LoadLittleEndian32(message->m_pPayload) == 0 && IsPlaying()) OnTrigger();
    return true;
  }
  return Kovan_BoxTriggerClientEntity::HandleMessage(message);
}

Kovan_Entity* BH_TriggerBoxClient_Create(Kovan_Message* message) {
  if (message->m_uId != kMsgRecord || message->m_uSourceType != kBHTypeTriggerBox ||
      !HasPayload(message, kBHTriggerBoxRecordBytes))
    return nullptr;
  auto* client = new (std::nothrow) BH_TriggerBoxClient(message->m_uSource);
  // The first record goes through the ordinary handler, so creation and later updates apply it the
  // same way.
  if (client != nullptr) client->HandleMessage(message);
  return client;
}

BH_TriggerBoxClient* BH_TriggerBoxClient_Find(uint32_t guid) { return g_xClients.Find(guid); }
