#include "game/characters/BH_Character.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "engine/anim/Kovan_Animation_HierarchyInstance.h"
#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "engine/core/props/Kovan_PropertySet.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/physics/world/Kovan_Physics_Object.h"
#include "game/characters/BH_ActorBody.h"
#include "game/characters/BH_ActorMoves.h"
#include "game/characters/BH_CharacterClient.h"
#include "game/characters/BH_CharacterSkin.h"
#include "game/characters/moves/BH_MotionController.h"
#include "game/characters/moves/BH_MoveHuman.h"
#include "game/objects/BH_GuidTable.h"

namespace {

BH_GuidTable<BH_Character> g_xCharacters;

// The move flag that lets a move lift the character off the ground.
constexpr uint32_t kMoveAirborne = 0x1;
// The frames the turn toward the aim is spread over are never shorter than this.
constexpr float kShortestTurnFrame = 0.001f;

Kovan_Quaternion TurnedBy(const Kovan_Quaternion& rotation, const Kovan_Vector3& axis, float angle) {
  if (angle == 0.0f) return rotation;
  Kovan_Quaternion turn;
  turn.SetAxisAngle(angle, axis);
  return turn.Multiply(rotation);
}

// The body walks at `velocity` (keeping its fall when grounded, for gravity to hold it to
// the ground) and turns `rate` radians a second about the world `axis`; the turn is made
// here, so no spin is left in the object.
void MoveAndTurn(Kovan_Physics_Object& object, float dt, const Kovan_Vector3& axis, float rate,
                 const Kovan_Vector3& velocity, bool grounded) {
  const Kovan_Vector3 now = *object.GetVelocity();
  object.SetVelocity(grounded ? Kovan_Vector3{velocity.x, now.y, velocity.z} : velocity);
  object.SetRotation(TurnedBy(Kovan_Quaternion::FromMatrix33(*object.GetOrientation()), axis, rate * dt));
  object.SetAngularVelocity({});
}

void MoveToOrientation(Kovan_Physics_Object& object, const Kovan_Vector3& velocity,
                       const Kovan_Quaternion& to) {
  object.SetVelocity(velocity);
  object.SetRotation(to);
  object.SetAngularVelocity({});
}

}  // namespace

float BH_Character_TurnRateToward(const Kovan_Vector3& localAim, float dt) {
  const float rate = std::atan2(localAim.x, localAim.z) / std::max(dt, kShortestTurnFrame);
  return std::clamp(rate, -kBHCharacterTurnRate, kBHCharacterTurnRate);
}

float BH_Character_MaskToOutput(uint32_t mask) { return std::bit_cast<float>(mask); }
uint32_t BH_Character_OutputToMask(float output) { return std::bit_cast<uint32_t>(output); }

bool BH_Character_IsCharacterType(uint16_t type) { return type == kBHTypeCharacter || type == 0x8032; }

BH_Character* BH_ServerCharacter_Find(uint32_t guid) { return g_xCharacters.Find(guid); }
int32_t BH_ServerCharacter_Count() { return g_xCharacters.Count(); }

BH_Character::BH_Character(uint32_t guid, uint16_t typeWord)
    : Kovan_ServerEntity(guid), BH_Actor(guid, typeWord) {
  g_xCharacters.Insert(this);
}

BH_Character::~BH_Character() { g_xCharacters.Remove(this); }

void BH_Character::ApplyProperties(const Kovan_PropertySet& properties) {
  BH_Actor::ApplyProperties(properties);
  m_xRegions.Bind(&properties);
}

const Kovan_PropertySet* BH_Character::GetRegionProperties(int32_t region) const {
  if (region < 0 || region >= kBHRegionCount) return nullptr;
  const uint32_t set = m_xRegions.Get(region).m_uSetHash;
  return set != 0 ? Kovan_PropertySet_Find(kBHActorCategory, set) : nullptr;
}

float BH_Character::ComputeDamage(const BH_DamageRecord& request, float* destroyedMask, float* gibMask) {
  uint32_t destroyed = 0, gibs = 0;
  const int32_t region = request.m_iPassThrough < 0 ? kBHRegionNone : GetRegionIndex(request.m_iPassThrough);
  const float amount = m_xRegions.ComputeDamage(request.m_uType, request.m_fAmount, region,
                                                IsGibDamage(request), &destroyed, &gibs);
  *destroyedMask = BH_Character_MaskToOutput(destroyed);
  *gibMask = BH_Character_MaskToOutput(gibs);
  return amount;
}

void BH_Character::SwitchDeadBodyToRagdoll() {
  if (GetHealth() > 0.0f || GetActorBody() == nullptr) return;
  const BH_CharacterClient* client = BH_ClientCharacter_Find(GetGuid());
  if (client == nullptr) return;
  const BH_CharacterSkin* skin = client->GetSkin();
  if (skin == nullptr || skin->IsRagdoll()) DropActorBody();
}

void BH_Character::FrameUpdate() {
  SwitchDeadBodyToRagdoll();
  BH_Actor::FrameUpdate();
  ApplyBodyMotion(Kovan_Time_GetClock().gameDelta);
}

// The client on this machine animates the character: its pose and its current move say
// how the body goes this frame.
void BH_Character::ApplyBodyMotion(float dt) {
  BH_ActorBody* body = GetActorBody();
  Kovan_Physics_Object* object = body != nullptr ? body->GetObject() : nullptr;
  if (object == nullptr) return;
  SetActorState(static_cast<uint32_t>(body->GetRestingPose()));
  BH_ActorClient* client = BH_ClientActor_Find(GetGuid());
  if (IsPlayerControlled() || client == nullptr) return;
  Kovan_Animation_HierarchyInstance* pose = client->GetAnimatedInstance();
  const BH_MotionController* controller =
      client->GetMoves() != nullptr ? &client->GetMoves()->GetController() : nullptr;
  const Kovan_Move* move = controller != nullptr ? controller->GetCurrentMove() : nullptr;
  if (move == nullptr) {
    if (pose != nullptr && object->GetMotionType() != kKovanMotionKinematic)
      ApplyRootMotion(*object, *pose, dt);
    return;
  }
  if (!TakesMoveMotion(*move)) ApplyMoveMotion(*object, pose, *controller, dt);
  if (const auto* human = dynamic_cast<const BH_Move_Human*>(move)) LockAimToMove(*human, *controller);
}

// The pose's root motion, in the character's frame; a character that turns to aim turns
// toward its aim instead of with the pose.
void BH_Character::ApplyRootMotion(Kovan_Physics_Object& object, Kovan_Animation_HierarchyInstance& pose,
                                   float dt) {
  Kovan_Vector3 velocity;
  if (!pose.Root().GetRootLinearMotion(&velocity)) return;
  const Kovan_Matrix33 frame = GetOrientation();
  Kovan_Vector3 axis{0.0f, 1.0f, 0.0f};
  float rate = 0.0f;
  if ((GetBehaviourFlags() & kBHBehaviourTurnToAim) != 0) {
    rate = BH_Character_TurnRateToward(frame.Transposed().MultiplyVector(GetAimDirection()), dt);
  } else {
    pose.Root().GetRootAngularMotion(&axis, &rate);
  }
  MoveAndTurn(object, dt, frame.MultiplyVector(axis), rate, frame.MultiplyVector(velocity), true);
}

// A move moves the body by the pose's root motion, by the velocity it gives the mover, or
// to the place it blends the mover to; turning with the pose, or to the orientation the
// move turns the mover to.
void BH_Character::ApplyMoveMotion(Kovan_Physics_Object& object, Kovan_Animation_HierarchyInstance* pose,
                                   const BH_MotionController& controller, float dt) {
  const Kovan_Move& move = *controller.GetCurrentMove();
  const bool grounded = (move.m_uFlags & kMoveAirborne) == 0;
  const bool turnsWithPose = ((move.m_uFlags >> kKovanMoveOrientationKindShift) & 0xFu) == 0;
  const Kovan_Matrix33 frame = GetOrientation();
  Kovan_Vector3 axis{0.0f, 1.0f, 0.0f};
  float rate = 0.0f;
  if (pose != nullptr) pose->Root().GetRootAngularMotion(&axis, &rate);
  axis = frame.MultiplyVector(axis);
  const Kovan_Quaternion& target = controller.GetOrientation();
  Kovan_Vector3 velocity;
  switch (move.PositionKind()) {
    case 0:
      if (pose == nullptr || !pose->Root().GetRootLinearMotion(&velocity)) return;
      if (turnsWithPose) {
        MoveAndTurn(object, dt, axis, rate, frame.MultiplyVector(velocity), grounded);
      } else {
        MoveToOrientation(object, target.RotateVector(velocity), target);
      }
      return;
    case kKovanMovePositionVelocity:
      if (turnsWithPose) {
        MoveAndTurn(object, dt, axis, rate, controller.GetVelocity(), grounded);
      } else {
        MoveToOrientation(object, controller.GetVelocity(), target);
      }
      return;
    case kKovanMovePositionBlendKind:
      object.SetPosition(controller.GetPosition());
      object.SetRotation(turnsWithPose ? TurnedBy(Kovan_Quaternion::FromMatrix33(frame), axis, rate * dt)
                                       : target);
      return;
    default:
      return;
  }
}

// The move the client runs on this machine decides: the aim follows the body's forward
// axis, or the way the move turns the character.
void BH_Character::LockAimToMove(const BH_Move_Human& move, const BH_MotionController& controller) {
  const uint32_t lock = (move.GetMoveFlags() & kBHMoveAimLockMask) / kBHMoveAimLockForward;
  if (lock == kBHAimLockForward) SetAimDirection(GetOrientation().GetColumn(2));
  if (lock == kBHAimLockTurn) SetAimDirection(controller.GetOrientation().RotateVector({0.0f, 0.0f, 1.0f}));
}

void BH_Character::Read(Kovan_Stream& stream) {
  uint32_t version = 0;
  stream.ReadUInt32(version);
  BH_Actor::Read(stream);
  m_xRegions.ReadHealths(stream);
}

void BH_Character::Write(Kovan_Stream& stream) const {
  stream.WriteUInt32(kBHCharacterRecordVersion);
  BH_Actor::Write(stream);
  m_xRegions.WriteHealths(stream);
}

void BH_Character::CaptureSnapshotRecord(uint8_t* record) const {
  BH_Actor::CaptureSnapshotRecord(record);
  std::memset(record + kBHActorSnapshotBytes, 0, kBHCharacterSnapshotBytes - kBHActorSnapshotBytes);
  Kovan_StoreLittleEndian32(m_xRegions.GetDestroyedMask(), record + kBHCharacterMaskOffset);
}
