#pragma once
// The game AI's part of a level session's start and end. At the start the waypoint block
// the level's "krvn" chunk kept is read against the loaded route graph (so the order of
// the chunks in the file does not matter) and the score rows are taken from the
// property database, scoring the level's actors, and the soldiers' speech is switched on
// with the level's dialogue sets; one line tells what was loaded. At the end all are
// freed.

#include <string>

void BH_GameAI_StartLevel();
void BH_GameAI_EndLevel();
// "ai: waypoints version 7, nodes 32, groups 2, ranges 32, score rows 2".
std::string BH_GameAI_FormatWaypoints();
