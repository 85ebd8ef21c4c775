#pragma once
// Bindings: what turns the key levels and axes of the input state into the value of one
// action-map channel per frame. Each binding is evaluated with its map's active flag and
// reports a value and an analog contribution; its flag bit 0 tells whether the result
// counts this frame. Bindings of a channel form a chain, and destroying a binding
// destroys the rest of its chain.
//
// Key levels are bytes / 255 with a dead zone of 0.1; times are seconds of the real
// frame time (Kovan_FrameClock::frameTime).

#include <cstdint>

inline constexpr uint32_t kKovanBindingCounts = 0x1;        // flag bit 0
inline constexpr uint32_t kKovanBindingKeepInactive = 0x2;  // flag bit 1

class Kovan_Input_Binding {
 public:
  Kovan_Input_Binding(int32_t inputIndex, float weight) : m_fWeight(weight), m_iInputIndex(inputIndex) {}
  virtual ~Kovan_Input_Binding();
  Kovan_Input_Binding(const Kovan_Input_Binding&) = delete;
  Kovan_Input_Binding& operator=(const Kovan_Input_Binding&) = delete;

  virtual void Reset() = 0;
  virtual void Evaluate(bool active, float* value, float* analog) = 0;
  virtual uint32_t GetTypeId() const = 0;
  virtual bool IsCombination() const { return false; }
  virtual int32_t GetInputIndex() const { return -1; }

  bool Counts() const { return (m_uFlags & kKovanBindingCounts) != 0; }
  // While the map is inactive, keep reporting the last value instead of updating.
  void SetKeepWhileInactive(bool keep);

  float m_fWeight;
  Kovan_Input_Binding* m_pxNext = nullptr;
  uint32_t m_uFlags = 0;
  int32_t m_iInputIndex;  // key code or axis index; 0 = none

 protected:
  bool KeepsWhileInactive() const { return (m_uFlags & kKovanBindingKeepInactive) != 0; }
  void SetCounts(bool counts);
};

// An analog axis with rise and fall smoothing, a direction filter and a response curve.
class Kovan_Input_AxisBinding : public Kovan_Input_Binding {
 public:
  static constexpr uint32_t kTypeId = 3008417;
  enum Filter : int32_t { kBoth = 0, kPositiveOnly = 1, kNegativeOnly = 2 };

  // Uses its own rise time, fall time and exponent.
  Kovan_Input_AxisBinding(int32_t axis, float weight, float riseTime, float fallTime, int32_t filter,
                          float exponent);
  // Reads live settings through the pointers; a null rise or fall time counts as 0 and a
  // null exponent as 1.
  Kovan_Input_AxisBinding(int32_t axis, float weight, const float* riseTime, const float* fallTime,
                          int32_t filter, const float* exponent);

  void Reset() override;
  void Evaluate(bool active, float* value, float* analog) override;
  uint32_t GetTypeId() const override { return kTypeId; }
  int32_t GetInputIndex() const override { return m_iInputIndex; }

  float m_fLast = 0.0f;
  float m_fRiseTime;
  float m_fFallTime;
  float m_fExponent;
  const float* m_pfRiseTime;
  const float* m_pfFallTime;
  const float* m_pfExponent;
  int32_t m_iFilter;

 private:
  float Smoothed(float target) const;
};

// The product (mode other than 1) or clamped sum (mode 1) of two weighted bindings,
// which the combination owns.
class Kovan_Input_ComboBinding : public Kovan_Input_Binding {
 public:
  static constexpr uint32_t kTypeId = 3645913807u;
  static constexpr int32_t kModeSum = 1;
  static constexpr int32_t kModeProduct = 0;

  Kovan_Input_ComboBinding(Kovan_Input_Binding* first, Kovan_Input_Binding* second, float weight,
                           int32_t mode);
  ~Kovan_Input_ComboBinding() override;

  void Reset() override;
  void Evaluate(bool active, float* value, float* analog) override;
  uint32_t GetTypeId() const override { return kTypeId; }
  bool IsCombination() const override { return true; }

  Kovan_Input_Binding* m_pxFirst;
  Kovan_Input_Binding* m_pxSecond;
  float m_fLast = 0.0f;
  int32_t m_iMode;
};

// A key that must be held for a time, with progress and output modes 0..3.
class Kovan_Input_HoldBinding : public Kovan_Input_Binding {
 public:
  static constexpr uint32_t kTypeId = 1091763520;

  Kovan_Input_HoldBinding(int32_t key, float holdTime, float weight, int32_t progressMode,
                          int32_t outputMode);

  void Reset() override;
  void Evaluate(bool active, float* value, float* analog) override;
  uint32_t GetTypeId() const override { return kTypeId; }
  int32_t GetInputIndex() const override { return m_iInputIndex; }

  float m_fHoldTime;
  float m_fValue = 0.0f;
  int32_t m_iOutputMode;
  int32_t m_iProgressMode;
  float m_fHeldTime = 0.0f;

 private:
  float ProgressWhileHeld(float level) const;
};

// A digital key with a trigger condition.
class Kovan_Input_KeyBinding : public Kovan_Input_Binding {
 public:
  static constexpr uint32_t kTypeId = 106079;
  enum Trigger : int32_t { kHeld = 0, kNotHeld = 1, kPressed = 2, kReleased = 3 };

  Kovan_Input_KeyBinding(int32_t key, int32_t trigger, float weight);

  void Reset() override;
  void Evaluate(bool active, float* value, float* analog) override;
  uint32_t GetTypeId() const override { return kTypeId; }
  int32_t GetInputIndex() const override { return m_iInputIndex; }

  int32_t m_iTrigger;
  float m_fPreviousLevel = 0.0f;
  float m_fCurrentLevel = 0.0f;
};

// Repeated taps: the state machine shared by the key-tap and axis-tap bindings.
// Modes: 0 fires on the completing press and while it is held, 1 on the completing
// release and until the next press, 2 once on the completing press, 3 once on the
// completing release.
struct Kovan_Input_TapCounter {
  enum State : int32_t { kIdle = 0, kPressed = 1, kReleased = 2 };

  int32_t m_iRequiredTaps;
  int32_t m_iMode;
  float m_fLongestPress;
  float m_fLongestGap;
  int32_t m_iState = kIdle;
  int32_t m_iTaps = 0;
  float m_fTimer = 0.0f;

  void Reset();
  // One frame with the input pressed or not; `restartWhenComplete` is the key-tap rule
  // (a tap past the required count starts a new series). True when it fires.
  bool Step(bool pressed, float frameTime, bool restartWhenComplete);
};

// Taps of an axis beyond a signed threshold.
class Kovan_Input_TapBinding : public Kovan_Input_Binding {
 public:
  static constexpr uint32_t kTypeId = 2754682308u;

  Kovan_Input_TapBinding(int32_t axis, int32_t taps, int32_t mode, float longestPress, float longestGap,
                         float threshold, float weight);

  void Reset() override;
  void Evaluate(bool active, float* value, float* analog) override;
  uint32_t GetTypeId() const override { return kTypeId; }
  int32_t GetInputIndex() const override { return m_iInputIndex; }

  Kovan_Input_TapCounter m_xCounter;
  float m_fThreshold;
};

// Taps of a key.
class Kovan_Input_RepeatBinding : public Kovan_Input_Binding {
 public:
  static constexpr uint32_t kTypeId = 3414005724u;

  Kovan_Input_RepeatBinding(int32_t key, int32_t taps, int32_t mode, float longestPress, float longestGap,
                            float weight);

  void Reset() override;
  void Evaluate(bool active, float* value, float* analog) override;
  uint32_t GetTypeId() const override { return kTypeId; }
  int32_t GetInputIndex() const override { return m_iInputIndex; }

  Kovan_Input_TapCounter m_xCounter;
};
