#pragma once
// A blast's effect record (0x808D) as damage to the level's plants: every instance of the
// botanical groups the blast's outer radius reaches takes BH_Foliage_ApplyBlast, its
// plant set naming the state bytes that hold its damage (state "Damage" for channel 0,
// 0xE30F0A77 for channel 1) and the set's box as its collision box. A raised byte is
// written through the set, so that its state switches show the damaged model.

#include <cstdint>

#include "game/objects/BH_DamageChannels.h"

struct Kovan_Botanical_Set;

// The damage bytes of the set's channels; none where the set has no such state.
BH_FoliageType BH_BotanicalDamage_TypeOf(const Kovan_Botanical_Set& set);
// The instances whose damage rose; -1 for a record shorter than a blast's.
int32_t BH_BotanicalDamage_ApplyRecord(const uint8_t* record, uint32_t length);
int32_t BH_BotanicalDamage_Apply(const BH_FoliageBlast& blast);
