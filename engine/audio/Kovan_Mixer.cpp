/*
 * Owns the mixer master and turns the settings of its categories into effective volumes. Changes
 * only mark the master dirty; the next update steps the fades, computes the levels down the
 * category tree, applies the master volume and publishes whether volumes changed. Presets act by
 * giving categories new fade targets. The master exists from Init to Shutdown, and calls outside
 * that time find nothing or do nothing, except for the mute, which is kept apart from it.
 */
#include "engine/audio/Kovan_Mixer.h"

#include <strings.h>
#include <algorithm>
#include <atomic>

#include "engine/audio/Kovan_AudioTime.h"
#include "engine/audio/effects/Kovan_EffectChain.h"
#include "engine/audio/mixer/Kovan_MixerMaster.h"
#include "engine/core/Kovan_Hash.h"

namespace {

// The window procedure and the "-mute" option set the mute; it outlives the master.
std::atomic<bool> g_bMuted{false};
// Copied from the master's changed byte each update; set directly by a mute while no
// master exists, so voices still re-send their levels.
std::atomic<bool> g_bVolumesChanged{false};
std::unique_ptr<Kovan_MixerMaster> g_pxMaster;

Kovan_MixerMaster* Master() { return g_pxMaster.get(); }

bool AncestorAny(const Kovan_MixerCategory* category, bool (*test)(const Kovan_MixerCategory&)) {
  // Starts with the category itself. Null runs no test and gives false, which the permission
  // checks turn into true.
  for (; category != nullptr; category = category->m_pxParent) {
    if (test(*category)) return true;
  }
  return false;
}

template <int32_t Allow>
bool Allows(const Kovan_MixerCategory* category) {
  // The index is a template parameter because a lambda that captures it could not be passed as a
  // plain function pointer.
  return !AncestorAny(category, [](const Kovan_MixerCategory& c) { return c.m_abAllow[Allow] == 0; });
}

// The category's level through its ancestors and the solo, before the master factor.
float TreeLevel(Kovan_MixerCategory* category, int32_t stamp, float soloFloor) {
  // The stamp marks levels already computed in this update, so each category is computed once and
  // a parent may come after its children in the list.
  if (category->m_iUpdateStamp == stamp) return category->m_fEffectiveVolume;
  category->m_iUpdateStamp = stamp;
  float value = 0.0f;
  // A muted category gets 0, and through the parent factor so do all its descendants.
  if (category->m_bMuted == 0) {
    const float parent =
        category->m_pxParent != nullptr ? TreeLevel(category->m_pxParent, stamp, soloFloor) : 1.0f;
    // The solo factor is 1 for the category with the lowest blend. With blends of 0.25 and 1 the
    // floor is 0.25, so the factors are 1 and 0.25; with all blends at 1 nothing changes.
    value =
        category->m_fVolume * parent * (1.0f - category->m_fSoloBlend + soloFloor) * category->m_fMuteBlend;
  }
  category->m_fEffectiveVolume = value;
  return value;
}

void UpdateMaster(Kovan_MixerMaster& master) {
  master.changed = false;
  // Cleared before the fades step, so that a fade still running can set it again and keep the next
  // update working.
  master.dirty = false;
  const float realSeconds = Kovan_AudioTime_Get().realDelta;
  float soloFloor = 1.0f;
  for (const auto& category : master.categories) {
    // All fades step before any level is computed, since the solo floor needs the blend of every
    // category.
    if (category->FadeStep(realSeconds)) master.dirty = true;
    soloFloor = std::min(soloFloor, category->m_fSoloBlend);
  }
  const int32_t stamp = ++master.updateStamp;
  for (const auto& category : master.categories) TreeLevel(category.get(), stamp, soloFloor);
  // The master factor once per category: a child's level is taken from its parent's
  // before the factor, so nested categories are not scaled by it again.
  const float factor = Kovan_Mixer_GetMasterVolume();
  // With a factor of 0.5, a parent at 0.8 and a child at 0.5, the tree levels 0.8 and 0.4 become
  // 0.4 and 0.2. Scaling inside the tree would give the child 0.1.
  for (const auto& category : master.categories) category->m_fEffectiveVolume *= factor;
  master.changed = true;
}

}  // namespace

Kovan_MixerMaster* Kovan_Mixer_GetMaster() { return Master(); }

void Kovan_Mixer_SetMute(bool muted) {
  g_bMuted = muted;
  if (Master() != nullptr) {
    Master()->dirty = true;
  } else {
    g_bVolumesChanged = true;
  }
}

bool Kovan_Mixer_IsMuted() { return g_bMuted; }

float Kovan_Mixer_GetMasterVolume() {
  // The mute is tested here and not written into the master volume, so unmuting brings the old
  // volume back.
  if (g_bMuted) return 0.0f;
  return Master() != nullptr ? Master()->volume : 1.0f;
}

bool Kovan_Mixer_VolumesChanged() { return g_bVolumesChanged; }

void Kovan_Mixer_ClearVolumesChanged() { g_bVolumesChanged = false; }

Kovan_MixerCategory* Kovan_Mixer_FindCategory(uint32_t nameHash) {
  if (Master() == nullptr) return nullptr;
  const auto found = Master()->categoryIndex.find(nameHash);
  return found != Master()->categoryIndex.end() ? found->second : nullptr;
}

Kovan_MixerPreset* Kovan_Mixer_FindPreset(uint32_t nameHash) {
  if (Master() == nullptr) return nullptr;
  const auto found = Master()->presets.find(nameHash);
  return found != Master()->presets.end() ? found->second.get() : nullptr;
}

float Kovan_Mixer_GetCategoryVolume(const Kovan_MixerCategory* category) {
  // The stored level already contains the master factor as of the last update, so callers must not
  // apply it again. Without a category a mute shows at once, with one only after the next update.
  return category != nullptr ? category->m_fEffectiveVolume : Kovan_Mixer_GetMasterVolume();
}

uint32_t Kovan_Mixer_GetCategoryNameHash(const Kovan_MixerCategory* category) {
  return category != nullptr ? category->m_uNameHash : 0;
}

bool Kovan_Mixer_IsRealTime(const Kovan_MixerCategory* category) {
  return AncestorAny(category, [](const Kovan_MixerCategory& c) { return c.m_bRealTime != 0; });
}

bool Kovan_Mixer_AllowsReverbSend(const Kovan_MixerCategory* category) {
  return Allows<kKovanMixerAllowReverbSend>(category);
}

bool Kovan_Mixer_AllowsDistanceFilter(const Kovan_MixerCategory* category) {
  return Allows<kKovanMixerAllowDistanceFilter>(category);
}

bool Kovan_Mixer_AllowsDoppler(const Kovan_MixerCategory* category) {
  return Allows<kKovanMixerAllowDoppler>(category);
}

bool Kovan_Mixer_AllowsOcclusionFilter(const Kovan_MixerCategory* category) {
  return Allows<kKovanMixerAllowOcclusionFilter>(category);
}

bool Kovan_Mixer_AllowsEffectChain(const Kovan_MixerCategory* category) {
  return Allows<kKovanMixerAllowEffectChain>(category);
}

void Kovan_Mixer_SetDirty() {
  if (Master() != nullptr) Master()->dirty = true;
}

void Kovan_Mixer_SetMasterVolume(float volume) {
  if (Master() == nullptr) return;
  Master()->volume = volume;
  Master()->dirty = true;
}

bool Kovan_Mixer_HasMaster() { return Master() != nullptr; }

int32_t Kovan_Mixer_GetCategoryCount() {
  return Master() != nullptr ? static_cast<int32_t>(Master()->categories.size()) : 0;
}

Kovan_MixerCategory* Kovan_Mixer_CreateCategory(const char* name) {
  const uint32_t hash = Kovan_Hash_NameNoCase(name);
  if (Master() == nullptr || Kovan_Mixer_FindCategory(hash) != nullptr) return nullptr;
  auto category = std::make_unique<Kovan_MixerCategory>();
  category->m_uNameHash = hash;
  // Marks names such as "Code_Music", in any letter case; presets leave these categories alone.
  category->m_bCodeControlled = strncasecmp(name, "code_", 5) == 0 ? 1 : 0;
  Kovan_MixerCategory* created = category.get();
  Master()->categories.push_back(std::move(category));
  // The index does not own the category, the list does. Categories are separate heap objects, so
  // these pointers stay valid when the list grows.
  Master()->categoryIndex[hash] = created;
  Master()->dirty = true;
  return created;
}

Kovan_MixerPreset* Kovan_Mixer_CreatePreset(const char* name) {
  const uint32_t hash = Kovan_Hash_NameNoCase(name);
  if (Master() == nullptr || Kovan_Mixer_FindPreset(hash) != nullptr) return nullptr;
  auto preset = std::make_unique<Kovan_MixerPreset>();
  preset->m_sName = name;
  preset->m_uNameHash = hash;
  preset->m_uPriority = hash == kKovanMixerDefaultPresetHash ? 0 : 1;
  Kovan_MixerPreset* created = preset.get();
  Master()->presets[hash] = std::move(preset);
  // The master is not marked dirty, as a new preset changes no volume until it is applied.
  return created;
}

bool Kovan_Mixer_ApplyPreset(uint32_t nameHash, float fadeSeconds) {
  const Kovan_MixerPreset* preset = Kovan_Mixer_FindPreset(nameHash);
  if (preset == nullptr) return false;
  for (const Kovan_MixerSettings& entry : preset->m_axEntries) {
    Kovan_MixerCategory* category = Kovan_Mixer_FindCategory(entry.m_uCategoryHash);
    if (category != nullptr && category->m_bCodeControlled == 0) category->SetTarget(entry, fadeSeconds);
  }
  Kovan_Audio_SetEnvironmentEffectChain(preset->m_uEffectChainHash, fadeSeconds);
  return true;
}

void Kovan_Mixer_Init() {
  // The master comes first because the calls below may need it. A second Init destroys the old
  // master, and with it the categories and presets that callers still point to.
  g_pxMaster = std::make_unique<Kovan_MixerMaster>();
  Kovan_Mixer_ResetPriorityList();
  Kovan_Mixer_RegisterCommands();
}

void Kovan_Mixer_Update() {
  // Without a master the changed flag is left as it is, so one set by a mute stays until it is
  // cleared.
  if (Master() == nullptr) return;
  g_bVolumesChanged = false;
  // Runs before the dirty test, so that a dirty mark set during expiry is handled in this same
  // update.
  Kovan_Mixer_ExpirePresets();
  Master()->changed = false;
  if (Master()->dirty) UpdateMaster(*Master());
  g_bVolumesChanged = Master()->changed;
}

void Kovan_Mixer_Reset() {
  Kovan_Mixer_ResetPriorityList();
  // The zero fade time asks for the default mix without a transition. If no default preset is
  // loaded, this does nothing.
  Kovan_Mixer_ApplyPreset(kKovanMixerDefaultPresetHash, 0.0f);
}

void Kovan_Mixer_Shutdown() {
  // Frees all categories and presets; pointers to them must not be used after this.
  g_pxMaster.reset();
  Kovan_Mixer_ResetPriorityList();
  Kovan_Mixer_UnregisterCommands();
}
