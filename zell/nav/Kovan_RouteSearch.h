#pragma once
// The route search: A* over the graph's node indices with the heuristic, link cost, goal
// test and link filter given as callbacks, writing the route start node first. Its
// buffers (one record and one state pair per node, the open list) are sized once per
// level, so a search allocates nothing; they are shared by every search, on the thread
// that started the graph only.

#include <cstdint>

struct Kovan_RouteLink;

// Search flags.
inline constexpr uint32_t kKovanRoutePermission1 = 1u << 0;
inline constexpr uint32_t kKovanRoutePermission2 = 1u << 1;
inline constexpr uint32_t kKovanRoutePermission4 = 1u << 2;
inline constexpr uint32_t kKovanRouteAnyRegionFlag = 1u << 3;  // no same-region check
inline constexpr uint32_t kKovanRoutePartial = 1u
                                               << 4;  // the best partial route when the goal is out of reach
inline constexpr uint32_t kKovanRouteFlood = 1u << 16;  // callers' mark; the search does not read it

struct Kovan_RouteCallbacks {
  float (*heuristic)(uint16_t node, void* context);
  // Negative: the link cannot be taken.
  float (*linkCost)(uint16_t node, int32_t link, uint32_t flags, void* context);
  bool (*isGoal)(uint16_t node, void* context);
  bool (*skipLink)(const Kovan_RouteLink& link, uint32_t flags, void* context);
};

// Count 0 for no route, and for a route that does not fit below the capacity.
void Kovan_RouteSearch_Run(uint16_t* nodes, int32_t* count, int32_t capacity, uint16_t start, uint32_t flags,
                           void* context, const Kovan_RouteCallbacks& callbacks);
// Sets the goal node and the same-region check, then runs.
void Kovan_RouteSearch_FindToGoal(uint16_t* nodes, int32_t* count, int32_t capacity, uint16_t start,
                                  uint16_t goal, uint32_t flags, void* context,
                                  const Kovan_RouteCallbacks& callbacks);
// Clears the same-region check, then runs (the goal is what the goal test accepts).
void Kovan_RouteSearch_Find(uint16_t* nodes, int32_t* count, int32_t capacity, uint16_t start, uint32_t flags,
                            void* context, const Kovan_RouteCallbacks& callbacks);

// The module defaults: straight-line distance to the goal node; length plus the penalty
// weight times the penalty of the node left; the goal node; blocked links, and links
// needing a permission the flags do not grant, skipped.
float Kovan_RouteGraph_HeuristicToGoal(uint16_t node);
float Kovan_RouteGraph_DefaultLinkCost(uint16_t node, int32_t link);
bool Kovan_RouteGraph_IsGoalNode(uint16_t node);
bool Kovan_RouteGraph_DefaultLinkFilter(const Kovan_RouteLink& link, uint32_t flags);
uint16_t Kovan_RouteGraph_GetGoalNode();

// The most entries the last search had in its open list at once (for measurement).
uint32_t Kovan_RouteSearch_GetPeakOpen();

// Buffers for `nodeCount` nodes (none for 0); called when a graph is published.
bool Kovan_RouteSearch_AllocBuffers(uint32_t nodeCount);
void Kovan_RouteSearch_FreeBuffers();
// The calling thread becomes the one searches may run on.
void Kovan_RouteSearch_ClaimThread();
