/*
 * Turns raw key levels and axes into channel values, one frame per Evaluate call. Each binding
 * passes its input through its own memory (a last value, a held time, a tap counter) and hands the
 * outcome back through Report, without applying its own weight. The same call settles flag bit 0,
 * which either follows the active flag directly or is latched by LatchedCountFlag. Since the
 * memories advance with each call, a second Evaluate in one frame would lose key edges and run the
 * timers too fast. Reset clears the memory and bit 0 but keeps the keep-while-inactive bit.
 */
#include "engine/app/input/Kovan_InputBinding.h"

#include <algorithm>
#include <cmath>

#include "engine/app/input/Kovan_InputAlloc.h"
#include "engine/app/input/Kovan_InputState.h"
#include "engine/core/clock/Kovan_FrameClock.h"

namespace {

// Rescaling makes levels under this edge negative, so "pressed" is tested as greater than 0 after
// it. A level of 0.55 becomes 0.5, full level stays 1, and 0 becomes about -0.11.
constexpr float kKeyDeadZone = 0.1f;
constexpr float kKeyLevelScale = 1.0f / 255.0f;

float FrameTime() { return Kovan_Time_GetClock().frameTime; }

float KeyLevel(int32_t key) { return static_cast<float>(Kovan_Input_GetKey(key)) * kKeyLevelScale; }

// A key level beyond the dead zone, rescaled so that the dead zone's edge reads 0.
float BeyondDeadZone(float level) { return (level - kKeyDeadZone) / (1.0f - kKeyDeadZone); }

// Zero counts as positive, so the result is never 0.
float Sign(float value) { return value < 0.0f ? -1.0f : 1.0f; }

// min(frame time / time, 1), or 1 for a time that is not positive.
float Step(float frameTime, float time) { return time > 0.0f ? std::min(frameTime / time, 1.0f) : 1.0f; }

void Report(float* value, float* analog, float reported, float analogValue) {
  *value = reported;
  *analog = analogValue;
}

// Bit 0 of the key-like bindings: cleared while the map is inactive and set, once it is
// active, by the first frame that shows the input let go; so a key still held when its
// map becomes active does nothing until it has been released.
uint32_t LatchedCountFlag(uint32_t flags, bool active, bool letGo) {
  if (!active) return flags & ~kKovanBindingCounts;
  return letGo ? flags | kKovanBindingCounts : flags;
}

}  // namespace

Kovan_Input_Binding::~Kovan_Input_Binding() {
  // The rest of the chain goes with it, one link at a time so that long chains do not
  // recurse.
  Kovan_Input_Binding* next = m_pxNext;
  while (next != nullptr) {
    Kovan_Input_Binding* after = next->m_pxNext;
    // Cut the link before deleting: otherwise this binding's destructor would delete the rest of
    // the chain itself and leave `after` dangling.
    next->m_pxNext = nullptr;
    Kovan_Input_Delete(next);
    next = after;
  }
}

void Kovan_Input_Binding::SetKeepWhileInactive(bool keep) {
  m_uFlags = keep ? m_uFlags | kKovanBindingKeepInactive : m_uFlags & ~kKovanBindingKeepInactive;
}

void Kovan_Input_Binding::SetCounts(bool counts) {
  m_uFlags = counts ? m_uFlags | kKovanBindingCounts : m_uFlags & ~kKovanBindingCounts;
}

// Axis ------------------------------------------------------------------------------

Kovan_Input_AxisBinding::Kovan_Input_AxisBinding(int32_t axis, float weight, float riseTime, float fallTime,
                                                 int32_t filter, float exponent)
    : Kovan_Input_Binding(axis, weight),
      m_fRiseTime(riseTime),
      m_fFallTime(fallTime),
      m_fExponent(exponent),
      m_pfRiseTime(&m_fRiseTime),
      m_pfFallTime(&m_fFallTime),
      m_pfExponent(&m_fExponent),
      m_iFilter(filter) {}

// The settings stay with the caller and are read again on each evaluation, so they must outlive
// the binding. The binding's own rise, fall and exponent fields have no effect when built this
// way.
Kovan_Input_AxisBinding::Kovan_Input_AxisBinding(int32_t axis, float weight, const float* riseTime,
                                                 const float* fallTime, int32_t filter, const float* exponent)
    : Kovan_Input_Binding(axis, weight),
      m_fRiseTime(0.0f),
      m_fFallTime(0.0f),
      m_fExponent(1.0f),
      m_pfRiseTime(riseTime),
      m_pfFallTime(fallTime),
      m_pfExponent(exponent),
      m_iFilter(filter) {}

void Kovan_Input_AxisBinding::Reset() {
  m_fLast = 0.0f;
  SetCounts(false);
}

// Moves from the last value toward the target by a fraction of the remaining distance, so the
// times set a rate and not an arrival time. With a rise time of 0.2, frames of 0.05 and a target
// of 1, the fraction is 0.25: the value goes 0, 0.25, 0.4375. A frame longer than the time lands
// exactly on the target, because Step stops at 1.
float Kovan_Input_AxisBinding::Smoothed(float target) const {
  const float rise = m_pfRiseTime != nullptr ? *m_pfRiseTime : 0.0f;
  const float fall = m_pfFallTime != nullptr ? *m_pfFallTime : 0.0f;
  if (rise <= 0.0f && fall <= 0.0f) return target;
  // Crossing zero counts as moving away: from 0.5 to a target of -0.3 the rise time applies, not
  // the fall time.
  const bool movingAway = (target > 0.0f && target > m_fLast) || (target < 0.0f && target < m_fLast);
  // Stays 1 for a fall time of exactly 0, so the value snaps back at once while the rise is still
  // smoothed.
  float k = 1.0f;
  if (movingAway) {
    k = Step(FrameTime(), rise);
  } else if (fall > 0.0f) {
    k = Step(FrameTime(), fall);
  } else if (fall < 0.0f) {
    k = Step(FrameTime(), rise);  // a negative fall time returns as fast as it rises
  }
  return m_fLast + (target - m_fLast) * k;
}

void Kovan_Input_AxisBinding::Evaluate(bool active, float* value, float* analog) {
  SetCounts(active);
  if (!active && KeepsWhileInactive()) return Report(value, analog, m_fLast, 0.0f);
  if (m_iInputIndex == 0) return Report(value, analog, 0.0f, 0.0f);
  float c = Kovan_Input_GetAxis(m_iInputIndex);
  if ((m_iFilter == kPositiveOnly && c < 0.0f) || (m_iFilter == kNegativeOnly && c > 0.0f)) {
    return Report(value, analog, 0.0f, 0.0f);
  }
  // The negative half is reported as a positive amount, so an axis at -0.7 gives 0.7 before
  // smoothing; the direction in the channel comes from the weight.
  if (m_iFilter == kNegativeOnly) c = -c;
  c = Smoothed(c);
  // Stored before the response curve, so smoothing works on the plain axis value and the curve is
  // not applied again each frame.
  m_fLast = c;
  const float exponent = m_pfExponent != nullptr ? *m_pfExponent : 1.0f;
  // The power is taken of the magnitude and the sign put back, since pow gives NaN for a negative
  // base with a fractional exponent. An input of -0.5 with exponent 2 gives -0.25.
  Report(value, analog, exponent == 1.0f ? c : Sign(c) * std::pow(std::fabs(c), exponent), 0.0f);
}

// Combination -----------------------------------------------------------------------

Kovan_Input_ComboBinding::Kovan_Input_ComboBinding(Kovan_Input_Binding* first, Kovan_Input_Binding* second,
                                                   float weight, int32_t mode)
    : Kovan_Input_Binding(-1, weight), m_pxFirst(first), m_pxSecond(second), m_iMode(mode) {}

// Deleting a child also deletes whatever is chained behind it, so the two children must be
// different objects and neither may be in the other's chain.
Kovan_Input_ComboBinding::~Kovan_Input_ComboBinding() {
  Kovan_Input_Delete(m_pxFirst);
  Kovan_Input_Delete(m_pxSecond);
}

void Kovan_Input_ComboBinding::Reset() {
  m_fLast = 0.0f;
  SetCounts(false);
  if (m_pxFirst != nullptr) m_pxFirst->Reset();
  if (m_pxSecond != nullptr) m_pxSecond->Reset();
}

void Kovan_Input_ComboBinding::Evaluate(bool active, float* value, float* analog) {
  SetCounts(active);
  // An inactive map still evaluates the children, so their edge memories and timers keep up. With
  // keep-while-inactive set they stand still and the last result is repeated.
  if (active || !KeepsWhileInactive()) {
    m_fLast = 0.0f;
    if (m_pxFirst != nullptr && m_pxSecond != nullptr) {
      float first = 0.0f;
      float second = 0.0f;
      float unused = 0.0f;
      m_pxFirst->Evaluate(active, &first, &unused);
      m_pxSecond->Evaluate(active, &second, &unused);
      const float a = m_pxFirst->m_fWeight * first;
      const float b = m_pxSecond->m_fWeight * second;
      // The children's weights are applied here, the combination's own weight is not. Only the sum
      // needs clamping to stay in range: 0.8 and 0.7 give 1, not 1.5. In a product two negative
      // parts give a positive one. If either child is null the result stays 0.
      m_fLast = m_iMode == kModeSum ? std::clamp(a + b, -1.0f, 1.0f) : a * b;
    }
  }
  Report(value, analog, m_fLast, m_fLast);
}

// Hold ------------------------------------------------------------------------------

Kovan_Input_HoldBinding::Kovan_Input_HoldBinding(int32_t key, float holdTime, float weight,
                                                 int32_t progressMode, int32_t outputMode)
    : Kovan_Input_Binding(key, weight),
      m_fHoldTime(holdTime),
      m_iOutputMode(outputMode),
      m_iProgressMode(progressMode) {}

void Kovan_Input_HoldBinding::Reset() {
  m_fValue = 0.0f;
  m_fHeldTime = 0.0f;
  SetCounts(false);
}

// The progress mode decides what shows before and after the hold time. Halfway through, at level
// 0.8, modes 0 and 2 give 0, mode 1 gives 0.5 and mode 3 gives 0.4. Once the time is reached,
// modes 0 and 1 give 1, while 2 and 3 give the level itself. Other modes give 0 throughout.
float Kovan_Input_HoldBinding::ProgressWhileHeld(float level) const {
  if (m_fHeldTime >= m_fHoldTime) {
    if (m_iProgressMode == 0 || m_iProgressMode == 1) return 1.0f;
    return m_iProgressMode == 2 || m_iProgressMode == 3 ? level : 0.0f;
  }
  const float progress = m_fHoldTime > 0.0f ? m_fHeldTime / m_fHoldTime : 1.0f;
  if (m_iProgressMode == 1) return progress;
  return m_iProgressMode == 3 ? progress * level : 0.0f;
}

void Kovan_Input_HoldBinding::Evaluate(bool active, float* value, float* analog) {
  const float level = BeyondDeadZone(KeyLevel(m_iInputIndex));
  const bool pressed = level > 0.0f;
  // Taken before the update below, because output mode 2 needs last frame's value to recognise the
  // first non-zero one.
  const float before = m_fValue;
  if (active || !KeepsWhileInactive()) {
    if (pressed) {
      // Added before the comparison, so the frame of the press already counts: a hold time of 0.5
      // at frames of 0.25 is reached on the second pressed frame.
      m_fHeldTime += FrameTime();
      m_fValue = ProgressWhileHeld(level);
    } else {
      m_fHeldTime = 0.0f;
      // Output mode 3 reports on release, so the value reached while held has to survive until the
      // switch below.
      if (m_iOutputMode != 3) m_fValue = 0.0f;
    }
  }
  m_uFlags = LatchedCountFlag(m_uFlags, active, !pressed);
  // The output mode decides when the value is reported. While the key is down, modes 1 and 3
  // report 0 but still pass the progress on as the analog part.
  switch (m_iOutputMode) {
    case 0:
      return Report(value, analog, m_fValue, m_fValue);
    case 1:
      if (pressed) return Report(value, analog, 0.0f, m_fValue);
      m_fValue = 1.0f;
      return Report(value, analog, 1.0f, m_fValue);
    case 2:
      // The value shows once, on the frame it first becomes non-zero.
      if (pressed && before > 0.0f) return Report(value, analog, 0.0f, 0.0f);
      return Report(value, analog, m_fValue, m_fValue);
    case 3:
      if (pressed) return Report(value, analog, 0.0f, m_fValue);
      Report(value, analog, m_fValue, m_fValue);
      // Cleared after reporting, so the release shows for one frame only and later frames with the
      // key up report 0.
      m_fValue = 0.0f;
      return;
    default:
      return Report(value, analog, 0.0f, m_fValue);
  }
}

// Key -------------------------------------------------------------------------------

Kovan_Input_KeyBinding::Kovan_Input_KeyBinding(int32_t key, int32_t trigger, float weight)
    : Kovan_Input_Binding(key, weight), m_iTrigger(trigger) {}

void Kovan_Input_KeyBinding::Reset() {
  m_fPreviousLevel = m_fCurrentLevel = 0.0f;
  SetCounts(false);
}

void Kovan_Input_KeyBinding::Evaluate(bool active, float* value, float* analog) {
  // Shifted even when the level is not read again; previous and current then become equal, so a
  // frozen binding reports no press or release edge.
  m_fPreviousLevel = m_fCurrentLevel;
  if (active || !KeepsWhileInactive()) m_fCurrentLevel = KeyLevel(m_iInputIndex);
  const float a = BeyondDeadZone(m_fPreviousLevel);
  const float b = BeyondDeadZone(m_fCurrentLevel);
  float reported = 0.0f;
  // Without this test a binding with no key would report 1 for kNotHeld.
  if (m_iInputIndex != 0) {
    switch (m_iTrigger) {
      case kHeld:
        reported = b > 0.0f ? b : 0.0f;
        break;
      case kNotHeld:
        reported = b > 0.0f ? 1.0f - b : 1.0f;
        break;
      case kPressed:
        reported = a <= 0.0f && b > 0.0f ? 1.0f : 0.0f;
        break;
      case kReleased:
        reported = a > 0.0f && b <= 0.0f ? 1.0f : 0.0f;
        break;
      default:
        break;
    }
  }
  // These two triggers report while or just as the key is up, so waiting for a let-go frame would
  // not suit them, and they count as soon as the map is active.
  if (m_iTrigger == kNotHeld || m_iTrigger == kReleased) {
    SetCounts(active);
  } else {
    // Tests the rescaled value against the dead zone a second time, so for kHeld a raw level up to
    // about 0.19 is enough to count as let go. For kPressed the frame after the edge already
    // reports 0, even with the key still down.
    m_uFlags = LatchedCountFlag(m_uFlags, active, reported <= kKeyDeadZone);
  }
  Report(value, analog, reported, 0.0f);
}

// Taps ------------------------------------------------------------------------------

void Kovan_Input_TapCounter::Reset() {
  m_iState = kIdle;
  m_iTaps = 0;
  m_fTimer = 0.0f;
}

// Advances the series by one frame. Take two taps, mode 3, both limits 0.25 and frames of 0.1: two
// pressed frames bring the timer to 0.2, the release is accepted and restarts it at 0.1, the next
// press makes the count 2, and its release fires. The timer measures the current phase only and
// starts at one frame time, not at 0.
bool Kovan_Input_TapCounter::Step(bool pressed, float frameTime, bool restartWhenComplete) {
  const bool firesOnPress = m_iMode == 0 || m_iMode == 2;
  const bool firesOnRelease = m_iMode == 1 || m_iMode == 3;
  switch (m_iState) {
    case kIdle:
      if (!pressed) return false;
      m_iState = kPressed;
      m_iTaps = 1;
      m_fTimer = frameTime;
      return m_iRequiredTaps == 1 && firesOnPress;
    case kPressed:
      if (pressed) {
        m_fTimer += frameTime;
        // The press limit is not looked at here, so mode 0 keeps firing however long the
        // completing press lasts.
        return m_iMode == 0 && m_iTaps >= m_iRequiredTaps;
      }
      // A press held too long is judged on its release and drops the whole series, earlier taps
      // included.
      if (m_fTimer > m_fLongestPress) {
        m_iState = kIdle;
        return false;
      }
      m_iState = kReleased;
      m_fTimer = frameTime;
      return m_iTaps >= m_iRequiredTaps && firesOnRelease;
    case kReleased:
      if (!pressed) {
        m_fTimer += frameTime;
        return m_iMode == 1 && m_iTaps >= m_iRequiredTaps;
      }
      // Without restartWhenComplete the count runs past the required number, so with two taps
      // required a quick third one fires as well. With it, that third tap becomes the first of a
      // new series. A gap that is too long also restarts at 1, because this press is itself a tap.
      if (m_fTimer <= m_fLongestGap && (!restartWhenComplete || m_iTaps < m_iRequiredTaps)) {
        ++m_iTaps;
      } else {
        m_iTaps = 1;
      }
      m_iState = kPressed;
      m_fTimer = frameTime;
      return m_iTaps >= m_iRequiredTaps && firesOnPress;
    default:
      Reset();
      return false;
  }
}

Kovan_Input_TapBinding::Kovan_Input_TapBinding(int32_t axis, int32_t taps, int32_t mode, float longestPress,
                                               float longestGap, float threshold, float weight)
    : Kovan_Input_Binding(axis, weight),
      m_xCounter{taps, mode, longestPress, longestGap},
      m_fThreshold(threshold) {}

void Kovan_Input_TapBinding::Reset() {
  m_xCounter.Reset();
  SetCounts(false);
}

void Kovan_Input_TapBinding::Evaluate(bool active, float* value, float* analog) {
  SetCounts(active);
  // Leaves the counter untouched, timer included, so a series begun earlier resumes where it
  // stood.
  if (!active && KeepsWhileInactive()) return Report(value, analog, 0.0f, 0.0f);
  const float c = Kovan_Input_GetAxis(m_iInputIndex);
  // The axis must lie on the threshold's side of zero and beyond it: with a threshold of -0.5, an
  // axis at -0.7 is pressed, while 0.7 and -0.4 are not.
  const bool pressed = Sign(c) == Sign(m_fThreshold) && std::fabs(c) > std::fabs(m_fThreshold);
  const bool fires = m_xCounter.Step(pressed, FrameTime(), false);
  Report(value, analog, fires ? 1.0f : 0.0f, 0.0f);
}

Kovan_Input_RepeatBinding::Kovan_Input_RepeatBinding(int32_t key, int32_t taps, int32_t mode,
                                                     float longestPress, float longestGap, float weight)
    : Kovan_Input_Binding(key, weight), m_xCounter{taps, mode, longestPress, longestGap} {}

void Kovan_Input_RepeatBinding::Reset() {
  m_xCounter.Reset();
  SetCounts(false);
}

void Kovan_Input_RepeatBinding::Evaluate(bool active, float* value, float* analog) {
  // Reads the state before this frame's step. If the map turns active while the counter is in a
  // press, the release frame still sees kPressed here, so a tap completed by that release does not
  // count; the flag is set one frame later.
  const bool letGo = m_xCounter.m_iState != Kovan_Input_TapCounter::kPressed;
  m_uFlags = LatchedCountFlag(m_uFlags, active, letGo);
  const bool pressed = BeyondDeadZone(KeyLevel(m_iInputIndex)) > 0.0f;
  // Runs whether or not the map is active, and the keep-while-inactive bit has no effect on this
  // binding.
  const bool fires = m_xCounter.Step(pressed, FrameTime(), true);
  Report(value, analog, fires ? 1.0f : 0.0f, 0.0f);
}
