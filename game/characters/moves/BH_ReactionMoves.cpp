#include "game/characters/moves/BH_ReactionMoves.h"

#include "engine/anim/moves/Kovan_MotionController.h"
#include "engine/core/math/Kovan_Random.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "engine/world/message/Kovan_NetSession.h"
#include "game/characters/BH_Actor.h"

namespace {

constexpr uint32_t kCorpseAnimation = 0x5b15b248;
constexpr uint32_t kInvestigateAnimation = 0x3b19bba6;
constexpr uint32_t kFinishingOdd = 0x6a5e0e67;
constexpr uint32_t kFinishingEven = 0x6a5e0e6b;
constexpr uint32_t kIdleAnimations[8] = {0xca4cd164, 0x6a5e0e65, 0x6a5e0e66, 0x6a5e0e67,
                                         0x6a5e0e68, 0x6a5e0e69, 0x6a5e0e6a, 0x6a5e0e6b};
constexpr float kDefaultFadeIn = 0.2f;
constexpr float kIdleFade = 0.2f;

}  // namespace

uint32_t BH_ReactionMoves_FinishingAnimation(Kovan_Random& random) {
  return (random.Next() & 1u) != 0 ? kFinishingOdd : kFinishingEven;
}

uint32_t BH_ReactionMoves_OccasionalIdleAnimation(Kovan_Random& random) {
  return kIdleAnimations[random.Next() & 7u];
}

BH_Move_Human_Reaction::BH_Move_Human_Reaction(BH_MotionController* controller, uint32_t moveId,
                                               const char* name)
    : BH_Move_Human(controller, moveId), m_pszName(name) {
  m_uMoveFlags |= kBHMoveAimLockForward;
  AttachOrientationBlend(&m_xOrientation);
  AttachPositionBlend(&m_xPosition);
}

void BH_Move_Human_Reaction::Play(uint32_t animation, uint32_t options, float fadeIn, float fadeOut) {
  SetAnimations(animation, animation);
  Kovan_MoveAnimation* played = GetAnimationObject();
  if (played == nullptr) return;
  played->m_uOptions = options;
  played->m_fFadeIn = fadeIn;
  played->m_fFadeOut = fadeOut;
}

bool BH_Move_Human_Reaction::Start(const Kovan_ReceivedMessage* message) {
  ChooseAnimation();
  return BH_Move_Human::Start(message);
}

BH_Move_Human_InvestigateCorpse::BH_Move_Human_InvestigateCorpse(BH_MotionController* controller)
    : BH_Move_Human_Reaction(controller, kBHMoveInvestigateCorpse, "BH_Move_Human_InvestigateCorpse") {}

void BH_Move_Human_InvestigateCorpse::ChooseAnimation() {
  Play(kCorpseAnimation, kKovanMoveAnimWait, kDefaultFadeIn, 0.0f);
}

// Any event of the animation sets off the grenade the human holds, on the host only (the
// server actor decides what it does).
Kovan_Move* BH_Move_Human_InvestigateCorpse::Update(float dt) {
  const Kovan_MoveOwner* owner = m_pxController->GetOwner();
  if (owner != nullptr && Kovan_Net_IsHost() && GetAnimationEventFlags() != 0) {
    if (Kovan_Message* message = Kovan_Message_Alloc(kBHMsgGrenadeReleased, 0, 0, nullptr)) {
      message->m_uSource = message->m_uDestination = owner->GetGuid();
      Kovan_Message_Send(message, true, true);
    }
  }
  return BH_Move_Human_Reaction::Update(dt);
}

BH_Move_Human_GenericInvestigate::BH_Move_Human_GenericInvestigate(BH_MotionController* controller)
    : BH_Move_Human_Reaction(controller, kBHMoveGenericInvestigate, "BH_Move_Human_GenericInvestigate") {}

void BH_Move_Human_GenericInvestigate::ChooseAnimation() {
  Play(kInvestigateAnimation, kKovanMoveAnimWait, kDefaultFadeIn, 0.0f);
}

BH_Move_Human_FinishingInvestigate::BH_Move_Human_FinishingInvestigate(BH_MotionController* controller)
    : BH_Move_Human_Reaction(controller, kBHMoveFinishingInvestigate, "BH_Move_Human_FinishingInvestigate") {}

void BH_Move_Human_FinishingInvestigate::ChooseAnimation() {
  Play(BH_ReactionMoves_FinishingAnimation(Kovan_Random_Global()), kKovanMoveAnimWait, kDefaultFadeIn, 0.0f);
}

BH_Move_Human_OccasionalIdle::BH_Move_Human_OccasionalIdle(BH_MotionController* controller)
    : BH_Move_Human_Reaction(controller, kBHMoveOccasionalIdle, "BH_Move_Human_OccasionalIdle") {}

void BH_Move_Human_OccasionalIdle::ChooseAnimation() {
  Play(BH_ReactionMoves_OccasionalIdleAnimation(Kovan_Random_Global()),
       kKovanMoveAnimWait | kKovanMoveAnimInOutFade, kIdleFade, kIdleFade);
}
