// The default surface-effect sink sets its particles off in the particle system: an
// effect at the point facing along the normal, one that can be attached afterwards with
// the caller's flags and user value, and nothing for a template that is not loaded; an
// attachable one is carried by a bone of an animated model.

#include <gtest/gtest.h>

#include "engine/anim/Kovan_Animation_HierarchyInstance.h"
#include "engine/fx/Kovan_PFX_Effect.h"
#include "engine/fx/Kovan_PFX_EffectTable.h"
#include "engine/model/Kovan_ModelAttachments.h"
#include "game/options/BH_ImpactEffects.h"
#include "game/options/BH_SurfaceEffects.h"
#include "tests/anim/Kovan_AnimTestSupport.h"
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

// A model that solves nothing and has no instance to carry an effect.
class NoInstanceModel final : public BH_ImpactModel {
 public:
  Kovan_Transform GetPlacement() override { return {}; }
  bool SolveForBone(int32_t, const Kovan_Transform&, Kovan_Transform*) override { return false; }
};

// The rig's bone 1 stands one unit up; the owner stands at (5, 0, 0), so an effect two units
// along the bone's z is carried to (5, 1, 2), and one refused stays where it was spawned.
TEST_F(SurfaceEffectSink, AnAttachableEffectIsCarriedByTheStruckBoneOfTheModel) {
  Kovan_Animation_SetLoadLogQuiet(true);
  Kovan_Animation_GetRegistry().Clear();
  Kovan_Test_LoadRigAnd({});
  Kovan_Animation_HierarchyInstance owner("Rig");
  BH_HierarchyImpactModel rigged(owner, {});
  NoInstanceModel bare;
  const struct {
    const char* what;
    BH_ImpactModel* model;
    int32_t bone;
    bool carried;
  } kCases[] = {{"the rig's bone 1", &rigged, 1, true},
                {"a bone the rig lacks", &rigged, 7, false},
                {"a model without an instance", &bare, 1, false}};
  const Kovan_Vector3 at{1.0f, 2.0f, 3.0f};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    Kovan_PFX_ClearEffects();
    owner.DeleteAllAttachments();
    BH_SurfaceEffectSink& sink = BH_SurfaceEffects_GetSink();
    const int32_t handle = sink.SpawnAttachable(Hash("fx"), at, {0.0f, -1.0f, 0.0f}, 15, 4242);
    ASSERT_GE(handle, 0);
    EXPECT_EQ(sink.AttachToBone(handle, *c.model, c.bone, {{0.0f, 0.0f, 2.0f}, {}}), c.carried);
    EXPECT_EQ(owner.GetFirstAttachment() != nullptr, c.carried);
    for (int frame = 0; frame < 2; ++frame) {
      Kovan_Time_UpdateFrame();
      owner.Update({5.0f, 0.0f, 0.0f}, Kovan_Matrix33{}, 0.1f, kKovanUpdateEvaluate);
    }
    const Kovan_PFX_Effect* effect = Live(static_cast<uint32_t>(handle));
    ASSERT_NE(effect, nullptr) << "a refused attachment leaves the effect playing";
    const Kovan_Vector3 expected = c.carried ? Kovan_Vector3{5.0f, 1.0f, 2.0f} : at;
    EXPECT_LT((effect->GetPositionRef() - expected).Length(), 1e-4f);
  }
  owner.DeleteAllAttachments();
  Kovan_Animation_GetRegistry().Clear();
  Kovan_Animation_SetLoadLogQuiet(false);
}

}  // namespace
