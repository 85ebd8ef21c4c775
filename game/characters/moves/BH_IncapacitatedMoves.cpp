/*
 * Drives a wounded human on the ground from a table with one row per move, so that a single class
 * serves falling, lying, shooting, dying and getting up. The row is looked up by move id, the
 * constructor turns its flags into move flags, and Start hashes its animation name and passes it
 * to the base class. While the animation runs, Update watches for the shot event; Finish then
 * kills the human in the rows that end in death. Shots and death travel as messages from the
 * character to itself.
 */
#include "game/characters/moves/BH_IncapacitatedMoves.h"

#include <cmath>
#include <new>

#include "engine/anim/Kovan_Animation_HierarchyInstance.h"
#include "engine/anim/Kovan_Animation_Node.h"
#include "engine/anim/moves/Kovan_MoveMessages.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/core/Kovan_NoEntity.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "game/characters/BH_ActorClient.h"
#include "game/characters/BH_Human.h"
#include "game/characters/moves/BH_MotionController.h"
#include "game/characters/moves/BH_MoveOwner.h"

namespace {

constexpr float kShotHeightScale = 0.1f;

// The animation names are spelled as the animations are.
// name, id, animation, interruptible, persistent, fires, dies at its end, ragdoll on death
constexpr BH_IncapacitatedRow kIncapacitatedRows[] = {
    {"BH_Move_Human_EnterIncapacitated", kBHMoveEnterIncapacitated, "TP_Pistol_Incapicitated_Fall01", false, false,
     false, false, true},
    {"BH_Move_Human_IncapacitatedLoop", kBHMoveIncapacitatedLoop, "TP_Pistol_Incapicitated_Loop", true, true, false,
     false, true},
    {"BH_Move_Human_IncapacitatedFireLeft", kBHMoveIncapacitatedFireLeft, "TP_Pistol_Incapicitated_ShootLeft", true,
     false, true, true, true},
    {"BH_Move_Human_IncapacitatedFireRight", kBHMoveIncapacitatedFireRight, "TP_Pistol_Incapicitated_ShootRight",
     true, false, true, true, true},
    {"BH_Move_Human_IncapacitatedFireForward", kBHMoveIncapacitatedFireForward,
     "TP_Pistol_Incapicitated_ShootForward", true, false, true, true, true},
    {"BH_Move_Human_IncapacitatedDeath", kBHMoveIncapacitatedDeath, "TP_Pistol_Incapicitated_Death", true, false,
     false, true, true},
    {"BH_Move_Human_LeaveIncapacitated", kBHMoveLeaveIncapacitated, "TP_Rifle_Incapicitated_Revive", true, false,
     false, false, false},
};

// Falling down and getting up hand the pose over; the others keep their player so that
// the next one fades over it.
constexpr uint32_t kKeepPlayer = kKovanMoveAnimWait | kKovanMoveAnimLeaveRunning;

}  // namespace

// The result points into the static table, so it stays valid for the whole run and a move may keep
// a reference to it.
const BH_IncapacitatedRow* BH_IncapacitatedMoves_Row(uint32_t id) {
  for (const BH_IncapacitatedRow& row : kIncapacitatedRows) {
    if (row.m_uId == id) return &row;
  }
  return nullptr;
}

Kovan_Vector3 BH_IncapacitatedMoves_ShotDirection(const Kovan_Vector3& muzzleForward) {
  // Only the height is scaled, before normalising: a forward of (0, 0.6, 0.8) becomes (0, 0.06,
  // 0.8), about 0.802 long, and comes back as roughly (0, 0.075, 0.997).
  Kovan_Vector3 direction{muzzleForward.x, muzzleForward.y * kShotHeightScale, muzzleForward.z};
  const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
  // Written as a negated comparison so that a NaN length also leaves here instead of reaching the
  // divisions.
  if (!(length > 0.0f)) return direction;
  return {direction.x / length, direction.y / length, direction.z / length};
}

// The row is kept by reference, not copied: whoever constructs a move must pass a row that
// outlives it, as the table's rows do.
BH_Move_Human_Incapacitated::BH_Move_Human_Incapacitated(BH_MotionController* controller,
                                                         const BH_IncapacitatedRow& row)
    : BH_Move_Human(controller, row.m_uId), m_xRow(row) {
  m_uMoveFlags &= ~kBHMoveAimLockMask;
  if (row.m_bRagdollOnDeath) m_uMoveFlags |= kBHMoveRagdollOnDeath;
  if (row.m_bPersistent) m_uFlags |= kKovanMoveHold;
  if (row.m_uId == kBHMoveEnterIncapacitated) AddLinkedMove(kBHMoveIncapacitatedLoop);
}

bool BH_Move_Human_Incapacitated::Start(const Kovan_ReceivedMessage* message) {
  const uint32_t animation = Kovan_Hash_NameNoCase(m_xRow.m_pszAnimation);
  SetAnimations(animation, animation);
  if (Kovan_MoveAnimation* played = GetAnimationObject()) {
    const bool handsOver = m_xRow.m_uId == kBHMoveLeaveIncapacitated || m_xRow.m_bPersistent;
    played->m_uOptions = handsOver ? kKovanMoveAnimWait : kKeepPlayer;
    played->m_fFadeIn = played->m_fFadeOut = 0.0f;
  }
  return BH_Move_Human::Start(message);
}

Kovan_Move* BH_Move_Human_Incapacitated::Update(float dt) {
  // The persistent row goes on without an animation, since it is held until something replaces it;
  // any other row with nothing to play falls through to the immediate finish.
  if (m_xRow.m_bPersistent || GetAnimation() != nullptr) {
    if (m_xRow.m_bFires && (GetAnimationEventFlags() & kBHIncapacitatedEventFire) != 0) Fire();
    return BH_Move_Human::Update(dt);
  }
  // Without a model the human still falls, fires and dies in turn.
  return FinishAtOnce();
}

// The shot goes where the pistol points, nearly level.
void BH_Move_Human_Incapacitated::Fire() const {
  const uint32_t guid = m_pxController->GetOwnerGuid();
  const BH_MoveOwner* owner = GetMoveOwner();
  Kovan_Animation_HierarchyInstance* model = owner != nullptr ? owner->GetInstance() : nullptr;
  Kovan_Vector3 position;
  Kovan_Matrix33 rotation;
  BH_ActorClient* actor = BH_ClientActor_Find(guid);
  // Without an actor, a model or the marker the aim is left as it was, but the shot message below
  // is still sent.
  if (actor != nullptr && model != nullptr &&
      model->GetMarkerTransformByName(kBHMuzzleMarker, &position, &rotation, true)) {
    // The third column of the rotation is the marker's z axis, taken here as forward.
    const Kovan_Vector3 forward{rotation.m[0][2], rotation.m[1][2], rotation.m[2][2]};
    actor->SetAimDirection(BH_IncapacitatedMoves_ShotDirection(forward));
  }
  Kovan_Move_SendMessage(kBHMsgIncapacitatedFire, guid, guid, nullptr, 0);
}

// Killed by its wounds: nobody else scores it.
void BH_Move_Human_Incapacitated::Die() const {
  const uint32_t guid = m_pxController->GetOwnerGuid();
  uint8_t killer[4];
  Kovan_StoreLittleEndian32(kKovanNoEntity, killer);
  Kovan_Move_SendMessage(kBHMsgFinishOff, guid, guid, killer, sizeof killer);
  Kovan_Move_SendMessage(kBHMsgDieNow, guid, guid, nullptr, 0);
}

void BH_Move_Human_Incapacitated::Finish() {
  // The base class finishes the move first; the death messages go out only after that.
  BH_Move_Human::Finish();
  if (m_xRow.m_bDiesAtEnd) Die();
}

// Null comes back both for an id that has no row and for a failed allocation.
Kovan_Move* BH_IncapacitatedMoves_Make(BH_MotionController* controller, uint32_t id) {
  const BH_IncapacitatedRow* row = BH_IncapacitatedMoves_Row(id);
  return row != nullptr ? new (std::nothrow) BH_Move_Human_Incapacitated(controller, *row) : nullptr;
}
