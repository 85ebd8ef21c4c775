#include "engine/app/input/Kovan_InputRumble.h"

#include <algorithm>

#include "engine/app/input/Kovan_InputPad.h"
#include "platform/input/Kovan_PlatformPads.h"
#include "platform/input/Kovan_PlatformXInput.h"

namespace {

constexpr float kMotorSpeedScale = 65535.0f;
constexpr float kEffectGainScale = 10000.0f;
constexpr uint32_t kInfinite = 0xFFFFFFFF;
// A pad that answers "busy" for ever must not hang the frame.
constexpr int32_t kMaxBusyRetries = 8;

constexpr Kovan_RumbleSegment kRise{0, 0, 1.0f, 0.0f, 2.5f, 1};

// The four patterns' curves; tween handles are filled in by Kovan_Input_InitRumble.
constexpr Kovan_RumbleCurve kNoCurve{};
const Kovan_RumblePattern kPatternCurves[kKovanRumblePatterns] = {
    {{kNoCurve, {1, {kRise}}}},
    {{kNoCurve, {1, {{1, 1, 0.75f, 0.0f, 1.0f, 1}}}}},
    {{{2, {kRise, {1, 1, 1.0f, 0.0f, 1.0f, 1}}}, {2, {kRise, {1, 1, 1.0f, 0.0f, 0.5f, 1}}}}},
    {{kNoCurve,
      {3, {{0, 0, 0.0f, 0.0f, 5.0f, 1}, {0, 0, 0.3f, 0.0f, 2.0f, 1}, {0, 0, 0.0f, 0.0f, 1.0f, 1}}}}},
};

struct Rumble {
  float strengths[2] = {};
  bool capable[kKovanXInputUsers] = {};
  Kovan_DI_Effect* effect = nullptr;
  Kovan_RumblePattern patterns[kKovanRumblePatterns];
  Kovan_TweenService tweens;
};

Rumble g_rumble;

int32_t MakeTween(const Kovan_RumbleCurve& curve) {
  if (curve.segmentCount == 0 || g_rumble.tweens.create == nullptr) return kKovanRumbleNoTween;
  const int32_t tween = g_rumble.tweens.create(curve.segments[0]);
  if (tween == kKovanRumbleNoTween || g_rumble.tweens.append == nullptr) return tween;
  for (int32_t i = 1; i < curve.segmentCount; ++i) g_rumble.tweens.append(tween, curve.segments[i]);
  return tween;
}

void BuildPatterns() {
  for (int32_t pattern = 0; pattern < kKovanRumblePatterns; ++pattern) {
    g_rumble.patterns[pattern] = kPatternCurves[pattern];
    for (int motor = 0; motor < 2; ++motor) {
      g_rumble.patterns[pattern].tweens[motor] = MakeTween(kPatternCurves[pattern].motors[motor]);
    }
  }
}

void FindCapableUsers() {
  for (uint32_t user = 0; user < kKovanXInputUsers; ++user) {
    Kovan_XInput_Capabilities capabilities;
    g_rumble.capable[user] =
        Kovan_XInput_GetCapabilities(user, kKovanXInputFlagGamepad, &capabilities) == kKovanXInputSuccess &&
        capabilities.vibration.leftMotorSpeed > 0 && capabilities.vibration.rightMotorSpeed > 0;
  }
}

void CreateEffect() {
  Kovan_DI_Device* device = Kovan_Input_GetActivePad().device;
  if (device == nullptr || g_rumble.effect != nullptr) return;
  Kovan_DI_ConstantForce force;
  force.duration = kInfinite;
  force.gain = 10000;
  force.triggerButton = kInfinite;
  force.axisCount = 1;
  force.direction = 0;
  force.magnitude = 10000;
  force.cartesian = true;
  force.objectOffsets = true;
  g_rumble.effect = Kovan_DI_CreateConstantForce(device, force);
}

uint16_t MotorSpeed(float strength) { return static_cast<uint16_t>(strength * kMotorSpeedScale); }

void SetMotors(uint32_t user, uint16_t first, uint16_t second, bool retryWhileBusy) {
  const Kovan_XInput_Vibration vibration{first, second};
  for (int32_t attempt = 0; attempt < kMaxBusyRetries; ++attempt) {
    if (Kovan_XInput_SetState(user, &vibration) != kKovanXInputBusy || !retryWhileBusy) return;
  }
}

}  // namespace

void Kovan_Input_SetTweenService(const Kovan_TweenService& service) { g_rumble.tweens = service; }

const Kovan_RumblePattern* Kovan_Input_GetRumblePattern(int32_t pattern) {
  return pattern >= 1 && pattern <= kKovanRumblePatterns ? &g_rumble.patterns[pattern - 1] : nullptr;
}

void Kovan_Input_SetRumbleStrengths(float first, float second) {
  g_rumble.strengths[0] = std::clamp(first, 0.0f, 1.0f);
  g_rumble.strengths[1] = std::clamp(second, 0.0f, 1.0f);
}

bool Kovan_Input_IsRumbleCapable(int32_t user) {
  return user >= 0 && user < static_cast<int32_t>(kKovanXInputUsers) && g_rumble.capable[user];
}

void Kovan_Input_InitRumble() {
  BuildPatterns();
  FindCapableUsers();
  CreateEffect();
}

void Kovan_Input_ApplyRumble() {
  for (uint32_t user = 0; user < kKovanXInputUsers; ++user) {
    if (g_rumble.capable[user]) {
      SetMotors(user, MotorSpeed(g_rumble.strengths[0]), MotorSpeed(g_rumble.strengths[1]), false);
    }
  }
  if (g_rumble.effect == nullptr) return;
  if (g_rumble.strengths[0] > 0.0f) {
    Kovan_DI_SetEffectGain(g_rumble.effect, static_cast<uint32_t>(g_rumble.strengths[0] * kEffectGainScale));
    if (!Kovan_DI_IsEffectPlaying(g_rumble.effect)) Kovan_DI_StartEffect(g_rumble.effect, 1, 0);
  } else {
    Kovan_DI_StopEffect(g_rumble.effect);
  }
}

void Kovan_Input_StopRumble() {
  for (uint32_t user = 0; user < kKovanXInputUsers; ++user) {
    if (g_rumble.capable[user]) SetMotors(user, 0, 0, true);
  }
  if (g_rumble.effect != nullptr) Kovan_DI_StopEffect(g_rumble.effect);
}

void Kovan_Input_ShutdownRumble() {
  Kovan_Input_StopRumble();
  Kovan_Input_ReleaseRumbleEffect();
}

void Kovan_Input_RestartRumble() {
  Kovan_Input_ShutdownRumble();
  Kovan_Input_InitRumble();
}

void Kovan_Input_ReleaseRumbleEffect() {
  if (g_rumble.effect == nullptr) return;
  Kovan_DI_StopEffect(g_rumble.effect);
  Kovan_DI_ReleaseEffect(g_rumble.effect);
  g_rumble.effect = nullptr;
}
