#pragma once
// Kovan_Input_ActionMap: a small array of channels (move forward, fire, menu up ...),
// each fed by a chain of bindings (Kovan_InputBinding.h). Evaluated once per frame:
// within a channel the strongest positive and the strongest negative binding win, so
// opposite bindings cancel; the result is multiplied by the channel's scale. The
// channel's analog value is the weighted sum of the bindings' analog parts, kept to
// -1..1. A map owns its bindings. Main thread only.

#include <cstdint>

#include "engine/app/input/Kovan_InputBinding.h"

class Kovan_Input_ActionMap {
 public:
  explicit Kovan_Input_ActionMap(uint32_t channels) { Init(channels); }
  ~Kovan_Input_ActionMap() { Destroy(); }
  Kovan_Input_ActionMap(const Kovan_Input_ActionMap&) = delete;
  Kovan_Input_ActionMap& operator=(const Kovan_Input_ActionMap&) = delete;

  // Active, with the channel arrays allocated (none when allocation fails).
  void Init(uint32_t channels);
  // Heads none, scale 1, value and analog 0; false when already allocated or when the
  // allocation fails (the map then has no channels).
  bool AllocChannels(uint32_t channels);
  // Deletes every channel's bindings and frees the arrays.
  void FreeChannels();
  void Destroy() { FreeChannels(); }

  void Activate() { m_bActive = true; }
  void Deactivate() { m_bActive = false; }
  bool IsActive() const { return m_bActive; }

  void Evaluate();
  // Resets every binding and zeroes every value and analog.
  void Reset();
  void ResetChannel(int32_t channel);

  uint32_t GetChannelCount() const { return m_uChannelCount; }
  // 0 for a channel out of range.
  float GetValue(int32_t channel) const;
  float GetAnalog(int32_t channel) const;
  int32_t CountBindings(int32_t channel) const;
  void SetScale(int32_t channel, float scale);

  // Appends to the channel's chain and takes ownership; false (the caller keeps the
  // binding) for a channel out of range or no binding.
  bool AddBinding(int32_t channel, Kovan_Input_Binding* binding);

  // Builders: each creates its binding and appends it; null for a channel out of range
  // or a failed allocation.
  Kovan_Input_AxisBinding* AddAxisBinding(int32_t channel, int32_t axis, float weight, float riseTime,
                                          float fallTime, int32_t filter, float exponent);
  Kovan_Input_AxisBinding* AddAxisBindingLinked(int32_t channel, int32_t axis, float weight,
                                                const float* riseTime, const float* fallTime, int32_t filter,
                                                const float* exponent);
  Kovan_Input_KeyBinding* AddKeyBinding(int32_t channel, int32_t key, int32_t trigger, float weight);
  Kovan_Input_HoldBinding* AddHoldBinding(int32_t channel, int32_t key, float holdTime, float weight,
                                          int32_t progressMode, int32_t outputMode);
  // One tap, mode 3 (fires once on the release).
  Kovan_Input_RepeatBinding* AddKeyTapBinding(int32_t channel, int32_t key, float longestPress, float weight);
  Kovan_Input_RepeatBinding* AddKeyMultiTapBinding(int32_t channel, int32_t key, int32_t taps, int32_t mode,
                                                   float longestPress, float longestGap, float weight);
  // One tap, mode 3.
  Kovan_Input_TapBinding* AddAxisTapBinding(int32_t channel, int32_t axis, float longestPress,
                                            float threshold, float weight);
  Kovan_Input_TapBinding* AddMultiTapBinding(int32_t channel, int32_t axis, int32_t taps, int32_t mode,
                                             float longestPress, float longestGap, float threshold,
                                             float weight);
  // A combination that owns `first` and `second` (deleted here when it cannot be added).
  Kovan_Input_ComboBinding* AddComboBinding(int32_t channel, Kovan_Input_Binding* first,
                                            Kovan_Input_Binding* second, float weight, int32_t mode);

 private:
  bool HasChannel(int32_t channel) const {
    return channel >= 0 && static_cast<uint32_t>(channel) < m_uChannelCount;
  }
  template <typename Binding, typename... Args>
  Binding* Build(int32_t channel, Args... args);
  void EvaluateChannel(uint32_t channel);

  bool m_bActive = true;
  uint32_t m_uChannelCount = 0;
  Kovan_Input_Binding** m_ppxHeads = nullptr;
  float* m_pfScale = nullptr;
  float* m_pfValue = nullptr;
  float* m_pfAnalog = nullptr;
};
