#pragma once
// The perception's view of the running game: entities are the server's (characters are
// its actors, enemies those the soldier is hostile to), sight lines are blocked by the
// level's geometry alone, and a soldier speaks through his character (BH_Human::Say).
// A character's eyes stand 1.6 units above its feet and shots aim a unit above them.

#include "game/ai/BH_AIPerceptionMemory.h"

inline constexpr float kBHAIEyeHeight = 1.6f;
inline constexpr float kBHAIAimHeight = 1.0f;

class BH_Actor;

class BH_AIPerceptionGameWorld : public BH_AIPerceptionWorld {
 public:
  bool Describe(uint32_t owner, uint32_t id, BH_AIPerceivedEntity* out) const override;
  void Say(uint32_t owner, int32_t category) override;
  void GatherCharacters(std::vector<BH_AISensedCharacter>* out) const override;
  bool FindCharacter(uint32_t id, BH_AISensedCharacter* out) const override;
  bool IsEnemy(const BH_AISensedCharacter& of, const BH_AISensedCharacter& other) const override;
  bool IsLineClear(const Kovan_Vector3& from, const Kovan_Vector3& to, uint32_t ignore) const override;
  bool IsMultiplayer() const override;
};

BH_AISensedCharacter BH_AIPerceptionGameWorld_Sense(const BH_Actor& actor);
