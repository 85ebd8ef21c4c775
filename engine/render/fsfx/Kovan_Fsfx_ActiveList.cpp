/*
 * Keeps one list of full-screen effects per owner, each effect with a fading weight and a screen
 * region, and draws those whose weight is above zero. Starting an effect only sets up its fade;
 * the weight moves when the lists are updated, and rendering reads it as it stands. Entries hold a
 * hash and look their definition up when it is needed, so a definition may go away while its entry
 * stays. The lists and the cached scissor region are one static state shared by the free
 * functions.
 */
#include "engine/render/fsfx/Kovan_Fsfx_ActiveList.h"

#include <algorithm>
#include <list>
#include <memory>
#include <tuple>

#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_Render.h"
#include "engine/render/fsfx/Kovan_Fsfx_Definition.h"
#include "engine/render/fsfx/Kovan_Fsfx_Registry.h"
#include "engine/render/fsfx/Kovan_PC_FsfxScissor.h"

namespace {

constexpr float kFullScreen[4] = {0.0f, 0.0f, 1.0f, 1.0f};

struct ActiveState {
  std::list<std::unique_ptr<Kovan_Fsfx_ActiveList>> lists;
  // The region last set, kept so that equal regions cost no device call. It has to match the
  // device, or a needed call is skipped.
  float scissor[4] = {0.0f, 0.0f, 1.0f, 1.0f};
};

ActiveState& State() {
  static ActiveState s_xState;
  return s_xState;
}

void CopyRegion(float* into, const float* from) { std::copy(from, from + 4, into); }

// The definition's region cut to the screen on the right and bottom (no lower bounds).
void ClampedRegion(const Kovan_Fsfx_Definition& definition, float* region) {
  const float* r = definition.m_afRegion;
  region[0] = std::min(r[0], 1.0f);
  region[1] = std::min(r[1], 1.0f);
  // The width is cut against the clamped left edge: x 0.75 with width 0.5 leaves 0.25.
  region[2] = std::min(r[2], 1.0f - region[0]);
  region[3] = std::min(r[3], 1.0f - region[1]);
}

void SetScissorCache(const float* region) { CopyRegion(State().scissor, region); }

bool ScissorIs(const float* region) { return std::equal(region, region + 4, State().scissor); }

}  // namespace

float Kovan_Fsfx_Lerp(float from, float to, float fraction) {
  if (from == to || fraction <= 0.0f) return from;
  if (fraction >= 1.0f) return to;
  return from * (1.0f - fraction) + to * fraction;
}

// Steps through ramp, hold and fade, whose ends are all measured from the start of the fade. A
// fade of no length takes the first branch and jumps to its final weight.
void Kovan_Fsfx_Fade::Update(float dt) {
  if (elapsed >= end) {
    current = final;
    return;
  }
  elapsed += dt;
  if (elapsed < rampEnd) {
    current = Kovan_Fsfx_Lerp(from, target, elapsed / rampEnd);
    return;
  }
  if (elapsed < holdEnd) {
    current = target;
    return;
  }
  const float span = end - holdEnd;
  const float into = elapsed - holdEnd;
  if (span > 0.0f && into < span) {
    current = Kovan_Fsfx_Lerp(target, final, into / span);
    return;
  }
  // Settled: the next steps keep returning the final weight.
  from = current;
  elapsed = 0.0f;
  target = final;
  // With every end and the elapsed time at 0, the next update takes the first branch and sets the
  // final weight; this step leaves the last blended one.
  rampEnd = holdEnd = end = 0.0f;
}

Kovan_Fsfx_Entry* Kovan_Fsfx_ActiveList::Find(uint32_t hash) {
  for (Kovan_Fsfx_Entry& entry : m_axEntries) {
    if (entry.hash == hash) return &entry;
  }
  return nullptr;
}

const Kovan_Fsfx_Entry* Kovan_Fsfx_ActiveList::FindEntry(uint32_t hash) const {
  return const_cast<Kovan_Fsfx_ActiveList*>(this)->Find(hash);
}

Kovan_Fsfx_Entry& Kovan_Fsfx_ActiveList::FindOrInsert(uint32_t hash) {
  if (Kovan_Fsfx_Entry* entry = Find(hash)) return *entry;
  Kovan_Fsfx_Entry& entry = m_axEntries.emplace_back();
  entry.hash = hash;
  return entry;
}

void Kovan_Fsfx_ActiveList::SilenceExclusive() {
  for (Kovan_Fsfx_Entry& entry : m_axEntries) {
    const Kovan_Fsfx_Definition* definition = Kovan_Fsfx_FindDefinition(entry.hash);
    // Cuts the effect off without a fade but keeps its entry. The effect being started is reset
    // too if it is exclusive and listed, so it ramps from the default fade.
    if (definition != nullptr && definition->m_bExclusive) entry.fade = {};
  }
}

void Kovan_Fsfx_ActiveList::StartEffect(uint32_t hash, float weight, float fadeTime) {
  const Kovan_Fsfx_Definition* definition = Kovan_Fsfx_FindDefinition(hash);
  if (definition == nullptr) return;
  Kovan_Fsfx_Entry* entry = Find(hash);
  if (entry == nullptr) {
    entry = &FindOrInsert(hash);
    ClampedRegion(*definition, entry->region);
  }
  // A start at weight 0 is a fade-out: it leaves the other exclusive effects alone and keeps its
  // own current weight to fade from.
  if (weight > 0.0f && definition->m_bExclusive) SilenceExclusive();
  Kovan_Fsfx_Fade& fade = entry->fade;
  fade.from = fade.current;
  fade.elapsed = 0.0f;
  fade.target = fade.final = weight;
  // Equal ends make a single ramp with no hold or fade after it; with a fade time of 0 the next
  // update reaches the weight at once.
  fade.rampEnd = fade.holdEnd = fade.end = fadeTime;
}

void Kovan_Fsfx_ActiveList::StartEnvelope(uint32_t hash, float target, float final, float rampTime,
                                          float holdTime, float fadeTime) {
  const Kovan_Fsfx_Definition* definition = Kovan_Fsfx_FindDefinition(hash);
  if (definition == nullptr) return;
  Kovan_Fsfx_Entry& entry = FindOrInsert(hash);
  if (definition->m_bExclusive) SilenceExclusive();
  Kovan_Fsfx_Fade& fade = entry.fade;
  fade.elapsed = 0.0f;
  fade.from = fade.current;
  fade.target = target;
  fade.final = final;
  fade.rampEnd = rampTime;
  // Ends accumulate: ramp 1, hold 2 and fade 1 give ends of 1, 3 and 4, so at 3.5 the weight is
  // halfway from target to final.
  fade.holdEnd = rampTime + holdTime;
  fade.end = rampTime + holdTime + fadeTime;
}

Kovan_Fsfx_Definition* Kovan_Fsfx_ActiveList::StopEffect(uint32_t hash) {
  Kovan_Fsfx_Entry* entry = Find(hash);
  Kovan_Fsfx_Definition* definition = Kovan_Fsfx_FindDefinition(hash);
  if (entry == nullptr || definition == nullptr) return nullptr;
  entry->fade = {};
  ClampedRegion(*definition, entry->region);
  return definition;
}

bool Kovan_Fsfx_ActiveList::RestartEffect(uint32_t hash) {
  const Kovan_Fsfx_Definition* definition = Kovan_Fsfx_FindDefinition(hash);
  if (definition == nullptr) return false;
  StartEffect(hash, 1.0f, 0.0f);
  // The lookup cannot fail, because the start above inserts an entry when there is none. The
  // region is set again since a start leaves that of an existing entry alone.
  ClampedRegion(*definition, Find(hash)->region);
  return true;
}

void Kovan_Fsfx_ActiveList::Update(float dt) {
  for (Kovan_Fsfx_Entry& entry : m_axEntries) entry.fade.Update(dt);
}

std::vector<uint32_t> Kovan_Fsfx_ActiveList::RenderOrder() const {
  // (released, priority, creation order, hash): an entry whose definition is gone sorts
  // after every other by its hash, so the order stays a strict one.
  using Key = std::tuple<bool, int32_t, uint64_t, uint32_t>;
  std::vector<Key> keys;
  keys.reserve(m_axEntries.size());
  for (const Kovan_Fsfx_Entry& entry : m_axEntries) {
    const Kovan_Fsfx_Definition* definition = Kovan_Fsfx_FindDefinition(entry.hash);
    if (definition == nullptr)
      keys.emplace_back(true, 0, 0, entry.hash);
    else
      keys.emplace_back(false, definition->m_iPriority, definition->m_uSerial, entry.hash);
  }
  // Lower priorities come first and so are drawn under higher ones; equal priorities go by serial.
  // Priority 5 serial 2, priority 1 serial 9 and priority 5 serial 1 are drawn as serials 9, 1, 2.
  std::sort(keys.begin(), keys.end());
  std::vector<uint32_t> order;
  order.reserve(keys.size());
  for (const Key& key : keys) order.push_back(std::get<3>(key));
  return order;
}

void Kovan_Fsfx_ActiveList::Render() {
  if (!Kovan_Render_IsSwitchOn(kKovanSwitchFSFX)) return;
  // The walk goes by hash so that a pass which starts or stops an effect cannot invalidate it.
  for (uint32_t hash : RenderOrder()) {
    const Kovan_Fsfx_Entry* entry = Find(hash);
    const Kovan_Fsfx_Definition* definition = Kovan_Fsfx_FindDefinition(hash);
    if (entry == nullptr || definition == nullptr) continue;
    // Entry is not used again once the pass runs, as the pass may change the list.
    const float weight = entry->fade.current;
    Kovan_Fsfx_SetScissorRegion(entry->region[0], entry->region[1], entry->region[2], entry->region[3]);
    if (weight > 0.0f) definition->Render(weight);
  }
  Kovan_PC_SetFullScreenViewport();
}

Kovan_Fsfx_ActiveList* Kovan_Fsfx_CreateActiveList(int32_t owner) {
  // An owner has at most one list, and a second request gets null. The shared state owns the list,
  // so the returned pointer lasts until the list is destroyed.
  if (Kovan_Fsfx_FindActiveList(owner) != nullptr) return nullptr;
  return State().lists.emplace_back(std::make_unique<Kovan_Fsfx_ActiveList>(owner)).get();
}

Kovan_Fsfx_ActiveList* Kovan_Fsfx_FindActiveList(int32_t owner) {
  for (const std::unique_ptr<Kovan_Fsfx_ActiveList>& list : State().lists) {
    if (list->Owner() == owner) return list.get();
  }
  return nullptr;
}

void Kovan_Fsfx_DestroyActiveList(Kovan_Fsfx_ActiveList* list) {
  State().lists.remove_if(
      [list](const std::unique_ptr<Kovan_Fsfx_ActiveList>& held) { return held.get() == list; });
}

void Kovan_Fsfx_DestroyAllActiveLists() { State().lists.clear(); }

void Kovan_Fsfx_StartEffectAll(uint32_t hash, float weight, float fadeTime) {
  for (const std::unique_ptr<Kovan_Fsfx_ActiveList>& list : State().lists)
    list->StartEffect(hash, weight, fadeTime);
}

void Kovan_Fsfx_StopAll() {
  for (const std::unique_ptr<Kovan_Fsfx_ActiveList>& list : State().lists) list->RemoveAll();
}

void Kovan_Fsfx_UpdateAll() { Kovan_Fsfx_UpdateAllBy(Kovan_Time_GetClock().realFrameTime); }

void Kovan_Fsfx_UpdateAllBy(float dt) {
  for (const std::unique_ptr<Kovan_Fsfx_ActiveList>& list : State().lists) list->Update(dt);
}

void Kovan_Fsfx_RenderAll() {
  // Sets only the cache, so the device's scissor must already be full screen here; otherwise a
  // first effect with a full-screen region would skip its call.
  SetScissorCache(kFullScreen);
  for (const std::unique_ptr<Kovan_Fsfx_ActiveList>& list : State().lists) list->Render();
  if (!ScissorIs(kFullScreen)) Kovan_Fsfx_SetScissorRegion(0.0f, 0.0f, 1.0f, 1.0f);
}

void Kovan_Fsfx_SetScissorRegion(float x, float y, float width, float height) {
  const float region[4] = {x, y, width, height};
  if (ScissorIs(region)) return;
  SetScissorCache(region);
  Kovan_PC_Fsfx_SetScissor(x, y, width, height);
}

void Kovan_Fsfx_ReapplyScissorRegion() {
  // Goes past the cache test on purpose: the cached region is sent again even though it has not
  // changed.
  const float* s = State().scissor;
  Kovan_PC_Fsfx_SetScissor(s[0], s[1], s[2], s[3]);
}
