/*
 * Decides whether a box trigger is occupied by testing the game's actors against its subject mask.
 * Condition tries the named subject first and then walks the physics table for players and other
 * actors, while Trigger and Release add a line of output to the base behaviour. Volumes enter and
 * leave a file-wide guid table as they are made and destroyed.
 */
#include "game/objects/BH_ActorTriggerVolume.h"

#include <cstdio>
#include <new>

#include "engine/core/stream/Kovan_Stream.h"
#include "engine/world_types/Kovan_PhysicsServerEntity.h"
#include "game/characters/BH_Actor.h"
#include "game/objects/BH_GuidTable.h"
#include "game/player/BH_LocalPlayer.h"

namespace {

// Holds plain pointers that it does not own.
BH_GuidTable<BH_ActorTriggerVolume> g_xVolumes;

// Whether an actor picked by the mask stands inside; the actors in physics table order.
template <typename Inside>
bool AnyActorInside(uint32_t mask, Inside&& inside) {
  // Walks the physics entities and looks each guid up as an actor; an entity that is no actor
  // gives null, which BH_ActorSubject_Counts turns down.
  for (typename Kovan_PhysicsEntityMap::Iterator it(Kovan_PhysicsEntity_GetTable(), true);
       it.Current() != nullptr; it.Next()) {
    const BH_Actor* actor = BH_ServerActor_Find(it.Current()->GetGuid());
    if (!BH_ActorSubject_Counts(actor)) continue;
    // An actor falls under exactly one of the two bits, so mask 0x24 (4 plus 32) picks both kinds.
    const uint32_t bit = actor->IsPlayerControlled() ? kBHActorSubjectPlayers : kBHActorSubjectOthers;
    if ((mask & bit) != 0 && inside(actor->GetPosition())) return true;
  }
  return false;
}

}  // namespace

bool BH_ActorSubject_Counts(const BH_Actor* actor) {
  return actor != nullptr && actor->IsActive() && !actor->IsDeleted() && actor->GetHealth() > 0.0f;
}

BH_Actor* BH_ActorSubject_Find(uint32_t guid) {
  BH_Actor* actor = BH_ServerActor_Find(guid);
  if (actor == nullptr) {
    const BH_LocalPlayer* player = BH_LocalPlayer_Find(guid);
    if (player != nullptr) actor = BH_ServerActor_Find(player->GetControlledCharacter());
  }
  return BH_ActorSubject_Counts(actor) ? actor : nullptr;
}

BH_ActorTriggerVolume::BH_ActorTriggerVolume(uint32_t guid, Kovan_Stream& memory)
    : Kovan_BoxTriggerEntity(guid, memory) {
  uint32_t skipped = 0;
  // The base constructor has read its own part; this word must still be consumed to leave the
  // stream at the record's end, and Write puts it back as 0.
  memory.ReadUInt32(skipped);
  g_xVolumes.Insert(this);
}

BH_ActorTriggerVolume::~BH_ActorTriggerVolume() { g_xVolumes.Remove(this); }

void BH_ActorTriggerVolume::Write(Kovan_Stream& stream) const {
  Kovan_BoxTriggerEntity::Write(stream);
  stream.WriteUInt32(0);
}

bool BH_ActorTriggerVolume::Condition() {
  const uint32_t mask = static_cast<uint32_t>(GetSubjectMask());
  auto inside = [this](const Kovan_Vector3& point) { return ContainsPoint(point); };
  // With mask 1 alone the walk below still runs but matches nobody, so the named subject decides.
  if ((mask & kBHActorSubjectGuid) != 0) {
    const BH_Actor* subject = BH_ActorSubject_Find(GetSubjectGuid());
    if (subject != nullptr && inside(subject->GetPosition())) return true;
  }
  return AnyActorInside(mask, inside);
}

void BH_ActorTriggerVolume::Trigger() {
  std::printf("volume: %u entered\n", GetGuid());
  Kovan_BoxTriggerEntity::Trigger();
}

void BH_ActorTriggerVolume::Release() {
  std::printf("volume: %u left\n", GetGuid());
  Kovan_BoxTriggerEntity::Release();
}

void BH_ActorTriggerVolume_CreateFromLevel(uint32_t guid, Kovan_Stream& record) {
  // The constructor registers the volume, so the pointer can be dropped here.
  static_cast<void>(new (std::nothrow) BH_ActorTriggerVolume(guid, record));
}

BH_ActorTriggerVolume* BH_ActorTriggerVolume_Find(uint32_t guid) { return g_xVolumes.Find(guid); }
