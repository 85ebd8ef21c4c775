#pragma once
// The party: a small group of players that moves between lobbies together. It has a TCP
// server and client pair of its own, separate from the lobby's: the leader's party server
// accepts the members (the leader's own client through the loopback address), keeps the
// member list and relays every change; the leader sends its lobby to the members, who
// follow it. Every machine with online services running has a party, so a solo player
// leads a party of one. Joining another player's party needs the leader's address from
// the platform, which this one never gives (0.0.0.0, port 0), so a join attempt keeps
// failing until its timer runs out. When migration is allowed, a member whose leader
// leaves changes leader: the deputy (or the member of the smallest id) serves, the others
// come back to it by the platform's leader address. Nothing in this program allows
// migration, so there a member whose leader leaves fails instead.
//
// Messages (16-bit types of the party link; lengths checked before anything is read):
//   4096 leader -> member   204  the leader's lobby, a search result record to follow
//   4097 leader -> member   4/0  the leader left its lobby (its error code; none: no lobby)
//   4098 leader -> all      88   a member record
//   4099 leader -> others   4    a member removed (its member id)
//   4100 leader -> all      8    a member's flags (member id, deputy and microphone bits,
//                                voice channel, option byte)
//   4101 member -> leader   2    the member's status (voice channel, microphone)
// Refusals and close reasons are owner reasons of the TCP link (3: refused).

#include <cstdint>

#include "engine/net/Kovan_NetOnline.h"

inline constexpr int32_t kKovanPartyCapacity = 8;
inline constexpr int32_t kKovanPartyNameChars = 32;
inline constexpr size_t kKovanPartyRecordBytes = 88;
inline constexpr size_t kKovanPartyJoinRequestBytes = 88;
inline constexpr size_t kKovanPartyFlagsBytes = 8;

enum Kovan_PartyMessage : uint16_t {
  kKovanPartyMessageLobby = 4096,
  kKovanPartyMessageLobbyLeft = 4097,
  kKovanPartyMessageRecord = 4098,
  kKovanPartyMessageRemoved = 4099,
  kKovanPartyMessageFlags = 4100,
  kKovanPartyMessageStatus = 4101,
};

enum Kovan_PartyState : int32_t {
  kKovanPartyStateNone = 0,
  kKovanPartyStateCreating = 1,
  kKovanPartyStateJoiningOwn = 2,
  kKovanPartyStateJoiningOther = 3,
  kKovanPartyStateLeaving = 4,
  kKovanPartyStateFailed = 5,
  kKovanPartyStateLeaderChange = 6,
  kKovanPartyStateInParty = 7,
  kKovanPartyStateInLobbySession = 8,
  kKovanPartyStateInLobby = 9,
};

enum Kovan_PartyMemberFlag : uint8_t {
  kKovanPartyMemberLeader = 1,
  kKovanPartyMemberDeputy = 2,
  kKovanPartyMemberMicrophone = 4,
  kKovanPartyMemberKey = 8,  // clear: a lobby sent to this member carries invite key 0
};

struct Kovan_PartyMember {
  Kovan_PlatformMemberId platformId;
  char16_t name[kKovanPartyNameChars] = {};
  uint32_t memberId = 0;  // the party server's connection id
  uint8_t flags = 0;
  uint8_t voiceChannel = 0;
  uint8_t optionByte = 0;
  bool dirty = false;  // its flags update is still to be sent
  bool local = false;  // this machine's player

  bool Has(uint8_t flag) const { return (flags & flag) != 0; }
  void Set(uint8_t flag, bool on) { flags = on ? (flags | flag) : (flags & ~flag); }
};

void Kovan_Party_WriteRecord(const Kovan_PartyMember& member, uint8_t out[kKovanPartyRecordBytes]);
Kovan_PartyMember Kovan_Party_ReadRecord(const uint8_t in[kKovanPartyRecordBytes]);
// This machine's request to join a party: its id, its player's name, voice channel,
// microphone and option flag.
void Kovan_Party_BuildJoinRequest(uint8_t out[kKovanPartyJoinRequestBytes]);

// What the party's links hand on: the server's join requests (answering 0 to accept, else
// the close reason), accepted connections, closes and members' messages, and the
// client's messages and close from its leader. The links call them; a replay may too.
uint32_t Kovan_PartyServer_Hello(uint32_t connectionId, uint16_t length, const uint8_t* request);
void Kovan_PartyServer_Connected(uint32_t connectionId);
void Kovan_PartyServer_Closed(uint32_t connectionId);
void Kovan_PartyServer_Message(uint32_t connectionId, uint16_t type, uint16_t length, const uint8_t* data);
void Kovan_PartyClient_Message(uint16_t type, uint16_t length, const uint8_t* data);
void Kovan_PartyClient_Closed(uint32_t ownerReason);

// The party port: 0 lets the system choose.
void Kovan_Party_Init(uint16_t port);
// Once a frame, from the lobby's update.
void Kovan_Party_Update();
void Kovan_Party_Shutdown();
// Cleared by Init.
void Kovan_Party_SetMigrationAllowed(bool allowed);
bool Kovan_Party_IsOn();
int32_t Kovan_Party_State();

// True while the party server listens.
bool Kovan_Party_IsLeader();
// The port the party server listens on, 0 without one.
uint16_t Kovan_Party_GetServerPort();
int32_t Kovan_Party_GetMemberCount();
// False before the party forms, while it leaves and after it failed.
bool Kovan_Party_HasMemberList();
// Null for an index out of range.
const Kovan_PartyMember* Kovan_Party_GetMember(int32_t index);
// The lobby session asks: a member that does not lead its party follows the leader and
// creates or joins no lobby by itself.
bool Kovan_Party_AllowsLobby();
// Leaves the party (a leader of a party of one keeps it).
void Kovan_Party_Leave();
// Leader only: closes a member's connection with 3; never the leader's own.
bool Kovan_Party_CanRemoveMember(int32_t index);
bool Kovan_Party_RemoveMember(int32_t index);
// Leader only: the member at the index becomes the one deputy; true when anything changed.
bool Kovan_Party_Deputise(int32_t index);
const Kovan_PartyMember* Kovan_Party_FindLeader();
// The member flagged deputy (the last in list order), else the one with the smallest
// member id; leaders are skipped unless asked for.
const Kovan_PartyMember* Kovan_Party_FindDeputy(bool includeLeaders);
// The player accepted another party's invitation.
void Kovan_Party_RequestJoin();
// The local player's voice status changed: it goes to the leader on the next sync.
void Kovan_Party_SetLocalStatus(uint8_t voiceChannel, bool microphone);

// From the lobby session, on the leader: its lobby for every member to follow, and the
// code it left its lobby with.
void Kovan_Party_NotifyLobby();
void Kovan_Party_NotifyLobbyLeft(int32_t code);
// The game is told the code a member's leader left its lobby with (0 when none came).
// Kept across party starts; null for none.
void Kovan_Party_SetLobbyLeftHook(void (*hook)(int32_t code));
