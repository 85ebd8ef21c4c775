/*
 * Sorts incoming messages for a basic human's client copy: creation records and announcements go
 * through HandleOwnRecord, the rest to the client human. A full state record updates the variant,
 * which then picks the row that GetStanceAnims reads. The constructor and destructor keep the guid
 * table behind Find and Count.
 */
#include "game/characters/BH_BasicHumanClient.h"

#include <new>

#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/world/message/Kovan_Message.h"
#include "game/characters/BH_BasicHuman.h"
#include "game/characters/BH_StanceAnims.h"
#include "game/objects/BH_GuidTable.h"
#include "game/objects/BH_Pickup.h"

namespace {

BH_GuidTable<BH_BasicHumanClient> g_xBasicHumanClients;

}  // namespace

BH_BasicHumanClient* BH_BasicHumanClient_Find(uint32_t guid) { return g_xBasicHumanClients.Find(guid); }
int32_t BH_BasicHumanClient_Count() { return g_xBasicHumanClients.Count(); }

BH_BasicHumanClient::BH_BasicHumanClient() : BH_HumanClient(kBHTypeBasicHuman) {
  g_xBasicHumanClients.Insert(this);
}

BH_BasicHumanClient::~BH_BasicHumanClient() { g_xBasicHumanClients.Remove(this); }

bool BH_BasicHumanClient::HandleMessage(Kovan_Message* message) {
  if (message->m_uId != kKovanMsgNetRecord && message->m_uId != kBHMsgAnnounce)
    return BH_HumanClient::HandleMessage(message);
  return HandleOwnRecord(message);
}

// A 123 of the human's own 284 bytes would be this type's record without its variant;
// other lengths are the actor's announcement.
bool BH_BasicHumanClient::HandleOwnRecord(Kovan_Message* message) {
  // The payload is tested for null here, before the variant is loaded from it below.
  if (message->m_uId == kKovanMsgNetRecord || message->m_pPayload == nullptr) return ApplyRecord(message);
  // The exact length proves that the four variant bytes at offset 284 are there: 284 + 4 = 288.
  if (message->m_uLength == kBHBasicHumanStateBytes) {
    // Stored before the state is applied, so code run by ApplyStateRecord already sees the new
    // variant.
    m_uVariant = Kovan_LoadLittleEndian32(message->m_pPayload + kBHBasicHumanVariantOffset);
    return ApplyStateRecord(*message, "basic human");
  }
  if (message->m_uLength != kBHHumanStateBytes) return ApplyRecord(message);
  Kovan_Console_PrintfA("Basic human client %u: state record of %u bytes refused\n", GetGuid(),
                        message->m_uLength);
  // A refused record still counts as handled, and neither the variant nor the state has changed.
  return true;
}

const BH_StanceAnimSet* BH_BasicHumanClient::GetStanceAnims(uint32_t stance) const {
  return BH_TypedStanceAnims_Get(m_uVariant, stance);
}

Kovan_Entity* BH_BasicHumanClient_Create(Kovan_Message* message) {
  // Both the message id and the source type must match before anything is allocated.
  if (message->m_uId != kBHMsgAnnounce || message->m_uSourceType != kBHTypeBasicHuman) return nullptr;
  return BH_HumanClient_TakeCreatingMessage(new (std::nothrow) BH_BasicHumanClient(), message, "basic human");
}
