/*
 * Reads numbered region properties into a fixed table and looks up which regions cover an angle.
 * Read replaces the earlier contents, and FindMatches then works on the table alone, without the
 * property set. Stored angles are radians from zero up to, but not including, a full turn.
 */
#include "game/characters/moves/BH_MoveRegionSet.h"

#include <cmath>
#include <cstdio>
#include <numbers>

#include "engine/core/Kovan_Hash.h"
#include "engine/core/props/Kovan_PropertySet.h"
#include "game/maths/BH_Math.h"

namespace {

constexpr float kFullTurn = 2.0f * std::numbers::pi_v<float>;
constexpr float kRadiansPerDegree = 0.017453292f;

float WrapTurn(float angle) {
  // The remainder keeps the sign of its input: -90 degrees stays negative and becomes 270 after
  // the added turn. A tiny negative angle can round up to exactly a full turn, which the last test
  // turns into zero.
  float wrapped = std::fmod(angle, kFullTurn);
  if (wrapped < 0.0f) wrapped += kFullTurn;
  return wrapped >= kFullTurn ? 0.0f : wrapped;
}

uint32_t RegionKey(int32_t region, const char* rest) {
  char key[64];
  // Region 1 with ".Anim.01" gives "Region.01.Anim.01".
  std::snprintf(key, sizeof(key), "Region.%02d%s", region, rest);
  return Kovan_Hash_NameNoCase(key);
}

uint32_t NumberedRegionKey(int32_t region, const char* part, int32_t number) {
  char rest[32];
  std::snprintf(rest, sizeof(rest), "%s%02d", part, number);
  return RegionKey(region, rest);
}

float Degrees(const Kovan_PropertySet& set, uint32_t key) { return WrapTurn(set.GetFloat(key, 0.0f) * kRadiansPerDegree); }

}  // namespace

void BH_MoveRegionTable::Read(const Kovan_PropertySet& set) {
  m_iCount = 0;
  // Property numbers start at 1 and table indices at 0. Reading stops at the first gap, so with
  // regions 1 and 3 defined, region 3 is not read.
  while (m_iCount < kBHMostMoveRegions && set.FindEntry(NumberedRegionKey(m_iCount + 1, ".Anim.", 1), true) != nullptr) {
    BH_MoveRegion& region = m_axRegions[m_iCount];
    region = BH_MoveRegion{};
    // Raised before the reads below, so that the count equals the region's number in the keys.
    ++m_iCount;
    region.m_fTweenAnticlockwise = Degrees(set, RegionKey(m_iCount, ".TweenAngle.ACW"));
    region.m_fTweenClockwise = Degrees(set, RegionKey(m_iCount, ".TweenAngle.CW"));
    for (int32_t m = 1; m <= kBHMostRegionAnimations; ++m) {
      const uint32_t key = NumberedRegionKey(m_iCount, ".Anim.", m);
      if (set.FindEntry(key, true) == nullptr) break;
      region.m_auAnimations[region.m_iCount] = set.GetHash(key, 0);
      // A missing angle reads as zero degrees.
      region.m_afAngles[region.m_iCount] = Degrees(set, NumberedRegionKey(m_iCount, ".Angle.", m));
      ++region.m_iCount;
    }
  }
}

int32_t BH_MoveRegionTable::FindMatches(float angle, BH_MoveRegionMatch (&matches)[2]) const {
  int32_t found = 0;
  for (int32_t r = 0; r < m_iCount && found < 2; ++r) {
    const BH_MoveRegion& region = m_axRegions[r];
    float fraction = 0.0f;
    if (region.m_iCount < 2 || !BH_Math_AngleInArc(angle, region.m_afAngles[0], region.m_afAngles[region.m_iCount - 1], &fraction)) {
      continue;
    }
    BH_MoveRegionMatch& match = matches[found++];
    match = BH_MoveRegionMatch{};
    match.m_iRegion = r;
    // The tween arc does not decide whether the region matches; it is just noted in the result.
    match.m_bOnTween = BH_Math_AngleInArc(angle, region.m_fTweenAnticlockwise, region.m_fTweenClockwise, &fraction);
    for (int32_t j = 1; j < region.m_iCount; ++j) {
      // There is no break, so a later pair overwrites an earlier one. With animations at 0, 45 and
      // 90 degrees, an angle of 60 gives pair 1.
      if (BH_Math_AngleInArc(angle, region.m_afAngles[j - 1], region.m_afAngles[j], &fraction)) {
        match.m_iPair = j - 1;
        match.m_fFraction = fraction;
      }
    }
  }
  return found;
}
