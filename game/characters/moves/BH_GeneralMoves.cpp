#include "game/characters/moves/BH_GeneralMoves.h"

#include "engine/core/stream/Kovan_LittleEndian.h"

namespace {

constexpr float kLandingFadeIn = 0.1f;
constexpr float kLandingFadeOut = 0.2f;

}  // namespace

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
  SetAnimations(Kovan_LoadLittleEndian32(payload + 8), Kovan_LoadLittleEndian32(payload + 12));
  Kovan_MoveAnimation* animation = GetAnimationObject();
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
  m_uMoveFlags &= ~kBHMoveAimLockMask;
  return true;
}

Kovan_Move* BH_Move_Human_Landing::Update(float dt) {
  const bool aimLocked = (GetAnimationEventFlags() & kBHMoveEventAimLock) != 0;
  m_uMoveFlags = (m_uMoveFlags & ~kBHMoveAimLockMask) | (aimLocked ? kBHMoveAimLockForward : 0u);
  return BH_Move_Human::Update(dt);
}

BH_Move_Human_PlayAnimationHeld::BH_Move_Human_PlayAnimationHeld(BH_MotionController* controller)
    : BH_Move_Human_PayloadAnimation(controller, kBHMovePlayAnimationHeld) {}

bool BH_Move_Human_PlayAnimationHeld::TakePayload(const uint8_t* payload, uint32_t size) {
  if (size < kBHHeldAnimationPayloadBytes || !BH_Move_Human_PayloadAnimation::TakePayload(payload, size)) {
    return false;
  }
  const bool hold = (Kovan_LoadLittleEndian32(payload + 16) & 1u) != 0;
  m_uMoveFlags = hold ? (m_uMoveFlags | kBHMoveHoldBody) : (m_uMoveFlags & ~kBHMoveHoldBody);
  return true;
}
