#pragma once
// The message session: whether this machine is networked and whether it hosts (runs the
// server entities), which machines take part, which players sit on each, and how player
// guids are handed out. Single player is a session too (host, not networked, one
// machine, player 1000). The message pool lives from the session's start to its end.
//
// The networked parts (transport, send queues, replication, connections) are reached
// through Kovan_NetMessagingFunctions, which the network layer installs from above;
// without it a networked session routes to nobody remote. Main thread only.

#include <cstdint>

struct Kovan_Message;
class Kovan_ServerEntity;

inline constexpr uint32_t kKovanPlayersPerMachine = 4;
inline constexpr uint32_t kKovanFirstPlayerGuid = 1000;
inline constexpr uint32_t kKovanLastReusedPlayerGuid = 1031;
inline constexpr uint32_t kKovanFreedGuidSlots = 32;
inline constexpr uint32_t kKovanFreedGuidDelayMs = 30000;

using Kovan_Net_MessageHandler = bool (*)(Kovan_Message* message);

// What the network layer adds to the session; any entry may be null (does nothing,
// answers false).
struct Kovan_NetMessagingFunctions {
  // The per-machine send queue for the message's reliability.
  void (*AddToSendQueue)(int32_t machine, Kovan_Message* message);
  void (*FlushSendQueues)();
  // Absorbs an unreliable message of a replicated kind into replicated state.
  bool (*ReplicationAbsorb)(Kovan_Message* message);
  // The engine dispatcher of route 1; without it the client callback gets the message.
  bool (*DispatchEngineMessage)(Kovan_Message* message);
  // The host's handling of route 0 before the game's server handler (pushes, copies).
  bool (*ServerHandleEngine)(Kovan_Message* message);
  void (*TransportStep)();
  void (*StartSession)(bool host, const char* connectAddress);
  void (*EndSession)(bool host);
  void (*CloseMachine)(int32_t machine, float lingerSeconds);
  // Drops every replicated record kept for the guid (server and client destructors).
  void (*ForgetGuid)(uint32_t guid);
  // A client runs the network until its guid message arrives or the host is out of reach.
  void (*WaitForOwnGuid)();
  // The networked host's replication: its change collection every frame, its streams
  // sent when a flush is due.
  void (*PrepareReplication)();
  void (*SendReplication)();
};
void Kovan_Net_SetMessagingFunctions(const Kovan_NetMessagingFunctions* functions);
const Kovan_NetMessagingFunctions& Kovan_Net_GetMessagingFunctions();
// The replication layer forgets the guid (nothing without the network layer).
void Kovan_Net_ForgetGuid(uint32_t guid);

struct Kovan_NetSessionSettings {
  bool m_bNetworked = false;
  bool m_bHost = true;
  Kovan_Net_MessageHandler m_pfnServerHandler = nullptr;
  Kovan_Net_MessageHandler m_pfnClientCallback = nullptr;
  uint32_t m_uLocalPlayers = 1;
  uint32_t m_uCapacity = 1;
  uint32_t m_uMachineCount = 1;
  const char* m_pszConnectAddress = nullptr;
};

bool Kovan_Net_SessionStart(const Kovan_NetSessionSettings& settings);
void Kovan_Net_SessionEnd();
bool Kovan_Net_HasSession();

bool Kovan_Net_IsNetworked();
// The server handler is present.
bool Kovan_Net_IsHost();
// The client dispatch callback is present.
bool Kovan_Net_HasClientSide();
Kovan_Net_MessageHandler Kovan_Net_GetClientCallback();
Kovan_Net_MessageHandler Kovan_Net_GetServerHandler();

uint32_t Kovan_Net_GetLocalPlayerGuid();
void Kovan_Net_ResetLocalGuidCounter();
uint32_t Kovan_Net_NextGuid(bool forPlayer);
uint32_t Kovan_Net_TakeFreedGuid();
uint32_t Kovan_Net_GetFreedGuidCount();

// Machines: slot 0 is this machine. -1 when no slot is left.
int32_t Kovan_Net_AddMachine(uint32_t capacity);
void Kovan_Net_AddPlayerToMachine(uint32_t guid, int32_t machine);
bool Kovan_Net_RemoveMachine(int32_t machine);
// The host's answer to a machine's connection closing: the game hears that each of its
// players left, then the machine is removed.
bool Kovan_Net_OnConnectionClosed(int32_t machine);
int32_t Kovan_Net_FindPlayerMachine(uint32_t guid, bool includePending);
bool Kovan_Net_MachineHasPlayer(int32_t machine, uint32_t guid);
uint32_t Kovan_Net_GetPlayerGuid(uint32_t index);
uint32_t Kovan_Net_GetPlayerCount();
// The most players the session takes.
uint32_t Kovan_Net_GetPlayerCapacity();
uint32_t Kovan_Net_GetLargestPlayerCount();
// Machine slots in use, most recent first: index i of that walk.
int32_t Kovan_Net_GetMachinesInUse();
int32_t Kovan_Net_GetMachineInUse(int32_t walkIndex);
uint32_t Kovan_Net_GetMachineSlotCount();
uint32_t Kovan_Net_GetMachineFirstPlayer(int32_t machine);
uint32_t Kovan_Net_GetMachinePlayerCount(int32_t machine);
// The machine's index-th player; 999 beyond its count.
uint32_t Kovan_Net_GetMachinePlayer(int32_t machine, uint32_t index);

// Every networked entity's announcement to the player's machine (Kovan_NetJoins streams
// it to remote players).
void Kovan_Net_SendWorldToPlayer(uint32_t playerGuid);
bool Kovan_Net_IsEntityForJoiners(const Kovan_ServerEntity* entity);
void Kovan_Net_SetPlayerReadyCallback(void (*callback)(uint32_t playerGuid));
void (*Kovan_Net_GetPlayerReadyCallback())(uint32_t playerGuid);
void Kovan_Net_SetTimeSyncFilter(bool (*filter)(const Kovan_Message* message));
bool (*Kovan_Net_GetTimeSyncFilter())(const Kovan_Message* message);

// The send accumulator: a flush falls due at 0.09 s.
void Kovan_Net_AddSendTime(float seconds);
bool Kovan_Net_IsFlushDue();
void Kovan_Net_ClearFlush();
void Kovan_Net_WaitForPlayerGuids();
// A client that has not yet been told its guid (message 127).
bool Kovan_Net_IsWaitingForGuid();
// Message 127 on a client: the first local player guid and the local guid counter.
void Kovan_Net_ReceiveOwnGuid(uint32_t guid);
bool Kovan_Net_IsSessionReady();
