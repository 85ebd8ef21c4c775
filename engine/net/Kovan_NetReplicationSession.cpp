/*
 * Joins replication to the session and message layers by filling two tables of function pointers.
 * The link installed here lets replication ask about players and intervals, register lists and
 * send its output as ordinary messages. The messaging functions go the other way, passing received
 * messages, forgotten guids and the prepare and send steps to replication. The file keeps no state
 * of its own.
 */
#include "engine/net/Kovan_NetReplicationSession.h"

#include <cstring>

#include "engine/net/Kovan_NetMessaging.h"
#include "engine/net/Kovan_NetReplication.h"
#include "engine/world/entity/Kovan_EntityDelivery.h"
#include "engine/world/entity/Kovan_EntityGameHooks.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "engine/world/message/Kovan_NetSession.h"

namespace {

// A message made from a header and its payload, sent through the session and freed.
void SendAsMessage(const Kovan_MessageHeader& header, const uint8_t* payload) {
  const uint32_t length = header.PayloadLength();
  Kovan_Message* message = Kovan_Message_Alloc(header.id, length, header.senderType, nullptr);
  if (message == nullptr) return;
  // A message without payload skips the copy, so `payload` may then be null.
  if (length != 0) std::memcpy(message->m_pPayload, payload, length);
  // Allocation took only id, length and sender type, so routing and time must be set before the
  // send.
  message->m_uDestination = header.destination;
  message->m_uSource = header.source;
  message->m_fTime = header.time;
  Kovan_Message_Send(message, true, false);
}

int32_t PlayerCount() { return static_cast<int32_t>(Kovan_Net_GetPlayerCount()); }
uint32_t PlayerAt(int32_t index) { return Kovan_Net_GetPlayerGuid(static_cast<uint32_t>(index)); }
// Zero and negative results both count as not remote.
bool IsRemotePlayer(uint32_t player) { return Kovan_Net_FindPlayerMachine(player, false) > 0; }
float Interval(uint16_t type) {
  const float seconds = Kovan_EntityHooks_GetReplicationInterval(kKovanNetDefaultReplicatedId, type);
  // Zero, negative and NaN all fail the test and give 5 seconds; 0.25 stays 0.25.
  return seconds > 0.0f ? seconds : 5.0f;
}

// False without a payload, before replication sees the message.
bool Absorb(Kovan_Message* message) {
  return message->m_pPayload != nullptr &&
         Kovan_NetReplication_ReceiveMessage(Kovan_Net_HeaderOf(*message), message->m_pPayload);
}

void ForgetGuid(uint32_t guid) { Kovan_NetReplication_RemoveEntity(guid); }

}  // namespace

void Kovan_NetReplicationSession_Install() {
  Kovan_Net_ReplicationLink link{};
  link.PlayerCount = PlayerCount;
  link.PlayerAt = PlayerAt;
  link.IsRemotePlayer = IsRemotePlayer;
  link.ReplicationInterval = Interval;
  link.RegisterList = Kovan_EntityTypeRegistry_RegisterNetMessage;
  link.SendStream = SendAsMessage;
  // Both routes share one function, as the header already carries the destination.
  link.DeliverToClient = SendAsMessage;
  Kovan_NetReplication_InstallLink(link);
}

// An empty link replaces every callback with null.
void Kovan_NetReplicationSession_Uninstall() { Kovan_NetReplication_InstallLink({}); }

// Sets just these four entries and leaves the rest of the caller's table as it was.
void Kovan_NetReplicationSession_FillFunctions(Kovan_NetMessagingFunctions& functions) {
  functions.ReplicationAbsorb = Absorb;
  functions.ForgetGuid = ForgetGuid;
  functions.PrepareReplication = Kovan_NetReplication_PrepareStreams;
  functions.SendReplication = Kovan_NetReplication_FlushStreams;
}

void Kovan_NetReplicationSession_Start() { Kovan_NetReplication_Init(); }
void Kovan_NetReplicationSession_End() { Kovan_NetReplication_Shutdown(); }
