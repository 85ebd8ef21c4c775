#pragma once
// The cover combat routines' choices (type 3004): which cover point of the zone a soldier
// takes against his target, whether he advances on the target when he moves to it, and
// how far from the target a point must lie in each kind of area.
//
// A cover point is taken only when it is free, available and unoccupied, not excluded
// from the AI, not the preferred or the avoided one and not visited lately, within 30
// units of the soldier and within its own radius, beyond the area's minimum distance of
// the target, facing the target and of no lower desirability than the best so far; of
// those, one on the soldier's side of the target (the direction from the target to it
// within 80 degrees of the one to the soldier) that is nearer both to the target and to
// the soldier wins. One on the wrong side is kept as a fallback.

#include <cstdint>
#include <vector>

#include "engine/core/math/Kovan_Vector.h"

inline constexpr uint32_t kBHCoverNone = 999;

struct BH_CoverSearch {
  Kovan_Vector3 m_xOwner;
  Kovan_Vector3 m_xTarget;
  uint32_t m_uPreferred = kBHCoverNone;
  uint32_t m_uAvoid = kBHCoverNone;
  std::vector<uint32_t> m_auVisited;
  float m_fMinimumDistance = 6.0f;
  // The cover point ids to weigh, in order.
  std::vector<uint32_t> m_auCandidates;
};

// The id chosen, kBHCoverNone when none will do.
uint32_t BH_CoverCombat_FindCoverPoint(const BH_CoverSearch& search);

// The least distance of a chosen point from the target in a zone of the area type (0 to
// 5; any other counts as 0).
float BH_CoverCombat_AreaMinimumDistance(uint32_t areaType);

// The chance (percent) that a soldier at squared distance `d2` from his target advances:
// the far chance beyond the far distance, the near chance within the near one, and
// between them the line from one to the other. Distances are given squared.
float BH_CoverCombat_AdvanceChance(float d2, float nearSquared, float farSquared, float nearChance, float farChance);

// Whether a soldier moving to cover falls back from a close target: strictly within the
// engage distance, with a clear shot at him, unless he is already retreating.
bool BH_CoverCombat_FallsBack(float d2, float engageSquared, bool clearShot, bool retreating);
