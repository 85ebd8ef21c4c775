/*
 * Runs the parts of a move: an animation player started on a hierarchy instance, and position and
 * orientation blends stepped from a start to a target. After Start the animation finds its player
 * by handle at each use, so a player that has gone simply ends the wait. The blends step towards
 * their target only once Begin has run and the enabled bit is set, and return true while time or
 * distance is left. Their rooted variants mix in the animation's root motion in one of three
 * modes.
 */
#include "engine/anim/moves/Kovan_MoveComponents.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Kovan_Animation_HierarchyInstance.h"
#include "engine/anim/Kovan_Animation_Registry.h"

namespace {

// Slightly below pi, so a half turn still qualifies after rounding.
constexpr float kLargeTurn = 3.14f;
// Both masks contain 0x1000000, so Start sets that bit when either root option is left on;
// 0x400000 and 0x800000 tell the two apart.
constexpr uint32_t kRootVelocityFlags = 0x1400000u;
constexpr uint32_t kRootTransformFlags = 0x1800000u;

}  // namespace

// With kKovanMoveAnimLeaveRunning the handle is dropped but the player stays in the instance, so
// the animation outlives the move.
void Kovan_MoveAnimation::Reset() {
  Kovan_MoveBlend::Reset();
  if ((m_uOptions & kKovanMoveAnimLeaveRunning) == 0 && m_pxInstance != nullptr && m_uPlayerHandle != 0) {
    m_pxInstance->RemoveAnimation(m_uPlayerHandle);
  }
  SetState(kKovanBlendIdle);
  m_pxInstance = nullptr;
  m_uPlayerHandle = 0;
}

// Instance and handle are stored only on success, so GetPlayer returns null after a first Start
// that failed.
bool Kovan_MoveAnimation::Start(bool hold, Kovan_Animation_HierarchyInstance* instance) {
  if (instance == nullptr) return false;
  Kovan_Animation_BlendNode* parent = instance->FindBlendNode(m_uParentHandle);
  std::unique_ptr<Kovan_Animation_Transition> transition =
      (m_uOptions & kKovanMoveAnimInOutFade) != 0
          ? std::unique_ptr<Kovan_Animation_Transition>(
                Kovan_Animation_FadeTransition::ConstructInOut(m_fFadeIn, m_fFadeOut, false))
          : std::make_unique<Kovan_Animation_FadeTransition>(m_fFadeIn, m_fFadeOut, false);
  uint32_t flags = m_uNodeFlags | kKovanNodeEnabled;
  if ((m_uOptions & kKovanMoveAnimNoRootVelocity) == 0) flags |= kRootVelocityFlags;
  if ((m_uOptions & kKovanMoveAnimNoRootTransform) == 0) flags |= kRootTransformFlags;
  // The hold argument overrides the looped bit of the constructor's node flags in both directions.
  // m_uNodeFlags itself is unchanged, and IsHeld reads that.
  flags = hold ? flags | kKovanNodeLooped : flags & ~kKovanNodeLooped;
  // One of the two removal bits is added: with hold false and default options, a fade-out of 0
  // gives kKovanNodeRemoveWhenFinished and 0.2 gives kKovanNodeRemovable.
  const bool removable = m_fFadeOut > 0.0f || hold || (m_uOptions & kKovanMoveAnimLeaveRunning) != 0;
  flags |= removable ? kKovanNodeRemovable : kKovanNodeRemoveWhenFinished;
  flags |= kKovanNodeFindFreeHandle;
  Kovan_Animation_Player* player =
      instance->StartPlayer(TemplateHash(), flags, m_uPriority, TemplateHash(), std::move(transition), parent);
  if (player == nullptr) return false;
  // A player may be created with no template behind it; removing it here keeps a failed Start from
  // leaving a node in the instance.
  if (player->GetTemplate() == nullptr) {
    instance->RemoveAnimation(player->m_uHandle);
    return false;
  }
  player->SetStartFraction(m_fRangeStart);
  player->SetEndFraction(m_fRangeEnd);
  player->RequestPlay();
  if (!instance->Advance(-1.0f, false)) instance->Advance(0.0f, true);
  m_pxInstance = instance;
  m_uPlayerHandle = player->m_uHandle;
  SetState(kKovanBlendRunning);
  return true;
}

// True tells the caller to keep waiting. Without kKovanMoveAnimWait the answer is false from the
// first step, although the instance is still advanced.
bool Kovan_MoveAnimation::Update(float dt) {
  if (m_pxInstance != nullptr) m_pxInstance->Advance(dt, false);
  if ((m_uOptions & kKovanMoveAnimWait) == 0) return false;
  const Kovan_Animation_Player* player = GetPlayer();
  return player != nullptr && !player->IsFinished();
}

// Only a looped player is asked to finish; one without that bit is left to reach its own end.
void Kovan_MoveAnimation::FadeOut() {
  Kovan_Animation_Player* player = GetPlayer();
  if (player != nullptr && (player->m_uFlags & kKovanNodeLooped) != 0) player->RequestState(kKovanPlayerFinished);
}

Kovan_Animation_Player* Kovan_MoveAnimation::GetPlayer() const {
  return m_pxInstance != nullptr ? m_pxInstance->FindPlayer(m_uPlayerHandle) : nullptr;
}

Kovan_Animation_Node* Kovan_MoveAnimation::GetPlayerNode() const { return GetPlayer(); }

const Kovan_Animation_Template* Kovan_MoveAnimation::GetTemplate() const {
  return Kovan_Animation_GetRegistry().FindTemplate(TemplateHash());
}

float Kovan_MoveAnimation::GetCurrentTime() const {
  const Kovan_Animation_Player* player = GetPlayer();
  return player != nullptr ? player->GetCurrentTime() : 0.0f;
}

bool Kovan_MoveAnimation::IsHeld() const { return (m_uNodeFlags & kKovanNodeLooped) != 0; }

bool Kovan_MoveAnimation::GetRootTransformAt(float t, Kovan_Vector3* position, Kovan_Quaternion* orientation) const {
  const Kovan_Animation_Template* animation = GetTemplate();
  // GetPlayer is null when there is no instance, so testing it first makes the later use of
  // m_pxInstance valid. The two velocity queries depend on the same order.
  if (GetPlayer() == nullptr || animation == nullptr || m_pxInstance->GetHierarchy(0) == nullptr) return false;
  return animation->GetRootTransformAt(m_pxInstance->GetHierarchy(0), t, position, orientation, false);
}

bool Kovan_MoveAnimation::GetRootVelocityAt(float t, Kovan_Vector3* velocity) const {
  const Kovan_Animation_Template* animation = GetTemplate();
  if (GetPlayer() == nullptr || animation == nullptr || m_pxInstance->GetHierarchy(0) == nullptr) return false;
  return animation->GetRootVelocity(m_pxInstance->GetHierarchy(0), t, animation->m_fLength, velocity, false, false);
}

bool Kovan_MoveAnimation::GetRootAngularVelocityAt(float t, Kovan_Vector3* axis, float* rate) const {
  const Kovan_Animation_Template* animation = GetTemplate();
  if (GetPlayer() == nullptr || animation == nullptr || m_pxInstance->GetHierarchy(0) == nullptr) return false;
  return animation->GetRootAngularVelocity(t, animation->m_fLength, axis, rate, false, false);
}

// The target is cleared too, so it must be set after Reset. Duration, speed, root mode and the
// timed, speed and snap bits survive.
void Kovan_MovePositionBlend::Reset() {
  Kovan_MoveBlend::Reset();
  SetState(kKovanBlendIdle);
  m_uFlags &= ~(kKovanBlendBegun | kKovanBlendEnabled);
  m_xStart = m_xCurrent = m_xTarget = m_xCorrectedCurrent = m_xCorrectedTarget = m_xOutput = {};
  m_fElapsed = 0.0f;
}

void Kovan_MovePositionBlend::Begin(const Kovan_Vector3& position) {
  m_uFlags |= kKovanBlendBegun;
  m_xStart = m_xCurrent = m_xOutput = position;
  SetState(kKovanBlendRunning);
}

bool Kovan_MovePositionBlend::Update(float dt) {
  if ((m_uFlags & (kKovanBlendBegun | kKovanBlendEnabled)) != (kKovanBlendBegun | kKovanBlendEnabled)) return false;
  m_fElapsed += dt;
  if ((m_uFlags & kKovanBlendTimed) != 0) {
    // From 0 to 10 over 2 seconds, 0.5 elapsed gives 2.5. A duration of 0 fails this test, so the
    // division is never reached with it.
    if (m_fElapsed < m_fDuration) {
      m_xCurrent = m_xStart + (m_xTarget - m_xStart) * (m_fElapsed / m_fDuration);
      m_xOutput = m_xCurrent;
      return true;
    }
    // Without the snap bit the output stays where the last step inside the duration left it.
    if ((m_uFlags & kKovanBlendSnap) != 0) m_xCurrent = m_xOutput = m_xTarget;
    return false;
  }
  if ((m_uFlags & kKovanBlendSpeed) != 0) {
    const Kovan_Vector3 towards = m_xTarget - m_xCurrent;
    const float distance = towards.Length();
    // At speed 4 and dt 0.5 the step is 2, so a distance of 5 is cut by the factor 0.4. A distance
    // within one step lands on the target, whatever the snap bit says.
    if (distance > m_fSpeed * dt) {
      m_xCurrent = m_xCurrent + towards * (m_fSpeed * dt / distance);
      m_xOutput = m_xCurrent;
      return true;
    }
    m_xCurrent = m_xOutput = m_xTarget;
  }
  return false;
}

// Needs Begin but not the enabled bit, and moves only when timed. The step that crosses the
// duration is still applied in full before false is returned.
bool Kovan_MovePositionBlend::IntegrateVelocity(float dt, const Kovan_Vector3& velocity) {
  if ((m_uFlags & kKovanBlendBegun) == 0) return false;
  m_fElapsed += dt;
  if ((m_uFlags & kKovanBlendTimed) == 0) return false;
  m_xCurrent = m_xCurrent + velocity * dt;
  m_xOutput = m_xCurrent;
  return m_fElapsed < m_fDuration;
}

void Kovan_MoveOrientationBlend::Reset() {
  Kovan_MoveBlend::Reset();
  SetState(kKovanBlendIdle);
  m_xStart = m_xCurrent = m_xTarget = m_xCorrectedCurrent = m_xCorrectedTarget = m_xOutput = Kovan_Quaternion{};
  m_uFlags &= ~(kKovanBlendBegun | kKovanBlendEnabled | kKovanOrientationLargeTurn);
  m_fElapsed = 0.0f;
  m_fLargeTurnAngle = 0.0f;
}

// m_xTarget and the large-turn bit must be set before this call, because the angle between start
// and target is measured here once.
void Kovan_MoveOrientationBlend::Begin(const Kovan_Quaternion& orientation) {
  m_uFlags |= kKovanBlendBegun;
  m_xStart = m_xCurrent = m_xOutput = orientation;
  SetState(kKovanBlendRunning);
  Kovan_Vector3 axis;
  const float angle = std::fabs(orientation.Conjugate().Multiply(m_xTarget).ToAxisAngle(&axis));
  if (angle >= kLargeTurn && (m_uFlags & kKovanOrientationLargeTurn) != 0) m_fLargeTurnAngle = angle;
}

Kovan_Quaternion Kovan_MoveOrientationBlend::Interpolate(float t, const Kovan_Quaternion& towards) const {
  // Near a half turn the shortest arc has no clear direction, so the turn follows the given
  // m_xLargeTurnAxis and `towards` is ignored.
  if (m_fLargeTurnAngle != 0.0f && (m_uFlags & kKovanOrientationLargeTurn) != 0) {
    Kovan_Quaternion turn;
    turn.SetAxisAngle(m_fLargeTurnAngle * t, m_xLargeTurnAxis);
    return m_xStart.Multiply(turn);
  }
  return Kovan_Quaternion::Slerp(m_xStart, towards, t);
}

bool Kovan_MoveOrientationBlend::Update(float dt) {
  if ((m_uFlags & (kKovanBlendBegun | kKovanBlendEnabled)) != (kKovanBlendBegun | kKovanBlendEnabled)) return false;
  m_fElapsed += dt;
  if ((m_uFlags & kKovanBlendTimed) == 0) return false;
  if (m_fElapsed < m_fDuration) {
    m_xCurrent = m_xOutput = Interpolate(m_fElapsed / m_fDuration, m_xTarget);
    return true;
  }
  if ((m_uFlags & kKovanBlendSnap) != 0) m_xCurrent = m_xOutput = m_xTarget;
  return false;
}

// Mode 1 adds root travel to the blend and ends beyond the target by it; mode 2 takes the travel
// off the target first. With start 0, target 10 and end 4, mode 2 blends towards 6, so halfway
// with now at 1 the output is 3 + 1 = 4, and finally 6 + 4 = 10. Mode 3 lets the animation set the
// pace: now 1 of 4 gives 2.5.
void Kovan_MovePositionBlend::EvaluateRooted(float t, const Kovan_Vector3& now, const Kovan_Vector3& end,
                                             const Kovan_Quaternion& turnNow, const Kovan_Quaternion& turnEnd) {
  const Kovan_Vector3 a = turnNow.RotateVector(now);
  const Kovan_Vector3 b = turnEnd.RotateVector(end);
  m_xCurrent = m_xStart + (m_xTarget - m_xStart) * t;
  uint32_t mode = GetRootMode();
  // Mode 3 divides by the length of the root travel, so an animation that stays in place falls
  // back to mode 2.
  if (mode == 3 && end.LengthSquared() == 0.0f) mode = 2;
  switch (mode) {
    case 1:
      m_xOutput = m_xCurrent + a;
      m_xCorrectedTarget = m_xTarget + b;
      m_xCorrectedCurrent = m_xStart + (m_xCorrectedTarget - m_xStart) * t;
      break;
    case 2:
      m_xCorrectedTarget = m_xTarget - b;
      m_xCorrectedCurrent = m_xStart + (m_xCorrectedTarget - m_xStart) * t;
      m_xOutput = m_xCorrectedCurrent + a;
      break;
    case 3:
      // The share of the animation's whole root travel played so far.
      m_xOutput = m_xStart + (m_xTarget - m_xStart) * (now.Length() / end.Length());
      m_xCorrectedCurrent = m_xStart + a;
      m_xCorrectedTarget = m_xStart + b;
      break;
    default:
      m_xOutput = m_xCurrent;
      break;
  }
}

bool Kovan_MovePositionBlend::UpdateRooted(float dt, const Kovan_Vector3& now, const Kovan_Vector3& end,
                                           const Kovan_Quaternion& turnNow, const Kovan_Quaternion& turnEnd) {
  if ((m_uFlags & (kKovanBlendBegun | kKovanBlendEnabled)) != (kKovanBlendBegun | kKovanBlendEnabled)) return false;
  if ((m_uFlags & kKovanBlendTimed) == 0) {
    if ((m_uFlags & kKovanBlendSpeed) == 0) return false;
    // A speed blend has no known end time, so it ignores root motion and mode.
    return Update(dt);
  }
  // The closing evaluation uses t = 1 but the caller's `now`, so mode 2 meets the target only if
  // `now` has reached `end`.
  return Kovan_MoveBlend_RunTimed(*this, dt, [&](float t) { EvaluateRooted(t, now, end, turnNow, turnEnd); });
}

// Same modes as for positions, with turns multiplied on the right in place of sums.
void Kovan_MoveOrientationBlend::EvaluateRooted(float t, const Kovan_Quaternion& now, const Kovan_Quaternion& end) {
  m_xCurrent = Interpolate(t, m_xTarget);
  Kovan_Vector3 axis;
  const float endAngle = end.ToAxisAngle(&axis);
  uint32_t mode = GetRootMode();
  if (mode == 3 && endAngle == 0.0f) mode = 2;
  switch (mode) {
    case 1:
      m_xOutput = m_xCurrent.Multiply(now);
      m_xCorrectedTarget = m_xTarget.Multiply(end);
      m_xCorrectedCurrent = Interpolate(t, m_xCorrectedTarget);
      break;
    case 2:
      // Undoes the animation's whole turn in advance, so multiplying by `end` at the finish gives
      // the target back.
      m_xCorrectedTarget = m_xTarget.Multiply(end.Conjugate());
      m_xCorrectedCurrent = Interpolate(t, m_xCorrectedTarget);
      m_xOutput = m_xCorrectedCurrent.Multiply(now);
      break;
    case 3: {
      const float nowAngle = now.ToAxisAngle(&axis);
      // The share of the turn played: 0.5 of 2 radians gives 0.25. The absolute value keeps it
      // positive when the two angles differ in sign.
      m_xOutput = Interpolate(std::fabs(nowAngle / endAngle), m_xTarget);
      m_xCorrectedCurrent = m_xStart.Multiply(now);
      m_xCorrectedTarget = m_xStart.Multiply(end);
      break;
    }
    default:
      m_xOutput = m_xCurrent;
      break;
  }
}

bool Kovan_MoveOrientationBlend::UpdateRooted(float dt, const Kovan_Quaternion& now, const Kovan_Quaternion& end) {
  if ((m_uFlags & (kKovanBlendBegun | kKovanBlendEnabled)) != (kKovanBlendBegun | kKovanBlendEnabled)) return false;
  if ((m_uFlags & kKovanBlendTimed) == 0) {
    m_fElapsed += dt;
    return false;
  }
  return Kovan_MoveBlend_RunTimed(*this, dt, [&](float t) { EvaluateRooted(t, now, end); });
}
