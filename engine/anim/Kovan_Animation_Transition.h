#pragma once
// Transitions: the links between the layers of a blend node. Each carries the weight
// with which the node after it is blended over the layers before it; the timed kinds
// are small state machines (done, fade in, hold, fade out) that move that weight and
// drive the nodes with commands as they change state.

#include <cstdint>
#include <memory>

class Kovan_Animation_Node;

inline constexpr uint32_t kKovanTransitionSynchronise = 1u << 0;
inline constexpr uint32_t kKovanTransitionCompletesAdditive = 1u << 1;
inline constexpr uint32_t kKovanTransitionBlendByDirection = 1u << 2;

enum Kovan_TransitionState : uint8_t {
  kKovanTransitionDone = 0,
  kKovanTransitionFadeIn = 1,
  kKovanTransitionHold = 2,
  kKovanTransitionFadeOut = 3,
};

class Kovan_Animation_Transition {
 public:
  explicit Kovan_Animation_Transition(float weight, uint32_t options = 0) : m_fWeight(weight), m_uOptions(options) {}
  virtual ~Kovan_Animation_Transition();
  Kovan_Animation_Transition(const Kovan_Animation_Transition&) = delete;
  Kovan_Animation_Transition& operator=(const Kovan_Animation_Transition&) = delete;

  // One step with the node before the incoming one.
  virtual void Update(float dt, Kovan_Animation_Node* before);
  // The incoming node leaves while this transition still fades it in.
  virtual void Complete() {}
  virtual bool IsTimed() const { return false; }
  // The same kind with the same weight, options and timing, linked to no nodes.
  virtual std::unique_ptr<Kovan_Animation_Transition> Clone() const;

  Kovan_Animation_Node* Incoming() const { return m_pxIncoming.get(); }

  std::unique_ptr<Kovan_Animation_Node> m_pxIncoming;
  Kovan_Animation_Node* m_pxPrevious = nullptr;
  float m_fWeight;
  uint32_t m_uOptions;

 protected:
  void Synchronise(Kovan_Animation_Node* before);
};

// Full weight until the incoming node finishes, then down to 0 over the fade time.
class Kovan_Animation_FinishFadeTransition final : public Kovan_Animation_Transition {
 public:
  explicit Kovan_Animation_FinishFadeTransition(float fadeSeconds)
      : Kovan_Animation_Transition(1.0f), m_fFade(fadeSeconds) {}
  void Update(float dt, Kovan_Animation_Node* before) override;
  std::unique_ptr<Kovan_Animation_Transition> Clone() const override;

 private:
  float m_fFade;
  float m_fElapsed = 0.0f;
  float m_fWeightAtFinish = -1.0f;  // negative until the node finished
  bool m_bFinishSent = false;
};

// The fade-in, hold, fade-out state machine shared by the timed kinds.
class Kovan_Animation_TimedFadeTransition : public Kovan_Animation_Transition {
 public:
  Kovan_Animation_TimedFadeTransition(float fadeIn, float fadeOut, bool synchronise);
  Kovan_Animation_TimedFadeTransition(float fadeIn, bool synchronise)
      : Kovan_Animation_TimedFadeTransition(fadeIn, 0.0f, synchronise) {}

  void Update(float dt, Kovan_Animation_Node* before) override;
  void Complete() override;
  bool IsTimed() const override { return true; }
  std::unique_ptr<Kovan_Animation_Transition> Clone() const override;
  virtual void SetWeight(float weight) { m_fWeight = weight; }
  void RequestState(Kovan_TransitionState state);
  void SetFadeTimes(float fadeIn, float fadeOut);

  Kovan_TransitionState GetState() const { return m_eState; }
  float GetElapsed() const { return m_fElapsed; }
  bool m_bPauseOnHold = false;
  bool m_bPlayOnHold = false;

 protected:
  // Entering a state; true when it is accepted.
  virtual bool OnStateChange(Kovan_TransitionState state, Kovan_Animation_Node* before);
  // The command the incoming node gets when fading in starts.
  virtual int32_t FadeInCommand() const;
  virtual bool HasHoldActions() const { return true; }
  // Fade kinds start fading out once the node has less than the fade-out time left;
  // the timed kind only when it ends within the step.
  virtual bool FadesOutAhead() const { return false; }
  // The timing state of `from` (state word, elapsed time, weight and options).
  void CopyTiming(const Kovan_Animation_TimedFadeTransition& from);
  // One state's share of the step; returns the seconds it consumed.
  float Step(float dt);
  void HoldActions();

  Kovan_TransitionState m_eState = kKovanTransitionDone;
  Kovan_TransitionState m_eRequested = kKovanTransitionFadeIn;
  bool m_bPending = true;
  float m_fElapsed = 0.0f;
  float m_fFadeIn;
  float m_fFadeOut;
};

// As the timed kind, fading out ahead of the incoming node's end.
class Kovan_Animation_FadeTransition : public Kovan_Animation_TimedFadeTransition {
 public:
  Kovan_Animation_FadeTransition(float fadeIn, bool synchronise) : Kovan_Animation_FadeTransition(fadeIn, 0.0f, synchronise) {}
  Kovan_Animation_FadeTransition(float fadeIn, float fadeOut, bool synchronise)
      : Kovan_Animation_TimedFadeTransition(fadeIn, fadeOut, synchronise) {}
  static std::unique_ptr<Kovan_Animation_FadeTransition> ConstructInOut(float fadeIn, float fadeOut, bool synchronise) {
    return std::make_unique<Kovan_Animation_FadeTransition>(fadeIn, fadeOut, synchronise);
  }
  std::unique_ptr<Kovan_Animation_Transition> Clone() const override;

 protected:
  int32_t FadeInCommand() const override;
  bool FadesOutAhead() const override { return true; }
};

// A fade whose weight is scaled (layered plays).
class Kovan_Animation_ScaledFadeTransition final : public Kovan_Animation_FadeTransition {
 public:
  Kovan_Animation_ScaledFadeTransition(float scale, float fadeIn, float fadeOut)
      : Kovan_Animation_FadeTransition(fadeIn, fadeOut, false), m_fScale(scale) {}
  void Update(float dt, Kovan_Animation_Node* before) override;
  std::unique_ptr<Kovan_Animation_Transition> Clone() const override;

 protected:
  bool HasHoldActions() const override { return false; }

 private:
  float m_fScale;
  float m_fUnscaled = 0.0f;
};
