/*
 * Turns presets into pad vibration, frame by frame. Starting a play takes a record from the global
 * or the positional pool and points it at a preset; the update then advances each active record's
 * tracks through the tween code and sums their levels in g_feedback.motors, which go to the input
 * layer. Players point at presets and presets at tweens, so all three must be emptied together.
 * Init has to run before a play can start, and without a listener set at least once the levels
 * sent stay zero.
 */
#include "engine/gui/feedback/Kovan_ForceFeedback.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/app/input/Kovan_InputRumble.h"
#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/core/containers/Kovan_HandlePool.h"
#include "engine/gui/feedback/Kovan_Tween.h"
#include "engine/world/entity/Kovan_ClientEntity.h"
#include "engine/world/entity/Kovan_EntityTables.h"

namespace {

constexpr int32_t kPoolBlock = 16;
constexpr int32_t kMotors = 2;

enum class PlayerKind : int32_t { Global = 0, Positional = 1 };

// One running play. The preset is borrowed, not copied, so a record passed in by game code must
// stay alive until the play ends or is stopped. The tracks are the play's own, which lets many
// players share one preset.
struct Player {
  const Kovan_ForceFeedback_Preset* preset = nullptr;
  Kovan_TweenOutput output;
  bool paused = false;
  // False until the first update, which then runs with a time of 0.
  bool started = false;
  // Counts the current play too: 1 means this is the last one. Values below 0 are never counted
  // down, and 0 keeps the player idle.
  int32_t playsLeft = 0;
  PlayerKind kind = PlayerKind::Global;
  Kovan_TweenTrack tracks[kMotors];
  Kovan_Vector3 position;
  float outerRadius = 0.0f;
  float innerRadius = 0.0f;
};

using PlayerPool = Kovan_HandlePool<Player, kPoolBlock>;

struct Listener {
  uint32_t guid = kKovanForceFeedbackNoListener;
  // Nothing vibrates before a listener has been set once.
  float levelScale = 0.0f;
};

struct ForceFeedback {
  PlayerPool* globals = nullptr;
  PlayerPool* positionals = nullptr;
  Kovan_HandlePool<Kovan_ForceFeedback_Preset, kPoolBlock>* presets = nullptr;
  const Kovan_ForceFeedback_Preset* builtins[kKovanRumblePatterns] = {};
  Listener listener;
  float motors[kMotors] = {};
  bool initialised = false;
};

ForceFeedback g_feedback;

// The pads' patterns become presets of the preset pool.
void BuildBuiltinPresets() {
  for (int32_t pattern = 1; pattern <= kKovanRumblePatterns; ++pattern) {
    const Kovan_RumblePattern* source = Kovan_Input_GetRumblePattern(pattern);
    // The handle is dropped on purpose of lookup only: these presets are not released one by one
    // but go when the whole pool is cleared or deleted.
    Kovan_ForceFeedback_Preset* preset = g_feedback.presets->Find(g_feedback.presets->Take());
    if (preset != nullptr && source != nullptr) {
      for (int32_t motor = 0; motor < kMotors; ++motor) preset->motors[motor] = Kovan_Tween_Find(source->tweens[motor]);
    }
    // Patterns are numbered from 1 and the array from 0. A null is stored when no preset could be
    // taken, and GetBuiltinPreset then returns it.
    g_feedback.builtins[pattern - 1] = preset;
  }
}

void StartTracks(Player* player) {
  for (int32_t motor = 0; motor < kMotors; ++motor) {
    Kovan_Tween_RestartTrack(player->preset->motors[motor], &player->tracks[motor]);
  }
}

int32_t StartPlayer(PlayerPool* pool, const Kovan_ForceFeedback_Preset* preset, int32_t plays, float maximum,
                    float minimum, float rateScale, bool paused) {
  if (pool == nullptr || preset == nullptr) return kKovanNoHandle;
  const int32_t handle = pool->Take();
  Player* player = pool->Find(handle);
  if (player == nullptr) return kKovanNoHandle;
  player->preset = preset;
  // The output takes minimum before maximum, the reverse of this function's parameters. Swapping
  // them would compile and turn the levels upside down.
  player->output = {minimum, maximum, rateScale};
  player->paused = paused;
  player->playsLeft = plays;
  StartTracks(player);
  return handle;
}

// -1 when there is no listener entity to measure from.
float ListenerDistance(const Kovan_Vector3& position) {
  if (g_feedback.listener.guid == kKovanForceFeedbackNoListener) return -1.0f;
  // The entity is looked up on each call, so no pointer is kept that could outlive it. A
  // dynamic_cast of null gives null, so one check covers both a missing entity and one of another
  // type.
  auto* entity = dynamic_cast<Kovan_ClientEntity*>(Kovan_Entity_FindClient(g_feedback.listener.guid));
  Kovan_Vector3 listener;
  if (entity == nullptr || !entity->GetPosition(&listener)) return -1.0f;
  return (listener - position).Length();
}

// What a track's level adds at this distance: all of it inside the inner radius, fading
// to nothing at the outer one.
float Attenuated(const Player& player, float distance, float level) {
  if (player.kind == PlayerKind::Global) return level;
  // This test has to come before the inner radius one: the -1 for no listener is below any normal
  // radius and would otherwise count as full strength.
  if (distance < 0.0f || distance >= player.outerRadius) return 0.0f;
  if (distance <= player.innerRadius) return level;
  // The fade is taken off the level and not multiplied in. With radii 10 and 2, distance 6 and
  // level 0.75 it gives 0.5 + (0.75 - 1) = 0.25, and the same level is already silent at distance
  // 8. The divisor is above zero, because distance lies strictly between the radii here.
  const float faded = (player.outerRadius - distance) / (player.outerRadius - player.innerRadius) + (level - 1.0f);
  return faded > 0.0f ? faded : 0.0f;
}

// Advances both tracks; true while one still runs. `unused` gets the least time a track
// that ended did not use.
bool AdvanceTracks(Player* player, float t, float distance, float* unused) {
  bool running = false;
  *unused = t;
  for (int32_t motor = 0; motor < kMotors; ++motor) {
    const Kovan_Tween* tween = player->preset->motors[motor];
    if (tween == nullptr) continue;
    const float level = Kovan_Tween_AdvanceTrack(*tween, player->output, t, &player->tracks[motor]);
    // An end met exactly leaves no time over: minus zero, which ends the track too.
    if (!std::signbit(level)) {
      g_feedback.motors[motor] += Attenuated(*player, distance, level);
      // Set even when the attenuated level is 0, so a positional play out of range still runs
      // through its time and ends.
      running = true;
    } else {
      *unused = std::min(*unused, -level);
    }
  }
  return running;
}

void UpdatePlayer(PlayerPool* pool, int32_t handle, Player* player, float dt) {
  if (player->paused || player->playsLeft == 0) return;
  // The first update uses no time, so a play is felt from its very start and not from one frame
  // in.
  float t = player->started ? dt : 0.0f;
  player->started = true;
  const float distance = player->kind == PlayerKind::Positional ? ListenerDistance(player->position) : 0.0f;
  // One frame may span several plays. With a 0.1 s tween at normal rate, 3 plays and 0.25 s to
  // spend, the passes leave 0.15 and then 0.05 s, and the third play is 0.05 s in when the loop
  // returns.
  for (bool restarted = false;; restarted = true) {
    float unused = 0.0f;
    if (AdvanceTracks(player, t, distance, &unused)) return;
    if (player->playsLeft == 1) {
      // The record must not be touched after this, hence the return. ForEach has to allow the
      // visited handle to be released.
      pool->Release(handle);
      return;
    }
    if (player->playsLeft > 1) --player->playsLeft;
    StartTracks(player);
    // A play that used none of the time (no tweens, or tweens of no length) waits for
    // the next frame instead of restarting without end.
    if (restarted && unused >= t) return;
    t = unused;
  }
}

void UpdatePool(PlayerPool* pool, float dt) {
  if (pool == nullptr) return;
  pool->ForEach([pool, dt](int32_t handle, Player& player) { UpdatePlayer(pool, handle, &player, dt); });
}

void DestroyPools() {
  delete g_feedback.globals;
  delete g_feedback.positionals;
  delete g_feedback.presets;
  g_feedback.globals = g_feedback.positionals = nullptr;
  g_feedback.presets = nullptr;
  // These pointed into the preset pool just deleted.
  std::fill(std::begin(g_feedback.builtins), std::end(g_feedback.builtins), nullptr);
  Kovan_Tween_DestroyPools();
}

}  // namespace

void Kovan_ForceFeedback_Init() {
  // The tween pools come first and the presets last: BuildBuiltinPresets looks up the patterns'
  // tweens by handle, so both pools and patterns must be ready.
  Kovan_Tween_CreatePools();
  if (g_feedback.globals == nullptr) g_feedback.globals = new (std::nothrow) PlayerPool();
  if (g_feedback.positionals == nullptr) g_feedback.positionals = new (std::nothrow) PlayerPool();
  if (g_feedback.presets == nullptr) {
    g_feedback.presets = new (std::nothrow) Kovan_HandlePool<Kovan_ForceFeedback_Preset, kPoolBlock>();
  }
  Kovan_Input_InitRumble();
  if (g_feedback.presets != nullptr) BuildBuiltinPresets();
  g_feedback.listener.guid = kKovanForceFeedbackNoListener;
  g_feedback.initialised = true;
}

void Kovan_ForceFeedback_Reset() {
  Kovan_ForceFeedback_StopAll();
  if (g_feedback.globals != nullptr) g_feedback.globals->Clear();
  if (g_feedback.positionals != nullptr) g_feedback.positionals->Clear();
  if (g_feedback.presets != nullptr) g_feedback.presets->Clear();
  // Tweens go after the players and presets that point at them. The pads' patterns are then
  // restarted before the presets are rebuilt from them, and a preset pointer obtained earlier must
  // be fetched again.
  Kovan_Tween_ClearPools();
  Kovan_Input_RestartRumble();
  if (g_feedback.presets != nullptr) BuildBuiltinPresets();
  g_feedback.listener.guid = kKovanForceFeedbackNoListener;
}

void Kovan_ForceFeedback_Shutdown() {
  Kovan_ForceFeedback_StopAll();
  DestroyPools();
  g_feedback.listener.guid = kKovanForceFeedbackNoListener;
  Kovan_Input_ShutdownRumble();
  g_feedback.initialised = false;
}

bool Kovan_ForceFeedback_IsInitialised() { return g_feedback.initialised; }

const Kovan_ForceFeedback_Preset* Kovan_ForceFeedback_GetBuiltinPreset(int32_t pattern) {
  return pattern >= 1 && pattern <= kKovanRumblePatterns ? g_feedback.builtins[pattern - 1] : nullptr;
}

void Kovan_ForceFeedback_SetListener(int32_t controller, uint32_t listenerGuid) {
  if (controller != 0) return;
  // Also raises levelScale from 0 to 1, which lets global players be felt as well.
  g_feedback.listener = {listenerGuid, 1.0f};
}

void Kovan_ForceFeedback_ClearListener(int32_t controller) {
  // levelScale stays as it is, so global players go on vibrating while positional ones fall
  // silent.
  if (controller == 0) g_feedback.listener.guid = kKovanForceFeedbackNoListener;
}

int32_t Kovan_ForceFeedback_Play(const Kovan_ForceFeedback_Preset* preset, int32_t controllerCount, int32_t plays,
                                 float maximum, float minimum, float rateScale, bool paused) {
  if (controllerCount != 1) return kKovanNoHandle;
  return StartPlayer(g_feedback.globals, preset, plays, maximum, minimum, rateScale, paused);
}

int32_t Kovan_ForceFeedback_PlayAt(const Kovan_ForceFeedback_Preset* preset, const Kovan_Vector3& position,
                                   float outerRadius, float innerRadius, int32_t plays, float maximum, float minimum,
                                   float rateScale, bool paused) {
  const int32_t handle = StartPlayer(g_feedback.positionals, preset, plays, maximum, minimum, rateScale, paused);
  if (Player* player = g_feedback.positionals != nullptr ? g_feedback.positionals->Find(handle) : nullptr) {
    // Set after StartPlayer, which knows nothing of position. No update can come between, as all
    // of this runs on the main thread.
    player->kind = PlayerKind::Positional;
    player->position = position;
    player->outerRadius = outerRadius;
    player->innerRadius = innerRadius;
  }
  return handle;
}

bool Kovan_ForceFeedback_IsPlaying(int32_t player) {
  // Tells whether the handle is live, not whether the pad shakes: a paused player or one started
  // with 0 plays also counts until it is stopped.
  return g_feedback.globals != nullptr && g_feedback.globals->Find(player) != nullptr;
}

bool Kovan_ForceFeedback_IsPlayingAt(int32_t player) {
  return g_feedback.positionals != nullptr && g_feedback.positionals->Find(player) != nullptr;
}

void Kovan_ForceFeedback_Stop(int32_t player) {
  if (g_feedback.globals != nullptr) g_feedback.globals->Release(player);
}

void Kovan_ForceFeedback_StopAt(int32_t player) {
  if (g_feedback.positionals != nullptr) g_feedback.positionals->Release(player);
}

void Kovan_ForceFeedback_PauseAt(int32_t player) {
  if (Player* record = g_feedback.positionals != nullptr ? g_feedback.positionals->Find(player) : nullptr) {
    // The tracks keep their phase, so resuming carries on from the same point.
    record->paused = true;
  }
}

void Kovan_ForceFeedback_ResumeAt(int32_t player) {
  if (Player* record = g_feedback.positionals != nullptr ? g_feedback.positionals->Find(player) : nullptr) {
    record->paused = false;
  }
}

void Kovan_ForceFeedback_StopAll() {
  for (PlayerPool* pool : {g_feedback.globals, g_feedback.positionals}) {
    if (pool != nullptr) pool->ForEach([pool](int32_t handle, Player&) { pool->Release(handle); });
  }
  g_feedback.motors[0] = g_feedback.motors[1] = 0.0f;
  Kovan_Input_StopRumble();
}

void Kovan_ForceFeedback_Update() { Kovan_ForceFeedback_UpdateBy(Kovan_Time_GetClock().realFrameTime); }

void Kovan_ForceFeedback_UpdateBy(float dt) {
  // Players add to these levels, so last frame's sum must be cleared first.
  g_feedback.motors[0] = g_feedback.motors[1] = 0.0f;
  UpdatePool(g_feedback.globals, dt);
  UpdatePool(g_feedback.positionals, dt);
  // Clamped after summing: two players at 0.7 and 0.6 give 1.3, sent as 1.
  for (float& level : g_feedback.motors) level = std::clamp(level * g_feedback.listener.levelScale, 0.0f, 1.0f);
  Kovan_Input_SetRumbleStrengths(g_feedback.motors[0], g_feedback.motors[1]);
  Kovan_Input_ApplyRumble();
}

// Both pointers are written without a check, so neither may be null.
void Kovan_ForceFeedback_GetMotorLevels(float* first, float* second) {
  *first = g_feedback.motors[0];
  *second = g_feedback.motors[1];
}
