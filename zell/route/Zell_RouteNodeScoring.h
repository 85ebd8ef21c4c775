#pragma once
// The scoring form of the in-radius flood: a behaviour that picks a place to stand floods
// the graph around its agent (Zell_Route_Explore) with this policy, which turns down every
// node as a goal so that the search reaches all it can within the radius, scores each
// node with the behaviour's function and keeps the best. A flood can be kept inside one
// entity of the level (an area the behaviour must stay in): nodes outside it are passed
// over unscored. Main thread only, like the search.

#include <cstdint>

#include "zell/Zell_NoEntity.h"
#include "zell/nav/Kovan_RouteGraph.h"
#include "zell/route/Zell_RoutePolicies.h"

inline constexpr int32_t kZellNodeScoringParameters = 8;

// How an entity of the level answers whether a point lies inside it; installed from above
// by the game. False also when no entity has the id.
struct Zell_RouteEntityLink {
  bool (*exists)(uint32_t entity) = nullptr;
  bool (*contains)(uint32_t entity, const Kovan_Vector3& point) = nullptr;
};
void Zell_RouteEntityLink_Install(const Zell_RouteEntityLink& link);
void Zell_RouteEntityLink_Clear();
const Zell_RouteEntityLink& Zell_RouteEntityLink_Get();

class Zell_RoutePolicy_NodeScoring : public Zell_RoutePolicy_InRadius {
 public:
  // The behaviour's score of a node under the policy's parameters; higher is better.
  using Score = float (*)(uint16_t node, const float (&parameters)[kZellNodeScoringParameters], void* context);

  Zell_RoutePolicy_NodeScoring(uint16_t start, const Kovan_Vector3& centre, float squaredLimit, Score score,
                               void* context)
      : Zell_RoutePolicy_InRadius(start, centre, squaredLimit), m_pfnScore(score), m_pContext(context) {}

  bool SkipLink(const Kovan_RouteLink& link, uint32_t flags) override;
  // Remembers the node, scores it when the entity (if any) contains it; never the goal.
  bool VisitNode(uint16_t node) override;
  // Keeps the flood inside the entity; false (no entity kept) for 999 or an id the
  // installed link does not know.
  bool ResolveEntity(uint32_t entity);

  float m_afParameters[kZellNodeScoringParameters] = {};
  uint16_t m_uLastVisited = kKovanRouteNoNode;
  uint16_t m_uBestNode = kKovanRouteNoNode;  // the first of equal best scores
  float m_fBestScore = 0.0f;                 // meaningful once a best node is held

 private:
  Score m_pfnScore;
  void* m_pContext;
  uint32_t m_uEntity = kZellNoEntity;
};
