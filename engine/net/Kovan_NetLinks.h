#pragma once
// The tables through which the network library reaches the layers above it: the
// session (machines, players, message delivery) and the game (version word, identity,
// host information, admission). Each is installed by its owner at start-up and
// cleared by installing an empty table; a null entry does nothing or gives the default
// named beside it, so the library runs with no session and no game installed.

#include <cstdint>

#include "engine/net/Kovan_NetPackedHeader.h"

class Kovan_NetConnection;
struct Kovan_NetConnectRequest;

struct Kovan_Net_SessionLink {
  // An engine message arrived on a connection; `machine` is the connection's machine
  // slot (-1 before admission). Nothing by default.
  void (*DeliverMessage)(const Kovan_MessageHeader& header, const uint8_t* payload, int32_t machine);
  // Whether unreliable engine messages are taken yet. Default false.
  bool (*ExchangesMessages)();
  // Whether this machine hosts the session (the simulator settings F00C are for clients
  // only). Default false.
  bool (*IsHost)();
  // Machine slots in use and their capacity, players and their capacity. Default 0:
  // without a session there is no room for anyone.
  int32_t (*MachinesInUse)();
  int32_t (*MachineCapacity)();
  int32_t (*PlayerCount)();
  int32_t (*PlayerCapacity)();
  // A connect request passed every check and F003 went out: the session takes a
  // machine slot (Kovan_NetConnection::AttachMachine). Nothing by default.
  void (*AdmitMachine)(Kovan_NetConnection* connection, const Kovan_NetConnectRequest& request);
  // The host accepted this machine (F003) / rejected it with a reason (F004).
  void (*ConnectAccepted)(Kovan_NetConnection* connection);
  void (*ConnectRejected)(Kovan_NetConnection* connection, uint32_t reason);
  // A closed connection leaves the link: on the accepting side its machine is lost (only
  // for a connection that was admitted as a machine), on the connecting side the server
  // connection is gone.
  void (*MachineLost)(Kovan_NetConnection* connection);
  void (*ServerConnectionGone)(Kovan_NetConnection* connection);
  // The link failed and was forgotten: the session clears its connected flags.
  void (*LinkForgotten)();
};

inline constexpr uint16_t kKovanNetDefaultVersion = 50585;
inline constexpr uint32_t kKovanNetDefaultHostInfoBytes = 108;

struct Kovan_Net_GameLink {
  // The network version word. Default 50585.
  uint16_t (*NetworkVersion)();
  // The game identity value carried by F000 and F001. Default 0.
  uint32_t (*GameIdentity)();
  // Refreshes and gives the host information block sent in F001. Default: a zeroed
  // 108-byte block whose first word is 108.
  const uint8_t* (*RefreshHostInfo)(uint32_t* length);
  // Extra bytes a connect request carries after its record. Default 0.
  uint32_t (*ConnectExtraSize)();
  // Whether a connect request is accepted; a refusal gives its reason. Default: accepted.
  bool (*AcceptConnection)(const uint8_t* request, uint32_t size, uint32_t* reason);
  // Whether the host's handler of a game message takes its source as the player it acts
  // for (then only that player's machine may send it). Default false.
  bool (*TakesSourceAsPlayer)(uint16_t id);
};

// The online lobby's answers (installed while online services run).
struct Kovan_Net_LobbyLink {
  // Whether discovery and admission run in lobby mode. Default false.
  bool (*LobbyMode)();
  // Whether a connecting machine's 16-byte identity is a member of the lobby. Default false.
  bool (*HasMember)(const uint8_t* memberId);
  // The lobby's part of a host reply: member count (82), size (83), lobby port (86) and
  // the settings block (92). Nothing by default.
  void (*FillHostReply)(uint8_t* reply);
  // Whether a discovered lobby host is listed at its advertised lobby port rather than
  // the port its reply came from (not while looking for a match's host). Default true.
  bool (*ListsLobbyPort)();
  // The host made the player of a connecting machine (its 16-byte identity). Nothing by
  // default.
  void (*PlayerMade)(const uint8_t* memberId, uint32_t guid);
};

void Kovan_Net_InstallLobbyLink(const Kovan_Net_LobbyLink& link);
bool Kovan_Net_LobbyMode();
bool Kovan_Net_LobbyHasMember(const uint8_t* memberId);
void Kovan_Net_LobbyFillHostReply(uint8_t* reply);
bool Kovan_Net_LobbyListsLobbyPort();
void Kovan_Net_LobbyPlayerMade(const uint8_t* memberId, uint32_t guid);

void Kovan_Net_InstallSessionLink(const Kovan_Net_SessionLink& link);
void Kovan_Net_InstallGameLink(const Kovan_Net_GameLink& link);
const Kovan_Net_SessionLink& Kovan_Net_Session();

// The game link's answers, defaults included.
uint16_t Kovan_Net_NetworkVersion();
uint32_t Kovan_Net_GameIdentity();
const uint8_t* Kovan_Net_RefreshHostInfo(uint32_t* length);
uint32_t Kovan_Net_ConnectExtraSize();
bool Kovan_Net_AcceptConnection(const uint8_t* request, uint32_t size, uint32_t* reason);
bool Kovan_Net_TakesSourceAsPlayer(uint16_t id);

// The session link's questions, defaults included.
bool Kovan_Net_SessionExchangesMessages();
bool Kovan_Net_SessionIsHost();
int32_t Kovan_Net_SessionMachinesInUse();
int32_t Kovan_Net_SessionMachineCapacity();
int32_t Kovan_Net_SessionPlayerCount();
int32_t Kovan_Net_SessionPlayerCapacity();
