/*
 * Connects a search that takes plain function pointers to policy objects with virtual methods. The
 * search passes its context pointer to a thunk, which casts it back and calls the policy; methods
 * a policy does not override reach the graph's defaults here.
 */
#include "zell/route/Zell_RouteSearchAdapter.h"

float Zell_RouteSearchAdapter::Heuristic(uint16_t node) { return Kovan_RouteGraph_HeuristicToGoal(node); }

float Zell_RouteSearchAdapter::LinkCost(uint16_t node, int32_t link, uint32_t) {
  return Kovan_RouteGraph_DefaultLinkCost(node, link);
}

bool Zell_RouteSearchAdapter::IsGoal(uint16_t node) { return Kovan_RouteGraph_IsGoalNode(node); }

bool Zell_RouteSearchAdapter::SkipLink(const Kovan_RouteLink& link, uint32_t flags) {
  return Kovan_RouteGraph_DefaultLinkFilter(link, flags);
}

float Zell_RouteSearch_HeuristicThunk(uint16_t node, void* context) {
  // The cast from void* adjusts nothing, so the context must have been stored as a
  // Zell_RouteSearchAdapter pointer, not as a pointer to some other type.
  return static_cast<Zell_RouteSearchAdapter*>(context)->Heuristic(node);
}

float Zell_RouteSearch_CostThunk(uint16_t node, int32_t link, uint32_t flags, void* context) {
  return static_cast<Zell_RouteSearchAdapter*>(context)->LinkCost(node, link, flags);
}

bool Zell_RouteSearch_GoalThunk(uint16_t node, void* context) {
  return static_cast<Zell_RouteSearchAdapter*>(context)->IsGoal(node);
}

bool Zell_RouteSearch_FilterThunk(const Kovan_RouteLink& link, uint32_t flags, void* context) {
  return static_cast<Zell_RouteSearchAdapter*>(context)->SkipLink(link, flags);
}

const Kovan_RouteCallbacks& Zell_RouteSearch_PolicyCallbacks() {
  // Filled by position, so the order must match the struct's fields. Static storage keeps the
  // returned reference valid after the call.
  static constexpr Kovan_RouteCallbacks kCallbacks = {Zell_RouteSearch_HeuristicThunk,
                                                      Zell_RouteSearch_CostThunk, Zell_RouteSearch_GoalThunk,
                                                      Zell_RouteSearch_FilterThunk};
  return kCallbacks;
}
