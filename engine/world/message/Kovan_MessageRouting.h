#pragma once
// Kovan_Message_Send: the one door through which every engine message leaves its
// sender. A destination above 11 is an entity guid; 0..11 are route codes relative to
// this machine and the message's source. Receivers on this machine get the message
// inside the call; remote machines get it through the network layer's send queues.
// Messages received from the network wait in a queue until the next Kovan_Net_Update.

#include <cstdint>

struct Kovan_Message;

inline constexpr uint32_t kKovanRouteServer = 0;
inline constexpr uint32_t kKovanRouteEngineDispatcher = 1;
inline constexpr uint32_t kKovanRouteSourceClient = 2;
inline constexpr uint32_t kKovanRouteSourcePlayer = 3;
inline constexpr uint32_t kKovanRouteLocalReceiver = 4;
inline constexpr uint32_t kKovanRouteAllReceivers = 5;
inline constexpr uint32_t kKovanRouteOtherReceivers = 6;
inline constexpr uint32_t kKovanRouteServerAndAll = 7;
inline constexpr uint32_t kKovanRouteAllMachines = 8;
inline constexpr uint32_t kKovanRouteRemoteMachines = 9;
inline constexpr uint32_t kKovanRouteOtherMachines = 10;
inline constexpr uint32_t kKovanRoutePlayerMachine = 11;
inline constexpr uint32_t kKovanLastRoute = 11;
inline constexpr uint32_t kKovanUnknownMachineReportMs = 300000;

// Delivers by destination; with stamp the time is set to the game time first; with
// freeAfter the message goes back to the pool. The last delivery's answer.
bool Kovan_Message_Send(Kovan_Message* message, bool freeAfter, bool stamp);
// A copy with its own payload, flagged as a copy, sent and freed; 0 when none could be made.
int32_t Kovan_Message_SendCopy(const Kovan_Message* message, uint32_t destination, uint32_t source, bool reliable,
                               bool stamp);
// Always gives the message back.
void Kovan_Message_SendToPlayerMachine(Kovan_Message* message, uint32_t playerGuid);
// The current game time the stamps carry.
float Kovan_Message_GetGameTime();

// The host's handling of route 0: the network layer's engine messages, then the game's
// server handler.
bool Kovan_Net_ServerHandleMessage(Kovan_Message* message);
bool Kovan_Net_DispatchEngineMessage(Kovan_Message* message);
void Kovan_Net_SendToServerQueue(Kovan_Message* message);
void Kovan_Net_SendToMachineQueue(Kovan_Message* message, int32_t machine);
void Kovan_Net_SendToRemoteMachines(Kovan_Message* message);
void Kovan_Net_BroadcastToRemoteMachines(Kovan_Message* message);

// Received messages (they own their payloads). A 124 batch is unwrapped by the network
// layer before it reaches this queue.
void Kovan_Net_QueueReceivedMessage(Kovan_Message* message);
void Kovan_Net_ReleaseReceivedQueue();
// A new session forgets when the unknown-machine report was last printed.
void Kovan_Net_ResetRoutingReport();
int32_t Kovan_Net_GetReceivedCount();

// Start and end of every play frame.
uint32_t Kovan_Net_Update(float frameSeconds);
void Kovan_Net_EndFrame();
