// The program's own frame, as a player's machine runs it: the game started in process
// through the engine's start-up (headless, the software device at 1280 x 720, sound
// off, the sample game of the program's folder as the content root), then
// `BH_Game_Frame` after the window pump, paced by the frame clock to the game's 60
// frames a second, in two places:
//   BM_IdleFrontEndFrame  the front end's page with nothing pressed;
//   BM_LevelFrame         the sample level, started as the menu's "Play" starts it.
// The baseline BM_PacedFrameAlone is the frame clock's pacing with no frame around it:
// what waiting for the next present costs by itself. The level frame also runs 30 frames
// with the scene set in 8-bit targets: `cpu_ms_per_frame_eight_bit_scene_set` and
// `half_over_eight_bit` set its half-float scene set's cost beside them.
// BM_LevelFrameThroughTheCard (where the card backend is built) runs the same level frames
// drawn through it, `wall_over_software` and `cpu_over_software` its costs over the software
// device's just before; on a machine without a graphics card Mesa's llvmpipe draws on every
// core.
//
// Counters: `cpu_ms_per_frame` is the process's processor time per frame (every
// thread: the audio mixer's included), `frame_period_ms` the 16.7 ms a frame may take
// at 60 frames a second, and `cpu_share_of_period` their ratio (1 or more: the frame
// never sleeps, and the program takes a whole core); `wall_ms_per_frame` the frame's wall
// time, beside the 60 and 30 frames-a-second periods as `wall_over_60_hz_period` and
// `wall_over_30_hz_period`, and `drawing_threads` the threads the software device draws on
// (its band threads, KOVAN_GFX_THREADS or one fewer than the processors, and the main
// thread): `taskset -c 0-7` runs the frame on eight cores. The level frame is split by the
// world's step observer, in the main thread's processor time: `ms_world_update` (the
// simulation steps), `ms_environment_and_models` (the scene targets, the scene with the
// environment's first pass and the render objects and models, the stencil, the
// lighting with the environment's second pass, the character overlay),
// `ms_effects_and_hud` (effects passes, HUD, name tags, overlays, debug text, final) and
// `ms_gui_and_present` (everything outside the world's steps: the state frame's menus
// and console, the present, and the frame's own input and flow).
//
// Where the level frame goes (draws timed one by one, wall time over the frames, every draw
// banded): the bloom's 11 full-screen draws about 97 ms, the deferred light volumes' 3 draws
// (a pixel routine without a row routine, 1.3 M pixels) about 88 ms, the depth of field 28,
// particles 27, the darkening pass 24, the G-buffer's albedo and normal-depth draws 20 and
// 19, the sky 19, the environment pass 17, seven full-screen fixed-function blends 16 ms.
// Measured side by side on this shared machine (load 35-47 on 15 processors), before and
// after one-pixel routine samples through the level's own sampler, routine rows mixed whole
// before their pixels and channels unpacked four words at a time: process CPU 1,009-1,062
// ms a frame before, 915-988 ms after; main thread 282-295 ms before, 254-299 ms after;
// wall time 349-808 ms before, 402-1,135 ms after (the load decides it, not the change).
// Before and after the deferred light routines shade a row at a time (load 27-45 on 15
// processors): process CPU 1,095 ms a frame before, 1,077 ms after; main thread 315 ms before,
// 322 ms after; within the load's noise. The fsfx passes' figures in fsfx_bench are unchanged
// code (the bloom's Pass/3 161 ms CPU in one run, 131 ms in the next).
#include <benchmark/benchmark.h>

#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "engine/app/Kovan_PlatformWindow.h"
#include "engine/app/console/Kovan_ConsoleCommand.h"
#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/program/Kovan_App.h"
#include "engine/program/Kovan_EngineLists.h"
#include "engine/render/Kovan_PC_Effect.h"
#include "engine/world/entity/Kovan_Entity.h"
#include "game/flow/BH_ConnectionStates.h"
#include "game/flow/BH_CoreStates.h"
#include "game/flow/BH_EngineHooks.h"
#include "game/flow/BH_GameEntry.h"
#include "game/flow/BH_StateMachine.h"
#include "game/flow/BH_GameSetup.h"
#include "game/frontend/BH_FrontEnd.h"
#include "game/world/BH_World.h"
#include "platform/gfx/Kovan_D3D9Control.h"
#if KOVAN_GFX_GL
#include "platform/gfx_gl/Kovan_GlChoice.h"
#endif

namespace {

constexpr double kFramePeriodMs = 1000.0 / 60.0;
constexpr double kThirtyHzPeriodMs = 1000.0 / 30.0;
// Frames allowed for reaching a state (the logo movies play in real time first).
constexpr int kMostFramesToReach = 20000;
constexpr int kWarmUpFrames = 30;

// The seconds of a clock: a processor-time clock or the monotonic wall clock.
double ClockSeconds(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

enum Group { kUpdate, kEnvironmentAndModels, kEffectsAndHud, kOutside, kGroupCount };

Group GroupOf(BH_WorldStep step) {
  if (step <= BH_WorldStep::UpdateEnd) return kUpdate;
  if (step >= BH_WorldStep::SceneTargets && step <= BH_WorldStep::CharacterOverlay) return kEnvironmentAndModels;
  if (step == BH_WorldStep::RenderEnd) return kOutside;
  return kEffectsAndHud;
}

// Main-thread processor time since the last mark goes to the group that was running.
struct GroupTimes {
  double seconds[kGroupCount] = {};
  Group running = kOutside;
  double last = 0.0;
  void Mark(Group next) {
    const double now = ClockSeconds(CLOCK_THREAD_CPUTIME_ID);
    seconds[running] += now - last;
    running = next;
    last = now;
  }
};
GroupTimes g_xGroups;

bool RunFrame() {
  Kovan_Platform_PumpMessages();
  return BH_Game_Frame();
}

bool RunUntil(bool (*reached)()) {
  for (int i = 0; i < kMostFramesToReach && !reached(); ++i) {
    if (!RunFrame()) return false;
  }
  return reached();
}

bool InFrontEnd() { return BH_Game_GetCoreMachine().GetCurrentIndex() == kBHCoreFrontend; }
bool InLevel() {
  BH_CoreStateMachine& core = BH_Game_GetCoreMachine();
  return core.GetCurrentIndex() == kBHCoreGame &&
         core.GetConnectionMachine().GetCurrentIndex() == kBHConnectionPlaying;
}

// The program, started once for the whole run, as game/main.cpp starts it, and shut down
// by main before the statics go: the engine's shutdown needs them.
class Program {
 public:
  static Program& Get() {
    if (s_pxProgram == nullptr) s_pxProgram = new Program();
    return *s_pxProgram;
  }
  static void ShutDown() {
    delete s_pxProgram;
    s_pxProgram = nullptr;
  }
  bool Ready() const { return m_bReady; }

 private:
  Program() {
    if (chdir(KOVAN_BENCH_GAME_FOLDER) != 0) return;
    Kovan_PC_Effect_InstallRootSetters();
    BH_Game_InstallEngineHooks();
    Kovan_App_GameLink game;
    game.boot = BH_Game_Boot;
    game.init = BH_Game_Init;
    game.frame = BH_Game_Frame;
    game.shutdown = BH_Game_Shutdown;
    Kovan_App_SetGameLink(game);
    m_bReady = Kovan_App_Init(nullptr, nullptr, "-usecwd -subwindow -mute", 0);
    // The state lines would break up the benchmark's table.
    BH_StateMachine_SetChangeListener(nullptr);
  }
  ~Program() {
    if (!m_bReady) return;
    Kovan_Entity_TeardownAll();
    BH_Game_Shutdown();
    Kovan_Engine_Shutdown();
    Kovan_Platform_DestroyWindows();
    BH_Game_RemoveEngineHooks();
  }
  bool m_bReady = false;
  static inline Program* s_pxProgram = nullptr;
};

void ReportShare(benchmark::State& state, double processSeconds) {
  const double frames = static_cast<double>(state.iterations());
  if (frames <= 0.0) return;
  const double cpuMs = processSeconds * 1000.0 / frames;
  state.counters["cpu_ms_per_frame"] = cpuMs;
  state.counters["frame_period_ms"] = kFramePeriodMs;
  state.counters["cpu_share_of_period"] = cpuMs / kFramePeriodMs;
}

// The frame's wall time beside the 60 and 30 frames-a-second periods, and the threads that
// draw it (the device's band threads and the main thread).
void ReportWall(benchmark::State& state, double wallSeconds) {
  const double frames = static_cast<double>(state.iterations());
  if (frames <= 0.0) return;
  const double wallMs = wallSeconds * 1000.0 / frames;
  state.counters["wall_ms_per_frame"] = wallMs;
  state.counters["wall_over_60_hz_period"] = wallMs / kFramePeriodMs;
  state.counters["wall_over_30_hz_period"] = wallMs / kThirtyHzPeriodMs;
  state.counters["drawing_threads"] = Kovan_Gfx_GetControl().bandThreads + 1;
}

// The software device's level frame, for the card's to be set beside it.
struct LevelCost {
  double wallMs = 0.0;
  double cpuMs = 0.0;
};
LevelCost g_xSoftwareLevel;

// Runs the timed frames; false (with the error given) when the program ended.
bool TimeFrames(benchmark::State& state) {
  for (int i = 0; i < kWarmUpFrames; ++i) RunFrame();
  const double before = ClockSeconds(CLOCK_PROCESS_CPUTIME_ID);
  const double wallBefore = ClockSeconds(CLOCK_MONOTONIC);
  bool running = true;
  for (auto _ : state) running = RunFrame() && running;
  ReportShare(state, ClockSeconds(CLOCK_PROCESS_CPUTIME_ID) - before);
  ReportWall(state, ClockSeconds(CLOCK_MONOTONIC) - wallBefore);
  if (!running) state.SkipWithError("the program ended");
  return running;
}

void BM_PacedFrameAlone(benchmark::State& state) {
  Kovan_Time_Init();
  Kovan_Time_SetFrameRateCap(60.0f);
  const double before = ClockSeconds(CLOCK_PROCESS_CPUTIME_ID);
  for (auto _ : state) Kovan_Time_UpdateFrame();
  ReportShare(state, ClockSeconds(CLOCK_PROCESS_CPUTIME_ID) - before);
  Kovan_Time_SetFrameRateCap(0.0f);
  Kovan_Time_Shutdown();
}
BENCHMARK(BM_PacedFrameAlone)->Unit(benchmark::kMillisecond)->Iterations(120);

// The program started (once) and in its front end; false, with the error given, if not.
bool ReachFrontEnd(benchmark::State& state) {
  if (Program::Get().Ready() && RunUntil(InFrontEnd)) return true;
  state.SkipWithError("the front end was not reached");
  return false;
}

void BM_IdleFrontEndFrame(benchmark::State& state) {
  if (ReachFrontEnd(state)) TimeFrames(state);
}
BENCHMARK(BM_IdleFrontEndFrame)->Unit(benchmark::kMillisecond)->Iterations(120);

// The baseline beside the level frame: the same frames with the scene set made again in
// 8-bit targets (the console's command), then put back in half float.
void TimeEightBitSceneSet(benchmark::State& state) {
  constexpr int kBaselineFrames = 30;
  bool result = false;
  Kovan_Console_RunCommand(u"Render.Deferred.SetBufferI8", nullptr, false, &result);
  for (int i = 0; i < kWarmUpFrames; ++i) RunFrame();
  const double before = ClockSeconds(CLOCK_PROCESS_CPUTIME_ID);
  for (int i = 0; i < kBaselineFrames; ++i) RunFrame();
  const double eightBitMs = (ClockSeconds(CLOCK_PROCESS_CPUTIME_ID) - before) * 1000.0 / kBaselineFrames;
  Kovan_Console_RunCommand(u"Render.Deferred.SetBufferF16", nullptr, false, &result);
  state.counters["cpu_ms_per_frame_eight_bit_scene_set"] = eightBitMs;
  if (eightBitMs > 0.0) state.counters["half_over_eight_bit"] = state.counters["cpu_ms_per_frame"] / eightBitMs;
}

void BM_LevelFrame(benchmark::State& state) {
  if (!ReachFrontEnd(state)) return;
  BH_FrontEnd_PlayLevel(kBHDefaultLevelPath);
  if (!RunUntil(InLevel)) {
    state.SkipWithError("the level was not reached");
    return;
  }
  BH_World_SetStepObserver([](BH_WorldStep step) { g_xGroups.Mark(GroupOf(step)); });
  g_xGroups = {};
  g_xGroups.last = ClockSeconds(CLOCK_THREAD_CPUTIME_ID);
  const bool ran = TimeFrames(state);
  g_xGroups.Mark(kOutside);
  BH_World_SetStepObserver(nullptr);
  if (!ran) return;
  const double frames = static_cast<double>(state.iterations() + kWarmUpFrames);
  const char* const names[kGroupCount] = {"ms_world_update", "ms_environment_and_models", "ms_effects_and_hud",
                                          "ms_gui_and_present"};
  for (int group = 0; group < kGroupCount; ++group)
    state.counters[names[group]] = g_xGroups.seconds[group] * 1000.0 / frames;
  g_xSoftwareLevel = {state.counters["wall_ms_per_frame"].value, state.counters["cpu_ms_per_frame"].value};
  TimeEightBitSceneSet(state);
}
BENCHMARK(BM_LevelFrame)->Unit(benchmark::kMillisecond)->Iterations(120);

#if KOVAN_GFX_GL
void BM_LevelFrameThroughTheCard(benchmark::State& state) {
  if (!InLevel() || g_xSoftwareLevel.wallMs <= 0.0) {
    state.SkipWithError("the software device's level frame did not run first");
    return;
  }
  std::string line;
  if (!Kovan_GlChoice_Start(Kovan_GfxChoice::OpenGl, &line)) {
    state.SkipWithError(line.c_str());
    return;
  }
  const bool ran = TimeFrames(state);
  Kovan_GlChoice_Stop();
  if (!ran) return;
  state.counters["wall_over_software"] = state.counters["wall_ms_per_frame"].value / g_xSoftwareLevel.wallMs;
  state.counters["cpu_over_software"] = state.counters["cpu_ms_per_frame"].value / g_xSoftwareLevel.cpuMs;
}
BENCHMARK(BM_LevelFrameThroughTheCard)->Unit(benchmark::kMillisecond)->Iterations(120);
#endif

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  Program::ShutDown();
  benchmark::Shutdown();
  return 0;
}
