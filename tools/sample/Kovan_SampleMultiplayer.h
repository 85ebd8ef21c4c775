#pragma once
// The sample's multiplayer rules: the "Multiplayer" property category with a rule set for
// each of the ten game types ("DeathMatch" to "Team-NoExplosives": limits, respawn waits
// and method, name tags, friendly fire, explosives) and a score set for each
// ("Score-DeathMatch" to "Score-Team-DeathMatch-NoExplosives": kill, assist, team kill,
// suicide and brutal kill points, keyed by hash), beside the map's spawn tags.

#include <vector>

#include "tools/chunks/Kovan_PropertyChunkWriter.h"

void Kovan_SampleMultiplayer_AddProperties(std::vector<Kovan_PropertyCategoryDesc>& categories);
