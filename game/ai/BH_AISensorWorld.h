#pragma once
// What a soldier's senses ask of the world: the characters there are (where they stand,
// look and aim from, their side and state) and whether a line of sight between two points
// is clear of the level. The default world is empty: nothing to see, every line clear.
//
// Sides: 0 neutral, 1 the player's, 2 the AI's. Two characters are enemies when both
// sides are nonzero and differ (the game's own rules may say more, see IsEnemy).

#include <cstdint>
#include <vector>

#include "engine/core/math/Kovan_Vector.h"

inline constexpr int32_t kBHSideNeutral = 0;
inline constexpr int32_t kBHSidePlayer = 1;
inline constexpr int32_t kBHSideAI = 2;

struct BH_AISensedCharacter {
  uint32_t m_uId = 999;
  uint16_t m_uType = 0;
  int32_t m_iSide = kBHSideNeutral;
  Kovan_Vector3 m_xPosition;
  Kovan_Vector3 m_xEye;
  // Where shots at it are aimed and sight lines end.
  Kovan_Vector3 m_xAimOrigin;
  Kovan_Vector3 m_xLook{0.0f, 0.0f, 1.0f};
  float m_fSpeed = 0.0f;
  // Enabled and in range.
  bool m_bActive = true;
  bool m_bAlive = true;
  // Its client model is drawn.
  bool m_bShown = true;
  bool m_bPlayer = false;
  // A body no longer of interest to anyone.
  bool m_bBody = false;
};

bool BH_AISides_AreEnemies(int32_t side, int32_t otherSide);

class BH_AISensorWorld {
 public:
  virtual ~BH_AISensorWorld() = default;
  virtual void GatherCharacters(std::vector<BH_AISensedCharacter>* out) const { out->clear(); }
  // False when no character has the id.
  virtual bool FindCharacter(uint32_t id, BH_AISensedCharacter* out) const;
  // Whether `of` counts `other` an enemy; by default the side rule.
  virtual bool IsEnemy(const BH_AISensedCharacter& of, const BH_AISensedCharacter& other) const {
    return BH_AISides_AreEnemies(of.m_iSide, other.m_iSide);
  }
  // Whether a sight line from `from` reaches `to` (the target's point) before any level
  // geometry; `ignore` is the looker, whose own body never blocks.
  virtual bool IsLineClear(const Kovan_Vector3& from, const Kovan_Vector3& to, uint32_t ignore) const {
    (void)from, (void)to, (void)ignore;
    return true;
  }
  virtual bool IsMultiplayer() const { return false; }
};
