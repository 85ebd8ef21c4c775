#pragma once
// The interaction prompt over the game's client humans: the local player's prompt reads
// its controlled human (its requests and state, the ladder or rope within reach, its use
// target and the finishing-move target its search keeps) and sends what the chosen
// candidates ask for. What a human does not tell yet (the usable objects along the line
// of sight, the vault, the weapon and the pick-ups' definitions) offers nothing.

#include <cstdint>

#include "game/player/BH_InteractionPrompt.h"

class BH_HumanClient;

// The human as the prompt's rules read it.
BH_PromptCharacter BH_HumanPrompt_Describe(const BH_HumanClient& human);

// The one prompt of this machine's local player (false: it has one already).
bool BH_HumanPrompt_Create(uint32_t owner);
void BH_HumanPrompt_Destroy();
// Refreshed from the human of `character`; without one the slots stay empty.
void BH_HumanPrompt_Refresh(uint32_t character);
void BH_HumanPrompt_Candidate(int32_t slot, int32_t* kind, uint32_t* id);
bool BH_HumanPrompt_FireGeneral(int32_t slot);
bool BH_HumanPrompt_FirePickup(int32_t slot);
