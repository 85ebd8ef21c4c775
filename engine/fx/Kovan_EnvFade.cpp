/*
 * Keeps a weight per environment zone and turns the zones' settings into one blended set a frame.
 * Kovan_EnvFade_UpdateAtPoint runs the steps in a fixed order: Collect makes or refreshes records
 * for zones around the point, ByPriority eases their weights and sorts them, Share cuts the lower
 * priorities down, Offer blends the settings into the frame's list, and then dead records go and
 * the list is applied. The records last between frames, so easing resumes from the weight that
 * sharing left. Nothing runs until a zone link is installed.
 */
#include "engine/fx/Kovan_EnvFade.h"

#include <algorithm>
#include <list>

#include "engine/fx/Kovan_PFX_Time.h"
#include "engine/render/Kovan_RenderCamera.h"

namespace {

struct Fades {
  std::map<uint32_t, Kovan_EnvFadeRecord> m_xRecords;
  Kovan_EnvFade_ZoneLink m_xLink;
};

Fades& TheFades() {
  static Fades fades;
  return fades;
}

// Testing one entry is enough, because Kovan_EnvFade_SetZoneLink refuses a half-filled link.
bool Installed() { return TheFades().m_xLink.count != nullptr; }

void Collect(const Kovan_Vector3& point) {
  const Kovan_EnvFade_ZoneLink& link = TheFades().m_xLink;
  for (int32_t i = 0; i < link.count(); ++i) {
    Kovan_EnvZoneView zone;
    if (!link.at(i, point, &zone) || (!zone.m_bInner && !zone.m_bOuter)) continue;
    // A zone seen for the first time gets its record here, at weight 0. A zone the point has left
    // keeps its record and last priority, so it can fade out.
    TheFades().m_xRecords[zone.m_uId].m_iPriority = zone.m_iPriority;
  }
}

float Ease(float weight, float target, float dt, float seconds) {
  if (seconds <= 0.0f) return target;
  // With dt 0.1 and a 2-second fade the step is 0.05, so a weight of 0.5 moves to 0.55 and stops
  // at the target without overshooting.
  const float step = dt / seconds;
  return weight < target ? std::min(weight + step, target) : std::max(weight - step, target);
}

void Weigh(uint32_t id, Kovan_EnvFadeRecord& record, const Kovan_Vector3& point, float dt,
           const Kovan_EnvSettings** settings) {
  Kovan_EnvZoneView zone;
  // A zone that no longer exists cannot fade out: its weight drops to 0 at once, and the settings
  // pointer stays null, which the update skips.
  if (!TheFades().m_xLink.find(id, point, &zone)) {
    record.m_fWeight = 0.0f;
    record.m_bAlive = false;
    return;
  }
  const float target = zone.m_bOuter ? zone.m_fOuterFade : zone.m_bInner ? 1.0f : 0.0f;
  record.m_fWeight =
      Ease(record.m_fWeight, target, dt, target > record.m_fWeight ? zone.m_fFadeIn : zone.m_fFadeOut);
  // Dead records are just marked here, since ByPriority is still walking the map.
  if (record.m_fWeight == 0.0f && !zone.m_bInner && !zone.m_bOuter) record.m_bAlive = false;
  *settings = zone.m_pxSettings;
}

struct Ordered {
  Kovan_EnvFadeRecord* m_pxRecord;
  const Kovan_EnvSettings* m_pxSettings;
};

// Ascending priority; a record goes before the first of equal or higher priority.
std::vector<Ordered> ByPriority(const Kovan_Vector3& point, float dt) {
  std::vector<Ordered> ordered;
  for (auto& [id, record] : TheFades().m_xRecords) {
    const Kovan_EnvSettings* settings = nullptr;
    Weigh(id, record, point, dt, &settings);
    const int32_t priority = record.m_iPriority;
    // Equal priorities end up in descending id order: ids 3 and 7 are stored as 7, 3. Share walks
    // from the back, so the lower id takes its weight first.
    const auto at = std::find_if(ordered.begin(), ordered.end(),
                                 [priority](const Ordered& o) { return o.m_pxRecord->m_iPriority >= priority; });
    ordered.insert(at, {&record, settings});
  }
  return ordered;
}

// From the highest priority down. The running sum adds each zone's weight before its
// share was taken, as the zones have always been faded.
void Share(std::vector<Ordered>& ordered) {
  float sum = 0.0f;
  for (auto it = ordered.rbegin(); it != ordered.rend(); ++it) {
    float& weight = it->m_pxRecord->m_fWeight;
    const float old = weight;
    // Weights 0.25, 0.5 and 1.0 from the highest priority down become 0.25, 0.25 and 0.25, as the
    // sum before each is 0, 0.25 and 0.75.
    weight = std::max(weight - sum, 0.0f);
    sum = std::clamp(old + sum, 0.0f, 1.0f);
  }
}

void Offer(std::list<std::unique_ptr<Kovan_EnvSetting>>& frame, const Kovan_EnvSetting& setting, float weight) {
  std::unique_ptr<Kovan_EnvSetting> copy = setting.Copy();
  for (const std::unique_ptr<Kovan_EnvSetting>& held : frame) {
    // A setting whose BlendFrom declines is kept beside the others of its kind.
    if (held->Kind() == copy->Kind() && held->BlendFrom(*copy, weight)) return;
  }
  if (copy->Kind() == kKovanEnvSettingFog) {
    // The first fog of a frame is blended over the current global fog, so a zone at weight 0.3
    // shifts that fog partway and does not replace it.
    auto fog = std::make_unique<Kovan_EnvSetting_Fog>(Kovan_Fog_GetCurrent());
    fog->BlendFrom(*copy, weight);
    copy = std::move(fog);
  }
  frame.push_front(std::move(copy));
}

}  // namespace

void Kovan_EnvSetting_Fog::Apply() { Kovan_Fog_SetCurrent(m_xFog); }

bool Kovan_EnvSetting_Fog::BlendFrom(const Kovan_EnvSetting& other, float weight) {
  // The cast relies on the caller having compared kinds, as Offer does.
  m_xFog.BlendFrom(static_cast<const Kovan_EnvSetting_Fog&>(other).m_xFog, weight);
  return true;
}

std::unique_ptr<Kovan_EnvSetting> Kovan_EnvSetting_Fog::Copy() const {
  return std::make_unique<Kovan_EnvSetting_Fog>(m_xFog);
}

bool Kovan_EnvFade_SetZoneLink(const Kovan_EnvFade_ZoneLink& link) {
  const bool empty = link.count == nullptr && link.at == nullptr && link.find == nullptr;
  const bool whole = link.count != nullptr && link.at != nullptr && link.find != nullptr;
  if (!empty && !whole) return false;
  TheFades().m_xLink = link;
  return true;
}

void Kovan_EnvFade_Update() {
  if (!Installed()) return;
  // Offer starts from the global fog, so last frame's blend has to be replaced by the base first
  // or it would build up. This also leaves the base fog in place when there is no camera.
  Kovan_Fog_SetCurrent(Kovan_Fog_GetBase());
  const Kovan_RenderCamera* camera = Kovan_RenderCamera_GetCurrent();
  if (camera == nullptr) return;
  const Kovan_Vector3 point{camera->m_afPosition[0], camera->m_afPosition[1], camera->m_afPosition[2]};
  Kovan_EnvFade_UpdateAtPoint(point, Kovan_PFX_GetFrameTimes().m_fDelta);
}

void Kovan_EnvFade_UpdateAtPoint(const Kovan_Vector3& point, float dt) {
  if (!Installed()) return;
  Collect(point);
  std::vector<Ordered> ordered = ByPriority(point, dt);
  Share(ordered);
  std::list<std::unique_ptr<Kovan_EnvSetting>> frame;
  for (const Ordered& o : ordered) {
    if (o.m_pxSettings == nullptr) continue;
    for (const std::unique_ptr<Kovan_EnvSetting>& setting : *o.m_pxSettings) Offer(frame, *setting, o.m_pxRecord->m_fWeight);
  }
  // Has to wait until the loop above is done, because the ordered entries point into these
  // records.
  std::erase_if(TheFades().m_xRecords, [](const auto& entry) { return !entry.second.m_bAlive; });
  for (const std::unique_ptr<Kovan_EnvSetting>& setting : frame) setting->Apply();
}

void Kovan_EnvFade_Clear() { TheFades().m_xRecords.clear(); }

const std::map<uint32_t, Kovan_EnvFadeRecord>& Kovan_EnvFade_GetRecords() { return TheFades().m_xRecords; }
