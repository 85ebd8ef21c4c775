/*
 * Builds item notices and relayed copies of them, and decides whether a message's sending machine
 * may speak for a holder. New notices and copies both leave through one replaceable sender, so
 * swapping that pointer redirects them all. The sender, the player query and the refusal count are
 * shared by all callers.
 */
#include "game/items/BH_ItemMessages.h"

#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "engine/world/message/Kovan_NetSession.h"
#include "game/items/BH_ItemHolder.h"

namespace {

void SendAndFree(Kovan_Message* message) { Kovan_Message_Send(message, true, false); }

BH_ItemMessageSender g_pfnSender = SendAndFree;
bool (*g_pfnIsPlayer)(int32_t, uint32_t) = Kovan_Net_MachineHasPlayer;
uint32_t g_uRefused = 0;

}  // namespace

void BH_ItemMessages_SetSender(BH_ItemMessageSender sender) { g_pfnSender = sender != nullptr ? sender : SendAndFree; }

void BH_ItemMessages_Send(Kovan_Message* message) {
  if (message != nullptr) g_pfnSender(message);
}

void BH_ItemMessages_SendNotice(uint16_t id, const BH_ItemNotice& notice, uint32_t destination, uint32_t source,
                                float time) {
  Kovan_Message* message = Kovan_Message_Alloc(id, kBHItemNoticeBytes, 0, nullptr);
  if (message == nullptr) return;
  notice.Encode(message->m_pPayload);
  message->m_uDestination = destination;
  message->m_uSource = source;
  message->m_fTime = time;
  BH_ItemMessages_Send(message);
}

// Works on a clone, so the received message keeps its own route, source and flags. In the copy
// only the reliable and copy bits change; its other flags carry over.
void BH_ItemMessages_Relay(const Kovan_Message& message, uint32_t holderGuid) {
  Kovan_Message* copy = Kovan_Message_Clone(&message, false);
  if (copy == nullptr) return;
  copy->m_uDestination = kKovanRouteSourceClient;
  copy->m_uSource = holderGuid;
  copy->m_iSenderMachine = 0;
  copy->m_uFlags = (copy->m_uFlags & ~kKovanMessageReliable) | kKovanMessageCopy;
  BH_ItemMessages_Send(copy);
}

// The constant false lets a check refuse and return in one statement.
bool BH_ItemMessages_Refuse(const Kovan_Message& message, const char* why) {
  ++g_uRefused;
  Kovan_Console_PrintfA("Item message 0x%04X for %u from machine %d refused (%s)\n", message.m_uId,
                        message.m_uDestination, message.m_iSenderMachine, why);
  return false;
}

bool BH_ItemMessages_AcceptsSender(const Kovan_Message& message, const BH_ItemHolder* holder) {
  if (message.m_iSenderMachine <= 0) return true;
  // A client hears only the host, which checked the sender before passing a notice on.
  if (!Kovan_Net_IsHost()) return true;
  // Must stay ahead of the player test: a request from machine 2 is refused here even if its
  // player controls the holder.
  if (message.m_uId == kBHMsgItemActionRequest) return BH_ItemMessages_Refuse(message, "host only");
  // A null holder counts as computer-controlled (999), so on the host no remote machine passes for
  // either, and the player query is not asked about 999.
  const uint32_t player = holder != nullptr ? holder->GetControllingPlayer() : kBHItemNoHolder;
  if (player != kBHItemNoHolder && g_pfnIsPlayer(message.m_iSenderMachine, player)) return true;
  return BH_ItemMessages_Refuse(message, "not the controlling machine");
}

uint32_t BH_ItemMessages_RefusedCount() { return g_uRefused; }

void BH_ItemMessages_SetPlayerQuery(bool (*isMachinePlayer)(int32_t machine, uint32_t player)) {
  g_pfnIsPlayer = isMachinePlayer != nullptr ? isMachinePlayer : Kovan_Net_MachineHasPlayer;
}
