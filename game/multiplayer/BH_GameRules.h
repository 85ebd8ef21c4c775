#pragma once
// The rule values of a game type, read from the property database's "Multiplayer" sets
// ("DeathMatch" to "Team-NoExplosives", one a game type); a set overwrites only the keys
// it (or a parent) holds, and a missing set leaves every value as it was. Three of the
// values are console variables. Main thread only.

#include <cstdint>

// The set of each game type, by name hash ("DeathMatch" for a type without one).
uint32_t BH_GameRules_SetForGameType(int32_t gameType);
// False when the set does not exist.
bool BH_GameRules_ReadSet(uint32_t setHash);
void BH_GameRules_LoadDefault();
void BH_GameRules_LoadForGameType();
// "BH.GameRules.MaxNumberOfPlayers", "BH.GameRules.FriendlyFireOn" and
// "BH.GameRules.DroppedWeaponTimeout", each when absent.
void BH_GameRules_Register();
