// One frame of force feedback with 64 global and 64 positional players, each easing a
// two-segment tween per motor, beside a plain loop easing the same segments into two
// sums with no pools, handles or listener. The difference is the players' bookkeeping.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "engine/gui/feedback/Kovan_ForceFeedback.h"
#include "engine/gui/feedback/Kovan_Tween.h"

namespace {

constexpr int kPlayers = 64;
constexpr float kFrame = 1.0f / 60.0f;

// Two segments per motor, for ever: a rise and a sine fall.
Kovan_Tween* MakeTween(float rate) {
  const int32_t tween = Kovan_Tween_Create(1, 0, 1.0f, 0.0f, rate, 2);
  Kovan_Tween_AddSegment(tween, 3, 1, 1.0f, 0.2f, rate * 0.5f, 0);
  return Kovan_Tween_Find(tween);
}

void BM_ForceFeedbackUpdate(benchmark::State& state) {
  Kovan_ForceFeedback_Init();
  Kovan_ForceFeedback_SetListener(0, kKovanForceFeedbackNoListener);
  Kovan_ForceFeedback_Preset preset;
  preset.motors[0] = MakeTween(3.0f);
  preset.motors[1] = MakeTween(5.0f);
  for (int i = 0; i < kPlayers; ++i) {
    Kovan_ForceFeedback_Play(&preset, 1, -1, 0.5f, 0.0f, 1.0f, false);
    Kovan_ForceFeedback_PlayAt(&preset, {static_cast<float>(i), 0, 0}, 50.0f, 10.0f, -1, 0.5f, 0.0f, 1.0f, false);
  }
  for (auto _ : state) {
    Kovan_ForceFeedback_UpdateBy(kFrame);
    float first = 0.0f, second = 0.0f;
    Kovan_ForceFeedback_GetMotorLevels(&first, &second);
    benchmark::DoNotOptimize(first + second);
  }
  Kovan_ForceFeedback_Shutdown();
  state.SetItemsProcessed(state.iterations() * 2 * kPlayers);
}
BENCHMARK(BM_ForceFeedbackUpdate);

// The baseline: the same tracks advanced and eased in one array, summed and clamped.
void BM_PlainEasingLoop(benchmark::State& state) {
  Kovan_ForceFeedback_Init();
  Kovan_Tween* tweens[2] = {MakeTween(3.0f), MakeTween(5.0f)};
  std::vector<Kovan_TweenTrack> tracks(4 * kPlayers);
  for (size_t i = 0; i < tracks.size(); ++i) Kovan_Tween_RestartTrack(tweens[i % 2], &tracks[i]);
  const Kovan_TweenOutput output{0.0f, 0.5f, 1.0f};
  for (auto _ : state) {
    float sums[2] = {};
    for (size_t i = 0; i < tracks.size(); ++i) {
      sums[i % 2] += std::max(0.0f, Kovan_Tween_AdvanceTrack(*tweens[i % 2], output, kFrame, &tracks[i]));
    }
    benchmark::DoNotOptimize(std::min(sums[0], 1.0f) + std::min(sums[1], 1.0f));
  }
  Kovan_ForceFeedback_Shutdown();
  state.SetItemsProcessed(state.iterations() * 2 * kPlayers);
}
BENCHMARK(BM_PlainEasingLoop);

}  // namespace

BENCHMARK_MAIN();
