#pragma once
// A route policy: the heuristic, link cost, goal test and link filter of a search, as
// virtual operations over a search's callbacks. The base answers with the graph's
// defaults; policies override what they change.

#include <cstdint>

#include "zell/nav/Kovan_RouteSearch.h"

class Zell_RouteSearchAdapter {
 public:
  virtual ~Zell_RouteSearchAdapter() = default;
  virtual float Heuristic(uint16_t node);
  // Negative: impassable.
  virtual float LinkCost(uint16_t node, int32_t link, uint32_t flags);
  virtual bool IsGoal(uint16_t node);
  virtual bool SkipLink(const Kovan_RouteLink& link, uint32_t flags);
};

// The callbacks that call a policy given as the search's context.
float Zell_RouteSearch_HeuristicThunk(uint16_t node, void* context);
float Zell_RouteSearch_CostThunk(uint16_t node, int32_t link, uint32_t flags, void* context);
bool Zell_RouteSearch_GoalThunk(uint16_t node, void* context);
bool Zell_RouteSearch_FilterThunk(const Kovan_RouteLink& link, uint32_t flags, void* context);
const Kovan_RouteCallbacks& Zell_RouteSearch_PolicyCallbacks();
