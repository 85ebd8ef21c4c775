/*
 * Gives the chunk dispatcher a set of functions for asking about entities, and replaces it with an
 * empty set on removal.
 */
#include "engine/world/entity/Kovan_EntityWorldLink.h"

#include "engine/files/entity/Kovan_EntityChunks.h"
#include "engine/world/entity/Kovan_EntityDelivery.h"
#include "engine/world/entity/Kovan_EntityTables.h"
#include "engine/world/message/Kovan_NetSession.h"

namespace {

Kovan_EntityPresence PresenceOf(const Kovan_Entity* entity) {
  // A guid with no entity and one whose entity is flagged deleted both give this default answer.
  if (entity == nullptr) return {};
  return Kovan_EntityPresence{true, entity->GetType(), entity->CanBeReplaced()};
}

// Entries are matched by position, so server must stay before client in both pairs, whose lambdas
// look alike to the compiler.
const Kovan_EntityWorldFunctions kWorld = {
    [] { return !Kovan_Net_HasSession() || Kovan_Net_IsHost(); },
    [] { return !Kovan_Net_HasSession() || Kovan_Net_HasClientSide(); },
    [](uint32_t guid) { return PresenceOf(Kovan_Entity_FindServer(guid, true)); },
    [](uint32_t guid) { return PresenceOf(Kovan_Entity_FindClient(guid, true)); },
    Kovan_Entity_RaiseGuidCounter,
    [](uint32_t guid, uint16_t typeId) { Kovan_Entity_RequestResend(guid, typeId); },
};

}  // namespace

void Kovan_Entity_InstallWorldLink() { Kovan_Entity_SetWorldFunctions(kWorld); }

void Kovan_Entity_RemoveWorldLink() { Kovan_Entity_SetWorldFunctions(Kovan_EntityWorldFunctions{}); }
