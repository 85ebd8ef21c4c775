// One frame of the local player's HUD and prompt, beside a baseline doing the same work
// over plain arrays.
//
// BM_HudAndPromptFrame: the use-target search over 500 usable objects (every flag and
// filter of each), the prompt's refresh with the target found, and the HUD base's effects
// step writing its health, warning and flash variables through the console, against
// BM_HudAndPromptFrame_DistanceLoop, the nearest of the same 500 objects' positions within
// the use range and the same count of values written into a plain array.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/app/console/Kovan_Console.h"
#include "engine/core/math/Kovan_Vector.h"
#include "game/frontend/BH_GameVariables.h"
#include "game/frontend/BH_HudBase.h"
#include "game/frontend/BH_TuningVariables.h"
#include "game/player/BH_InteractionPrompt.h"
#include "game/player/BH_UseTargets.h"

namespace {

constexpr int32_t kObjects = 500;
// The variables one effects step writes: two flashes, caution, five shows, five
// segments, four bands and the parametric.
constexpr int32_t kHudValues = 18;

struct Scene {
  std::vector<BH_UsableObject> m_axObjects;
  std::vector<Kovan_Vector3> m_axPositions;
};

// Objects on a line away from the player, every one usable; only the first is in range.
Scene MakeScene() {
  Scene scene;
  for (int32_t i = 0; i < kObjects; ++i) {
    BH_UsableObject object;
    object.m_uGuid = 100000u + static_cast<uint32_t>(i);
    object.m_bEnabled = true;
    object.m_bInRange = i == 0;
    object.m_uUsableFlags = 0x2;
    scene.m_axObjects.push_back(object);
    scene.m_axPositions.push_back({2.0f + static_cast<float>(i), 0.0f, 0.0f});
  }
  return scene;
}

class HudVariables {
 public:
  HudVariables() {
    Kovan_Console_Init();
    BH_ConsoleVars_RegisterPermanent();
    BH_TuningVars_RegisterPermanent();
  }
  ~HudVariables() { Kovan_Console_Shutdown(); }
};

class SilentOutputs : public BH_HudOutputs {
 public:
  bool PlaySound(uint32_t, int32_t* handle) override {
    *handle = -1;
    return false;
  }
  void SetEffect(uint32_t, float, float) override {}
};

void BM_HudAndPromptFrame(benchmark::State& state) {
  HudVariables variables;
  const Scene scene = MakeScene();
  SilentOutputs outputs;
  BH_HudOwner owner;
  owner.m_uGuid = 150010;
  owner.m_fHealth = 35.0f;
  owner.m_fMaxHealth = 100.0f;
  BH_HUD hud(owner, outputs);
  BH_UseTargetFinder finder(owner.m_uGuid);
  BH_InteractionPrompt prompt(1000);
  BH_PromptCharacter character;
  character.m_uGuid = owner.m_uGuid;
  for (auto _ : state) {
    finder.Update(scene.m_axObjects.data(), kObjects);
    character.m_uNearestUsable = finder.GetTarget(0);
    character.m_bUsableFoundDirectly = true;
    character.m_fUsableDistance = 2.0f;
    prompt.Refresh(character, {});
    prompt.Publish();
    hud.UpdateEffects(owner);
    benchmark::DoNotOptimize(BH_GameVariables_Get().m_aiActionPrompt[0]);
  }
}
BENCHMARK(BM_HudAndPromptFrame);

void BM_HudAndPromptFrame_DistanceLoop(benchmark::State& state) {
  const Scene scene = MakeScene();
  const Kovan_Vector3 player{0.0f, 0.0f, 0.0f};
  float values[kHudValues] = {};
  for (auto _ : state) {
    uint32_t nearest = 999;
    float best = kBHPromptUseRange * kBHPromptUseRange;
    for (int32_t i = 0; i < kObjects; ++i) {
      const Kovan_Vector3 d = scene.m_axPositions[static_cast<size_t>(i)] - player;
      const float distance = d.x * d.x + d.y * d.y + d.z * d.z;
      if (distance < best) {
        best = distance;
        nearest = scene.m_axObjects[static_cast<size_t>(i)].m_uGuid;
      }
    }
    for (int32_t k = 0; k < kHudValues; ++k) values[k] = static_cast<float>(nearest + static_cast<uint32_t>(k));
    benchmark::DoNotOptimize(values);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_HudAndPromptFrame_DistanceLoop);

}  // namespace

BENCHMARK_MAIN();
