/*
 * Scores the nodes a flood search visits and keeps the best, within one entity if ResolveEntity
 * accepted one before the search. The entity functions are held once for all policies, so
 * installing or clearing them also affects a policy already set up.
 */
#include "zell/route/Zell_RouteNodeScoring.h"

namespace {

Zell_RouteEntityLink g_xEntityLink;

}  // namespace

void Zell_RouteEntityLink_Install(const Zell_RouteEntityLink& link) { g_xEntityLink = link; }
void Zell_RouteEntityLink_Clear() { g_xEntityLink = Zell_RouteEntityLink{}; }
const Zell_RouteEntityLink& Zell_RouteEntityLink_Get() { return g_xEntityLink; }

bool Zell_RoutePolicy_NodeScoring::SkipLink(const Kovan_RouteLink& link, uint32_t) {
  return Zell_RoutePolicy_SkipSteeringLink(link);
}

bool Zell_RoutePolicy_NodeScoring::ResolveEntity(uint32_t entity) {
  // Both functions are required here, as VisitNode will need `contains` for each node.
  const bool known = entity != kZellNoEntity && g_xEntityLink.exists != nullptr &&
                     g_xEntityLink.contains != nullptr && g_xEntityLink.exists(entity);
  m_uEntity = known ? entity : kZellNoEntity;
  return known;
}

bool Zell_RoutePolicy_NodeScoring::VisitNode(uint16_t node) {
  // Set before any test, so nodes passed over unscored are remembered too.
  m_uLastVisited = node;
  const Kovan_RouteNode* visited = Kovan_RouteGraph_GetNode(node);
  if (visited == nullptr || m_pfnScore == nullptr) return false;
  // A link cleared since the entity was resolved keeps nothing rather than everything.
  if (m_uEntity != kZellNoEntity &&
      (g_xEntityLink.contains == nullptr || !g_xEntityLink.contains(m_uEntity, visited->m_xPosition)))
    return false;
  const float score = m_pfnScore(node, m_afParameters, m_pContext);
  // The first scored node is taken whatever its score, so negative scores work: -5, -2, -2 keeps
  // the second node.
  if (m_uBestNode == kKovanRouteNoNode || score > m_fBestScore) {
    m_uBestNode = node;
    m_fBestScore = score;
  }
  return false;
}
