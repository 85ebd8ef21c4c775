#pragma once
// The world the node scoring sees in the game: the server humans (their agents' targets,
// movement controllers and squads) and any actor's place, and the facing points of the
// AI zone that holds a node.

#include "game/ai/BH_AIScore.h"

const BH_AIScoreWorld& BH_AIScoreGame_World();
