/*
 * Turns the next hop of the agent's route into the scene link to leave by. Start makes the choice
 * once and stores it for the scene's queries, so the route has to be planned before then, and a
 * later plan does not change the answer.
 */
#include "game/ai/BH_Behaviour_NextLink.h"

#include "engine/core/stream/Kovan_Stream.h"
#include "engine/world/types/Kovan_GamesceneNodeEntity.h"
#include "engine/world/types/Kovan_PathEntity.h"
#include "game/ai/BH_AIAgent.h"
#include "game/ai/BH_AIRouteNodes.h"
#include "game/ai/BH_GamesceneActor.h"
#include "zell/nav/Kovan_RouteGraph.h"

namespace {

constexpr uint32_t kRecordVersion = 0;

int32_t RouteNodeOf(const Kovan_NodeEntity& node) {
  return BH_AI_NearestRouteNode(node.GetPosition());
}

}  // namespace

BH_Behaviour_NextLink::BH_Behaviour_NextLink(BH_AIAgent* agent)
    : BH_GamesceneChild(kBHBehaviourNextLink, agent), m_pxAgent(agent) {}

bool BH_Behaviour_NextLink::Start() {
  Zell_Behaviour::Start();
  m_uChosenLink = ChooseAlongRoute();
  m_uFlags |= kZellBehaviourFinished;
  return true;
}

uint32_t BH_Behaviour_NextLink::ChooseAlongRoute() const {
  const Kovan_GamesceneNodeEntity* node =
      m_pxActor != nullptr ? Kovan_GamesceneNodeTable().Find(m_pxActor->GetCurrentId()) : nullptr;
  const Zell_Route& route = m_pxAgent->GetRoute();
  // A hop needs a route of two nodes or more and a known scene node; otherwise the answer is none.
  if (node == nullptr || route.m_puNodes == nullptr || route.m_uNodeCount < 2) return kBHGamesceneNone;
  const int32_t here = RouteNodeOf(*node);
  int32_t next = -1;
  // The last route node has no follower. On the route 4, 9, 2 a scene node at 9 gives 2, while one
  // at 2 leaves -1 and so no link.
  for (int32_t i = 0; i + 1 < route.m_uNodeCount && next < 0; ++i)
    if (route.m_puNodes[i] == here) next = route.m_puNodes[i + 1];
  if (next < 0) return kBHGamesceneNone;
  for (uint32_t id : node->GetLinks()) {
    const Kovan_GamesceneLinkEntity* link = Kovan_GamesceneLinkTable().Find(id);
    if (link == nullptr) return kBHGamesceneNone;
    const Kovan_GamesceneNodeEntity* end = Kovan_GamesceneNodeTable().Find(link->GetEndNode());
    if (end != nullptr && RouteNodeOf(*end) == next) return id;
  }
  return kBHGamesceneNone;
}

void BH_Behaviour_NextLink::PerFrameUpdate(float dt) {
  // The choice takes no time, so once finished or failed the whole frame is handed back.
  m_fSpareTime = HasFlags(kZellBehaviourFinished) || HasFlags(kZellBehaviourFailed) ? dt : 0.0f;
}

void BH_Behaviour_NextLink::Save(Kovan_Stream& stream) const {
  stream.WriteUInt32(kRecordVersion);
  Zell_Behaviour::Save(stream);
}

void BH_Behaviour_NextLink::Load(Kovan_Stream& stream) {
  // The version decides nothing, but it has to be read to bring the stream to the base record.
  uint32_t version = 0;
  stream.ReadUInt32(version);
  Zell_Behaviour::Load(stream);
}
