// The AI system's frame.
//
// BM_AIFrame/N: N agents (16, 32, 64), each with one running tree of 8 behaviours (a root
// and 7 children), driven by Zell_System_UpdateAgents on a clock stepped by 1/60 s a
// frame: every agent's per-frame walk, then the agent scheduler's 0.1 s ticks. Counters:
// `mean_ms` and `p99_ms` per frame, `frames_over_budget` (frames above the scheduler's
// 7.5 ms), and `vs_plain_loop`: the frame's time over a plain loop making the same
// per-frame and tick calls on the same behaviours, measured in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "zell/agent/Zell_Agent.h"
#include "zell/agent/Zell_Behaviour.h"
#include "zell/system/Zell_System.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kChildren = 7;
constexpr float kFrame = 1.0f / 60.0f;

float g_fNow = 0.0f;
float Now() { return g_fNow; }
float NoElapsed() { return 0.0f; }
float FrameTime() { return kFrame; }
constexpr Zell_SystemClock kClock = {{Now, NoElapsed}, FrameTime};

// Work a behaviour does each call, so the walk is not all that is measured.
class CountingBehaviour : public Zell_Behaviour {
 public:
  using Zell_Behaviour::Zell_Behaviour;
  void PerFrameUpdate(float dt) override { m_fSum += dt; }
  void TimedUpdate(float dt) override { m_fSum -= dt; }
  float m_fSum = 0.0f;
};

class BenchAgent : public Zell_Agent {
 public:
  using Zell_Agent::Zell_Agent;
  ~BenchAgent() override { DestroyBehaviours(); }
  Zell_Behaviour* CreateBehaviour(int32_t type, const Kovan_Message*) override { return new CountingBehaviour(type, this); }
  void DestroyBehaviour(Zell_Behaviour** behaviour) override {
    delete *behaviour;
    *behaviour = nullptr;
  }
};

std::vector<std::unique_ptr<BenchAgent>> MakeAgents(int count) {
  std::vector<std::unique_ptr<BenchAgent>> agents;
  for (int i = 0; i < count; ++i) {
    auto agent = std::make_unique<BenchAgent>(100000 + i);
    agent->Activate();
    Zell_Behaviour* root = agent->PushBehaviour(100, nullptr);
    for (int c = 0; c < kChildren; ++c) root->CreateChild(101 + c, nullptr, true);
    agents.push_back(std::move(agent));
  }
  return agents;
}

double Percentile99(std::vector<double> samples) {
  if (samples.empty()) return 0.0;
  std::sort(samples.begin(), samples.end());
  return samples[std::min(samples.size() - 1, samples.size() * 99 / 100)];
}

// The same calls without the system: each tree's behaviours in a flat list.
double PlainLoopSeconds(const std::vector<std::unique_ptr<BenchAgent>>& agents, int frames) {
  std::vector<Zell_Behaviour*> behaviours;
  for (const auto& agent : agents) {
    Zell_Behaviour* root = agent->GetTopBehaviour();
    for (Zell_Behaviour* child = root->GetFirstChild(); child != nullptr; child = child->GetNextSibling()) {
      behaviours.push_back(child);
    }
    behaviours.push_back(root);
  }
  const auto start = Clock::now();
  for (int frame = 0; frame < frames; ++frame) {
    for (Zell_Behaviour* behaviour : behaviours) behaviour->PerFrameUpdate(kFrame);
    // A tick every sixth frame, as 0.1 s ticks fall at 60 frames a second.
    if (frame % 6 == 0) {
      for (Zell_Behaviour* behaviour : behaviours) behaviour->TimedUpdate(0.1f);
    }
  }
  benchmark::DoNotOptimize(behaviours.data());
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_AIFrame(benchmark::State& state) {
  Zell_System_SetClock(&kClock);
  g_fNow = 0.0f;
  auto agents = MakeAgents(static_cast<int>(state.range(0)));
  std::vector<double> frames;
  int overBudget = 0;
  for (auto _ : state) {
    g_fNow += kFrame;
    const auto start = Clock::now();
    Zell_System_UpdateAgents();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    frames.push_back(seconds);
    if (seconds > 0.0075) ++overBudget;
  }
  double total = 0.0;
  for (double seconds : frames) total += seconds;
  const double mean = frames.empty() ? 0.0 : total / static_cast<double>(frames.size());
  const double plain = PlainLoopSeconds(agents, static_cast<int>(frames.size()));
  state.counters["mean_ms"] = mean * 1e3;
  state.counters["p99_ms"] = Percentile99(frames) * 1e3;
  state.counters["frames_over_budget"] = overBudget;
  state.counters["vs_plain_loop"] = plain > 0.0 ? total / plain : 0.0;
  for (auto& agent : agents) agent->Deactivate();
  Zell_System_SetClock(nullptr);
}
BENCHMARK(BM_AIFrame)->Arg(16)->Arg(32)->Arg(64);

}  // namespace

BENCHMARK_MAIN();
