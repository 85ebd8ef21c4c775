/*
 * Drives the engine's force feedback for the game and follows one rumble, the level start's, to
 * report on it. Playing stores the player index in a shared record, each update raises that
 * record's highest levels, and the record is closed when the pattern ends or everything is
 * stopped.
 */
#include "game/world/BH_Vibration.h"

#include <algorithm>
#include <cstdio>

#include "engine/gui/feedback/Kovan_ForceFeedback.h"
#include "game/flow/BH_Seams.h"
#include "game/options/BH_VibrationEffects.h"

namespace {

constexpr int32_t kLevelStartPattern = 3;

struct LevelStartRumble {
  // Negative means no rumble is being followed, so updates sample nothing and no report is
  // printed.
  int32_t player = -1;
  int32_t frames = 0;
  float highest[2] = {};
};

LevelStartRumble g_xLevelStart;

void Report(const char* outcome) {
  std::printf("rumble: pattern %d %s after %d frames, highest motor levels %.2f %.2f\n", kLevelStartPattern,
              outcome, g_xLevelStart.frames, g_xLevelStart.highest[0], g_xLevelStart.highest[1]);
}

}  // namespace

void BH_Vibration_Reset() {
  if (Kovan_ForceFeedback_IsInitialised()) {
    Kovan_ForceFeedback_Reset();
  } else {
    Kovan_ForceFeedback_Init();
  }
  // One controller is supported; no entity yet for positional effects to measure from.
  Kovan_ForceFeedback_SetListener(0, kKovanForceFeedbackNoListener);
  g_xLevelStart = {};
}

void BH_Vibration_Clear() {
  // Runs ahead of the initialised test, so the game's own effects are dropped even when force
  // feedback was not started.
  BH_VibrationEffects_Clear();
  if (!Kovan_ForceFeedback_IsInitialised()) return;
  Kovan_ForceFeedback_ClearListener(0);
  Kovan_ForceFeedback_Shutdown();
  g_xLevelStart = {};
}

void BH_Vibration_PlayLevelStart() {
  g_xLevelStart = {};
  g_xLevelStart.player = Kovan_ForceFeedback_Play(Kovan_ForceFeedback_GetBuiltinPreset(kLevelStartPattern), 1, 1,
                                                  1.0f, 0.0f, 1.0f, false);
}

void BH_Vibration_StopAll() {
  // Reported before the index is cleared, and only for a rumble still being followed, so a second
  // stop prints nothing.
  if (g_xLevelStart.player >= 0) Report("stopped");
  if (Kovan_ForceFeedback_IsInitialised()) Kovan_ForceFeedback_StopAll();
  g_xLevelStart.player = -1;
}

void BH_Vibration_Update() {
  if (!Kovan_ForceFeedback_IsInitialised()) return;
  Kovan_ForceFeedback_Update();
  BH_VibrationEffects_Update(false, BH_Seams_Get().m_pxPlatform->GetGameFrameTime());
  if (g_xLevelStart.player < 0) return;
  float levels[2] = {};
  Kovan_ForceFeedback_GetMotorLevels(&levels[0], &levels[1]);
  for (int motor = 0; motor < 2; ++motor) {
    // Sampled before the test for the end, so the last step counts too: levels 0.2, 0.7, 0.4 leave
    // 0.7.
    g_xLevelStart.highest[motor] = std::max(g_xLevelStart.highest[motor], levels[motor]);
  }
  ++g_xLevelStart.frames;
  if (Kovan_ForceFeedback_IsPlaying(g_xLevelStart.player)) return;
  Report("ended");
  g_xLevelStart.player = -1;
}
