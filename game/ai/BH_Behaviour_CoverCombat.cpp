#include "game/ai/BH_Behaviour_CoverCombat.h"

#include <algorithm>
#include <array>

#include "game/objects/BH_ObjectivePoint.h"

namespace {

constexpr float kReachSquared = 900.0f;
constexpr float kSideCosine = 0.17f;
constexpr float kUnsetDistance = 1e30f;
constexpr float kUnsetQuality = 50.0f;
constexpr std::array<float, 6> kAreaMinimum = {6.0f, 6.0f, 8.0f, 6.0f, 8.0f, 10.0f};

Kovan_Vector3 Unit(Kovan_Vector3 v) {
  v.Normalise();
  return v;
}

bool IsFree(const BH_ObjectivePoint& point) { return point.IsActive() && !point.IsOccupied(); }

bool FacesTarget(const BH_ObjectivePoint& point, const Kovan_Vector3& target) {
  return point.IsInFacingCone(target);
}

struct Best {
  float m_fTargetDistance = kUnsetDistance;
  float m_fQuality = kUnsetQuality;
  float m_fOwnerDistance = kUnsetDistance;
  uint32_t m_uBest = kBHCoverNone;
  uint32_t m_uFallback = kBHCoverNone;
  bool m_bFirst = true;
};

bool IsRuledOut(const BH_CoverSearch& search, uint32_t id, const BH_ObjectivePoint& point, const Best& best,
                float minimumSquared) {
  if (!IsFree(point) || id == search.m_uPreferred || id == search.m_uAvoid || point.IsExcluded()) return true;
  if (std::find(search.m_auVisited.begin(), search.m_auVisited.end(), id) != search.m_auVisited.end()) return true;
  if (!point.IsAvailable() || point.GetOccupant() != kKovanGuidNone) return true;
  const float j = (search.m_xOwner - point.GetPosition()).LengthSquared();
  const float m = (search.m_xTarget - point.GetPosition()).LengthSquared();
  const float radius = point.GetObjectiveRadius();
  if (j >= kReachSquared || m <= minimumSquared || j > radius * radius) return true;
  if (!(best.m_bFirst || best.m_fTargetDistance > m) || j >= best.m_fOwnerDistance) return true;
  return !FacesTarget(point, search.m_xTarget) || best.m_fQuality > point.GetDesirability();
}

}  // namespace

float BH_CoverCombat_AreaMinimumDistance(uint32_t areaType) {
  return areaType < kAreaMinimum.size() ? kAreaMinimum[areaType] : kAreaMinimum[0];
}

uint32_t BH_CoverCombat_FindCoverPoint(const BH_CoverSearch& search) {
  Best best;
  const BH_ObjectivePoint* preferred = BH_ObjectivePoint_Table().Find(search.m_uPreferred);
  if (preferred != nullptr && preferred->CoversPoint(search.m_xTarget) && FacesTarget(*preferred, search.m_xTarget) &&
      search.m_uPreferred != search.m_uAvoid) {
    if (search.m_auVisited.size() > 1) return search.m_uPreferred;
    best.m_fTargetDistance = (search.m_xTarget - preferred->GetPosition()).LengthSquared();
    best.m_fQuality = preferred->GetDesirability();
    best.m_uFallback = search.m_uPreferred;
    best.m_bFirst = false;
  }
  const float minimumSquared = search.m_fMinimumDistance * search.m_fMinimumDistance;
  const Kovan_Vector3 towardOwner = Unit(search.m_xOwner - search.m_xTarget);
  for (uint32_t id : search.m_auCandidates) {
    const BH_ObjectivePoint* point = BH_ObjectivePoint_Table().Find(id);
    if (point == nullptr || IsRuledOut(search, id, *point, best, minimumSquared)) continue;
    best.m_uFallback = id;
    if (Kovan_Dot(Unit(point->GetPosition() - search.m_xTarget), towardOwner) > kSideCosine) {
      best.m_fTargetDistance = (search.m_xTarget - point->GetPosition()).LengthSquared();
      best.m_fQuality = point->GetDesirability();
      best.m_fOwnerDistance = (search.m_xOwner - point->GetPosition()).LengthSquared();
      best.m_uBest = id;
      best.m_bFirst = false;
    }
  }
  return best.m_uBest != kBHCoverNone ? best.m_uBest : best.m_uFallback;
}

float BH_CoverCombat_AdvanceChance(float d2, float nearSquared, float farSquared, float nearChance, float farChance) {
  if (d2 > farSquared) return farChance;
  if (d2 < nearSquared || farSquared <= nearSquared) return nearChance;
  return nearChance - (d2 - nearSquared) / (farSquared - nearSquared) * (nearChance - farChance);
}

bool BH_CoverCombat_FallsBack(float d2, float engageSquared, bool clearShot, bool retreating) {
  return d2 < engageSquared && clearShot && !retreating;
}
