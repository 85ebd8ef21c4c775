/*
 * Moves the blend weight of layer transitions and sends commands to the nodes they link. The timed
 * kinds split a step into rounds: a round takes over a pending state request, sends that state's
 * commands, then lets Step spend part of the time and perhaps request the next state. One Update
 * can thus finish a fade-in and begin the hold with the time left over. Clones are built field by
 * field and carry no nodes.
 */
#include "engine/anim/Kovan_Animation_Transition.h"

#include <algorithm>

#include "engine/anim/Kovan_Animation_Node.h"

namespace {

// A step never needs more rounds than states plus their changes; the cap keeps a
// broken time (not a number) from spinning.
constexpr int32_t kMostRoundsPerStep = 16;

}  // namespace

Kovan_Animation_Transition::~Kovan_Animation_Transition() = default;

void Kovan_Animation_Transition::Synchronise(Kovan_Animation_Node* before) {
  if ((m_uOptions & kKovanTransitionSynchronise) == 0 || before == nullptr || m_pxIncoming == nullptr) return;
  const uint32_t handle = before->m_uHandle;
  m_pxIncoming->Command(kKovanCommandSynchronise, &handle);
}

void Kovan_Animation_Transition::Update(float, Kovan_Animation_Node* before) { Synchronise(before); }

void Kovan_Animation_FinishFadeTransition::Update(float dt, Kovan_Animation_Node*) {
  if (m_pxIncoming == nullptr || !m_pxIncoming->IsFinished()) return;
  // Latched on the first step that sees the node finished; the negative marker keeps later steps
  // from latching an already faded value. From a latched weight of 1 with a fade of 0.5 s, 0.125 s
  // gives 0.75.
  if (m_fWeightAtFinish < 0.0f) m_fWeightAtFinish = m_fWeight;
  m_fElapsed += dt;
  if (m_fFade > 0.0f && m_fElapsed < m_fFade) {
    m_fWeight = m_fWeightAtFinish * (1.0f - m_fElapsed / m_fFade);
    return;
  }
  m_fWeight = 0.0f;
  if (!m_bFinishSent) {
    m_bFinishSent = true;
    m_pxIncoming->Command(kKovanCommandFinishRemovable, nullptr);
  }
}

Kovan_Animation_TimedFadeTransition::Kovan_Animation_TimedFadeTransition(float fadeIn, float fadeOut, bool synchronise)
    : Kovan_Animation_Transition(0.0f, synchronise ? kKovanTransitionSynchronise : 0u),
      m_fFadeIn(fadeIn),
      m_fFadeOut(fadeOut) {}

// Only notes the request; a round of Update applies it. A second request before then replaces the
// first.
void Kovan_Animation_TimedFadeTransition::RequestState(Kovan_TransitionState state) {
  m_eRequested = state;
  m_bPending = true;
}

// Derives the elapsed time back from the current weight, so a running fade goes on from there at
// the new rate. At weight 0.25 with new times of 2 s, a fade-in stands at 0.5 s and a fade-out at
// 1.5 s.
void Kovan_Animation_TimedFadeTransition::SetFadeTimes(float fadeIn, float fadeOut) {
  m_fFadeIn = fadeIn;
  m_fFadeOut = fadeOut;
  if (m_eState == kKovanTransitionFadeIn) m_fElapsed = m_fWeight * fadeIn;
  if (m_eState == kKovanTransitionFadeOut) m_fElapsed = (1.0f - m_fWeight) * fadeOut;
}

int32_t Kovan_Animation_TimedFadeTransition::FadeInCommand() const { return kKovanCommandPause; }

int32_t Kovan_Animation_FadeTransition::FadeInCommand() const { return kKovanCommandPlay; }

void Kovan_Animation_TimedFadeTransition::HoldActions() {
  if (m_pxIncoming == nullptr) return;
  if (m_bPauseOnHold) {
    m_pxIncoming->Command(kKovanCommandPause, nullptr);
  } else if ((m_uOptions & kKovanTransitionSynchronise) != 0 || m_bPlayOnHold) {
    m_pxIncoming->Command(kKovanCommandPlay, nullptr);
  }
  if (!m_pxIncoming->KeepsLowerLayers() && m_pxPrevious != nullptr) {
    m_pxPrevious->Command(kKovanCommandFinishWithLower, nullptr);
  }
}

// A false return from an override leaves the request pending for the next round. Without an
// incoming node the state still changes, but no command goes out.
bool Kovan_Animation_TimedFadeTransition::OnStateChange(Kovan_TransitionState state, Kovan_Animation_Node*) {
  if (m_pxIncoming == nullptr) return true;
  switch (state) {
    case kKovanTransitionDone:
      m_pxIncoming->Command(kKovanCommandFinishRemovable, nullptr);
      break;
    case kKovanTransitionFadeIn:
      m_pxIncoming->Command(FadeInCommand(), nullptr);
      break;
    case kKovanTransitionHold:
      if (HasHoldActions()) HoldActions();
      break;
    case kKovanTransitionFadeOut:
      break;
  }
  return true;
}

// Sends the hold commands early, as the node leaves before the hold is reached; state and weight
// stay as they are.
void Kovan_Animation_TimedFadeTransition::Complete() {
  if (m_eState == kKovanTransitionFadeIn && HasHoldActions()) HoldActions();
}

// When a fade-in ends inside the step, only the time it had left is consumed. At 0.15 s of a 0.2 s
// fade-in, a step of 0.1 s consumes 0.05 s and leaves 0.05 s for the hold.
float Kovan_Animation_TimedFadeTransition::Step(float dt) {
  const float e = m_fElapsed;
  switch (m_eState) {
    case kKovanTransitionFadeIn:
      if (e + dt < m_fFadeIn) {
        if (m_fFadeIn > 0.0f) m_fWeight = (e + dt) / m_fFadeIn;
        return dt;
      }
      m_fWeight = 1.0f;
      RequestState(kKovanTransitionHold);
      return std::max(m_fFadeIn - e, 0.0f);
    case kKovanTransitionHold: {
      const float remaining = m_pxIncoming != nullptr ? m_pxIncoming->GetRemainingTime() : 0.0f;
      if (FadesOutAhead()) {
        if (remaining < m_fFadeOut) {
          RequestState(kKovanTransitionFadeOut);
          return std::clamp(remaining, 0.0f, dt);
        }
      } else if (remaining < dt && m_fFadeOut > 0.0f) {
        // With no fade-out time this kind stays in the hold until a state is requested from
        // outside. Otherwise a node with 0.03 s left in a 0.1 s step leaves 0.07 s for the
        // fade-out.
        RequestState(kKovanTransitionFadeOut);
        return std::max(remaining, 0.0f);
      }
      return dt;
    }
    case kKovanTransitionFadeOut:
      if (FadesOutAhead()) {
        if (m_fFadeOut - e <= dt) {
          m_fWeight = 0.0f;
          RequestState(kKovanTransitionDone);
          return std::max(m_fFadeOut - e, 0.0f);
        }
        if (m_fFadeOut > 0.0f) m_fWeight = 1.0f - (e + dt) / m_fFadeOut;
        return dt;
      }
      if (m_fFadeOut <= 0.0f) {
        m_fWeight = 0.0f;
        RequestState(kKovanTransitionDone);
        return dt;
      }
      if (e + dt < m_fFadeOut) {
        m_fWeight = 1.0f - (e + dt) / m_fFadeOut;
        return dt;
      }
      m_fWeight = 0.0f;
      RequestState(kKovanTransitionDone);
      return std::max(m_fFadeOut - e, 0.0f);
    case kKovanTransitionDone:
      return dt;
  }
  return dt;
}

void Kovan_Animation_TimedFadeTransition::Update(float dt, Kovan_Animation_Node* before) {
  // A pending request keeps the loop going at zero time, so it takes effect even in an empty step.
  for (int32_t round = 0; round < kMostRoundsPerStep && (dt > 0.0f || m_bPending); ++round) {
    if (m_bPending && OnStateChange(m_eRequested, before)) {
      m_eState = m_eRequested;
      m_bPending = false;
      m_fElapsed = 0.0f;
    }
    Synchronise(before);
    const float consumed = Step(dt);
    m_fElapsed += consumed;
    dt -= consumed;
  }
}

void Kovan_Animation_ScaledFadeTransition::Update(float dt, Kovan_Animation_Node* before) {
  // The state machine works on the unscaled weight. Without this restore the hold, which leaves
  // the weight alone, would be scaled again each step: at scale 0.5 it would go 0.5, 0.25, 0.125.
  m_fWeight = m_fUnscaled;
  Kovan_Animation_FadeTransition::Update(dt, before);
  m_fUnscaled = m_fWeight;
  m_fWeight *= m_fScale;
}

std::unique_ptr<Kovan_Animation_Transition> Kovan_Animation_Transition::Clone() const {
  return std::make_unique<Kovan_Animation_Transition>(m_fWeight, m_uOptions);
}

std::unique_ptr<Kovan_Animation_Transition> Kovan_Animation_FinishFadeTransition::Clone() const {
  auto copy = std::make_unique<Kovan_Animation_FinishFadeTransition>(m_fFade);
  copy->m_fWeight = m_fWeight;
  copy->m_uOptions = m_uOptions;
  copy->m_fElapsed = m_fElapsed;
  copy->m_fWeightAtFinish = m_fWeightAtFinish;
  copy->m_bFinishSent = m_bFinishSent;
  return copy;
}

void Kovan_Animation_TimedFadeTransition::CopyTiming(const Kovan_Animation_TimedFadeTransition& from) {
  m_fWeight = from.m_fWeight;
  m_uOptions = from.m_uOptions;
  m_eState = from.m_eState;
  m_eRequested = from.m_eRequested;
  m_bPending = from.m_bPending;
  m_bPauseOnHold = from.m_bPauseOnHold;
  m_bPlayOnHold = from.m_bPlayOnHold;
  m_fElapsed = from.m_fElapsed;
}

std::unique_ptr<Kovan_Animation_Transition> Kovan_Animation_TimedFadeTransition::Clone() const {
  // The false is overwritten when CopyTiming copies the options; the fade times are not part of
  // CopyTiming and go through the constructor.
  auto copy = std::make_unique<Kovan_Animation_TimedFadeTransition>(m_fFadeIn, m_fFadeOut, false);
  copy->CopyTiming(*this);
  return copy;
}

std::unique_ptr<Kovan_Animation_Transition> Kovan_Animation_FadeTransition::Clone() const {
  auto copy = std::make_unique<Kovan_Animation_FadeTransition>(m_fFadeIn, m_fFadeOut, false);
  copy->CopyTiming(*this);
  return copy;
}

std::unique_ptr<Kovan_Animation_Transition> Kovan_Animation_ScaledFadeTransition::Clone() const {
  auto copy = std::make_unique<Kovan_Animation_ScaledFadeTransition>(m_fScale, m_fFadeIn, m_fFadeOut);
  copy->CopyTiming(*this);
  // Update starts from this value; left at 0, a copy made during the hold would stay at weight 0.
  copy->m_fUnscaled = m_fUnscaled;
  return copy;
}
