#pragma once
// What the population's squads ask of their members' agents, answered from the soldiers'
// agents (BH_AIAgent_Human of a squad human, 0x8033): a member's movement controller (its
// state of carrying out the squad's order and its target) and the order object its
// orders go into. The game hooks add these entries to the population link.

struct BH_PopulationLink;

void BH_AIAgent_AddPopulationEntries(BH_PopulationLink* link);
