/*
 * Moves, draws and retires single pieces of explosion debris. The constructor rolls a piece's
 * random values once from the template; FrameUpdate then calls Step, which sweeps the piece
 * through the level, hands strong bounces to OnHardContact, steers the trail effect and counts the
 * lifetime down to Expire. The three Euler angles hold the turn, and m_xOrientation is rebuilt
 * from them. Secondary pieces start a new burst through SpawnSecondaryEffect, and the generation
 * number ends that chain.
 */
#include "game/objects/BH_ExplosionDebris.h"

#include <cmath>

#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/core/math/Kovan_Random.h"
#include "engine/fx/Kovan_Decal.h"
#include "engine/fx/Kovan_PFX_Effect.h"
#include "engine/fx/Kovan_PFX_EffectTable.h"
#include "engine/physics/queries/Kovan_Physics_SphereSweep.h"

namespace {

// Compared with a squared length, so the velocity itself has to change by about 0.55.
constexpr float kHardContact = 0.3f;
constexpr float kStillFalling = -0.8f;
constexpr float kGravity = 10.0f;
constexpr float kSpinRange = 10.0f;
constexpr float kSideDamping = 0.5f;
constexpr float kTrailEnd = 0.25f;
constexpr float kFadeTime = 0.5f;
constexpr uint16_t kEffectFlags = 15;
constexpr uint32_t kNoOwner = 999;
// A piece lies flat on a side when its second angle is within 36 degrees of it.
constexpr float kFlatLow = 0.9424779f, kFlatHigh = 2.1991148f;
constexpr float kHalfPi = 1.5707964f;
constexpr float kDegrees = 3.14159265f / 180.0f;

int32_t g_iAlive = 0;

Kovan_Random& Dice() { return Kovan_Random_Global(); }

Kovan_Vector3 RandomSpin() {
  // Braces evaluate left to right, so the draws go to x, y and z in that order; a draw of 0.75
  // gives 2.5.
  return {(Dice().NextUnit() - 0.5f) * kSpinRange, (Dice().NextUnit() - 0.5f) * kSpinRange,
          (Dice().NextUnit() - 0.5f) * kSpinRange};
}

// The direction turned by a random angle within the cone about it.
Kovan_Vector3 WithinCone(const Kovan_Vector3& direction, float coneDegrees) {
  const Kovan_Matrix33 frame = Kovan_Math_OrthonormalBasis(direction);
  // The tilt is spread evenly over the angle, not the area, so directions gather towards the axis.
  // With a 30 degree cone a draw of 0.5 tilts by 15 degrees: side is 0.26 and the share of the
  // third basis axis 0.97.
  const float tilt = Dice().NextUnit() * coneDegrees * kDegrees;
  const float turn = Dice().NextUnit() * 2.0f * 3.14159265f;
  const float side = std::sin(tilt);
  const Kovan_Vector3 local{side * std::cos(turn), side * std::sin(turn), std::cos(tilt)};
  return {frame.m[0][0] * local.x + frame.m[0][1] * local.y + frame.m[0][2] * local.z,
          frame.m[1][0] * local.x + frame.m[1][1] * local.y + frame.m[1][2] * local.z,
          frame.m[2][0] * local.x + frame.m[2][1] * local.y + frame.m[2][2] * local.z};
}

}  // namespace

int32_t BH_ExplosionDebris_Count() { return g_iAlive; }

BH_ExplosionDebris::BH_ExplosionDebris(const Kovan_Vector3& position, const Kovan_Vector3& direction,
                                       const BH_DebrisTemplate& debris, int32_t generation)
    : Kovan_PlacedClientEntity(Kovan_Entity_NextGuid()),
      m_xTemplate(debris),
      m_xPosition(position),
      m_xDirection(direction),
      m_iGeneration(generation) {
  SetType(kBHTypeExplosionDebris);
  ++g_iAlive;
  m_xVelocity =
      WithinCone(direction, debris.m_fConeDegrees) * Dice().InRange(debris.m_afSpeed[0], debris.m_afSpeed[1]);
  Kovan_Math_OrthonormalBasis(direction).ToEuler(m_afAngles);
  m_xOrientation = Kovan_Matrix33::FromEuler(m_afAngles);
  m_xSpin = RandomSpin();
  m_fLifetime = Dice().InRange(debris.m_afLifetime[0], debris.m_afLifetime[1]);
  m_fScale = Dice().InRange(debris.m_afScale[0], debris.m_afScale[1]);
  // Generations 0 and 1 may be secondary, 2 and above not, which bounds the chain. The chance is
  // tested last, so a piece already ruled out uses up no random number.
  m_bSecondary = generation <= kBHDebrisLastSecondaryGeneration && debris.m_bSecondary &&
                 Dice().NextUnit() <= debris.m_fSecondaryChance;
  if (debris.m_uEffect != 0) {
    m_uTrail =
        Kovan_PFX_SpawnEffect(m_xPosition, m_xOrientation, debris.m_uEffect, nullptr, kEffectFlags, kNoOwner);
  }
  m_xRender.SetShape(debris.m_uSkin);
  StartUpdating();
}

BH_ExplosionDebris::~BH_ExplosionDebris() {
  StopTrail();
  --g_iAlive;
}

void BH_ExplosionDebris::StopTrail() {
  Kovan_PFX_Effect* trail = m_uTrail != 0 ? Kovan_PFX_GetEffectTable().FindAlive(m_uTrail) : nullptr;
  if (trail != nullptr) trail->Stop(false);
  // With the handle cleared, repeated calls do nothing: Step calls this on every step of the last
  // quarter second, and the destructor calls it again.
  m_uTrail = 0;
}

void BH_ExplosionDebris::FollowTrail() {
  if (m_uTrail == 0) return;
  Kovan_PFX_Effect* trail = Kovan_PFX_GetEffectTable().FindAlive(m_uTrail);
  if (trail == nullptr) {
    // The effect has ended by itself; forgetting its handle spares later steps the lookup.
    m_uTrail = 0;
    return;
  }
  trail->MoveTo(m_xPosition, &m_xOrientation, false);
}

void BH_ExplosionDebris::SpawnSecondaryEffect() {
  if (!m_bSecondary) return;
  // The new burst follows the direction this piece was thrown in, not its current velocity.
  Kovan_Vector3 direction = Kovan_Normalised(m_xDirection);
  if (direction.x == 0.0f && direction.y == 0.0f && direction.z == 0.0f) direction = {0.0f, -1.0f, 0.0f};
  BH_Explosion_SpawnDebris(m_xTemplate.m_uCollisionEffect, m_xPosition, direction, m_iGeneration + 1);
}

void BH_ExplosionDebris::Expire() {
  Delete();
  SpawnSecondaryEffect();
}

void BH_ExplosionDebris::LayFlat() {
  float& second = m_afAngles[1];
  // The angle snaps to the nearest flat side: 1.2 becomes a quarter turn, -1.2 a negative quarter
  // turn, and 0.5 or 2.5 becomes 0.
  if (second > kFlatLow && second < kFlatHigh) {
    second = kHalfPi;
  } else if (second > -kFlatHigh && second < -kFlatLow) {
    second = -kHalfPi;
  } else {
    second = 0.0f;
  }
  m_xSpin = {};
  m_xVelocity = {};
  m_bResting = true;
}

// False when the piece is gone (a secondary one sets off its effect instead).
bool BH_ExplosionDebris::OnHardContact(const Kovan_Vector3& before, const Kovan_Vector3& moved) {
  if (!m_bImpacted) {
    if (m_xTemplate.m_uDecal != 0) {
      // The difference of the two unit directions points along the surface normal for a mirror
      // bounce: (1, -1, 0) turning into (1, 1, 0) gives (0, 1, 0).
      Kovan_Decal_Place(m_xPosition, Kovan_Normalised(Kovan_Normalised(m_xVelocity) - Kovan_Normalised(before)), m_xTemplate.m_uDecal, -1, 1.0f,
                        0.0f);
      ++m_iDecals;
    }
    if (m_bSecondary) {
      Expire();
      return false;
    }
    m_bImpacted = true;
  }
  m_xSpin = RandomSpin();
  // Tests the velocity after the sweep: at -2 the piece flies on, at -0.5 or any positive value it
  // comes to rest.
  if (m_xVelocity.y > kStillFalling) {
    LayFlat();
    // Takes back this step's movement, so the piece rests where the step began.
    m_xPosition = m_xPosition - moved;
  }
  return true;
}

void BH_ExplosionDebris::Step(float dt) {
  m_xVelocity.y += m_xTemplate.m_fGravityFactor * kGravity * dt;
  if (!m_bResting) {
    // Taken after gravity is added, so the change measured below comes from the sweep alone.
    const Kovan_Vector3 before = m_xVelocity;
    const Kovan_Vector3 start = m_xPosition;
    const bool contact = Kovan_Physics_SphereSweepEnvironment(&m_xPosition, &m_xVelocity, before * dt,
                                                              m_xTemplate.m_fSweepRadius, 0);
    const Kovan_Vector3 change = m_xVelocity - before;
    // A false result means Expire has already run; going on could reach the Expire below and set
    // off the effect twice.
    if (contact && Kovan_Dot(change, change) >= kHardContact && !OnHardContact(before, m_xPosition - start))
      return;
  }
  if (m_fLifetime < kTrailEnd) {
    StopTrail();
  } else {
    FollowTrail();
  }
  // Drag comes after the move and so acts from the next step on. At 0.02 s a step, the sideways
  // speed loses 1 percent.
  m_xVelocity.y -= m_xVelocity.y * m_xTemplate.m_fVerticalDrag * dt;
  m_xVelocity.x -= m_xVelocity.x * kSideDamping * dt;
  m_xVelocity.z -= m_xVelocity.z * kSideDamping * dt;
  for (int32_t i = 0; i < 3; ++i) {
    const float spin = i == 0 ? m_xSpin.x : i == 1 ? m_xSpin.y : m_xSpin.z;
    m_afAngles[i] += spin * dt * m_xTemplate.m_fSpinFactor;
  }
  m_xOrientation = Kovan_Matrix33::FromEuler(m_afAngles);
  m_fLifetime -= dt;
  if (m_fLifetime <= 0.0f) Expire();
}

void BH_ExplosionDebris::FrameUpdate() {
  // An expired piece still has a lifetime of 0 or less, so another step would expire it again.
  if (!IsDeleted()) Step(Kovan_Time_GetClock().gameDelta);
}

void BH_ExplosionDebris::Render() {
  if (m_xTemplate.m_uSkin == 0 || !IsVisible()) return;
  const float scale = GetDrawScale();
  // Only this copy is scaled; the trail and GetOrientationRef need the unscaled rotation.
  Kovan_Matrix33 drawn = m_xOrientation;
  for (auto& row : drawn.m) {
    for (float& value : row) value *= scale;
  }
  m_xRender.SetTransform(m_xPosition, drawn);
  m_xRender.Draw();
}

float BH_ExplosionDebris::GetDrawScale() const {
  // The factor meets full size without a jump: 1 at 0.5 s left, 0.5 at 0.25 s.
  const bool fading = m_fLifetime < kFadeTime && !m_bSecondary;
  return m_fScale * (fading ? 2.0f * m_fLifetime : 1.0f);
}
