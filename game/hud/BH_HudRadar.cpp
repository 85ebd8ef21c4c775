/*
 * Turns world positions into screen offsets, rotations and opacities for the radar blips, the
 * damage arrows and the grenade warnings. Each update builds a yaw frame from the view's forward
 * and measures directions as right and forward parts in it. Damage arrows and grenade marks share
 * one ring placement, while blips are offsets from the radar's centre. Blips and grenade marks are
 * rebuilt on each update, but a target's fade and sight time, and a hit's direction and time left,
 * carry over between frames until Clear.
 */
#include "game/hud/BH_HudRadar.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kSinglePlayerViewCone = 0.7855f;
constexpr float kCloseMetres = 5.0f;
constexpr float kBelowMetres = 1.3f;
constexpr float kAboveMetres = 0.1f;
constexpr float kSightMetres = 50.0f;
constexpr float kLongestSightSeconds = 2.0f;
constexpr float kMostAlpha = 5.0f;
constexpr float kWarningMargin = 1.5f;
constexpr float kCloseGrenadeReduction = 0.3f;
constexpr uint32_t kCloseGrenade = 0xBC5CA81A;
constexpr uint32_t kWarnedExplosives[] = {0x1CAC5928, 0xE21E0DB1, kCloseGrenade};

// The angle between forward and a unit frame direction, negative to the left.
float SignedAngle(float right, float forward) {
  // Rounding can push a unit direction's part slightly past 1, where acos would give NaN, hence
  // the clamp.
  const float angle = std::acos(std::clamp(forward, -1.0f, 1.0f));
  return right < 0.0f ? -angle : angle;
}

struct FlatDirection {
  float m_fRight = 0.0f;
  float m_fForward = 1.0f;
};

// The horizontal direction from the view to a point, in the frame; forward when they meet.
FlatDirection FlatTowards(const BH_YawFrame& frame, const Kovan_Vector3& from, const Kovan_Vector3& to) {
  const Kovan_Vector3 d{to.x - from.x, 0.0f, to.z - from.z};
  const float right = frame.Right(d);
  const float forward = frame.Forward(d);
  const float length = std::sqrt(right * right + forward * forward);
  // Written as a negated test so that a NaN length also takes the forward default instead of being
  // divided by.
  if (!(length > 0.0f)) return {};
  return {right / length, forward / length};
}

BH_ScreenMark MarkOnRing(const BH_RadarLayout& ring, const FlatDirection& v, float distance, float width,
                         float height) {
  // With the default layout, a direction straight to the right gives x = 320 + 256 - 5 = 571, y =
  // 240 - 5 = 235 and a rotation of a quarter turn. Half the size is taken off because the mark is
  // placed by its top left corner, and y is subtracted because the screen's y grows downwards.
  BH_ScreenMark mark;
  mark.m_fX = ring.m_fCentreX + distance * v.m_fRight - 0.5f * width;
  mark.m_fY = ring.m_fCentreY - distance * v.m_fForward - 0.5f * height;
  mark.m_fRotation = SignedAngle(v.m_fRight, v.m_fForward);
  mark.m_bOn = true;
  return mark;
}

}  // namespace

BH_YawFrame BH_YawFrame::FromForward(const Kovan_Vector3& forward) {
  BH_YawFrame frame;
  const float length = std::sqrt(forward.x * forward.x + forward.z * forward.z);
  // A view straight up or down has no horizontal part, so the world's z axis stands in and the
  // frame stays of unit length.
  frame.m_xForward = length > 0.0f ? Kovan_Vector3{forward.x / length, 0.0f, forward.z / length}
                                   : Kovan_Vector3{0.0f, 0.0f, 1.0f};
  // Up crossed with forward: the right hand of a y-up, z-forward view.
  frame.m_xRight = {frame.m_xForward.z, 0.0f, -frame.m_xForward.x};
  return frame;
}

float BH_YawFrame::Right(const Kovan_Vector3& d) const { return Kovan_Dot(d, m_xRight); }
float BH_YawFrame::Forward(const Kovan_Vector3& d) const { return Kovan_Dot(d, m_xForward); }

bool BH_HudRadar_IsWarnedExplosive(uint32_t resource) {
  return std::find(std::begin(kWarnedExplosives), std::end(kWarnedExplosives), resource) !=
         std::end(kWarnedExplosives);
}

void BH_HudRadar::Clear() {
  // The memory goes with the blips, so targets met afterwards fade in from 0 again.
  m_axBlips.clear();
  m_xMemory.clear();
  m_axDamage = {};
  m_axDamageMarks = {};
  m_axGrenadeMarks = {};
  m_axGrenadeArrows = {};
}

// In a match a target shows while seen, for at most 2 s of unbroken sight at a time, and
// whenever it fires or makes a noise; team mates always show.
bool BH_HudRadar::IsVisible(const BH_RadarView& view, const BH_RadarTarget& target, float angle,
                            TargetMemory& memory, float gameSeconds) const {
  const float distance = (target.m_xPosition - view.m_xPosition).Length();
  bool visible = false;
  if (view.m_bTeamGame && target.m_iTeam == view.m_iOwnTeam) {
    visible = true;
  } else if (distance < kSightMetres && angle <= view.m_fFieldOfView) {
    visible = target.m_bLineOfSight;
  }
  // Out of sight restarts the clock, so only unbroken sight adds up. With steps of 0.5 s, four
  // calls reach 2 s, the fifth hides the target and sets the clock to 0, and the sixth can show it
  // again.
  if (!visible) {
    memory.m_fSightSeconds = 0.0f;
  } else if (memory.m_fSightSeconds >= kLongestSightSeconds) {
    visible = false;
    memory.m_fSightSeconds = 0.0f;
  } else {
    memory.m_fSightSeconds += gameSeconds;
  }
  // Firing or noise shows the target even on a call where the sight limit has just hidden it.
  return visible || target.m_bFiring || target.m_bMadeNoise;
}

void BH_HudRadar::UpdateBlips(const BH_RadarView& view, const BH_RadarLayout& layout,
                              const std::vector<BH_RadarTarget>& targets, float gameSeconds) {
  m_axBlips.clear();
  const BH_YawFrame frame = BH_YawFrame::FromForward(view.m_xForward);
  // The range is a divisor below, so zero or a negative value is replaced by 1.
  const float range = view.m_fRange > 0.0f ? view.m_fRange : 1.0f;
  for (const BH_RadarTarget& target : targets) {
    // Targets are taken in list order. Those after the sixteenth blip are not looked at, and their
    // stored alpha stays as it was.
    if (static_cast<int32_t>(m_axBlips.size()) >= kBHRadarBlips) break;
    // A target met for the first time gets a zeroed entry here; one absent from the list for a
    // while keeps its old alpha.
    TargetMemory& memory = m_xMemory[target.m_uGuid];
    // Dead targets take up no blip, and one that comes back alive fades in from 0.
    if (!target.m_bAlive) {
      memory.m_fAlpha = 0.0f;
      continue;
    }
    const Kovan_Vector3 d = target.m_xPosition - view.m_xPosition;
    const float length = d.Length();
    const float shown = std::min(length, range);
    // The length includes height while the frame's parts are horizontal, so a target far above or
    // below is drawn nearer the centre. A target at the viewer's own position counts as straight
    // ahead.
    const float right = length > 0.0f ? frame.Right(d) / length : 0.0f;
    const float forward = length > 0.0f ? frame.Forward(d) / length : 1.0f;
    BH_RadarBlip blip;
    blip.m_uGuid = target.m_uGuid;
    // At range 28 and radius 256, a target 14 m to the right on level ground lands 14 / 28 * 256 =
    // 128 pixels from the centre. Beyond the range the fraction stays at 1, which keeps the blip
    // from passing the rim.
    blip.m_fOffsetX = shown / range * layout.m_fRadius * right;
    blip.m_fOffsetY = -shown / range * layout.m_fRadius * forward;
    blip.m_bBelow = target.m_xPosition.y < view.m_xPosition.y - kBelowMetres;
    blip.m_bAbove = target.m_xPosition.y > view.m_xPosition.y + kAboveMetres;
    blip.m_bClose = shown <= kCloseMetres;
    blip.m_iAwareness = target.m_iAwareness;
    blip.m_bEnemy = view.m_bMultiplayer && !view.m_bTeamGame ? true : target.m_iTeam == 2;
    const float angle = std::acos(std::clamp(forward, -1.0f, 1.0f));
    float alpha = memory.m_fAlpha;
    if (view.m_bMultiplayer) {
      blip.m_bVisible = IsVisible(view, target, angle, memory, gameSeconds);
      // From 0 to the limit of 5 takes one second in a match, and the same back.
      alpha += (blip.m_bVisible ? 5.0f : -5.0f) * gameSeconds;
    } else {
      blip.m_bVisible = angle <= kSinglePlayerViewCone;
      const bool rising = blip.m_bVisible || blip.m_bClose || target.m_iAwareness == 2;
      // In single player a full rise takes 2.5 s and a full fade 5 s, so a blip lingers after its
      // target leaves the cone.
      alpha += rising ? 2.0f * gameSeconds : -gameSeconds;
    }
    memory.m_fAlpha = std::clamp(alpha, 0.0f, kMostAlpha);
    blip.m_fAlpha = memory.m_fAlpha;
    m_axBlips.push_back(blip);
  }
}

void BH_HudRadar::StartDamageDirection(const Kovan_Vector3& owner, const Kovan_Vector3& source) {
  int32_t chosen = 0;
  bool found = false;
  for (int32_t slot = 0; slot < kBHDamageDirections && !found; ++slot) {
    if (!(m_axDamage[slot].m_fTimeLeft > 0.0f)) {
      chosen = slot;
      found = true;
    }
  }
  // All busy: the one closest to its end, the later of equals.
  for (int32_t slot = 1; slot < kBHDamageDirections && !found; ++slot) {
    // If slots 3 and 6 both have the least time left, slot 6 is replaced.
    if (m_axDamage[slot].m_fTimeLeft <= m_axDamage[chosen].m_fTimeLeft) chosen = slot;
  }
  // The direction is kept in world space as it was at the hit: the arrow turns with the camera but
  // does not follow the attacker. If both points coincide it stays zero, which is later drawn as
  // straight ahead.
  Kovan_Vector3 direction{source.x - owner.x, 0.0f, source.z - owner.z};
  const float length = direction.Length();
  direction = length > 0.0f ? direction * (1.0f / length) : Kovan_Vector3{0.0f, 0.0f, 0.0f};
  m_axDamage[chosen] = {kBHDamageDirectionSeconds, direction};
}

void BH_HudRadar::UpdateDamageDirections(const BH_RadarView& view, const BH_RadarLayout& ring,
                                         float gameSeconds) {
  const BH_YawFrame frame = BH_YawFrame::FromForward(view.m_xForward);
  for (int32_t slot = 0; slot < kBHDamageDirections; ++slot) {
    DamageSlot& damage = m_axDamage[slot];
    BH_ScreenMark& mark = m_axDamageMarks[slot];
    if (!(damage.m_fTimeLeft > 0.0f)) {
      mark.m_bOn = false;
      continue;
    }
    // The stored direction is read as a point seen from the origin, which yields its parts in the
    // current view.
    const FlatDirection v = FlatTowards(frame, {}, damage.m_xDirection);
    mark = MarkOnRing(ring, v, ring.m_fRadius, ring.m_fMarkWidth, ring.m_fMarkHeight);
    mark.m_fAlpha = 1.0f;
    damage.m_fTimeLeft -= gameSeconds;
    // Tested after the step, so the mark goes off in the very frame its time ends: 3 s in steps of
    // 0.5 s shows it for five updates.
    mark.m_bOn = damage.m_fTimeLeft > 0.0f;
  }
}

void BH_HudRadar::UpdateGrenadeWarnings(const BH_RadarView& view, const BH_RadarLayout& ring,
                                        const std::vector<BH_RadarExplosive>& explosives, float arrowWidth,
                                        float arrowHeight) {
  m_axGrenadeMarks = {};
  m_axGrenadeArrows = {};
  const BH_YawFrame frame = BH_YawFrame::FromForward(view.m_xForward);
  int32_t used = 0;
  for (const BH_RadarExplosive& explosive : explosives) {
    // The first five that qualify in list order are shown, not the five nearest.
    if (used >= kBHGrenadeWarnings) break;
    if (!BH_HudRadar_IsWarnedExplosive(explosive.m_uResource) || !explosive.m_bArmed) continue;
    const float dx = explosive.m_xPosition.x - view.m_xPosition.x;
    const float dz = explosive.m_xPosition.z - view.m_xPosition.z;
    // Height is left out: an explosive one floor up warns like one at the same level.
    const float distance = std::sqrt(dx * dx + dz * dz);
    const float reach = explosive.m_fOuterRadius + kWarningMargin;
    if (!(distance < reach)) continue;
    const float span = reach - explosive.m_fInnerRadius;
    // With radii 2 and 6.5 the reach is 8 and the span 6, so a distance of 5 gives t = 0.5 and
    // alpha 0.5. The close grenade drops to t = 0.2 and alpha 0.8. Inside the inner radius t is 0,
    // fully opaque.
    float t = span > 0.0f ? (distance - explosive.m_fInnerRadius) / span : 0.0f;
    t = std::max(t, 0.0f);
    if (explosive.m_uResource == kCloseGrenade && t > 0.0f) t -= kCloseGrenadeReduction;
    // The close grenade's reduction may take t below 0: the warning is never more than opaque.
    t = std::clamp(t, 0.0f, 1.0f);
    const FlatDirection v = FlatTowards(frame, view.m_xPosition, explosive.m_xPosition);
    BH_ScreenMark& mark = m_axGrenadeMarks[used];
    mark = MarkOnRing(ring, v, ring.m_fRadius, ring.m_fMarkWidth, ring.m_fMarkHeight);
    mark.m_fAlpha = 1.0f - t;
    BH_ScreenMark& arrow = m_axGrenadeArrows[used];
    // The arrow is centred one arrow width further out along the same direction.
    arrow = MarkOnRing(ring, v, ring.m_fRadius + arrowWidth, arrowWidth, arrowHeight);
    arrow.m_fAlpha = mark.m_fAlpha;
    ++used;
  }
}
