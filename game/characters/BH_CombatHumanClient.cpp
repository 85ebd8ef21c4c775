/*
 * Creates client combat humans from announce messages and keeps them in a table of their own. The
 * constructor joins the table and the destructor leaves it, so lookups and the count cover live
 * objects only.
 */
#include "game/characters/BH_CombatHumanClient.h"

#include <new>

#include "engine/world/message/Kovan_Message.h"
#include "game/characters/BH_CombatHuman.h"
#include "game/objects/BH_GuidTable.h"
#include "game/objects/BH_Pickup.h"

namespace {

BH_GuidTable<BH_CombatHumanClient> g_xCombatHumanClients;

}  // namespace

BH_CombatHumanClient* BH_CombatHumanClient_Find(uint32_t guid) { return g_xCombatHumanClients.Find(guid); }
int32_t BH_CombatHumanClient_Count() { return g_xCombatHumanClients.Count(); }

BH_CombatHumanClient::BH_CombatHumanClient() : BH_HumanClient(kBHTypeCombatHuman) {
  g_xCombatHumanClients.Insert(this);
}

BH_CombatHumanClient::~BH_CombatHumanClient() { g_xCombatHumanClients.Remove(this); }

Kovan_Entity* BH_CombatHumanClient_Create(Kovan_Message* message) {
  // Both the message id and the source type must match; otherwise null is returned before an
  // object is made.
  if (message->m_uId != kBHMsgAnnounce || message->m_uSourceType != kBHTypeCombatHuman) return nullptr;
  return BH_HumanClient_TakeCreatingMessage(new (std::nothrow) BH_CombatHumanClient(), message,
                                            "combat human");
}
