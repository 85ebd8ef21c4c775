/*
 * Notes the thrower's guid from a network record before the client object's own snapshot code gets
 * it, and deletes the object once the record marks it removed.
 */
#include "game/objects/BH_OwnedClientObject.h"

#include "engine/world/message/Kovan_Message.h"
#include "game/objects/BH_GuidTable.h"
#include "game/objects/BH_RecordImage.h"

namespace {

BH_GuidTable<BH_OwnedClientObject> g_xOwned;

}  // namespace

BH_OwnedClientObject* BH_OwnedClientObject_Find(uint32_t guid) { return g_xOwned.Find(guid); }

BH_OwnedClientObject::BH_OwnedClientObject() { g_xOwned.Insert(this); }

BH_OwnedClientObject::~BH_OwnedClientObject() { g_xOwned.Remove(this); }

void BH_OwnedClientObject::ApplyOwnedSnapshot(const uint8_t* record, uint32_t length, float time, bool snap) {
  // Read without a look at length, so a caller must bring at least kBHOwnedRecordBytes, as
  // HandleMessage checks.
  m_uOwner = BH_ImageReader{record}.Word(kBHOwnedRecordOwnerOffset);
  ApplySnapshot(record, length, time, snap);
}

bool BH_OwnedClientObject::HandleMessage(Kovan_Message* message) {
  if (message->m_uId != kKovanMsgNetRecord || message->m_pPayload == nullptr ||
      message->m_uLength < kBHOwnedRecordBytes)
    return BH_ClientObject::HandleMessage(message);
  ApplyOwnedSnapshot(message->m_pPayload, message->m_uLength, message->m_fTime, true);
  // Comes last, so the final record is applied first and no member is used after Delete.
  if (BH_ImageReader{message->m_pPayload}.Word(kBHOwnedRecordRemovedOffset) == 1) Delete();
  return true;
}
