/*
 * Drives the player's cover behaviour one step per frame: BH_HumanCover_Update switches on the
 * phase stored on the human, and the handler for that phase does its work and may hand on to the
 * next. Look picks a segment, Enter sends the entry move on a later call, and in cover ChooseMove
 * turns the stick into moves, judged against the move the human's own controller is playing. The
 * segment, facing side, edge and pose flags live in the human's BH_HumanCover. A sent move carries
 * a snapshot of that state, so it has to be updated before the send.
 */
#include "game/characters/BH_HumanCoverController.h"

#include <cmath>
#include <cstdio>

#include "engine/anim/Kovan_Animation_Node.h"
#include "engine/anim/moves/Kovan_Move.h"
#include "engine/app/input/Kovan_InputActionMap.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/physics/collision/Kovan_Collision_RayCast.h"
#include "engine/physics/queries/Kovan_LineRegistry.h"
#include "game/characters/BH_ActorMoves.h"
#include "game/characters/BH_ActorRules.h"
#include "game/characters/BH_HumanClient.h"
#include "game/characters/BH_HumanMoveTable.h"
#include "game/characters/BH_PlayerCoverMoves.h"
#include "game/characters/moves/BH_MotionController.h"

namespace {

// These values are stored on the human and printed in the log. kLooking has to stay 0, because
// BH_HumanCover_CanStartAction takes a non-zero phase to mean the human is at cover.
enum CoverPhase : uint32_t {
  kLooking = 0,
  kEntering = 1,
  kEntered = 2,
  kInCover = 3,
  kLeaving = 4,
  kLeft = 5
};

constexpr float kEntryCoverTimer = 0.15f;
constexpr float kSightRise = 0.25f;
constexpr float kSightShare = 0.9f;
constexpr float kStickDeadZone = 0.05f;
constexpr uint32_t kFinishingMoveFlags = (1u << 14) | (1u << 15);
constexpr uint32_t kRequestBlocked = 1u << 6;
constexpr uint32_t kMoveMantle = 0x09b171ef;

void SetPhase(BH_HumanClient& human, uint32_t phase) {
  const uint32_t was = human.GetCoverPhase();
  if (was == phase) return;
  human.SetCoverPhase(phase);
  std::printf("characters: cover phase of %u %u -> %u\n", human.GetGuid(), was, phase);
  std::fflush(stdout);
}

Kovan_Vector3 Facing(const BH_HumanClient& human) {
  Kovan_Matrix33 orientation;
  human.GetLatestOrientationMatrix(&orientation);
  return orientation.MultiplyVector({0.0f, 0.0f, 1.0f});
}

// Nothing stands between the human's chest and the segment.
bool InSight(const BH_HumanClient& human, uint32_t id) {
  const Kovan_LineSegment* segment = Kovan_LineRegistry_Level().Find(id);
  if (segment == nullptr) return false;
  // The y axis points down, so subtracting the rise lifts the ray's start.
  const Kovan_Vector3 from = human.GetLatestPosition() + Kovan_Vector3{0.0f, -kSightRise, 0.0f};
  Kovan_Vector3 towards = Kovan_LineSegment_ClosestPoint(*segment, from) - from;
  const float distance = towards.Normalise();
  // With the human right on the segment there is no direction left to cast along, so it counts as
  // seen.
  if (!(distance > 0.0f)) return true;
  Kovan_Collision_Ray ray;
  // The ray stops a tenth short, so that a surface close to the segment does not hide it. For a
  // segment 2.0 away the ray is 1.8 long: a hit at 1.5 blocks it, one at 1.9 is not looked for.
  ray.InitWithLength(from, towards, human.GetGuid(), distance * kSightShare);
  // A ray that meets nothing keeps its full length.
  return !(Kovan_Collision_RayCast(ray)->m_fDistance < distance * kSightShare);
}

// The nearer of the first two segments in front of the human that it can see.
uint32_t FindCover(const BH_HumanClient& human) {
  BH_CoverProbe probe;
  probe.m_xOrigin = human.GetLatestPosition();
  probe.m_xDirection = Facing(human);
  Kovan_LineRegistry_Level().VisitWithin(probe.m_xOrigin, kBHCoverNearRadius, BH_CoverProbe_TwoNearest,
                                         &probe);
  // An id of 0 is an empty slot. A hidden best candidate still leaves the second its chance, and
  // with neither in sight the result is 0, which Look takes as no cover.
  for (const uint32_t id : {probe.m_uBestId, probe.m_uSecondId}) {
    if (id != 0 && InSight(human, id)) return id;
  }
  return 0;
}

// Packs the state as it is at the moment of the call, so a flag changed after the move is sent
// does not reach the message.
uint16_t MoveWord(const BH_HumanClient& human) {
  const BH_HumanCover& cover = human.GetCover();
  uint16_t word = 0;
  if (cover.m_bFacingRight) word |= kBHCoverWordRight;
  if (cover.m_bPose) word |= kBHCoverWordPose;
  if (human.IsCrouching()) word |= kBHCoverWordCrouch;
  if (human.IsPeekingOverTop()) word |= kBHCoverWordPeekTop;
  return word;
}

// Started on the human's own controller first, then sent on with the echo flag.
void SendMove(BH_HumanClient& human, const uint8_t* payload, uint32_t size) {
  // The local message only borrows the payload, which lives in the caller's stack frame. A human
  // without moves, or a controller that does not know the id in the first four bytes, skips the
  // local start, yet the message is still sent on.
  if (BH_ActorMoves* moves = human.GetMoves()) {
    BH_MotionController& controller = moves->GetController();
    Kovan_ReceivedMessage local;
    local.m_uId = kKovanMsgStartMove;
    local.m_uSource = local.m_uDestination = human.GetGuid();
    local.m_pPayload = payload;
    local.m_uSize = size;
    if (Kovan_Move* move = controller.FindMove(Kovan_LoadLittleEndian32(payload)))
      controller.StartMove(move, &local);
  }
  Kovan_Move_SendMessage(kKovanMsgStartMove, human.GetGuid(), human.GetGuid(), payload, size);
}

void SendPlainMove(BH_HumanClient& human, uint32_t id) {
  uint8_t payload[kKovanMovePayloadBytes];
  Kovan_StoreLittleEndian32(id, payload);
  // The second word holds two halves: the echo flag in the low 16 bits and the cover state in the
  // high 16, the same layout BH_CoverMoveMessage uses.
  Kovan_StoreLittleEndian32(uint32_t{kKovanMoveEcho} | uint32_t{MoveWord(human)} << 16, payload + 4);
  SendMove(human, payload, kKovanMovePayloadBytes);
}

void Look(BH_HumanClient& human, const BH_CoverControls& controls) {
  // The gate applies to new requests from the control. One that is already pending makes
  // CanStartAction refuse, but still goes on to the search below.
  if (controls.m_fCover != 0.0f && BH_HumanCover_CanStartAction(human)) human.SetCoverRequested(true);
  if (!human.IsCoverRequested()) return;
  // Used up before the search, so a request that finds no cover does not linger and pull the human
  // in later on.
  human.SetCoverRequested(false);
  const uint32_t id = FindCover(human);
  if (id == 0) return;
  human.GetCover().SetSegmentId(id);
  human.SetInCover(true);
  human.SetRequests(kBHRequestCoverChange, true);
  if (human.IsAiming()) human.SetIronSights(false, false);
  SetPhase(human, kEntering);
}

void Enter(BH_HumanClient& human) {
  const Kovan_LineSegment* segment = human.GetCover().GetSegment();
  // The segment is looked up again by id, since this runs a frame after Look chose it. If it can't
  // be found, the phase goes back to looking without an entry move being sent.
  if (segment == nullptr) {
    BH_HumanCover_Leave(human);
    return;
  }
  human.SetCoverTimer(kEntryCoverTimer);
  SetPhase(human, kEntered);
  human.SetRequests(kBHRequestFresh, false);
  BH_CoverMoveMessage entry;
  entry.m_uMove = kBHMoveEnterCoverPlayer;
  entry.m_uFlags = kKovanMoveEcho;
  entry.m_uWord = MoveWord(human);
  entry.m_xPosition = BH_Cover_EntryPoint(*segment, human.GetLatestPosition());
  entry.m_xOrientation = BH_Cover_EntryOrientation(*segment);
  entry.m_uVariant = BH_Cover_EntryVariant(human.IsCrouching(), human.GetCover().m_bFacingRight);
  entry.m_uSegmentId = segment->m_uId;
  uint8_t payload[kBHCoverMoveBytes];
  entry.Encode(payload);
  SendMove(human, payload, kBHCoverMoveBytes);
}

Kovan_Move* CurrentMoveOf(const BH_HumanClient& human) {
  BH_ActorMoves* moves = human.GetMoves();
  return moves != nullptr ? moves->GetController().GetCurrentMove() : nullptr;
}

// Gives 0 both for a human without moves and for a controller with no current move; MayActFrom
// accepts that 0.
uint32_t CurrentMove(const BH_HumanClient& human) {
  const Kovan_Move* move = CurrentMoveOf(human);
  return move != nullptr ? move->GetNameHash() : 0;
}

bool IsMovingAlong(uint32_t move) {
  return move == kBHMoveMovingInCoverStep || move == kBHMoveMovingInCoverWalk ||
         move == kBHMoveMovingInCoverRun;
}

// Round an open end of the cover: peeking standing, blind fire crouched.
void TryCorner(BH_HumanClient& human) {
  if (!human.GetCover().IsAtOpenEdge()) return;
  SendPlainMove(human,
                human.IsCrouching() ? kBHMoveEnterBlindFireInCoverPlayer : kBHMoveEnterPeekInCoverPlayer);
}

// Along the cover by the strafe stick, idling when it is let go or the end is reached;
// pushing on toward the faced side at the end tries the corner. False when the current
// move is neither idling nor moving along.
bool MoveAlong(BH_HumanClient& human, const BH_CoverControls& controls) {
  const Kovan_Move* move = CurrentMoveOf(human);
  const uint32_t current = move != nullptr ? move->GetNameHash() : 0;
  const bool idle = current == kBHMoveIdleInCoverPlayer, moving = IsMovingAlong(current);
  if (!idle && !moving) return false;
  BH_HumanCover& cover = human.GetCover();
  // A moving move that has run out marks the end of the cover. The edge flag is set here, and the
  // corner is tried on a later frame, once the human idles and the stick still points to the same
  // side.
  if (moving && move->IsFinished()) {
    cover.m_bAtEdge = true;
    SendPlainMove(human, kBHMoveIdleInCoverPlayer);
    return true;
  }
  // At rest, a moving human is sent to idle and the call returns true. An idle one returns false,
  // which lets ChooseMove go on to Emerge: pushing forward with the strafe at 0.02 can therefore
  // peek over low cover, while a strafe of 0.3 moves along instead.
  if (std::fabs(controls.m_fStrafe) < kStickDeadZone) {
    if (moving) SendPlainMove(human, kBHMoveIdleInCoverPlayer);
    return moving;
  }
  const bool right = controls.m_fStrafe > 0.0f;
  // Returns true even when TryCorner finds the edge closed, so holding the stick against a closed
  // end neither restarts a moving move nor reaches Emerge.
  if (idle && cover.m_bAtEdge && right == cover.m_bFacingRight) {
    TryCorner(human);
    return true;
  }
  // Turning round leaves the edge behind. This has to be compared before the facing side is
  // overwritten on the next line.
  if (right != cover.m_bFacingRight) cover.m_bAtEdge = false;
  cover.m_bFacingRight = right;
  const uint32_t along = BH_HumanCover_MoveForStick(controls.m_fStrafe);
  // A held stick gives the same move frame after frame; sending it just on a change keeps it from
  // being restarted each time.
  if (along != current) SendPlainMove(human, along);
  return true;
}

// Over the top of low cover, and back from peeking or blind fire.
void Emerge(BH_HumanClient& human, const BH_CoverControls& controls) {
  const uint32_t current = CurrentMove(human);
  const Kovan_LineSegment* segment = human.GetCover().GetSegment();
  if (current == kBHMoveIdleInCoverPlayer && controls.m_fForward > kBHCoverPeekOverStick &&
      segment != nullptr && segment->m_uKind == kBHCoverKindLow) {
    // Set before the send, so that MoveWord puts the peek-top bit into the message.
    human.SetPeekingOverTop(true);
    SendPlainMove(human, kBHMoveEnterPeekInCoverPlayer);
  } else if (current == kBHMovePeekInCoverPlayer && controls.m_fForward < 0.0f) {
    // ChooseMove has tested the stronger pull already, so this takes the lighter one: at -0.5 the
    // human comes back from the peek, at -0.97 it leaves the cover.
    SendPlainMove(human, kBHMoveExitPeekInCoverPlayer);
  } else if (current == kBHMoveBlindFireInCoverPlayer && controls.m_fForward < 0.0f) {
    SendPlainMove(human, kBHMoveExitBlindFireInCover);
  }
}

void ChooseMove(BH_HumanClient& human, const BH_CoverControls& controls, BH_CoverGroundRay ground) {
  // The phase is still kInCover while the exit move plays, so without the test on the current move
  // a held stick would start the exit again every frame. When no exit point is found, the frame
  // ends here without another move.
  if (controls.m_fForward < kBHCoverLeaveStick && CurrentMove(human) != kBHMoveExitCoverPlayer) {
    BH_HumanCover_StartExit(human, ground);
    return;
  }
  // A cover move that ended without handing over leaves the human idling.
  if (CurrentMoveOf(human) == nullptr) {
    SendPlainMove(human, kBHMoveIdleInCoverPlayer);
    return;
  }
  if (!MoveAlong(human, controls)) Emerge(human, controls);
}

bool MayActFrom(uint32_t move) {
  // 0 stands for no current move.
  return move == 0 || move == kBHMoveIdleInCoverPlayer || move == kBHMovePeekInCoverPlayer ||
         move == kBHMoveReloadInCover;
}

// A move's animation that waits for its player holds a cover action until it has played
// to its end; one that does not wait never holds it.
bool AnimationPlayedOut(const Kovan_Move* move) {
  const Kovan_MoveAnimation* animation = move != nullptr ? move->GetAnimation() : nullptr;
  if (animation == nullptr || (animation->m_uOptions & kKovanMoveAnimWait) == 0) return true;
  // An animation that has no player yet has nothing to wait for and counts as played out.
  const Kovan_Animation_Player* player = animation->GetPlayer();
  return player == nullptr || player->IsFinished();
}

}  // namespace

bool BH_HumanCover_CanStartAction(const BH_HumanClient& human) {
  if ((human.GetStateFlags() & kFinishingMoveFlags) != 0 || (human.GetRequests() & kRequestBlocked) != 0 ||
      !(human.GetHealth() > 0.0f) || human.IsOnLadder() || human.IsCoverBusy() || human.IsCoverRequested()) {
    return false;
  }
  const uint32_t current = CurrentMove(human);
  if (human.GetCoverPhase() != 0) {
    const BH_HumanCover& cover = human.GetCover();
    const Kovan_LineSegment* segment = cover.GetSegment();
    // High cover in the pose is refused before the current move is looked at. Low cover skips this
    // test, as does high cover outside the pose.
    if (segment != nullptr && segment->m_uKind == kBHCoverKindHigh && !cover.IsAtOpenEdge() &&
        cover.m_bPose) {
      return false;
    }
    if (!MayActFrom(current) || !AnimationPlayedOut(CurrentMoveOf(human))) return false;
  }
  // This matters outside cover: in cover, MayActFrom has already turned the mantle away.
  return !BH_ActorRules_Get().IsMultiplayer() || current != kMoveMantle;
}

BH_CoverControls BH_CoverControls_Read(const Kovan_Input_ActionMap& map) {
  BH_CoverControls controls;
  controls.m_fForward = map.GetValue(kBHChannelForward);
  controls.m_fStrafe = map.GetValue(kBHChannelStrafe);
  controls.m_fCover = map.GetValue(kBHChannelCover);
  controls.m_fCrouchToggle = map.GetValue(kBHChannelCrouch);
  return controls;
}

void BH_HumanCover_Update(BH_HumanClient& human, const BH_CoverControls& controls, BH_CoverGroundRay ground) {
  // The phase is left as it was, and carries on from there once neither condition holds.
  if (human.IsOnLadder() || human.IsKillMoveVictim()) return;
  // One case runs per call. If cover is found on frame 1, the entry move goes out on frame 2, the
  // phase becomes 3 on frame 3, and the stick first chooses a move on frame 4.
  switch (human.GetCoverPhase()) {
    case kLooking:
      Look(human, controls);
      break;
    case kEntering:
      Enter(human);
      break;
    case kEntered:
      SetPhase(human, kInCover);
      human.GetCover().m_bEntering = true;
      human.SetRequests(kBHRequestCoverChange, false);
      break;
    case kInCover:
      ChooseMove(human, controls, ground);
      break;
    case kLeaving:
      SetPhase(human, kLeft);
      break;
    default:
      // Takes kLeft, and any value outside the enum as well, back to kLooking.
      BH_HumanCover_Leave(human);
      human.SetRequests(kBHRequestCoverChange, false);
      break;
  }
}

bool BH_HumanCover_StartExit(BH_HumanClient& human, BH_CoverGroundRay ground) {
  BH_CoverMoveMessage exit;
  Kovan_Matrix33 basis;
  // Fails when the segment is gone or no floor lies below the exit. Nothing has been sent by then,
  // so the human simply stays in cover.
  if (!human.GetCover().FindExitPoint(human.GetLatestPosition(), human.IsPeeking(), ground, &exit.m_xPosition,
                                      &basis)) {
    return false;
  }
  exit.m_uMove = kBHMoveExitCoverPlayer;
  exit.m_uFlags = kKovanMoveEcho;
  // Drops the peek-top bit, which may still be set when leaving from a peek.
  exit.m_uWord = MoveWord(human) & (kBHCoverWordRight | kBHCoverWordPose | kBHCoverWordCrouch);
  exit.m_xOrientation = basis;
  uint8_t payload[kBHCoverMoveBytes];
  exit.Encode(payload);
  SendMove(human, payload, kBHCoverMoveBytes);
  std::printf("characters: %u leaves cover %u for (%.1f, %.1f, %.1f)\n", human.GetGuid(),
              human.GetCover().GetSegmentId(), exit.m_xPosition.x, exit.m_xPosition.y, exit.m_xPosition.z);
  std::fflush(stdout);
  return true;
}

void BH_HumanCover_StartThrow(BH_HumanClient& human) {
  const uint32_t current = CurrentMove(human);
  // A throw asked for during entry or exit is dropped, not kept for later.
  if (human.GetCoverPhase() != kInCover ||
      (current != kBHMoveIdleInCoverPlayer && current != kBHMovePeekInCoverPlayer)) {
    return;
  }
  SendPlainMove(human, human.IsExposedInCover() ? kBHMoveThrowGrenadeInCover : kBHMoveThrowGrenadeBlindInCover);
}

void BH_HumanCover_Leave(BH_HumanClient& human) {
  human.GetCover().Leave();
  human.SetInCover(false);
  // A request made in cover asked to leave it, which is done: taken again outside, it
  // would step straight back into the cover just left.
  human.SetCoverRequested(false);
  human.SetPeeking(false);
  human.SetPeekingOverTop(false);
  // The pose can still be read here, because BH_HumanCover::Leave clears the segment and the
  // blind-fire flags but not m_bPose.
  human.SetCoverTimer(human.GetCover().m_bPose ? 0.1f : 0.02f);
  SetPhase(human, kLooking);
}
