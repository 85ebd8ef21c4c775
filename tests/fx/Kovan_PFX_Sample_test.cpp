// The sample game's effects load through the particle loaders and run: each spawns by
// name and emits, the sparks' burst ends the effect, the looping ones keep going.
#include <gtest/gtest.h>

#include "engine/render/lighting/Kovan_Light.h"
#include "tests/fx/Kovan_FxTestSupport.h"
#include "tools/fx/Kovan_PFXSample.h"

namespace {

class PFXSample : public Kovan_FxTest {};

TEST_F(PFXSample, TheSampleEffectsLoadSpawnAndRun) {
  Kovan_ChunkWriter chunks;
  Kovan_PFXSample_AddEffects(chunks);
  ASSERT_TRUE(Load(chunks, "sample_effects.kvr"));
  struct Case {
    const char* name;
    bool ends;
  };
  for (const Case& c : {Case{"Sample.Sparks", true}, Case{"Sample.Smoke", false}, Case{"Sample.Glow", false},
                        Case{"Sample.Blood", false}}) {
    SCOPED_TRACE(c.name);
    const int32_t lightsBefore = Kovan_Light_CountDynamic();
    const uint32_t handle = Spawn(0xF, nullptr, c.name);
    ASSERT_NE(handle, 0u);
    const Kovan_PFX_Effect* spawned = Live(handle);
    ASSERT_NE(spawned, nullptr);
    EXPECT_EQ(spawned->GetLights().GetCount(), c.ends ? 1u : 0u);
    uint32_t most = 0;
    for (int frame = 0; frame < 30; ++frame) {
      NextFrame(0.1f);
      Kovan_PFX_Update();
      Kovan_PFX_FlushUpdates();
      Kovan_PFX_RenderPass(0);  // dead effects leave their slots in their group's pass
      if (Live(handle) != nullptr) most = std::max(most, Live(handle)->GetParticleCount());
    }
    EXPECT_GT(most, 0u);
    EXPECT_EQ(Live(handle) == nullptr, c.ends);
    // The sparks' flash goes with them; the others give off no light.
    EXPECT_EQ(Kovan_Light_CountDynamic(), lightsBefore);
  }
}

}  // namespace
