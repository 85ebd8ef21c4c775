#pragma once
// The host's streaming of the world to joining players: a player of another machine
// waits in the pending joins; at most two joins are filled at a time, each sending the
// announcement records of up to 10 networked entities every 0.1 s (a longer frame takes
// the steps it spanned, up to 20), and the game's
// player-ready callback hears when a player has the whole world (or was dropped). Also
// the players for whom replication updates are held back, and the removal of a remote
// player. Main thread only.

#include <cstdint>
#include <vector>

struct Kovan_Message;

inline constexpr int32_t kKovanActiveJoins = 2;
inline constexpr int32_t kKovanJoinEntitiesPerStep = 10;
inline constexpr float kKovanJoinStepSeconds = 0.1f;
inline constexpr int32_t kKovanJoinStepsPerFrame = 20;
inline constexpr uint16_t kKovanMsgReplicationUpdate = 125;
inline constexpr uint16_t kKovanMsgPlayerLeft = 129;
inline constexpr float kKovanRemovedPlayerLinger = 5.0f;

// This machine's players get the world at once; others join the pending joins.
void Kovan_Net_RequestWorld(uint32_t playerGuid);
// The networked entities of the server list, in its walk order (by type).
void Kovan_Net_CollectNetworkedEntities(std::vector<uint32_t>* guids);
// The host's join step of every network frame.
void Kovan_Net_UpdateJoins(float frameSeconds);
void Kovan_Net_CancelJoin(uint32_t playerGuid);
int32_t Kovan_Net_GetPendingJoinCount();
int32_t Kovan_Net_GetActiveJoinCount();
// Drops every join without calling the ready callback (the session's end).
void Kovan_Net_ClearJoins();

void Kovan_Net_SuspendReplication(uint32_t playerGuid);
void Kovan_Net_ResumeReplication(uint32_t playerGuid);
// False for a replication update to a suspended player.
bool Kovan_Net_AcceptsForPlayer(const Kovan_Message* message, uint32_t playerGuid);
// The send path's filter for a remote machine (slot 1 and above): a machine without
// players gets nothing; otherwise the first of its players that accepts the message
// lets it through.
bool Kovan_Net_MachineAcceptsMessage(const Kovan_Message* message, int32_t machine);

// A remote player leaves: message 129 {guid, reason} to its machine and to the server's
// own handler, its machine's connection closes after 5 s, its join is cancelled.
bool Kovan_Net_RemovePlayer(uint32_t playerGuid, uint32_t reason);
