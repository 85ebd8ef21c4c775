#pragma once
// A world of characters for the soldiers' senses: each stands where the test puts it, sight
// lines to the points it lists are blocked, and the game may be a multiplayer one.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

#include "game/ai/BH_AIPerceptionMemory.h"

class BH_AISensorFakeWorld : public BH_AIPerceptionWorld {
 public:
  // A character on the side at the point, its eyes 1.6 above it, looking along +z.
  BH_AISensedCharacter& Add(uint32_t id, int32_t side, const Kovan_Vector3& at, bool player = false) {
    BH_AISensedCharacter character;
    character.m_uId = id;
    character.m_uType = player ? 0x8000 : 0x802C;
    character.m_iSide = side;
    character.m_xPosition = at;
    character.m_xEye = at + Kovan_Vector3{0.0f, 1.6f, 0.0f};
    character.m_xAimOrigin = at + Kovan_Vector3{0.0f, 1.0f, 0.0f};
    character.m_bPlayer = player;
    return m_xCharacters[id] = character;
  }
  void GatherCharacters(std::vector<BH_AISensedCharacter>* out) const override {
    out->clear();
    for (const auto& [id, character] : m_xCharacters) out->push_back(character);
  }
  bool FindCharacter(uint32_t id, BH_AISensedCharacter* out) const override {
    const auto at = m_xCharacters.find(id);
    if (at == m_xCharacters.end()) return false;
    *out = at->second;
    return true;
  }
  bool Describe(uint32_t owner, uint32_t id, BH_AIPerceivedEntity* out) const override {
    BH_AISensedCharacter self, other;
    if (!FindCharacter(id, &other)) return false;
    const bool enemy = FindCharacter(owner, &self) && IsEnemy(self, other);
    *out = {other.m_uType, other.m_xPosition, true, other.m_bAlive, enemy};
    return true;
  }
  void Say(uint32_t owner, int32_t category) override { m_axSaid.push_back({owner, category}); }
  bool IsLineClear(const Kovan_Vector3&, const Kovan_Vector3& to, uint32_t) const override {
    for (uint32_t hidden : m_xHidden)
      if ((m_xCharacters.at(hidden).m_xAimOrigin - to).LengthSquared() < 1e-6f ||
          (m_xCharacters.at(hidden).m_xEye - to).LengthSquared() < 1e-6f)
        return false;
    return true;
  }
  bool IsMultiplayer() const override { return m_bMultiplayer; }

  std::map<uint32_t, BH_AISensedCharacter> m_xCharacters;
  // Characters behind a wall.
  std::set<uint32_t> m_xHidden;
  bool m_bMultiplayer = false;
  std::vector<std::pair<uint32_t, int32_t>> m_axSaid;
};
