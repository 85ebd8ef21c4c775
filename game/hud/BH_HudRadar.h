#pragma once
// The player HUD's three displays of where things are around the player, all in the
// yaw-only frame of his camera (its forward laid flat on the ground, the world's up; a
// direction's x is to the right, z forward, and forward is up on the screen): the radar
// (up to 16 blips of the characters around, clamped to its rim beyond its range, fading
// in while seen and out while not), the damage directions (eight arrows towards recent
// attackers, 3 s each, a ninth hit taking the arrow with the least time left) and the
// grenade warnings (up to five live explosives close by, more opaque the closer).
// Main thread only.

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/math/Kovan_Vector.h"

inline constexpr int32_t kBHRadarBlips = 16;
inline constexpr int32_t kBHDamageDirections = 8;
inline constexpr int32_t kBHGrenadeWarnings = 5;
inline constexpr float kBHDamageDirectionSeconds = 3.0f;

// The player's view as the displays read it.
struct BH_RadarView {
  Kovan_Vector3 m_xPosition;
  Kovan_Vector3 m_xForward{0.0f, 0.0f, 1.0f};
  float m_fFieldOfView = 1.0f;  // radians
  float m_fRange = 28.0f;       // "BH.HUD.Radar.Radius", metres
  bool m_bMultiplayer = false;
  bool m_bTeamGame = false;
  int32_t m_iOwnTeam = 1;
};

// A character around the player, as this frame finds it.
struct BH_RadarTarget {
  uint32_t m_uGuid = 999;
  Kovan_Vector3 m_xPosition;
  bool m_bAlive = true;
  int32_t m_iTeam = 0;
  int32_t m_iAwareness = 0;
  // Nothing of the level stands between the view and it.
  bool m_bLineOfSight = false;
  bool m_bFiring = false;
  bool m_bMadeNoise = false;
};

struct BH_RadarBlip {
  uint32_t m_uGuid = 999;
  float m_fOffsetX = 0.0f;  // pixels from the radar's centre, y downwards
  float m_fOffsetY = 0.0f;
  bool m_bEnemy = false;
  bool m_bVisible = false;
  bool m_bBelow = false;
  bool m_bAbove = false;
  bool m_bClose = false;
  float m_fAlpha = 0.0f;  // 0..5
  int32_t m_iAwareness = 0;
};

struct BH_ScreenMark {
  float m_fX = 0.0f;  // the mark's top left corner, pixels
  float m_fY = 0.0f;
  float m_fRotation = 0.0f;
  float m_fAlpha = 0.0f;
  bool m_bOn = false;
};

// A live thrown explosive near the player.
struct BH_RadarExplosive {
  uint32_t m_uResource = 0;
  Kovan_Vector3 m_xPosition;
  float m_fInnerRadius = 0.0f;
  float m_fOuterRadius = 0.0f;
  bool m_bArmed = false;
};

// Centre and radius (or ring radius) and the size of what is drawn there, pixels.
struct BH_RadarLayout {
  float m_fCentreX = 320.0f;
  float m_fCentreY = 240.0f;
  float m_fRadius = 256.0f;
  float m_fMarkWidth = 10.0f;
  float m_fMarkHeight = 10.0f;
};

// The yaw-only frame: a world direction as (right, forward), not normalised.
struct BH_YawFrame {
  Kovan_Vector3 m_xForward;
  Kovan_Vector3 m_xRight;
  static BH_YawFrame FromForward(const Kovan_Vector3& forward);
  float Right(const Kovan_Vector3& d) const;
  float Forward(const Kovan_Vector3& d) const;
};

class BH_HudRadar {
 public:
  // The blips of this frame; each target keeps its alpha and line-of-sight time here.
  void UpdateBlips(const BH_RadarView& view, const BH_RadarLayout& layout,
                   const std::vector<BH_RadarTarget>& targets, float gameSeconds);
  const std::vector<BH_RadarBlip>& GetBlips() const { return m_axBlips; }

  // A hit from `source`: the first free arrow, else the one with the least time left.
  void StartDamageDirection(const Kovan_Vector3& owner, const Kovan_Vector3& source);
  void UpdateDamageDirections(const BH_RadarView& view, const BH_RadarLayout& ring, float gameSeconds);
  const std::array<BH_ScreenMark, kBHDamageDirections>& GetDamageMarks() const { return m_axDamageMarks; }
  float GetDamageTimeLeft(int32_t slot) const { return m_axDamage[slot].m_fTimeLeft; }

  // The warnings of the explosives found this frame; the arrows sit outside the ring.
  void UpdateGrenadeWarnings(const BH_RadarView& view, const BH_RadarLayout& ring,
                             const std::vector<BH_RadarExplosive>& explosives, float arrowWidth,
                             float arrowHeight);
  const std::array<BH_ScreenMark, kBHGrenadeWarnings>& GetGrenadeMarks() const { return m_axGrenadeMarks; }
  const std::array<BH_ScreenMark, kBHGrenadeWarnings>& GetGrenadeArrows() const { return m_axGrenadeArrows; }

  void Clear();

 private:
  struct TargetMemory {
    float m_fAlpha = 0.0f;
    float m_fSightSeconds = 0.0f;
  };
  struct DamageSlot {
    float m_fTimeLeft = 0.0f;
    Kovan_Vector3 m_xDirection;
  };
  bool IsVisible(const BH_RadarView& view, const BH_RadarTarget& target, float angle, TargetMemory& memory,
                 float gameSeconds) const;

  std::vector<BH_RadarBlip> m_axBlips;
  std::unordered_map<uint32_t, TargetMemory> m_xMemory;
  std::array<DamageSlot, kBHDamageDirections> m_axDamage{};
  std::array<BH_ScreenMark, kBHDamageDirections> m_axDamageMarks{};
  std::array<BH_ScreenMark, kBHGrenadeWarnings> m_axGrenadeMarks{};
  std::array<BH_ScreenMark, kBHGrenadeWarnings> m_axGrenadeArrows{};
};

// The explosives whose warnings the HUD shows, by resource name hash.
bool BH_HudRadar_IsWarnedExplosive(uint32_t resource);
