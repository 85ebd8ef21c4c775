/*
 * Runs the player's cover moves from a table of rows, with a few classes adding starts of their
 * own. The maker finds the row for an id and builds the class for it. On start, Begin reads the
 * message, updates the human's shared cover state and sets up a blend to a place and a turn; the
 * row's start effect and the base start follow. End and Finish both run the row's release effect
 * before the base. Cover flags outlive a single move, so one move relies on what another left:
 * entering sets a mark that idling reads and clears.
 */
#include "game/characters/BH_PlayerCoverMoves.h"

#include <cmath>
#include <cstdio>
#include <new>
#include <numbers>

#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/physics/queries/Kovan_LineRegistry.h"
#include "game/characters/BH_HumanClient.h"
#include "game/characters/BH_HumanCoverOps.h"
#include "game/characters/BH_HumanMoveTable.h"
#include "game/characters/moves/BH_MotionController.h"

namespace {

constexpr float kExitRise = 0.04f;
constexpr float kExitCoverTimer = 0.1f;
constexpr float kExitPoseSeconds = 0.25f;
constexpr float kExitStepSeconds = 0.1f;
constexpr uint32_t kCoverPhaseLeaving = 5;
constexpr uint32_t kMovePayloadBytes = 8;

void SetPeeking(BH_HumanClient& human) { human.SetPeeking(true); }
// Runs when the exit move lets go, not when it starts, so the human still counts as peeking while
// the exit plays. ExitCover::Begin reads that state to choose its target. Iron sights are dropped
// only if the human is aiming.
void LeavePeek(BH_HumanClient& human) {
  human.SuspendIronSights(false);
  human.SetPeeking(false);
  human.SetPeekingOverTop(false);
  if (human.IsAiming()) human.SetIronSights(false, false);
}
void Suspend(BH_HumanClient& human) { human.SuspendIronSights(true); }
void StartBlindFire(BH_HumanClient& human) { human.GetCover().m_bBlindFiring = true; }
// The hold has no release effect in its row, so both flags stay set after it ends. EndBlindFire,
// the release of the exit move, is what clears them; a new way out of blind fire has to clear them
// too.
void HoldBlindFire(BH_HumanClient& human) {
  human.GetCover().m_bBlindFiring = true;
  human.GetCover().m_bBlindFireAim = true;
}
void EndBlindFire(BH_HumanClient& human) {
  human.SuspendIronSights(false);
  human.GetCover().m_bBlindFiring = false;
  human.GetCover().m_bBlindFireAim = false;
}
void StartThrow(BH_HumanClient& human) { human.GetCover().m_bThrowing = true; }
void EndThrow(BH_HumanClient& human) { human.GetCover().m_bThrowing = false; }
void StartSwapOut(BH_HumanClient& human) { human.GetCover().m_bSwappingOut = true; }
// Swapped-out stays set between the two halves of a swap: it is raised here, and lowered when the
// swap in starts or when the human leaves cover.
void EndSwapOut(BH_HumanClient& human) {
  human.GetCover().m_bSwappingOut = false;
  human.GetCover().m_bSwappedOut = true;
}
void StartSwapIn(BH_HumanClient& human) {
  human.GetCover().m_bSwappingIn = true;
  human.GetCover().m_bSwappedOut = false;
}
void EndSwapIn(BH_HumanClient& human) { human.GetCover().m_bSwappingIn = false; }
// Clears the flag that MovingInCover::Begin raises, which is why the three moving rows have a
// release effect but no start effect.
void EndMoving(BH_HumanClient& human) { human.GetCover().m_bMovingInCover = false; }

using I = BH_CoverInterrupt;
constexpr uint32_t kHold = kKovanMoveHold;
constexpr uint32_t kCut = kBHMoveCanCutShort;
constexpr uint32_t kIdle = kBHMoveIdleInCoverPlayer;
constexpr uint32_t kPeek = kBHMovePeekInCoverPlayer;

// In the human move table's order.
const BH_CoverMoveRow kRows[] = {
    {"BH_Move_Human_ExitPeekInCover_Player", kBHMoveExitPeekInCoverPlayer, 0, 0, 0, I::NotIdle, 2, Suspend,
     LeavePeek, false},
    {"BH_Move_Human_ExitCover_Player", kBHMoveExitCoverPlayer, 0, 0, 0, I::Nothing, 0, nullptr, nullptr,
     false},
    // Held until told otherwise, as for every weapon but those of fire kind 4.
    {"BH_Move_Human_BlindFireInCover_Player", kBHMoveBlindFireInCoverPlayer, kCut, kHold, 0, I::Anything, 2,
     HoldBlindFire, nullptr, false},
    {"BH_Move_Human_EnterBlindFireInCover_Player", kBHMoveEnterBlindFireInCoverPlayer, 0, 0,
     kBHMoveBlindFireInCoverPlayer, I::Anything, 2, StartBlindFire, nullptr, false},
    {"BH_Move_Human_PeekInCover_Player", kPeek, kCut, kHold, 0, I::Anything, 4, nullptr, nullptr, false},
    {"BH_Move_Human_EnterPeekInCover_Player", kBHMoveEnterPeekInCoverPlayer, kBHMoveBlocksActions, 0, kPeek,
     I::Anything, 2, SetPeeking, nullptr, true},
    {"BH_Move_Human_MovingInCover_RUN_Player", kBHMoveMovingInCoverRun, kCut, kHold, 0, I::Anything, 0,
     nullptr, EndMoving, false},
    {"BH_Move_Human_MovingInCover_WALK_Player", kBHMoveMovingInCoverWalk, kCut, kHold, 0, I::Anything, 0,
     nullptr, EndMoving, false},
    {"BH_Move_Human_MovingInCover_STEP_Player", kBHMoveMovingInCoverStep, kCut, kHold, 0, I::Anything, 0,
     nullptr, EndMoving, false},
    {"BH_Move_Human_IdleInCover_Player", kIdle, kCut, kHold | kKovanMoveNoStartMessage, 0, I::Anything, 0,
     nullptr, nullptr, false},
    {"BH_Move_Human_EnterCover_Player", kBHMoveEnterCoverPlayer, 0, 0, kIdle, I::NotSelfOrIdle, 0, nullptr,
     nullptr, false},
    {"BH_Move_Human_ThrowGrenadeBlindInCover_Player", kBHMoveThrowGrenadeBlindInCover, 0, 0, 0, I::Anything,
     2, StartThrow, EndThrow, false},
    {"BH_Move_Human_ThrowGrenadeInCover_Player", kBHMoveThrowGrenadeInCover, 0, 0, 0, I::Anything, 2,
     StartThrow, EndThrow, false},
    {"BH_Move_Human_UseDetonatorInCover_Player", kBHMoveUseDetonatorInCover, 0, 0, 0, I::Anything, 2, nullptr,
     nullptr, false},
    {"BH_Move_Human_UseDetonatorEmergedInCover_Player", kBHMoveUseDetonatorEmergedInCover, 0, 0, 0,
     I::Anything, 2, nullptr, nullptr, false},
    {"BH_Move_Human_ReloadInCover_Player", kBHMoveReloadInCover, 0, 0, kIdle, I::Anything, 2, nullptr,
     nullptr, false},
    {"BH_Move_Human_ExitBlindFireInCover_Player", kBHMoveExitBlindFireInCover, 0, 0, kIdle, I::Anything, 2,
     Suspend, EndBlindFire, false},
    {"BH_Move_Human_NightVisionOnInCover_Player", kBHMoveNightVisionOnInCover, 0, 0, kIdle, I::Anything, 2,
     nullptr, nullptr, false},
    {"BH_Move_Human_SwapWeapon_Out_Cover_Player", kBHMoveSwapWeaponOutCover, 0, 0, kIdle, I::Anything, 0,
     StartSwapOut, EndSwapOut, false},
    {"BH_Move_Human_SwapWeapon_In_Cover_Player", kBHMoveSwapWeaponInCover, 0, 0, kIdle, I::Anything, 0,
     StartSwapIn, EndSwapIn, false},
};

// A linear search by id; null means the id is not a cover move, and the maker then returns null as
// well.
const BH_CoverMoveRow* RowOf(uint32_t id) {
  for (const BH_CoverMoveRow& row : kRows) {
    if (row.m_uId == id) return &row;
  }
  return nullptr;
}

Kovan_Quaternion ToQuaternion(const Kovan_Matrix33& basis) { return Kovan_Quaternion::FromMatrix33(basis); }

// Stepping in: to the message's place and orientation over a quarter second, taking the
// message's segment when the human has none; low cover crouches it.
class EnterCover : public BH_Move_PlayerCover {
 public:
  using BH_Move_PlayerCover::BH_Move_PlayerCover;

 protected:
  // Refuses to start without a message that decodes, because the target place and turn come only
  // from it.
  bool Begin(BH_HumanClient& human, const Kovan_ReceivedMessage* message) override {
    BH_CoverMoveMessage entry;
    if (message == nullptr ||
        !BH_CoverMoveMessage::Decode(message->m_pPayload, message->m_uSize, kBHCoverMoveBytes, &entry)) {
      return false;
    }
    BH_HumanCover& cover = human.GetCover();
    cover.m_bPose = (entry.m_uWord & kBHCoverWordPose) != 0;
    // Tells the idle move that follows to keep the crouch chosen here instead of taking the one in
    // its own message.
    cover.m_bEntering = true;
    // A segment the human already holds wins over the one in the message.
    if (cover.GetSegment() == nullptr) cover.SetSegmentId(entry.m_uSegmentId);
    const Kovan_LineSegment* segment = cover.GetSegment();
    // With no segment found the cover is treated like low cover, so the human crouches unless the
    // cover is known to be high.
    if (segment == nullptr || segment->m_uKind != kBHCoverKindHigh) human.SetCrouchRequest(true);
    BlendTo(entry.m_xPosition, ToQuaternion(entry.m_xOrientation), kBHCoverEntrySeconds);
    return true;
  }
};

// Idling: the stance the message asks (low cover always crouches), facing the cover.
class IdleInCover : public BH_Move_PlayerCover {
 public:
  using BH_Move_PlayerCover::BH_Move_PlayerCover;

 protected:
  // A message is optional here: without one the pose and the crouch request stay as they were,
  // apart from the forced crouch below.
  bool Begin(BH_HumanClient& human, const Kovan_ReceivedMessage* message) override {
    BH_HumanCover& cover = human.GetCover();
    if (message != nullptr && message->m_uSize >= kMovePayloadBytes) {
      const uint16_t word = Word(message);
      cover.m_bPose = (word & kBHCoverWordPose) != 0;
      if (!cover.m_bEntering) human.SetCrouchRequest((word & kBHCoverWordCrouch) != 0);
    }
    const Kovan_LineSegment* segment = cover.GetSegment();
    // Comes after the message's crouch bit so that it overrides it: low cover, or peeking over the
    // top, crouches the human even if the message asks to stand.
    if (human.IsPeekingOverTop() || (segment != nullptr && segment->m_uKind == kBHCoverKindLow)) {
      human.SetCrouchRequest(true);
    }
    // Cleared only after the crouch choice above has read it, so that the next idle obeys its
    // message again.
    cover.m_bEntering = false;
    FaceTheCover(human);
    return true;
  }
};

// Along the cover to 0.4 short of the far end on the faced side, held off it, at the
// speed's seconds per unit.
class MovingInCover : public BH_Move_PlayerCover {
 public:
  MovingInCover(BH_MotionController* controller, const BH_CoverMoveRow& row, int32_t speed)
      : BH_Move_PlayerCover(controller, row), m_iSpeed(speed) {}

 protected:
  // Without a message the word is 0, which means no pose and facing left.
  bool Begin(BH_HumanClient& human, const Kovan_ReceivedMessage* message) override {
    const uint16_t word = Word(message);
    BH_HumanCover& cover = human.GetCover();
    cover.m_bPose = (word & kBHCoverWordPose) != 0;
    cover.m_bFacingRight = (word & kBHCoverWordRight) != 0;
    cover.m_bMovingInCover = true;
    Kovan_Vector3 a, b, relief;
    // When the segment gives no end points or normal the move still starts, but no blend is set up
    // here, so it has no target to carry the character to.
    if (!cover.FindEndpoints(cover.m_bFacingRight, 0, human.IsCrouching(), &a, &b) ||
        !cover.GetNormalScaled(&relief)) {
      return true;
    }
    // The names follow the measurement, not the travel: "from" is the end the human heads for, and
    // the margin is measured back from it towards the other end.
    const Kovan_Vector3 from = cover.m_bFacingRight ? a : b, to = cover.m_bFacingRight ? b : a;
    const Kovan_Vector3 along = to - from;
    // Dividing the margin by the length makes a step of exactly that margin along the cover. With
    // a margin of 0.4 and a cover 10 long, the factor is 0.04 and the target lies 0.4 inside the
    // end. A length of zero skips the division.
    const float length = along.Length();
    const Kovan_Vector3 target =
        from + (length > 0.0f ? along * (kBHCoverEntryEndMargin / length) : along) + relief;
    const Kovan_Vector3 here = StartPosition();
    // The duration grows with the distance so that the speed stays constant: 3 units take 4.5
    // seconds stepping, 3 walking and 1.5 running.
    BlendTo(target, StartOrientation(), (target - here).Length() * kBHCoverSecondsPerUnit[m_iSpeed]);
    return true;
  }

 private:
  int32_t m_iSpeed;
};

// Stepping out: in the cover pose and not peeking to the message's place over a quarter
// second; otherwise to the ground found outside the cover (or where it stands), a little
// raised, in a tenth. When it ends the cover controller leaves cover.
class ExitCover : public BH_Move_PlayerCover {
 public:
  using BH_Move_PlayerCover::BH_Move_PlayerCover;
  // End and Finish both have to report the departure, since either can close the move. Left comes
  // last, after the release effect and the base have run.
  void End() override {
    BH_Move_PlayerCover::End();
    Left();
  }
  void Finish() override {
    BH_Move_PlayerCover::Finish();
    Left();
  }

 protected:
  // Like stepping in, this needs a message that decodes, even on the path that finds its own exit
  // point and uses only the word.
  bool Begin(BH_HumanClient& human, const Kovan_ReceivedMessage* message) override {
    BH_CoverMoveMessage exit;
    if (message == nullptr ||
        !BH_CoverMoveMessage::Decode(message->m_pPayload, message->m_uSize, kBHCoverExitReadBytes, &exit)) {
      return false;
    }
    BH_HumanCover& cover = human.GetCover();
    // Clears what an unfinished swap or cover action may have left, so that it does not carry over
    // to the next time in cover.
    cover.m_bSwappedOut = false;
    cover.m_bCoverAction = false;
    if ((exit.m_uWord & kBHCoverWordPose) != 0 && !human.IsPeeking()) {
      BlendTo(exit.m_xPosition, ToQuaternion(exit.m_xOrientation), kExitPoseSeconds);
      return true;
    }
    SetAnimations(0, 0);
    Kovan_Vector3 point = StartPosition();
    Kovan_Quaternion orientation = StartOrientation();
    Kovan_Matrix33 basis;
    // The point is both the start of the search and its result. The basis is read only on success;
    // otherwise the starting orientation is kept.
    if (cover.FindExitPoint(point, human.IsPeeking(), BH_Cover_LevelGroundRay, &point, &basis)) {
      orientation = ToQuaternion(basis);
    }
    point.y -= kExitRise;
    human.SetCoverTimer(kExitCoverTimer);
    BlendTo(point, orientation, kExitStepSeconds);
    return true;
  }

 private:
  // Looks the human up again because it may no longer be found by the time the move closes.
  void Left() {
    if (BH_HumanClient* human = Human()) {
      human->SetCoverTimer(kExitCoverTimer);
      human->SetCoverPhase(kCoverPhaseLeaving);
    }
  }
};

}  // namespace

// Keeps a reference to the row, so the row must outlive the move; those in the table are static.
// The row's flags are added to the ones the base set, never replacing them.
BH_Move_PlayerCover::BH_Move_PlayerCover(BH_MotionController* controller, const BH_CoverMoveRow& row)
    : BH_Move_Human(controller, row.m_uId), m_xRow(row) {
  m_uMoveFlags |= row.m_uMoveFlags;
  m_uFlags |= row.m_uEngineFlags;
  if (row.m_uLinked != 0) AddLinkedMove(row.m_uLinked);
}

// Decides by the id of the newcomer alone. Entering cover, for example, refuses both a second
// entry and idling but gives way to a peek, while leaving cover gives way to nothing.
bool BH_Move_PlayerCover::CanBeInterruptedBy(uint32_t id) const {
  switch (m_xRow.m_eInterrupt) {
    case I::Anything:
      return true;
    case I::NotSelfOrIdle:
      return id != m_xRow.m_uId && id != kIdle;
    case I::NotIdle:
      return id != kIdle;
    case I::Nothing:
      return false;
  }
  return true;
}

// The row can only widen the base's answer: a row without the flag still starts whenever the base
// allows it.
bool BH_Move_PlayerCover::CanAutoStart() const {
  return m_xRow.m_bStartsInCutscene || BH_Move_Human::CanAutoStart();
}

BH_HumanClient* BH_Move_PlayerCover::Human() const {
  return BH_ClientHuman_Find(m_pxController->GetOwnerGuid());
}

// Takes the upper half of the little-endian value at payload bytes 4 to 7, that is bytes 6 and 7.
// If those four bytes are 01 00 08 00, the value is 0x00080001 and the result is 8.
uint16_t BH_Move_PlayerCover::Word(const Kovan_ReceivedMessage* message) const {
  if (message == nullptr || message->m_pPayload == nullptr || message->m_uSize < kMovePayloadBytes) return 0;
  return static_cast<uint16_t>(Kovan_LoadLittleEndian32(message->m_pPayload + 4) >> 16);
}

// A null message passes this check, and Begin decides whether the move can do without one. A
// message that is present must hold at least 8 bytes.
bool BH_Move_PlayerCover::Start(const Kovan_ReceivedMessage* message) {
  BH_HumanClient* human = Human();
  if (human == nullptr) return false;
  // A message shorter than its move header starts nothing.
  if (message != nullptr && (message->m_pPayload == nullptr || message->m_uSize < kMovePayloadBytes))
    return false;
  // Begin goes before the row's start effect, so a move that refuses here never raises that
  // effect's flags. It also goes before the base start, so the blends are attached by then.
  if (!Begin(*human, message)) return false;
  if (m_xRow.m_pfnOnStart != nullptr) m_xRow.m_pfnOnStart(*human);
  if (!BH_Move_Human::Start(message)) return false;
  ReportStart(*human);
  return true;
}

// The run tells each cover action a player takes; idling between them goes untold.
void BH_Move_PlayerCover::ReportStart(const BH_HumanClient& human) const {
  if (m_xRow.m_uId == kIdle) return;
  std::printf("characters: %u starts %s at cover %u\n", human.GetGuid(), m_xRow.m_pszName,
              human.GetCover().GetSegmentId());
  std::fflush(stdout);
}

// The start for rows without a class of their own: it needs nothing from the message and cannot
// refuse.
bool BH_Move_PlayerCover::Begin(BH_HumanClient& human, const Kovan_ReceivedMessage*) {
  FaceTheCover(human);
  return true;
}

// Does nothing when there is no normal or when it has no horizontal part, so any blend already set
// stays as it is.
void BH_Move_PlayerCover::FaceTheCover(BH_HumanClient& human) {
  Kovan_Vector3 n;
  if (!human.GetCover().GetNormal(&n)) return;
  n.y = 0.0f;
  if (!(n.Normalise() > 0.0f)) return;
  // The clamp keeps rounding just past 1 from making acos return NaN. acos covers only half a
  // turn, so a negative x selects the other half: the normal (1, 0, 0) gives pi / 2 and (-1, 0, 0)
  // gives 3 pi / 2.
  float yaw = std::acos(std::fmax(-1.0f, std::fmin(1.0f, n.z)));
  if (n.x < 0.0f) yaw = 2.0f * std::numbers::pi_v<float> - yaw;
  Kovan_Quaternion turn;
  turn.SetAxisAngle(yaw, {0.0f, 1.0f, 0.0f});
  BlendTo(StartPosition(), turn, 0.0f);
}

// Asks for the current move's position blend, leaving this move out so that its own blend cannot
// count as the earlier placement. The controller's position also serves when there is no owner.
Kovan_Vector3 BH_Move_PlayerCover::StartPosition() const {
  const Kovan_Move* current = m_pxController->GetCurrentMove();
  const bool placed = current != nullptr && current != this && current->GetPositionBlend() != nullptr;
  return placed || m_pxController->GetOwner() == nullptr ? m_pxController->GetPosition()
                                                         : m_pxController->GetOwner()->GetPosition();
}

// Decided separately from the position, since the earlier move may have blended only one of the
// two.
Kovan_Quaternion BH_Move_PlayerCover::StartOrientation() const {
  const Kovan_Move* current = m_pxController->GetCurrentMove();
  const bool turned = current != nullptr && current != this && current->GetOrientationBlend() != nullptr;
  return turned || m_pxController->GetOwner() == nullptr
             ? m_pxController->GetOrientation()
             : Kovan_Quaternion::FromMatrix33(m_pxController->GetOwner()->GetOrientation());
}

// The blends are members of the move and are attached by address, so they live exactly as long as
// it does. Calling this again replaces the target and restarts the time.
void BH_Move_PlayerCover::BlendTo(const Kovan_Vector3& position, const Kovan_Quaternion& orientation,
                                  float seconds) {
  AttachPositionBlend(&m_xPosition);
  AttachOrientationBlend(&m_xOrientation);
  m_xPosition.m_xTarget = position;
  m_xOrientation.m_xTarget = orientation;
  m_xPosition.m_fDuration = m_xOrientation.m_fDuration = seconds;
  m_xPosition.m_fElapsed = m_xOrientation.m_fElapsed = 0.0f;
  m_xPosition.m_uFlags |= kKovanBlendEnabled | kKovanBlendTimed | kKovanBlendSnap;
  m_xOrientation.m_uFlags |= kKovanBlendEnabled | kKovanBlendTimed | kKovanBlendSnap;
}

// Looks the human up only when the row has an effect to undo, and skips the effect if the human is
// gone.
void BH_Move_PlayerCover::Release() {
  if (m_xRow.m_pfnOnRelease == nullptr) return;
  if (BH_HumanClient* human = Human()) m_xRow.m_pfnOnRelease(*human);
}

void BH_Move_PlayerCover::End() {
  Release();
  BH_Move_Human::End();
}

void BH_Move_PlayerCover::Finish() {
  Release();
  BH_Move_Human::Finish();
}

// Returns null for a null controller, for an id without a row and when memory runs out, so callers
// must check the result.
Kovan_Move* BH_PlayerCoverMoves_Make(BH_MotionController* controller, uint32_t id) {
  const BH_CoverMoveRow* row = RowOf(id);
  if (controller == nullptr || row == nullptr) return nullptr;
  BH_Move_PlayerCover* move = nullptr;
  switch (id) {
    case kBHMoveEnterCoverPlayer:
      move = new (std::nothrow) EnterCover(controller, *row);
      break;
    case kIdle:
      move = new (std::nothrow) IdleInCover(controller, *row);
      break;
    case kBHMoveExitCoverPlayer:
      move = new (std::nothrow) ExitCover(controller, *row);
      break;
    case kBHMoveMovingInCoverStep:
    case kBHMoveMovingInCoverWalk:
    case kBHMoveMovingInCoverRun:
      // The number picks the entry of kBHCoverSecondsPerUnit, so it must keep that array's order
      // of step, walk, run.
      move = new (std::nothrow) MovingInCover(controller, *row,
                                              id == kBHMoveMovingInCoverStep   ? 0
                                              : id == kBHMoveMovingInCoverWalk ? 1
                                                                               : 2);
      break;
    default:
      move = new (std::nothrow) BH_Move_PlayerCover(controller, *row);
      break;
  }
  return move;
}

int32_t BH_PlayerCoverMoves_Count() { return static_cast<int32_t>(std::size(kRows)); }
// The index must lie between 0 and the count minus 1.
const BH_CoverMoveRow& BH_PlayerCoverMoves_Row(int32_t index) { return kRows[index]; }
