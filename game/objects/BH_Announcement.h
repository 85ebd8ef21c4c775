#pragma once
// A server object's announcement (123) to one player's machine: the client there makes
// the object's client from it. `fill` writes the payload of `bytes` bytes in place.

#include <cstdint>

#include "engine/world/entity/Kovan_Entity.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "game/objects/BH_Pickup.h"

template <typename Fill>
void BH_AnnounceToMachine(const Kovan_Entity& sender, uint32_t bytes, uint32_t playerGuid, bool reliable, Fill fill) {
  Kovan_Message* message = Kovan_Message_Alloc(kBHMsgAnnounce, bytes, sender.GetType(), nullptr);
  if (message == nullptr) return;
  fill(message->m_pPayload);
  message->m_uSource = sender.GetGuid();
  message->m_uDestination = kKovanRouteSourceClient;
  if (reliable) message->m_uFlags |= kKovanMessageReliable;
  Kovan_Message_SendToPlayerMachine(message, playerGuid);
}
