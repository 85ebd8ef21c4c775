/*
 * Turns plain inputs into a push, a gait and a neighbour table, reaching the world only through
 * the callbacks it is handed. The table keeps offsets from the soldier, which
 * BH_AINavigate_Avoidance sums into one push. The gait rules hold no state, so the caller must
 * keep the slowing flag between calls to BH_AINavigate_CornerGait.
 */
#include "game/ai/BH_AINavigateSteering.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kPushStrength = 2.0f;
constexpr float kPushScale = 1.2f;
constexpr float kBentAngle = 135.0f * 3.14159265358979f / 180.0f;
constexpr float kSlowApproachSquared = 6.0f;
constexpr float kMediumApproachSquared = 16.0f;
// Directions to the next node closer than this (cosine) are one straight way.
constexpr float kStraightCosine = 0.975f;

// Rodrigues' rotation of v about the unit axis.
Kovan_Vector3 Rotate(const Kovan_Vector3& v, const Kovan_Vector3& axis, float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  return v * c + Kovan_Cross(axis, v) * s + axis * (Kovan_Dot(axis, v) * (1.0f - c));
}

}  // namespace

Kovan_Vector3 BH_AINavigate_Avoidance(const Kovan_Vector3& d, const std::vector<BH_AINavigateNeighbour>& neighbours,
                                      const Kovan_Vector3& right, const Kovan_Vector3& up) {
  if (neighbours.empty()) return {};
  Kovan_Vector3 sum;
  for (const BH_AINavigateNeighbour& neighbour : neighbours) {
    // The floor of 1 caps each push: a neighbour at 2 units adds 2 / 4 = 0.5, one at 0.5 units
    // adds 2, the same as at 1.
    const float weight = std::max(1.0f, std::sqrt(neighbour.m_fDistanceSquared));
    const Kovan_Vector3 away = neighbour.m_xOffset * -1.0f;
    const Kovan_Vector3 flat = Kovan_Normalised(away - up * Kovan_Dot(away, up));
    sum = sum + flat * (kPushStrength / (weight * weight));
  }
  // Dividing by the count makes this a mean, so a crowd pushes no harder than its strongest single
  // push.
  sum = sum * (kPushScale / static_cast<float>(neighbours.size()));
  const float strength = sum.Length();
  // Pushes that cancel out leave no strength to divide by; a push within 45 degrees of the way
  // passes unbent.
  if (!(strength > 0.0f) || Kovan_Dot(sum * (-1.0f / strength), d) <= std::cos(kBentAngle)) return sum;
  const float side = Kovan_Dot(sum, right) < 0.0f ? -1.0f : 1.0f;
  // The reversed way turned by 135 degrees ends 45 degrees off the way, on the side the push
  // leaned to: with right (1, 0, 0), up (0, 1, 0) and d (0, 0, 1), a push to the right becomes
  // (0.71, 0, 0.71) times its strength.
  return Kovan_Normalised(Rotate(d * -1.0f, Kovan_Normalised(up), -side * kBentAngle)) * strength;
}

int32_t BH_AINavigate_ChooseGait(const BH_AIGaitInput& input, bool* hitReactionsOff) {
  *hitReactionsOff = false;
  // Tested before the distance, so a slow backward walk near the target leaves hitReactionsOff
  // false.
  if (input.m_bBackwards && !input.m_bBackwardsKeepsGait) return kBHGaitSlow;
  if (input.m_fDistanceSquared < kSlowApproachSquared && !input.m_bMoveOption) {
    *hitReactionsOff = true;
    return kBHGaitSlow;
  }
  if (input.m_iGait == kBHGaitFast && input.m_fDistanceSquared < kMediumApproachSquared) return kBHGaitMedium;
  return input.m_iGait;
}

int32_t BH_AINavigate_CornerGait(const BH_AICornerInput& input, bool* slowing) {
  if (input.m_bProbeAtEnd) {
    if (!*slowing) return -1;
    *slowing = false;
    return kBHGaitFast;
  }
  const Kovan_Vector3 fromLookAhead = Kovan_Normalised(input.m_xNextNode - input.m_xLookAhead);
  const float corner = Kovan_Dot(Kovan_Normalised(input.m_xNextNode - input.m_xProbe), fromLookAhead);
  // A cosine of 0.975 is about 13 degrees. A negative one, as when the probe is past the node and
  // the look-ahead point is not, is no corner.
  if (corner >= 0.0f && corner < kStraightCosine) {
    *slowing = true;
    return input.m_bRunning ? kBHGaitMedium : -1;
  }
  const float along = Kovan_Dot(Kovan_Normalised(input.m_xNextNode - input.m_xRoutePosition), fromLookAhead);
  const bool straight = along >= kStraightCosine || along < 0.0f;
  return straight && !input.m_bRunning ? kBHGaitFast : -1;
}

bool BH_AINavigateNeighbours::Update(float dt, const Kovan_Vector3& position, const Gather& gather,
                                     const Locate& locate) {
  m_fScanTimer -= dt;
  if (m_fScanTimer <= 0.0f) {
    m_axNeighbours.clear();
    gather(&m_axNeighbours);
    if (m_axNeighbours.size() > static_cast<size_t>(kBHNavigateMostNeighbours))
      m_axNeighbours.resize(kBHNavigateMostNeighbours);
    // Added rather than set, so the overshoot counts towards the next period: -0.02 becomes 0.105.
    m_fScanTimer += kBHNavigateScanSeconds;
    return true;
  }
  for (BH_AINavigateNeighbour& neighbour : m_axNeighbours) {
    Kovan_Vector3 at;
    // A neighbour who is gone keeps his last offset until the next gathering.
    if (!locate(neighbour.m_uId, &at)) continue;
    neighbour.m_xOffset = at - position;
    neighbour.m_fDistanceSquared = neighbour.m_xOffset.LengthSquared();
  }
  return false;
}
