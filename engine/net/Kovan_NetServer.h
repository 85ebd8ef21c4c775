#pragma once
// The network layer's part of the host's handling of messages addressed to the server:
// it takes the area impulse (117) and the cutscene-skipped notice (152) itself; the
// router hands every other id on to the game's server message handler. Each message
// carries the machine it came from (0 for this machine), so that a client cannot act
// for another machine.

#include <cstdint>

#include "engine/net/Kovan_NetPackedHeader.h"

inline constexpr uint16_t kKovanNetAreaImpulseMessage = 117;
inline constexpr uint16_t kKovanNetCutsceneSkippedMessage = 152;
inline constexpr uint32_t kKovanNetRouteOtherMachines = 10;
inline constexpr uint32_t kKovanNetAreaImpulseBytes = 12;

// What server handling needs from the entities and the session.
struct Kovan_Net_ServerLink {
  // Pushes the physics bodies around the centre entity (the source stands in when the
  // centre names no active entity) by the named impulse definition. Nothing by default.
  void (*AreaImpulse)(uint32_t centre, uint32_t source, uint32_t definitionHash);
  // The machine that holds a player: 0 this machine, -1 none (the default).
  int32_t (*FindPlayerMachine)(uint32_t player);
  // Sends a copy of the message to a route, source kept, stamped now. Default false.
  bool (*SendCopy)(const Kovan_MessageHeader& header, const uint8_t* payload, uint32_t route);
};
void Kovan_Net_InstallServerLink(const Kovan_Net_ServerLink& link);

// A message to route 0 on the host, from `machine` (the router's ServerHandleEngine
// entry). True when the network layer took it: 117 and 152 are taken even when refused,
// so that they never reach the game's handler. The router frees the message.
bool Kovan_Net_ServerHandleEngine(const Kovan_MessageHeader& header, const uint8_t* payload, int32_t machine);
// Whether the last message taken was acted on (false for a refused or malformed one).
bool Kovan_Net_ServerLastActed();
