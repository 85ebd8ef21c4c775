/*
 * Keeps the state of one play session: its machines, their players, the guids handed out and the
 * timing of network flushes. Everything sits in g_xSession, which Kovan_Net_SessionStart fills and
 * Kovan_Net_SessionEnd clears, so setters called before a start have no lasting effect. Slot 0 is
 * this machine, and the host adds remote machines and their players as they connect. Having a
 * server handler is what makes a session the host, and much of the code here refuses to work
 * without one. The network layer is reached through a replaceable function table whose entries may
 * be null.
 */
#include "engine/world/message/Kovan_NetSession.h"

#include <algorithm>

#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/world/entity/Kovan_EntityGameHooks.h"
#include "engine/world/entity/Kovan_EntityTables.h"
#include "engine/world/entity/Kovan_ServerEntity.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "engine/world/message/Kovan_NetJoins.h"

namespace {

constexpr float kFlushInterval = 0.09f;
// Above the flush interval, so a wait for guids leaves the accumulator past the limit.
constexpr float kWaitSendTime = 0.1f;
constexpr uint16_t kMsgPlayersLeft = 129;
constexpr uint32_t kReasonLeft = 1;
constexpr uint32_t kMaxMachines = 64;
constexpr uint32_t kMaxSessionPlayers = 256;

// Only the first m_uCount entries of the player array are valid.
struct Machine {
  uint32_t m_uCapacity;
  uint32_t m_uCount;
  uint32_t m_auPlayers[kKovanPlayersPerMachine];
};

struct FreedGuid {
  uint32_t m_uGuid;
  uint32_t m_uFreedMs;
};

// Start and end replace the whole object, callbacks included, so the ready callback and the time
// filter must be set after each start.
struct Session {
  bool m_bStarted = false;
  bool m_bNetworked = false;
  Kovan_Net_MessageHandler m_pfnServer = nullptr;
  Kovan_Net_MessageHandler m_pfnClient = nullptr;
  uint32_t m_uLocalPlayers = 0;
  uint32_t m_uCapacity = 0;
  // On the host the first m_uPlayerCount entries are the session's players, in no lasting order.
  // On a client only the count is filled in.
  uint32_t m_auPlayers[kMaxSessionPlayers] = {};
  uint32_t m_uPlayerCount = 0;
  uint32_t m_uLargestCount = 0;
  uint32_t m_uSlotCount = 0;
  Machine m_axMachines[kMaxMachines] = {};
  // Holds every slot number once: the first m_iInUse entries are the machines in use, the rest are
  // free.
  int32_t m_aiSlots[kMaxMachines] = {};
  int32_t m_iInUse = 0;
  uint32_t m_uFirstLocalGuid = kKovanGuidNone;
  // Next guid for things that are not players; player guids have their own counter below.
  uint32_t m_uLocalGuidCounter = kKovanGuidNone;
  uint32_t m_uNextPlayerGuid = kKovanGuidNone;
  bool m_bNoLocalPlayers = false;
  bool m_bSessionReady = false;
  bool m_bGuidReceived = false;
  bool m_bFreedList = false;
  // Oldest first, because entries are added at the end with the current time.
  FreedGuid m_axFreed[kKovanFreedGuidSlots] = {};
  uint32_t m_uFreedCount = 0;
  bool m_bFlushDue = false;
  float m_fSendAccumulator = 0.0f;
  void (*m_pfnPlayerReady)(uint32_t) = nullptr;
  bool (*m_pfnTimeSync)(const Kovan_Message*) = nullptr;
};

Session g_xSession;
Kovan_NetMessagingFunctions g_xNoFunctions = {};
// Never null, so callers need to test only the single entry they use.
const Kovan_NetMessagingFunctions* g_pxFunctions = &g_xNoFunctions;

// The slot number must be in use, not merely in range; a free slot fails here.
bool ValidMachine(int32_t machine) {
  if (machine < 0 || machine >= static_cast<int32_t>(g_xSession.m_uSlotCount)) return false;
  for (int32_t i = 0; i < g_xSession.m_iInUse; ++i) {
    if (g_xSession.m_aiSlots[i] == machine) return true;
  }
  return false;
}

void AppendPlayer(Machine& machine, uint32_t guid) {
  // Two limits: the capacity given for the machine, and the size of the array, which holds even if
  // the capacity is larger.
  if (machine.m_uCount >= machine.m_uCapacity || machine.m_uCount >= kKovanPlayersPerMachine) {
    Kovan_Console_PrintfA(" ERROR: cannot add player %d to machine: too many players (%d) \n",
                          static_cast<int>(guid), static_cast<int>(machine.m_uCount));
    return;
  }
  machine.m_auPlayers[machine.m_uCount++] = guid;
}

void RemoveSessionPlayer(uint32_t guid) {
  for (uint32_t i = 0; i < g_xSession.m_uPlayerCount; ++i) {
    if (g_xSession.m_auPlayers[i] != guid) continue;
    // The last player fills the gap, so A, B, C without A becomes C, B. An index into the list is
    // not stable across a removal.
    g_xSession.m_auPlayers[i] = g_xSession.m_auPlayers[--g_xSession.m_uPlayerCount];
    return;
  }
}

void SendPlayerLeft(uint32_t guid) {
  Kovan_Message* message = Kovan_Message_Alloc(kMsgPlayersLeft, 8, 0, nullptr);
  if (message == nullptr) return;
  const uint32_t words[2] = {guid, kReasonLeft};
  for (int i = 0; i < 2; ++i) {
    for (int b = 0; b < 4; ++b) message->m_pPayload[i * 4 + b] = static_cast<uint8_t>(words[i] >> (8 * b));
  }
  // Runs on the host, where the server route calls the handlers directly inside the send.
  message->m_uDestination = kKovanRouteServer;
  Kovan_Message_Send(message, true, true);
}

}  // namespace

void Kovan_Net_SetMessagingFunctions(const Kovan_NetMessagingFunctions* functions) {
  // The table is kept by pointer, so it must outlive its use here. Passing null brings back the
  // empty table.
  g_pxFunctions = functions != nullptr ? functions : &g_xNoFunctions;
}

const Kovan_NetMessagingFunctions& Kovan_Net_GetMessagingFunctions() { return *g_pxFunctions; }

void Kovan_Net_ForgetGuid(uint32_t guid) {
  if (g_pxFunctions->ForgetGuid != nullptr) g_pxFunctions->ForgetGuid(guid);
}

bool Kovan_Net_SessionStart(const Kovan_NetSessionSettings& settings) {
  // A running session is ended in full first, so its queue, joins and pool are released before the
  // state is wiped.
  if (g_xSession.m_bStarted) Kovan_Net_SessionEnd();
  Session& s = g_xSession;
  s = Session{};
  const bool host = settings.m_bHost;
  s.m_uLocalPlayers = std::min(settings.m_uLocalPlayers, kKovanPlayersPerMachine);
  s.m_uPlayerCount = s.m_uLocalPlayers;
  // A client has no guids of its own until Kovan_Net_ReceiveOwnGuid supplies the first.
  s.m_uFirstLocalGuid = s.m_uLocalGuidCounter = host ? kKovanFirstPlayerGuid : kKovanGuidNone;
  // The local players take the first guids, so with two of them the next player gets the first
  // guid plus 2.
  s.m_uNextPlayerGuid = host ? kKovanFirstPlayerGuid + s.m_uLocalPlayers : kKovanGuidNone;
  s.m_bNetworked = settings.m_bNetworked;
  s.m_bNoLocalPlayers = s.m_uLocalPlayers == 0;
  const uint32_t machines = std::max(settings.m_uMachineCount, 1u);
  // A host without local players still occupies slot 0, so it needs one more: four machines give 5
  // slots, but 4 when someone plays locally. A session without a network has just one.
  s.m_uSlotCount = settings.m_bNetworked ? machines + (s.m_bNoLocalPlayers ? 1 : 0) : 1;
  s.m_uSlotCount = std::min(s.m_uSlotCount, kMaxMachines);
  // Never below the number of local players and never above the size of the player array.
  s.m_uCapacity = std::min(std::max(settings.m_uCapacity, s.m_uLocalPlayers), kMaxSessionPlayers);
  for (uint32_t i = 0; i < s.m_uSlotCount; ++i) s.m_aiSlots[i] = static_cast<int32_t>(i);
  if (!Kovan_Message_CreatePool()) return false;
  Kovan_Net_ResetRoutingReport();
  // Must be set before the next call, since Kovan_Net_AddMachine refuses to work in a session that
  // has not started.
  s.m_bStarted = true;
  // The slots are still in their first order, so this machine gets slot 0. The routing code relies
  // on that when it treats 0 as local.
  Kovan_Net_AddMachine(s.m_uLocalPlayers);
  if (host) {
    for (uint32_t i = 0; i < s.m_uLocalPlayers; ++i) {
      // Appended directly: Kovan_Net_AddPlayerToMachine needs the server handler, which is set
      // further down, and would count the local players twice.
      AppendPlayer(s.m_axMachines[0], kKovanFirstPlayerGuid + i);
      s.m_auPlayers[i] = kKovanFirstPlayerGuid + i;
    }
  }
  s.m_pfnServer = host ? settings.m_pfnServerHandler : nullptr;
  s.m_pfnClient = settings.m_pfnClientCallback;
  if (s.m_bNetworked) {
    s.m_bFreedList = host;
    // Called last, when the session state is complete, in case the network layer reads it.
    if (g_pxFunctions->StartSession != nullptr) g_pxFunctions->StartSession(host, settings.m_pszConnectAddress);
  }
  return true;
}

void Kovan_Net_SessionEnd() {
  Session& s = g_xSession;
  if (!s.m_bStarted) return;
  if (s.m_bNetworked) {
    // Flushed before the session closes, so that messages still queued get their chance to leave.
    if (g_pxFunctions->FlushSendQueues != nullptr) g_pxFunctions->FlushSendQueues();
    if (g_pxFunctions->EndSession != nullptr) g_pxFunctions->EndSession(s.m_pfnServer != nullptr);
  }
  // Must come before the pool is destroyed, because the waiting messages are given back to it.
  Kovan_Net_ReleaseReceivedQueue();
  Kovan_Net_ClearJoins();
  Kovan_Message_DestroyPool();
  s = Session{};
}

bool Kovan_Net_HasSession() { return g_xSession.m_bStarted; }
bool Kovan_Net_IsNetworked() { return g_xSession.m_bNetworked; }
bool Kovan_Net_IsHost() { return g_xSession.m_pfnServer != nullptr; }
bool Kovan_Net_HasClientSide() { return g_xSession.m_pfnClient != nullptr; }
Kovan_Net_MessageHandler Kovan_Net_GetClientCallback() { return g_xSession.m_pfnClient; }
Kovan_Net_MessageHandler Kovan_Net_GetServerHandler() { return g_xSession.m_pfnServer; }

uint32_t Kovan_Net_GetLocalPlayerGuid() {
  return g_xSession.m_bNoLocalPlayers ? kKovanGuidNone : g_xSession.m_uFirstLocalGuid;
}

void Kovan_Net_ResetLocalGuidCounter() { g_xSession.m_uLocalGuidCounter = g_xSession.m_uFirstLocalGuid; }

uint32_t Kovan_Net_NextGuid(bool forPlayer) {
  Session& s = g_xSession;
  // Works on clients too, counting up from the machine's first guid.
  if (!forPlayer) return s.m_uLocalGuidCounter++;
  if (!Kovan_Net_IsHost()) return kKovanGuidNone;
  // Freed guids are used again only after the counter has passed the reusable range. If none has
  // waited long enough, the counter simply goes on.
  if (s.m_uNextPlayerGuid > kKovanLastReusedPlayerGuid) {
    const uint32_t freed = Kovan_Net_TakeFreedGuid();
    if (freed != kKovanGuidNone) return freed;
  }
  return s.m_uNextPlayerGuid++;
}

uint32_t Kovan_Net_TakeFreedGuid() {
  Session& s = g_xSession;
  if (s.m_uFreedCount == 0) return kKovanGuidNone;
  // Testing the oldest entry is enough: if it has not waited long enough, no later one has. The
  // unsigned difference also holds across a wrap of the clock.
  if (Kovan_Time_GetMilliseconds() - s.m_axFreed[0].m_uFreedMs < kKovanFreedGuidDelayMs) return kKovanGuidNone;
  const uint32_t guid = s.m_axFreed[0].m_uGuid;
  std::copy(s.m_axFreed + 1, s.m_axFreed + s.m_uFreedCount, s.m_axFreed);
  --s.m_uFreedCount;
  return guid;
}

uint32_t Kovan_Net_GetFreedGuidCount() { return g_xSession.m_uFreedCount; }

// Takes the first free entry of the slot list and resets the machine there. Gives -1 when the
// session has not started or all slots are in use.
int32_t Kovan_Net_AddMachine(uint32_t capacity) {
  Session& s = g_xSession;
  if (!s.m_bStarted || s.m_iInUse >= static_cast<int32_t>(s.m_uSlotCount)) return -1;
  const int32_t index = s.m_aiSlots[s.m_iInUse++];
  s.m_axMachines[index] = Machine{capacity, 0, {}};
  return index;
}

void Kovan_Net_AddPlayerToMachine(uint32_t guid, int32_t machine) {
  Session& s = g_xSession;
  if (!Kovan_Net_IsHost() || !ValidMachine(machine) || s.m_uPlayerCount >= s.m_uCapacity) return;
  AppendPlayer(s.m_axMachines[machine], guid);
  // A guid of kKovanGuidNone is left out of the session's list and count.
  if (guid != kKovanGuidNone) s.m_auPlayers[s.m_uPlayerCount++] = guid;
  s.m_uLargestCount = std::max(s.m_uLargestCount, s.m_uPlayerCount);
}

bool Kovan_Net_RemoveMachine(int32_t index) {
  Session& s = g_xSession;
  if (!Kovan_Net_IsHost() || !ValidMachine(index)) return false;
  Machine& machine = s.m_axMachines[index];
  // Done for all players before any message goes out, so the server handler finds none of them in
  // the session's list.
  for (uint32_t i = 0; i < machine.m_uCount; ++i) {
    RemoveSessionPlayer(machine.m_auPlayers[i]);
    Kovan_Net_CancelJoin(machine.m_auPlayers[i]);
  }
  for (uint32_t i = 0; i < machine.m_uCount; ++i) {
    const uint32_t guid = machine.m_auPlayers[i];
    // Guids above the reusable range, or arriving when the list is full, are not kept and do not
    // come back.
    if (s.m_bFreedList && guid <= kKovanLastReusedPlayerGuid && s.m_uFreedCount < kKovanFreedGuidSlots) {
      s.m_axFreed[s.m_uFreedCount++] = FreedGuid{guid, Kovan_Time_GetMilliseconds()};
    }
  }
  // The machine's entry is cleared only afterwards, so during these handlers
  // Kovan_Net_MachineHasPlayer still finds the leaving players.
  for (uint32_t i = 0; i < machine.m_uCount; ++i) SendPlayerLeft(machine.m_auPlayers[i]);
  // The count must go to 0, because Kovan_Net_MachineHasPlayer does not check whether a slot is in
  // use.
  machine = Machine{};
  for (int32_t i = 0; i < s.m_iInUse; ++i) {
    if (s.m_aiSlots[i] != index) continue;
    // Moves the slot into the free part: with 0, 1, 2 in use, removing 1 gives 0, 2, 1 and two in
    // use, and the next machine added gets slot 1 again.
    std::swap(s.m_aiSlots[i], s.m_aiSlots[s.m_iInUse - 1]);
    break;
  }
  --s.m_iInUse;
  return true;
}

bool Kovan_Net_OnConnectionClosed(int32_t index) {
  if (!Kovan_Net_IsHost() || !ValidMachine(index)) return false;
  // A copy: the game's answer may change the session's players.
  const Machine machine = g_xSession.m_axMachines[index];
  // The game hears of each player while they are still in the session; the removal follows.
  for (uint32_t i = 0; i < machine.m_uCount; ++i) Kovan_EntityHooks_OnPlayerLeft(machine.m_auPlayers[i]);
  // Checks the slot again, so it answers false if the hook has already removed the machine.
  return Kovan_Net_RemoveMachine(index);
}

bool Kovan_Net_MachineHasPlayer(int32_t machine, uint32_t guid) {
  if (machine < 0 || machine >= static_cast<int32_t>(kMaxMachines)) return false;
  const Machine& entry = g_xSession.m_axMachines[machine];
  return std::find(entry.m_auPlayers, entry.m_auPlayers + entry.m_uCount, guid) != entry.m_auPlayers + entry.m_uCount;
}

// Answers only on a host with a message pool; a client gets -1 for every guid, even its own.
int32_t Kovan_Net_FindPlayerMachine(uint32_t guid, bool includePending) {
  if (!Kovan_Message_HasPool() || !Kovan_Net_IsHost()) return -1;
  for (int32_t i = g_xSession.m_iInUse - 1; i >= 0; --i) {
    if (Kovan_Net_MachineHasPlayer(g_xSession.m_aiSlots[i], guid)) return g_xSession.m_aiSlots[i];
  }
  // With includePending, 0 can also mean a player the game knows but who is on no machine yet, so
  // it does not prove that the player is local.
  return includePending && Kovan_EntityHooks_IsPlayerKnown(guid) ? 0 : -1;
}

uint32_t Kovan_Net_GetPlayerGuid(uint32_t index) {
  if (!Kovan_Net_IsHost() || index >= g_xSession.m_uPlayerCount) return kKovanGuidNone;
  return g_xSession.m_auPlayers[index];
}

uint32_t Kovan_Net_GetPlayerCount() { return g_xSession.m_uPlayerCount; }
uint32_t Kovan_Net_GetPlayerCapacity() { return g_xSession.m_uCapacity; }
uint32_t Kovan_Net_GetLargestPlayerCount() { return g_xSession.m_uLargestCount; }
int32_t Kovan_Net_GetMachinesInUse() { return g_xSession.m_iInUse; }
int32_t Kovan_Net_GetMachineInUse(int32_t walkIndex) {
  // Walks backwards: with three in use, index 0 reads the third entry. The index must be below the
  // count in use, and a removal during a walk changes the order.
  return g_xSession.m_aiSlots[g_xSession.m_iInUse - 1 - walkIndex];
}
uint32_t Kovan_Net_GetMachineSlotCount() { return g_xSession.m_uSlotCount; }
uint32_t Kovan_Net_GetMachineFirstPlayer(int32_t machine) {
  return g_xSession.m_axMachines[machine].m_uCount > 0 ? g_xSession.m_axMachines[machine].m_auPlayers[0]
                                                        : kKovanGuidNone;
}
uint32_t Kovan_Net_GetMachinePlayerCount(int32_t machine) { return g_xSession.m_axMachines[machine].m_uCount; }
uint32_t Kovan_Net_GetMachinePlayer(int32_t machine, uint32_t index) {
  if (machine < 0 || machine >= static_cast<int32_t>(kMaxMachines)) return kKovanGuidNone;
  const Machine& entry = g_xSession.m_axMachines[machine];
  return index < entry.m_uCount ? entry.m_auPlayers[index] : kKovanGuidNone;
}

// The one test for what a joiner receives, shared by the immediate send and the paced joins so
// that both cover the same kinds of entity.
bool Kovan_Net_IsEntityForJoiners(const Kovan_ServerEntity* entity) {
  return entity != nullptr && entity->RecreateOnEnable() && entity->IsEnabled() && entity->IsInRange();
}

// Sends everything in one call without pacing, which Kovan_Net_RequestWorld uses for players of
// this machine.
void Kovan_Net_SendWorldToPlayer(uint32_t playerGuid) {
  Kovan_EntityTypeList::Walk walk(Kovan_Entity_GetTables().m_xServerList);
  while (Kovan_Entity* entity = walk.Next()) {
    auto* server = static_cast<Kovan_ServerEntity*>(entity);
    if (Kovan_Net_IsEntityForJoiners(server)) server->SendToMachine(playerGuid, true);
  }
}

void Kovan_Net_SetPlayerReadyCallback(void (*callback)(uint32_t)) { g_xSession.m_pfnPlayerReady = callback; }
void (*Kovan_Net_GetPlayerReadyCallback())(uint32_t) { return g_xSession.m_pfnPlayerReady; }
void Kovan_Net_SetTimeSyncFilter(bool (*filter)(const Kovan_Message*)) { g_xSession.m_pfnTimeSync = filter; }
bool (*Kovan_Net_GetTimeSyncFilter())(const Kovan_Message*) { return g_xSession.m_pfnTimeSync; }

void Kovan_Net_AddSendTime(float seconds) {
  g_xSession.m_fSendAccumulator += seconds;
  // At 60 frames a second five frames add up to 0.083 s and the sixth reaches 0.1 s, so a flush
  // comes every sixth frame. The flag stays up until Kovan_Net_ClearFlush.
  if (g_xSession.m_fSendAccumulator >= kFlushInterval) g_xSession.m_bFlushDue = true;
}

bool Kovan_Net_IsFlushDue() { return g_xSession.m_bFlushDue; }

void Kovan_Net_ClearFlush() {
  g_xSession.m_bFlushDue = false;
  // Time beyond the interval is dropped, not carried over.
  g_xSession.m_fSendAccumulator = 0.0f;
}

void Kovan_Net_WaitForPlayerGuids() {
  g_xSession.m_fSendAccumulator = kWaitSendTime;
  // Makes the next Kovan_Net_EndFrame flush without waiting for the interval.
  g_xSession.m_bFlushDue = true;
  if (Kovan_Net_IsWaitingForGuid() && g_pxFunctions->WaitForOwnGuid != nullptr) g_pxFunctions->WaitForOwnGuid();
  g_xSession.m_bSessionReady = true;
}

bool Kovan_Net_IsSessionReady() { return g_xSession.m_bSessionReady; }

// Only a client waits; the host hands out its own guids at the start.
bool Kovan_Net_IsWaitingForGuid() {
  return g_xSession.m_bStarted && !Kovan_Net_IsHost() && !g_xSession.m_bGuidReceived;
}

void Kovan_Net_ReceiveOwnGuid(uint32_t guid) {
  // The counter restarts at the received guid, so the next guid taken for something other than a
  // player is this same value.
  g_xSession.m_uFirstLocalGuid = g_xSession.m_uLocalGuidCounter = guid;
  g_xSession.m_bGuidReceived = true;
}
