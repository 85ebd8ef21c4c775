#pragma once
// The 31 sections of a character model that can be shown one by one (section 0 the rest
// of the model, then a stump and a part for each of 15 section sets): the visibility
// every new model instance starts from, handed to the animation layer.

#include <cstdint>

inline constexpr int32_t kBHBodySectionCount = 31;

// Writes the default visibility (1 for section 0 and every part, 0 for every stump) into
// `switches`; the count written, 0 when there is no room for all 31.
int32_t BH_BodySection_CopyDefaultVisibility(uint8_t* switches, int32_t capacity);
