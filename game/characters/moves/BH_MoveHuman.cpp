/*
 * Carries a human move from start to stop around the engine's own steps. Start picks the
 * animation, takes over the body if the move places the character, and clears what an earlier run
 * left in the cut-short bits. Update arms the cut on an animation event, UpdateComponents triggers
 * it from the stick, and IsFinished then reports the end. End and Finish share one preparation
 * step that must run before the engine's part.
 */
#include "game/characters/moves/BH_MoveHuman.h"

#include <new>

#include "engine/anim/Kovan_Animation_Node.h"
#include "engine/physics/world/Kovan_Physics_Object.h"
#include "game/player/BH_CharacterBody.h"
#include "game/characters/moves/BH_MotionController.h"
#include "game/characters/moves/BH_MoveOwner.h"

bool BH_Move_IsStickPushed(float x, float y) {
  // For example (0.6, 0.7) gives 0.36 + 0.49 = 0.85 and passes the limit of about 0.81, while
  // (0.6, 0.6) gives 0.72 and does not.
  return x * x + y * y >= kBHMoveCutShortStick * kBHMoveCutShortStick;
}

BH_Move_Human::BH_Move_Human(BH_MotionController* controller, uint32_t moveId) : Kovan_Move(controller, moveId) {}

// Members are destroyed before the base class, so the engine's move has to drop its pointer to the
// owned animation here.
BH_Move_Human::~BH_Move_Human() { ReleaseOwnedAnimation(); }

// The engine's move points at the owned animation while it runs; it lets go first.
void BH_Move_Human::ReleaseOwnedAnimation() {
  if (m_pxAnimationObject == nullptr || GetAnimation() != m_pxAnimationObject.get()) return;
  m_pxAnimationObject->Reset();
  SetAnimation(nullptr, nullptr);
}

BH_MoveOwner* BH_Move_Human::GetMoveOwner() const { return static_cast<BH_MoveOwner*>(m_pxController->GetOwner()); }

bool BH_Move_Human::IsFinished() const {
  if ((m_uMoveFlags & (kBHMoveCanCutShort | kBHMoveCutShortTriggered)) ==
      (kBHMoveCanCutShort | kBHMoveCutShortTriggered)) {
    return true;
  }
  return Kovan_Move::IsFinished();
}

bool BH_Move_Human::CanAutoStart() const {
  const BH_MoveOwner* owner = GetMoveOwner();
  return owner == nullptr || !owner->IsCutscenePlaying();
}

// An animation object that already exists is kept, and with it its fade times and options. The new
// hashes take effect at the next ChooseAnimation.
void BH_Move_Human::SetAnimations(uint32_t primary, uint32_t alternative) {
  m_uMoveFlags &= ~kBHMoveRegionSet;
  if (primary == 0 && alternative == 0) {
    ReleaseOwnedAnimation();
    m_pxAnimationObject.reset();
  } else if (m_pxAnimationObject == nullptr) {
    m_pxAnimationObject.reset(new (std::nothrow) Kovan_MoveAnimation(0, 0, kBHMoveAnimationPriority, 0));
  }
  m_uPrimary = primary;
  m_uAlternative = alternative;
}

bool BH_Move_Human::ChooseAnimation() {
  if (m_pxAnimationObject == nullptr) return true;
  const BH_MoveOwner* owner = GetMoveOwner();
  // Without an owner the alternative is taken.
  m_uChosen = owner != nullptr && owner->HasPrimarySkeleton() ? m_uPrimary : m_uAlternative;
  // The chosen template is the animation's own; its timing settings stay the move's.
  const Kovan_MoveAnimation& was = *m_pxAnimationObject;
  auto* chosen = new (std::nothrow) Kovan_MoveAnimation(m_uChosen, 0, kBHMoveAnimationPriority, 0);
  // The replacement is made before the old animation is let go, so a failed allocation leaves the
  // old one in place.
  if (chosen == nullptr) return false;
  chosen->m_fFadeIn = was.m_fFadeIn;
  chosen->m_fFadeOut = was.m_fFadeOut;
  chosen->m_uOptions = was.m_uOptions;
  // The old object must be detached before reset deletes it, and its settings must have been
  // copied by then.
  ReleaseOwnedAnimation();
  m_pxAnimationObject.reset(chosen);
  // Without a model to play on, the move runs without its animation.
  if (owner != nullptr && owner->GetInstance() != nullptr) SetAnimation(chosen, nullptr);
  return true;
}

bool BH_Move_Human::Start(const Kovan_ReceivedMessage* message) {
  // A failed choice returns before the body or the flags are touched.
  if (!ChooseAnimation()) return false;
  if (PlacesCharacter()) AttachBody();
  // A trigger left from an earlier run would make IsFinished true straight away.
  m_uMoveFlags &= ~(kBHMoveCutShortArmed | kBHMoveCutShortTriggered);
  return Kovan_Move::Start(message);
}

void BH_Move_Human::AttachBody() const {
  const BH_MoveOwner* owner = GetMoveOwner();
  if (BH_CharacterBody* body = owner != nullptr ? owner->GetMoveBody() : nullptr) body->MakeKinematic();
}

void BH_Move_Human::ReleaseBody() const {
  const BH_MoveOwner* owner = GetMoveOwner();
  BH_CharacterBody* body = owner != nullptr ? owner->GetMoveBody() : nullptr;
  if (body == nullptr) return;
  // The body is moved to the controller's position first, so that it resumes its own motion type
  // from where the move left the character.
  if ((m_uMoveFlags & kBHMoveSyncBodyOnRelease) != 0 && body->GetObject() != nullptr) {
    body->GetObject()->SetPosition(m_pxController->GetPosition());
  }
  body->RestoreMotionType();
}

Kovan_Move* BH_Move_Human::Update(float dt) {
  if ((m_uMoveFlags & kBHMoveCanCutShort) != 0 && (GetAnimationEventFlags() & kBHMoveEventCutShort) != 0) {
    // The bit outlasts the event, so the stick may be pushed in a later update.
    m_uMoveFlags |= kBHMoveCutShortArmed;
  }
  return Kovan_Move::Update(dt);
}

Kovan_Move* BH_Move_Human::FinishAtOnce() {
  Finish();
  Kovan_Move* next = FindAutoStartLinkedMove();
  // The linked move is announced once it has really started; null means there was no link or it
  // refused to start.
  if (next == nullptr || !next->Start(nullptr)) return nullptr;
  next->SendStartMessage();
  return next;
}

void BH_Move_Human::UpdateComponents(float dt) {
  constexpr uint32_t kArmed = kBHMoveCanCutShort | kBHMoveCutShortArmed;
  if ((m_uMoveFlags & kArmed) == kArmed) {
    // Without an owner the stick stays at zero and cannot trigger the cut.
    float x = 0.0f, y = 0.0f;
    if (const BH_MoveOwner* owner = GetMoveOwner()) owner->GetMoveStick(&x, &y);
    if (BH_Move_IsStickPushed(x, y)) m_uMoveFlags |= kBHMoveCutShortTriggered;
  }
  Kovan_Move::UpdateComponents(dt);
}

void BH_Move_Human::CutAnimationShort() {
  const Kovan_MoveAnimation* animation = GetAnimation();
  Kovan_Animation_Player* player = animation != nullptr ? animation->GetPlayer() : nullptr;
  if (player == nullptr) return;
  const float duration = player->GetDuration();
  const float fadeOut = animation->m_fFadeOut;
  const float at = player->GetTime() * duration;
  if (duration <= 0.0f || at >= duration - fadeOut) return;
  // Time is a fraction of the duration. With a duration of 2.0, a time of 0.5 and a fade-out of
  // 0.2, the player stands at 1.0 and the stop time becomes 1.2 / 2.0 = 0.6. From 1.8 on, the rest
  // is no longer than the fade and is left alone.
  player->SetStopTime((at + fadeOut) / duration);
}

void BH_Move_Human::AnnounceFromAgent(uint32_t id) const {
  const BH_MoveOwner* owner = GetMoveOwner();
  if (owner == nullptr || !owner->HasLocalAgent()) return;
  SendMoveMessage(id);
}

void BH_Move_Human::BeforeStopping(uint32_t id) {
  AnnounceFromAgent(id);
  if (PlacesCharacter()) ReleaseBody();
  if ((m_uMoveFlags & kBHMoveCanCutShort) != 0) CutAnimationShort();
}

void BH_Move_Human::End() {
  BeforeStopping(kKovanMsgStopMove);
  Kovan_Move::End();
}

void BH_Move_Human::Finish() {
  BeforeStopping(kKovanMsgMoveFinished);
  Kovan_Move::Finish();
}

void BH_Move_Human::SendStartMessage() {
  if ((m_uMoveFlags & kBHMoveHostStartMessage) == 0) {
    Kovan_Move::SendStartMessage();
    return;
  }
  if (!Kovan_Move_IsServer()) return;
  Kovan_MoveMessage message;
  message.m_uMove = GetNameHash();
  uint8_t bytes[kKovanMovePayloadBytes];
  message.Encode(bytes);
  // The owner is both source and destination, so the message also reaches characters already in
  // this move; the start-unless-current id keeps them from restarting it.
  const uint32_t owner = m_pxController->GetOwnerGuid();
  Kovan_Move_SendMessage(kBHMsgStartMoveUnlessCurrent, owner, owner, bytes, kKovanMovePayloadBytes);
}
