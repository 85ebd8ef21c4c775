#pragma once
// The host's record of every player that announced itself, from its arrival until its
// character is in the world and the game has started for it: accepted (0x80D5), given a
// character, sent the world, ready, then sent the start message 0x80A7 and forgotten. The
// start is sent again to the player's machine every 2 s of real time until the player
// says it has loaded (0x8092) or leaves: without it the joiner waits until it gives up.
// Also the players the session holds back (no replication reaches them until they
// start), and the host's handling of a join, a leave and a spawn request. Host only,
// main thread only.

#include <cstdint>
#include <list>
#include <vector>

struct Kovan_Message;
struct BH_ServerPlayerRecord;

inline constexpr uint16_t kBHMsgPlayerAccepted = 0x80D5;
inline constexpr uint16_t kBHMsgPlayerRegistered = 0x80D6;
inline constexpr uint16_t kBHMsgStart = 0x80A7;
// The reason a player that cannot be admitted is removed with.
inline constexpr uint32_t kBHReasonNotAdmitted = 8;
inline constexpr float kBHJoinFirstCountdown = 30.0f;
inline constexpr float kBHJoinSecondCountdown = 1.0f;
inline constexpr float kBHStartResendSeconds = 2.0f;

enum BH_JoinedState : int32_t {
  kBHJoinedWaiting = 0,
  kBHJoinedAccepted = 1,
  kBHJoinedCharacterMade = 2,
  kBHJoinedAnnounced = 3,
  kBHJoinedReady = 4,
};

struct BH_JoinedPlayer {
  uint32_t m_uGuid = 999;
  int32_t m_iState = kBHJoinedWaiting;
  int32_t m_iTeam = -1;  // -1: not chosen yet
  uint32_t m_uTeamValue = 0;
  int32_t m_iCharacterValue = 0;
};

// A player sent the start, until it says it has loaded.
struct BH_StartedPlayer {
  uint32_t m_uGuid = 0;
  float m_fResendIn = kBHStartResendSeconds;
};

// New records go to the front.
struct BH_JoinedPlayers {
  std::list<BH_JoinedPlayer> m_axRecords;
  std::vector<BH_StartedPlayer> m_axStarted;
  float m_fFirstCountdown = kBHJoinFirstCountdown;
  float m_fSecondCountdown = kBHJoinSecondCountdown;
};
BH_JoinedPlayers& BH_JoinedPlayers_Get();

// A new record at the front; the first countdown restarts when the list was empty.
BH_JoinedPlayer& BH_JoinedPlayers_Add(const BH_JoinedPlayer& record);
BH_JoinedPlayer* BH_JoinedPlayers_Find(uint32_t guid);
// Sends 0x80D5 to the player's machine, moves the record to accepted and makes the
// player's server-side record; whether that record was made.
bool BH_JoinedPlayers_Accept(BH_JoinedPlayer& record);
// The player-ready callback of the host's session: the player has the world.
void BH_JoinedPlayers_OnAnnounced(uint32_t guid);
// Every record gone, each player out of the session's held-back list.
void BH_JoinedPlayers_Clear();
// The joined-player step of every frame (the connection machine's and the front end's):
// moves each record on by its state, runs the countdowns down by the real frame time and
// starts the ready players once they have run out.
void BH_JoinedPlayers_Step(float realSeconds);

// The session's held-back players.
void BH_Session_AddPendingPlayer(uint32_t guid);
void BH_Session_RemovePendingPlayer(uint32_t guid);
bool BH_Session_IsPendingPlayer(uint32_t guid);
void BH_Session_ClearPendingPlayers();

// The host's handling of messages 128 (a player announced itself), 129 (a player left),
// 0x809B (a spawn request) and 0x8092 (a player loaded); false when nothing was done.
bool BH_Host_OnJoin(const Kovan_Message& message);
bool BH_Host_OnLeave(const Kovan_Message& message);
bool BH_Host_OnSpawnRequest(const Kovan_Message& message);
// 0x8092 (the loaded player's guid): its start is sent no more; in multiplayer the player
// is ready and every machine enables its character. False without the player's record
// or character, and in single player.
bool BH_Host_OnPlayerLoaded(const Kovan_Message& message);
// Makes the player's character unless it has a living one; the record moves to
// "character made".
void BH_Host_SpawnPlayerCharacter(BH_JoinedPlayer& record, BH_ServerPlayerRecord* player);
// The next team index back to 1; for tests.
void BH_Host_ResetSpawnCounters();
