// One game frame of the world: BH_World_Update, then BH_World_Render inside the render
// frame bracket, on the software graphics device at 1280 x 720 (its draw log off, as a
// long run would fill it), in a single-player session with a local player and N
// entities (N = 100, 500, 2,000): N / 2 server entities updated every frame and N / 2
// placed client entities that update and draw. The engine's clock runs on a counter that
// moves 1/60 s per frame, so every run steps the same game time.
//
// Counters: `ms_<step>` is the mean time per frame of each step of the fixed order (the
// world's own step names, plus `begin_frame` and `end_frame` for the bracket), `ms_frame`
// their sum, and `allocs_per_frame` the heap allocations per frame after a warm-up of
// 10 frames, of which `allocs_world` fall inside the two world calls (0 expected) and
// the rest inside the render frame bracket.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "bench/support/Kovan_BenchAllocations.h"
#include "bench/support/Kovan_BenchRenderer.h"
#include "bench/support/Kovan_BenchWorld.h"
#include "engine/app/console/Kovan_Console.h"
#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/fx/Kovan_SpecialFX.h"
#include "engine/physics/world/Kovan_Physics_World.h"
#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_Effect.h"
#include "engine/render/Kovan_PC_Render.h"
#include "engine/render/Kovan_PC_RenderServices.h"
#include "engine/render/Kovan_Render.h"
#include "engine/world/entity/Kovan_EntityListPools.h"
#include "engine/world/entity/Kovan_EntityPasses.h"
#include "engine/world/entity/Kovan_EntityTables.h"
#include "engine/world/entity/Kovan_PlacedClientEntity.h"
#include "engine/world/entity/Kovan_ServerEntity.h"
#include "engine/world/message/Kovan_NetSession.h"
#include "game/player/BH_LocalPlayer.h"
#include "game/world/BH_GameFlowLink.h"
#include "game/world/BH_World.h"
#include "platform/gfx/Kovan_D3D9Control.h"
#include "platform/kernel/Kovan_Timer.h"

namespace {

uint64_t g_uBracketAllocations = 0;

using Clock = std::chrono::steady_clock;

constexpr int32_t kBeginFrameSlot = kBHWorldStepCount;
constexpr int32_t kEndFrameSlot = kBHWorldStepCount + 1;
constexpr int32_t kSlots = kBHWorldStepCount + 2;
constexpr int kWarmUpFrames = 10;
constexpr int64_t kFrameTicks = kKovanTimerTicksPerSecond / 60;

const char* const kSlotNames[kSlots] = {
    "network",       "sequencers",       "entities",        "motion_controllers", "physics",
    "explosion_foliage", "local_player",  "special_effects", "multiplayer",        "frame_end",
    "audio",         "camera",           "controls",        "speech",             "update_end",
    "movie_overlays", "gamma",           "scene_targets",   "scene",              "scene_stencil",
    "lighting",      "character_overlay", "graphic_novel_end", "effects_passes",  "hud",
    "name_tags",     "overlays",         "debug_text",      "final",              "render_end",
    "begin_frame",   "end_frame"};

// Time since the last mark goes to the slot that was running.
struct StepTimes {
  double seconds[kSlots] = {};
  int32_t running = -1;
  Clock::time_point last;
  void Mark(int32_t slot) {
    const Clock::time_point now = Clock::now();
    if (running >= 0) seconds[running] += std::chrono::duration<double>(now - last).count();
    running = slot;
    last = now;
  }
};
StepTimes g_xTimes;

struct FrameCounter {
  static inline int64_t ticks = 0;
  static bool Read(int64_t* out) {
    *out = ticks;
    return true;
  }
  static bool Wait(int64_t) { return true; }
};

class Ticking : public Kovan_ServerEntity {
 public:
  explicit Ticking(uint32_t guid) : Kovan_ServerEntity(guid) {
    SetType(40);
    SetUpdateEveryFrame(true);
  }
  void FrameUpdate() override { ++m_uSum; }
  void Update() override { ++m_uSum; }
  uint64_t m_uSum = 0;
};

BH_LocalPlayer* g_pxPlayer = nullptr;

// The engine parts the frame reaches, a session and its local player, for one run.
class World {
 public:
  explicit World(int64_t entities) {
    static const Kovan_Timer_Source source = {FrameCounter::Read, FrameCounter::Wait};
    Kovan_Timer_SetSource(&source);
    Kovan_Time_SetFrameRateCap(0.0f);
    Kovan_Time_Init();
    Kovan_Console_Init();
    ready = Kovan_Bench_CreateRenderer();
    Kovan_Physics_Init();
    Kovan_SpecialFX_Init();
    Kovan_EntityListPools_Init();
    Kovan_EntityMessages_Init();
    Kovan_Bench_StartSinglePlayerSession();
    for (int64_t i = 0; i < entities / 2; ++i) new Ticking(1000000 + static_cast<uint32_t>(i));
    for (int64_t i = 0; i < entities - entities / 2; ++i)
      new Kovan_BenchDrawnEntity(2000000 + static_cast<uint32_t>(i));
    g_pxPlayer = BH_LocalPlayer_Create();
    BH_GameFlowLink link;
    link.localPlayer = [] { return g_pxPlayer; };
    BH_GameFlow_InstallLink(&link);
    BH_World_StartSession();
    BH_World_SetStepObserver([](BH_WorldStep step) { g_xTimes.Mark(static_cast<int32_t>(step)); });
  }
  ~World() {
    BH_World_SetStepObserver(nullptr);
    BH_GameFlow_InstallLink(nullptr);
    delete g_pxPlayer;
    g_pxPlayer = nullptr;
    Kovan_Entity_DestroyAll();
    Kovan_Net_SessionEnd();
    Kovan_EntityMessages_Shutdown();
    Kovan_EntityListPools_Shutdown();
    Kovan_SpecialFX_Shutdown();
    Kovan_Physics_Shutdown();
    Kovan_PC_RenderShutdown();
    Kovan_Console_Shutdown();
    Kovan_Time_Shutdown();
    Kovan_Timer_SetSource(nullptr);
  }
  World(const World&) = delete;
  World& operator=(const World&) = delete;
  bool ready = false;
};

void Frame() {
  FrameCounter::ticks += kFrameTicks;
  Kovan_Time_UpdateFrame();
  BH_World_Update();
  g_xTimes.Mark(kBeginFrameSlot);
  uint64_t before = Kovan_Bench_Allocations();
  Kovan_Render_BeginFrame();
  g_uBracketAllocations += Kovan_Bench_Allocations() - before;
  BH_World_Render();
  g_xTimes.Mark(kEndFrameSlot);
  before = Kovan_Bench_Allocations();
  Kovan_Render_EndFrame();
  g_uBracketAllocations += Kovan_Bench_Allocations() - before;
  g_xTimes.Mark(-1);
}

void BM_WorldFrame(benchmark::State& state) {
  World world(state.range(0));
  if (!world.ready) {
    state.SkipWithError("no device");
    return;
  }
  for (int i = 0; i < kWarmUpFrames; ++i) Frame();
  g_xTimes = {};
  g_uBracketAllocations = 0;
  const uint64_t before = Kovan_Bench_Allocations();
  for (auto _ : state) Frame();
  const uint64_t allocations = Kovan_Bench_Allocations() - before;
  const double frames = static_cast<double>(state.iterations());
  if (frames <= 0.0) return;
  double total = 0.0;
  for (int32_t slot = 0; slot < kSlots; ++slot) {
    total += g_xTimes.seconds[slot];
    state.counters[std::string("ms_") + kSlotNames[slot]] = g_xTimes.seconds[slot] * 1000.0 / frames;
  }
  state.counters["ms_frame"] = total * 1000.0 / frames;
  state.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;
  state.counters["allocs_world"] = static_cast<double>(allocations - g_uBracketAllocations) / frames;
}
BENCHMARK(BM_WorldFrame)->Arg(100)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
