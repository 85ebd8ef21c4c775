/*
 * Moves a camera by input channels and by the character poses the world gives. Each update handles
 * the target toggle first, then takes one of three ways: the death view outside single player,
 * free flight when there is no target pose, or an orbit around the target. Follow restarts the
 * clock and sets both targets to the same character, so a different second target has to be set
 * after it.
 */
#include "game/player/BH_FollowCamera.h"

#include <algorithm>

namespace {

constexpr uint32_t kFollowNobody = 999;
constexpr float kDeathViewDrop = 1.5f;
constexpr float kDeathViewTurnStart = 1.5f;
constexpr float kDeathViewTurnRate = 0.5f;
constexpr float kDeathViewLeast = 0.01f;
constexpr float kLookPointDrop = 1.3f;
constexpr float kFacingTilt = 0.7853982f;
constexpr float kZoomRate = 5.0f;
constexpr float kShortestOrbit = 0.25f;
constexpr float kFlightSpeed = 5.0f;

Kovan_Vector3 Lowered(Kovan_Vector3 point, float by) {
  point.y -= by;
  return point;
}

Kovan_Matrix33 WithPitch(const Kovan_Matrix33& orientation, float change) {
  float angles[3];
  orientation.ToEuler(angles);
  angles[0] = std::clamp(angles[0] + change, -kBHFollowPitchLimit, kBHFollowPitchLimit);
  return Kovan_Matrix33::FromEuler(angles);
}

}  // namespace

void BH_FollowCamera::Follow(uint32_t target, float maximumDistance, BH_FollowCameraWorld& world) {
  m_uTarget = m_uSecondTarget = target;
  m_fElapsed = 0.0f;
  m_fMaximumDistance = maximumDistance;
  m_fDistance = maximumDistance * 0.5f;
  Kovan_Vector3 position;
  Kovan_Matrix33 orientation;
  if (target == kFollowNobody || !world.CharacterPose(target, &position, &orientation)) return;
  // The target's own way, looked at from a quarter turn above.
  m_xOrientation = WithPitch(orientation, -kFacingTilt);
  PlaceAt(position, world);
}

void BH_FollowCamera::Update(float realSeconds, BH_FollowCameraWorld& world) {
  if (world.Channel(kBHFollowChannelToggleTarget) != 0.0f) {
    if (m_uTarget != kFollowNobody) {
      // Remembered so that the next toggle returns to the same character.
      m_uSecondTarget = m_uTarget;
      m_uTarget = kFollowNobody;
    } else {
      m_uTarget = m_uSecondTarget;
    }
  }
  if (!world.IsSinglePlayer()) {
    UpdateDeathView(realSeconds, world);
    return;
  }
  Kovan_Vector3 position;
  Kovan_Matrix33 orientation;
  if (m_uTarget == kFollowNobody || !world.CharacterPose(m_uTarget, &position, &orientation)) {
    FreeFlight(realSeconds, world);
    return;
  }
  FreeLook(realSeconds, world);
  // With a maximum of 4 the orbit starts at 2 and stays within 1 to 4; channel 2 at 1 for 0.1 s
  // brings it 0.5 nearer. The maximum must not be negative, or the lower bound would exceed the
  // upper, which std::clamp does not allow.
  m_fDistance = std::clamp(m_fDistance - world.Channel(2) * realSeconds * kZoomRate,
                           kShortestOrbit * m_fMaximumDistance, m_fMaximumDistance);
  PlaceAt(position, world);
}

// At the fallen character, looking up, then turning towards the killer.
void BH_FollowCamera::UpdateDeathView(float realSeconds, BH_FollowCameraWorld& world) {
  Kovan_Vector3 position;
  Kovan_Vector3 killer;
  Kovan_Matrix33 ignored;
  if (world.CharacterPose(m_uTarget, &position, &ignored)) m_xPosition = Lowered(position, kDeathViewDrop);
  bool hasKiller = world.CharacterPose(m_uSecondTarget, &killer, &ignored);
  if (!hasKiller) hasKiller = world.CharacterPose(world.FirstActivePlayerCharacter(), &killer, &ignored);
  if (hasKiller) {
    // The killer's share of the look point is 0.01 up to 1.52 s, 0.5 at 2.5 s and 1 from 3.5 s on.
    // The least share tips the direction slightly off the vertical, unless the killer is on that
    // line too.
    const float g =
        std::clamp((m_fElapsed - kDeathViewTurnStart) * kDeathViewTurnRate, kDeathViewLeast, 1.0f);
    const Kovan_Vector3 above{m_xPosition.x, m_xPosition.y + kLookPointDrop, m_xPosition.z};
    const Kovan_Vector3 look = Lowered(killer, kLookPointDrop) * g + above * (1.0f - g);
    Kovan_Vector3 direction = look - m_xPosition;
    if (direction.LengthSquared() > 0.0f) direction.Normalise();
    m_xOrientation = Kovan_Math_OrthonormalBasis(direction);
  }
  // The clock runs without a killer as well, so one found late is given the share of that moment.
  m_fElapsed += realSeconds;
}

void BH_FollowCamera::FreeLook(float realSeconds, BH_FollowCameraWorld& world) {
  float angles[3];
  m_xOrientation.ToEuler(angles);
  angles[0] =
      std::clamp(angles[0] + realSeconds * world.Channel(1), -kBHFollowPitchLimit, kBHFollowPitchLimit);
  angles[1] += realSeconds * world.Channel(0);
  m_xOrientation = Kovan_Matrix33::FromEuler(angles);
}

void BH_FollowCamera::FreeFlight(float realSeconds, BH_FollowCameraWorld& world) {
  FreeLook(realSeconds, world);
  const float step = kFlightSpeed * realSeconds;
  m_xPosition = m_xPosition + (m_xOrientation.GetColumn(0) * world.Channel(3) +
                               m_xOrientation.GetColumn(1) * world.Channel(4) +
                               m_xOrientation.GetColumn(2) * world.Channel(2)) *
                                  step;
}

// Back from the anchor along the view, never into a wall.
void BH_FollowCamera::PlaceAt(const Kovan_Vector3& anchor, BH_FollowCameraWorld& world) {
  // The stored distance is kept when the sweep stops short, so the orbit widens again once the way
  // is free.
  m_xPosition = world.Sweep(anchor, anchor - m_xOrientation.GetColumn(2) * m_fDistance);
}
