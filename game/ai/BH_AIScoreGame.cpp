/*
 * Supplies the callbacks through which node scoring sees the running game. A guid is looked up
 * among the server actors and copied into a plain BH_AIScoreCharacter, with agent and squad data
 * added where the actor has them. Facing point questions go from the node to the zone around it
 * and then through that zone's points. The zone found last is remembered between calls within a
 * frame.
 */
#include "game/ai/BH_AIScoreGame.h"

#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/world/types/Kovan_FacingPointEntity.h"
#include "game/ai/BH_AIAgent.h"
#include "game/characters/BH_Human.h"
#include "game/objects/BH_AIZone.h"
#include "game/objects/BH_Squad.h"
#include "zell/nav/Kovan_RouteGraph.h"

namespace {

constexpr uint16_t kSquadHumanType = 0x8033;

bool FindActorPosition(uint32_t guid, Kovan_Vector3* out) {
  const BH_Actor* actor = BH_ServerActor_Find(guid);
  if (actor == nullptr) return false;
  *out = actor->GetPosition();
  return true;
}

// An actor without a BH_AIAgent keeps the defaults, so its targets read as kBHAIScoreNone and it
// has no move destination.
void FillFromAgent(const BH_Actor& actor, BH_AIScoreCharacter* out) {
  auto* agent = dynamic_cast<BH_AIAgent*>(actor.GetAgent());
  if (agent == nullptr) return;
  out->m_uTarget = agent->GetTargetId();
  out->m_uValidTarget = agent->GetValidTargetId();
  const BH_AIMoveController& controller = agent->GetController();
  out->m_uMoveTarget = controller.m_uTarget;
  out->m_bHasMoveDestination = controller.m_bMoveTargetSet;
  out->m_xMoveDestination = controller.m_xMoveTarget;
}

// Members are appended, so this relies on the caller having reset the output first.
void FillFromSquad(const BH_Human& human, BH_AIScoreCharacter* out) {
  const BH_Squad* squad = human.GetSquad() != kBHAIScoreNone ? BH_Squad_Find(human.GetSquad()) : nullptr;
  if (squad == nullptr) return;
  out->m_uSquadLeader = squad->GetLeader();
  for (const BH_GroupMember& member : squad->GetMembers()) out->m_auSquadMembers.push_back(member.m_uGuid);
}

// The actor as the node scoring sees it; a human wounded on the ground is busy.
bool FindScoredCharacter(uint32_t guid, BH_AIScoreCharacter* out) {
  const BH_Actor* actor = BH_ServerActor_Find(guid);
  if (actor == nullptr) return false;
  *out = BH_AIScoreCharacter{};
  const auto* human = dynamic_cast<const BH_Human*>(actor);
  out->m_uGuid = guid;
  out->m_uType = actor->GetType();
  // An actor that is not a human can be usable too; the incapacitated test applies to humans
  // alone.
  out->m_bUsable = actor->GetHealth() > 0.0f && actor->IsActive() && (human == nullptr || !human->IsIncapacitated());
  out->m_bSquadHuman = actor->GetType() == kSquadHumanType;
  out->m_xPosition = actor->GetPosition();
  out->m_xForward = actor->GetOrientation().GetColumn(2);
  FillFromAgent(*actor, out);
  if (human != nullptr) FillFromSquad(*human, out);
  return true;
}

std::vector<uint32_t> AllHumans() {
  std::vector<uint32_t> guids;
  for (const BH_Human* human : BH_ServerHuman_All()) guids.push_back(human->GetGuid());
  return guids;
}

// The zone of the last node scored this frame is asked first: a flood scores many nodes
// of one zone.
BH_AIZone* ZoneHolding(const Kovan_Vector3& point) {
  static uint32_t s_uFrame = 0, s_uZone = kKovanGuidNone;
  const uint32_t frame = Kovan_Time_GetClock().frameCount;
  // The remembered zone is passed as a hint only while the frame number is unchanged; after that
  // the lookup starts with none.
  BH_AIZone* zone = BH_AIZone_FindContaining(point, frame == s_uFrame ? s_uZone : kKovanGuidNone);
  s_uFrame = frame;
  s_uZone = zone != nullptr ? zone->GetGuid() : kKovanGuidNone;
  return zone;
}

// True at the first point that passes; false when the node is unknown or no zone holds its
// position.
bool ZoneFacingAccepts(uint16_t node, const Kovan_Vector3& target, uint32_t excluded) {
  const Kovan_RouteNode* n = Kovan_RouteGraph_GetNode(node);
  BH_AIZone* zone = n != nullptr ? ZoneHolding(n->m_xPosition) : nullptr;
  if (zone == nullptr) return false;
  const bool excepting = excluded != kBHAIScoreNone;
  for (uint32_t guid : zone->GetContents(kBHZoneFacingPoints)) {
    const Kovan_FacingPointEntity* point = Kovan_FacingPointTable().Find(guid);
    // The IsExcluded test applies to the plain form; when a point is being excepted, that point's
    // guid is skipped instead.
    if (point == nullptr || guid == excluded || !point->IsActive() || (!excepting && point->IsExcluded())) continue;
    // A zone can span many nodes, so points outside this node are dropped before the cone test.
    if (!Kovan_RouteGraph_IsInsideNode(point->GetPosition(), node)) continue;
    if (excepting ? point->AreAllInFacingCone(1, &target) : point->IsInFacingCone(target)) return true;
  }
  return false;
}

}  // namespace

const BH_AIScoreWorld& BH_AIScoreGame_World() {
  // The initialisers follow the field order of BH_AIScoreWorld and must be kept in step with it.
  static const BH_AIScoreWorld world{FindScoredCharacter, FindActorPosition, AllHumans, ZoneFacingAccepts};
  return world;
}
