/*
 * Delivers engine messages according to their destination, either inside the call on this machine
 * or by handing them to the send queues for other machines. Kovan_Message_Send stamps, routes and
 * frees; Route picks the handler, and several routes rewrite the destination so that the receiving
 * machine takes only the next step. Messages from the network collect in the g_xRouting list, and
 * Kovan_Net_Update empties it through the same Kovan_Message_Send. Kovan_Net_EndFrame closes the
 * frame with the host's entity pass and, when a flush is due, the send queues. Ownership is the
 * rule to watch: a local dispatcher delivery frees the message before Route returns.
 */
#include "engine/world/message/Kovan_MessageRouting.h"

#include <new>

#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/world/entity/Kovan_EntityDelivery.h"
#include "engine/world/entity/Kovan_EntityPasses.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_NetJoins.h"
#include "engine/world/message/Kovan_NetSession.h"
#include "engine/world/message/Kovan_PlayerReceiver.h"

namespace {

// The queue owns both the node and its message until the message is delivered or the queue is
// released.
struct QueueNode {
  Kovan_Message* m_pxMessage;
  QueueNode* m_pxNext;
};

// Head and tail are both null when the queue is empty, and m_iCount follows the number of linked
// nodes.
struct RoutingState {
  QueueNode* m_pxHead = nullptr;
  QueueNode* m_pxTail = nullptr;
  int32_t m_iCount = 0;
  // A separate flag, because a report time of 0 is also a valid clock reading.
  bool m_bReported = false;
  uint32_t m_uReportedMs = 0;
};

RoutingState g_xRouting;

const Kovan_NetMessagingFunctions& Net() { return Kovan_Net_GetMessagingFunctions(); }

bool IsReliable(const Kovan_Message* message) { return (message->m_uFlags & kKovanMessageReliable) != 0; }

bool NetworkedHost() { return Kovan_Net_IsNetworked() && Kovan_Net_IsHost(); }

// True means replication has taken the message over and it must not be queued as well. Reliable
// messages are never offered to the callback, so they always go on to a queue.
bool AbsorbedByReplication(Kovan_Message* message) {
  return !IsReliable(message) && Net().ReplicationAbsorb != nullptr && Net().ReplicationAbsorb(message);
}

// The machine in use, most recent first, whose players include the guid; -1 for none.
int32_t MachineHolding(uint32_t guid) {
  for (int32_t walk = 0; walk < Kovan_Net_GetMachinesInUse(); ++walk) {
    const int32_t machine = Kovan_Net_GetMachineInUse(walk);
    if (Kovan_Net_MachineHasPlayer(machine, guid)) return machine;
  }
  return -1;
}

void ReportUnknownMachine(uint32_t source) {
  const uint32_t now = Kovan_Time_GetMilliseconds();
  // The unsigned difference stays right when the millisecond clock wraps. With a report at 1000,
  // calls up to 300999 are silent and one at 301000 prints again.
  if (g_xRouting.m_bReported && now - g_xRouting.m_uReportedMs < kKovanUnknownMachineReportMs) return;
  g_xRouting.m_bReported = true;
  g_xRouting.m_uReportedMs = now;
  Kovan_Console_PrintfA("client machine with Guid %d does not exist. Known machines (%d) have players:-\n",
                        static_cast<int>(source), Kovan_Net_GetMachinesInUse());
  for (int32_t walk = 0; walk < Kovan_Net_GetMachinesInUse(); ++walk) {
    const int32_t machine = Kovan_Net_GetMachineInUse(walk);
    if (Kovan_Net_GetMachinePlayerCount(machine) == 0) continue;
    Kovan_Console_PrintfA("%d: %d\n", machine, static_cast<int>(Kovan_Net_GetMachineFirstPlayer(machine)));
  }
  Kovan_Console_PrintfA("This message will not be displayed again for at least 5 minutes\n");
}

// Routes 8 and 10: the remote machines in use (all, or those without the source).
void QueueToRemotes(Kovan_Message* message, bool skipSourceMachine) {
  for (int32_t walk = 0; walk < Kovan_Net_GetMachinesInUse(); ++walk) {
    const int32_t machine = Kovan_Net_GetMachineInUse(walk);
    // Slot 0 is this machine itself, which the callers serve by local delivery.
    if (machine == 0) continue;
    if (skipSourceMachine && Kovan_Net_MachineHasPlayer(machine, message->m_uSource)) continue;
    Kovan_Net_SendToMachineQueue(message, machine);
  }
}

// A local delivery on this machine's engine dispatcher; the message is then given back.
bool DeliverToDispatcherAndFree(Kovan_Message* message) {
  // The nested send goes through Route to the dispatcher case and then frees the message, so the
  // caller must set *freed and not touch the message again. It is not stamped again, which keeps
  // the time equal to the one queued for the remotes.
  message->m_uDestination = kKovanRouteEngineDispatcher;
  return Kovan_Message_Send(message, true, false);
}

bool SendToGuid(Kovan_Message* message) {
  // Only the host delivers to the server entity inside the call. A client passes the message on
  // and answers false, since nothing has taken it here.
  if (Kovan_Net_IsHost()) return Kovan_Entity_DeliverToServerEntity(message);
  if (!AbsorbedByReplication(message)) Kovan_Net_SendToServerQueue(message);
  return false;
}

bool RouteToSourcePlayer(Kovan_Message* message) {
  if (!Kovan_Net_IsHost()) {
    // The destination is left as it is, so the host runs this same route and finds the player's
    // machine.
    Kovan_Net_SendToServerQueue(message);
    return false;
  }
  const int32_t machine = MachineHolding(message->m_uSource);
  if (machine == 0) {
    // The receiver looks for a player guid, so the route code gives way to the source.
    message->m_uDestination = message->m_uSource;
    return Kovan_PlayerReceiver_Deliver(message);
  }
  if (machine > 0) {
    // The remote machine gets the local receiver route, whose case in Route turns the source into
    // the destination and delivers there. A source on no machine (-1) drops through and the
    // message goes nowhere.
    message->m_uDestination = kKovanRouteLocalReceiver;
    Kovan_Net_SendToMachineQueue(message, machine);
  }
  return false;
}

// Routes that may end with a delivery on this machine's dispatcher, which gives the
// message back itself; *freed tells the caller.
bool RouteToMachines(Kovan_Message* message, uint32_t route, bool* freed) {
  const bool clientSide = Kovan_Net_HasClientSide();
  // Rewritten before anything is queued, so a receiving machine hands the message to its own
  // dispatcher instead of spreading it again.
  message->m_uDestination = kKovanRouteEngineDispatcher;
  switch (route) {
    case kKovanRouteAllMachines:
      // The remotes come first because the local delivery below frees the message.
      QueueToRemotes(message, false);
      if (!clientSide) return false;
      *freed = true;
      return DeliverToDispatcherAndFree(message);
    case kKovanRouteRemoteMachines:
      if (Kovan_Net_IsNetworked()) Kovan_Net_SendToRemoteMachines(message);
      return false;
    case kKovanRouteOtherMachines:
      QueueToRemotes(message, true);
      // When the source plays on this machine, this machine is the one to leave out, and the
      // message stays with the caller.
      if (!clientSide || Kovan_Net_MachineHasPlayer(0, message->m_uSource)) return false;
      *freed = true;
      return DeliverToDispatcherAndFree(message);
    // Route 11 ends here: the one machine that holds the source player, remote or local.
    default: {
      const int32_t machine = MachineHolding(message->m_uSource);
      if (machine < 0) {
        ReportUnknownMachine(message->m_uSource);
        return false;
      }
      if (machine > 0) {
        Kovan_Net_SendToMachineQueue(message, machine);
        return false;
      }
      *freed = true;
      return DeliverToDispatcherAndFree(message);
    }
  }
}

// The answer speaks for this machine's delivery only; a message that was merely queued gives
// false.
bool Route(Kovan_Message* message, bool* freed) {
  const uint32_t destination = message->m_uDestination;
  bool taken = false;
  switch (destination) {
    case kKovanRouteServer:
      if (Kovan_Net_IsHost()) return Kovan_Net_ServerHandleMessage(message);
      if (Kovan_Net_IsNetworked()) Kovan_Net_SendToServerQueue(message);
      return false;
    case kKovanRouteEngineDispatcher:
      return Kovan_Net_DispatchEngineMessage(message);
    case kKovanRouteSourceClient:
      if (Kovan_Net_HasClientSide()) taken = Kovan_Entity_DeliverToClientEntity(message);
      // The destination stays the source client route, so each receiving client delivers to its
      // own client entity. A client is no networked host, so it does not pass the message on
      // again.
      if (NetworkedHost()) Kovan_Net_BroadcastToRemoteMachines(message);
      return taken;
    case kKovanRouteSourcePlayer:
      return RouteToSourcePlayer(message);
    case kKovanRouteLocalReceiver:
      message->m_uDestination = message->m_uSource;
      return Kovan_PlayerReceiver_Deliver(message);
    case kKovanRouteAllReceivers:
    case kKovanRouteOtherReceivers:
      taken = destination == kKovanRouteAllReceivers ? Kovan_PlayerReceiver_DeliverToAll(message)
                                                     : Kovan_PlayerReceiver_DeliverToOthers(message);
      if (NetworkedHost()) Kovan_Net_BroadcastToRemoteMachines(message);
      return taken;
    case kKovanRouteServerAndAll:
      // The server handler runs first and its answer is dropped; the result is that of the
      // dispatcher delivery that follows, which also decides who frees the message.
      message->m_uDestination = kKovanRouteServer;
      Kovan_Net_ServerHandleMessage(message);
      return RouteToMachines(message, kKovanRouteAllMachines, freed);
    case kKovanRouteAllMachines:
    case kKovanRouteRemoteMachines:
    case kKovanRouteOtherMachines:
    case kKovanRoutePlayerMachine:
      return RouteToMachines(message, destination, freed);
    default:
      return SendToGuid(message);
  }
}

}  // namespace

float Kovan_Message_GetGameTime() { return Kovan_Time_GetClock().synchronisedTime; }

// Routes 7, 8, 10 and 11 free the message when they end in a local dispatcher delivery, whatever
// freeAfter says. A caller that wants to keep its message must know that the route cannot end that
// way.
bool Kovan_Message_Send(Kovan_Message* message, bool freeAfter, bool stamp) {
  if (message == nullptr) return false;
  if (stamp) message->m_fTime = Kovan_Message_GetGameTime();
  bool freed = false;
  const bool taken = Route(message, &freed);
  // The freed flag prevents a second return to the pool after a dispatcher delivery.
  if (freeAfter && !freed) Kovan_Message_Free(message);
  return taken;
}

int32_t Kovan_Message_SendCopy(const Kovan_Message* message, uint32_t destination, uint32_t source, bool reliable,
                               bool stamp) {
  if (message == nullptr) return 0;
  Kovan_Message* copy = Kovan_Message_Clone(message, false);
  if (copy == nullptr) return 0;
  copy->m_uFlags |= kKovanMessageCopy;
  copy->m_uDestination = destination;
  // With 999 the copy keeps the source it was cloned with.
  if (source != 999) copy->m_uSource = source;
  if (reliable) copy->m_uFlags |= kKovanMessageReliable;
  // The result is 0 both when no copy was made and when nobody here took it. The original stays
  // with the caller.
  return Kovan_Message_Send(copy, true, stamp) ? 1 : 0;
}

void Kovan_Message_SendToPlayerMachine(Kovan_Message* message, uint32_t playerGuid) {
  if (message == nullptr) return;
  // Here 999 means that no player is picked: the message follows its own destination as an
  // ordinary send.
  if (playerGuid == 999) {
    Kovan_Message_Send(message, true, true);
    return;
  }
  const int32_t machine = Kovan_Net_FindPlayerMachine(playerGuid, false);
  if (machine >= 0) message->m_fTime = Kovan_Message_GetGameTime();
  // A player of this machine is served directly at the client entity, without going through Route.
  // When no machine is found, as on a client, the message is only freed.
  if (machine == 0) {
    Kovan_Entity_DeliverToClientEntity(message);
  } else if (machine > 0) {
    Kovan_Net_SendToMachineQueue(message, machine);
  }
  Kovan_Message_Free(message);
}

bool Kovan_Net_ServerHandleMessage(Kovan_Message* message) {
  // The network layer's handler has first refusal; the game's handler sees only what that one did
  // not take.
  if (Net().ServerHandleEngine != nullptr && Net().ServerHandleEngine(message)) return true;
  const Kovan_Net_MessageHandler handler = Kovan_Net_GetServerHandler();
  return handler != nullptr && handler(message);
}

bool Kovan_Net_DispatchEngineMessage(Kovan_Message* message) {
  // When the network layer supplies a dispatcher it replaces the client callback entirely, even if
  // it answers false.
  if (Net().DispatchEngineMessage != nullptr) return Net().DispatchEngineMessage(message);
  const Kovan_Net_MessageHandler callback = Kovan_Net_GetClientCallback();
  return callback != nullptr && callback(message);
}

void Kovan_Net_SendToServerQueue(Kovan_Message* message) {
  if (AbsorbedByReplication(message)) return;
  // Queue 0 is the way to the server, while numbers above 0 name remote machines.
  if (Net().AddToSendQueue != nullptr) Net().AddToSendQueue(0, message);
}

void Kovan_Net_SendToMachineQueue(Kovan_Message* message, int32_t machine) {
  if (machine == 0) {
    Kovan_Net_SendToServerQueue(message);
  } else if (Net().AddToSendQueue != nullptr) {
    Net().AddToSendQueue(machine, message);
  }
}

void Kovan_Net_SendToRemoteMachines(Kovan_Message* message) { QueueToRemotes(message, false); }

void Kovan_Net_BroadcastToRemoteMachines(Kovan_Message* message) {
  // Replication is asked once for the whole broadcast, not once for each machine.
  if (!AbsorbedByReplication(message)) Kovan_Net_SendToRemoteMachines(message);
}

// Takes ownership of the message: if no node can be allocated, the message is freed and lost. New
// nodes go to the tail so that delivery keeps the order of arrival.
void Kovan_Net_QueueReceivedMessage(Kovan_Message* message) {
  QueueNode* node = new (std::nothrow) QueueNode{message, nullptr};
  if (node == nullptr) {
    Kovan_Message_Free(message);
    return;
  }
  if (g_xRouting.m_pxTail != nullptr) {
    g_xRouting.m_pxTail->m_pxNext = node;
  } else {
    g_xRouting.m_pxHead = node;
  }
  g_xRouting.m_pxTail = node;
  ++g_xRouting.m_iCount;
}

int32_t Kovan_Net_GetReceivedCount() { return g_xRouting.m_iCount; }

void Kovan_Net_ResetRoutingReport() {
  g_xRouting.m_bReported = false;
  g_xRouting.m_uReportedMs = 0;
}

// Frees what was never delivered, so it must run while the message pool still exists.
void Kovan_Net_ReleaseReceivedQueue() {
  while (g_xRouting.m_pxHead != nullptr) {
    QueueNode* node = g_xRouting.m_pxHead;
    g_xRouting.m_pxHead = node->m_pxNext;
    Kovan_Message_Free(node->m_pxMessage);
    delete node;
  }
  g_xRouting.m_pxTail = nullptr;
  g_xRouting.m_iCount = 0;
}

namespace {

// Syncs to the earliest time stamp waiting in the queue: stamps of 12.4, 12.1 and 12.9 give 12.1.
// The messages stay queued.
void SyncClockFromQueue() {
  bool (*filter)(const Kovan_Message*) = Kovan_Net_GetTimeSyncFilter();
  float smallest = 1e30f;
  for (const QueueNode* node = g_xRouting.m_pxHead; node != nullptr; node = node->m_pxNext) {
    const Kovan_Message* message = node->m_pxMessage;
    if (filter != nullptr && !filter(message)) continue;
    // Reliable messages count only until the clock is first synced; after that their stamps are
    // ignored.
    if (IsReliable(message) && Kovan_Time_IsSynced()) continue;
    if (message->m_fTime < smallest) smallest = message->m_fTime;
  }
  // An unchanged start value means that no message qualified, and the clock is left alone.
  if (smallest < 1e30f) Kovan_Time_SyncGameTime(smallest, false);
}

void DeliverReceived() {
  QueueNode* node = g_xRouting.m_pxHead;
  // The list is detached before the first delivery, so a message queued by a handler waits for the
  // next update instead of extending this loop.
  g_xRouting.m_pxHead = g_xRouting.m_pxTail = nullptr;
  g_xRouting.m_iCount = 0;
  while (node != nullptr) {
    QueueNode* next = node->m_pxNext;
    // Not stamped, so handlers see the sender's time.
    Kovan_Message_Send(node->m_pxMessage, true, false);
    delete node;
    node = next;
  }
}

}  // namespace

uint32_t Kovan_Net_Update(float frameSeconds) {
  if (!Kovan_Message_HasPool()) return 0;
  Kovan_Net_AddSendTime(frameSeconds);
  if (Kovan_Net_IsNetworked()) {
    if (Net().TransportStep != nullptr) Net().TransportStep();
    if (Kovan_Net_IsHost()) Kovan_Net_UpdateJoins(frameSeconds);
    // Must come before DeliverReceived, which empties the list whose stamps are read here.
    if (!Kovan_Net_IsHost()) SyncClockFromQueue();
    DeliverReceived();
  }
  return Kovan_Net_GetPlayerCount();
}

void Kovan_Net_EndFrame() {
  const bool replicates = NetworkedHost();
  if (replicates && Net().PrepareReplication != nullptr) Net().PrepareReplication();
  if (Kovan_Net_IsFlushDue()) {
    // Cleared before the work, so a flush requested during the passes below is kept for the next
    // frame.
    Kovan_Net_ClearFlush();
    // The host runs the server pass once a frame; the argument tells whether this frame also
    // flushes.
    if (Kovan_Net_IsHost()) Kovan_Entity_ServerPass(true);
    if (replicates && Net().SendReplication != nullptr) Net().SendReplication();
    if (Kovan_Net_IsNetworked() && Net().FlushSendQueues != nullptr) Net().FlushSendQueues();
  } else if (Kovan_Net_IsHost()) {
    Kovan_Entity_ServerPass(false);
  }
}
