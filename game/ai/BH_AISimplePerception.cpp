/*
 * Chooses a soldier's target by sight: Update resets the perception, runs the gathered characters
 * through CanSee and keeps the nearest one seen as a stimulus. The save data is just a version
 * number, so a load restores no target.
 */
#include "game/ai/BH_AISimplePerception.h"

#include <cmath>
#include <vector>

#include "engine/core/stream/Kovan_Stream.h"

namespace {

// Tangents of the view's half angles, compared with offset ratios so that no angle has to be
// computed per character.
const float kTanSide = std::tan(85.0f * 3.14159265f / 180.0f);
const float kTanUp = std::tan(66.0f * 3.14159265f / 180.0f);
const float kTanDown = std::tan(32.5f * 3.14159265f / 180.0f);

// Inside the view volume ahead of `look` (world up is y).
bool InView(const Kovan_Vector3& offset, const Kovan_Vector3& look) {
  const float ahead = Kovan_Dot(offset, look);
  // Also keeps the divisions below from dividing by zero or flipping sign.
  if (ahead <= 0.0f) return false;
  Kovan_Vector3 side = Kovan_Cross({0.0f, 1.0f, 0.0f}, look);
  // Looking straight up or down leaves no sideways direction, so the x axis stands in.
  if (side.Normalise() <= 0.0f) side = {1.0f, 0.0f, 0.0f};
  const Kovan_Vector3 up = Kovan_Cross(look, side);
  const float across = std::fabs(Kovan_Dot(offset, side)) / ahead;
  const float rise = Kovan_Dot(offset, up) / ahead;
  // At 10 ahead, 10 up gives 1 and passes the limit of about 2.25, while 10 down fails the limit
  // of about 0.64.
  return across <= kTanSide && (rise >= 0.0f ? rise <= kTanUp : -rise <= kTanDown);
}

}  // namespace

bool BH_AISimplePerception::CanSee(const BH_AISensedCharacter& owner, const Kovan_Vector3& look,
                                   const BH_AISensedCharacter& other, const BH_AISensorWorld& world) const {
  if (other.m_uId == owner.m_uId || !other.m_bActive || !other.m_bAlive || !other.m_bShown || !owner.m_bAlive ||
      !world.IsEnemy(owner, other))
    return false;
  const Kovan_Vector3 offset = other.m_xPosition - owner.m_xEye;
  // The sight line is tested last, so it is asked for only when range and view have passed.
  return offset.LengthSquared() <= kBHSimpleVisionRange * kBHSimpleVisionRange && InView(offset, look) &&
         world.IsLineClear(owner.m_xEye, other.m_xAimOrigin, owner.m_uId);
}

void BH_AISimplePerception::Update(const BH_AISensedCharacter& owner, const Kovan_Vector3& look,
                                   const BH_AISensorWorld& world) {
  Reset();
  std::vector<BH_AISensedCharacter> characters;
  world.GatherCharacters(&characters);
  for (const BH_AISensedCharacter& other : characters) {
    if (!CanSee(owner, look, other, world)) continue;
    Zell_Stimulus seen;
    seen.m_uSourceId = other.m_uId;
    seen.m_uSourceType = other.m_uType;
    seen.m_iKind = 0;
    seen.m_xSourcePosition = other.m_xPosition;
    seen.AimFrom(owner.m_xEye);
    // Strictly nearer, so of two at equal distance the one gathered first stays.
    if (!HasTarget() || seen.m_fDistance < m_xTarget.m_fDistance) m_xTarget = seen;
  }
}

void BH_AISimplePerception::Save(Kovan_Stream& stream) const { stream.WriteInt32(kBHSimplePerceptionVersion); }

bool BH_AISimplePerception::Load(Kovan_Stream& stream) {
  int32_t version = 0;
  stream.ReadInt32(version);
  return !stream.IsInError() && version == kBHSimplePerceptionVersion;
}
