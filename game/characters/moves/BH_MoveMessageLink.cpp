/*
 * Connects the engine's animation messaging to the game session through a table of callbacks,
 * which is installed and removed as a whole. Sending builds a session message, and the other
 * callbacks answer which machine is the server and which controls a character.
 */
#include "game/characters/moves/BH_MoveMessageLink.h"

#include <cstring>

#include "engine/anim/moves/Kovan_MoveMessages.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "engine/world/message/Kovan_NetSession.h"
#include "game/characters/BH_Actor.h"

namespace {

bool SendThroughSession(uint32_t id, uint32_t source, uint32_t destination, const uint8_t* payload, uint32_t size) {
  Kovan_Message* message = Kovan_Message_Alloc(static_cast<uint16_t>(id), size, kBHTypeActor, nullptr);
  if (message == nullptr) return false;
  // An empty message may come with a null payload, which memcpy must not be given.
  if (size != 0) std::memcpy(message->m_pPayload, payload, size);
  message->m_uSource = source;
  message->m_uDestination = destination;
  message->m_uFlags |= kKovanMessageReliable;
  Kovan_Message_Send(message, true, true);
  return true;
}

// Received messages name the host as machine 0 on every machine, and messages made here
// carry 0 too.
int32_t HostMachine() { return 0; }

int32_t ControllingMachine(uint32_t guid) {
  // The host alone looks the actor up. A guid without a server actor, an actor no player controls
  // and a player without a machine all fall back to the host.
  if (!Kovan_Net_IsHost()) return HostMachine();
  const BH_Actor* actor = BH_ServerActor_Find(guid);
  if (actor == nullptr || !actor->IsPlayerControlled()) return HostMachine();
  const int32_t machine = Kovan_Net_FindPlayerMachine(actor->GetControllingPlayer(), false);
  return machine >= 0 ? machine : HostMachine();
}

const Kovan_Anim_MessageLink kSessionLink{SendThroughSession, Kovan_Net_IsHost, HostMachine, HostMachine,
                                          ControllingMachine};

}  // namespace

void BH_MoveMessageLink_Install() { Kovan_Anim_SetMessageLink(&kSessionLink); }

void BH_MoveMessageLink_Remove() { Kovan_Anim_SetMessageLink(nullptr); }

// The test compares the send callback, so another link in place counts as not installed.
bool BH_MoveMessageLink_IsInstalled() { return Kovan_Anim_GetMessageLink().Send == SendThroughSession; }
