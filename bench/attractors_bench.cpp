// Attractor pulses over the physics entities: 5,000 physics entities, none of them alive
// (so that every pulse walks its whole quarter of the table), and 20 attractors.
//
// BM_AttractorPulses: every attractor pulses once (the next quarter of the guids: each
// entity's guid, liveness and distance tested). Baseline BM_ScanPlainArrays: the same
// tests over plain arrays of guids, health and positions. An iteration is one frame of
// all 20 pulses; both report it in milliseconds.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/support/Kovan_BenchWorldTypes.h"
#include "engine/world_types/Kovan_AttractorEntity.h"
#include "engine/world_types/Kovan_RigidBodyEntity.h"

namespace {

constexpr int kEntities = 5000;
constexpr int kAttractors = 20;
constexpr uint32_t kFirstEntity = 400000;
constexpr uint32_t kFirstAttractor = 410000;

class Field : public Kovan_BenchWorldTypes {
 public:
  Field() {
    for (uint32_t i = 0; i < kEntities; ++i) new Kovan_RigidBodyEntity(kFirstEntity + i);
    for (uint32_t i = 0; i < kAttractors; ++i)
      m_apxAttractors.push_back(new Kovan_AttractorEntity(kFirstAttractor + i));
  }
  std::vector<Kovan_AttractorEntity*> m_apxAttractors;
};

void BM_AttractorPulses(benchmark::State& state) {
  Field field;
  for (auto _ : state) {
    for (Kovan_AttractorEntity* attractor : field.m_apxAttractors) attractor->Pulse();
  }
  benchmark::DoNotOptimize(field.m_apxAttractors.front()->GetQuarter());
}
BENCHMARK(BM_AttractorPulses)->Unit(benchmark::kMillisecond);

void BM_ScanPlainArrays(benchmark::State& state) {
  std::vector<uint32_t> guids(kEntities);
  std::vector<float> health(kEntities, 0.0f);
  std::vector<Kovan_Vector3> positions(kEntities);
  for (uint32_t i = 0; i < kEntities; ++i) guids[i] = kFirstEntity + i;
  uint32_t quarter = 0;
  uint32_t attracted = 0;
  const Kovan_Vector3 centre{0.0f, 0.0f, 0.0f};
  for (auto _ : state) {
    for (int a = 0; a < kAttractors; ++a) {
      quarter = (quarter + 1) & 3;
      for (size_t i = 0; i < guids.size(); ++i) {
        if ((guids[i] & 3) != quarter || !(health[i] > 0.0f)) continue;
        if ((positions[i] - centre).LengthSquared() >= 0.0f) ++attracted;
      }
    }
    benchmark::DoNotOptimize(attracted);
  }
}
BENCHMARK(BM_ScanPlainArrays)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
