// A moving emitter falls and flies through the level as a ball of its template's
// collision radius: it comes to rest on a floor it would otherwise fall through.
#include <gtest/gtest.h>

#include "tests/fx/Kovan_FxTestSupport.h"
#include "tests/physics/collision/Kovan_CollisionTestSupport.h"

namespace {

// Spawns one effect per case two units above a floor at y 0, runs twenty update and flush rounds,
// then reads the emitter's height. Positive y points down, so a ball of radius 0.25 comes to rest
// near -0.25, while an emitter with no floor or with radius 0 gets past 1. The fixture lends its
// own material table to the collision code and withdraws it in TearDown, before that member is
// destroyed.
class PFXMovingEmitter : public Kovan_FxTest {
 protected:
  void SetUp() override {
    Kovan_FxTest::SetUp();
    Kovan_Physics_GetEnvironment().Free();
    Kovan_Physics_SetMaterialSource(&m_xMaterials);
    Kovan_Physics_SetLoadLogQuiet(true);
  }
  void TearDown() override {
    Kovan_Physics_GetEnvironment().Free();
    Kovan_Physics_SetMaterialSource(nullptr);
    Kovan_Physics_SetLoadLogQuiet(false);
    Kovan_FxTest::TearDown();
  }

  Kovan_TestMaterials m_xMaterials;
};

TEST_F(PFXMovingEmitter, AFallingEmitterRestsOnTheFloor) {
  struct Case {
    float radius;
    bool floor;
    bool rests;
  };
  const Case cases[] = {{0.25f, true, true}, {0.25f, false, false}, {0.0f, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.radius << " " << c.floor);
    Kovan_Physics_GetEnvironment().Free();
    if (c.floor) {
      ASSERT_TRUE(Kovan_Test_LoadLevel({{Kovan_Test_FloorQuad(0.0f, 40.0f, 0)}}));
    }
    Kovan_PFXEmitterDesc emitter;
    emitter.m_uFlags = kKovanPFXEmitterMoving;
    emitter.m_fCollisionRadius = c.radius;
    // Far longer than the 2 s that are simulated, so the emitter can't run out before its height
    // is read.
    emitter.m_fDuration = 100.0f;
    ASSERT_TRUE(LoadEffect({}, emitter, {}));
    Kovan_PFX_ClearEffects();
    const uint32_t handle =
        Kovan_PFX_SpawnEffect({5.0f, -2.0f, 10.0f}, Kovan_Matrix33::Identity(), Hash("fx"), nullptr, 0xF, 999);
    ASSERT_NE(handle, 0u);
    for (int frame = 0; frame < 20; ++frame) {
      NextFrame(0.1f);
      Kovan_PFX_Update();
      Kovan_PFX_FlushUpdates();
    }
    const float y = Live(handle)->GetEmitter(0)->GetPosition().y;
    if (c.rests) {
      EXPECT_LT(y, -0.2f);
      EXPECT_GT(y, -0.35f);
    } else {
      EXPECT_GT(y, 1.0f);  // fell on through the floor at 0
    }
    // The next case loads under the same names, so these templates must go first for its radius to
    // count.
    Kovan_PFX_ReleaseAllTemplates();
  }
}

}  // namespace
