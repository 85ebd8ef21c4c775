/*
 * Turns the AI's start messages into running human moves: it reads the payload, sets the
 * animation, fades and blends, and only then hands over to BH_Move_Human::Start. The entry moves
 * work out an approach angle, look it up in a region table for an animation, and blend position
 * and facing onto the target in the time that animation lasts. The other moves play a hash taken
 * straight from the payload. The two peek moves work as a pair: the first stores the second
 * animation and links the second move, which fetches it from the controller's current move. Data
 * left from an earlier start is cleared or overwritten in Start, because the values live in
 * members of the move.
 */
#include "game/characters/moves/BH_AiCoverMoves.h"

#include <bit>
#include <cmath>
#include <new>
#include <numbers>

#include "engine/anim/Kovan_Animation_Node.h"
#include "engine/anim/Kovan_Animation_Registry.h"
#include "engine/anim/Kovan_Animation_Template.h"
#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "game/characters/BH_CharacterClient.h"
#include "game/characters/BH_HumanSkin.h"
#include "game/characters/moves/BH_MotionController.h"
#include "game/characters/moves/BH_MoveOwner.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kEntryFadeIn = 0.5f, kEntryFadeOut = 0.2f;
constexpr float kStepOutFade = 0.2f;
// Past this part of its animation the exit lets the aim go.
constexpr float kExitAimRelease = 0.5f;
constexpr uint32_t kAnimationOffset = kKovanMovePayloadBytes;
// Animation-compensated position blending (the entry set's root motion).
constexpr uint32_t kCompensatedRootMode = 3;
// Three position floats and nine orientation floats, 48 bytes, so the entry set hash sits 48 bytes
// past the move message and ends at byte 52.
constexpr int32_t kEntryFloats = 12;

float GetFloat(const uint8_t* bytes) { return std::bit_cast<float>(Kovan_LoadLittleEndian32(bytes)); }

// Brings an angle into [-pi, pi); pi itself becomes -pi. fmod keeps the sign of its first operand,
// so a negative remainder needs a full turn added: -3pi/2 becomes -pi/2 after the shift and fmod,
// then 3pi/2, and finally pi/2.
float WrapPi(float angle) {
  float wrapped = std::fmod(angle + kPi, 2.0f * kPi);
  if (wrapped < 0.0f) wrapped += 2.0f * kPi;
  return wrapped - kPi;
}

// The turn scaled to unit length; false for one of no (or no finite) length.
bool NormaliseTurn(const Kovan_Quaternion& q, Kovan_Quaternion* out) {
  const float length = std::sqrt(q.Dot(q));
  // The lower limit keeps the division below from magnifying a nearly zero quaternion into an
  // arbitrary facing. The output is not written on failure.
  if (!std::isfinite(length) || !(length > 1e-3f)) return false;
  *out = {q.x / length, q.y / length, q.z / length, q.w / length};
  return true;
}

// The word after the move message (0 for a start without one).
uint32_t PayloadWord(const Kovan_ReceivedMessage* message, uint32_t offset) {
  // A payload that ends before the word reads as 0, which the moves take as no animation, so
  // trailing words are optional.
  if (message == nullptr || message->m_pPayload == nullptr || message->m_uSize < offset + 4) return 0;
  return Kovan_LoadLittleEndian32(message->m_pPayload + offset);
}

// The human skins say which aim region they chose for side 0; any other than the first
// (none chosen yet included) mirrors the approach.
bool SkinMirrorsApproach(uint32_t guid) {
  // A guid without a character, or a skin of another type, falls through the casts to null and
  // counts as not mirrored.
  auto* character = dynamic_cast<BH_CharacterClient*>(BH_ClientActor_Find(guid));
  auto* skin = character != nullptr ? dynamic_cast<BH_HumanSkin*>(character->GetSkin()) : nullptr;
  return skin != nullptr && skin->GetAimRegions(0).GetLast() != 0;
}

// The length of the animation the move plays; half a second without one.
float AnimationSeconds(uint32_t hash) {
  // A hash the registry has no template for is timed like no animation at all.
  const Kovan_Animation_Template* played = hash != 0 ? Kovan_Animation_GetRegistry().FindTemplate(hash) : nullptr;
  return played != nullptr ? played->m_fLength : kBHEntryBlendSeconds;
}

// Both the animation's own hash and the alternative: the AI has chosen what to play.
void PlayHash(BH_Move_Human& move, uint32_t hash) { move.SetAnimations(hash, hash); }

}  // namespace

// Accepts exactly two sizes, the plain start and the one with four bytes of padding, which are
// never read. The result is filled only after every check has passed, so a refused payload leaves
// it as it was.
bool BH_EntryStart_Read(const uint8_t* payload, uint32_t size, BH_EntryStart* out) {
  if (payload == nullptr || (size != kBHEntryPayloadBytes && size != kBHEnterCoverPayloadBytes)) return false;
  float words[kEntryFloats];
  for (int32_t i = 0; i < kEntryFloats; ++i) {
    words[i] = GetFloat(payload + kKovanMovePayloadBytes + 4 * i);
    // One NaN or infinity here would spread through the angle and the blend targets, so the whole
    // start is refused.
    if (!std::isfinite(words[i])) return false;
  }
  Kovan_Matrix33 orientation;
  for (int32_t r = 0; r < 3; ++r) {
    // Row by row after the three position floats: row 1, column 2 comes from word 3 + 3 + 2 = 8.
    for (int32_t c = 0; c < 3; ++c) orientation.m[r][c] = words[3 + 3 * r + c];
  }
  Kovan_Quaternion turn;
  // A matrix that is no turn at all would leave the character facing nowhere.
  if (!NormaliseTurn(Kovan_Quaternion::FromMatrix33(orientation), &turn)) return false;
  out->m_xPosition = {words[0], words[1], words[2]};
  out->m_xOrientation = orientation;
  out->m_xTurn = turn;
  out->m_uEntrySet = Kovan_LoadLittleEndian32(payload + kKovanMovePayloadBytes + 4 * kEntryFloats);
  return true;
}

// Projects the way from the character to the target on the target's axes 0 and 2, so height along
// axis 1 plays no part. Walking along axis 2 gives 0 and along axis 0 gives pi/2. The mirrored
// angle is not wrapped again: -pi/2 turns into 3pi/2, and the mirrored range is (0, 2pi].
float BH_EntryMoves_ApproachAngle(const Kovan_Vector3& target, const Kovan_Matrix33& orientation,
                                  const Kovan_Vector3& from, bool mirrored) {
  const Kovan_Vector3 d = target - from;
  const float angle = WrapPi(std::atan2(Kovan_Dot(d, orientation.GetColumn(0)), Kovan_Dot(d, orientation.GetColumn(2))));
  return mirrored ? kPi - angle : angle;
}

// Null also comes back when the allocation fails, so a caller cannot take it as proof of an
// unknown id. Stepping out and blind fire share one class and differ in id, name and whether the
// move sets its own fades.
Kovan_Move* BH_AiCoverMoves_Make(BH_MotionController* controller, uint32_t id) {
  switch (id) {
    case kBHMoveEnterCover:
      return new (std::nothrow) BH_Move_Human_EnterCover(controller);
    case kBHMoveMountGamescene:
      return new (std::nothrow) BH_Move_Human_MountGamescene(controller);
    case kBHMoveIntoPeekEmerge:
      return new (std::nothrow) BH_Move_Human_IntoPeekEmerge(controller);
    case kBHMovePeekEmerge:
      return new (std::nothrow) BH_Move_Human_PeekEmerge(controller);
    case kBHMoveStepOutOfCover:
      return new (std::nothrow) BH_Move_Human_RootMotion(controller, id, "BH_Move_Human_StepOutOfCover", true);
    case kBHMoveBlindFire:
      return new (std::nothrow) BH_Move_Human_RootMotion(controller, id, "BH_Move_Human_BlindFire", false);
    case kBHMoveExitCover:
      return new (std::nothrow) BH_Move_Human_ExitCover(controller);
    default:
      return nullptr;
  }
}

// Only the pointer to the name is kept, so the string must outlive the move; the derived classes
// pass literals.
BH_Move_Human_Entry::BH_Move_Human_Entry(BH_MotionController* controller, uint32_t moveId, const char* name)
    : BH_Move_Human(controller, moveId), m_pszName(name) {}

// Uses the first match alone and rounds to the nearer animation of its pair: pair 2 with fraction
// 0.7 plays animation 3, while exactly 0.5 stays with 2. With no match the angle is still
// recorded, but the animation in use is left alone and 0 is returned.
uint32_t BH_Move_Human_Entry::PlayForAngle(float angle) {
  m_fAngle = angle;
  BH_MoveRegionMatch matches[2];
  if (m_xRegions.FindMatches(angle, matches) == 0 || matches[0].m_iPair < 0) return 0;
  const BH_MoveRegion& region = m_xRegions.GetRegion(matches[0].m_iRegion);
  const int32_t nearer = matches[0].m_iPair + (matches[0].m_fFraction > 0.5f ? 1 : 0);
  m_uPlaying = region.m_auAnimations[nearer];
  PlayHash(*this, m_uPlaying);
  return m_uPlaying;
}

bool BH_Move_Human_Entry::Start(const Kovan_ReceivedMessage* message) {
  BH_EntryStart start;
  if (message == nullptr || !BH_EntryStart_Read(message->m_pPayload, message->m_uSize, &start)) return false;
  const Kovan_PropertySet* set = Kovan_PropertySet_Find(kBHEntrySetCategory, start.m_uEntrySet);
  m_bEntrySet = set != nullptr;
  // Entering cover starts from no animation; a mount keeps the one it has.
  if (PlaysHashWithoutSet()) {
    // Without this, a set that has no region for the angle would leave the animation of an earlier
    // start in place.
    SetAnimations(0, 0);
    m_uPlaying = 0;
  }
  if (set != nullptr) {
    m_xRegions.Read(*set);
    PlayForAngle(ApproachAngle(start));
  } else if (PlaysHashWithoutSet()) {
    // With no set under that hash, the same payload word is taken as the hash of an animation to
    // play directly.
    m_uPlaying = start.m_uEntrySet;
    PlayHash(*this, m_uPlaying);
  }
  AttachPositionBlend(&m_xPosition);
  AttachOrientationBlend(&m_xOrientation);
  Kovan_MoveAnimation* animation = GetAnimationObject();
  // Compensation applies only when an entry set was found and there is an animation; a directly
  // played hash blends in mode 0.
  m_xPosition.SetRootMode(animation != nullptr && m_bEntrySet ? kCompensatedRootMode : 0);
  m_xOrientation.SetRootMode(0);
  if (animation != nullptr) SetUpAnimation(*animation);
  const float seconds = AnimationSeconds(animation != nullptr ? m_uPlaying : 0);
  m_xPosition.m_xTarget = start.m_xPosition;
  m_xOrientation.m_xTarget = start.m_xTurn;
  // One shared duration makes the character reach the point and the facing together. The elapsed
  // times must go back to zero because both blends are members reused by the next start.
  m_xPosition.m_fDuration = m_xOrientation.m_fDuration = seconds;
  m_xPosition.m_fElapsed = m_xOrientation.m_fElapsed = 0.0f;
  m_xPosition.m_uFlags |= kKovanBlendEnabled | kKovanBlendTimed | kKovanBlendSnap;
  m_xOrientation.m_uFlags |= kKovanBlendEnabled | kKovanBlendTimed | kKovanBlendSnap;
  return BH_Move_Human::Start(message);
}

BH_Move_Human_EnterCover::BH_Move_Human_EnterCover(BH_MotionController* controller)
    : BH_Move_Human_Entry(controller, kBHMoveEnterCover, "BH_Move_Human_EnterCover") {}

// Measures from the move owner's position, or from the controller's when there is no owner.
float BH_Move_Human_EnterCover::ApproachAngle(const BH_EntryStart& start) const {
  const BH_MoveOwner* owner = GetMoveOwner();
  const Kovan_Vector3 here = owner != nullptr ? owner->GetPosition() : m_pxController->GetPosition();
  return BH_EntryMoves_ApproachAngle(start.m_xPosition, start.m_xOrientation, here,
                                     SkinMirrorsApproach(m_pxController->GetOwnerGuid()));
}

void BH_Move_Human_EnterCover::SetUpAnimation(Kovan_MoveAnimation& animation) const {
  animation.m_uOptions |= kKovanMoveAnimInOutFade;
  animation.m_fFadeIn = kEntryFadeIn;
  animation.m_fFadeOut = kEntryFadeOut;
}

BH_Move_Human_MountGamescene::BH_Move_Human_MountGamescene(BH_MotionController* controller)
    : BH_Move_Human_Entry(controller, kBHMoveMountGamescene, "BH_Move_Human_MountGamescene") {}

// The character's body facing in its own frame: its forward (no facing history is kept on
// the client), so a mount starts with the animation authored for straight ahead.
float BH_Move_Human_MountGamescene::ApproachAngle(const BH_EntryStart&) const {
  const BH_MoveOwner* owner = GetMoveOwner();
  const Kovan_Matrix33 frame = owner != nullptr ? owner->GetOrientation() : Kovan_Matrix33::Identity();
  const Kovan_Vector3 facing = frame.GetColumn(2);
  // The facing is the frame's own axis 2, so an orthonormal frame gives atan2(0, 1) = 0. LimitTurn
  // still has its say: with a remembered angle of 2.0 the mount begins at 2.0, not 0.
  return LimitTurn(std::atan2(Kovan_Dot(facing, frame.GetColumn(0)), Kovan_Dot(facing, frame.GetColumn(2))));
}

float BH_Move_Human_MountGamescene::LimitTurn(float angle) const {
  if (m_bHasPrevious && std::fabs(WrapPi(angle - m_fPreviousAngle)) > 0.5f * kPi) angle = m_fPreviousAngle;
  m_fPreviousAngle = angle;
  m_bHasPrevious = true;
  return angle;
}

// Uses the same fade times as entering cover but clears the in/out option that EnterCover sets.
void BH_Move_Human_MountGamescene::SetUpAnimation(Kovan_MoveAnimation& animation) const {
  animation.m_uOptions &= ~kKovanMoveAnimInOutFade;
  animation.m_fFadeIn = kEntryFadeIn;
  animation.m_fFadeOut = kEntryFadeOut;
}

// While the entry set plays, the angle follows the way the character moves, except for a
// turn of more than a quarter in one frame.
Kovan_Move* BH_Move_Human_MountGamescene::Update(float dt) {
  const BH_MoveOwner* owner = GetMoveOwner();
  if (UsesEntrySet() && owner != nullptr) {
    // The transposed orientation brings the velocity into the character's own frame, where moving
    // forward gives angle 0 and moving along axis 0 gives pi/2. Standing still also gives 0.
    const Kovan_Vector3 v = owner->GetOrientation().Transposed().MultiplyVector(owner->GetVelocity());
    const uint32_t hash = PlayForAngle(LimitTurn(std::atan2(v.x, v.z)));
    // PlayForAngle runs on each update, so a new choice is made only when its hash differs from
    // the one already chosen.
    if (hash != 0 && hash != GetChosenAnimation()) ChooseAnimation();
  }
  return BH_Move_Human::Update(dt);
}

BH_Move_Human_IntoPeekEmerge::BH_Move_Human_IntoPeekEmerge(BH_MotionController* controller)
    : BH_Move_Human(controller, kBHMoveIntoPeekEmerge) {}

bool BH_Move_Human_IntoPeekEmerge::Start(const Kovan_ReceivedMessage* message) {
  PlayHash(*this, PayloadWord(message, kAnimationOffset));
  // Links stay on the move between starts; clearing them keeps a start without a peek hash from
  // leading into the peek of an earlier one.
  ClearLinkedMoves();
  m_uPeek = PayloadWord(message, kAnimationOffset + 4);
  if (m_uPeek != 0) AddLinkedMove(kBHMovePeekEmerge);
  return BH_Move_Human::Start(message);
}

BH_Move_Human_PeekEmerge::BH_Move_Human_PeekEmerge(BH_MotionController* controller)
    : BH_Move_Human(controller, kBHMovePeekEmerge) {}

bool BH_Move_Human_PeekEmerge::Start(const Kovan_ReceivedMessage* message) {
  // Depends on IntoPeekEmerge still being the controller's current move while this Start runs.
  // After any other move the hash is 0.
  const auto* into = dynamic_cast<const BH_Move_Human_IntoPeekEmerge*>(m_pxController->GetCurrentMove());
  PlayHash(*this, into != nullptr ? into->GetPeekAnimation() : 0);
  if (Kovan_MoveAnimation* animation = GetAnimationObject()) {
    animation->m_uOptions &= ~kKovanMoveAnimInOutFade;
    animation->m_fFadeIn = animation->m_fFadeOut = 0.0f;
  }
  return BH_Move_Human::Start(message);
}

BH_Move_Human_RootMotion::BH_Move_Human_RootMotion(BH_MotionController* controller, uint32_t moveId,
                                                   const char* name, bool ownFades)
    : BH_Move_Human(controller, moveId), m_pszName(name), m_bOwnFades(ownFades) {}

// No position blend: the animation's root motion moves the character.
bool BH_Move_Human_RootMotion::Start(const Kovan_ReceivedMessage* message) {
  PlayHash(*this, PayloadWord(message, kAnimationOffset));
  Kovan_MoveAnimation* animation = GetAnimationObject();
  if (animation != nullptr && m_bOwnFades) {
    // Stepping out swaps the in/out fade for leave-running with its own short fades; blind fire
    // skips this block and keeps the options it has.
    animation->m_uOptions = (animation->m_uOptions & ~kKovanMoveAnimInOutFade) | kKovanMoveAnimLeaveRunning;
    animation->m_fFadeIn = animation->m_fFadeOut = kStepOutFade;
  }
  return BH_Move_Human::Start(message);
}

BH_Move_Human_ExitCover::BH_Move_Human_ExitCover(BH_MotionController* controller)
    : BH_Move_Human(controller, kBHMoveExitCover) {}

bool BH_Move_Human_ExitCover::Start(const Kovan_ReceivedMessage* message) {
  // Drops a lock left by an earlier exit, since only a start that carries a facing sets it again.
  m_uMoveFlags &= ~kBHMoveAimLockMask;
  const uint32_t hash = PayloadWord(message, kAnimationOffset);
  PlayHash(*this, hash);
  // Four bytes of hash and sixteen of quaternion. A hash other than 0 also proves that the message
  // and its payload exist, because PayloadWord gives 0 for either being null; that is why message
  // can be read here unchecked.
  if (hash != 0 && message->m_uSize >= kAnimationOffset + 20) {
    const uint8_t* q = message->m_pPayload + kAnimationOffset + 4;
    Kovan_Quaternion facing;
    if (!NormaliseTurn({GetFloat(q), GetFloat(q + 4), GetFloat(q + 8), GetFloat(q + 12)}, &facing)) return false;
    m_uMoveFlags |= kBHMoveAimLockForward;
    AttachOrientationBlend(&m_xOrientation);
    m_xOrientation.m_xTarget = facing;
    m_xOrientation.m_fDuration = m_xOrientation.m_fElapsed = 0.0f;
    m_xOrientation.m_uFlags |= kKovanBlendEnabled | kKovanBlendTimed | kKovanBlendSnap;
    // The controller is turned at once, and the zero-length blend holds the same target, so the
    // two do not pull apart.
    m_pxController->SetOrientation(facing);
  }
  if (Kovan_MoveAnimation* animation = GetAnimationObject()) {
    animation->m_uOptions &= ~kKovanMoveAnimInOutFade;
    animation->m_fFadeIn = animation->m_fFadeOut = 0.0f;
  }
  return BH_Move_Human::Start(message);
}

Kovan_Move* BH_Move_Human_ExitCover::Update(float dt) {
  const Kovan_MoveAnimation* animation = GetAnimation();
  const Kovan_Animation_Player* player = animation != nullptr ? animation->GetPlayer() : nullptr;
  // Released before the base update, so that update already runs without the lock. While there is
  // no player the lock stays.
  if (player != nullptr && player->GetTime() > kExitAimRelease) m_uMoveFlags &= ~kBHMoveAimLockMask;
  return BH_Move_Human::Update(dt);
}
