#pragma once
// The soldiers' shared speech cool-down, which keeps them from talking over each other:
// a line played starts it, every game frame ages it, and a new line waits for it unless
// it is a death or injury cry.
//
// The per-character speech component and its dialogue sets come with the human agents;
// until then this is the part the game frame ages.

#include <cstdint>

inline constexpr int32_t kBHSpeechDeath = 3;
inline constexpr int32_t kBHSpeechInjured = 10;

// The cool-down a played line leaves: a random 2.5 to 5.0 s from the global generator.
void BH_AISpeech_StartGlobalCooldown();
// The cool-down loses the seconds while above 0 (once per game frame).
void BH_AISpeech_TickCooldown(float seconds);
float BH_AISpeech_GetCooldown();
// Whether a line of the category may start now.
bool BH_AISpeech_IsGlobalReady(int32_t category);
