#pragma once
// What the world's frame, the area change and the local player ask of the game flow
// (the session record, the connection machine, the menus). The flow installs the table
// in its init and clears it in its shutdown; every null entry answers as a single-player
// session that is not paused, has no local player and plays no level.

#include <cstdint>

class BH_LocalPlayer;

struct BH_GameFlowLink {
  // Single player, game clock stopped, a blocking menu page open.
  bool (*isPausedByMenu)() = nullptr;         // null: false
  bool (*isSinglePlayer)() = nullptr;         // null: true
  // The connection machine is in its Playing state.
  bool (*isConnectionPlaying)() = nullptr;    // null: false
  // The session's local player, null when it has none.
  BH_LocalPlayer* (*localPlayer)() = nullptr;  // null: none
  // The level path of the game setup.
  const char* (*levelPath)() = nullptr;       // null: no level
  void (*setPlayerFaction)(int32_t faction) = nullptr;
  // The team and character the front end chose, sent in spawn requests.
  int32_t (*chosenTeam)() = nullptr;          // null: 0
  int32_t (*chosenCharacter)() = nullptr;     // null: 0
};

// Copies the table; null installs the empty one.
void BH_GameFlow_InstallLink(const BH_GameFlowLink* link);

bool BH_GameFlow_IsPausedByMenu();
bool BH_GameFlow_IsSinglePlayer();
bool BH_GameFlow_IsConnectionPlaying();
BH_LocalPlayer* BH_GameFlow_LocalPlayer();
const char* BH_GameFlow_LevelPath();
void BH_GameFlow_SetPlayerFaction(int32_t faction);
int32_t BH_GameFlow_ChosenTeam();
int32_t BH_GameFlow_ChosenCharacter();
