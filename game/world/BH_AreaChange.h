#pragma once
// Areas and level lighting. Each area of a level is a property set that may carry a
// full-screen effect, a material remap, a lighting block and render switches; moving
// between areas fades the old effect out, starts the new one and replaces the current
// viewport's lighting. The level's default lighting comes from a set named after the
// level. Also the full-screen-effect helpers the HUD uses. Main thread only.

#include <cstdint>

#include "game/world/BH_WorldServices.h"

inline constexpr uint32_t kBHAreaCategory = 0xFE9347E4;
inline constexpr uint32_t kBHLevelLightingCategory = 0xE3810363;
inline constexpr uint32_t kBHLevelLightingFallbackSet = 0xBE11D56F;
inline constexpr uint32_t kBHAreaNone = 0;
inline constexpr uint32_t kBHLevelBaseNameSize = 64;

class Kovan_PropertySet;

// Area ids are name hashes; 0 means none. Nothing happens when new equals previous or
// when a non-zero id has no set.
void BH_Game_ChangeArea(uint32_t newArea, uint32_t previousArea, bool withoutFading);
// The level lighting (or the defaults when its set lacks any key) into every viewport.
void BH_Lighting_ApplyLevelDefaults();
// The current viewport's block overlaid with the area set's lighting keys.
void BH_Lighting_ReadArea(const Kovan_PropertySet* area, BH_LightingBlock* out);
// The lighting of the last area, and the override block with its flag, which the HUD's
// area lighting writes.
BH_LightingBlock& BH_Lighting_AreaStore();
BH_LightingBlock& BH_Lighting_OverrideBlock();
bool& BH_Lighting_OverrideActive();

// The file name of the level path without extension and without the first of "_MP",
// "_SP", "_SW", "_TD", "_D", "_TEST" it ends with; empty without a level.
void BH_Level_GetBaseName(char* out, uint32_t size);
void BH_Level_BaseNameOf(const char* path, char* out, uint32_t size);

// The level's own effect (the effect, strength and fade-in keys of the level's set, as an
// area carries them) started on the local player's list; its hash, 0 when the level has none.
uint32_t BH_Level_StartEffect();

bool BH_Fsfx_StartFromKey(const Kovan_PropertySet* set, uint32_t key, float strength, float fade);
bool BH_Fsfx_Start(uint32_t effect, float strength, float fade);
bool BH_Fsfx_RestartFromKey(const Kovan_PropertySet* set, uint32_t key);
