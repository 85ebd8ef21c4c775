#include "game/objects/BH_TriggerBox.h"

#include <cstring>
#include <new>

#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "game/objects/BH_GuidTable.h"

namespace {

constexpr uint16_t kMsgRecord = 122;
constexpr uint32_t kBoxBytes = 40;

BH_GuidTable<BH_TriggerBox> g_xBoxes;

}  // namespace

BH_TriggerBox::BH_TriggerBox(uint32_t guid) : Kovan_BoxTriggerEntity(guid) {
  SetType(kBHTypeTriggerBox);
  g_xBoxes.Insert(this);
}

BH_TriggerBox::~BH_TriggerBox() { g_xBoxes.Remove(this); }

// The startable handling would trigger a started box a second time.
bool BH_TriggerBox::HandleMessage(Kovan_Message* message) {
  if (message == nullptr || message->m_uId != kKovanMsgTrigger || IsGone())
    return Kovan_BoxTriggerEntity::HandleMessage(message);
  Trigger();
  return true;
}

void BH_TriggerBox::Read(Kovan_Stream& stream) {
  Kovan_BoxTriggerEntity::Read(stream);
  int32_t ignored = 0;
  stream.ReadInt32(ignored);
  SetUpdateMode(true);
}

void BH_TriggerBox::Write(Kovan_Stream& stream) const {
  Kovan_BoxTriggerEntity::Write(stream);
  stream.WriteInt32(0);
}

void BH_TriggerBox::Update() {
  Kovan_Message* message =
      Kovan_Message_Alloc(kMsgRecord, kBHTriggerBoxRecordBytes, kBHTypeTriggerBox, nullptr);
  if (message == nullptr) return;
  std::memset(message->m_pPayload, 0, kBHTriggerBoxRecordBytes);
  if (!GetBoxes().empty()) {
    Kovan_BufferStream box(message->m_pPayload, kBoxBytes);
    Kovan_OrientedBoxes_Write(box, {GetBoxes().front()});
  }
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
