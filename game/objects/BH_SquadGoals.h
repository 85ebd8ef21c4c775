#pragma once
// The squads' goals are order zones (0x8031). A goal holds the point its zone's shapes
// hold; its event points of the first kind (1002) and the second (1003) are those its
// two lists name, one list each, or, when both lists are empty, the event points of that
// gamescene kind inside its AI zone (the zone its linked guid names, else the zone
// containing the goal). The level's logic finishes a
// goal (0x8029, the reached flag); a squad starts it as its members get there (the
// zone's reached events) and closes it when its order ends (the left events, and the
// reached flag cleared for the next order).

struct BH_PopulationLink;

void BH_SquadGoals_AddPopulationEntries(BH_PopulationLink* link);
