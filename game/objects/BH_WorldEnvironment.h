#pragma once
// The level's weather and atmosphere state: the fog it blends towards over time, whether
// the weather runs and which weather texture shows, and the weather effect's template.
// Changes arrive as message 0x804A, taken only from the host (a host takes its own); the
// special-effects manager steps the blend and the weather effect (one per view, following
// its camera) in its main pass and empties the state in its reset and shutdown. The
// weather ring and the indoor zones are still to come, so every camera is outdoors.
// Main thread only.

#include <cstdint>

struct Kovan_Message;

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

struct BH_WorldEnvironmentState {
  uint32_t m_uWeatherTemplate = 0;
  uint32_t m_auWeatherEffects[kBHEnvironmentViews] = {};  // particle effect handles
  BH_EnvironmentSettings m_xTarget;
  BH_EnvironmentSettings m_xPrevious;
  float m_fBlendTime = 0.0f;
  float m_fBlendElapsed = 0.0f;
  bool m_bWeatherOn = false;
  bool m_bWeatherWasOn = false;
  int32_t m_iTexture = 0;
  int32_t m_iPreviousTexture = 0;
};

const BH_WorldEnvironmentState& BH_WorldEnvironment_Get();
// False (and counted) for a payload too short or from a machine that is not the host.
bool BH_WorldEnvironment_HandleMessage(const Kovan_Message& message);
uint32_t BH_WorldEnvironment_RefusedCount();
// The weather effects follow the views' cameras; the blend steps by the frame's game time.
void BH_WorldEnvironment_Update(float dt);
void BH_WorldEnvironment_Reset();
// The manager's steps for the world environment.
void BH_WorldEnvironment_Install();
void BH_WorldEnvironment_Remove();
