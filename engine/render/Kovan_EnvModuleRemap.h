#pragma once
// The module index check of the chunks with per-module data: their module count must be
// the level's, else their per-module data is skipped rather than stored at wrong indices.
// The level's module count is the renderer's module set's, which keeps it here.

#include <cstdint>

// Valid when `count` equals the level's module count.
bool Kovan_EnvModuleRemap_Check(uint32_t count, uint32_t moduleCount);
// -1 when the last check failed, else the index.
int32_t Kovan_EnvModuleRemap_Map(uint32_t index);

void Kovan_EnvModuleRemap_SetLevelModuleCount(uint32_t count);
uint32_t Kovan_EnvModuleRemap_GetLevelModuleCount();
