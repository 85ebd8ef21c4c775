#pragma once
// The perception's view of the running game: entities are the server's (characters are
// its actors, enemies those the soldier is hostile to), and a soldier speaks through his
// character (BH_Human::Say).

#include "game/ai/BH_AIPerceptionMemory.h"

class BH_AIPerceptionGameWorld : public BH_AIPerceptionWorld {
 public:
  bool Describe(uint32_t owner, uint32_t id, BH_AIPerceivedEntity* out) const override;
  void Say(uint32_t owner, int32_t category) override;
};
