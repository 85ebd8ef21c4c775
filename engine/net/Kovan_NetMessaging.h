#pragma once
// The network side of the message session. It installs the session's messaging table
// (messages for other machines go into per-machine, per-reliability send queues; the
// transport step runs the link and starts a requested connection) and fills the link's
// session table from the session (admission hands out player guids by message 127, a
// client keeps its connect result and the reason it lost the host). Received messages
// carry the machine slot they came from. Main thread only, except that any thread may
// send: a send off the main thread goes out alone at the main thread's next network step.

#include <cstdint>

#include "engine/net/Kovan_NetPackedHeader.h"

struct Kovan_Message;

// Installed at engine start, cleared at shutdown.
void Kovan_NetMessaging_Install();
void Kovan_NetMessaging_Uninstall();

// The header a message travels with: its fields, its length and its reliable bit.
Kovan_MessageHeader Kovan_Net_HeaderOf(const Kovan_Message& message);

// Every machine's queues go out now.
void Kovan_Net_FlushAllQueues();

// Messages waiting in a machine's batch; messages sent off the main thread that wait
// for the next network step.
int32_t Kovan_NetMessaging_QueuedCount(int32_t machine, bool reliable);
int32_t Kovan_NetMessaging_ThreadSendCount();

// A client: connected to the host; the reason it could not connect or lost the host
// (0 while none is known).
bool Kovan_NetMessaging_IsConnected();
uint32_t Kovan_NetMessaging_DisconnectReason();
// Received messages refused before they reached the session (unadmitted senders,
// oversized payloads, batch members that cannot be read).
uint32_t Kovan_NetMessaging_DroppedCount();
// Of those, the messages refused because their sender may not send them (the log tells
// each message id and machine once).
uint32_t Kovan_NetMessaging_RefusedCount();
// Message 129 for this machine: no longer connected, with the carried reason when the
// message had one.
void Kovan_NetMessaging_PlayerRemoved(bool hasReason, uint32_t reason);

// Whether a received message may come from machine slot `machine`. A client takes
// messages from the host only. The host takes from a client only messages for the
// server (route 0), for the source's player (route 3) and for entities; a source that
// is a session player must be one of the machine's players, as must the source of
// route 3, of message 126, of a route-0 message whose handler acts for its source (the
// game link says which) and the player named by message 128; messages 129 and 117 only
// the host makes; a message for an entity from none of the machine's players (the
// entity itself included) needs the game's word (its accept hook, given the machine).
// The payload is read only within `payloadBytes`.
bool Kovan_Net_AcceptsFromMachine(const Kovan_MessageHeader& header, const uint8_t* payload, uint32_t payloadBytes,
                                  int32_t machine);

// The disconnect reason a lost server connection's close code gives; 0 for none.
uint32_t Kovan_Net_ReasonFromCloseCode(uint32_t closeCode);
