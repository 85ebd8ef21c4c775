// The pony tail's step (5 constraint passes, the four body spheres) for 64 characters
// beside the same chains with the simulation off (the write-back of the skeleton only), and
// the face's lip-sync step per character with a line playing beside one with no line; the
// allocations of each frame are counted.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/support/Kovan_BenchAllocations.h"
#include "engine/anim/Kovan_Animation_HierarchyInstance.h"
#include "engine/anim/Kovan_Animation_Registry.h"
#include "engine/audio/lipsync/Kovan_LipSync.h"
#include "engine/audio/voice/Kovan_AudioBackend.h"
#include "engine/audio/voice/Kovan_SoundVoice.h"
#include "engine/core/Kovan_Hash.h"
#include "game/characters/BH_CharacterFace.h"
#include "game/characters/BH_PonyTailChain.h"

namespace {

constexpr int kCharacters = 64;
constexpr int kPoints = 6;
constexpr float kFrame = 1.0f / 60.0f;

std::vector<std::unique_ptr<BH_PonyTailChain>> MakeTails() {
  std::vector<std::unique_ptr<BH_PonyTailChain>> tails;
  // Six bone ids, one for each point, closed by -1.
  const int32_t bones[kPoints + 1] = {10, 11, 12, 13, 14, 15, -1};
  for (int c = 0; c < kCharacters; ++c) {
    auto tail = std::make_unique<BH_PonyTailChain>(bones);
    int32_t i = 0;
    for (Kovan_Animation_ChainNode* node = tail->GetHead(); node != nullptr; node = node->m_pxNext, ++i) {
      // Current and animated positions start equal, so no point begins away from its animated
      // place. Character 2's last point, i = 5, lies at (2, 1.7, -0.25). The positions are set
      // before Initialise is called.
      node->m_xPosition = node->m_xAnimatedPosition = {static_cast<float>(c), 1.7f, -0.05f * i};
    }
    tail->Initialise();
    tails.push_back(std::move(tail));
  }
  return tails;
}

BH_PonyTailFrame Spheres() {
  BH_PonyTailFrame frame;
  const Kovan_Vector3 centres[kBHPonyTailSpheres] = {{0, 1.7f, 0}, {0, 1.3f, -0.1f}, {-0.15f, 1.45f, 0}, {0.15f, 1.45f, 0}};
  for (int32_t s = 0; s < kBHPonyTailSpheres; ++s) {
    frame.m_axSphereCentres[s] = centres[s];
    // With each sphere marked as found, no step goes without one for lack of its bone.
    frame.m_abSphereFound[s] = true;
  }
  return frame;
}

// The simulation switch is static and so shared by all chains. It is on while the tails are built,
// which gives both variants the same starting chains, then takes the tested value, and is turned
// back on at the end so the next benchmark doesn't inherit it.
void RunTails(benchmark::State& state, bool simulate) {
  BH_PonyTailChain::SetSimulationEnabled(true);
  auto tails = MakeTails();
  BH_PonyTailChain::SetSimulationEnabled(simulate);
  const BH_PonyTailFrame frame = Spheres();
  // Read after the tails exist, so building them isn't counted. There is no warm-up step, so
  // anything the first step allocates is spread over the iterations.
  const uint64_t before = Kovan_Bench_Allocations();
  for (auto _ : state) {
    for (auto& tail : tails) tail->Step(kFrame, frame);
    benchmark::DoNotOptimize(tails.back()->GetPoint(kPoints - 1));
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(Kovan_Bench_Allocations() - before) / static_cast<double>(state.iterations());
  BH_PonyTailChain::SetSimulationEnabled(true);
}

void BM_PonyTails64(benchmark::State& state) { RunTails(state, true); }
void BM_PonyTails64SimulationOff(benchmark::State& state) { RunTails(state, false); }

void RunFace(benchmark::State& state, bool speaking) {
  Kovan_LipSync_Init();
  bool created = false;
  // The hierarchy is registered first because the instance below refers to it by the hash of the
  // same name.
  Kovan_Animation_GetRegistry().GetOrCreateHierarchy("FaceBench", &created);
  auto model = std::make_unique<Kovan_Animation_HierarchyInstance>(Kovan_Hash_NameNoCase("FaceBench"));
  BH_CharacterFace face;
  face.Build(model.get());
  Kovan_LipSyncTrack line;
  // The 100 entries follow one another without overlap: 0 to 99, 100 to 199, up to 9900 to 9999.
  // Each blends two different phonemes equally; k = 35 gives 35 and 42 % 40 = 2.
  for (uint32_t k = 0; k < 100; ++k) {
    Kovan_LipSyncEntry key;
    key.m_uStart = 100 * k;
    key.m_uEnd = 100 * k + 99;
    key.m_axPhonemes = {{k % 40, 0.5f}, {(k + 7) % 40, 0.5f}};
    line.m_axEntries.push_back(key);
  }
  const int32_t voice = Kovan_Sound_AllocateVoice();
  constexpr uint32_t kSpeaker = 105302;
  // Both variants allocate the voice, so the open slot is the only difference between them. The
  // slot gets the line's address, and the line outlives the shutdown below.
  if (speaking) Kovan_LipSync_OpenSlot(&line, voice, kSpeaker);
  float seconds = 0.0f;
  const uint64_t before = Kovan_Bench_Allocations();
  for (auto _ : state) {
    face.Update(kSpeaker, seconds);
    // The clock returns to zero once the next frame would pass 9 seconds, about every 540 frames,
    // so long runs keep replaying the line and don't run off its end.
    seconds = seconds + kFrame > 9.0f ? 0.0f : seconds + kFrame;
    benchmark::DoNotOptimize(face.GetVisemeWeight(0));
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(Kovan_Bench_Allocations() - before) / static_cast<double>(state.iterations());
  // The model goes before the registry that holds its hierarchy is cleared.
  model.reset();
  Kovan_Sound_ReleaseVoice(voice);
  Kovan_LipSync_Shutdown();
  Kovan_Animation_GetRegistry().Clear();
}

void BM_FaceSpeaking(benchmark::State& state) { RunFace(state, true); }
void BM_FaceSilent(benchmark::State& state) { RunFace(state, false); }

BENCHMARK(BM_PonyTails64);
BENCHMARK(BM_PonyTails64SimulationOff);
BENCHMARK(BM_FaceSpeaking);
BENCHMARK(BM_FaceSilent);

}  // namespace

BENCHMARK_MAIN();
