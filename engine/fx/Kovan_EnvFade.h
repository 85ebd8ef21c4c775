#pragma once
// Volume-driven fades: every frame each environment zone around the camera gets a weight
// that eases towards how deeply the camera is inside it (up over its fade-in time, down
// over its fade-out time); higher priorities take their weight first and the lower ones
// share what the running sum leaves; each zone's settings are blended with its weight
// into one list for the frame, which is then applied. The zones themselves belong to the
// zone entity type, which installs the link that answers for them. Main thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/math/Kovan_Vector.h"
#include "engine/render/lighting/Kovan_Fog.h"

class Kovan_EnvSetting {
 public:
  explicit Kovan_EnvSetting(uint32_t kind) : m_uKind(kind) {}
  virtual ~Kovan_EnvSetting() = default;
  virtual void Apply() {}
  // Whether this setting took the other in with the weight (the other is then dropped).
  virtual bool BlendFrom(const Kovan_EnvSetting& other, float weight) {
    (void)other;
    (void)weight;
    return false;
  }
  virtual std::unique_ptr<Kovan_EnvSetting> Copy() const = 0;
  uint32_t Kind() const { return m_uKind; }

 private:
  uint32_t m_uKind;
};

inline constexpr uint32_t kKovanEnvSettingFog = 0x857FD94Bu;

class Kovan_EnvSetting_Fog : public Kovan_EnvSetting {
 public:
  Kovan_EnvSetting_Fog() : Kovan_EnvSetting(kKovanEnvSettingFog) {}
  explicit Kovan_EnvSetting_Fog(const Kovan_FogSettings& fog) : Kovan_EnvSetting(kKovanEnvSettingFog), m_xFog(fog) {}
  // The global fog becomes this one.
  void Apply() override;
  bool BlendFrom(const Kovan_EnvSetting& other, float weight) override;
  std::unique_ptr<Kovan_EnvSetting> Copy() const override;

  Kovan_FogSettings m_xFog;
};

using Kovan_EnvSettings = std::vector<std::unique_ptr<Kovan_EnvSetting>>;

// One zone as the camera's point sees it. Inner and outer already say false for a zone
// that is disabled or out of range.
struct Kovan_EnvZoneView {
  uint32_t m_uId = 0;
  int32_t m_iPriority = 0;
  bool m_bInner = false;
  bool m_bOuter = false;
  float m_fOuterFade = 0.0f;  // the zone's fade factor at the point, inside its outer shapes
  float m_fFadeIn = 0.0f;     // seconds
  float m_fFadeOut = 0.0f;
  const Kovan_EnvSettings* m_pxSettings = nullptr;
};

struct Kovan_EnvFade_ZoneLink {
  int32_t (*count)() = nullptr;
  // False for an index without a zone.
  bool (*at)(int32_t index, const Kovan_Vector3& point, Kovan_EnvZoneView* out) = nullptr;
  // False when no zone of the id exists.
  bool (*find)(uint32_t id, const Kovan_Vector3& point, Kovan_EnvZoneView* out) = nullptr;
};
// Refused (false) unless every entry is given; the empty table removes it.
bool Kovan_EnvFade_SetZoneLink(const Kovan_EnvFade_ZoneLink& link);

struct Kovan_EnvFadeRecord {
  int32_t m_iPriority = 0;
  float m_fWeight = 0.0f;  // as applied in the last update, after the sharing
  bool m_bAlive = true;
};

// With zones: the base fog into the global fog, then the zones at the current camera.
void Kovan_EnvFade_Update();
void Kovan_EnvFade_UpdateAtPoint(const Kovan_Vector3& point, float dt);
void Kovan_EnvFade_Clear();
// The zones' records by id.
const std::map<uint32_t, Kovan_EnvFadeRecord>& Kovan_EnvFade_GetRecords();
