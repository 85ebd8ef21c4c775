/*
 * Holds the side rule and the default lookup by id, which gathers the characters anew on each call
 * and copies out the first match.
 */
#include "game/ai/BH_AISensorWorld.h"

bool BH_AISides_AreEnemies(int32_t side, int32_t otherSide) {
  return side != kBHSideNeutral && otherSide != kBHSideNeutral && side != otherSide;
}

bool BH_AISensorWorld::FindCharacter(uint32_t id, BH_AISensedCharacter* out) const {
  std::vector<BH_AISensedCharacter> characters;
  GatherCharacters(&characters);
  for (const BH_AISensedCharacter& character : characters) {
    if (character.m_uId != id) continue;
    *out = character;
    return true;
  }
  return false;
}
