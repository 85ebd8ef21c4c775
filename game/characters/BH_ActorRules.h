#pragma once
// What the actors' damage and hostility rules ask of the game: whether a multiplayer
// match is running, whether it plays in teams with friendly fire, and a player's team;
// what the client actors' network state asks: the match type, whether this machine runs
// the server and whether an actor is the local player's; and where a match's kills are
// scored (the multiplayer rules). The defaults ask the game flow,
// the multiplayer rules and the host's joined players; tests install their own answers
// (an entry left null keeps its default).

#include <cstdint>

inline constexpr int32_t kBHNoTeam = -1;

struct BH_DamageEvent;

struct BH_ActorRules {
  bool (*IsMultiplayer)() = nullptr;
  bool (*IsMatchInProgress)() = nullptr;
  bool (*IsFriendlyFireOn)() = nullptr;
  bool (*IsTeamGame)() = nullptr;
  // kBHNoTeam when the player is unknown.
  int32_t (*TeamOf)(uint32_t playerGuid) = nullptr;
  // The multiplayer match type, 0 to 9.
  int32_t (*MatchTypeIndex)() = nullptr;
  bool (*RunsServer)() = nullptr;
  bool (*IsLocalPlayerActor)(uint32_t actorGuid) = nullptr;
  void (*ScoreKill)(uint32_t victim, const BH_DamageEvent& report) = nullptr;
  // The game's difficulty, 0 to 2; an actor's definition gives health by it.
  int32_t (*Difficulty)() = nullptr;
};

// Null puts the defaults back.
void BH_ActorRules_Set(const BH_ActorRules* rules);
const BH_ActorRules& BH_ActorRules_Get();
