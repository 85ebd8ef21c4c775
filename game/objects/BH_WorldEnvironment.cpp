#include "game/objects/BH_WorldEnvironment.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/fx/Kovan_PFX_Effect.h"
#include "engine/fx/Kovan_PFX_EffectTable.h"
#include "engine/fx/Kovan_SpecialFX.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "engine/render/lighting/Kovan_Fog.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_NetSession.h"
#include "game/objects/BH_SenderChecks.h"

namespace {

BH_WorldEnvironmentState g_xState;
uint32_t g_uRefused = 0;

float Mix(float from, float to, float t) {
  if (from == to || t <= 0.0f) return from;
  if (t >= 1.0f) return to;
  return from * (1.0f - t) + to * t;
}

uint32_t MixColour(uint32_t from, uint32_t to, float t) {
  uint32_t out = 0;
  for (int shift = 24; shift >= 0; shift -= 8) {
    const float a = static_cast<float>((from >> shift) & 0xFFu) / 255.0f;
    const float b = static_cast<float>((to >> shift) & 0xFFu) / 255.0f;
    const auto byte = static_cast<uint32_t>(std::lround((a + (b - a) * t) * 255.0f));
    out |= std::min(byte, 255u) << shift;
  }
  return out;
}

bool Refuse() {
  ++g_uRefused;
  return false;
}

struct Payload {
  const uint8_t* m_pBytes;
  uint32_t Word(int index) const { return Kovan_LoadLittleEndian32(m_pBytes + 4 * index); }
  float Float(int index) const { return std::bit_cast<float>(Word(index)); }
};

void TakeFog(const Payload& p, uint32_t flags, BH_EnvironmentSettings& target) {
  if ((flags & kBHEnvFogNear) != 0) target.m_fFogNear = p.Float(5);
  if ((flags & kBHEnvFogFar) != 0) target.m_fFogFar = p.Float(6);
  if ((flags & kBHEnvFogColour) != 0) target.m_uFogColour = p.Word(7);
  if ((flags & kBHEnvFogFactor) != 0) target.m_fFogFactor = p.Float(8);
  if ((flags & kBHEnvFogDensity) != 0) target.m_fFogDensity = p.Float(9);
}

constexpr uint16_t kWeatherEffectFlags = 0x120;  // ignore visibility, hold when finished
constexpr uint32_t kNoSource = 999;

// Each view's weather effect kept above its camera: restarted when it had stopped, spawned
// for that view alone when it has none (tried again next frame when nothing spawns).
void FollowCameras() {
  BH_WorldEnvironmentState& s = g_xState;
  if (s.m_uWeatherTemplate == 0) return;
  const int32_t views = std::min(Kovan_RenderCamera_GetViewCount(), kBHEnvironmentViews);
  for (int32_t n = 0; n < views; ++n) {
    const Kovan_RenderCamera* camera = Kovan_RenderCamera_GetView(n);
    if (camera == nullptr || !camera->m_bEnabled) continue;
    const Kovan_Vector3 at{camera->m_afPosition[0], camera->m_afPosition[1] - kBHWeatherEffectOffset,
                           camera->m_afPosition[2]};
    Kovan_PFX_Effect* effect = Kovan_PFX_GetEffectTable().FindAlive(s.m_auWeatherEffects[n]);
    if (effect != nullptr) {
      if (effect->GetState() != kKovanPFXRunning) effect->Restart();
      effect->SetPosition(at, false);
      continue;
    }
    const auto flags = static_cast<uint16_t>((1u << n) + kWeatherEffectFlags);
    s.m_auWeatherEffects[n] =
        Kovan_PFX_SpawnEffectFacing(at, {0.0f, 1.0f, 0.0f}, s.m_uWeatherTemplate, nullptr, flags, kNoSource);
  }
}

void StopWeatherEffects() {
  for (uint32_t handle : g_xState.m_auWeatherEffects) Kovan_PFX_GetEffectTable().StopEffect(handle, false);
}

void StepBlend(float dt) {
  BH_WorldEnvironmentState& s = g_xState;
  if (s.m_fBlendTime <= 0.0f) return;
  s.m_fBlendElapsed += dt;
  if (s.m_fBlendElapsed > s.m_fBlendTime) {
    s.m_fBlendTime = 0.0f;
    s.m_fBlendElapsed = 0.0f;
    s.m_xTarget.Apply();
    return;
  }
  BH_EnvironmentSettings::Blend(s.m_xPrevious, s.m_xTarget, s.m_fBlendElapsed / s.m_fBlendTime).Apply();
}

}  // namespace

BH_EnvironmentSettings BH_EnvironmentSettings::Blend(const BH_EnvironmentSettings& from,
                                                     const BH_EnvironmentSettings& to, float t) {
  return {Mix(from.m_fFogNear, to.m_fFogNear, t), Mix(from.m_fFogFar, to.m_fFogFar, t),
          MixColour(from.m_uFogColour, to.m_uFogColour, t), Mix(from.m_fFogFactor, to.m_fFogFactor, t),
          Mix(from.m_fFogDensity, to.m_fFogDensity, t)};
}

void BH_EnvironmentSettings::Apply() const {
  Kovan_Fog_SetNear(m_fFogNear);
  Kovan_Fog_SetFar(m_fFogFar);
  Kovan_Fog_SetDensity(m_fFogDensity);
  Kovan_Fog_SetColour(static_cast<float>((m_uFogColour >> 16) & 0xFFu) / 255.0f,
                      static_cast<float>((m_uFogColour >> 8) & 0xFFu) / 255.0f,
                      static_cast<float>(m_uFogColour & 0xFFu) / 255.0f);
  Kovan_Fog_SetFactor(m_fFogFactor);
}

BH_EnvironmentSettings BH_EnvironmentSettings::ReadCurrent() {
  const Kovan_FogSettings& fog = Kovan_Fog_GetCurrent();
  return {fog.m_fNear, fog.m_fFar, fog.m_uPackedColour, fog.m_fFactor, fog.m_fDensity};
}

const BH_WorldEnvironmentState& BH_WorldEnvironment_Get() { return g_xState; }

bool BH_WorldEnvironment_HandleMessage(const Kovan_Message& message) {
  if (message.m_pPayload == nullptr || message.m_uLength < kBHWorldEnvironmentPayloadBytes ||
      !BH_SenderCheck_IsFromHostOrSelf(message.m_iSenderMachine, Kovan_Net_IsHost()))
    return Refuse();
  const Payload p{message.m_pPayload};
  BH_WorldEnvironmentState& s = g_xState;
  const uint32_t flags = p.Word(4);
  if ((flags & kBHEnvNewWeatherEffect) != 0) {
    s.m_uWeatherTemplate = p.Word(3);
    StopWeatherEffects();
  }
  if ((flags & kBHEnvNewWeatherTexture) != 0) {
    s.m_iPreviousTexture = s.m_iTexture;
    s.m_iTexture = static_cast<int32_t>(p.Word(2));
  }
  s.m_bWeatherWasOn = s.m_bWeatherOn;
  if ((flags & kBHEnvSetWeather) != 0) s.m_bWeatherOn = (flags & kBHEnvWeatherOn) != 0;
  if ((flags & kBHEnvSetFog) != 0) Kovan_Fog_SetEnabled((flags & kBHEnvFogOn) != 0);
  s.m_xPrevious = s.m_xTarget;
  TakeFog(p, flags, s.m_xTarget);
  s.m_fBlendTime = p.Float(1);
  s.m_fBlendElapsed = 0.0f;
  if (!(s.m_fBlendTime > 0.0f)) s.m_xTarget.Apply();
  return true;
}

uint32_t BH_WorldEnvironment_RefusedCount() { return g_uRefused; }

void BH_WorldEnvironment_Update(float dt) {
  FollowCameras();
  StepBlend(dt);
}

void BH_WorldEnvironment_Reset() {
  for (uint32_t& handle : g_xState.m_auWeatherEffects) Kovan_PFX_GetEffectTable().KillEffect(&handle);
  g_xState = {};
}

void BH_WorldEnvironment_Install() {
  Kovan_SpecialFX_SetHook(Kovan_SpecialFX_Step::StepWorldEnvironment,
                          [] { BH_WorldEnvironment_Update(Kovan_Time_GetClock().gameDelta); });
  Kovan_SpecialFX_SetHook(Kovan_SpecialFX_Step::ResetWorldEnvironment, BH_WorldEnvironment_Reset);
}

void BH_WorldEnvironment_Remove() {
  Kovan_SpecialFX_SetHook(Kovan_SpecialFX_Step::StepWorldEnvironment, nullptr);
  Kovan_SpecialFX_SetHook(Kovan_SpecialFX_Step::ResetWorldEnvironment, nullptr);
}
