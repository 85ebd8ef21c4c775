#pragma once
// The life of the weapons' and humans' animation tables in the game's flow: a level's
// start drops the per-type stance rows (so a new level reads them afresh) and builds
// and reports the animation records of every weapon the loaded tuning gives animation
// sets; its end drops every weapon's records; the program's end drops all.

#include <cstdint>
#include <string>
#include <vector>

void BH_AnimTables_StartLevel();
void BH_AnimTables_EndLevel();
void BH_AnimTables_Shutdown();

// The weapon's record described in three lines: the built locomotion sets, the filled
// cover entries and the filled turret entries, each by name.
std::vector<std::string> BH_AnimTables_DescribeWeapon(uint32_t weaponKey);
// Builds and prints ("anim tables: ..." on stdout, as repeated lines: each level start
// builds them again) every weapon of the items category that names a locomotion, cover or
// turret set, by its tables' counts, and with the entries' names when
// KOVAN_TRACE_ANIM_TABLES=1; how many.
int32_t BH_AnimTables_ReportWeapons();
