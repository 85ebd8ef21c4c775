// Explosion debris (0x8047) over a floor: a soft landing (the velocity changing by less
// than 0.3 squared in a step) leaving no decal and the piece moving on until a hard
// contact marks it, lays it flat and rests it; which pieces are secondary by generation
// and switch; a secondary piece going at its first hard contact; the fade over the last
// half second that a secondary piece skips; and a piece deleting itself at the end of
// its life.
#include "game/objects/BH_ExplosionDebris.h"

#include <cmath>
#include <utility>
#include <vector>

#include "engine/physics/collision/Kovan_Physics_Environment.h"
#include "engine/world/entity/Kovan_EntityPasses.h"
#include "engine/world_types/Kovan_ModelRender.h"
#include "tests/game/BH_ObjectsTestSupport.h"
#include "tests/physics/collision/Kovan_CollisionTestSupport.h"

namespace {

constexpr float kStep = 0.02f;

BH_DebrisTemplate Template(bool secondary) {
  BH_DebrisTemplate t;
  t.m_afScale[0] = t.m_afScale[1] = 2.0f;
  t.m_afLifetime[0] = t.m_afLifetime[1] = 3.0f;
  t.m_fGravityFactor = 0.0f;
  t.m_fSweepRadius = 0.1f;
  t.m_uDecal = 0x1234;
  t.m_bSecondary = secondary;
  t.m_fSecondaryChance = 1.0f;
  return t;
}

class ExplosionDebrisTest : public BH_ObjectsTest {
 protected:
  void SetUp() override {
    BH_ObjectsTest::SetUp();
    Kovan_Physics_GetEnvironment().Free();
    Kovan_ToolPhenMesh floor;  // y = 0, facing up (-y)
    floor.m_axVertices = {{-20, 0, -20}, {20, 0, -20}, {20, 0, 20}, {-20, 0, 20}};
    floor.m_axFaces = {Kovan_ToolFace{0, 1, 2, 3}};
    floor.m_auFaceFlags = {0};
    floor.m_auSurfaceHashes = {0};
    floor.m_aiMaterialIndices = {0};
    Kovan_ToolPhen level;
    level.m_axMeshes.push_back(floor);
    ASSERT_TRUE(Kovan_Test_LoadLevel(level));
  }
  void TearDown() override {
    Kovan_Physics_GetEnvironment().Free();
    BH_ObjectsTest::TearDown();
  }
  // A piece just above the floor, falling at `speed`.
  static BH_ExplosionDebris* Falling(float speed, bool secondary) {
    BH_ExplosionDebris* piece =
        new BH_ExplosionDebris({0.0f, -0.105f, 0.0f}, {0.0f, 1.0f, 0.0f}, Template(secondary), 0);
    piece->SetVelocity({0.0f, speed, 0.0f});
    return piece;
  }
};

TEST_F(ExplosionDebrisTest, ASoftLandingMovesOnAndAHardContactMarksAndRestsThePiece) {
  BH_ExplosionDebris* piece = Falling(0.5f, false);
  const float height = piece->GetPositionRef().y;
  piece->Step(kStep);
  EXPECT_LT(piece->GetPositionRef().y, height + 0.01f - 1e-4f);  // the floor stopped it short
  EXPECT_FALSE(piece->IsImpacted());
  EXPECT_FALSE(piece->IsResting());
  EXPECT_EQ(piece->GetDecalCount(), 0);
  piece->SetVelocity({1.0f, 3.0f, 0.0f});
  piece->Step(kStep);
  EXPECT_TRUE(piece->IsImpacted());
  EXPECT_TRUE(piece->IsResting());
  EXPECT_EQ(piece->GetDecalCount(), 1);
  EXPECT_FLOAT_EQ(piece->GetVelocity().x, 0.0f);
  EXPECT_FLOAT_EQ(piece->GetVelocity().y, 0.0f);
  EXPECT_FALSE(piece->IsDeleted());
}

struct GenerationCase {
  int32_t m_iGeneration;
  bool m_bSwitch;
  bool m_bSecondary;
};

TEST_F(ExplosionDebrisTest, OnlyTheFirstTwoGenerationsWithTheSwitchOnAreSecondary) {
  for (const GenerationCase& c : {GenerationCase{0, true, true}, GenerationCase{1, true, true},
                                  GenerationCase{2, true, false}, GenerationCase{0, false, false}}) {
    const BH_ExplosionDebris* piece = new BH_ExplosionDebris({0.0f, -5.0f, 0.0f}, {0.0f, -1.0f, 0.0f},
                                                             Template(c.m_bSwitch), c.m_iGeneration);
    EXPECT_EQ(piece->IsSecondary(), c.m_bSecondary) << c.m_iGeneration << " " << c.m_bSwitch;
  }
}

TEST_F(ExplosionDebrisTest, ASecondaryPieceGoesAtItsFirstHardContact) {
  BH_ExplosionDebris* piece = Falling(3.0f, true);
  piece->Step(kStep);
  EXPECT_TRUE(piece->IsDeleted());
  EXPECT_EQ(piece->GetDecalCount(), 1);
  EXPECT_FALSE(piece->IsResting());
}

TEST_F(ExplosionDebrisTest, APieceShrinksOverItsLastHalfSecondUnlessItIsSecondary) {
  for (bool secondary : {false, true}) {
    BH_ExplosionDebris* piece =
        new BH_ExplosionDebris({0.0f, -5.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, Template(secondary), 0);
    EXPECT_FLOAT_EQ(piece->GetDrawScale(), 2.0f);
    piece->SetLifetime(0.25f);
    EXPECT_FLOAT_EQ(piece->GetDrawScale(), secondary ? 2.0f : 1.0f) << secondary;
  }
}

// What the render pass drew: (shape, place, first row of the orientation).
std::vector<std::pair<uint32_t, Kovan_Matrix33>> g_axDrawn;
std::vector<Kovan_Vector3> g_axDrawnAt;
const Kovan_ModelRenderLink kRecordingLink{nullptr,
                                           [](const Kovan_ModelRenderObject& object) {
                                             g_axDrawn.emplace_back(object.m_uShape, object.m_xOrientation);
                                             g_axDrawnAt.push_back(object.m_xPosition);
                                           },
                                           nullptr};

// The render pass draws a skinned piece as its skin's shape where it flies, scaled by its
// draw scale (halved a quarter second before its end); a piece without a skin draws nothing.
TEST_F(ExplosionDebrisTest, TheRenderPassDrawsThePiecesSkinAtItsPlaceAndDrawScale) {
  Kovan_ModelRender_Install(&kRecordingLink);
  g_axDrawn.clear();
  g_axDrawnAt.clear();
  BH_DebrisTemplate skinned = Template(false);
  skinned.m_uSkin = 0x5C1A;
  BH_ExplosionDebris* piece = new BH_ExplosionDebris({1.0f, -5.0f, 2.0f}, {0.0f, -1.0f, 0.0f}, skinned, 0);
  new BH_ExplosionDebris({3.0f, -5.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, Template(false), 0);
  for (const float lifetime : {3.0f, 0.25f}) {
    SCOPED_TRACE(lifetime);
    piece->SetLifetime(lifetime);
    g_axDrawn.clear();
    g_axDrawnAt.clear();
    Kovan_Entity_RenderPass();
    ASSERT_EQ(g_axDrawn.size(), 1u) << "only the skinned piece";
    EXPECT_EQ(g_axDrawn[0].first, 0x5C1Au);
    EXPECT_FLOAT_EQ(g_axDrawnAt[0].x, 1.0f);
    EXPECT_FLOAT_EQ(g_axDrawnAt[0].z, 2.0f);
    const Kovan_Matrix33& drawn = g_axDrawn[0].second;
    const float rowLength = std::sqrt(drawn.m[0][0] * drawn.m[0][0] + drawn.m[0][1] * drawn.m[0][1] +
                                      drawn.m[0][2] * drawn.m[0][2]);
    EXPECT_NEAR(rowLength, piece->GetDrawScale(), 1e-5f);
  }
  EXPECT_FLOAT_EQ(piece->GetDrawScale(), 1.0f) << "the template's scale of 2, halved";
}

TEST_F(ExplosionDebrisTest, APieceDeletesItselfAtTheEndOfItsLife) {
  BH_ExplosionDebris* piece =
      new BH_ExplosionDebris({0.0f, -5.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, Template(false), 0);
  piece->SetLifetime(0.03f);
  piece->Step(kStep);
  EXPECT_FALSE(piece->IsDeleted());
  piece->Step(kStep);
  EXPECT_TRUE(piece->IsDeleted());
  const int32_t alive = BH_ExplosionDebris_Count();
  Kovan_Entity_DeleteSweep();
  EXPECT_EQ(BH_ExplosionDebris_Count(), alive - 1);
}

}  // namespace
