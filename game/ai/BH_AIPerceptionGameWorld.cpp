#include "game/ai/BH_AIPerceptionGameWorld.h"

#include "game/characters/BH_Actor.h"
#include "game/characters/BH_Human.h"
#include "game/objects/BH_ServerObject.h"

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
