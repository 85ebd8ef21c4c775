/*
 * Turns lists of input bindings into one value and one analog reading per channel. Heads, scales,
 * values and analog readings are parallel arrays indexed by channel, allocated and freed as a set.
 * The typed add methods go through Build, which creates a binding and has AddBinding link it to
 * its channel. Evaluate then walks the lists and stores the results, and the getters only read
 * what was stored. Channels must exist before bindings are added, and changing their number means
 * freeing them first, which drops the bindings.
 */
#include "engine/app/input/Kovan_InputActionMap.h"

#include <algorithm>

#include "engine/app/input/Kovan_InputAlloc.h"
#include "engine/core/Kovan_Memory.h"

namespace {

// No constructors run on this memory, so AllocChannels fills each slot itself.
template <typename T>
T* AllocArray(uint32_t count) {
  return static_cast<T*>(Kovan_AlignedAlloc16(sizeof(T) * count));
}

// Takes the pointer by reference to set it to null; AllocChannels accepts a map again only once
// its heads pointer is null.
template <typename T>
void FreeArray(T*& array) {
  Kovan_AlignedFree16(array);
  array = nullptr;
}

}  // namespace

// The result of AllocChannels is dropped: after a failed allocation the map is active but has no
// channels, and Evaluate does nothing.
void Kovan_Input_ActionMap::Init(uint32_t channels) {
  m_bActive = true;
  AllocChannels(channels);
}

bool Kovan_Input_ActionMap::AllocChannels(uint32_t channels) {
  // Existing channels are not resized or replaced: a caller that wants a new set calls
  // FreeChannels first, or gets false with the old bindings intact.
  if (m_ppxHeads != nullptr || channels == 0) return false;
  m_ppxHeads = AllocArray<Kovan_Input_Binding*>(channels);
  m_pfScale = AllocArray<float>(channels);
  m_pfValue = AllocArray<float>(channels);
  m_pfAnalog = AllocArray<float>(channels);
  if (m_ppxHeads == nullptr || m_pfScale == nullptr || m_pfValue == nullptr || m_pfAnalog == nullptr) {
    FreeChannels();
    return false;
  }
  // Set only once all four arrays exist. The failure path above relies on the count still being 0,
  // so that FreeChannels does not walk heads that were not yet filled in.
  m_uChannelCount = channels;
  for (uint32_t i = 0; i < channels; ++i) {
    m_ppxHeads[i] = nullptr;
    m_pfScale[i] = 1.0f;
    m_pfValue[i] = 0.0f;
    m_pfAnalog[i] = 0.0f;
  }
  return true;
}

void Kovan_Input_ActionMap::FreeChannels() {
  // Needs both the heads array and the old count, so it comes before either is cleared.
  for (uint32_t i = 0; i < m_uChannelCount; ++i) Kovan_Input_Delete(m_ppxHeads[i]);
  FreeArray(m_ppxHeads);
  FreeArray(m_pfScale);
  FreeArray(m_pfValue);
  FreeArray(m_pfAnalog);
  m_uChannelCount = 0;
}

// Opposite inputs offset each other, but inputs in the same direction do not add up. Weighted
// values 1.0, 0.5 and -0.25 give positive 1.0 and negative -0.25, so the channel reads 0.75 times
// its scale. The value is not clamped, so a scale of 2 makes that 1.5.
void Kovan_Input_ActionMap::EvaluateChannel(uint32_t channel) {
  float positive = 0.0f;
  float negative = 0.0f;
  float analog = 0.0f;
  for (Kovan_Input_Binding* binding = m_ppxHeads[channel]; binding != nullptr; binding = binding->m_pxNext) {
    float value = 0.0f;
    float part = 0.0f;
    binding->Evaluate(m_bActive, &value, &part);
    // Asked after Evaluate, so a binding that does not count is still evaluated on every pass and
    // only its result is left out.
    if (!binding->Counts()) continue;
    const float weighted = value * binding->m_fWeight;
    if (weighted >= 0.0f) {
      positive = std::max(positive, weighted);
    } else {
      negative = std::min(negative, weighted);
    }
    // Analog parts are summed, unlike the values: two parts of 0.7 at weight 1 make 1.4, which is
    // clamped to 1.0 below. The channel scale is not applied to them.
    analog += part * binding->m_fWeight;
  }
  m_pfValue[channel] = (positive + negative) * m_pfScale[channel];
  m_pfAnalog[channel] = std::clamp(analog, -1.0f, 1.0f);
}

void Kovan_Input_ActionMap::Evaluate() {
  for (uint32_t channel = 0; channel < m_uChannelCount; ++channel) EvaluateChannel(channel);
}

void Kovan_Input_ActionMap::Reset() {
  for (uint32_t channel = 0; channel < m_uChannelCount; ++channel)
    ResetChannel(static_cast<int32_t>(channel));
}

void Kovan_Input_ActionMap::ResetChannel(int32_t channel) {
  if (!HasChannel(channel)) return;
  for (Kovan_Input_Binding* binding = m_ppxHeads[channel]; binding != nullptr; binding = binding->m_pxNext) {
    binding->Reset();
  }
  // Bindings stay linked and the scale is kept; only their state and the stored results are
  // cleared.
  m_pfValue[channel] = 0.0f;
  m_pfAnalog[channel] = 0.0f;
}

// Gives the result of the last Evaluate, not the live input; 0 after a reset or for a channel the
// map does not have.
float Kovan_Input_ActionMap::GetValue(int32_t channel) const {
  return HasChannel(channel) ? m_pfValue[channel] : 0.0f;
}

float Kovan_Input_ActionMap::GetAnalog(int32_t channel) const {
  return HasChannel(channel) ? m_pfAnalog[channel] : 0.0f;
}

// A combination counts as one, since its two inner bindings are not linked into the channel's
// list.
int32_t Kovan_Input_ActionMap::CountBindings(int32_t channel) const {
  if (!HasChannel(channel)) return 0;
  int32_t count = 0;
  for (const Kovan_Input_Binding* binding = m_ppxHeads[channel]; binding != nullptr;
       binding = binding->m_pxNext) {
    ++count;
  }
  return count;
}

void Kovan_Input_ActionMap::SetScale(int32_t channel, float scale) {
  if (HasChannel(channel)) m_pfScale[channel] = scale;
}

// Appends at the end, so bindings are evaluated in the order they were added. The binding must not
// be in another list, because its own m_pxNext is the link. On false nothing was linked and the
// binding remains the caller's.
bool Kovan_Input_ActionMap::AddBinding(int32_t channel, Kovan_Input_Binding* binding) {
  if (!HasChannel(channel) || binding == nullptr) return false;
  Kovan_Input_Binding** link = &m_ppxHeads[channel];
  while (*link != nullptr) link = &(*link)->m_pxNext;
  *link = binding;
  return true;
}

template <typename Binding, typename... Args>
Binding* Kovan_Input_ActionMap::Build(int32_t channel, Args... args) {
  // Checked before creating, so a bad channel allocates nothing and the add methods return null.
  if (!HasChannel(channel)) return nullptr;
  Binding* binding = Kovan_Input_New<Binding>(args...);
  AddBinding(channel, binding);
  return binding;
}

Kovan_Input_AxisBinding* Kovan_Input_ActionMap::AddAxisBinding(int32_t channel, int32_t axis, float weight,
                                                               float riseTime, float fallTime, int32_t filter,
                                                               float exponent) {
  return Build<Kovan_Input_AxisBinding>(channel, axis, weight, riseTime, fallTime, filter, exponent);
}

Kovan_Input_AxisBinding* Kovan_Input_ActionMap::AddAxisBindingLinked(int32_t channel, int32_t axis,
                                                                     float weight, const float* riseTime,
                                                                     const float* fallTime, int32_t filter,
                                                                     const float* exponent) {
  // The pointers go through Build unchanged, so this picks a different constructor from the one
  // AddAxisBinding uses with plain floats.
  return Build<Kovan_Input_AxisBinding>(channel, axis, weight, riseTime, fallTime, filter, exponent);
}

Kovan_Input_KeyBinding* Kovan_Input_ActionMap::AddKeyBinding(int32_t channel, int32_t key, int32_t trigger,
                                                             float weight) {
  return Build<Kovan_Input_KeyBinding>(channel, key, trigger, weight);
}

Kovan_Input_HoldBinding* Kovan_Input_ActionMap::AddHoldBinding(int32_t channel, int32_t key, float holdTime,
                                                               float weight, int32_t progressMode,
                                                               int32_t outputMode) {
  return Build<Kovan_Input_HoldBinding>(channel, key, holdTime, weight, progressMode, outputMode);
}

Kovan_Input_RepeatBinding* Kovan_Input_ActionMap::AddKeyTapBinding(int32_t channel, int32_t key,
                                                                   float longestPress, float weight) {
  // A single tap is a multi-tap with a count of 1; there is no second tap to wait for, hence the
  // gap of 0.
  return AddKeyMultiTapBinding(channel, key, 1, 3, longestPress, 0.0f, weight);
}

Kovan_Input_RepeatBinding* Kovan_Input_ActionMap::AddKeyMultiTapBinding(int32_t channel, int32_t key,
                                                                        int32_t taps, int32_t mode,
                                                                        float longestPress, float longestGap,
                                                                        float weight) {
  return Build<Kovan_Input_RepeatBinding>(channel, key, taps, mode, longestPress, longestGap, weight);
}

Kovan_Input_TapBinding* Kovan_Input_ActionMap::AddAxisTapBinding(int32_t channel, int32_t axis,
                                                                 float longestPress, float threshold,
                                                                 float weight) {
  return AddMultiTapBinding(channel, axis, 1, 3, longestPress, 0.0f, threshold, weight);
}

Kovan_Input_TapBinding* Kovan_Input_ActionMap::AddMultiTapBinding(int32_t channel, int32_t axis, int32_t taps,
                                                                  int32_t mode, float longestPress,
                                                                  float longestGap, float threshold,
                                                                  float weight) {
  return Build<Kovan_Input_TapBinding>(channel, axis, taps, mode, longestPress, longestGap, threshold,
                                       weight);
}

// Takes over first and second in either case: they go into the combination, or are deleted here
// when it could not be built. The caller must not use or delete them after a null result.
Kovan_Input_ComboBinding* Kovan_Input_ActionMap::AddComboBinding(int32_t channel, Kovan_Input_Binding* first,
                                                                 Kovan_Input_Binding* second, float weight,
                                                                 int32_t mode) {
  Kovan_Input_ComboBinding* combo = Build<Kovan_Input_ComboBinding>(channel, first, second, weight, mode);
  if (combo == nullptr) {
    Kovan_Input_Delete(first);
    Kovan_Input_Delete(second);
  }
  return combo;
}
