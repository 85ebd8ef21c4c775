/*
 * Gets a character onto, along and off ladders and ropes. Each move takes its animations, fades
 * and flags from a row of one table, and the shared base class applies them at Start. The moves
 * that get on place the body and make it kinematic through PlaceAt; the dismounts undo this
 * through LeaveLadder, so a climb has to end in one of them. The ladder's ends, its facing, the
 * lead hand and the stick value come from the client human, looked up at each use. Separate steps
 * swap the lead hand as they finish, while the climb by the stick runs six states inside one held
 * move.
 */
#include "game/characters/moves/BH_LadderMoves.h"

#include <cstdio>
#include <new>

#include "engine/anim/Kovan_Animation_Node.h"
#include "engine/anim/moves/Kovan_MoveMessages.h"
#include "engine/core/math/Kovan_Matrix.h"
#include "engine/physics/world/Kovan_Physics_Object.h"
#include "game/characters/BH_Actor.h"
#include "game/characters/BH_ActorBody.h"
#include "game/characters/BH_HumanClient.h"
#include "game/characters/BH_HumanMoveTable.h"
#include "game/characters/moves/BH_MotionController.h"
#include "game/characters/moves/BH_MoveOwner.h"
#include "game/maths/BH_Math.h"

namespace {

constexpr uint32_t kOrientationMode = 1u << kKovanMoveOrientationKindShift;
constexpr uint32_t kPositionMode = kKovanMovePositionBlendKind << kKovanMovePositionKindShift;
// Past this the mount's forward axis is taken to face the ladder's facing head on.
constexpr float kFacingHeadOn = -0.9f;

// The still poses and steps of the climb by the stick, by state.
constexpr uint32_t kClimbAnimations[6] = {0x6201dde7, 0x187159ba, 0xda13577a, 0xa28f1287, 0x98b726a5, 0xb86528bc};

// name, id, animation with the lead hand, without it, persistent, places, not by itself,
// keep player, fade in, fade out, toggles the hand, hands the body back.
constexpr BH_LadderMoveRow kRows[] = {
    {"TP_Ladder_TopOn", kBHMoveLadderTopOn, 0x3f29187a, 0x3f29187a, false, true, false, true, 0.0f, 0.0f, false,
     true},
    {"BH_Move_Human_MountLadderBottom", kBHMoveMountLadderBottom, 0xc89e2904, 0xc89e2904, false, true, false, true,
     0.0f, 0.0f, false, false},
    {"BH_Move_Human_DismountLadderTop", kBHMoveDismountLadderTop, 0xa5f9f634, 0xa5f9f634, false, true, true, false,
     0.1f, 0.0f, false, true},
    {"BH_Move_Human_DismountLadderBottom", kBHMoveDismountLadderBottom, 0x4b26f6ea, 0x4b26f6ea, false, true, true,
     false, 0.1f, 0.0f, false, true},
    {"BH_Move_Human_ClimbLadderUp", kBHMoveClimbLadderUp, 0xda13577a, 0xa28f1287, false, true, false, true, 0.0f,
     0.0f, true, true},
    {"BH_Move_Human_ClimbLadderDown", kBHMoveClimbLadderDown, 0xb86528bc, 0x98b726a5, false, true, false, true, 0.0f,
     0.0f, true, true},
    {"BH_Move_Human_SlideDownLadder", kBHMoveSlideDownLadder, 0x3f198837, 0x3f198837, true, true, false, true, 0.2f,
     0.0f, false, true},
    {"BH_Move_Human_LadderStill", kBHMoveLadderStill, 0x187159ba, 0x6201dde7, true, false, false, true, 0.0f, 0.2f,
     false, true},
    {"BH_Move_ClimbLadder", kBHMoveClimbLadder, kClimbAnimations[0], kClimbAnimations[0], true, true, false, true,
     0.0f, 0.0f, true, true},
    {"BH_Move_Human_MountRopeTop", kBHMoveMountRopeTop, 0x92a9ae28, 0x92a9ae28, false, true, false, true, 0.0f, 0.0f,
     false, true},
    {"BH_Move_Human_DismountRopeBottom", kBHMoveDismountRopeBottom, 0xf3cbc884, 0xf3cbc884, false, true, false,
     false, 0.0f, 0.0f, false, true},
    {"BH_Move_Human_ClimbRopeDown", kBHMoveClimbRopeDown, 0xc5c785d5, 0xc5c785d5, true, true, false, false, 0.0f,
     0.0f, false, true},
};

// An id without a row gets the first row, the mount from the top, so callers must pass only ids
// that are in the table. The reference is to static data, and the moves keep it.
const BH_LadderMoveRow& RowOf(uint32_t id) {
  for (const BH_LadderMoveRow& row : kRows) {
    if (row.m_uId == id) return row;
  }
  return kRows[0];
}

Kovan_Quaternion FacingAlong(const Kovan_Vector3& direction) {
  return Kovan_Quaternion::FromMatrix33(Kovan_Math_OrthonormalBasis(direction));
}

// The z axis is forward for characters here; the facing test of the mount from the top depends on
// it.
Kovan_Vector3 Forward(const Kovan_Quaternion& q) { return q.RotateVector({0.0f, 0.0f, 1.0f}); }

}  // namespace

BH_Move_Ladder::BH_Move_Ladder(BH_MotionController* controller, const BH_LadderMoveRow& row)
    : BH_Move_Human(controller, row.m_uId), m_xRow(row) {
  if (row.m_bPersistent) m_uFlags |= kKovanMoveHold;
}

// A row marked as not by itself refuses just its own id, so a dismount that is asked for again
// while it runs does not start over. Other moves may interrupt it.
bool BH_Move_Ladder::CanBeInterruptedBy(uint32_t id) const { return !m_xRow.m_bNotSelf || id != GetNameHash(); }

BH_HumanClient* BH_Move_Ladder::Human() const { return BH_ClientHuman_Find(m_pxController->GetOwnerGuid()); }

bool BH_Move_Ladder::IsPlayerControlled() const {
  const BH_HumanClient* human = Human();
  return human != nullptr && human->IsPlayerControlled();
}

uint32_t BH_Move_Ladder::AnimationForHand() const {
  const BH_HumanClient* human = Human();
  // Without a human the animation for the other hand is taken. Climbing up, for example, plays
  // 0xda13577a with the lead hand set and 0xa28f1287 without it.
  return human != nullptr && human->GetLeadHand() ? m_xRow.m_uAnimationLead : m_xRow.m_uAnimationOther;
}

bool BH_Move_Ladder::Start(const Kovan_ReceivedMessage* message) {
  // The animation's root motion moves the character: the position mode without a blend.
  m_uFlags |= kOrientationMode | (m_xRow.m_bPlacesCharacter ? kPositionMode : 0u);
  m_uMoveFlags &= ~kBHMoveAimLockMask;
  // Set or cleared on every start according to the row. Of the rows in the table only the mount
  // from the bottom clears it.
  m_uMoveFlags = m_xRow.m_bSyncBodyOnRelease ? m_uMoveFlags | kBHMoveSyncBodyOnRelease
                                             : m_uMoveFlags & ~kBHMoveSyncBodyOnRelease;
  // The hand is read at the start, so a change made by the previous step's Finish decides which
  // animation this one plays.
  const uint32_t animation = AnimationForHand();
  SetAnimations(animation, animation);
  if (Kovan_MoveAnimation* played = GetAnimationObject()) {
    // The fades and options must be on the animation object before the base class starts the move
    // below.
    played->m_fFadeIn = m_xRow.m_fFadeIn;
    played->m_fFadeOut = m_xRow.m_fFadeOut;
    played->m_uOptions = kKovanMoveAnimWait | (m_xRow.m_bKeepPlayer ? kKovanMoveAnimLeaveRunning : 0u);
  }
  return BH_Move_Human::Start(message);
}

// A step with nothing to play (no model to play it on) is over at once, so that the
// server's ladder steps, which wait for each move's end, go on.
Kovan_Move* BH_Move_Ladder::Update(float dt) {
  if (m_xRow.m_bPersistent || GetAnimation() != nullptr) return BH_Move_Human::Update(dt);
  return FinishAtOnce();
}

void BH_Move_Ladder::Finish() {
  BH_HumanClient* human = Human();
  // Swapping here makes successive steps alternate: climbing up with the hand set plays
  // 0xda13577a, the swap clears it, and the next step up plays 0xa28f1287. An animation that is
  // persistent does not alternate until its move finishes.
  if (m_xRow.m_bTogglesLeadHand && human != nullptr) human->SetLeadHand(!human->GetLeadHand());
  BH_Move_Human::Finish();
}

namespace {

// The body the ladder places: the one the moves hold, else the server actor's where it
// runs on this machine (the host's own player, which nothing else holds on the ladder).
BH_CharacterBody* LadderBody(const BH_MoveOwner* owner) {
  if (owner == nullptr) return nullptr;
  if (BH_CharacterBody* body = owner->GetMoveBody()) return body;
  const BH_Actor* actor = BH_ServerActor_Find(owner->GetGuid());
  return actor != nullptr ? actor->GetActorBody() : nullptr;
}

Kovan_Physics_Object* LadderObject(const BH_MoveOwner* owner) {
  const BH_CharacterBody* body = LadderBody(owner);
  return body != nullptr ? body->GetObject() : nullptr;
}

}  // namespace

// The body stays kinematic from getting on until the climb is over, so that gravity
// does not pull it off the ladder between the steps.
void BH_Move_Ladder::PlaceAt(const Kovan_Vector3& at, const Kovan_Vector3& facing) const {
  // One basis serves both the body and the controller, so the two cannot face different ways after
  // the call.
  const Kovan_Matrix33 basis = Kovan_Math_OrthonormalBasis(facing);
  BH_CharacterBody* body = LadderBody(GetMoveOwner());
  if (body != nullptr && body->GetObject() != nullptr) {
    // Undone by RestoreMotionType in LeaveLadder.
    body->MakeKinematic();
    body->GetObject()->SetPosition(at);
    body->GetObject()->SetOrientation(basis, false);
  }
  m_pxController->SetPosition(m_pxController->GetPosition());
  m_pxController->SetPosition(at);
  m_pxController->SetOrientation(Kovan_Quaternion::FromMatrix33(basis));
}

// Removes sideways drift left by the mount and keeps the height: a body at (2.3, 5, 1) moved onto
// a line through (2, 8, 1) ends at (2, 5, 1).
void BH_Move_Ladder::BodyOntoLine(const Kovan_Vector3& on) const {
  Kovan_Physics_Object* body = LadderObject(GetMoveOwner());
  if (body == nullptr) return;
  const Kovan_Vector3 at = *body->GetPosition();
  body->SetPosition({on.x, at.y, on.z});
}

void BH_Move_Ladder::FaceBodyAlong(const Kovan_Vector3& facing) const {
  // Bodies of characters that no player controls are left as they are; for those the call does
  // nothing.
  if (!IsPlayerControlled()) return;
  if (Kovan_Physics_Object* body = LadderObject(GetMoveOwner()))
    body->SetOrientation(Kovan_Math_OrthonormalBasis(facing), false);
}

void BH_Move_Ladder::KeepBodyAboveBottom() const {
  const BH_HumanClient* human = Human();
  Kovan_Physics_Object* body = LadderObject(GetMoveOwner());
  if (human == nullptr || body == nullptr) return;
  const Kovan_Vector3 at = *body->GetPosition();
  // A y greater than the ladder bottom's counts as past the end and is set back to it: with the
  // bottom at 3.0, a body at 3.2 goes to 3.0 and one at 2.5 stays. KeepControllerAboveBottom uses
  // the same comparison.
  if (at.y > human->GetLadderBottom().y) body->SetPosition({at.x, human->GetLadderBottom().y, at.z});
}

void BH_Move_Ladder::KeepControllerAboveBottom() {
  const BH_HumanClient* human = Human();
  const Kovan_Vector3 at = m_pxController->GetPosition();
  // The negated comparison also returns for a NaN height, so such a position is not touched.
  if (human == nullptr || !(at.y > human->GetLadderBottom().y)) return;
  // Kept from falling through the bottom: the horizontal speed stays, the fall is gone.
  const Kovan_Vector3 v = m_pxController->GetVelocity();
  m_pxController->IntegrateVelocity(0.0f, {v.x, 0.0f, v.z}, true);
  // Only the height is corrected; x and z stay where the animation's motion has brought them.
  m_pxController->SetPosition({at.x, human->GetLadderBottom().y, at.z});
}

void BH_Move_Ladder::LeaveLadder() const {
  BH_HumanClient* human = Human();
  if (human == nullptr) return;
  // A character no player controls gets its weapon model back here if it is not attached; a
  // player's is not handled by this method.
  if (!human->IsPlayerControlled() && !human->IsWeaponAttached()) human->AttachWeaponModel();
  human->LeaveLadder();
  // Gives the body back the motion type it had before PlaceAt made it kinematic; without this it
  // would go on ignoring gravity after the climb.
  if (BH_CharacterBody* body = LadderBody(GetMoveOwner())) body->RestoreMotionType();
  std::printf("characters: %u climbs off the %s (%.1f, %.1f, %.1f)\n", human->GetGuid(),
              human->IsOnRope() ? "rope at" : "ladder at", m_pxController->GetPosition().x,
              m_pxController->GetPosition().y, m_pxController->GetPosition().z);
  std::fflush(stdout);
}

BH_Move_Ladder_TopOn::BH_Move_Ladder_TopOn(BH_MotionController* controller)
    : BH_Move_Ladder(controller, RowOf(kBHMoveLadderTopOn)) {}

bool BH_Move_Ladder_TopOn::Start(const Kovan_ReceivedMessage* message) {
  const BH_HumanClient* human = Human();
  if (human == nullptr) return false;
  const Kovan_Vector3 n = human->GetLadderFacing();
  // Stands back from the top against the ladder's facing, whereas the mount from the bottom stands
  // off along it.
  const Kovan_Vector3 at = human->GetLadderTop() - n * kBHLadderTopStandBack;
  PlaceAt(at, n);
  // The facing test in UpdateComponents compares with the previous frame, so a value left from an
  // earlier mount must not carry over.
  m_fFacingDot = 0.0f;
  if (!BH_Move_Ladder::Start(message)) return false;
  // Placed a second time so that the move begins exactly here, whatever the base class's start did
  // to the place.
  PlaceAt(at, n);
  std::printf("characters: %u gets onto the ladder from the top at (%.1f, %.1f, %.1f)\n", human->GetGuid(), at.x,
              at.y, at.z);
  std::fflush(stdout);
  return true;
}

// The mount turns the character toward the ladder: once its forward axis is head on and
// no longer turning, it is set to face the ladder exactly; meanwhile it moves only along
// the ladder's facing (and up or down).
void BH_Move_Ladder_TopOn::UpdateComponents(float dt) {
  // Taken before the base class applies the animation's motion, because the final position is
  // rebuilt from it below.
  const Kovan_Vector3 from = m_pxController->GetPosition();
  BH_Move_Ladder::UpdateComponents(dt);
  const BH_HumanClient* human = Human();
  if (human == nullptr) return;
  const Kovan_Vector3 n = human->GetLadderFacing();
  float d = Kovan_Dot(n, Forward(m_pxController->GetOrientation()));
  // Once past head on, the lowest dot so far is held, so a turn that begins to swing back counts
  // as finished. With -0.97 stored and -0.96 measured, d becomes -0.97, equals the stored value
  // and triggers the snap; with -0.95 stored and -0.97 measured the character is still turning and
  // nothing snaps.
  if (d < kFacingHeadOn && m_fFacingDot < d) d = m_fFacingDot;
  if (d == m_fFacingDot) {
    Kovan_Matrix33 facing;
    BH_Math_MatrixFromDirection(n * -1.0f, true, &facing);
    m_pxController->SetOrientation(Kovan_Quaternion::FromMatrix33(facing));
    FaceBodyAlong(n * -1.0f);
  }
  m_fFacingDot = d;
  const Kovan_Vector3 v = m_pxController->GetVelocity();
  const Kovan_Vector3 across = n * BH_Math_SegmentParameter({}, n, {v.x, 0.0f, v.z});
  const Kovan_Vector3 velocity{across.x, v.y, across.z};
  m_pxController->IntegrateVelocity(0.0f, velocity, true);
  // Replaces the position the base class has just set, so sideways motion in the animation does
  // not reach the character.
  m_pxController->SetPosition(from + velocity * dt);
}

void BH_Move_Ladder_TopOn::Finish() {
  BH_Move_Ladder::Finish();
  BH_HumanClient* human = Human();
  if (human == nullptr) return;
  // The climb from here begins with the hand cleared, which selects 0x6201dde7 for holding still,
  // the same pose as state 0 of the climb by the stick.
  human->SetLeadHand(false);
  BodyOntoLine(human->GetLadderTop());
  FaceBodyAlong(human->GetLadderFacing() * -1.0f);
}

BH_Move_Ladder_MountBottom::BH_Move_Ladder_MountBottom(BH_MotionController* controller)
    : BH_Move_Ladder(controller, RowOf(kBHMoveMountLadderBottom)) {}

bool BH_Move_Ladder_MountBottom::Start(const Kovan_ReceivedMessage* message) {
  const BH_HumanClient* human = Human();
  if (human == nullptr) return false;
  const Kovan_Vector3 n = human->GetLadderFacing();
  const Kovan_Vector3 at = human->GetLadderBottom() + n * kBHLadderBottomStandOff;
  PlaceAt(at, n);
  if (!BH_Move_Ladder::Start(message)) return false;
  // As in the mount from the top, the second placing fixes the spot after the base class's start.
  PlaceAt(at, n);
  std::printf("characters: %u gets onto the ladder at its foot (%.1f, %.1f, %.1f)\n", human->GetGuid(), at.x, at.y,
              at.z);
  std::fflush(stdout);
  return true;
}

void BH_Move_Ladder_MountBottom::Finish() {
  if (BH_HumanClient* human = Human()) {
    human->SetLeadHand(false);
    // Done before the base class finishes the move, unlike the mount from the top, which finishes
    // first and corrects the body afterwards.
    BodyOntoLine(human->GetLadderBottom());
  }
  BH_Move_Ladder::Finish();
}

BH_Move_Rope_MountTop::BH_Move_Rope_MountTop(BH_MotionController* controller)
    : BH_Move_Ladder(controller, RowOf(kBHMoveMountRopeTop)) {
  // Taking the rope goes on into climbing down it, without a separate request for that move.
  AddLinkedMove(kBHMoveClimbRopeDown);
}

bool BH_Move_Rope_MountTop::Start(const Kovan_ReceivedMessage* message) {
  const BH_HumanClient* human = Human();
  // The base class starts first here, so a refused start leaves the character where it was.
  if (human == nullptr || !BH_Move_Ladder::Start(message)) return false;
  const Kovan_Vector3 n = human->GetLadderFacing();
  const Kovan_Vector3 top = human->GetLadderTop();
  const Kovan_Vector3 at{top.x + kBHRopeStandOff * n.x, top.y + kBHRopeTopDrop + kBHRopeStandOff * n.y,
                         top.z + kBHRopeStandOff * n.z};
  PlaceAt(at, n);
  std::printf("characters: %u takes the rope at (%.1f, %.1f, %.1f)\n", human->GetGuid(), at.x, at.y, at.z);
  std::fflush(stdout);
  return true;
}

Kovan_Move* BH_Move_Rope_MountTop::Update(float dt) {
  // The message goes from the character to itself on each update that sees the event raised,
  // before the base class moves the animation on.
  if ((GetAnimationEventFlags() & kBHEventRopeTaken) != 0) {
    const uint32_t owner = m_pxController->GetOwnerGuid();
    Kovan_Move_SendMessage(kBHMsgRopeTaken, owner, owner, nullptr, 0);
  }
  return BH_Move_Ladder::Update(dt);
}

void BH_Move_Rope_MountTop::Finish() {
  BH_Move_Ladder::Finish();
  BH_HumanClient* human = Human();
  if (human == nullptr) return;
  BodyOntoLine(human->GetLadderTop());
  FaceBodyAlong(human->GetLadderFacing() * -1.0f);
}

BH_Move_Rope_ClimbDown::BH_Move_Rope_ClimbDown(BH_MotionController* controller)
    : BH_Move_Ladder(controller, RowOf(kBHMoveClimbRopeDown)) {}

void BH_Move_Rope_ClimbDown::UpdateComponents(float dt) {
  // The base class must apply the animation's motion first; the clamp after it then has the last
  // word on this frame's height.
  BH_Move_Ladder::UpdateComponents(dt);
  KeepControllerAboveBottom();
}

BH_Move_Rope_DismountBottom::BH_Move_Rope_DismountBottom(BH_MotionController* controller)
    : BH_Move_Ladder(controller, RowOf(kBHMoveDismountRopeBottom)) {}

bool BH_Move_Rope_DismountBottom::Start(const Kovan_ReceivedMessage* message) {
  // Asked for before the start and regardless of whether the start succeeds.
  if (BH_HumanClient* human = Human()) human->SetRequests(kBHRequestRigReset, true);
  return BH_Move_Ladder::Start(message);
}

Kovan_Move* BH_Move_Rope_DismountBottom::Update(float dt) {
  // The physics body is clamped here and the controller in UpdateComponents, so neither passes the
  // rope's end while the animation plays.
  KeepBodyAboveBottom();
  return BH_Move_Ladder::Update(dt);
}

void BH_Move_Rope_DismountBottom::UpdateComponents(float dt) {
  BH_Move_Ladder::UpdateComponents(dt);
  KeepControllerAboveBottom();
}

void BH_Move_Rope_DismountBottom::Finish() {
  BH_Move_Ladder::Finish();
  BH_HumanClient* human = Human();
  if (human == nullptr) return;
  if (human->IsPlayerControlled()) {
    // The player lands facing away from the rope, the way it slid down.
    m_pxController->SetOrientation(FacingAlong(human->GetLadderFacing()));
  }
  LeaveLadder();
}

BH_Move_Ladder_Dismount::BH_Move_Ladder_Dismount(BH_MotionController* controller, const BH_LadderMoveRow& row)
    : BH_Move_Ladder(controller, row) {}

void BH_Move_Ladder_Dismount::Finish() {
  BH_Move_Ladder::Finish();
  LeaveLadder();
}

BH_Move_ClimbLadder::BH_Move_ClimbLadder(BH_MotionController* controller)
    : BH_Move_Ladder(controller, RowOf(kBHMoveClimbLadder)) {}

bool BH_Move_ClimbLadder::Start(const Kovan_ReceivedMessage* message) {
  const BH_HumanClient* human = Human();
  const Kovan_Move* current = m_pxController->GetCurrentMove();
  // The foot of the ladder is being left: holding on again would undo it.
  if (current != nullptr && current->GetNameHash() == kBHMoveDismountLadderBottom) return false;
  // The base class starts with the row's animation, which is kClimbAnimations[0] for either hand,
  // so the state has to begin at 0 to match it.
  m_uState = 0;
  if (!BH_Move_Ladder::Start(message)) return false;
  if (human != nullptr) {
    std::printf("characters: %u holds on to the ladder\n", human->GetGuid());
    std::fflush(stdout);
  }
  return true;
}

// States 0 and 1 are the still poses; 3 and 2 are the steps up from them, 4 and 5 the steps down.
// A step from pose 0 ends in pose 1 and the other way round. Holding the stick up from 0 gives 3,
// then 2, then 3 again; letting go during 3 ends in pose 1. Input within the dead zone, its limits
// included, keeps the pose.
uint32_t BH_Move_ClimbLadder::NextState(uint32_t state, float input, bool stepEnds) {
  const auto fromPose = [input](uint32_t pose) {
    if (input > kBHClimbDeadZone) return pose == 0 ? 3u : 2u;
    if (input < -kBHClimbDeadZone) return pose == 0 ? 4u : 5u;
    return pose;
  };
  switch (state) {
    case 0:
    case 1:
      return fromPose(state);
    case 2:
    case 5:
      // Input during a step is ignored until the step ends, so a change of direction waits for the
      // hands to reach the next pose.
      return stepEnds ? fromPose(0) : state;
    case 3:
    case 4:
      return stepEnds ? fromPose(1) : state;
    default:
      return 0;
  }
}

// A state outside the table plays pose 0, in line with NextState, which returns 0 for one.
uint32_t BH_Move_ClimbLadder::AnimationOf(uint32_t state) { return kClimbAnimations[state < 6 ? state : 0]; }

// Whether the step's animation reaches its end within this frame; one that is not there
// (nothing to play it on) takes no time.
bool BH_Move_ClimbLadder::StepEnds(float dt) const {
  const Kovan_MoveAnimation* animation = GetAnimation();
  const Kovan_Animation_Player* player = animation != nullptr ? animation->GetPlayer() : nullptr;
  const float duration = player != nullptr ? player->GetDuration() : 0.0f;
  // Covers the missing player as well, whose duration was set to zero above, so player is not null
  // in the line below and the division is by a positive number.
  if (!(duration > 0.0f)) return true;
  // The player's time is a fraction of the duration, so the frame time is scaled to match. With
  // 0.8 seconds and a frame of 0.016 each frame adds 0.02, and the step ends in the frame that
  // begins at 0.98 or later.
  return player->GetTime() + dt / duration >= 1.0f;
}

void BH_Move_ClimbLadder::PlayState(uint32_t state) {
  m_uState = state;
  const uint32_t animation = AnimationOf(state);
  SetAnimations(animation, animation);
  if (Kovan_MoveAnimation* played = GetAnimationObject()) {
    played->m_fFadeIn = played->m_fFadeOut = 0.0f;
    played->m_uOptions = kKovanMoveAnimWait | kKovanMoveAnimLeaveRunning;
  }
  // Started by the next frame's components, which take its root at its start as where
  // the step's motion begins.
  ChooseAnimation();
}

void BH_Move_ClimbLadder::UpdateComponents(float dt) {
  const BH_HumanClient* human = Human();
  // Without a human the stick counts as released, so a running step finishes and the climb rests
  // in its pose.
  const float input = human != nullptr ? human->GetClimbValue() : 0.0f;
  const uint32_t next = NextState(m_uState, input, StepEnds(dt));
  // Comparing the states is enough to catch each new step: 2 and 5 lead to 0, 3 or 4, and 3 and 4
  // lead to 1, 2 or 5, so no step directly follows itself and would need restarting.
  if (next != m_uState) PlayState(next);
  // Called after the choice of state, so the base class works with the step chosen in this frame.
  BH_Move_Ladder::UpdateComponents(dt);
}

Kovan_Move* BH_LadderMoves_Make(BH_MotionController* controller, uint32_t id) {
  switch (id) {
    case kBHMoveLadderTopOn:
      return new (std::nothrow) BH_Move_Ladder_TopOn(controller);
    case kBHMoveMountLadderBottom:
      return new (std::nothrow) BH_Move_Ladder_MountBottom(controller);
    case kBHMoveMountRopeTop:
      return new (std::nothrow) BH_Move_Rope_MountTop(controller);
    case kBHMoveClimbRopeDown:
      return new (std::nothrow) BH_Move_Rope_ClimbDown(controller);
    case kBHMoveDismountRopeBottom:
      return new (std::nothrow) BH_Move_Rope_DismountBottom(controller);
    case kBHMoveDismountLadderTop:
    case kBHMoveDismountLadderBottom:
      // Both dismounts from a ladder differ only in their row; they share the class whose Finish
      // calls LeaveLadder.
      return new (std::nothrow) BH_Move_Ladder_Dismount(controller, RowOf(id));
    case kBHMoveClimbLadder:
      return new (std::nothrow) BH_Move_ClimbLadder(controller);
    default:
      // The steps up and down, the slide and holding still need nothing beyond their row, so the
      // base class serves them directly. As in the other cases, a failed allocation gives null.
      return new (std::nothrow) BH_Move_Ladder(controller, RowOf(id));
  }
}
