#pragma once
// The weapon and explosive dialogues: two small HUD pages, each a two-place cursor over
// the choices of the local character's groups, that close themselves a few seconds of
// game time after the last step (so a paused game keeps them up). The weapon cursor
// starts on its second place, the explosive one on its first.

#include <cstdint>

inline constexpr int32_t kBHHudWeaponDialogue = 20;
inline constexpr int32_t kBHHudExplosiveDialogue = 21;

// The dialogues' console commands (permanent), registered by the in-game menus' init.
void BH_WeaponDialogues_Register();
// As at start-up (tests and the menus' reset).
void BH_WeaponDialogues_Reset();

int32_t BH_WeaponSelect_GetCursor();
int32_t BH_ExplosiveSelect_GetCursor();
float BH_WeaponDialogues_GetTimeLeft();
// The explosive dialogue opens under its second choice's element when the cursor is there.
uint32_t BH_ExplosiveSelect_GetParentPage();

// A pick-up or the character chose a loadout slot: the cursor follows it (slot 0 is the
// second place) and the character's weapon group selects it.
void BH_WeaponSelect_SetIndex(int32_t loadoutIndex);
// The player's step keys: '#' down, '\'' or '-' up (two places: either wraps to the
// other). The countdown starts again and the weapon group selects the new place's slot;
// its answer is returned. Any other key changes nothing and answers false.
bool BH_WeaponSelect_Step(char key);
