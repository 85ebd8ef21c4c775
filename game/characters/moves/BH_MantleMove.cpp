/*
 * Turns a 44-byte start message into a vault that blends the character to a given place while an
 * animation plays. Reading checks the payload and fills a plain struct, and writing lays the same
 * struct out again with the same offsets. Starting the move takes animations and blend targets
 * from that struct, then hands over to the base move. On each update the physics body is set to
 * the controller's position, and finishing logs where the character ended up.
 */
#include "game/characters/moves/BH_MantleMove.h"

#include <bit>
#include <cmath>
#include <cstdio>

#include "engine/anim/moves/Kovan_MoveMessages.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/physics/world/Kovan_Physics_Object.h"
#include "game/characters/moves/BH_MotionController.h"
#include "game/characters/moves/BH_MoveOwner.h"
#include "game/player/BH_CharacterBody.h"

namespace {

constexpr float kMantleFade = 0.2f;
// Bytes 0 to 3 hold the move id. Seven floats from byte 8 (position, then orientation) end at 8 +
// 4 * 7 = 36, where the two animation ids follow, up to byte 44.
constexpr uint32_t kFlagsOffset = 4;
constexpr uint32_t kTargetOffset = 8;
constexpr uint32_t kPrimaryOffset = 36;
constexpr uint32_t kAlternativeOffset = 40;
constexpr int32_t kTargetWords = 7;

float GetFloat(const uint8_t* bytes) { return std::bit_cast<float>(Kovan_LoadLittleEndian32(bytes)); }
void PutFloat(uint8_t* bytes, float value) { Kovan_StoreLittleEndian32(std::bit_cast<uint32_t>(value), bytes); }

// The blends run by time and land exactly on their targets.
template <typename Blend>
void TimeBlend(Blend& blend) {
  blend.m_fDuration = kBHMantleBlendSeconds;
  blend.m_uFlags |= kKovanBlendTimed | kKovanBlendSnap;
}

}  // namespace

// Writes to `out` only on success, so a refused payload leaves the caller's struct as it was. All
// seven floats must be finite, even the orientation of a message that does not use it.
bool BH_MantleStart_Read(const uint8_t* payload, uint32_t size, BH_MantleStart* out) {
  if (payload == nullptr || size != kBHMantleMessageBytes) return false;
  float words[kTargetWords];
  for (int32_t i = 0; i < kTargetWords; ++i) {
    words[i] = GetFloat(payload + kTargetOffset + 4 * i);
    if (!std::isfinite(words[i])) return false;
  }
  BH_MantleStart start;
  // Keeps the low 16 bits of the flags word.
  start.m_uFlags = static_cast<uint16_t>(Kovan_LoadLittleEndian32(payload + kFlagsOffset));
  start.m_xPosition = {words[0], words[1], words[2]};
  if (start.UsesOrientation()) {
    const Kovan_Quaternion q{words[3], words[4], words[5], words[6]};
    const float length = std::sqrt(q.Dot(q));
    // A turn of no length names no facing; the vault would take a degenerate one.
    if (!(length > 1e-3f)) return false;
    // Scaled to unit length: (0, 0, 0, 2) has length 2 and becomes (0, 0, 0, 1).
    start.m_xOrientation = {q.x / length, q.y / length, q.z / length, q.w / length};
  }
  start.m_uPrimary = Kovan_LoadLittleEndian32(payload + kPrimaryOffset);
  start.m_uAlternative = Kovan_LoadLittleEndian32(payload + kAlternativeOffset);
  *out = start;
  return true;
}

// The caller provides room for 44 bytes. The orientation is written even when the flag is clear;
// reading then ignores it and keeps the identity.
void BH_MantleStart_Write(const BH_MantleStart& start, uint8_t* payload) {
  Kovan_StoreLittleEndian32(kBHMoveMantle, payload);
  Kovan_StoreLittleEndian32(start.m_uFlags, payload + kFlagsOffset);
  const Kovan_Vector3& p = start.m_xPosition;
  const Kovan_Quaternion& q = start.m_xOrientation;
  const float words[kTargetWords] = {p.x, p.y, p.z, q.x, q.y, q.z, q.w};
  for (int32_t i = 0; i < kTargetWords; ++i) PutFloat(payload + kTargetOffset + 4 * i, words[i]);
  Kovan_StoreLittleEndian32(start.m_uPrimary, payload + kPrimaryOffset);
  Kovan_StoreLittleEndian32(start.m_uAlternative, payload + kAlternativeOffset);
}

BH_Move_Human_Mantle::BH_Move_Human_Mantle(BH_MotionController* controller)
    : BH_Move_Human(controller, kBHMoveMantle) {
  TimeBlend(m_xOrientation);
  TimeBlend(m_xPosition);
}

// Returns false before attaching a blend if the message is refused or there is no animation
// object.
bool BH_Move_Human_Mantle::Start(const Kovan_ReceivedMessage* message) {
  BH_MantleStart start;
  if (message == nullptr || !BH_MantleStart_Read(message->m_pPayload, message->m_uSize, &start)) return false;
  SetAnimations(start.m_uPrimary, start.m_uAlternative);
  Kovan_MoveAnimation* animation = GetAnimationObject();
  if (animation == nullptr) return false;
  animation->m_uOptions |= kKovanMoveAnimInOutFade;
  animation->m_fFadeIn = animation->m_fFadeOut = kMantleFade;
  const BH_MoveOwner* owner = GetMoveOwner();
  const Kovan_Quaternion facing = owner != nullptr ? Kovan_Quaternion::FromMatrix33(owner->GetOrientation())
                                                   : m_pxController->GetOrientation();
  // The blends are detached (and cleared) whenever a move stops; each start attaches them
  // again with this vault's targets.
  AttachOrientationBlend(&m_xOrientation);
  AttachPositionBlend(&m_xPosition);
  // Without the orientation flag the target is the facing at the start, so the blend does not turn
  // the character elsewhere.
  m_xOrientation.m_xTarget = start.UsesOrientation() ? start.m_xOrientation : facing;
  m_xPosition.m_xTarget = m_xTargetPosition = start.m_xPosition;
  m_xOrientation.m_uFlags |= kKovanBlendEnabled;
  m_xPosition.m_uFlags |= kKovanBlendEnabled;
  // The old aim-lock bits are cleared first, since this object serves many vaults and an earlier
  // forward lock would otherwise carry over.
  m_uMoveFlags = (m_uMoveFlags & ~kBHMoveAimLockMask) | (start.UsesOrientation() ? kBHMoveAimLockForward : 0u);
  return BH_Move_Human::Start(message);
}

// The body the move holds follows the vault, so that it is where the character is shown.
void BH_Move_Human_Mantle::PlaceBodyAtController() const {
  const BH_MoveOwner* owner = GetMoveOwner();
  BH_CharacterBody* body = owner != nullptr ? owner->GetMoveBody() : nullptr;
  if (body != nullptr && body->GetObject() != nullptr) body->GetObject()->SetPosition(m_pxController->GetPosition());
}

Kovan_Move* BH_Move_Human_Mantle::Update(float dt) {
  PlaceBodyAtController();
  return BH_Move_Human::Update(dt);
}

void BH_Move_Human_Mantle::Finish() {
  // Read before the base finish, so the log shows the vault's end whatever that call does to the
  // controller.
  const Kovan_Vector3 at = m_pxController->GetPosition();
  BH_Move_Human::Finish();
  std::printf("characters: %u mantles to (%.1f, %.1f, %.1f)\n", m_pxController->GetOwnerGuid(), at.x, at.y, at.z);
  std::fflush(stdout);
}
