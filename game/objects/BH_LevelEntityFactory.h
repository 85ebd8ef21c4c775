#pragma once
// The level entity factory: every entity record of a level is offered to the game first
// (the dispatcher's record filter). The game makes its own classes for its type ids and
// for the engine ids whose classes it replaces; every other id is left to the engine.
// The client side never makes anything from a level record: client objects come from
// the network records (messages 122 and 123), in single player too.

#include <cstddef>
#include <cstdint>

#include "engine/files/chunks/Kovan_ChunkTypeTable.h"

class Kovan_Stream;

inline constexpr uint16_t kBHTypePickup = 0x8044;
inline constexpr uint16_t kBHTypeStateModel = 0x803E;

bool BH_LevelEntityFactory_Create(const Kovan_ChunkHeader& header, const uint8_t* record, size_t size);
bool BH_LevelEntityFactory_CreateClient(const Kovan_ChunkHeader& header, const uint8_t* record, size_t size);

// Whether the game makes the type (its own ids and the engine ids it replaces).
bool BH_LevelEntityFactory_Makes(uint16_t typeId);
// Objects made since start.
int32_t BH_LevelEntityFactory_GetMadeCount();

// The record filter and the registry entries of the game's ids; Remove clears both.
void BH_LevelEntityFactory_Install();
void BH_LevelEntityFactory_Remove();
