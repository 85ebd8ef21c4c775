#include "game/objects/BH_Gib.h"

#include <memory>

#include "engine/anim/Kovan_Animation_HierarchyInstance.h"
#include "engine/anim/Kovan_Animation_Registry.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "engine/physics/dynamics/Kovan_Physics_RigidBody.h"
#include "engine/physics/ragdoll/Kovan_Physics_Ragdoll.h"
#include "engine/physics/world/Kovan_Physics_Object.h"
#include "engine/world_types/Kovan_PhysicsProp.h"
#include "tests/game/BH_ObjectsTestSupport.h"
#include "tests/physics/ragdoll/Kovan_RagdollTestSupport.h"

namespace {

class BH_GibTest : public BH_ObjectsTest {
 protected:
  void TearDown() override {
    Kovan_PhysicsProp_DestroyAll();
    BH_ObjectsTest::TearDown();
  }
  // A gib with a body of its own (no ragdoll template).
  static BH_Gib* Spawn(const Kovan_Bounds* bounds = nullptr) {
    BH_GibSpawn spawn;
    spawn.m_uModelHash = 1;
    spawn.m_xModel = std::make_unique<Kovan_Animation_HierarchyInstance>("Arm");
    spawn.m_xPosition = {0.0f, -1.0f, 0.0f};
    spawn.m_xVelocity = {0.0f, 0.0f, 1.0f};
    spawn.m_pxBounds = bounds;
    return BH_SpawnGib(spawn);
  }
  // Puts the body to rest as the world's sleep test would.
  static void Rest(BH_Gib& gib) { gib.GetBody()->GetBody()->Set(Kovan_Physics_BodyFlag::kAsleep, true); }
};

// 17 numbered effects and as many markers give 16 pairs in order; a shorter marker run
// bounds the count, and no set gives none.
TEST_F(BH_GibTest, TheEffectListTakesAtMostSixteenPairs) {
  const uint32_t category = Kovan_Hash_NameNoCase("Gibs");
  Kovan_PropertySetDesc full{Kovan_Hash_NameNoCase("Full")};
  Kovan_PropertySetDesc short_{Kovan_Hash_NameNoCase("Short")};
  for (int32_t n = 1; n <= 17; ++n) {
    const std::string number = std::to_string(n);
    for (Kovan_PropertySetDesc* set : {&full, &short_}) {
      set->m_axEntries.push_back(
          Kovan_PropertyEntry_Make(Kovan_Hash_NameNoCase(("GibPFXEffect" + number).c_str()),
                                   Kovan_PropertyVariant::FromHash(100 + n)));
      if (set == &short_ && n > 3) continue;
      set->m_axEntries.push_back(
          Kovan_PropertyEntry_Make(Kovan_Hash_NameNoCase(("GibPFXMarker" + number).c_str()),
                                   Kovan_PropertyVariant::FromHash(200 + n)));
    }
  }
  BH_Test_LoadProperties({Kovan_PropertyCategoryDesc{category, "Gibs", {full, short_}, {}}});
  BH_GibEffect pairs[kBHGibMaxEffects];
  EXPECT_EQ(BH_GatherGibEffects(Kovan_PropertySet_Find(category, full.m_uSetHash), pairs), 16);
  EXPECT_EQ(pairs[0].m_uEffect, 101u);
  EXPECT_EQ(pairs[15].m_uEffect, 116u);
  EXPECT_EQ(pairs[15].m_uMarker, 216u);
  EXPECT_EQ(BH_GatherGibEffects(Kovan_PropertySet_Find(category, short_.m_uSetHash), pairs), 3);
  EXPECT_EQ(BH_GatherGibEffects(nullptr, pairs), 0);
}

// A gib without a model or model hash is not made.
TEST_F(BH_GibTest, NothingIsMadeWithoutAModel) {
  BH_GibSpawn noHash;
  noHash.m_xModel = std::make_unique<Kovan_Animation_HierarchyInstance>("Arm");
  EXPECT_EQ(BH_SpawnGib(noHash), nullptr);
  BH_GibSpawn noModel;
  noModel.m_uModelHash = 1;
  EXPECT_EQ(BH_SpawnGib(noModel), nullptr);
  EXPECT_EQ(BH_Gib_Count(), 0);
}

// A gib that keeps moving never fades; once it sleeps its rest counts from its last
// moving step (1 s here) and it fades out between 20 and 30 s of rest, then deletes
// itself.
TEST_F(BH_GibTest, ARollingGibNeverFadesASleepingOneFadesFromTwentyToThirtySeconds) {
  BH_Gib* gib = Spawn();
  ASSERT_NE(gib, nullptr);
  ASSERT_NE(gib->GetBody(), nullptr);
  EXPECT_EQ(gib->GetPropId(), 0u);
  for (int32_t second = 0; second < 40; ++second) {
    gib->GetBody()->Wake();
    gib->Step(1.0f);
  }
  EXPECT_EQ(gib->GetAlpha(), 1.0f);
  EXPECT_FALSE(gib->IsDeleted());
  Rest(*gib);
  const struct {
    float m_fSeconds;
    float m_fAlpha;
    bool m_bDeleted;
  } steps[] = {{18.0f, 1.0f, false}, {6.0f, 0.5f, false}, {4.0f, 0.1f, false}, {1.5f, -0.05f, true}};
  for (const auto& step : steps) {
    gib->Step(step.m_fSeconds);
    EXPECT_NEAR(gib->GetAlpha(), step.m_fAlpha, 1e-4f) << "after " << gib->GetRestTimer() << " s";
    EXPECT_EQ(gib->IsDeleted(), step.m_bDeleted);
  }
}

// The body's shape is the model's bounds, or a cube of 0.04 without them.
TEST_F(BH_GibTest, AModelWithoutBoundsGetsASmallCube) {
  const Kovan_Bounds bounds = Kovan_Bounds::FromMinMax({-0.1f, -0.2f, -0.3f}, {0.1f, 0.2f, 0.3f});
  for (const Kovan_Bounds* given : {static_cast<const Kovan_Bounds*>(nullptr), &bounds}) {
    BH_Gib* gib = Spawn(given);
    ASSERT_NE(gib->GetBody(), nullptr);
    const Kovan_Bounds* box = gib->GetBody()->GetWorldBox();
    const float expected = given != nullptr ? 0.6f : 0.04f;
    EXPECT_NEAR(box->maxZ - box->minZ, expected, 1e-3f);
  }
}

// A model whose ragdoll template fits it is moved by a prop: resting 20 s, fading 10 s,
// the model's alpha following, and the prop's end deletes the gib.
TEST_F(BH_GibTest, AGibWithARagdollFadesWithItsPropAndGoesWithIt) {
  Kovan_Animation_GetRegistry().Clear();
  Kovan_ToolSkeleton arm;
  arm.m_sName = "Arm";
  arm.m_aiParents = {-1, 0};
  arm.m_axBindPose = {Kovan_Transform{{0, 0, 0}, {}}, Kovan_Transform{{1, 0, 0}, {}}};
  Kovan_Test_LoadSkeleton(arm);
  const std::unique_ptr<Kovan_Physics_RagdollTemplate> ragdoll =
      Kovan_Test_ReadRagdollTemplate(Kovan_RagdWriter_Chain(2));
  BH_GibSpawn spawn;
  spawn.m_uModelHash = 1;
  spawn.m_xModel = std::make_unique<Kovan_Animation_HierarchyInstance>("Arm");
  spawn.m_pxTemplate = ragdoll.get();
  BH_Gib* gib = BH_SpawnGib(spawn);
  ASSERT_NE(gib, nullptr);
  EXPECT_EQ(gib->GetBody(), nullptr);
  Kovan_PhysicsProp* prop = Kovan_PhysicsProp_Find(gib->GetPropId());
  ASSERT_NE(prop, nullptr);
  prop->GetBody()->Sleep();
  gib->Step(15.0f);
  EXPECT_FALSE(prop->IsFading());
  gib->Step(5.0f);  // rested 20 s: the fade starts and runs in the same update
  EXPECT_TRUE(prop->IsFading());
  EXPECT_NEAR(gib->GetModel()->GetAlpha(), 0.5f, 1e-4f);
  gib->Step(5.0f);
  EXPECT_EQ(Kovan_PhysicsProp_Find(gib->GetPropId()), nullptr);
  EXPECT_TRUE(gib->IsDeleted());
  Kovan_Animation_GetRegistry().Clear();
}

}  // namespace
