/*
 * Runs human moves that take their animation from the start payload or their place from another
 * entity. For the payload family, Start calls TakePayload, which landing and the held animation
 * extend with their own flags, and a refused payload stops the move before BH_Move_Human::Start.
 * The attached move stores an entity handle, an offset and a turn at its start, then places the
 * character from them on each update until the entity can no longer be found.
 */
#include "game/characters/moves/BH_GeneralMoves.h"

#include <bit>
#include <cmath>

#include "engine/anim/moves/Kovan_MotionController.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/world_types/Kovan_ModelClientEntity.h"

namespace {

constexpr float kLandingFadeIn = 0.1f;
constexpr float kLandingFadeOut = 0.2f;

}  // namespace

// Flags and blends are set once here and not per start; the blends are members, so they last as
// long as the move they are attached to.
BH_Move_Human_Probe::BH_Move_Human_Probe(BH_MotionController* controller) : BH_Move_Human(controller, kBHMoveProbe) {
  m_uMoveFlags |= kBHMoveBlocksActions | kBHMoveAimLockForward;
  AttachOrientationBlend(&m_xOrientation);
  AttachPositionBlend(&m_xPosition);
}

bool BH_Move_Human_PayloadAnimation::Start(const Kovan_ReceivedMessage* message) {
  if (message == nullptr || !TakePayload(message->m_pPayload, message->m_uSize)) return false;
  return BH_Move_Human::Start(message);
}

bool BH_Move_Human_PayloadAnimation::TakePayload(const uint8_t* payload, uint32_t size) {
  if (payload == nullptr || size < kBHLandingPayloadBytes) return false;
  // The animation's own hash is at byte 8 and the alternative at byte 12.
  SetAnimations(Kovan_LoadLittleEndian32(payload + 8), Kovan_LoadLittleEndian32(payload + 12));
  Kovan_MoveAnimation* animation = GetAnimationObject();
  // Having no animation object is not a failure: the payload counts as taken and the move starts
  // without the fades.
  if (animation == nullptr) return true;
  animation->m_uOptions |= kKovanMoveAnimInOutFade | kKovanMoveAnimWait;
  animation->m_fFadeIn = kLandingFadeIn;
  animation->m_fFadeOut = kLandingFadeOut;
  return true;
}

BH_Move_Human_Landing::BH_Move_Human_Landing(BH_MotionController* controller)
    : BH_Move_Human_PayloadAnimation(controller, kBHMoveLanding) {
  m_uMoveFlags |= kBHMoveCanCutShort;
}

bool BH_Move_Human_Landing::TakePayload(const uint8_t* payload, uint32_t size) {
  if (!BH_Move_Human_PayloadAnimation::TakePayload(payload, size)) return false;
  // Each landing begins with free aim; Update sets the lock once the animation asks for it.
  m_uMoveFlags &= ~kBHMoveAimLockMask;
  return true;
}

Kovan_Move* BH_Move_Human_Landing::Update(float dt) {
  const bool aimLocked = (GetAnimationEventFlags() & kBHMoveEventAimLock) != 0;
  // The lock is rebuilt from the event flags on every update, so it ends in the first update where
  // the event is gone.
  m_uMoveFlags = (m_uMoveFlags & ~kBHMoveAimLockMask) | (aimLocked ? kBHMoveAimLockForward : 0u);
  return BH_Move_Human::Update(dt);
}

BH_Move_Human_PlayAnimationHeld::BH_Move_Human_PlayAnimationHeld(BH_MotionController* controller)
    : BH_Move_Human_PayloadAnimation(controller, kBHMovePlayAnimationHeld) {}

bool BH_Move_Human_PlayAnimationHeld::TakePayload(const uint8_t* payload, uint32_t size) {
  // The size test covers the extra word at byte 16, and the base call rejects a null payload, so
  // both must come before the read below.
  if (size < kBHHeldAnimationPayloadBytes || !BH_Move_Human_PayloadAnimation::TakePayload(payload, size)) {
    return false;
  }
  const bool hold = (Kovan_LoadLittleEndian32(payload + 16) & 1u) != 0;
  // Only bit 0 counts: 3 holds the body, 2 does not. The flag is cleared explicitly because it
  // would otherwise survive from an earlier start.
  m_uMoveFlags = hold ? (m_uMoveFlags | kBHMoveHoldBody) : (m_uMoveFlags & ~kBHMoveHoldBody);
  return true;
}

BH_Move_Human_Attached::BH_Move_Human_Attached(BH_MotionController* controller)
    : BH_Move_Human(controller, kBHMoveAttached) {}

// Reads the entity handle at byte 8, three offset floats from 12 and four quaternion floats from
// 24, the last one ending at byte 40.
bool BH_Move_Human_Attached::Start(const Kovan_ReceivedMessage* message) {
  if (message == nullptr || message->m_pPayload == nullptr || message->m_uSize < kBHAttachedPayloadBytes) return false;
  const uint8_t* payload = message->m_pPayload;
  auto at = [payload](uint32_t offset) { return std::bit_cast<float>(Kovan_LoadLittleEndian32(payload + offset)); };
  m_uAttached = Kovan_LoadLittleEndian32(payload + 8);
  m_xOffset = {at(12), at(16), at(20)};
  m_xTurn = Kovan_Quaternion{at(24), at(28), at(32), at(36)};
  const float length = std::sqrt(m_xTurn.Dot(m_xTurn));
  // A turn that is no rotation (zero, or not a number) leaves the entity's own.
  if (!(length > 0.0f) || !std::isfinite(length)) {
    m_xTurn = Kovan_Quaternion{};
  } else {
    m_xTurn = Kovan_Quaternion{m_xTurn.x / length, m_xTurn.y / length, m_xTurn.z / length, m_xTurn.w / length};
  }
  return BH_Move_Human::Start(message);
}

// The offset and turn are in the entity's frame, so the character swings round with it as it
// rotates. The outputs are written only when the entity is found.
bool BH_Move_Human_Attached::GetAttachedTransform(Kovan_Vector3* position, Kovan_Quaternion* orientation) const {
  const Kovan_ModelClientEntity* entity = Kovan_ModelClient_Find(m_uAttached);
  if (entity == nullptr) return false;
  Kovan_Matrix33 frame;
  entity->GetLatestOrientationMatrix(&frame);
  *position = entity->GetLatestPosition() + frame.MultiplyVector(m_xOffset);
  *orientation = Kovan_Quaternion::FromMatrix33(frame).Multiply(m_xTurn);
  return true;
}

Kovan_Move* BH_Move_Human_Attached::Update(float dt) {
  const Kovan_ModelClientEntity* entity = Kovan_ModelClient_Find(m_uAttached);
  // An entity with no health left is let go by overwriting the handle, so the transform lookup
  // below and IsFinished no longer ask for it.
  if (entity != nullptr && entity->GetHealth() <= 0.0f) m_uAttached = 999;
  Kovan_Vector3 position;
  Kovan_Quaternion orientation;
  // When the entity is not found the controller is not touched, and the character stays where the
  // last update put it.
  if (GetAttachedTransform(&position, &orientation)) {
    m_pxController->SetPositionWithVelocity(dt, position, true);
    m_pxController->SetOrientation(orientation);
  }
  return BH_Move_Human::Update(dt);
}

bool BH_Move_Human_Attached::IsFinished() const { return Kovan_ModelClient_Find(m_uAttached) == nullptr; }
