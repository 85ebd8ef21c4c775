#pragma once
// The angular regions of a region-set move animation: up to four regions, each with up
// to ten animations authored for directions around the character and a tween arc, read
// from "Region.NN.Anim.MM", "Region.NN.Angle.MM" and "Region.NN.TweenAngle.ACW/CW"
// (degrees, kept in radians within one turn). For the angle of approach a region
// matches when it has two animations or more and the angle lies on the arc from its
// first to its last animation; the pair whose arc holds the angle (the later one on a
// boundary) is played, blended by where the angle falls between them.

#include <cstdint>

class Kovan_PropertySet;

inline constexpr int32_t kBHMostMoveRegions = 4;
inline constexpr int32_t kBHMostRegionAnimations = 10;

struct BH_MoveRegion {
  int32_t m_iCount = 0;
  float m_fTweenAnticlockwise = 0.0f;
  float m_fTweenClockwise = 0.0f;
  uint32_t m_auAnimations[kBHMostRegionAnimations] = {};
  float m_afAngles[kBHMostRegionAnimations] = {};
};

struct BH_MoveRegionMatch {
  int32_t m_iRegion = -1;
  int32_t m_iPair = -1;  // the first animation of the pair
  float m_fFraction = 0.0f;
  bool m_bOnTween = false;
};

class BH_MoveRegionTable {
 public:
  void Read(const Kovan_PropertySet& set);
  // The first two regions that match the angle, in order; how many matched.
  int32_t FindMatches(float angle, BH_MoveRegionMatch (&matches)[2]) const;
  int32_t GetRegionCount() const { return m_iCount; }
  const BH_MoveRegion& GetRegion(int32_t region) const { return m_axRegions[region]; }

 private:
  int32_t m_iCount = 0;
  BH_MoveRegion m_axRegions[kBHMostMoveRegions];
};
