/*
 * Answers the perception's questions from the server's entities. Ids are looked up afresh on each
 * call and the answers are copied snapshots, so no actor pointer is held between calls. Gathering
 * all characters and finding one both build their snapshots with the same Sense function, which
 * keeps them alike. IsEnemy goes back from two snapshots to the actors by id.
 */
#include "game/ai/BH_AIPerceptionGameWorld.h"

#include "engine/physics/collision/Kovan_Collision_RayCast.h"
#include "engine/world/entity/Kovan_EntityTables.h"
#include "game/characters/BH_Actor.h"
#include "game/characters/BH_ActorRules.h"
#include "game/characters/BH_Human.h"
#include "game/objects/BH_ServerObject.h"

// Actors are tried before server objects; an object counts as alive and never as an enemy. An
// owner that is no actor has no enemies here.
bool BH_AIPerceptionGameWorld::Describe(uint32_t owner, uint32_t id, BH_AIPerceivedEntity* out) const {
  if (const BH_Actor* actor = BH_ServerActor_Find(id)) {
    const BH_Actor* self = BH_ServerActor_Find(owner);
    *out = {actor->GetType(), actor->GetPosition(), true, actor->GetHealth() > 0.0f,
            self != nullptr && self->IsHostileTo(actor)};
    return true;
  }
  const BH_ServerObject* object = BH_GameServerObject_Find(id);
  if (object == nullptr) return false;
  *out = {object->GetType(), object->GetPosition(), false, true, false};
  return true;
}

void BH_AIPerceptionGameWorld::Say(uint32_t owner, int32_t category) {
  if (BH_Human* human = BH_ServerHuman_Find(owner)) human->Say(category);
}

BH_AISensedCharacter BH_AIPerceptionGameWorld_Sense(const BH_Actor& actor) {
  BH_AISensedCharacter sensed;
  sensed.m_uId = actor.GetGuid();
  sensed.m_uType = actor.GetType();
  sensed.m_iSide = actor.GetAllegiance();
  sensed.m_xPosition = actor.GetPosition();
  // Both points are raised from the feet along y: with the feet at 2, the eye is at 3.6 and the
  // aim point at 3.
  sensed.m_xEye = sensed.m_xPosition + Kovan_Vector3{0.0f, kBHAIEyeHeight, 0.0f};
  sensed.m_xAimOrigin = sensed.m_xPosition + Kovan_Vector3{0.0f, kBHAIAimHeight, 0.0f};
  sensed.m_xLook = actor.GetOrientation().GetColumn(2);
  sensed.m_fSpeed = actor.GetVelocity().Length();
  sensed.m_bActive = actor.IsActive();
  sensed.m_bAlive = actor.GetHealth() > 0.0f;
  sensed.m_bPlayer = actor.IsPlayerControlled();
  return sensed;
}

void BH_AIPerceptionGameWorld::GatherCharacters(std::vector<BH_AISensedCharacter>* out) const {
  out->clear();
  Kovan_EntityTypeList::Walk walk(Kovan_Entity_GetTables().m_xServerList);
  for (Kovan_Entity* entity = walk.Next(); entity != nullptr; entity = walk.Next()) {
    if (entity->IsDeleted()) continue;
    // Entities the actor lookup does not find are left out.
    if (const BH_Actor* actor = BH_ServerActor_Find(entity->GetGuid())) out->push_back(BH_AIPerceptionGameWorld_Sense(*actor));
  }
}

bool BH_AIPerceptionGameWorld::FindCharacter(uint32_t id, BH_AISensedCharacter* out) const {
  const BH_Actor* actor = BH_ServerActor_Find(id);
  if (actor == nullptr || actor->IsDeleted()) return false;
  *out = BH_AIPerceptionGameWorld_Sense(*actor);
  return true;
}

bool BH_AIPerceptionGameWorld::IsEnemy(const BH_AISensedCharacter& of, const BH_AISensedCharacter& other) const {
  const BH_Actor* self = BH_ServerActor_Find(of.m_uId);
  // Hostility is asked of the first character only, and one that can no longer be found has no
  // enemies.
  return self != nullptr && self->IsHostileTo(BH_ServerActor_Find(other.m_uId));
}

bool BH_AIPerceptionGameWorld::IsLineClear(const Kovan_Vector3& from, const Kovan_Vector3& to, uint32_t ignore) const {
  const float distance = (to - from).Length();
  // The negated test also catches a NaN distance, and it keeps the division below away from zero.
  if (!(distance > 0.0f)) return true;
  const Kovan_Collision_Ray ray(from, (1.0f / distance) * (to - from), ignore, distance);
  const Kovan_Collision_RayResult* hit = Kovan_Collision_RayCastEnvironment(ray);
  // A hit at or past the end point does not block: over 10 units, level geometry at 7 blocks and
  // at 10 does not.
  return hit == nullptr || hit->m_bHitEnvironment == 0 || hit->m_fDistance >= distance;
}

bool BH_AIPerceptionGameWorld::IsMultiplayer() const { return BH_ActorRules_Get().IsMultiplayer(); }
