/*
 * Places the camera while the player is in cover, as a state machine of view types run once a
 * frame. Update limits the look, lets StepType choose the view, then has StepTargets and EyePoint
 * say where that view wants the camera and Probe fit it to the room. The yaw is kept relative to
 * the character's heading once the first unheld update has converted it, and the heading is added
 * back when the look matrix is built. Start must come first, since it saves the pose that
 * HoldsForMove returns to during the entry. Other code changes the view through SetCoverType,
 * which can refuse.
 */
#include "game/player/BH_CoverCamera.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/app/console/Kovan_ConsoleVar.h"
#include "engine/core/props/Kovan_PropertySet.h"
#include "engine/physics/queries/Kovan_Physics_ShapeSweep.h"
#include "game/player/BH_CameraMath.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kHalfPi = 0.5f * kPi;
constexpr float kDegree = kPi / 180.0f;

// The relief share of the wide view's drop runs over this long.
constexpr float kReliefSeconds = 0.15f;
// The reciprocal of kReliefSeconds, so relief times scale runs from 0 to 1; the two must change
// together.
constexpr float kReliefScale = 6.6666665f;
// The shoulder on the side the character does not face.
constexpr float kOtherShoulder = 1.0f;
// The probe: the least length, the box's half width, the ray's pull-in and the rate the
// camera eases into place at.
constexpr float kLeastProbe = 0.275f;
constexpr float kProbeHalfWidth = 0.1f;
constexpr float kPullIn = 0.75f;
constexpr float kPlaceRate = 16.0f;
constexpr float kFrontRate = 16.0f;
constexpr float kSideRate = 8.0f;
// Over low cover the least pitch is raised, less for a short weapon.
constexpr float kLowPitchRaiseSidearm = 0.05f;
constexpr float kLowPitchRaise = 0.1f;
constexpr float kYawBlockRate = 8.0f;
// The look over the cover: from this height above the feet, this long, free past a metre.
constexpr float kPeekEyeHeight = 1.5f;
constexpr float kPeekEyeHeightCrouched = 1.04f;
constexpr float kPeekRayLength = 2.0f;
constexpr float kPeekRayFree = 1.0f;
constexpr float kTurnThreshold = 0.0001f;

// Into [-pi, pi) and [0, 2 pi).
float WrapSigned(float angle) { return angle - 2.0f * kPi * std::floor((angle + kPi) / (2.0f * kPi)); }
float WrapPositive(float angle) { return angle - 2.0f * kPi * std::floor(angle / (2.0f * kPi)); }

bool InFrontHalf(float yaw) { return std::fabs(yaw) < kHalfPi; }

// Out of the front half, to its nearer edge.
float PushOutOfFront(float yaw) {
  // A yaw of exactly 0 goes to the positive edge. The edges themselves count as outside the front
  // half, here and in InFrontHalf.
  if (yaw > -kHalfPi && yaw < kHalfPi) yaw = yaw < 0.0f ? -kHalfPi : kHalfPi;
  return yaw;
}

// The character stands at an end of its cover that is open on the side it faces.
bool EdgePermits(const BH_CoverSubject& cover) {
  const uint32_t open = cover.m_bSide ? kBHCoverOpenRight : kBHCoverOpenLeft;
  return cover.m_bHasEdge && cover.m_bAtEnd && (cover.m_uEdgeFlags & open) != 0;
}

bool LowOrCrouched(const BH_CoverSubject& cover) { return cover.m_bLow || cover.m_bCrouched; }

// How far the wide view drops: over low cover (or crouched) all of the drop but the
// relief's share, at high cover the relief's share of it.
float ReliefDrop(float relief, bool lowered, float drop) {
  // With relief 0 a lowered view has the whole drop and a standing one none; with relief 0.15 it
  // is the other way round.
  return (lowered ? kReliefSeconds - relief : relief) * kReliefScale * drop;
}

// A variable that is not registered leaves the caller's default in place.
float CoverValue(const char* name, float fallback) {
  return Kovan_Console_FindVarA(name) != nullptr ? Kovan_Console_GetVarFloatA(name) : fallback;
}

Kovan_Vector3 CoverVector(const char* const (&names)[3], const Kovan_Vector3& fallback) {
  return {CoverValue(names[0], fallback.x), CoverValue(names[1], fallback.y), CoverValue(names[2], fallback.z)};
}

// The pairs are kept in radians and the set holds degrees, so the default is turned into degrees
// for the lookup and the result back into radians.
void ReadPitchPair(const Kovan_PropertySet& set, const uint32_t (&keys)[2], float (&pair)[2]) {
  for (int32_t end = 0; end < 2; ++end) pair[end] = set.GetFloat(keys[end], pair[end] / kDegree) * kDegree;
}

}  // namespace

// Start and each Update call this, so a console change shows on the next frame.
BH_CoverTuning BH_CoverTuning_Read() {
  BH_CoverTuning t;
  t.m_fWideBack = CoverValue("BH.Player.Cover.Wide.Z", t.m_fWideBack);
  t.m_fWideHeight = CoverValue("BH.Player.Cover.Wide.Y", t.m_fWideHeight);
  t.m_fWideCrouchDrop = CoverValue("BH.Player.Cover.Wide.Y_CrouchMod", t.m_fWideCrouchDrop);
  t.m_xEye = CoverVector({"BH.Player.Cover.EyePos.X", "BH.Player.Cover.EyePos.Y", "BH.Player.Cover.EyePos.Z"},
                         t.m_xEye);
  t.m_xCrouchedEye = CoverVector({"BH.Player.Cover.EyePos.X_Crouched", "BH.Player.Cover.EyePos.Y_Crouched",
                                  "BH.Player.Cover.EyePos.Z_Crouched"},
                                 t.m_xCrouchedEye);
  t.m_fShoulder = CoverValue("BH.Player.Cover.Shoulder.X", t.m_fShoulder);
  t.m_xCheek = CoverVector({"BH.Player.Cover.Cheek.X", "BH.Player.Cover.Cheek.Y", "BH.Player.Cover.Cheek.Z"},
                           t.m_xCheek);
  t.m_fShuntSeconds = CoverValue("BH.Player.Cover.CameraTransitions.SideShuntTimer", t.m_fShuntSeconds);
  t.m_fPeekSeconds = CoverValue("BH.Player.Cover.CameraTransitions.PeekTimer", t.m_fPeekSeconds);
  t.m_fDontRenderDistance = CoverValue("BH.Player.Cover.DontRenderDist", t.m_fDontRenderDistance);
  return t;
}

BH_CoverLimits BH_CoverLimits_Read(const Kovan_PropertySet* set) {
  BH_CoverLimits limits;
  if (set == nullptr) return limits;
  ReadPitchPair(*set, {0xf9f3da36, 0xf9f3d948}, limits.m_afMiddlePitch);
  ReadPitchPair(*set, {0x74d711f2, 0x74d71104}, limits.m_afLowPitch);
  ReadPitchPair(*set, {0x7a0cd86f, 0x7a0cd781}, limits.m_afEndPitch);
  // The set stores the yaw limits in degrees offset by 180: a value of 200 becomes a limit of 20
  // degrees, kept in radians. TurnLook adds the first to pi and subtracts the second from it.
  constexpr uint32_t kYawKeys[2] = {0x19efd6e3, 0x35938f7a};
  for (int32_t side = 0; side < 2; ++side)
    limits.m_afYaw[side] = (set->GetFloat(kYawKeys[side], 180.0f + limits.m_afYaw[side] / kDegree) - 180.0f) * kDegree;
  return limits;
}

// Returns how far the box could travel, never more than the length. The direction need not be a
// unit vector, and a length of 0 or less answers 0 without a sweep.
float BH_CoverCamera_LevelBoxSweep(const Kovan_Vector3& start, const Kovan_Matrix33& orientation,
                                   const Kovan_Vector3& halfExtents, const Kovan_Vector3& direction, float length) {
  if (length <= 0.0f) return 0.0f;
  const auto axis = [&](int32_t column) {
    const Kovan_Vector3 a = orientation.GetColumn(column);
    return Kovan_Vector4{a.x, a.y, a.z, 0.0f};
  };
  Kovan_OrientedBox box;
  box.Set({halfExtents.x, halfExtents.y, halfExtents.z, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}, axis(0), axis(1), axis(2));
  Kovan_Physics_SweepOptions options;
  options.singleMove = true;
  options.environment = true;
  const Kovan_Vector3 motion = BH_Camera_Normalised(direction) * length;
  Kovan_Physics_SweepRequest request;
  request.Init({start.x, start.y, start.z, 1.0f}, {motion.x, motion.y, motion.z, 0.0f}, box, kKovanSweepShapeBox, 0,
               options, 0, 0);
  Kovan_Physics_SweepResult result;
  const Kovan_Vector4& moved = result.Perform(request).m_xMoved;
  return std::min(std::sqrt(moved.x * moved.x + moved.y * moved.y + moved.z * moved.z), length);
}

// Takes the pose the camera has as cover begins. The yaw read here is a world angle; clearing
// m_bYawFromHeading makes the first unheld Update convert it, and clearing m_bMovesChecked makes
// HoldsForMove wait for the entry move.
void BH_CoverCamera::Start(const Kovan_Vector3& position, const Kovan_Matrix33& orientation) {
  m_xTuning = BH_CoverTuning_Read();
  m_xPosition = m_xSavedPosition = position;
  m_xOrientation = m_xSavedOrientation = orientation;
  const Kovan_Vector3 forward = orientation.GetColumn(2);
  // Rounding can leave the component slightly outside -1 to 1, where asin would give NaN, hence
  // the clamp.
  m_fPitch = std::asin(std::clamp(-forward.y, -1.0f, 1.0f));
  m_fYaw = std::atan2(forward.x, forward.z);
  m_bYawFromHeading = false;
  m_bMovesChecked = false;
  m_iType = kBHCoverViewWide;
  m_fTimer = m_fRelief = 0.0f;
  m_fLateral = m_fVertical = 0.0f;
}

// Reading clears the request, so a second call answers 0 until HoldsForMove asks again.
float BH_CoverCamera::TakeHideRequest() {
  const float seconds = m_fHide;
  m_fHide = 0.0f;
  return seconds;
}

// Changes the view without any check; the relief is left alone, so callers that want it reset do
// that themselves.
void BH_CoverCamera::SetType(int32_t type, float timer) {
  m_iType = type;
  m_fTimer = timer;
}

// The checked way to change the view. A refusal returns false and leaves the type and its timer as
// they were; asking again for the current timed type restarts its timer.
bool BH_CoverCamera::SetCoverType(int32_t type, const BH_CameraSubject& subject) {
  if (type < kBHCoverViewWide || type > kBHCoverViewPoint) return false;
  // The wide view is already centred, so there is no shoulder offset to shunt back from.
  if (type == kBHCoverViewShuntBackMirrored && m_iType == kBHCoverViewWide) return false;
  // Coming from the peek the cheek view is granted without the room test; from any other view
  // there must be room to look over.
  if (type == kBHCoverViewCheek && m_iType != kBHCoverViewPeek && !CanPeekOver(subject)) return false;
  const bool shoulder = type == kBHCoverViewShuntToShoulder || type == kBHCoverViewShoulder;
  if (shoulder && !EdgePermits(subject.m_xCover)) return false;
  float timer = 0.0f;
  if (type == kBHCoverViewShuntToShoulder || type == kBHCoverViewShuntBackMirrored || type == kBHCoverViewShuntBack)
    timer = m_xTuning.m_fShuntSeconds;
  if (type == kBHCoverViewPeek || type == kBHCoverViewLeavingPeek) timer = m_xTuning.m_fPeekSeconds;
  SetType(type, timer);
  return true;
}

// Needs the look within 90 degrees of the character's facing (91 with m_bWideYaw) and more than a
// metre clear ahead. The ray follows m_xOrientation, which during Update is still the previous
// frame's, while m_fYaw has already turned. The negated comparison also refuses a NaN yaw.
bool BH_CoverCamera::CanPeekOver(const BH_CameraSubject& subject) const {
  const float front = kHalfPi + (subject.m_xCover.m_bWideYaw ? kDegree : 0.0f);
  if (!(std::fabs(m_fYaw) < front)) return false;
  Kovan_Vector3 eye = subject.m_xPosition;
  // World y grows downward here, so subtracting raises the point above the feet.
  eye.y -= subject.m_xCover.m_bCrouched ? kPeekEyeHeightCrouched : kPeekEyeHeight;
  const Kovan_Vector3 forward = m_xOrientation.GetColumn(2);
  return m_pfnRay(eye, forward, kPeekRayLength, m_uOwner) > kPeekRayFree;
}

bool BH_CoverCamera::GetCoverSideValue(const BH_CameraSubject& subject, float* value) const {
  Kovan_Vector3 forward = m_xOrientation.GetColumn(2);
  forward.y = 0.0f;
  *value = Kovan_Dot(BH_Camera_Normalised(forward), subject.m_xCover.m_xEdgeDirection);
  // For a unit edge direction 0.5 is the cosine of 60 degrees: true while the level look lies
  // within 60 degrees of it.
  return *value > 0.5f;
}

// Turns the yaw by delta within what the view allows and returns whether a limit stopped it, which
// StepType uses to keep the view from changing.
bool BH_CoverCamera::TurnLook(const BH_CoverSubject& cover, float delta, float dt) {
  const float previous = m_fYaw;
  float yaw = WrapSigned(previous + delta);
  bool blocked = false;
  switch (m_iType) {
    case kBHCoverViewWide:
      // Against high cover the look may not enter the front half: from 100 degrees, a turn of -20
      // stops at 90.
      if (cover.m_bHigh) yaw = WrapPositive(PushOutOfFront(previous + delta));
      break;
    case kBHCoverViewShuntToShoulder:
    case kBHCoverViewShoulder:
    case kBHCoverViewPeek:
    case kBHCoverViewPeekHeld:
    case kBHCoverViewLeavingPeek: {
      if (!EdgePermits(cover) || (cover.m_bLow && m_iType != kBHCoverViewLeavingPeek)) break;
      // Both angles go into 0 to 2 pi because the limits lie around pi, where the signed range
      // would jump from pi to -pi.
      const float turned = WrapPositive(yaw);
      const float before = WrapPositive(previous);
      const float limit = cover.m_bSide ? kPi + m_xLimits.m_afYaw[0] : kPi - m_xLimits.m_afYaw[1];
      const bool crosses = cover.m_bSide ? turned > limit : turned < limit;
      const bool beyond = cover.m_bSide ? before > limit : before < limit;
      if (crosses) {
        blocked = true;
        // With a limit of 200 degrees on the m_bSide side, a turn from 195 to 205 stops at 200. A
        // yaw already at 210 is eased back by a share of 8 * dt, about 0.13 at 60 frames a second,
        // rather than snapped.
        yaw = beyond ? BH_Camera_Lerp(before, limit, kYawBlockRate * dt) : limit;
      } else if (cover.m_bFreeYaw) {
        yaw = PushOutOfFront(previous + delta);
      }
      break;
    }
    case kBHCoverViewCheek:
      if (cover.m_bLow || InFrontHalf(yaw) || !EdgePermits(cover)) break;
      // Only the turn toward the open end is stopped at 90 degrees; past the other edge the yaw
      // runs free and StepType can leave the cheek view. A delta of 0 counts as blocked as well,
      // so a look resting beyond the edge is put back on it.
      if (!cover.m_bSide && yaw >= kHalfPi && delta >= 0.0f) {
        yaw = kHalfPi;
        blocked = true;
      } else if (cover.m_bSide && yaw <= -kHalfPi && delta <= 0.0f) {
        yaw = -kHalfPi;
        blocked = true;
      }
      break;
    default:
      break;
  }
  m_fYaw = WrapSigned(yaw);
  return blocked;
}

// At an end of high cover, in its middle, or over low cover; the greatest is applied first.
void BH_CoverCamera::LimitPitch(const BH_CoverSubject& cover) {
  float least = 0.0f;
  float greatest = 0.0f;
  if (cover.m_bLow) {
    greatest = m_xLimits.m_afLowPitch[1];
    // The raise is in radians: 0.05 is about 2.9 degrees, 0.1 about 5.7.
    least = m_xLimits.m_afLowPitch[0] + (cover.m_bSidearm ? kLowPitchRaiseSidearm : kLowPitchRaise);
  } else {
    const float* pair = cover.m_bAtEnd ? m_xLimits.m_afEndPitch : m_xLimits.m_afMiddlePitch;
    least = pair[0];
    greatest = pair[1];
  }
  // Two separate steps rather than std::clamp, which needs an ordered range: should the raise push
  // the least above the greatest, the least wins.
  m_fPitch = std::min(m_fPitch, greatest);
  m_fPitch = std::max(m_fPitch, least);
}

// The look, the room and the timers move the view between its types.
void BH_CoverCamera::StepType(const BH_CameraSubject& subject, bool blocked, float dt) {
  const BH_CoverSubject& cover = subject.m_xCover;
  const bool front = InFrontHalf(m_fYaw);
  switch (m_iType) {
    case kBHCoverViewWide:
      m_fRelief = std::max(m_fRelief - dt, 0.0f);
      // Only the wide view sets the blend rate; the views that follow go on easing at the last
      // one.
      m_fBlendRate = front ? kFrontRate : kSideRate;
      if (front && CanPeekOver(subject)) SetType(kBHCoverViewCheek, 0.0f);
      // A crouch press swaps which end of ReliefDrop applies, so the relief is mirrored to keep
      // the height continuous. Standing with relief 0.05 the drop is a third; crouched with 0.15 -
      // 0.05 = 0.10 it is still a third, and it goes on from there. From rest the full 0.15 starts
      // the change.
      if (cover.m_bCrouchPressed && cover.m_uEdgeKind == kBHCoverKindHigh)
        m_fRelief = m_fRelief != 0.0f ? kReliefSeconds - m_fRelief : kReliefSeconds;
      break;
    case kBHCoverViewShuntToShoulder:
    case kBHCoverViewShuntBackMirrored:
    case kBHCoverViewShuntBack:
      if (front && CanPeekOver(subject)) SetType(kBHCoverViewCheek, 0.0f);
      break;
    case kBHCoverViewShoulder:
    case kBHCoverViewPeekHeld:
    case kBHCoverViewLeavingPeek:
      if (!blocked && front && CanPeekOver(subject)) SetType(kBHCoverViewCheek, 0.0f);
      // The type is read again because the line above may just have moved to the cheek view.
      if (m_iType == kBHCoverViewLeavingPeek && m_fTimer <= 0.0f) {
        const bool endFlag = cover.m_bHasEdge && (cover.m_uEdgeFlags & (kBHCoverOpenLeft | kBHCoverOpenRight));
        if ((!cover.m_bLow || cover.m_bAtEnd) && endFlag) {
          // Where the cover has an open end but not on the faced side, the view stays in
          // leaving-peek and asks again next frame.
          if (EdgePermits(cover)) SetType(kBHCoverViewShoulder, 0.0f);
        } else {
          SetType(kBHCoverViewWide, 0.0f);
          m_fRelief = 0.0f;
        }
      }
      break;
    case kBHCoverViewPeek:
      if (m_fTimer > 0.0f) {
        // Over low cover the peek hands over to the cheek view once half its time has run; at
        // other cover it does so only if the look is in the front half.
        if (front || (cover.m_bLow && m_fTimer / m_xTuning.m_fPeekSeconds <= 0.5f)) SetType(kBHCoverViewCheek, 0.0f);
      } else {
        SetType(cover.m_bLow ? kBHCoverViewCheek : kBHCoverViewPeekHeld, 0.0f);
      }
      break;
    case kBHCoverViewCheek:
      // A blocked look holds the cheek view even without room ahead, since the turn was stopped at
      // the edge and has not left it.
      if (cover.m_bLow || CanPeekOver(subject) || blocked) break;
      // Falls back to the view the current move names. If that is the cheek view itself,
      // SetCoverType refuses it for the same lack of room and the wide view follows.
      if (!SetCoverType(cover.m_iMoveCoverType, subject)) SetType(kBHCoverViewWide, 0.0f);
      break;
    default:
      break;
  }
  // StepTargets reads this to choose the side the cheek view leans to, so it has to be settled
  // before the targets.
  if (m_iType == kBHCoverViewCheek) m_bSideValuePast = GetCoverSideValue(subject, &m_fSideValue);
}

// Where the type wants the camera beside, above and behind the eye point; a shunt that
// has run its time ends here.
BH_CoverCamera::Targets BH_CoverCamera::StepTargets(const BH_CoverSubject& cover) {
  Targets t;
  // A copy, because the cases below can change m_iType while the mirroring at the end must match
  // the view the targets were worked out for.
  const int32_t type = m_iType;
  const BH_CoverTuning& tuning = m_xTuning;
  // The share of the shunt still to run: 1 at its start, 0 at its end. Halfway to the shoulder the
  // lateral target is therefore half of m_fShoulder.
  const float shunt = m_fTimer / tuning.m_fShuntSeconds;
  const bool lowered = LowOrCrouched(cover);
  switch (type) {
    case kBHCoverViewWide:
      t.back = tuning.m_fWideBack;
      t.vertical = tuning.m_fWideHeight - ReliefDrop(m_fRelief, lowered, tuning.m_fWideCrouchDrop);
      break;
    case kBHCoverViewShuntToShoulder:
      t.lateral = (1.0f - shunt) * tuning.m_fShoulder;
      t.back = tuning.m_fWideBack;
      t.vertical = tuning.m_fWideHeight;
      // Without an open end on the faced side the finished shunt stays as it is, holding the full
      // shoulder offset.
      if (m_fTimer <= 0.0f && EdgePermits(cover)) SetType(kBHCoverViewShoulder, 0.0f);
      break;
    case kBHCoverViewShuntBackMirrored:
    case kBHCoverViewShuntBack: {
      const bool mirrored = type == kBHCoverViewShuntBackMirrored;
      // Both shunts end at 0, the wide view's lateral; they start from opposite shoulders.
      t.lateral = (mirrored ? -shunt : shunt) * tuning.m_fShoulder;
      t.back = tuning.m_fWideBack;
      t.vertical = tuning.m_fWideHeight - (lowered ? (mirrored ? 1.0f - shunt : shunt) * tuning.m_fWideCrouchDrop : 0.0f);
      if (m_fTimer <= 0.0f) {
        SetType(kBHCoverViewWide, 0.0f);
        m_fRelief = 0.0f;
      }
      break;
    }
    case kBHCoverViewCheek:
      t.back = tuning.m_xCheek.z;
      t.lateral = tuning.m_xCheek.x;
      t.vertical = -tuning.m_xCheek.y;
      break;
    case kBHCoverViewShoulder:
    case kBHCoverViewPeek:
    case kBHCoverViewPeekHeld:
    case kBHCoverViewLeavingPeek:
      if (cover.m_bLow) {
        t.vertical = -ReliefDrop(m_fRelief, true, tuning.m_fWideCrouchDrop);
      } else {
        t.back = tuning.m_fWideBack;
        t.vertical = tuning.m_fWideHeight;
      }
      if (cover.m_bAtEnd) t.lateral = cover.m_bSide ? tuning.m_fShoulder : kOtherShoulder;
      break;
    default:
      break;
  }
  // Lateral targets are written for one side and mirrored here. The faced side decides, except in
  // the cheek view where the cover is not high: there the look along the edge does.
  const bool negate = (type != kBHCoverViewCheek || cover.m_bHigh) ? cover.m_bSide : !m_bSideValuePast;
  if (negate) t.lateral = -t.lateral;
  return t;
}

// On the character: at its eyes in the cheek view and over low cover (the height never
// above the low cover's), else at the fixed eye offsets turned with the character.
Kovan_Vector3 BH_CoverCamera::EyePoint(const BH_CameraSubject& subject, float step) {
  const BH_CoverSubject& cover = subject.m_xCover;
  const Kovan_Vector3& position = subject.m_xPosition;
  const Kovan_Vector3& offsets = LowOrCrouched(cover) ? m_xTuning.m_xCrouchedEye : m_xTuning.m_xEye;
  const bool cheek = m_iType == kBHCoverViewCheek;
  // Here the offsets are along the world axes and m_fLateralEye holds a world x; in the last
  // branch it is along the character's own x and is turned with it.
  if (cheek || cover.m_bLow) {
    const Kovan_Vector3& eyes = subject.m_xEye;
    const float lateral = cheek ? eyes.x - position.x : offsets.x;
    const float forward = cheek ? eyes.z - position.z : offsets.z;
    m_fEyeHeight = eyes.y - position.y;
    if (cover.m_bLow) m_fEyeHeight = std::min(m_fEyeHeight, offsets.y);
    // Only the sideways part is eased, so a change of view slides across while height and depth
    // follow at once.
    m_fLateralEye = BH_Camera_Lerp(m_fLateralEye, lateral, step);
    return {position.x + m_fLateralEye, position.y + m_fEyeHeight, position.z + forward};
  }
  m_fLateralEye = BH_Camera_Lerp(m_fLateralEye, cover.m_bSide ? -offsets.x : offsets.x, step);
  m_fEyeHeight = BH_Camera_Lerp(m_fEyeHeight, offsets.y, step);
  return position + subject.m_xOrientation.MultiplyVector({m_fLateralEye, m_fEyeHeight, offsets.z});
}

// A box swept from the anchor toward the wanted place finds how far the room lets the
// camera stand (never nearer than the type's least length); a ray then pulls it in to
// 75 % of a nearer hit, within the same least length.
void BH_CoverCamera::Probe(const Kovan_Vector3& anchor, const Kovan_Vector3& wanted, const BH_CameraSubject& subject,
                           float back, float dt) {
  const BH_CoverSubject& cover = subject.m_xCover;
  float length = back;
  float least = kLeastProbe;
  if (m_iType == kBHCoverViewPeek || m_iType == kBHCoverViewLeavingPeek) {
    // A least length equal to the wanted one means neither the sweep nor the ray can shorten the
    // distance.
    if (cover.m_bLow) least = back;
  } else if (m_iType == kBHCoverViewCheek) {
    // Aiming, leaning or over low cover the cheek view keeps its distance; else the room
    // may bring it right up to the cheek.
    const bool close = subject.m_bAiming || cover.m_bLean || cover.m_bLow;
    length = close ? back : kLeastProbe;
    least = close ? back : 0.0f;
  }
  const Kovan_Vector3 direction = BH_Camera_Normalised(wanted - anchor);
  // The box is as deep as the least length, so its depth is 0 when the camera may come right up to
  // the cheek.
  const Kovan_Vector3 half{kProbeHalfWidth, kProbeHalfWidth, 0.5f * least};
  float reach = std::max(m_pfnSweep(anchor, m_xOrientation, half, direction, length), least);
  const float hit = m_pfnRay(anchor, direction, reach, m_uOwner);
  // With a least of 0.275, a hit at 0.8 puts the camera at 0.6, while one at 0.3 would give 0.225
  // and is held at 0.275.
  if (hit < reach) reach = std::max(kPullIn * hit, least);
  m_fProbeDistance = reach;
  m_xPosition = BH_Camera_Lerp(m_xPosition, anchor + direction * reach, kPlaceRate * dt);
}

// Through the entry, and until the entry has run without a move, the view holds where
// cover began; until then the exit leaves the camera where it is.
bool BH_CoverCamera::HoldsForMove(const BH_CameraSubject& subject) {
  const BH_CoverSubject& cover = subject.m_xCover;
  const bool entering = cover.m_bHasMove && cover.m_uMoveHash == kBHMoveEnterCoverPlayer;
  // A latch that Start clears: once the entry has been seen, having no move no longer holds the
  // view.
  m_bMovesChecked = m_bMovesChecked || entering;
  if (entering || (!m_bMovesChecked && !cover.m_bHasMove)) {
    m_xPosition = m_xSavedPosition;
    m_xOrientation = m_xSavedOrientation;
    return true;
  }
  // After a seen entry the exit move gets the normal update; only an exit without one freezes the
  // camera.
  if (m_bMovesChecked || cover.m_uMoveHash != kBHMoveExitCoverPlayer) return false;
  // The request is renewed on each frame of such an exit while the camera is this close to the
  // eyes.
  if ((subject.m_xEye - m_xPosition).Length() < m_xTuning.m_fDontRenderDistance) m_fHide = kBHCoverViewHideSeconds;
  return true;
}

void BH_CoverCamera::Update(const BH_CameraSubject& subject, float dt) {
  const BH_CoverSubject& cover = subject.m_xCover;
  m_xTuning = BH_CoverTuning_Read();
  // The point view copies the eyes' pose directly, with no hold, limits, easing or probe.
  if (m_iType == kBHCoverViewPoint) {
    m_xPosition = subject.m_xEye;
    m_xOrientation = subject.m_xEyeOrientation;
    return;
  }
  if (HoldsForMove(subject)) return;
  const float heading = BH_Camera_Heading(subject.m_xOrientation);
  if (!m_bYawFromHeading) {
    // Done once: a world yaw of 3.0 with a heading of 2.5 becomes 0.5. The limits in TurnLook are
    // measured from the character's facing and would be wrong for a world angle.
    m_fYaw = WrapSigned(m_fYaw - heading);
    m_bYawFromHeading = true;
  }
  m_fPitch += subject.m_fLookTilt;
  m_bTurning = std::fabs(subject.m_fLookTurn) > kTurnThreshold;
  LimitPitch(cover);
  // The turn comes before StepType, which judges the limited yaw and needs to know whether it was
  // blocked.
  const bool blocked = TurnLook(cover, subject.m_fLookTurn, dt);
  StepType(subject, blocked, dt);
  const Kovan_Matrix33 look = BH_Camera_FromAngles(m_fPitch, m_fYaw + heading);
  // Counted down between the two steps: StepTargets sees a shunt reach 0 and ends it in the same
  // frame, whereas StepType sees a peek's end on the next.
  m_fTimer = std::max(m_fTimer - dt, 0.0f);
  const Targets targets = StepTargets(cover);
  const float step = m_fBlendRate * dt;
  const Kovan_Vector3 eye = EyePoint(subject, step);
  m_fLateral = BH_Camera_Lerp(m_fLateral, targets.lateral, step);
  m_fVertical = BH_Camera_Lerp(m_fVertical, targets.vertical, step);
  const Kovan_Vector3 anchor = eye + look.MultiplyVector({m_fLateral, m_fVertical, 0.0f});
  const Kovan_Vector3 wanted = eye + look.MultiplyVector({m_fLateral, m_fVertical, -targets.back});
  // The line from wanted to anchor runs along the look, so the view direction answers at once even
  // though Probe eases the position. It is set before Probe because the swept box takes this
  // orientation.
  m_xOrientation = Kovan_Math_OrthonormalBasis(anchor - wanted);
  Probe(anchor, wanted, subject, targets.back, dt);
}
