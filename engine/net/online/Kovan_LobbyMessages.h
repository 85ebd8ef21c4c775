#pragma once
// The lobby's protocol over the framed TCP link: the join request a joiner presents,
// the host's answer (an owner reason: 0 accept, 3 refused, 6 full, 8 game in progress),
// the five messages (0 settings, 1 status, 2 member record, 3 member update, 4 member
// removed), the order the host sends them in, how each side applies them and only from
// whom, and how a closed connection becomes a lobby error code.

#include <cstddef>
#include <cstdint>

inline constexpr size_t kKovanLobbyJoinRequestBytes = 128;
inline constexpr size_t kKovanLobbyRejoinBytes = 40;
inline constexpr size_t kKovanLobbyStatusBytes = 24;

enum Kovan_LobbyMessageType : uint16_t {
  kKovanLobbyMessageSettings = 0,
  kKovanLobbyMessageStatus = 1,
  kKovanLobbyMessageRecord = 2,
  kKovanLobbyMessageUpdate = 3,
  kKovanLobbyMessageRemoved = 4,
};

enum Kovan_LobbyAcceptCode : uint32_t {
  kKovanLobbyAccept = 0,
  kKovanLobbyRefused = 3,
  kKovanLobbyFull = 6,
  kKovanLobbyInProgress = 8,
};

// The local player's join request.
void Kovan_Lobby_BuildJoinRequest(uint32_t inviteKey, uint8_t out[kKovanLobbyJoinRequestBytes]);
// The local player's rejoin payload for a lobby changing host: its platform id alone.
void Kovan_Lobby_BuildRejoin(uint8_t out[kKovanLobbyRejoinBytes]);
// Connects the lobby client to the lobby's new host with the rejoin payload.
void Kovan_Lobby_Rejoin(uint32_t address, uint16_t port);
// The 24-byte status of the local player.
void Kovan_Lobby_BuildStatus(uint8_t out[kKovanLobbyStatusBytes]);

// Host side (the lobby server's callbacks).
uint32_t Kovan_LobbyHost_Hello(uint32_t connectionId, uint16_t length, const uint8_t* data);
void Kovan_LobbyHost_Message(uint32_t connectionId, uint16_t type, uint16_t length, const uint8_t* data);
void Kovan_LobbyHost_Closed(uint32_t connectionId);
// Client side (the lobby client's callbacks).
void Kovan_LobbyClient_Message(uint16_t type, uint16_t length, const uint8_t* data);
void Kovan_LobbyClient_Closed(uint32_t ownerReason);

// Host: what changed goes out (updates, new members' records, settings).
void Kovan_Lobby_Sync();
// Every member: the status, at most once a second, once the host has answered.
void Kovan_Lobby_SendStatus(float frameSeconds);
// Host: its own client joins its own server through the loopback address (rejoins it
// while the lobby changes host).
void Kovan_Lobby_SelfJoin();
// Host: the member leaves the lobby, the others are told and its connection closed (3).
void Kovan_Lobby_Kick(uint32_t memberId);
// The game's team rule, asked before the host moves a member to the team its status
// requests; without one no status moves a member.
void Kovan_Lobby_SetTeamCheck(bool (*canJoinTeam)(uint8_t team));
bool Kovan_Lobby_TeamChangeAllowed(uint8_t team);
// Error code and whether a host change may follow, for a closed client connection.
int32_t Kovan_Lobby_ErrorForClosed(uint32_t ownerReason, bool* hostChangeAllowed);
