/*
 * Keeps up to two ambience streams playing and fades them as the camera, read as listener 0, moves
 * between regions. A choice picks at most two candidates from the regions and the level's default;
 * slots are then tied to them by stream hash, missing voices start and volumes move towards their
 * targets. Slots and candidates hold indices into the region list, so it may only be replaced or
 * cleared when they are empty. Choices come about every quarter second, while claiming, starting
 * and fading run on each update not silenced by a cutscene or music.
 */
#include "engine/audio/ambience/Kovan_StreamedAmbience.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/Kovan_AudioReport.h"
#include "engine/audio/Kovan_AudioTime.h"
#include "engine/audio/Kovan_Mixer.h"
#include "engine/audio/Kovan_SoundManager.h"
#include "engine/audio/music/Kovan_Music.h"
#include "engine/audio/streaming/Kovan_StreamingSounds.h"
#include "engine/audio/voice/Kovan_AudioBackend.h"
#include "engine/audio/voice/Kovan_SoundVoice.h"

namespace {

// Kovan_Hash_NameNoCase of the default ambience category.
constexpr uint32_t kDefaultCategory = 0x248FD6C2u;
constexpr float kChooseInterval = 0.25f;
// Volume per second: a fade from 0 to 1 takes half a second.
constexpr float kFadeRate = 2.0f;
// Negative like kNoRegion, so a region index of 0 or more means an entry in the list.
constexpr int32_t kDefaultRegion = -2;
constexpr int32_t kNoRegion = -1;

// The priority of an empty entry lies below the -1 that Choose gives the default ambience.
struct Candidate {
  int32_t region = kNoRegion;
  int32_t priority = -2;
  float weight = 0.0f;
  uint32_t stream = 0;
};

struct Ambience {
  std::string defaultStream;
  uint32_t defaultHash = 0;
  float defaultVolume = 1.0f;
  uint32_t defaultCategory = kDefaultCategory;
  uint32_t levelFlags = 0;
  float timer = kChooseInterval;  // the first update chooses at once
  std::vector<Kovan_AmbienceRegion> regions;
  Candidate candidates[2];
  Kovan_AmbienceSlot slots[2];
};

Ambience g_xAmbience;
// Kept outside Ambience, so Kovan_AudioStream_Init does not clear it.
bool (*g_pfnCutsceneRunning)() = nullptr;

// The conjugate undoes the turn of a unit quaternion. With w at exactly 1 there is no turn, and
// the offset is returned as it is.
Kovan_Vector3 IntoFrame(const Kovan_Quaternion& q, const Kovan_Vector3& centre, const Kovan_Vector3& p) {
  const Kovan_Vector3 d = {p.x - centre.x, p.y - centre.y, p.z - centre.z};
  return q.w == 1.0f ? d : q.Conjugate().RotateVector(d);
}

// Falls in a straight line from 1 at the inner edge to 0 at the outer: with 5 and 10, a distance
// of 7 gives 0.6. The second test also keeps equal edges from dividing by zero.
float Radial(float distance, float inner, float outer) {
  if (distance <= inner) return 1.0f;
  if (distance >= outer || outer <= inner) return 0.0f;
  return (outer - distance) / (outer - inner);
}

// The same fall along one box axis: inner 2 to 8, outer 0 to 10 and p = 9 give 0.5. The caller has
// already tested that p is within the outer box, or the result could be negative.
float Axis(float p, float innerMin, float innerMax, float outerMin, float outerMax) {
  if (p < innerMin) return innerMin > outerMin ? (p - outerMin) / (innerMin - outerMin) : 0.0f;
  if (p > innerMax) return outerMax > innerMax ? (outerMax - p) / (outerMax - innerMax) : 0.0f;
  return 1.0f;
}

Kovan_Vector3 BoxCentre(const Kovan_Bounds& b) {
  return {(b.minX + b.maxX) * 0.5f, (b.minY + b.maxY) * 0.5f, (b.minZ + b.maxZ) * 0.5f};
}

bool WithinBox(const Kovan_Bounds& b, const Kovan_Vector3& p) {
  return p.x >= b.minX && p.x <= b.maxX && p.y >= b.minY && p.y <= b.maxY && p.z >= b.minZ && p.z <= b.maxZ;
}

// The camera point in the outer box's frame (absolute coordinates).
Kovan_Vector3 BoxPoint(const Kovan_AmbienceRegion& r, const Kovan_Vector3& p) {
  // Boxes turn about the middle of the outer box, not about m_xCentre.
  const Kovan_Vector3 centre = BoxCentre(r.m_xOuter);
  const Kovan_Vector3 d = IntoFrame(r.m_xOrientation, centre, p);
  return {centre.x + d.x, centre.y + d.y, centre.z + d.z};
}

bool Enabled(const Kovan_AmbienceRegion& r) { return (r.m_uFlags & kKovanAmbienceEnabled) != 0; }

// Priority decides first, weight only between equals. Full ties keep the held one, so the region
// earlier in the list wins.
bool Better(const Candidate& held, int32_t priority, float weight) {
  return held.priority < priority || (held.priority <= priority && held.weight < weight);
}

void Offer(int32_t index, float weight) {
  const Kovan_AmbienceRegion& r = g_xAmbience.regions[index];
  const Candidate offered{index, r.m_iPriority, weight, r.m_uStreamHash};
  // A stream takes one candidate at most, so overlapping regions with the same stream don't play
  // it twice. The return also holds when the offer loses, which leaves the other place for a
  // different stream.
  for (Candidate& held : g_xAmbience.candidates) {
    if (held.region == kNoRegion || held.stream != r.m_uStreamHash) continue;
    if (weight > held.weight && r.m_iPriority >= held.priority) held = offered;
    return;
  }
  Candidate(&c)[2] = g_xAmbience.candidates;
  if (Better(c[0], r.m_iPriority, weight)) {
    // The former first becomes second before it is overwritten.
    c[1] = c[0];
    c[0] = offered;
  } else if (Better(c[1], r.m_iPriority, weight)) {
    c[1] = offered;
  }
}

void Choose(const Kovan_Vector3& p) {
  for (Candidate& candidate : g_xAmbience.candidates) candidate = Candidate{};
  if (g_xAmbience.defaultHash != 0) {
    // With weight 0 and priority -1 it fills a place until regions of higher rank push it out.
    g_xAmbience.candidates[0] = {kDefaultRegion, -1, 0.0f, g_xAmbience.defaultHash};
  }
  for (size_t i = 0; i < g_xAmbience.regions.size(); ++i) {
    const Kovan_AmbienceRegion& r = g_xAmbience.regions[i];
    if (!Enabled(r) || !r.Contains(p)) continue;
    const float weight = r.Weight(p);
    if (weight > 0.0f) Offer(static_cast<int32_t>(i), weight);
  }
}

// Every 0.25 s, and at once when a chosen region no longer holds the camera or was disabled.
bool ChoiceDue(const Kovan_Vector3& p, float realDelta) {
  g_xAmbience.timer += realDelta;
  if (g_xAmbience.timer >= kChooseInterval) return true;
  for (const Candidate& candidate : g_xAmbience.candidates) {
    // The default and empty entries have no bounds to leave.
    if (candidate.region < 0) continue;
    const Kovan_AmbienceRegion& r = g_xAmbience.regions[candidate.region];
    if (!Enabled(r) || !r.Contains(p)) return true;
  }
  return false;
}

// Stops at once, with no fade, and leaves the slot ready to be claimed.
void FreeSlot(Kovan_AmbienceSlot& slot) {
  if (slot.m_iVoice != -1) Kovan_Sound_StopVoice(&slot.m_iVoice);
  slot = Kovan_AmbienceSlot{};
}

void ClaimSlots() {
  // Every slot counts as unwanted until a candidate claims it below.
  for (Kovan_AmbienceSlot& slot : g_xAmbience.slots) slot.m_bStop = 1;
  for (int32_t k = 0; k < 2; ++k) {
    const Candidate& candidate = g_xAmbience.candidates[k];
    if (candidate.region == kNoRegion) continue;
    Kovan_AmbienceSlot* chosen = nullptr;
    for (Kovan_AmbienceSlot& slot : g_xAmbience.slots) {
      // Matching by stream and not by region lets a sound carry on when the camera crosses into
      // another region with the same stream. A slot still fading out is taken back the same way.
      if (slot.m_iRegion != kNoRegion && slot.m_uStreamHash == candidate.stream) chosen = &slot;
    }
    if (chosen == nullptr) {
      for (Kovan_AmbienceSlot& slot : g_xAmbience.slots) {
        if (chosen == nullptr && slot.m_iRegion == kNoRegion) chosen = &slot;
      }
      // Both slots are busy, one perhaps fading out; the candidate tries again on the next update.
      if (chosen == nullptr) continue;
      *chosen = Kovan_AmbienceSlot{};
      chosen->m_uStreamHash = candidate.stream;
    }
    chosen->m_iRegion = candidate.region;
    chosen->m_iCandidate = k;
    chosen->m_iPriority = candidate.priority;
    chosen->m_bStop = 0;
  }
}

void StartStreams() {
  for (Kovan_AmbienceSlot& slot : g_xAmbience.slots) {
    if (slot.m_iRegion == kNoRegion) continue;
    if (slot.m_bStop != 0) {
      slot.m_bStale = 1;
      continue;
    }
    // A failed start is not repeated while the slot is held; the mark goes when the slot is
    // cleared.
    if (slot.m_iVoice != -1 || slot.m_bStartFailed != 0) continue;
    slot.m_iVoice = Kovan_Sound_PlayStream(slot.m_uStreamHash, false, false, 0.0f, 0);
    Kovan_SoundVoice* voice = Kovan_Sound_GetVoice(slot.m_iVoice);
    if (voice == nullptr) {
      slot.m_iVoice = -1;
      slot.m_bStartFailed = 1;
      continue;
    }
    // The voice begins at the volume the slot has on record, since FadeSlots sends a level only
    // when it differs from that.
    voice->SetVolume(slot.m_fSent);
    voice->SetStereoToRear(1);
    voice->Play();
    if (slot.m_iRegion >= 0) {
      const Kovan_AmbienceRegion& region = g_xAmbience.regions[slot.m_iRegion];
      Kovan_Audio_Report("ambience region " + std::to_string(region.m_uId) + " starts \"" + region.m_sStream + "\"");
    }
  }
}

// The volume a slot should reach, before its category. A stopped slot returns first, because its
// candidate number may be out of date.
float Target(const Kovan_AmbienceSlot& slot) {
  if (slot.m_bStop != 0) return 0.0f;
  if (slot.m_iRegion == kDefaultRegion) return g_xAmbience.defaultVolume;
  const Kovan_AmbienceRegion& r = g_xAmbience.regions[slot.m_iRegion];
  const Candidate& own = g_xAmbience.candidates[slot.m_iCandidate];
  const Candidate& other = g_xAmbience.candidates[1 - slot.m_iCandidate];
  float target = own.weight * r.m_fVolume;
  // The region shares its stream with the default and took its place, so the default's part is
  // added back: weight 0.25 at volume 0.8 over a default of 0.4 gives 0.2 + 0.3 = 0.5.
  if (r.m_uStreamHash == g_xAmbience.defaultHash && other.region == kNoRegion) {
    target += (1.0f - own.weight) * g_xAmbience.defaultVolume;
  }
  // A region of higher priority, or an equal one without a stream, pushes this one down: at an
  // other weight of 0.75 a quarter of the target is left.
  if (other.region >= 0 &&
      (slot.m_iPriority < other.priority || (slot.m_iPriority == other.priority && other.stream == 0)))
    target *= 1.0f - other.weight;
  return target;
}

// A region without a category of its own uses the default ambience's.
float CategoryVolume(const Kovan_AmbienceSlot& slot) {
  uint32_t category = g_xAmbience.defaultCategory;
  if (slot.m_iRegion >= 0 && g_xAmbience.regions[slot.m_iRegion].m_uCategoryHash != 0)
    category = g_xAmbience.regions[slot.m_iRegion].m_uCategoryHash;
  return Kovan_Mixer_GetCategoryVolume(Kovan_Mixer_FindCategory(category));
}

void FadeSlots(float realDelta) {
  for (Kovan_AmbienceSlot& slot : g_xAmbience.slots) {
    if (slot.m_iRegion == kNoRegion) continue;
    const float target = Target(slot);
    const float step = kFadeRate * realDelta;
    // Lands on the target when it is within one step, so the volume can't swing around it.
    slot.m_fVolume = std::fabs(target - slot.m_fVolume) <= step
                         ? target
                         : slot.m_fVolume + (target > slot.m_fVolume ? step : -step);
    // Tests the level sent by an earlier update, so a voice gets its zero volume first and is
    // stopped one update later.
    if (slot.m_fSent == 0.0f && slot.m_bStop != 0) {
      FreeSlot(slot);
      continue;
    }
    // The category is applied after the fade, so a change in the mixer takes effect at once.
    const float level = slot.m_fVolume * CategoryVolume(slot);
    if (level == slot.m_fSent) continue;
    if (Kovan_SoundVoice* voice = Kovan_Sound_GetVoice(slot.m_iVoice)) voice->SetVolume(level);
    // Recorded even without a voice, so a slot whose start failed can also reach 0 and be freed.
    slot.m_fSent = level;
  }
}

}  // namespace

bool Kovan_AmbienceRegion::Contains(const Kovan_Vector3& p) const {
  bool inside = false;
  if (m_iShape == kKovanAmbienceSphere) {
    const Kovan_Vector3 d = {p.x - m_xCentre.x, p.y - m_xCentre.y, p.z - m_xCentre.z};
    inside = std::sqrt(d.LengthSquared()) <= m_fOuterRadius;
  } else if (m_iShape == kKovanAmbienceCylinder) {
    const Kovan_Vector3 d = IntoFrame(m_xOrientation, m_xCentre, p);
    // Heights are full heights about the centre: an outer height of 4 reaches 2 up and 2 down.
    inside = 2.0f * std::fabs(d.y) <= m_fOuterHeight && std::sqrt(d.x * d.x + d.z * d.z) <= m_fOuterRadius;
  } else {
    inside = WithinBox(m_xOuter, BoxPoint(*this, p));
  }
  if (!inside || (m_uFlags & kKovanAmbienceHasMuteZone) == 0 || m_pxMuteZone == nullptr) return inside;
  // With the outside flag the region holds only where the shape list does not; without it, only
  // where it does. The list is tested with the untransformed point.
  return m_pxMuteZone->ContainsPoint(p) != ((m_uFlags & kKovanAmbienceOutsideMuteZone) != 0);
}

// From 0 to 1, and blind to the mute zone, so Choose asks Contains first.
float Kovan_AmbienceRegion::Weight(const Kovan_Vector3& p) const {
  if (m_iShape == kKovanAmbienceSphere) {
    const Kovan_Vector3 d = {p.x - m_xCentre.x, p.y - m_xCentre.y, p.z - m_xCentre.z};
    return Radial(std::sqrt(d.LengthSquared()), m_fInnerRadius, m_fOuterRadius);
  }
  if (m_iShape == kKovanAmbienceCylinder) {
    const Kovan_Vector3 d = IntoFrame(m_xOrientation, m_xCentre, p);
    return Radial(2.0f * std::fabs(d.y), m_fInnerHeight, m_fOuterHeight) *
           Radial(std::sqrt(d.x * d.x + d.z * d.z), m_fInnerRadius, m_fOuterRadius);
  }
  const Kovan_Vector3 q = BoxPoint(*this, p);
  if (!WithinBox(m_xOuter, q)) return 0.0f;
  // The axes multiply: halfway out on two of them gives 0.25, so corners fade faster than sides.
  return Axis(q.x, m_xInner.minX, m_xInner.maxX, m_xOuter.minX, m_xOuter.maxX) *
         Axis(q.y, m_xInner.minY, m_xInner.maxY, m_xOuter.minY, m_xOuter.maxY) *
         Axis(q.z, m_xInner.minZ, m_xInner.maxZ, m_xOuter.minZ, m_xOuter.maxZ);
}

// Resets all but the regions. Slots are overwritten without stopping their voices, so stop these
// first, as Kovan_Audio_Reset does through Shutdown.
void Kovan_AudioStream_Init() {
  std::vector<Kovan_AmbienceRegion> regions = std::move(g_xAmbience.regions);
  g_xAmbience = Ambience{};
  g_xAmbience.regions = std::move(regions);
}

void Kovan_AudioStream_Update() {
  if ((g_pfnCutsceneRunning != nullptr && g_pfnCutsceneRunning()) ||
      ((g_xAmbience.levelFlags & 1u) != 0 && Kovan_Music_IsPlaying())) {
    // Cuts the ambience without a fade. Afterwards no candidate is left to force a choice, so it
    // returns when the timer next runs out.
    Kovan_AudioStream_StopAll();
    return;
  }
  const float realDelta = Kovan_AudioTime_Get().realDelta;
  Kovan_Vector3 camera;
  Kovan_Audio_GetListenerPosition(0, &camera, nullptr);
  if (ChoiceDue(camera, realDelta)) {
    Choose(camera);
    g_xAmbience.timer = 0.0f;
  }
  // This order lets a new stream start and take its first fade step in the same update.
  ClaimSlots();
  StartStreams();
  FadeSlots(realDelta);
}

void Kovan_AudioStream_StopAll() {
  for (Kovan_AmbienceSlot& slot : g_xAmbience.slots) FreeSlot(slot);
  for (Candidate& candidate : g_xAmbience.candidates) candidate = Candidate{};
}

void Kovan_AudioStream_Shutdown() {
  // Goes first, since slots and candidates index the regions cleared next.
  Kovan_AudioStream_StopAll();
  g_xAmbience.regions.clear();
}

// The pointer goes into the region vector and is void once that is cleared or replaced. With a
// repeated id the first region is found.
Kovan_AmbienceRegion* Kovan_AudioStream_FindRegion(uint32_t id) {
  for (Kovan_AmbienceRegion& region : g_xAmbience.regions) {
    if (region.m_uId == id) return &region;
  }
  return nullptr;
}

int32_t Kovan_AudioStream_GetRegionCount() { return static_cast<int32_t>(g_xAmbience.regions.size()); }

Kovan_AmbienceRegion* Kovan_AudioStream_GetRegion(int32_t index) {
  return index >= 0 && index < Kovan_AudioStream_GetRegionCount() ? &g_xAmbience.regions[index] : nullptr;
}

// The mask keeps any index within the two slots: 2 gives slot 0.
const Kovan_AmbienceSlot& Kovan_AudioStream_GetSlot(int32_t index) { return g_xAmbience.slots[index & 1]; }

void Kovan_AudioStream_SetRegionFlags(uint32_t mask, uint32_t values, uint32_t id) {
  if (Kovan_AmbienceRegion* region = Kovan_AudioStream_FindRegion(id)) {
    // Only bits in the mask change: flags 5 with mask 3 and values 2 become 6.
    region->m_uFlags = (region->m_uFlags & ~mask) | (values & mask);
  }
}

void Kovan_AudioStream_SetCutsceneQuery(bool (*isRunning)()) { g_pfnCutsceneRunning = isRunning; }

void Kovan_AudioStream_SetDefault(const std::string& stream, uint32_t streamHash, float volume,
                                  uint32_t category, uint32_t levelFlags) {
  // An empty name keeps the stream set before, as a zero category does below; volume and level
  // flags are replaced each time.
  if (!stream.empty()) {
    g_xAmbience.defaultStream = stream;
    g_xAmbience.defaultHash = streamHash;
  }
  g_xAmbience.defaultVolume = volume;
  if (category != 0) g_xAmbience.defaultCategory = category;
  g_xAmbience.levelFlags = levelFlags;
}

// Takes the list over whole, and must only be called when no slot or candidate points into the old
// one.
void Kovan_AudioStream_AdoptRegions(std::vector<Kovan_AmbienceRegion>&& regions) {
  g_xAmbience.regions = std::move(regions);
}
