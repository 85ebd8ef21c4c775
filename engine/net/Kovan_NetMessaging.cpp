/*
 * Joins the engine's message layer to the network link through two function tables, one called by
 * the session code and one by the link. Outgoing messages collect in a reliable and an unreliable
 * queue per machine and leave at a flush; other threads' messages wait as copies for
 * TransportStep. Incoming messages are unwrapped from batches, checked against the machine that
 * sent them and copied into records for the engine. A host gives each admitted machine a slot,
 * while a client binds its server to machine 0. Connection state, queues and drop counts share
 * g_transport, which is reset when a session starts and ends.
 */
#include "engine/net/Kovan_NetMessaging.h"

#include <cstring>
#include <mutex>
#include <vector>

#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/net/Kovan_NetEngineDispatcher.h"
#include "engine/net/Kovan_NetLink.h"
#include "engine/net/Kovan_NetLinks.h"
#include "engine/net/Kovan_NetModule.h"
#include "engine/net/Kovan_NetOnline.h"
#include "engine/net/Kovan_NetPacket.h"
#include "engine/net/Kovan_NetReplicationSession.h"
#include "engine/net/Kovan_NetSendQueue.h"
#include "engine/net/Kovan_NetServer.h"
#include "engine/net/Kovan_NetSim.h"
#include "engine/world/entity/Kovan_EntityGameHooks.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "engine/world/message/Kovan_NetJoins.h"
#include "engine/world/message/Kovan_NetSession.h"
#include "platform/kernel/Kovan_Thread.h"

namespace {

// Machines 0 to 63 have queues; AddToSendQueue ignores any other number.
constexpr int32_t kQueueMachines = 64;
constexpr uint16_t kMsgOwnGuid = 127;
constexpr uint16_t kMsgResendRequest = 126;
constexpr uint16_t kMsgPlayerPresent = 128;
constexpr uint16_t kMsgPlayersLeft = 129;
// Reported when this side could not open its link or begin the handshake, and for a rejection that
// names no reason.
constexpr uint32_t kReasonConnectFailed = 10;
constexpr uint32_t kTimeRequestMs = 2000;

// Two queues because a batch is either wholly reliable or wholly unreliable.
struct MachineQueues {
  Kovan_NetSendQueue reliable{true};
  Kovan_NetSendQueue unreliable{false};
};

struct TransportState {
  MachineQueues queues[kQueueMachines];
  bool connected = false;
  // 0 means no reason is known; WaitForOwnGuid stops as soon as it is anything else.
  uint32_t disconnectReason = 0;
  uint32_t dropped = 0;
  // Refused messages are counted in dropped as well, so this is a part of that number.
  uint32_t refused = 0;
  // One bit per message id and sender (the unadmitted first, then every machine slot),
  // made at the first drop: a fixed size however much a client sends.
  std::vector<bool> told;
};

TransportState g_transport;

// Messages sent off the main thread wait here, copied, for the main thread's next
// network step; they then go out alone, so the batches are only touched by one thread.
struct ThreadSend {
  int32_t machine;
  // A clone owned by this entry; whoever takes the entry from the list must free it.
  Kovan_Message* message;
};
std::mutex g_threadSendsLock;
std::vector<ThreadSend> g_threadSends;

// Null for a machine without statistics or without a connection, so each caller checks before
// sending.
Kovan_NetConnection* MachineConnection(int32_t machine) {
  const Kovan_NetMachineStats* stats = Kovan_Net_GetMachineStats(machine);
  return stats != nullptr ? stats->connection : nullptr;
}

// Replaces both queues with empty ones, so a new owner of the slot does not receive what was
// queued for the previous one.
void ForgetMachineQueues(int32_t machine) {
  if (machine >= 0 && machine < kQueueMachines) g_transport.queues[machine] = MachineQueues{};
}

// Counted every time, told once per message id and machine: a client that repeats what
// it may not send must not flood the log.
void Drop(const char* why, uint16_t id, int32_t machine) {
  ++g_transport.dropped;
  constexpr size_t kIds = 65536;
  if (g_transport.told.empty()) g_transport.told.resize(kIds * (kQueueMachines + 1));
  // Index 0 stands for senders without a valid slot. Message 127 from machine 3 gives sender 4 and
  // bit 4 * 65536 + 127 = 262271.
  const size_t sender = machine >= 0 && machine < kQueueMachines ? static_cast<size_t>(machine) + 1 : 0;
  const size_t bit = sender * kIds + id;
  if (g_transport.told[bit]) return;
  g_transport.told[bit] = true;
  Kovan_Console_PrintfA("Network: message %u from machine %d dropped: %s\n", static_cast<unsigned>(id),
                        static_cast<int>(machine), why);
}

// --- the session's messaging table ---

void QueueFromThread(int32_t machine, const Kovan_Message* message) {
  // The clone is made before the lock is taken, which keeps the locked part to one push. The
  // caller keeps its own message.
  Kovan_Message* copy = Kovan_Message_Clone(message, false);
  if (copy == nullptr) return;
  std::lock_guard<std::mutex> lock(g_threadSendsLock);
  g_threadSends.push_back({machine, copy});
}

// The checks run from cheap to costly and apply to messages from every thread; only what passes is
// cloned or queued. The message is not freed here on any path.
void AddToSendQueue(int32_t machine, Kovan_Message* message) {
  if (message == nullptr || machine < 0 || machine >= kQueueMachines) return;
  // Nothing above the raw limit can travel; refusing it here keeps it out of a batch too.
  if (message->m_uLength > kKovanNetMaxRawPayload) {
    Kovan_Console_PrintfA("Network: message %u of %u bytes is too large to send\n",
                          static_cast<unsigned>(message->m_uId), static_cast<unsigned>(message->m_uLength));
    return;
  }
  // A remote machine gets only what one of its players takes (none while it has none).
  if (machine > 0 && !Kovan_Net_MachineAcceptsMessage(message, machine)) return;
  if (!Kovan_Thread_IsMainThread()) {
    QueueFromThread(machine, message);
    return;
  }
  Kovan_NetConnection* connection = MachineConnection(machine);
  if (connection == nullptr) return;
  const Kovan_MessageHeader header = Kovan_Net_HeaderOf(*message);
  MachineQueues& queues = g_transport.queues[machine];
  (header.IsReliable() ? queues.reliable : queues.unreliable).AddMessage(connection, header, message->m_pPayload);
}

// Swapping the list out holds the lock only briefly, so other threads can add messages while these
// are being sent.
std::vector<ThreadSend> TakeThreadSends() {
  std::lock_guard<std::mutex> lock(g_threadSendsLock);
  std::vector<ThreadSend> taken;
  taken.swap(g_threadSends);
  return taken;
}

// Each goes out as itself through a queue of its own; the machine's batch stays as it is.
void SendThreadSends() {
  for (const ThreadSend& send : TakeThreadSends()) {
    Kovan_NetConnection* connection = MachineConnection(send.machine);
    if (connection != nullptr) {
      const Kovan_MessageHeader header = Kovan_Net_HeaderOf(*send.message);
      // The queue kind follows the message's own reliable flag, as in AddToSendQueue.
      Kovan_NetSendQueue alone(header.IsReliable());
      if (alone.AddMessage(connection, header, send.message->m_pPayload)) alone.Flush(connection);
    }
    // Freed whether it was sent or not: a machine that lost its connection in the meantime simply
    // gets nothing.
    Kovan_Message_Free(send.message);
  }
}

void DropThreadSends() {
  for (const ThreadSend& send : TakeThreadSends()) Kovan_Message_Free(send.message);
}

// Acts only on a requested connect, and leaves that state either way, so one request makes one
// attempt.
void StartConnectIfRequested() {
  Kovan_NetLink* link = Kovan_Net_GetLink();
  if (link == nullptr || Kovan_Net_ConnectState() != kKovanNetConnectRequested) return;
  const Kovan_NetConnection* connection = link->FindOrCreate(Kovan_Net_ConnectTarget(), Kovan_Net_RemotePort(), true);
  // A connection that exists but has not sent its hello counts as a failure too.
  if (connection == nullptr || connection->HelloStatus() != Kovan_NetConnection::kHelloSent) {
    g_transport.disconnectReason = kReasonConnectFailed;
    Kovan_Net_SetConnectState(kKovanNetConnectNone);
    return;
  }
  Kovan_Net_SetConnectState(kKovanNetConnectConnecting);
}

// The signed difference keeps this right when the millisecond counter wraps: now 5 and when
// 0xFFFFFFFB give 10, so it is due, while now 100 and when 200 give -100. The two times must lie
// less than 2^31 ms apart.
bool IsDue(uint32_t now, uint32_t when) { return static_cast<int32_t>(now - when) >= 0; }

// The host renews its challenges and tells every client the simulator settings.
void RenewChallengesIfDue(uint32_t now) {
  Kovan_NetLink* link = Kovan_Net_GetLink();
  if (link == nullptr || !Kovan_Net_SessionIsHost() || !IsDue(now, Kovan_Net_NextChallengeRenewal())) return;
  Kovan_Net_RenewChallenges();
  uint8_t record[12];
  Kovan_NetSim_GetRecord(record);
  for (int32_t i = 0; i < link->ActiveCount(); ++i)
    link->Connection(i)->SendSystemMessage(kKovanNetSimulatorSettings, false, record, sizeof(record));
}

void SendDueTimeRequests(uint32_t now) {
  for (int32_t machine = 0; machine < Kovan_Net_MachineCount(); ++machine) {
    const Kovan_NetMachineStats* stats = Kovan_Net_GetMachineStats(machine);
    // Unsigned subtraction gives the elapsed time even across a wrap of the counter.
    if (stats->connection != nullptr && now - stats->lastTimeRequest >= kTimeRequestMs)
      stats->connection->SendTimeRequest();
  }
}

// Thread messages and a requested connect are handled before the link is updated, so both are in
// place for this step's update. One time value serves all due checks.
void TransportStep() {
  const uint32_t now = Kovan_Time_GetMilliseconds();
  RenewChallengesIfDue(now);
  SendDueTimeRequests(now);
  SendThreadSends();
  StartConnectIfRequested();
  Kovan_Net_UpdateLink();
  Kovan_Net_StatisticsPass(Kovan_Time_GetClock().frameTime);
}

// The state is reset first, so a failure recorded below is not wiped. A client without an address
// opens the link but connects to nobody.
void StartSession(bool host, const char* connectAddress) {
  g_transport = TransportState{};
  Kovan_NetReplicationSession_Start();
  if (!Kovan_Net_StartLink(static_cast<int32_t>(Kovan_Net_GetMachineSlotCount()))) {
    Kovan_Console_PrintfA("Network: the session could not open its link\n");
    g_transport.disconnectReason = kReasonConnectFailed;
    return;
  }
  if (host) {
    Kovan_Net_StartHosting(false);
  } else if (connectAddress != nullptr) {
    Kovan_Online_ConnectToHost(connectAddress);
  }
}

// The reset comes last, so whatever the session callbacks record while the link goes down is
// cleared too.
void EndSession(bool) {
  DropThreadSends();
  Kovan_NetReplicationSession_End();
  Kovan_Net_EndLinkSession();
  g_transport = TransportState{};
}

// Until message 127 arrives, only the unreliable messages of 127 itself are taken.
bool ExchangesMessages() { return Kovan_Net_HasSession() && !Kovan_Net_IsWaitingForGuid(); }

// The wait ends when the host cannot be reached any more, not only when 127 arrives:
// a client that lost its connection would otherwise wait for ever.
void WaitForOwnGuid() {
  while (Kovan_Net_IsWaitingForGuid() && g_transport.disconnectReason == 0 && Kovan_Net_GetLink() != nullptr &&
         Kovan_Net_ConnectState() != kKovanNetConnectNone) {
    // The main loop does not run during the wait, so the clock, the network and the queues must be
    // advanced here, or the message waited for could never arrive.
    Kovan_Time_UpdateFrame();
    Kovan_Net_Update(Kovan_Time_GetClock().frameTime);
    Kovan_Net_FlushAllQueues();
  }
}

void CloseMachine(int32_t machine, float lingerSeconds) { Kovan_Net_CloseMachineAfter(machine, lingerSeconds); }

bool ServerHandleEngine(Kovan_Message* message) {
  return Kovan_Net_ServerHandleEngine(Kovan_Net_HeaderOf(*message), message->m_pPayload,
                                      message->m_iSenderMachine);
}

Kovan_NetMessagingFunctions MessagingFunctions() {
  Kovan_NetMessagingFunctions functions{};
  functions.AddToSendQueue = AddToSendQueue;
  functions.FlushSendQueues = Kovan_Net_FlushAllQueues;
  functions.DispatchEngineMessage = Kovan_Net_RunEngineDispatcher;
  functions.ServerHandleEngine = ServerHandleEngine;
  functions.TransportStep = TransportStep;
  functions.StartSession = StartSession;
  functions.EndSession = EndSession;
  functions.CloseMachine = CloseMachine;
  functions.WaitForOwnGuid = WaitForOwnGuid;
  // Called last, so any entry it sets takes the place of one set above.
  Kovan_NetReplicationSession_FillFunctions(functions);
  return functions;
}

// The session code is given the address of this table, so it must live as long as the program.
const Kovan_NetMessagingFunctions kMessagingFunctions = MessagingFunctions();

// --- the link's session table ---

void QueueReceived(const Kovan_MessageHeader& header, const uint8_t* payload, int32_t machine) {
  const uint32_t length = header.PayloadLength();
  if (!Kovan_Net_AcceptsFromMachine(header, payload, length, machine)) {
    ++g_transport.refused;
    Drop("its sender may not send it", header.id, machine);
    return;
  }
  Kovan_Message* message = Kovan_Message_Alloc(header.id, length, header.senderType, nullptr);
  if (message == nullptr) {
    Drop("no message record", header.id, machine);
    return;
  }
  // An empty message may come with a null payload, which memcpy must not be given.
  if (length != 0) std::memcpy(message->m_pPayload, payload, length);
  message->m_uDestination = header.destination;
  message->m_uSource = header.source;
  message->m_fTime = header.time;
  message->m_iSenderMachine = machine;
  // Adds the bit instead of assigning, so flags set by the allocation stay.
  if (header.IsReliable()) message->m_uFlags |= kKovanMessageReliable;
  // Hands the record over; it is not used or freed here afterwards.
  Kovan_Net_QueueReceivedMessage(message);
}

// Called for each member of a batch; returning false stops the walk. Members queued before a bad
// one stay queued.
bool QueueBatchMember(const Kovan_MessageHeader& header, const uint8_t* payload, uint32_t payloadBytes,
                      void* context) {
  const int32_t machine = *static_cast<const int32_t*>(context);
  // A batch inside a batch, or a compact member whose fields replication would have to
  // unpack, ends the unwrap: nothing after it can be trusted to line up.
  if (header.id == kKovanNetBatchMessage || payloadBytes != header.PayloadLength()) {
    Drop("unreadable batch member", header.id, machine);
    return false;
  }
  QueueReceived(header, payload, machine);
  return true;
}

// Without a session, messages vanish uncounted. With one, a connection not yet bound to a machine
// has its messages counted as dropped.
void DeliverMessage(const Kovan_MessageHeader& header, const uint8_t* payload, int32_t machine) {
  if (!Kovan_Net_HasSession()) return;
  if (machine < 0) {
    Drop("the sender is no machine of the session", header.id, machine);
    return;
  }
  if (header.id != kKovanNetBatchMessage) {
    QueueReceived(header, payload, machine);
    return;
  }
  // The address of the local machine number is the walk's context, so it is only good during this
  // call.
  if (!Kovan_Net_WalkBatch(payload, header.PayloadLength(), header.IsReliable(), QueueBatchMember, &machine))
    Drop("broken batch", header.id, machine);
}

bool IsHost() { return Kovan_Net_IsHost(); }
int32_t MachinesInUse() { return Kovan_Net_GetMachinesInUse(); }
int32_t MachineCapacity() { return static_cast<int32_t>(Kovan_Net_GetMachineSlotCount()); }
int32_t PlayerCount() { return static_cast<int32_t>(Kovan_Net_GetPlayerCount()); }
int32_t PlayerCapacity() { return static_cast<int32_t>(Kovan_Net_GetPlayerCapacity()); }

// The guid goes out both as the 4-byte payload and as the message's source, and the route leads to
// the machine that holds this player.
void SendOwnGuid(uint32_t guid) {
  Kovan_Message* message = Kovan_Message_Alloc(kMsgOwnGuid, 4, 0, nullptr);
  if (message == nullptr) return;
  Kovan_StoreLittleEndian32(guid, message->m_pPayload);
  message->m_uDestination = kKovanRoutePlayerMachine;
  message->m_uSource = guid;
  message->m_uFlags |= kKovanMessageReliable;
  Kovan_Message_Send(message, true, true);
}

// The order matters: the connection must be attached and the old queues emptied before any guid is
// sent. Otherwise the message would find no connection, or would be wiped with the leftovers of
// the slot's last owner.
void AdmitMachine(Kovan_NetConnection* connection, const Kovan_NetConnectRequest& request) {
  if (!Kovan_Net_IsHost()) return;
  const int32_t slot = Kovan_Net_AddMachine(request.playerCount);
  // No free slot closes the connection before anything is bound to it.
  if (slot < 0) {
    connection->Close(KOVAN_NDR_SERVERFULL);
    return;
  }
  Kovan_NetMachineStats* stats = Kovan_Net_GetMachineStats(slot);
  if (stats != nullptr) {
    // Values of the slot's previous machine are cleared, then the round trip measured during the
    // handshake gives a first estimate.
    stats->Clear();
    stats->SetRoundTrip(Kovan_Net_TakeChallengeRoundTrip(connection->Address(), connection->Port()));
  }
  connection->AttachMachine(slot, stats);
  ForgetMachineQueues(slot);
  for (uint16_t i = 0; i < request.playerCount; ++i) {
    const uint32_t guid = Kovan_Net_NextGuid(true);
    // The player is added before its guid is sent, because AddToSendQueue gives a remote machine
    // only what one of its players takes. A request with playerCount 2 ends with two guids and two
    // messages.
    Kovan_Net_AddPlayerToMachine(guid, slot);
    Kovan_Net_LobbyPlayerMade(request.memberId, guid);
    SendOwnGuid(guid);
  }
}

// Client side: the server becomes machine 0, with fresh statistics and empty queues, and an
// earlier disconnect reason is forgotten.
void ConnectAccepted(Kovan_NetConnection* connection) {
  Kovan_NetMachineStats* stats = Kovan_Net_GetMachineStats(0);
  if (stats != nullptr) stats->Clear();
  connection->AttachMachine(0, stats);
  ForgetMachineQueues(0);
  g_transport.connected = true;
  g_transport.disconnectReason = 0;
  Kovan_Net_SetConnectState(kKovanNetConnectConnected);
}

void ConnectRejected(Kovan_NetConnection*, uint32_t reason) {
  // Reason 0 would read as no failure at all, so it becomes 10.
  g_transport.disconnectReason = reason != 0 ? reason : kReasonConnectFailed;
  Kovan_Net_SetConnectState(kKovanNetConnectNone);
}

// Breaks the tie between a connection and its machine in both directions.
void Unbind(Kovan_NetConnection* connection) {
  const int32_t machine = connection->Machine();
  Kovan_NetMachineStats* stats = Kovan_Net_GetMachineStats(machine);
  // The statistics are cleared only if they still belong to this connection, so those of another
  // connection in the same slot survive.
  if (stats != nullptr && stats->connection == connection) stats->Clear();
  ForgetMachineQueues(machine);
  connection->AttachMachine(-1, nullptr);
}

void MachineLost(Kovan_NetConnection* connection) {
  // Read before Unbind, which sets the connection's machine to -1. The session hears of the loss
  // only after the slot is free of the connection.
  const int32_t machine = connection->Machine();
  Unbind(connection);
  if (machine > 0) Kovan_Net_OnConnectionClosed(machine);
}

void ServerConnectionGone(Kovan_NetConnection* connection) {
  // The first reason wins: one already given by a rejection or by the player's removal says more
  // than the close code. The code is read while the connection is still bound.
  if (g_transport.disconnectReason == 0)
    g_transport.disconnectReason = Kovan_Net_ReasonFromCloseCode(connection->Reason());
  Unbind(connection);
  g_transport.connected = false;
  Kovan_Net_SetConnectState(kKovanNetConnectNone);
}

// Leaves the disconnect reason alone; setting the connect state to none is enough to end
// WaitForOwnGuid.
void LinkForgotten() {
  g_transport.connected = false;
  Kovan_Net_SetConnectState(kKovanNetConnectNone);
}

Kovan_Net_SessionLink SessionLink() {
  Kovan_Net_SessionLink link{};
  link.DeliverMessage = DeliverMessage;
  link.ExchangesMessages = ExchangesMessages;
  link.IsHost = IsHost;
  link.MachinesInUse = MachinesInUse;
  link.MachineCapacity = MachineCapacity;
  link.PlayerCount = PlayerCount;
  link.PlayerCapacity = PlayerCapacity;
  link.AdmitMachine = AdmitMachine;
  link.ConnectAccepted = ConnectAccepted;
  link.ConnectRejected = ConnectRejected;
  link.MachineLost = MachineLost;
  link.ServerConnectionGone = ServerConnectionGone;
  link.LinkForgotten = LinkForgotten;
  return link;
}

}  // namespace

// The link's table is copied, but the messaging table is passed by address, hence the static
// kMessagingFunctions.
void Kovan_NetMessaging_Install() {
  Kovan_NetReplicationSession_Install();
  Kovan_Net_SetMessagingFunctions(&kMessagingFunctions);
  Kovan_Net_InstallSessionLink(SessionLink());
}

// Waiting thread messages are freed first, since no transport step will come to send them.
void Kovan_NetMessaging_Uninstall() {
  DropThreadSends();
  Kovan_Net_SetMessagingFunctions(nullptr);
  Kovan_NetReplicationSession_Uninstall();
  Kovan_Net_InstallSessionLink({});
  g_transport = TransportState{};
}

// Reliable messages go first for each machine. A machine without a connection is skipped and its
// queues stay as they are.
void Kovan_Net_FlushAllQueues() {
  for (int32_t machine = 0; machine < kQueueMachines; ++machine) {
    Kovan_NetConnection* connection = MachineConnection(machine);
    if (connection == nullptr) continue;
    g_transport.queues[machine].reliable.Flush(connection);
    g_transport.queues[machine].unreliable.Flush(connection);
  }
}

int32_t Kovan_NetMessaging_QueuedCount(int32_t machine, bool reliable) {
  if (machine < 0 || machine >= kQueueMachines) return 0;
  const MachineQueues& queues = g_transport.queues[machine];
  return (reliable ? queues.reliable : queues.unreliable).Count();
}

int32_t Kovan_NetMessaging_ThreadSendCount() {
  std::lock_guard<std::mutex> lock(g_threadSendsLock);
  return static_cast<int32_t>(g_threadSends.size());
}

// The counterpart of QueueReceived, which turns a header back into a record.
Kovan_MessageHeader Kovan_Net_HeaderOf(const Kovan_Message& message) {
  Kovan_MessageHeader header;
  header.id = message.m_uId;
  header.senderType = message.m_uSourceType;
  header.destination = message.m_uDestination;
  header.source = message.m_uSource;
  header.time = message.m_fTime;
  // The length word carries the reliable flag in one of its bits, so readers must take the size
  // from PayloadLength() and not from length itself.
  header.length = message.m_uLength | ((message.m_uFlags & kKovanMessageReliable) != 0 ? kKovanNetReliableBit : 0);
  return header;
}

bool Kovan_NetMessaging_IsConnected() { return g_transport.connected; }
uint32_t Kovan_NetMessaging_DisconnectReason() { return g_transport.disconnectReason; }
uint32_t Kovan_NetMessaging_DroppedCount() { return g_transport.dropped; }
uint32_t Kovan_NetMessaging_RefusedCount() { return g_transport.refused; }

// Without a reason the earlier one is kept.
void Kovan_NetMessaging_PlayerRemoved(bool hasReason, uint32_t reason) {
  if (hasReason) g_transport.disconnectReason = reason;
  g_transport.connected = false;
}

namespace {

bool IsSessionPlayer(uint32_t guid) { return Kovan_Net_FindPlayerMachine(guid, false) >= 0; }

}  // namespace

// Decides whether a machine may send a message with the destination and source it claims. The
// header is the sender's word; only the machine number comes from the connection.
bool Kovan_Net_AcceptsFromMachine(const Kovan_MessageHeader& header, const uint8_t* payload, uint32_t payloadBytes,
                                  int32_t machine) {
  // A client listens to its server alone. On the host, machine 0 is not a remote sender and is
  // refused below.
  if (!Kovan_Net_IsHost()) return machine == 0;
  if (machine <= 0) return false;
  const uint32_t destination = header.destination;
  const bool forEntity = destination > kKovanLastRoute && destination != kKovanNetNone;
  // A client may address the server, its own player or one entity; every other route, such as one
  // to all players, is refused.
  if (destination != kKovanRouteServer && destination != kKovanRouteSourcePlayer && !forEntity) return false;
  // Only the host makes 129, and only its own event system pushes areas.
  if (header.id == kMsgPlayersLeft || header.id == kKovanNetAreaImpulseMessage) return false;
  // A source that is another machine's player is refused at once. A source that is no player at
  // all, such as an entity, passes here and is judged by the checks below.
  const bool ownSource = Kovan_Net_MachineHasPlayer(machine, header.source);
  if (IsSessionPlayer(header.source) && !ownSource) return false;
  // For these messages the source names the player acted for, so it has to be one of the sender's
  // own.
  const bool actsForSource = destination == kKovanRouteSourcePlayer || header.id == kMsgResendRequest ||
                             (destination == kKovanRouteServer && Kovan_Net_TakesSourceAsPlayer(header.id));
  if (actsForSource && !ownSource) return false;
  // The payload's first word names a player, which must be the sender's too. The size is tested
  // first, so a short payload is not read.
  if (header.id == kMsgPlayerPresent)
    return payloadBytes >= 4 && Kovan_Net_MachineHasPlayer(machine, Kovan_LoadLittleEndian32(payload));
  // A server entity hears from the machine's players; an entity speaking for itself or
  // for another one needs the game's word that it belongs to the machine's players.
  if (forEntity && !ownSource)
    return Kovan_EntityHooks_AcceptFromMachine(header.id, destination, header.source, machine);
  return true;
}

// Turns a connection's close code into the disconnect reason shown to the session. Several codes
// share a reason: 1 and 6 both give 2, and 3, 4, 5 and 7 give 12. Code 0 stays 0, and an unlisted
// code such as 42 gives 1.
uint32_t Kovan_Net_ReasonFromCloseCode(uint32_t closeCode) {
  switch (closeCode) {
    case 0:
      return 0;
    case 1:
    case 6:
      return 2;
    case 2:
      return 11;
    case 8:
      return 10;
    case 9:
      return 5;
    case 3:
    case 4:
    case 5:
    case 7:
      return 12;
    default:
      return 1;
  }
}
