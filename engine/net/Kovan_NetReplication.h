#pragma once
// Replication streams: on the host, unreliable messages whose (id, sender type) has a
// field list are absorbed into per-entity sending states, and only the changed fields
// are written into bit streams, one per receiving player (or one shared stream); each
// stream leaves as message 125 at the end of the host's pass. A receiver decodes
// message 125 record by record and delivers each record to the client entity as the
// whole message again. Far entities reach a player's stream less often.

#include <cstddef>
#include <cstdint>

#include "engine/core/math/Kovan_Vector.h"
#include "engine/net/Kovan_NetPackedHeader.h"

inline constexpr uint16_t kKovanNetReplicationMessage = 125;
inline constexpr uint16_t kKovanNetDefaultReplicatedId = 122;
inline constexpr size_t kKovanNetStreamBytes = 1024;
inline constexpr uint32_t kKovanNetFullStateCode = 63;
inline constexpr uint32_t kKovanNetEndOfFieldsCode = 62;
inline constexpr uint32_t kKovanNetRouteClientEntity = 2;
inline constexpr uint32_t kKovanNetRouteRemoteMachines = 9;
inline constexpr uint32_t kKovanNetRoutePlayersMachine = 11;

// What replication needs from the session and the entities above it. Null entries
// answer as named.
struct Kovan_Net_ReplicationLink {
  // Players of the session, by index (0 and 999 by default).
  int32_t (*PlayerCount)();
  uint32_t (*PlayerAt)(int32_t index);
  // Whether a player lives on another machine (default false: nothing is sent).
  bool (*IsRemotePlayer)(uint32_t player);
  // The placed position of an entity (default none: the viewer is unknown).
  bool (*EntityPosition)(uint32_t entity, Kovan_Vector3* position);
  // Whether an entity asks to be updated less often when far (default false).
  bool (*UsesDistanceScheduling)(uint32_t entity);
  // The full-state interval of an entity type in seconds (default 5.0).
  float (*ReplicationInterval)(uint16_t type);
  // Asks the type registry to register the field list of (id, type); default false.
  bool (*RegisterList)(uint16_t id, uint16_t type);
  // Message 125 leaving (header and payload); and a decoded message for the client.
  void (*SendStream)(const Kovan_MessageHeader& header, const uint8_t* payload);
  void (*DeliverToClient)(const Kovan_MessageHeader& header, const uint8_t* payload);
  // The session's clock in seconds (default the engine's millisecond clock).
  float (*Now)();
};
void Kovan_NetReplication_InstallLink(const Kovan_Net_ReplicationLink& link);

void Kovan_NetReplication_Init();
void Kovan_NetReplication_Shutdown();
// Engine reset between levels: every list and instance destroyed, streams not ready.
void Kovan_NetReplication_Reset();
void Kovan_NetReplication_AllowPerPlayer(bool allowed);
void Kovan_NetReplication_SetPerPlayer(bool on);
bool Kovan_NetReplication_IsPerPlayer();
void Kovan_NetReplication_SetDefaultType(uint16_t type);

// The host's absorb step; true when replication took the message (or dropped it as
// malformed), false when the caller must send it the ordinary way.
bool Kovan_NetReplication_ReceiveMessage(const Kovan_MessageHeader& header, const uint8_t* payload);
void Kovan_NetReplication_PrepareStreams();
void Kovan_NetReplication_FlushStreams();
// The receiver of message 125. Never reads past `length`.
void Kovan_NetReplication_DecodeStream(const uint8_t* payload, size_t length, float messageTime);
void Kovan_NetReplication_RemoveEntity(uint32_t entity);

// For tests and statistics.
int32_t Kovan_NetReplication_StreamCount();
// The entity records written into stream `index` since it was prepared.
int32_t Kovan_NetReplication_StreamRecords(int32_t index);
uint64_t Kovan_NetReplication_StreamBits(int32_t index);
bool Kovan_NetReplication_HasReceiveState(uint16_t id, uint16_t type, uint32_t entity);
