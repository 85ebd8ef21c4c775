/*
 * Maps a perception level to its reaction through a constant table, returned by reference.
 */
#include "game/ai/BH_AIReactions.h"

#include "game/ai/BH_AIPerceptionMemory.h"

namespace {

const BH_AIReaction kReactions[kBHPerceptionLevels + 1] = {
    {nullptr, false, false},
    {"HEARD_MISC_SOUND", false, false},
    {nullptr, false, false},
    {"HEARD_MISC_SOUND", false, false},
    {"HEARD_MISC_SOUND", false, false},
    {"HEARD_WEAPON", true, false},
    {"HEARD_WEAPON", true, false},
    {"SOUND_ALARM", true, false},
    {nullptr, false, false},
    {"HEARD_WEAPON", true, false},
    {"HEARD_WEAPON", true, false},
    {"HEARD_ENEMY", true, true},
    {"ENEMY_SPOTTED", true, true},
    {"ENEMY_SPOTTED", true, true},
};

}  // namespace

// The level is the index and is not checked, so it must lie within 0 to 13; level 7 engages
// without targeting.
const BH_AIReaction& BH_AIReaction_ForLevel(int32_t level) { return kReactions[level]; }
