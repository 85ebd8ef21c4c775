#pragma once
// BH_ActorTriggerVolume (engine type 20): a box trigger whose subjects are the game's
// actors. Its subject mask picks them: bit 0 the subject guid (an actor of that guid,
// else the character a local player of that guid controls), bit 2 every player-
// controlled actor, bit 5 every other actor; the other bits select nothing. An actor
// counts while it is active and alive. The trigger is inside while one of them stands
// in one of its boxes.
//
// Level record (memory form): the box trigger record, then a word (written 0, skipped).

#include <cstdint>

#include "engine/world/types/Kovan_BoxTriggerEntity.h"

class BH_Actor;

inline constexpr uint32_t kBHActorSubjectGuid = 1u << 0;
inline constexpr uint32_t kBHActorSubjectPlayers = 1u << 2;
inline constexpr uint32_t kBHActorSubjectOthers = 1u << 5;

class BH_ActorTriggerVolume : public Kovan_BoxTriggerEntity {
 public:
  BH_ActorTriggerVolume(uint32_t guid, Kovan_Stream& memory);
  ~BH_ActorTriggerVolume() override;

  void Write(Kovan_Stream& stream) const override;
  bool Condition() override;
  // Say so in the run's output; the level hears it through events [2] and [4].
  void Trigger() override;
  void Release() override;
};

void BH_ActorTriggerVolume_CreateFromLevel(uint32_t guid, Kovan_Stream& record);
BH_ActorTriggerVolume* BH_ActorTriggerVolume_Find(uint32_t guid);
// The actor a subject guid names: the actor itself, else the character the local
// player of that guid controls; null when neither counts (inactive or dead).
BH_Actor* BH_ActorSubject_Find(uint32_t guid);
// Whether the actor is active and alive.
bool BH_ActorSubject_Counts(const BH_Actor* actor);
