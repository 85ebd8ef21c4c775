#pragma once
// The line a run prints for one planned route, so the program's own run shows the graph
// it loaded in use: "route: node 0 to node 31: 11 nodes, length 25.0 m", or
// "route: none from node 0 to node 31".

#include <cstdint>
#include <string>

std::string Zell_RouteReport_Describe(uint16_t from, uint16_t to);
// Plans from the level graph's first node to its last with the default policy and prints
// the line; false (nothing printed) without a graph.
bool Zell_RouteReport_PrintAcrossGraph();
