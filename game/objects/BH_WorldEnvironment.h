#pragma once
// The level's weather and atmosphere state: the fog it blends towards over time, whether
// the weather runs and which weather texture shows, and the weather effect's template.
// Changes arrive as message 0x804A, taken only from the host (a host takes its own); the
// special-effects manager steps the blend and the weather effect (one per view, following
// its camera) in its main pass and empties the state in its reset and shutdown. A camera
// inside one of the level's indoor zones fades its weather ring out and stops its weather
// effect, and the entities listed for the zones it stands in are switched on (the others
// off). The level's "wthr" chunk carries the ring's settings, the zones and their
// entities; the manager's weather-ring step draws the ring.
// Main thread only.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/objects/BH_WeatherRing.h"

class Kovan_VolumeShapeList;
struct Kovan_Message;
struct BH_WeatherSettings;

inline constexpr uint16_t kBHMsgWorldEnvironment = 0x804A;
// The first word (not read) and nine more.
inline constexpr uint32_t kBHWorldEnvironmentPayloadBytes = 40;

enum : uint32_t {
  kBHEnvNewWeatherEffect = 0x1,
  kBHEnvNewWeatherTexture = 0x2,
  kBHEnvSetWeather = 0x4,
  kBHEnvWeatherOn = 0x8,
  kBHEnvSetFog = 0x10,
  kBHEnvFogOn = 0x20,
  kBHEnvFogNear = 0x40,
  kBHEnvFogFar = 0x80,
  kBHEnvFogColour = 0x100,
  kBHEnvFogFactor = 0x200,
  kBHEnvFogDensity = 0x400,
};

struct BH_EnvironmentSettings {
  float m_fFogNear = 0.0f;
  float m_fFogFar = 0.0f;
  uint32_t m_uFogColour = 0;  // ARGB
  float m_fFogFactor = 0.0f;
  float m_fFogDensity = 0.0f;

  // Each value from `from` to `to` by t (kept where they agree or t <= 0, `to` from t = 1);
  // the colour's bytes blend and round.
  static BH_EnvironmentSettings Blend(const BH_EnvironmentSettings& from, const BH_EnvironmentSettings& to, float t);
  // Into the global fog, and back.
  void Apply() const;
  static BH_EnvironmentSettings ReadCurrent();
};

inline constexpr int32_t kBHEnvironmentViews = 4;
// Subtracted from the camera's y (y points down): the weather effect sits above it.
inline constexpr float kBHWeatherEffectOffset = 2.0f;
// Added to the camera's y: the ring's origin below it.
inline constexpr float kBHWeatherRingOffset = 2.0f;
// The zones' entities switched on at once, at most.
inline constexpr size_t kBHMostZoneEntities = 16;

struct BH_WorldEnvironmentState {
  uint32_t m_uWeatherTemplate = 0;
  uint32_t m_auWeatherEffects[kBHEnvironmentViews] = {};  // particle effect handles
  BH_EnvironmentSettings m_xTarget;
  BH_EnvironmentSettings m_xPrevious;
  bool m_bTargetTaken = false;  // the target began from the current fog
  float m_fBlendTime = 0.0f;
  float m_fBlendElapsed = 0.0f;
  bool m_bWeatherOn = false;
  bool m_bWeatherWasOn = false;
  BH_WeatherRingSettings m_xRing;  // with the current and previous weather texture
  bool m_bRingReady = false;
  bool m_abIndoors[kBHEnvironmentViews] = {};
  float m_afOutdoorFade[kBHEnvironmentViews] = {};  // 0 indoors .. 1 outdoors
  std::vector<std::vector<uint32_t>> m_axZoneEntities;  // per indoor zone
  std::vector<uint32_t> m_auActiveEntities;             // switched on by a camera in their zone
};

const BH_WorldEnvironmentState& BH_WorldEnvironment_Get();
// False (and counted) for a payload too short or from a machine that is not the host.
bool BH_WorldEnvironment_HandleMessage(const Kovan_Message& message);
uint32_t BH_WorldEnvironment_RefusedCount();
// The weather effects follow the views' cameras; the blend steps by the frame's game time.
void BH_WorldEnvironment_Update(float dt);
void BH_WorldEnvironment_Reset();
// The ring in every view outdoors while the weather runs or fades; the views drawn.
int32_t BH_WorldEnvironment_DrawRing();
// Drops from the zones' lists the entities that no longer exist.
void BH_WorldEnvironment_PruneZoneEntities();
// The level's weather record and its volumes become the live state (the ring made again
// at the next update); the record takes the live state back before it is written.
void BH_WorldEnvironment_TakeLevelWeather(const BH_WeatherSettings& record, const Kovan_VolumeShapeList& zones);
void BH_WorldEnvironment_StoreLevelWeather(BH_WeatherSettings* record);
const Kovan_VolumeShapeList& BH_WorldEnvironment_GetZones();
// The manager's steps for the world environment.
void BH_WorldEnvironment_Install();
void BH_WorldEnvironment_Remove();
