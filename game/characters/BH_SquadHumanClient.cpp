/*
 * Adds to the client human the longer state record of a squad human, telling the kinds of
 * announcement apart by their exact length. The creator accepts an announcement by its source
 * type, makes the object, which enters a guid table on construction, and passes both to the helper
 * shared with the client human.
 */
#include "game/characters/BH_SquadHumanClient.h"

#include <new>

#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/world/message/Kovan_Message.h"
#include "game/characters/BH_SquadHuman.h"
#include "game/objects/BH_GuidTable.h"
#include "game/objects/BH_Pickup.h"

namespace {

BH_GuidTable<BH_SquadHumanClient> g_xSquadHumanClients;

// Plain and squad humans are both shown by this one class, so either source type is accepted.
bool IsSquadHumanType(uint16_t type) { return type == kBHTypeHuman || type == kBHTypeSquadHuman; }

}  // namespace

BH_SquadHumanClient* BH_SquadHumanClient_Find(uint32_t guid) { return g_xSquadHumanClients.Find(guid); }
int32_t BH_SquadHumanClient_Count() { return g_xSquadHumanClients.Count(); }

BH_SquadHumanClient::BH_SquadHumanClient() : BH_HumanClient(kBHTypeSquadHuman) {
  g_xSquadHumanClients.Insert(this);
}

BH_SquadHumanClient::~BH_SquadHumanClient() { g_xSquadHumanClients.Remove(this); }

// A 123 of the human's own 284 bytes would be a squad human's record without its sets;
// other lengths are the actor's announcement, which the client human reads as before.
bool BH_SquadHumanClient::HandleMessage(Kovan_Message* message) {
  if (message->m_uId != kBHMsgAnnounce) return BH_HumanClient::HandleMessage(message);
  // A length of 300 is applied as a state record, 284 is refused below, and any other length goes
  // to the base class.
  if (message->m_uLength == kBHSquadHumanStateBytes) return ApplyStateRecord(*message, "squad human");
  if (message->m_uLength != kBHHumanStateBytes) return BH_HumanClient::HandleMessage(message);
  Kovan_Console_PrintfA("Squad human client %u: state record of %u bytes refused\n", GetGuid(),
                        message->m_uLength);
  return true;
}

Kovan_Entity* BH_SquadHumanClient_Create(Kovan_Message* message) {
  // Tested before anything is allocated, so a message for another type creates no object.
  if (message->m_uId != kBHMsgAnnounce || !IsSquadHumanType(message->m_uSourceType)) return nullptr;
  return BH_HumanClient_TakeCreatingMessage(new (std::nothrow) BH_SquadHumanClient(), message, "squad human");
}
