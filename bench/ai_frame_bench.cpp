// One AI frame of the soldiers' senses: 16, 32 and 64 soldiers among 64 characters on an
// 80 x 80 m floor (fixed seed), each soldier's perception memory updated as the combat
// root's agent updates it: his sight sensor scans every character for range, view and
// sighting score, casts its sight lines and keeps its records, and the memory picks the
// target and focus and ages the alert. The characters stand on two sides (even ids the
// AI's, odd ones the player's), so every soldier has enemies; a wall across the floor's
// middle blocks the sight lines that cross it.
//
// BM_AIFrame is that frame; its baseline BM_AIFrame_PlainSightLoop does the same sight
// tests in a plain loop (range, view cone and the sight line through the same wall for
// every soldier and character), without records or scoring. `budget_ratio` is the frame's
// time over the 7.5 ms the AI has a frame (shown with an "s" after it, as a rate counter
// turned over), `rays_per_frame` the sight lines cast.
//
//   build/release/bench/bench_ai_frame_bench
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "game/ai/BH_AIPerceptionMemory.h"
#include "game/ai/BH_AIVisionSensor.h"
#include "zell/perception/Zell_StimulusPool.h"

namespace {

constexpr int32_t kCharacters = 64;
constexpr uint32_t kFirstId = 2000;
constexpr double kBudgetSeconds = 7.5e-3;
constexpr float kFrameSeconds = 1.0f / 30.0f;
constexpr float kRanges[3] = {20.0f, 30.0f, 40.0f};  // calm, searching, combat, as the sample's
constexpr float kView[3] = {120.0f, 60.0f, 60.0f};
constexpr float kEyeHeight = -1.7f, kAimHeight = -1.2f;  // up is -y
constexpr float kWallHalfLength = 10.0f;

class BenchWorld : public BH_AIPerceptionWorld {
 public:
  BenchWorld() {
    std::mt19937 random(11);
    std::uniform_real_distribution<float> place(-40.0f, 40.0f), turn(-3.14159f, 3.14159f);
    for (int32_t i = 0; i < kCharacters; ++i) {
      BH_AISensedCharacter c;
      c.m_uId = kFirstId + static_cast<uint32_t>(i);
      c.m_uType = 0x8033;
      c.m_iSide = i % 2 == 0 ? kBHSideAI : kBHSidePlayer;
      c.m_xPosition = {place(random), 0.0f, place(random)};
      c.m_xEye = c.m_xPosition + Kovan_Vector3{0.0f, kEyeHeight, 0.0f};
      c.m_xAimOrigin = c.m_xPosition + Kovan_Vector3{0.0f, kAimHeight, 0.0f};
      const float heading = turn(random);
      c.m_xLook = {std::sin(heading), 0.0f, std::cos(heading)};
      m_axCharacters.push_back(c);
    }
  }
  void GatherCharacters(std::vector<BH_AISensedCharacter>* out) const override { *out = m_axCharacters; }
  bool FindCharacter(uint32_t id, BH_AISensedCharacter* out) const override {
    if (id < kFirstId || id >= kFirstId + kCharacters) return false;
    *out = m_axCharacters[id - kFirstId];
    return true;
  }
  bool IsLineClear(const Kovan_Vector3& from, const Kovan_Vector3& to, uint32_t) const override {
    ++m_iRays;
    return !CrossesWall(from, to);
  }
  bool Describe(uint32_t owner, uint32_t id, BH_AIPerceivedEntity* out) const override {
    BH_AISensedCharacter self, c;
    if (!FindCharacter(owner, &self) || !FindCharacter(id, &c)) return false;
    *out = {c.m_uType, c.m_xPosition, true, c.m_bAlive, IsEnemy(self, c)};
    return true;
  }
  void Say(uint32_t, int32_t) override {}

  // The wall stands along x = 0 for |z| <= 10: a line whose ends lie on its two sides and
  // meets x = 0 within that stretch is blocked.
  static bool CrossesWall(const Kovan_Vector3& from, const Kovan_Vector3& to) {
    if ((from.x < 0.0f) == (to.x < 0.0f)) return false;
    const float t = from.x / (from.x - to.x);
    return std::fabs(from.z + t * (to.z - from.z)) <= kWallHalfLength;
  }

  std::vector<BH_AISensedCharacter> m_axCharacters;
  mutable int64_t m_iRays = 0;
};

// Runs the work with the program's output sent to /dev/null: each new sighting prints a
// line, which would bury the table.
template <typename Work>
void WithoutOutput(const Work& work) {
  std::fflush(stdout);
  const int kept = dup(STDOUT_FILENO);
  const int sink = open("/dev/null", O_WRONLY);
  if (kept < 0 || sink < 0) {
    work();
  } else {
    dup2(sink, STDOUT_FILENO);
    work();
    std::fflush(stdout);
    dup2(kept, STDOUT_FILENO);
  }
  if (sink >= 0) close(sink);
  if (kept >= 0) close(kept);
}

void ReportPerFrame(benchmark::State& state, int64_t rays) {
  const auto frames = static_cast<double>(state.iterations());
  state.counters["budget_ratio"] =
      benchmark::Counter(frames * kBudgetSeconds, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["rays_per_frame"] = static_cast<double>(rays) / frames;
}

void BM_AIFrame(benchmark::State& state) {
  const auto soldiers = static_cast<int32_t>(state.range(0));
  Zell_StimulusPool_Create(soldiers * kCharacters);
  BenchWorld world;
  std::vector<BH_AIPerceptionMemory> memories(static_cast<size_t>(soldiers));
  BH_AISenseState sense;
  sense.m_iRootType = kBHRootCombat;
  sense.m_bSoldier = true;
  for (BH_AIPerceptionMemory& memory : memories) {
    BH_AIVisionSensor& vision = memory.GetVision();
    vision.m_afTuning[BH_AIVisionSensor::kRangeCalm] = kRanges[0];
    vision.m_afTuning[BH_AIVisionSensor::kRangeSearching] = kRanges[1];
    vision.m_afTuning[BH_AIVisionSensor::kRangeCombat] = kRanges[2];
    vision.m_afTuning[BH_AIVisionSensor::kForgetTime] = 5.0f;
    vision.ApplyViewAngles(kView);
  }
  const auto frame = [&] {
    for (int32_t i = 0; i < soldiers; ++i)
      memories[static_cast<size_t>(i)].Update(kFrameSeconds, kFirstId + static_cast<uint32_t>(i), world, sense);
  };
  WithoutOutput([&] {
    frame();  // the first sightings before the measured frames
    world.m_iRays = 0;
    for (auto _ : state) {
      frame();
      benchmark::ClobberMemory();
    }
  });
  ReportPerFrame(state, world.m_iRays);
  for (BH_AIPerceptionMemory& memory : memories) memory.Reset();
  Zell_StimulusPool_Destroy();
}

void BM_AIFrame_PlainSightLoop(benchmark::State& state) {
  const auto soldiers = static_cast<int32_t>(state.range(0));
  const BenchWorld world;
  const float halfView = std::cos(kView[0] * 0.5f * 3.14159265f / 180.0f);
  std::vector<uint8_t> seen(static_cast<size_t>(soldiers * kCharacters), 0);
  int64_t rays = 0;
  for (auto _ : state) {
    for (int32_t s = 0; s < soldiers; ++s) {
      const BH_AISensedCharacter& self = world.m_axCharacters[static_cast<size_t>(s)];
      for (int32_t c = 0; c < kCharacters; ++c) {
        const BH_AISensedCharacter& other = world.m_axCharacters[static_cast<size_t>(c)];
        uint8_t& mark = seen[static_cast<size_t>(s * kCharacters + c)];
        mark = 0;
        if (c == s || !world.IsEnemy(self, other)) continue;
        const Kovan_Vector3 to = other.m_xPosition - self.m_xPosition;
        const float distance = to.Length();
        if (distance > kRanges[2] || distance <= 0.0f) continue;
        if ((to.x * self.m_xLook.x + to.z * self.m_xLook.z) / distance < halfView) continue;
        ++rays;
        mark = BenchWorld::CrossesWall(self.m_xEye, other.m_xAimOrigin) ? 0 : 1;
      }
    }
    benchmark::DoNotOptimize(seen.data());
  }
  ReportPerFrame(state, rays);
}

BENCHMARK(BM_AIFrame)->Arg(16)->Arg(32)->Arg(64)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AIFrame_PlainSightLoop)->Arg(16)->Arg(32)->Arg(64)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
