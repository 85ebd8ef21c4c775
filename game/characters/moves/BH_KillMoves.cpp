/*
 * Reads, writes and plays the paired finishing move. The start message is unpacked into m_xStart,
 * and each frame's place is computed from its shared origin and the root offset of the character's
 * own animation, so the pair needs no exchange of positions while it plays. The base class sets up
 * the animation and keeps the mark and the HUD; the attacker adds its physics body and the blood,
 * the victim its death. Finish and End both take the mark off, and in the victim both lead to
 * KillSelf, whose latch m_bKilled lets the kill message out once per successful start.
 */
#include "game/characters/moves/BH_KillMoves.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <new>

#include "engine/anim/Kovan_Animation_Node.h"
#include "engine/anim/moves/Kovan_MoveMessages.h"
#include "engine/app/console/Kovan_ConsoleVar.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/physics/world/Kovan_Physics_Object.h"
#include "game/characters/BH_ActorRules.h"
#include "game/characters/BH_Human.h"
#include "game/characters/BH_HumanClient.h"
#include "game/characters/BH_KillBlood.h"
#include "game/characters/moves/BH_MotionController.h"
#include "game/characters/moves/BH_MoveOwner.h"
#include "game/player/BH_CharacterBody.h"

namespace {

// Byte offsets into the start message, whose move id sits at 0. The fields follow each other
// without gaps: the last one starts at 60 and ends at 64, the full message size.
constexpr uint32_t kFlagsOffset = 4;
constexpr uint32_t kAnimationOffset = 8;
constexpr uint32_t kCameraPathOffset = 12;
constexpr uint32_t kBloodAnimationOffset = 16;
constexpr uint32_t kBloodEffectOffset = 20;
constexpr uint32_t kPositionOffset = 24;
constexpr uint32_t kOrientationOffset = 36;
constexpr uint32_t kAttackerOffset = 52;
constexpr uint32_t kExtraHashOffset = 56;
constexpr uint32_t kExtraIntegerOffset = 60;
// Three floats of position and four of orientation, 28 bytes in all: from kPositionOffset at 24
// the place reaches 52, where the attacker begins.
constexpr int32_t kPlaceWords = 7;
// The victim's own animation player stays on the model (the death pose holds).
constexpr uint32_t kKeepPlayer = kKovanMoveAnimWait | kKovanMoveAnimLeaveRunning;

// The float travels as the bits of a little-endian word, so the value survives exactly and does
// not depend on the byte order of the machine.
float GetFloat(const uint8_t* bytes) { return std::bit_cast<float>(Kovan_LoadLittleEndian32(bytes)); }
void PutFloat(uint8_t* bytes, float value) { Kovan_StoreLittleEndian32(std::bit_cast<uint32_t>(value), bytes); }

}  // namespace

// The caller must provide 28 readable bytes. The two outputs are written only after all checks
// have passed, so on false they keep their old values.
bool BH_KillMoves_ReadPlace(const uint8_t* bytes, Kovan_Vector3* position, Kovan_Quaternion* orientation) {
  float words[kPlaceWords];
  for (int32_t i = 0; i < kPlaceWords; ++i) {
    words[i] = GetFloat(bytes + 4 * i);
    if (!std::isfinite(words[i])) return false;
  }
  const Kovan_Quaternion q{words[3], words[4], words[5], words[6]};
  const float length = std::sqrt(q.Dot(q));
  // A turn this short has no usable direction, and dividing by its length would blow up or give
  // NaN. A longer one is scaled to unit length: (0, 0, 0, 2) is read as (0, 0, 0, 1).
  if (!(length > 1e-3f)) return false;
  *position = {words[0], words[1], words[2]};
  *orientation = {q.x / length, q.y / length, q.z / length, q.w / length};
  return true;
}

// Writes the values as they are, without the checks of the reader; a place that is not finite or
// has no turn is refused only when it is read back.
void BH_KillMoves_WritePlace(const Kovan_Vector3& position, const Kovan_Quaternion& orientation, uint8_t* bytes) {
  const Kovan_Vector3& p = position;
  const Kovan_Quaternion& q = orientation;
  const float words[kPlaceWords] = {p.x, p.y, p.z, q.x, q.y, q.z, q.w};
  for (int32_t i = 0; i < kPlaceWords; ++i) PutFloat(bytes + 4 * i, words[i]);
}

bool BH_KillMoveStart_Read(const uint8_t* payload, uint32_t size, BH_KillMoveStart* out) {
  // The size must match exactly, so the fixed offsets below cannot run past the payload; a longer
  // message is refused too.
  if (payload == nullptr || size != kBHKillMoveStartBytes) return false;
  BH_KillMoveStart start;
  // The place is the only part that can be refused, so it is read first; out is assigned at the
  // very end and stays untouched on failure.
  if (!BH_KillMoves_ReadPlace(payload + kPositionOffset, &start.m_xPosition, &start.m_xOrientation)) return false;
  start.m_uMove = Kovan_LoadLittleEndian32(payload);
  // The flags take a whole word in the message, but only the low 16 bits are kept; the writer
  // fills the upper half with zeros.
  start.m_uFlags = static_cast<uint16_t>(Kovan_LoadLittleEndian32(payload + kFlagsOffset));
  start.m_uAnimation = Kovan_LoadLittleEndian32(payload + kAnimationOffset);
  start.m_uCameraPath = Kovan_LoadLittleEndian32(payload + kCameraPathOffset);
  start.m_uBloodAnimation = Kovan_LoadLittleEndian32(payload + kBloodAnimationOffset);
  start.m_uBloodEffect = Kovan_LoadLittleEndian32(payload + kBloodEffectOffset);
  start.m_uAttacker = Kovan_LoadLittleEndian32(payload + kAttackerOffset);
  start.m_uExtraHash = Kovan_LoadLittleEndian32(payload + kExtraHashOffset);
  start.m_uExtraInteger = Kovan_LoadLittleEndian32(payload + kExtraIntegerOffset);
  *out = start;
  return true;
}

// The array reference makes the compiler check the buffer's size, and the writes together cover
// all 64 bytes, so the buffer needs no clearing beforehand.
void BH_KillMoveStart_Write(const BH_KillMoveStart& start, uint8_t (&payload)[kBHKillMoveStartBytes]) {
  Kovan_StoreLittleEndian32(start.m_uMove, payload);
  Kovan_StoreLittleEndian32(start.m_uFlags, payload + kFlagsOffset);
  Kovan_StoreLittleEndian32(start.m_uAnimation, payload + kAnimationOffset);
  Kovan_StoreLittleEndian32(start.m_uCameraPath, payload + kCameraPathOffset);
  Kovan_StoreLittleEndian32(start.m_uBloodAnimation, payload + kBloodAnimationOffset);
  Kovan_StoreLittleEndian32(start.m_uBloodEffect, payload + kBloodEffectOffset);
  BH_KillMoves_WritePlace(start.m_xPosition, start.m_xOrientation, payload + kPositionOffset);
  Kovan_StoreLittleEndian32(start.m_uAttacker, payload + kAttackerOffset);
  Kovan_StoreLittleEndian32(start.m_uExtraHash, payload + kExtraHashOffset);
  Kovan_StoreLittleEndian32(start.m_uExtraInteger, payload + kExtraIntegerOffset);
}

void BH_KillMoves_Create(BH_MotionController* controller) {
  // The controller owns and frees the moves it registers.
  new (std::nothrow) BH_Move_Human_KillMoveAttacker(controller);
  new (std::nothrow) BH_Move_Human_KillMoveVictim(controller);
}

BH_Move_Human_KillMove::BH_Move_Human_KillMove(BH_MotionController* controller, uint32_t moveId, const char* name,
                                               uint32_t role)
    : BH_Move_Human(controller, moveId), m_pszName(name), m_uRole(role) {
  m_uMoveFlags &= ~kBHMoveAimLockMask;
}

// Looked up on each call and not cached. Null means that the actor is gone or is not a human, and
// callers have to allow for it.
BH_HumanClient* BH_Move_Human_KillMove::Human() const {
  return dynamic_cast<BH_HumanClient*>(BH_ClientActor_Find(m_pxController->GetOwnerGuid()));
}

void BH_Move_Human_KillMove::Mark(bool on) const {
  // The HUD gives way to the local player's finishing move while it plays.
  if (BH_ActorRules_Get().IsLocalPlayerActor(m_pxController->GetOwnerGuid()))
    Kovan_Console_SetVarBool(kBHHudRenderVar, !on);
  // The HUD is switched before this lookup, so it comes back even when the human object no longer
  // exists.
  BH_HumanClient* human = Human();
  if (human == nullptr) return;
  // Only this role's bits change; the character's other state flags pass through. Clearing twice
  // gives the same result, which lets Finish, End and KillSelf each call Mark(false).
  human->SetStateFlags(on ? human->GetStateFlags() | m_uRole : human->GetStateFlags() & ~m_uRole);
}

bool BH_Move_Human_KillMove::Start(const Kovan_ReceivedMessage* message) {
  BH_KillMoveStart start;
  if (message == nullptr || !BH_KillMoveStart_Read(message->m_pPayload, message->m_uSize, &start)) return false;
  // A zero hash names no animation, so there is nothing to play and the start is refused before
  // anything has been changed.
  if (start.m_uAnimation == 0) return false;
  SetAnimations(start.m_uAnimation, start.m_uAnimation);
  Kovan_MoveAnimation* animation = GetAnimationObject();
  if (animation == nullptr) return false;
  // The pair is authored to begin and end together: no fades on either side.
  animation->m_uOptions = kKeepPlayer;
  animation->m_fFadeIn = animation->m_fFadeOut = 0.0f;
  // Stored before the base class starts, so GetStart already answers with the new message during
  // that call.
  m_xStart = start;
  if (!BH_Move_Human::Start(message)) return false;
  // The character is put on the shared origin and marked only once the base class has accepted the
  // start; a refused one leaves place, mark and HUD alone.
  m_pxController->SetPosition(start.m_xPosition);
  m_pxController->SetOrientation(start.m_xOrientation);
  Mark(true);
  return true;
}

Kovan_Vector3 BH_Move_Human_KillMove::RootOffset() const {
  const Kovan_MoveAnimation* animation = GetAnimation();
  const Kovan_Animation_Player* player = animation != nullptr ? animation->GetPlayer() : nullptr;
  Kovan_Vector3 offset;
  Kovan_Quaternion turn;
  // The turn is asked for because the call delivers both, then dropped: the orientation comes from
  // the start message alone.
  if (player == nullptr || !animation->GetRootTransformAt(player->GetTime(), &offset, &turn)) return {};
  return offset;
}

void BH_Move_Human_KillMove::Finish() {
  Mark(false);
  BH_Move_Human::Finish();
}

void BH_Move_Human_KillMove::End() {
  BH_Move_Human::End();
  Mark(false);
}

BH_Move_Human_KillMoveAttacker::BH_Move_Human_KillMoveAttacker(BH_MotionController* controller)
    : BH_Move_Human_KillMove(controller, kBHMoveKillMoveAttacker, "BH_Move_Human_KillMoveAttacker",
                             kBHClientKillMoveAttacker),
      m_pxBlood(std::make_unique<BH_KillBlood>()) {
  // The attacker stays where the move ends; only the victim's body is handed back.
  m_uMoveFlags &= ~kBHMoveSyncBodyOnRelease;
}

// Defined here because the header only forward-declares BH_KillBlood, and the unique_ptr needs the
// complete type to delete it.
BH_Move_Human_KillMoveAttacker::~BH_Move_Human_KillMoveAttacker() = default;

void BH_Move_Human_KillMoveAttacker::ShowBlood(float dt) {
  const BH_KillMoveStart& start = GetStart();
  // The blood is placed at the shared origin with its orientation, not at the attacker's moving
  // position, so it lines up with the pair's animations.
  const bool shown = m_pxBlood->Update(start.m_uBloodAnimation, start.m_uBloodEffect, start.m_xPosition,
                                       start.m_xOrientation.ToMatrix33(), dt, m_pxController->GetOwnerGuid());
  // The message is printed once per run, on the first update that shows the spurt; StopBlood arms
  // it again for the next one.
  if (!shown || m_bBloodShown) return;
  m_bBloodShown = true;
  std::printf("characters: %u's finishing move shows its blood spurt 0x%08X (effect 0x%08X)\n",
              m_pxController->GetOwnerGuid(), start.m_uBloodAnimation, start.m_uBloodEffect);
  std::fflush(stdout);
}

void BH_Move_Human_KillMoveAttacker::StopBlood() {
  m_pxBlood->Stop();
  m_bBloodShown = false;
}

void BH_Move_Human_KillMoveAttacker::Finish() {
  StopBlood();
  BH_Move_Human_KillMove::Finish();
}

void BH_Move_Human_KillMoveAttacker::End() {
  StopBlood();
  BH_Move_Human_KillMove::End();
}

Kovan_Move* BH_Move_Human_KillMoveAttacker::Update(float dt) {
  const BH_KillMoveStart& start = GetStart();
  // Computed afresh from the origin every frame, so no error builds up. With the origin at (10, 0,
  // 5), a half turn about y and a root offset of (0, 0, 1), the attacker stands at (10, 0, 4).
  const Kovan_Vector3 at = start.m_xPosition + start.m_xOrientation.RotateVector(RootOffset());
  m_pxController->SetPosition(at);
  m_pxController->SetOrientation(start.m_xOrientation);
  const BH_MoveOwner* owner = GetMoveOwner();
  BH_CharacterBody* body = owner != nullptr ? owner->GetMoveBody() : nullptr;
  // The physics body is moved to the same point, otherwise it would stay behind while the
  // animation carries the character along.
  if (body != nullptr && body->GetObject() != nullptr) body->GetObject()->SetPosition(at);
  ShowBlood(dt);
  return BH_Move_Human_KillMove::Update(dt);
}

Kovan_Move* BH_Move_Human_KillMove::Update(float dt) {
  // Without a model there is nothing to play: the move is over at once.
  if (GetAnimation() == nullptr) return FinishAtOnce();
  return BH_Move_Human::Update(dt);
}

BH_Move_Human_KillMoveVictim::BH_Move_Human_KillMoveVictim(BH_MotionController* controller)
    : BH_Move_Human_KillMove(controller, kBHMoveKillMoveVictim, "BH_Move_Human_KillMoveVictim",
                             kBHClientKillMoveVictim) {}

// A start that fails is ended at once: there is nobody to kill then.
bool BH_Move_Human_KillMoveVictim::Start(const Kovan_ReceivedMessage* message) {
  // Raised for the length of the start, so that an End or Finish coming out of a failing one finds
  // KillSelf already spent; it is lowered only when the start has succeeded.
  m_bKilled = true;
  if (!BH_Move_Human_KillMove::Start(message)) return false;
  m_bKilled = false;
  return true;
}

void BH_Move_Human_KillMoveVictim::KillSelf() {
  if (m_bKilled) return;
  // Set before the message is sent, so a second call arriving during the send returns at once. The
  // kill event, Finish and End can therefore all ask for the kill in one run.
  m_bKilled = true;
  const uint32_t guid = m_pxController->GetOwnerGuid();
  uint8_t attacker[4];
  Kovan_StoreLittleEndian32(GetStart().m_uAttacker, attacker);
  Kovan_Move_SendMessage(kBHMsgFinishOff, guid, guid, attacker, sizeof attacker);
  // The mark and the HUD change at the moment of the kill, even if the animation goes on after it.
  Mark(false);
}

// The victim's root offset is not turned: its animation is authored in the kill-move
// frame's own axes, and the controller's previous place is kept for the step's velocity.
Kovan_Move* BH_Move_Human_KillMoveVictim::Update(float dt) {
  const BH_KillMoveStart& start = GetStart();
  m_pxController->SetPosition(start.m_xPosition + RootOffset());
  m_pxController->SetOrientation(start.m_xOrientation);
  if ((GetAnimationEventFlags() & kBHKillMoveEventKill) != 0) KillSelf();
  return BH_Move_Human_KillMove::Update(dt);
}

// Stopped, or played out, before its kill event, the victim dies all the same.
void BH_Move_Human_KillMoveVictim::End() {
  // The attacker's guid is still there after this call, because ending the move leaves m_xStart
  // alone.
  BH_Move_Human_KillMove::End();
  KillSelf();
}

void BH_Move_Human_KillMoveVictim::Finish() {
  BH_Move_Human_KillMove::Finish();
  KillSelf();
}
