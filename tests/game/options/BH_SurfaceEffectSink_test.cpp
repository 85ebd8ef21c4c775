// The default surface-effect sink sets its particles off in the particle system: an
// effect at the point facing along the normal, one that can be attached afterwards with
// the caller's flags and user value, and nothing for a template that is not loaded.

#include <gtest/gtest.h>

#include "engine/fx/Kovan_PFX_Effect.h"
#include "engine/fx/Kovan_PFX_EffectTable.h"
#include "game/options/BH_SurfaceEffects.h"
#include "tests/fx/Kovan_FxTestSupport.h"

namespace {

// The live effects standing at the point.
uint32_t LiveAt(const Kovan_Vector3& at) {
  Kovan_PFX_EffectTable& table = Kovan_PFX_GetEffectTable();
  uint32_t live = 0;
  for (uint32_t i = 0; i < table.GetCount(); ++i) {
    const auto* effect = dynamic_cast<const Kovan_PFX_Effect*>(table.GetSlot(i));
    Kovan_Vector3 position;
    if (effect == nullptr || effect->GetState() == kKovanPFXDead || !effect->GetPosition(&position)) continue;
    if (position.x == at.x && position.y == at.y && position.z == at.z) ++live;
  }
  return live;
}

class SurfaceEffectSink : public Kovan_FxTest {
 protected:
  void SetUp() override {
    Kovan_FxTest::SetUp();
    BH_SurfaceEffects_SetSink(nullptr);
    Kovan_PFXEmitterDesc emitter;
    emitter.m_afEmissionRate = {10.0f};
    ASSERT_TRUE(LoadEffect({}, emitter, {}));
  }
};

TEST_F(SurfaceEffectSink, ParticlesSpawnInTheParticleSystemAtThePoint) {
  struct Case {
    const char* what;
    const char* effect;
    bool attachable;
    bool spawns;
  };
  const Case cases[] = {
      {"free-standing", "fx", false, true},
      {"attachable", "fx", true, true},
      {"a template not loaded", "missing", false, false},
      {"an attachable template not loaded", "missing", true, false},
  };
  const Kovan_Vector3 at{1.0f, 2.0f, 3.0f};
  const Kovan_Vector3 normal{0.0f, -1.0f, 0.0f};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Kovan_PFX_ClearEffects();
    BH_SurfaceEffectSink& sink = BH_SurfaceEffects_GetSink();
    int32_t handle = -1;
    if (c.attachable) {
      handle = sink.SpawnAttachable(Hash(c.effect), at, normal, 15, 4242);
      EXPECT_EQ(handle >= 0, c.spawns);
    } else {
      sink.SpawnParticles(Hash(c.effect), at, normal);
    }
    EXPECT_EQ(LiveAt(at), c.spawns ? 1u : 0u);
    // The attachable one is found by the handle it answers.
    if (c.attachable && c.spawns) {
      EXPECT_NE(Live(static_cast<uint32_t>(handle)), nullptr);
    }
  }
}

}  // namespace
