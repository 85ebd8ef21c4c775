#pragma once
// BH_SquadBrain: the squad's AI state as the squads use it, held here until the AI's own
// squad component takes it over: the mode and radius the follow squad hands the AI, the
// anchor it gathers around, the facing points the AI offers the members (each may be
// marked unusable; the squad agent's sight scan fills them) and the target the AI wants
// attacked.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/core/math/Kovan_Vector.h"

struct BH_SquadBrainPoint {
  uint32_t m_uGuid = 999;
  bool m_bUnusable = false;
};

struct BH_SquadBrain {
  uint32_t m_uMode = 0;
  float m_fRadius = 0.0f;
  Kovan_Vector3 m_xAnchor;
  std::vector<BH_SquadBrainPoint> m_axPoints;
  uint32_t m_uAttackTarget = 999;

  bool Lists(uint32_t guid) const {
    return std::any_of(m_axPoints.begin(), m_axPoints.end(),
                       [guid](const BH_SquadBrainPoint& point) { return point.m_uGuid == guid; });
  }
};
