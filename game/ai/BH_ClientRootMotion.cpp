/*
 * Answers the gamescene's root-motion questions from the animated model of the owner's client
 * actor. Each call looks the model up afresh by guid, so no model pointer is held from one frame
 * to the next.
 */
#include "game/ai/BH_ClientRootMotion.h"

#include "engine/anim/Kovan_Animation_HierarchyInstance.h"
#include "engine/core/math/Kovan_Quaternion.h"
#include "game/characters/BH_ActorClient.h"

namespace {

Kovan_Animation_HierarchyInstance* AnimatedModelOf(uint32_t ownerId) {
  const BH_ActorClient* client = BH_ClientActor_Find(ownerId);
  return client != nullptr ? client->GetAnimatedInstance() : nullptr;
}

bool LinearVelocity(uint32_t ownerId, Kovan_Vector3* velocity) {
  Kovan_Animation_HierarchyInstance* model = AnimatedModelOf(ownerId);
  return model != nullptr && model->Play().GetRootLinearMotion(velocity);
}

bool RootTransform(uint32_t ownerId, Kovan_Vector3* offset, Kovan_Matrix33* rotation) {
  Kovan_Animation_HierarchyInstance* model = AnimatedModelOf(ownerId);
  Kovan_Quaternion turn;
  // On failure the rotation is left unwritten, so the caller must test the result before using it.
  if (model == nullptr || !model->Play().GetRootTransform(offset, &turn)) return false;
  *rotation = turn.ToMatrix33();
  return true;
}

const BH_GamesceneRootMotion kClientRootMotion = {LinearVelocity, RootTransform};

}  // namespace

const BH_GamesceneRootMotion& BH_ClientRootMotion_Get() { return kClientRootMotion; }
