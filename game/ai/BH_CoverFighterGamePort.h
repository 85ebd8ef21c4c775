#pragma once
// The cover fighter's port onto the game: the server actors for the characters, their
// stance graphs for stances and moves, the human services for the client twin, the
// property database for the cover animations and the grenade item, the engine's
// messages and its random generator. What the characters do not keep yet is a stand-in
// here: the cover flags are kept by the port per character, the animation sets' cover
// lists and the twin's animation events answer none, and no grenade is launched without
// the thrown object's record.

#include "game/ai/BH_Behaviour_FightFromCover.h"

// The port the game installs while a world runs.
BH_CoverFighterPort& BH_CoverFighterGamePort_Get();
