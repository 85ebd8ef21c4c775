#pragma once
// The override tables of the two particle effect stores, from "APFO" chunks (versions 0
// and 1): per store, a set of keys, each with its own map from an effect's hash to the
// value that stands for it under that key. A later chunk adds keys and replaces the value
// of a hash already mapped; a pair with hash 0 maps nothing. The tables go with the
// templates.
//
// Body: two tables one after the other; a table is a key count, then per key the key, a
// pair count and that many {hash, value}.

#include <cstdint>

#include "engine/files/chunks/Kovan_ChunkTypeTable.h"

class Kovan_Stream;

inline constexpr int32_t kKovanPFXOverrideStores = 2;
inline constexpr int32_t kKovanPFXOverrideNewestVersion = 1;

// False (logged) for a newer version or a table that runs past the body; what was read
// before stays.
bool Kovan_PFX_ReadOverrides(Kovan_Stream& stream, int32_t version);
bool Kovan_PFX_LoadOverrides(const Kovan_ChunkHeader& header, int32_t fileIndex);
// False when the store has no map under the key or the map has no such hash.
bool Kovan_PFX_FindOverride(int32_t store, uint32_t key, uint32_t hash, uint32_t* value);
int32_t Kovan_PFX_CountOverrideKeys(int32_t store);
void Kovan_PFX_ClearOverrides();
