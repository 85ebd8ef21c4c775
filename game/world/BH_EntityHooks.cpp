/*
 * Fills one static table of entity callbacks and hands its address to the entity module, or null
 * to take it away again.
 */
#include "game/world/BH_EntityHooks.h"

#include "engine/world/entity/Kovan_EntityGameHooks.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world_types/Kovan_RigidBodyEntity.h"

namespace {

bool HandleClientRecord(Kovan_Message* message) {
  // False tells the caller the record was not handled here; a matching record also gives false
  // when no client object could be made.
  if (message->m_uId != kKovanMsgNetRecord || message->m_uSourceType != kKovanTypeRigidBody) return false;
  return Kovan_RigidBodyClientEntity_CreateFromRecord(message) != nullptr;
}

Kovan_EntityGameHooks MakeHooks() {
  Kovan_EntityGameHooks hooks{};
  hooks.HandleClientRecord = HandleClientRecord;
  return hooks;
}

const Kovan_EntityGameHooks g_xHooks = MakeHooks();

}  // namespace

void BH_EntityHooks_Install() { Kovan_EntityGameHooks_Install(&g_xHooks); }

void BH_EntityHooks_Remove() { Kovan_EntityGameHooks_Install(nullptr); }
