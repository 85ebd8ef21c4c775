/*
 * Answers the environment blending's questions about fog zones through three functions: how many
 * there are, the one at an index, and the one with an id. The last two go through View, which
 * tests the point against the zone, attaches the zone's converted settings and prints when the
 * view enters or leaves. Two maps keyed by zone serial outlive the calls, one for the settings and
 * one for the last inside state. Both fill on demand and are emptied only by Remove.
 */
#include "engine/program/Kovan_FogZoneLinks.h"

#include <cstdio>
#include <map>
#include <memory>

#include "engine/fx/Kovan_EnvFade.h"
#include "engine/render/fsfx/Kovan_Fsfx_ActiveList.h"
#include "engine/world_types/Kovan_FogZone.h"

namespace {

inline constexpr uint32_t kEnvSettingScreen = 0x2A7B5F72u;

// Starts its effect anew on each Apply, with the stored weight. An effect of 0 means none, and
// Apply then does nothing.
class ScreenSetting final : public Kovan_EnvSetting {
 public:
  ScreenSetting(uint32_t effect, float weight)
      : Kovan_EnvSetting(kEnvSettingScreen), m_uEffect(effect), m_fWeight(weight) {}
  void Apply() override {
    if (m_uEffect != 0) Kovan_Fsfx_StartEffectAll(m_uEffect, m_fWeight, 0.0f);
  }
  std::unique_ptr<Kovan_EnvSetting> Copy() const override {
    return std::make_unique<ScreenSetting>(m_uEffect, m_fWeight);
  }

 private:
  uint32_t m_uEffect;
  float m_fWeight;
};

// Whatever is not a fog is cast unchecked to the screen setting, so a further kind needs its own
// branch ahead of that cast.
std::unique_ptr<Kovan_EnvSetting> CreateEnvSetting(const Kovan_FogZoneSetting& setting) {
  if (setting.Kind() == kKovanFogZoneFogKind)
    return std::make_unique<Kovan_EnvSetting_Fog>(
        static_cast<const Kovan_FogZoneFogSetting&>(setting).m_xFog);
  const auto& screen = static_cast<const Kovan_FogZoneScreenSetting&>(setting);
  return std::make_unique<ScreenSetting>(screen.m_uEffect, screen.m_fWeight);
}

// Keyed by the zone's serial, so a zone made later at the same place never finds another's.
std::map<uint64_t, Kovan_EnvSettings>& Built() {
  static std::map<uint64_t, Kovan_EnvSettings> built;
  return built;
}

// Converts a zone's settings on the first request and returns the same list afterwards, so later
// edits to the zone's settings do not show. Null settings are skipped: three entries with one null
// give a list of two. The returned pointer stays valid while other zones are added, since map
// nodes do not move, but ends when Remove clears the map.
const Kovan_EnvSettings* SettingsOf(const Kovan_FogZone& zone) {
  const auto [at, made] = Built().try_emplace(zone.GetSerial());
  if (made) {
    for (int32_t i = 0; i < zone.GetSettingCount(); ++i) {
      if (const Kovan_FogZoneSetting* setting = zone.GetSetting(i))
        at->second.push_back(CreateEnvSetting(*setting));
    }
  }
  return &at->second;
}

// Whether the view was last inside each zone (by serial): each change, and the first look,
// shows in the program's output with the weight the zone then gives.
std::map<uint64_t, bool>& Shown() {
  static std::map<uint64_t, bool> shown;
  return shown;
}

void ShowChange(const Kovan_FogZoneClient& client, const Kovan_EnvZoneView& view) {
  const bool inside = view.m_bOuter || view.m_bInner;
  // The insertion fails when the serial is already known, and the stored state is then compared; a
  // new serial always prints, even if the view is outside.
  const auto [at, first] = Shown().try_emplace(client.GetZone().GetSerial(), inside);
  if (!first && at->second == inside) return;
  at->second = inside;
  // A point inside the inner test but not the outer one has no outer fade, so it is shown with
  // full weight.
  const float weight = view.m_bOuter ? view.m_fOuterFade : 1.0f;
  if (inside) {
    std::printf("fog zone: %u takes in the view, weight %.2f\n", client.GetGuid(), weight);
  } else {
    std::printf("fog zone: %u leaves the view out\n", client.GetGuid());
  }
}

// An inactive zone still reports its id, fade times and settings, but both inside flags are false
// and its outer fade is 0.
void View(const Kovan_FogZoneClient& client, const Kovan_Vector3& point, Kovan_EnvZoneView* out) {
  const Kovan_FogZone& zone = client.GetZone();
  const bool active = client.IsActive();
  out->m_uId = client.GetGuid();
  out->m_iPriority = static_cast<int32_t>(zone.m_uRank);
  out->m_bInner = active && zone.IsInsideInner(point);
  out->m_bOuter = active && zone.IsInsideOuter(point);
  out->m_fOuterFade = out->m_bOuter ? zone.GetWeightAt(point) : 0.0f;
  out->m_fFadeIn = zone.m_fFadeIn;
  out->m_fFadeOut = zone.m_fFadeOut;
  out->m_pxSettings = SettingsOf(zone);
  ShowChange(client, *out);
}

int32_t Count() { return static_cast<int32_t>(Kovan_FogZone_GetClients().size()); }

bool At(int32_t index, const Kovan_Vector3& point, Kovan_EnvZoneView* out) {
  // The bounds are checked against the current client count, so an index kept from before a client
  // left is refused or may name another zone.
  if (index < 0 || index >= Count()) return false;
  View(*Kovan_FogZone_GetClients()[static_cast<size_t>(index)], point, out);
  return true;
}

bool Find(uint32_t id, const Kovan_Vector3& point, Kovan_EnvZoneView* out) {
  const Kovan_FogZoneClient* client = Kovan_FogZone_FindClient(id);
  if (client == nullptr) return false;
  View(*client, point, out);
  return true;
}

bool g_bInstalled = false;

}  // namespace

void Kovan_FogZoneLinks_Install() {
  Kovan_EnvFade_ZoneLink link;
  link.count = &Count;
  link.at = &At;
  link.find = &Find;
  // The flag takes the setter's answer, so a refused link reads as not installed.
  g_bInstalled = Kovan_EnvFade_SetZoneLink(link);
}

void Kovan_FogZoneLinks_Remove() {
  // The link goes before the maps are cleared, because the views it hands out point into the
  // settings map.
  Kovan_EnvFade_SetZoneLink({});
  Built().clear();
  Shown().clear();
  g_bInstalled = false;
}

bool Kovan_FogZoneLinks_Installed() { return g_bInstalled; }
