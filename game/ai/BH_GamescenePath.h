#pragma once
// The gamescene path search: the cheapest chain of usable links (by their length) from a
// node, or from the end of a link, to a target node, found with a best-first search
// guided by the straight-line distance. Totals within 0.5 of each other keep the newest
// first in the open list.

#include <cstdint>
#include <vector>

// The links in travel order into `path`; empty when start is the target or no chain of
// usable links reaches a known target.
void BH_GamescenePath_Find(uint32_t targetNode, uint32_t startId, std::vector<uint32_t>* path);

// The length a link costs the search: its last path node's distance (its spline's length
// when it has none).
float BH_GamescenePath_LinkCost(uint32_t linkId);
