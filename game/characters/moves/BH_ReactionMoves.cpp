/*
 * Implements short reaction moves that pick their animation anew at each start. Start calls the
 * move's own ChooseAnimation with the message, which hands a hash and fade settings to Play; the
 * base Start then builds and runs the animation from them. The picks are fixed hashes, random
 * draws from fixed ones, or draws from the lists of the owner's animation set. The drawing
 * functions stand apart from the moves and take what they need as arguments.
 */
#include "game/characters/moves/BH_ReactionMoves.h"

#include <algorithm>

#include "engine/anim/moves/Kovan_MotionController.h"
#include "engine/core/math/Kovan_Random.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "engine/world/message/Kovan_NetSession.h"
#include "game/characters/BH_Actor.h"
#include "game/characters/BH_CharacterAnimSet.h"
#include "game/characters/moves/BH_MoveOwner.h"

namespace {

constexpr uint32_t kCorpseAnimation = 0x5b15b248;
constexpr uint32_t kInvestigateAnimation = 0x3b19bba6;
// Both finishing animations are also in the idle table below, at indices 3 and 7.
constexpr uint32_t kFinishingOdd = 0x6a5e0e67;
constexpr uint32_t kFinishingEven = 0x6a5e0e6b;
constexpr uint32_t kIdleAnimations[8] = {0xca4cd164, 0x6a5e0e65, 0x6a5e0e66, 0x6a5e0e67,
                                         0x6a5e0e68, 0x6a5e0e69, 0x6a5e0e6a, 0x6a5e0e6b};
constexpr float kDefaultFadeIn = 0.2f;
constexpr float kIdleFade = 0.2f;
constexpr float kPanicFadeIn = 0.4f;
constexpr float kShockFade = 0.2f;
// The player of the animation before stays on the model, so the next one fades over it.
constexpr uint32_t kKeepPlayer = kKovanMoveAnimWait | kKovanMoveAnimLeaveRunning;

const std::vector<uint32_t>& NoList() {
  // Static because callers receive a reference, which must stay valid after the return.
  static const std::vector<uint32_t> empty;
  return empty;
}

const std::vector<uint32_t>& OwnersList(const BH_MoveOwner* owner, BH_AnimListRole role) {
  const BH_CharacterAnimSet* set = owner != nullptr ? owner->GetAnimSet() : nullptr;
  // No owner, no set and an empty list look the same to the caller. Panic answers them with a
  // default animation, shock idle by refusing to start.
  return set != nullptr ? set->GetList(role) : NoList();
}

// The animation of the move now current on the controller (0 without one).
uint32_t PlayingAnimation(const Kovan_MotionController& controller) {
  // The cast gives null both for no current move and for one that is not a human move.
  const auto* current = dynamic_cast<const BH_Move_Human*>(controller.GetCurrentMove());
  return current != nullptr ? current->GetChosenAnimation() : 0;
}

}  // namespace

uint32_t BH_ReactionMoves_FinishingAnimation(Kovan_Random& random) {
  return (random.Next() & 1u) != 0 ? kFinishingOdd : kFinishingEven;
}

uint32_t BH_ReactionMoves_OccasionalIdleAnimation(Kovan_Random& random) {
  // The mask yields 0 to 7, one index for each of the eight entries; a table of another size needs
  // another way of drawing.
  return kIdleAnimations[random.Next() & 7u];
}

uint32_t BH_ReactionMoves_PanicAnimation(const std::vector<uint32_t>& list, bool byMessage, uint32_t playing) {
  if (list.empty()) return kBHDefaultPanicAnimation;
  // Looks for an entry that differs from the one playing, since a list can repeat a hash. With {A,
  // A} and A playing there is none, and the redraw loop below would never end.
  const bool anyOther = std::any_of(list.begin(), list.end(), [playing](uint32_t entry) { return entry != playing; });
  // A start by message may draw the playing animation again. Otherwise, with {A, B} and A playing,
  // the draw is repeated until it gives B.
  if (byMessage || list.size() == 1 || !anyOther) return BH_RandomListEntry(list);
  uint32_t drawn = BH_RandomListEntry(list);
  while (drawn == playing) drawn = BH_RandomListEntry(list);
  return drawn;
}

BH_Move_Human_Reaction::BH_Move_Human_Reaction(BH_MotionController* controller, uint32_t moveId,
                                               const char* name)
    : BH_Move_Human(controller, moveId), m_pszName(name) {
  m_uMoveFlags |= kBHMoveAimLockForward;
  // The blends are members handed over by address, so they live as long as the move itself.
  AttachOrientationBlend(&m_xOrientation);
  AttachPositionBlend(&m_xPosition);
}

void BH_Move_Human_Reaction::Play(uint32_t animation, uint32_t options, float fadeIn, float fadeOut) {
  // The same hash goes in twice, so the owner's skeleton makes no difference to these moves.
  SetAnimations(animation, animation);
  Kovan_MoveAnimation* played = GetAnimationObject();
  // There is no object when its allocation failed, and then there is nothing to set.
  if (played == nullptr) return;
  played->m_uOptions = options;
  played->m_fFadeIn = fadeIn;
  played->m_fFadeOut = fadeOut;
}

bool BH_Move_Human_Reaction::Start(const Kovan_ReceivedMessage* message) {
  // The order matters: the base Start builds the animation from the hashes chosen here. A false
  // choice ends the start before the base has changed the body or the flags.
  return ChooseAnimation(message) && BH_Move_Human::Start(message);
}

BH_Move_Human_InvestigateCorpse::BH_Move_Human_InvestigateCorpse(BH_MotionController* controller)
    : BH_Move_Human_Reaction(controller, kBHMoveInvestigateCorpse, "BH_Move_Human_InvestigateCorpse") {}

bool BH_Move_Human_InvestigateCorpse::ChooseAnimation(const Kovan_ReceivedMessage*) {
  Play(kCorpseAnimation, kKovanMoveAnimWait, kDefaultFadeIn, 0.0f);
  return true;
}

// Any event of the animation sets off the grenade the human holds, on the host only (the
// server actor decides what it does).
Kovan_Move* BH_Move_Human_InvestigateCorpse::Update(float dt) {
  const Kovan_MoveOwner* owner = m_pxController->GetOwner();
  // The event flags are read before the base update advances the move.
  if (owner != nullptr && Kovan_Net_IsHost() && GetAnimationEventFlags() != 0) {
    // If no message can be allocated, the release is skipped and the move still updates.
    if (Kovan_Message* message = Kovan_Message_Alloc(kBHMsgGrenadeReleased, 0, 0, nullptr)) {
      // The human is both source and destination, so the message goes to its own actor.
      message->m_uSource = message->m_uDestination = owner->GetGuid();
      Kovan_Message_Send(message, true, true);
    }
  }
  return BH_Move_Human_Reaction::Update(dt);
}

BH_Move_Human_GenericInvestigate::BH_Move_Human_GenericInvestigate(BH_MotionController* controller)
    : BH_Move_Human_Reaction(controller, kBHMoveGenericInvestigate, "BH_Move_Human_GenericInvestigate") {}

bool BH_Move_Human_GenericInvestigate::ChooseAnimation(const Kovan_ReceivedMessage*) {
  Play(kInvestigateAnimation, kKovanMoveAnimWait, kDefaultFadeIn, 0.0f);
  return true;
}

BH_Move_Human_FinishingInvestigate::BH_Move_Human_FinishingInvestigate(BH_MotionController* controller)
    : BH_Move_Human_Reaction(controller, kBHMoveFinishingInvestigate, "BH_Move_Human_FinishingInvestigate") {}

bool BH_Move_Human_FinishingInvestigate::ChooseAnimation(const Kovan_ReceivedMessage*) {
  // The draw is made at each start, so the same move object can play either animation from one
  // start to the next.
  Play(BH_ReactionMoves_FinishingAnimation(Kovan_Random_Global()), kKovanMoveAnimWait, kDefaultFadeIn, 0.0f);
  return true;
}

BH_Move_Human_OccasionalIdle::BH_Move_Human_OccasionalIdle(BH_MotionController* controller)
    : BH_Move_Human_Reaction(controller, kBHMoveOccasionalIdle, "BH_Move_Human_OccasionalIdle") {}

bool BH_Move_Human_OccasionalIdle::ChooseAnimation(const Kovan_ReceivedMessage*) {
  // Fades by the same 0.2 in and out, where the investigate moves set a fade-out of zero.
  Play(BH_ReactionMoves_OccasionalIdleAnimation(Kovan_Random_Global()),
       kKovanMoveAnimWait | kKovanMoveAnimInOutFade, kIdleFade, kIdleFade);
  return true;
}

BH_Move_Human_Panic::BH_Move_Human_Panic(BH_MotionController* controller)
    : BH_Move_Human_Reaction(controller, kBHMovePanic, "BH_Move_Human_Panic") {}

bool BH_Move_Human_Panic::ChooseAnimation(const Kovan_ReceivedMessage* message) {
  const std::vector<uint32_t>& list = OwnersList(GetMoveOwner(), kBHAnimPanic);
  // A null message marks a start without a request, and that is when repeating the current move's
  // animation is avoided. The longer fade-in of 0.4 runs over the animation before, whose player
  // is kept.
  Play(BH_ReactionMoves_PanicAnimation(list, message != nullptr, PlayingAnimation(*m_pxController)), kKeepPlayer,
       kPanicFadeIn, 0.0f);
  return true;
}

BH_Move_Human_ShockIdle::BH_Move_Human_ShockIdle(BH_MotionController* controller)
    : BH_Move_Human_Reaction(controller, kBHMoveShockIdle, "BH_Move_Human_ShockIdle") {}

bool BH_Move_Human_ShockIdle::ChooseAnimation(const Kovan_ReceivedMessage*) {
  const std::vector<uint32_t>& list = OwnersList(GetMoveOwner(), kBHAnimShockIdle);
  // An empty list makes Start return false, so the move does not begin; unlike panic, there is no
  // default to fall back on.
  if (list.empty()) return false;
  Play(BH_RandomListEntry(list), kKeepPlayer, kShockFade, kShockFade);
  return true;
}
