#pragma once
// The online lobby record: at most one per process, kept by its host and copied to every
// member. It holds the lobby settings (the 112 bytes clients receive whole), up to eight
// members compacted at the front, two team lists of member indices, and the host-side
// rules that place joiners into teams, keep parties together and reserve places for
// party guests that are still on their way.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/net/online/Kovan_HostRating.h"
#include "engine/net/online/Kovan_LobbyMember.h"

inline constexpr int32_t kKovanLobbyMaxMembers = 8;
inline constexpr size_t kKovanLobbySettingsBlockBytes = 96;
inline constexpr size_t kKovanLobbySettingsBytes = 112;
inline constexpr uint32_t kKovanLobbyReservationMs = 20000;
inline constexpr uint8_t kKovanLobbyAutomatchOpen = 0x80;

// The lobby's phase, set by the host and followed by the clients.
enum Kovan_LobbyPhase : uint8_t {
  kKovanLobbyPhasePreGame = 0,
  kKovanLobbyPhaseStarting = 4,
  kKovanLobbyPhaseStarted = 5,
  kKovanLobbyPhaseInGame = 6,
  kKovanLobbyPhaseEnding = 7,
};

class Kovan_Lobby {
 public:
  // Size 0 means 8; private slots are cut to the size.
  Kovan_Lobby(uint8_t size, uint8_t privateSlots, const uint8_t settings[kKovanLobbySettingsBlockBytes],
              Kovan_HostMetric* const* metrics);

  // Settings (the 112-byte message, in this order).
  uint32_t sessionId = 0;
  int32_t hostMemberId = 0;
  uint8_t phase = 0;
  uint8_t size = 8;
  uint8_t privateSlots = 0;
  uint8_t teams = 0;
  uint8_t automatch = 0;
  uint8_t settings[kKovanLobbySettingsBlockBytes] = {};

  Kovan_HostRating rating;
  bool settingsDirty = false;
  bool platformUpdatePending = false;
  float lastPlatformUpdate = 0.0f;
  // Whether this machine hosts the record (it decides slot kinds, teams and parties).
  bool hosting = false;

  void WriteSettings(uint8_t out[kKovanLobbySettingsBytes]) const;
  void ReadSettings(const uint8_t in[kKovanLobbySettingsBytes]);
  void SetPhase(uint8_t value);

  int32_t MemberCount() const { return count_; }
  Kovan_LobbyMember* Member(int32_t index) const;
  Kovan_LobbyMember* FindByMemberId(uint32_t memberId) const;
  int32_t IndexOfMemberId(uint32_t memberId) const;
  Kovan_LobbyMember* FindByPlatformId(const Kovan_PlatformMemberId& id) const;
  Kovan_LobbyMember* FindPlayerByGuid(uint32_t guid) const;
  Kovan_LobbyMember* FindLocal() const;
  Kovan_LobbyMember* FindHost() const;

  // A member from its wire record; null when refused (duplicate id, full, or on the host
  // without a free slot kind).
  Kovan_LobbyMember* AddMember(const uint8_t record[kKovanLobbyMemberRecordBytes]);
  // A received record over an existing member (a host change's copy).
  void Refill(Kovan_LobbyMember* member, const uint8_t record[kKovanLobbyMemberRecordBytes]);
  void RemoveMember(int32_t index);
  void RemoveMemberId(uint32_t memberId);
  void SetMemberTeam(Kovan_LobbyMember* member, uint8_t team);

  int32_t TeamSize(int32_t team) const;
  Kovan_LobbyMember* TeamMember(int32_t team, int32_t position) const;
  // Team 0/1 for a joining party of n players, or 2 to refuse.
  uint8_t ChooseJoinTeam(const Kovan_PlatformMemberId& partyLeader, int32_t n, bool consumedReservation);
  void Rebalance();

  // Host: takes one reserved place of the joiner's party; the reserving member, or null.
  Kovan_LobbyMember* ConsumeReservation(const Kovan_PlatformMemberId& partyLeader);
  int32_t FreePlaces() const;
  void UpdatePartySizes();
  void ExpireReservations(uint32_t nowMs);
  // The member the lobby would be handed to; whether the local one rates best.
  Kovan_LobbyMember* BestHost() const;
  bool LocalRatesBest() const;

 private:
  struct TeamList {
    std::vector<uint32_t> indices;
    uint32_t capacity = 0;
    void Add(uint32_t index);
    void Remove(uint32_t index);
  };
  void FillNew(Kovan_LobbyMember* member, const uint8_t record[kKovanLobbyMemberRecordBytes]);
  void AssignSlotKind(Kovan_LobbyMember* member) const;
  int32_t Target() const;
  int32_t Room(int32_t team) const;
  int32_t MostRoomExcept(int32_t except) const;
  void MoveParty(int32_t from, int32_t to, const Kovan_PlatformMemberId& leader, int32_t most);
  bool MoveOne(int32_t big, int32_t small);
  void ReassignParties();

  std::unique_ptr<Kovan_LobbyMember> members_[kKovanLobbyMaxMembers];
  int32_t count_ = 0;
  TeamList teamLists_[2];
};

// The process's lobby (null when none); Set takes ownership and replaces any other.
Kovan_Lobby* Kovan_Lobby_Get();
// The same record for the engine's callers; whether it carries that session id.
Kovan_Lobby* Kovan_Lobby_GetActive();
bool Kovan_Lobby_HasId(uint32_t sessionId);
void Kovan_Lobby_Set(std::unique_ptr<Kovan_Lobby> lobby);
void Kovan_Lobby_Destroy();

Kovan_LobbyMember* Kovan_Lobby_GetMember(int32_t index);
int32_t Kovan_Lobby_GetMemberCount();
int32_t Kovan_Lobby_GetTeamCount();
int32_t Kovan_Lobby_GetTeamSize(int32_t team);
Kovan_LobbyMember* Kovan_Lobby_GetTeamMember(int32_t team, int32_t position);
Kovan_LobbyMember* Kovan_Lobby_FindLocalMember();
Kovan_LobbyMember* Kovan_Lobby_FindHostMember();
bool Kovan_Lobby_HasMember(const Kovan_PlatformMemberId& id);
// Host only: the player the engine session made for that machine.
void Kovan_Lobby_SetMemberGuid(const Kovan_PlatformMemberId& id, uint32_t guid);
void Kovan_Lobby_SetLocalMemberGuid(uint32_t guid);
bool Kovan_Lobby_IsMemberMuted(const Kovan_PlatformMemberId& id);
// The largest party in the lobby (at least 1).
int32_t Kovan_Lobby_LargestPartySize();
// The team auto-balance switch of the pre-game (the front end's).
void Kovan_Lobby_SetAutoBalance(bool on);
