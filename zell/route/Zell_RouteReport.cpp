/*
 * Plans a route between two nodes with the default policy and turns the outcome into one line of
 * text, which the print function writes for the whole graph.
 */
#include "zell/route/Zell_RouteReport.h"

#include <cstdio>

#include "zell/route/Zell_Route.h"

std::string Zell_RouteReport_Describe(uint16_t from, uint16_t to) {
  Zell_Route route;
  route.m_uStartNode = from;
  route.m_uGoalNode = to;
  const Kovan_RouteNode* goal = Kovan_RouteGraph_GetNode(to);
  // The target point is set only when the goal node exists; otherwise the route keeps its initial
  // one.
  if (goal != nullptr) route.m_xTargetPoint = goal->m_xPosition;
  const std::string ends = "node " + std::to_string(from) + " to node " + std::to_string(to);
  if (!route.FindRoute(nullptr)) return "route: none from " + ends;
  char length[32];
  std::snprintf(length, sizeof(length), "%.1f", route.GetLength());
  return "route: " + ends + ": " + std::to_string(route.m_uNodeCount) + " nodes, length " + length + " m";
}

bool Zell_RouteReport_PrintAcrossGraph() {
  if (!Kovan_RouteGraph_IsLoaded()) return false;
  const auto last = static_cast<uint16_t>(Kovan_RouteGraph_GetNodeCount() - 1);
  std::printf("%s\n", Zell_RouteReport_Describe(0, last).c_str());
  // Flushed so that the line is not held back in the output buffer.
  std::fflush(stdout);
  return true;
}
