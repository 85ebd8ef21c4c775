/*
 * Keeps reverb presets under the case-insensitive hash of their name and fades the listener from
 * one to another. Kovan_Audio_SetReverb copies the wanted preset and level into one of two slots,
 * Kovan_Audio_UpdateReverbFade advances the mix and writes it to a shared output, and
 * Kovan_Reverb_ApplyToBackend converts that output for the native effects. Run the update before
 * the apply in a frame, or the effects get each step a frame late. A change flag keeps an
 * unchanged output from being sent again.
 */
#include "engine/audio/reverb/Kovan_Reverb.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <utility>

#include "engine/audio/Kovan_AudioStores.h"
#include "engine/audio/Kovan_AudioTime.h"
#include "engine/audio/voice/Kovan_AudioBackend.h"
#include "engine/core/Kovan_Hash.h"

namespace {

// A fade takes 2 s of real time.
constexpr float kFadeRate = 0.5f;

// Holds a copy of the preset, not a pointer, so a running fade does not depend on the store.
// Equality is by value and exact. A default slot is the silent preset at level 0.
struct Slot {
  Kovan_ReverbPreset preset;
  float level = 0.0f;
  bool operator==(const Slot&) const = default;
};

struct ListenerReverb {
  Slot slots[2];
  // Index of the slot being faded to; the other one is the source. With no fade running, this slot
  // equals the output.
  int32_t target = 0;
  float position = -1.0f;  // -1 = no fade
  Slot output;
  bool outputChanged = true;
};

ListenerReverb g_xListener;

float Lerp(float a, float b, float x) {
  if (x <= 0.0f) return a;
  if (x >= 1.0f) return b;
  return a == b ? a : a + (b - a) * x;
}

// The millibel blend of two values of one sign (0 <= a <= b after ordering), in log
// space; the ends are the values themselves, not their round trip through the logarithm.
float LogBlend(float a, float b, float x) {
  if (x <= 0.0f) return a + 1.0f;
  if (x >= 1.0f) return b + 1.0f;
  return std::pow(10.0f, Lerp(std::log10(a + 1.0f), std::log10(b + 1.0f), x));
}

}  // namespace

Kovan_ReverbPreset* Kovan_ReverbPreset_Create(const char* name, bool* existed) {
  Kovan_ResourceList<Kovan_ReverbPreset>& store = Kovan_AudioStores_Get().reverbPresets;
  const uint32_t hash = Kovan_Hash_NameNoCase(name);
  if (Kovan_ReverbPreset* preset = store.Find(hash)) {
    *existed = true;
    // Adding the found entry again is what makes the current group hold it too.
    store.Add(hash, preset);
    return preset;
  }
  *existed = false;
  auto* preset = new (std::nothrow) Kovan_ReverbPreset();
  if (preset == nullptr) return nullptr;
  // A refused entry still belongs to this function, so it is deleted here.
  if (!store.Add(hash, preset)) {
    delete preset;
    return nullptr;
  }
  return preset;
}

Kovan_ReverbPreset* Kovan_ReverbPreset_Find(uint32_t nameHash) {
  return Kovan_AudioStores_Get().reverbPresets.Find(nameHash);
}

// Orders the two values, reduces them to one sign, then blends their magnitudes in log space. From
// -10000 to 0 at 0.5, the magnitudes 0 and 10000 give sqrt(10001), about 100.005, which becomes
// -99.
int32_t Kovan_Reverb_BlendMillibels(int32_t first, int32_t second, float x) {
  if (first == second) return first;
  float a = static_cast<float>(first);
  float b = static_cast<float>(second);
  if (b < a) {
    std::swap(a, b);
    x = 1.0f - x;
  }
  if (a < 0.0f && 0.0f < b) {
    // Across zero: only the side of zero the linear value falls on is blended.
    const float v = a + (b - a) * x;
    // With -100 and 300 at 0.5, v is 100 and zero lies at 0.25, so the blend runs from 0 to 300 at
    // x = 1/3 and yields 5.
    if (x > -a / (b - a)) {
      a = 0.0f;
      x = v / b;
    } else {
      b = 0.0f;
      x = 1.0f - v / a;
    }
  }
  const bool negated = a <= 0.0f && b <= 0.0f;
  if (negated) {
    // The pair holds both negated values before either variable is assigned. Negating reverses the
    // order, so x is mirrored as well.
    std::tie(a, b) = std::pair(-b, -a);
    x = 1.0f - x;
  }
  const auto whole = static_cast<int32_t>(LogBlend(a, b, x));
  // LogBlend works on magnitude + 1 to keep the logarithm defined at 0; the 1 is taken off again
  // here.
  return negated ? 1 - whole : whole - 1;
}

Kovan_ReverbPreset Kovan_Reverb_Blend(const Kovan_ReverbPreset& p, const Kovan_ReverbPreset& q, float x) {
  Kovan_ReverbPreset out;
  out.m_iRoom = Kovan_Reverb_BlendMillibels(p.m_iRoom, q.m_iRoom, x);
  out.m_iRoomHf = Kovan_Reverb_BlendMillibels(p.m_iRoomHf, q.m_iRoomHf, x);
  out.m_iReflections = Kovan_Reverb_BlendMillibels(p.m_iReflections, q.m_iReflections, x);
  // This level is mixed linearly, unlike the three above: halfway from -10000 to 0 it is -5000
  // where they are -99.
  out.m_iReverb =
      static_cast<int32_t>(Lerp(static_cast<float>(p.m_iReverb), static_cast<float>(q.m_iReverb), x));
  out.m_fRoomRolloff = Lerp(p.m_fRoomRolloff, q.m_fRoomRolloff, x);
  out.m_fDecayTime = Lerp(p.m_fDecayTime, q.m_fDecayTime, x);
  out.m_fDecayHfRatio = Lerp(p.m_fDecayHfRatio, q.m_fDecayHfRatio, x);
  out.m_fReflectionsDelay = Lerp(p.m_fReflectionsDelay, q.m_fReflectionsDelay, x);
  out.m_fReverbDelay = Lerp(p.m_fReverbDelay, q.m_fReverbDelay, x);
  out.m_fDiffusion = Lerp(p.m_fDiffusion, q.m_fDiffusion, x);
  out.m_fDensity = Lerp(p.m_fDensity, q.m_fDensity, x);
  out.m_fHfReference = Lerp(p.m_fHfReference, q.m_fHfReference, x);
  return out;
}

// The reverb's own conversion of I3DL2 properties, with its fixed placement values.
Kovan_XAudio2ReverbParameters Kovan_Reverb_ToNative(const Kovan_ReverbPreset& preset) {
  constexpr float kMaxReflectionsDelayMs = 300.0f;
  constexpr float kMaxReverbDelayMs = 85.0f;
  Kovan_XAudio2ReverbParameters native;
  native.rearDelay = 5;
  native.positionLeft = native.positionRight = 6;
  native.positionMatrixLeft = native.positionMatrixRight = 27;
  native.roomSize = 100.0f;
  native.lowEqCutoff = 4;
  native.highEqCutoff = 6;
  native.roomFilterMain = static_cast<float>(preset.m_iRoom) / 100.0f;
  native.roomFilterHf = static_cast<float>(preset.m_iRoomHf) / 100.0f;
  const bool longLows = preset.m_fDecayHfRatio >= 1.0f;
  // The factor's sign follows the ratio, so the index is never above 0 and the gain stays within 0
  // to 8. A ratio of 0.5 gives 4 * log10(0.5) = -1.2, truncated to -1, hence a high gain of 7 and
  // a low gain of 8.
  const auto index =
      std::max(-8, static_cast<int32_t>((longLows ? -4.0 : 4.0) *
                                        std::log10(static_cast<double>(preset.m_fDecayHfRatio))));
  const auto gain = static_cast<uint8_t>(index < 0 ? index + 8 : 8);
  native.lowEqGain = longLows ? gain : 8;
  native.highEqGain = longLows ? 8 : gain;
  // From a ratio of 1 up, the high-frequency decay is the longer one and becomes the base time,
  // while the low gain is reduced instead.
  native.decayTime = longLows ? preset.m_fDecayTime * preset.m_fDecayHfRatio : preset.m_fDecayTime;
  const float reflectionsMs =
      std::clamp(preset.m_fReflectionsDelay * 1000.0f, 1.0f, kMaxReflectionsDelayMs - 1.0f);
  native.reflectionsDelay = static_cast<uint32_t>(reflectionsMs);
  native.reverbDelay =
      static_cast<uint8_t>(std::clamp(preset.m_fReverbDelay * 1000.0f, 0.0f, kMaxReverbDelayMs - 1.0f));
  native.reflectionsGain = static_cast<float>(preset.m_iReflections) / 100.0f;
  native.reverbGain = static_cast<float>(preset.m_iReverb) / 100.0f;
  native.earlyDiffusion = native.lateDiffusion = static_cast<uint8_t>(15.0f * preset.m_fDiffusion / 100.0f);
  native.density = preset.m_fDensity;
  native.roomFilterFreq = preset.m_fHfReference;
  native.wetDryMix = 100.0f;
  return native;
}

void Kovan_Audio_SetReverb(uint32_t presetHash, float mixLevel) {
  const Kovan_ReverbPreset* found = presetHash != 0 ? Kovan_ReverbPreset_Find(presetHash) : nullptr;
  const Slot wanted = found != nullptr ? Slot{*found, mixLevel} : Slot{};
  ListenerReverb& l = g_xListener;
  Slot& target = l.slots[l.target];
  Slot& source = l.slots[1 - l.target];
  // Asking again for the current target must not restart its fade, so repeated calls with the same
  // values are harmless.
  if (wanted == target) return;
  if (l.position < 0.0f) {
    l.position = 0.0f;
    // With no fade running, the target slot is what is heard. The other slot is free for the new
    // preset, and swapping the roles makes the old one the source.
    source = wanted;
    l.target = 1 - l.target;
  } else if (wanted == source) {
    // Turning back mid-fade swaps the roles and mirrors the position: 0.25 of the way there
    // becomes 0.75 of the way back, which is the same mix.
    l.target = 1 - l.target;
    l.position = 1.0f - l.position;
  } else {
    target = wanted;
    // A third preset during a fade starts from the mix heard now, so the sound does not jump.
    source = l.output;
    l.position = 0.0f;
  }
}

void Kovan_Audio_GetReverb(Kovan_ReverbPreset* preset, float* mixLevel) {
  if (preset != nullptr) *preset = g_xListener.output.preset;
  if (mixLevel != nullptr) *mixLevel = g_xListener.output.level;
}

void Kovan_Audio_UpdateReverbFade() {
  ListenerReverb& l = g_xListener;
  if (l.position < 0.0f) return;
  l.position += Kovan_AudioTime_Get().realDelta * kFadeRate;
  const Slot& target = l.slots[l.target];
  const Slot& source = l.slots[1 - l.target];
  if (l.position >= 1.0f) {
    // The end copies the target itself, which keeps the output equal to the target slot while
    // idle.
    l.output = target;
    l.position = -1.0f;
  } else {
    l.output = {Kovan_Reverb_Blend(source.preset, target.preset, l.position),
                Lerp(source.level, target.level, l.position)};
  }
  l.outputChanged = true;
}

void Kovan_Reverb_ApplyToBackend() {
  // Reverb effects made by a restart of the back end have no parameters yet.
  const Kovan_XAudio2Effect* first = Kovan_XAudio2_GetReverbEffect(0);
  const bool fresh = first != nullptr && first->GetParameterSetCount() == 0;
  if (!g_xListener.outputChanged && !fresh) return;
  const Kovan_XAudio2ReverbParameters native = Kovan_Reverb_ToNative(g_xListener.output.preset);
  for (int32_t i = 0; i < 2; ++i) {
    if (Kovan_XAudio2Effect* reverb = Kovan_XAudio2_GetReverbEffect(i))
      reverb->SetParameters(&native, sizeof(native));
    if (Kovan_XAudio2SubmixVoice* submix = Kovan_XAudio2_GetReverbSubmix(i))
      submix->SetVolume(g_xListener.output.level);
  }
  // Cleared even if no effect exists yet; the check for fresh effects covers those made later.
  g_xListener.outputChanged = false;
}

// The new state has its change flag set, so the next apply sends the silent default.
void Kovan_Reverb_ResetListener() { g_xListener = ListenerReverb{}; }
