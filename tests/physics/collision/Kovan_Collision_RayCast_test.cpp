/*
 * Casts rays through a stack of level floors and a small list of made-up entities, and checks
 * which hits come back, in what order and where the ray is cut. The fixture's filter supplies the
 * weights, and its pass supplies the entities once a test has registered it. A multi cast returns
 * only a count and leaves its hits in a table that free functions read, so the checks on one cast
 * have to come before the next. The last test needs no level and looks at the ray and result
 * records alone.
 */
#include <vector>

#include "tests/physics/collision/Kovan_CollisionTestSupport.h"

namespace {

// Weights by surface hash; entities block with the weight they are given.
class TableFilter : public Kovan_Collision_MultiHitFilter {
 public:
  // The hash is ignored: every surface gets the one weight a test has set, 0 until then.
  float GetSurfaceWeight(uint32_t) override { return m_fSurfaceWeight; }
  float GetEntityWeight(const Kovan_Collision_RayResult&, uint32_t) override { return m_fEntityWeight; }
  float m_fSurfaceWeight = 0.0f;
  float m_fEntityWeight = 0.0f;
};

// An entity: a plane across the ray at a fixed distance along +y.
class PlaneEntity : public Kovan_Collision_RayTarget {
 public:
  PlaneEntity(uint32_t id, float y) : m_uId(id), m_fY(y) {}
  bool RayTest(const Kovan_Collision_Ray& ray, Kovan_Collision_RayResult& result) override {
    // Only y is compared, so t is the distance along the ray just for rays that run along +y, as
    // DownRay's do. From y = 0 a plane at 3.5 gives t = 3.5.
    const float t = m_fY - ray.m_xStart.y;
    // A plane behind the start is refused, and so is one that is not nearer than the distance
    // already in the result. Run over a list, this leaves the nearest plane, and the first of two
    // equal ones. The negated comparison also turns away a NaN.
    if (t < 0.0f || !(t < result.m_fDistance)) return false;
    result.m_fDistance = t;
    result.m_uEntityId = m_uId;
    return true;
  }
  uint32_t GetEntityTypeId() const override { return 7; }

  uint32_t m_uId;
  float m_fY;
};

class ListPass : public Kovan_Collision_EntityRayPass {
 public:
  void RayCastAll(const Kovan_Collision_Ray& ray, Kovan_Collision_RayResult& result) override {
    // The shared result carries its shrinking distance from entity to entity, and a miss leaves it
    // untouched, so the return value can be dropped.
    for (PlaneEntity& e : m_axEntities) e.RayTest(ray, result);
  }
  void RayCastMulti(const Kovan_Collision_Ray& ray, Kovan_Collision_MultiHitContext& context) override {
    for (PlaneEntity& e : m_axEntities) {
      // Asked before each entity, so that a stop raised by one of them spares the rest.
      if (context.IsStopped()) return;
      context.TestEntity(e, ray);
    }
  }
  std::vector<PlaneEntity> m_axEntities;
};

class Kovan_RayCastTest : public Kovan_CollisionTest {
 protected:
  // Twelve one-sided floors at y = 1 .. 12, met from the front by rays along +y.
  void LoadPlanes() {
    Kovan_ToolPhen level;
    for (int i = 1; i <= 12; ++i) {
      Kovan_ToolPhenMesh plane = Kovan_Test_FloorQuad(static_cast<float>(i), 4, 0);
      plane.m_auSurfaceHashes = {static_cast<uint32_t>(i)};
      level.m_axMeshes.push_back(plane);
    }
    // The ASSERT macros return without a value on failure, so this helper has to stay void.
    ASSERT_TRUE(Kovan_Test_LoadLevel(level));
  }
  Kovan_Collision_Ray DownRay(float length = 100.0f) const {
    // The start is at y = 0, so floor i is met at distance i.
    return Kovan_Collision_Ray({1, 0, 1}, {0, 1, 0}, kKovanRayIgnoreNone, length);
  }

  TableFilter m_xFilter;
  ListPass m_xPass;
};

TEST_F(Kovan_RayCastTest, WeightsOfPointFourKeepThreeHits) {
  LoadPlanes();
  m_xFilter.m_fSurfaceWeight = 0.4f;
  const Kovan_Collision_Ray ray = DownRay();
  // Blocking adds up from hit to hit: 0.4, 0.8, then 1.2, which reads as 1.0. Full blocking ends
  // the cast, so floors 4 to 12 are not recorded.
  EXPECT_EQ(Kovan_Collision_RayCastMulti(&ray, m_xFilter), 3);
  EXPECT_FLOAT_EQ(Kovan_Collision_GetMultiHitBlocking(1), 0.8f);
  EXPECT_FLOAT_EQ(Kovan_Collision_GetMultiHitBlocking(2), 1.0f);
  // An index outside the table reads as no blocking, just as GetMultiHit answers null below.
  EXPECT_FLOAT_EQ(Kovan_Collision_GetMultiHitBlocking(-1), 0.0f);
  for (int i = 0; i < 3; ++i) {
    // Distances are from the caller's start, each restart 0.01 beyond the last hit.
    EXPECT_NEAR(Kovan_Collision_GetMultiHit(i)->m_fDistance, 1.0f + static_cast<float>(i), 1e-4f);
    EXPECT_EQ(Kovan_Collision_GetMultiHit(i)->m_bHitEnvironment, 1);
  }
  // The cut lies at the hit that completed the blocking, here the third floor.
  EXPECT_NEAR(Kovan_Collision_GetMultiHitCutDistance(), 3.0f, 1e-4f);
  EXPECT_EQ(Kovan_Collision_GetMultiHit(-1), nullptr);
  EXPECT_EQ(Kovan_Collision_GetMultiHit(3), nullptr);
}

TEST_F(Kovan_RayCastTest, TheEleventhLevelHitBlocksWhateverTheFilterSays) {
  LoadPlanes();
  const Kovan_Collision_Ray ray = DownRay();
  // The filter's weights are still 0, so no floor blocks by its weight. Blocking jumps from 0 at
  // index 9 to 1 at index 10, and the twelfth floor is not reached.
  EXPECT_EQ(Kovan_Collision_RayCastEnvironmentMulti(&ray, m_xFilter), 11);
  EXPECT_FLOAT_EQ(Kovan_Collision_GetMultiHitBlocking(9), 0.0f);
  EXPECT_FLOAT_EQ(Kovan_Collision_GetMultiHitBlocking(10), 1.0f);
  EXPECT_NEAR(Kovan_Collision_GetMultiHit(10)->m_fDistance, 11.0f, 1e-3f);
}

TEST_F(Kovan_RayCastTest, FullWeightsGiveTheNearestOfLevelAndEntities) {
  LoadPlanes();
  m_xFilter.m_fSurfaceWeight = 1.0f;
  m_xFilter.m_fEntityWeight = 1.0f;
  // Entity 42 lies in front of the first floor at 1 and entity 41 behind it. The farther one is
  // listed first, so list order cannot be what picks the winner.
  m_xPass.m_axEntities = {PlaneEntity(41, 3.5f), PlaneEntity(42, 0.5f)};
  Kovan_Collision_SetEntityRayPass(&m_xPass);
  const Kovan_Collision_Ray ray = DownRay();
  EXPECT_EQ(Kovan_Collision_RayCastMulti(&ray, m_xFilter), 1);
  EXPECT_EQ(Kovan_Collision_GetMultiHit(0)->m_uEntityId, 42u);
  EXPECT_FLOAT_EQ(Kovan_Collision_GetMultiHitCutDistance(), 0.5f);
  EXPECT_TRUE(Kovan_Collision_MultiHitHasEntity(42));
  EXPECT_FALSE(Kovan_Collision_MultiHitHasEntity(41));
}

TEST_F(Kovan_RayCastTest, LightWeightsCollectEntitiesUpToTheEndOfTheRay) {
  LoadPlanes();
  m_xPass.m_axEntities = {PlaneEntity(50, 2.5f), PlaneEntity(51, 30.0f)};
  Kovan_Collision_SetEntityRayPass(&m_xPass);
  // Floors 1 and 2 use up this budget. Entity 50 at 2.5 comes third, and entity 51 at 30 lies past
  // the ray's length of 20.
  m_xFilter.m_iMaxSurfaceHits = 2;
  const Kovan_Collision_Ray ray = DownRay(20.0f);
  EXPECT_EQ(Kovan_Collision_RayCastMulti(&ray, m_xFilter), 3);
  // Nothing blocks, so the cut stays at the ray's own end.
  EXPECT_NEAR(Kovan_Collision_GetMultiHitCutDistance(), 20.0f, 1e-3f);
  EXPECT_NEAR(Kovan_Collision_GetMultiHit(1)->m_fDistance, 2.0f, 1e-4f);
  EXPECT_EQ(Kovan_Collision_GetMultiHit(2)->m_uEntityId, 50u);
  EXPECT_FALSE(Kovan_Collision_MultiHitHasEntity(51));
}

TEST_F(Kovan_RayCastTest, ZeroBudgetsSwitchTheirPassesOffAndANullRayFindsNothing) {
  LoadPlanes();
  m_xPass.m_axEntities = {PlaneEntity(60, 0.5f)};
  Kovan_Collision_SetEntityRayPass(&m_xPass);
  // A floor at 1 and an entity at 0.5 are both in reach, so the empty result is the work of the
  // two budgets.
  m_xFilter.m_iMaxSurfaceHits = 0;
  m_xFilter.m_iMaxEntityHits = 0;
  const Kovan_Collision_Ray ray = DownRay();
  EXPECT_EQ(Kovan_Collision_RayCastMulti(&ray, m_xFilter), 0);
  EXPECT_FLOAT_EQ(Kovan_Collision_GetMultiHitCutDistance(), 100.0f);
  EXPECT_EQ(Kovan_Collision_RayCastMulti(nullptr, m_xFilter), 0);
  EXPECT_EQ(Kovan_Collision_GetMultiHit(0), nullptr);
}

TEST_F(Kovan_RayCastTest, TwelveEntityHitsFillTheTable) {
  m_xFilter.m_iMaxSurfaceHits = 0;
  // The entities run from y = 20 down to y = 1, farthest first, so the rising distances checked
  // below cannot come from the order of the list.
  for (uint32_t i = 0; i < 20; ++i) m_xPass.m_axEntities.emplace_back(100 + i, 20.0f - static_cast<float>(i));
  Kovan_Collision_SetEntityRayPass(&m_xPass);
  const Kovan_Collision_Ray ray = DownRay();
  EXPECT_EQ(Kovan_Collision_RayCastMulti(&ray, m_xFilter), kKovanMultiHitCapacity);
  for (int i = 1; i < kKovanMultiHitCapacity; ++i) {
    EXPECT_LT(Kovan_Collision_GetMultiHit(i - 1)->m_fDistance, Kovan_Collision_GetMultiHit(i)->m_fDistance);
  }
  // The table is full, so one more hit is refused.
  EXPECT_FALSE(Kovan_Collision_AddMultiHit(m_xFilter, 7));
}

TEST_F(Kovan_RayCastTest, SingleHitCastsCombineLevelAndEntities) {
  LoadPlanes();
  m_xPass.m_axEntities = {PlaneEntity(70, 0.5f)};
  Kovan_Collision_SetEntityRayPass(&m_xPass);
  const Kovan_Collision_Ray ray = DownRay();
  // The casts return pointers, not copies, so the level's record is checked before the next cast
  // is made.
  const Kovan_Collision_RayResult* level = Kovan_Collision_RayCastEnvironment(ray);
  EXPECT_EQ(level->m_bHitEnvironment, 1);
  EXPECT_EQ(level->m_uEntityId, 0u);
  EXPECT_FLOAT_EQ(level->m_fDistance, 1.0f);
  const Kovan_Collision_RayResult* both = Kovan_Collision_RayCast(ray);
  EXPECT_EQ(both->m_uEntityId, 70u);
  EXPECT_EQ(both->m_bHitEnvironment, 0);
  // The registered pass is still the same object, so a new list needs no second registration. At 5
  // the entity is behind the floor at 1 and the level wins.
  m_xPass.m_axEntities = {PlaneEntity(71, 5.0f)};
  both = Kovan_Collision_RayCast(ray);
  EXPECT_EQ(both->m_uEntityId, 0u);
  EXPECT_EQ(both->m_bHitEnvironment, 1);
  // Without the level in the way the same entity is found.
  EXPECT_EQ(Kovan_Collision_RayCastEntities(ray)->m_uEntityId, 71u);
  EXPECT_EQ(Kovan_Collision_GetActiveExcludeMask(), 8u);
}

TEST(Kovan_RayRecordTest, InitialisersSetTheDocumentedDefaults) {
  Kovan_Collision_Ray ray;
  ray.InitWithLengthAndFlags({1, 2, 3}, {0, 0, 1}, 5, 40.0f, 3);
  EXPECT_EQ(ray.m_uFlags, 1u);  // only the box-only bit is taken
  EXPECT_EQ(ray.m_uExcludeFlags, 8u);
  EXPECT_EQ(ray.m_uRequireFlags, kKovanRayRequireNothing);
  // The record is used again: the earlier length of 40 has to give way to the unlimited default.
  ray.Init({0, 0, 0}, {1, 0, 0}, 9);
  EXPECT_EQ(ray.m_fMaxLength, kKovanRayUnlimited);
  const Kovan_Collision_Ray masked({0, 0, 0}, {1, 0, 0}, 9, 3.0f, 0, 0x408);
  EXPECT_EQ(masked.m_uExcludeFlags, 0x408u);
  Kovan_Collision_RayResult result;
  // A stale id is planted first, so that Init is seen to clear it.
  result.m_uEntityId = 3;
  result.Init(12.0f);
  EXPECT_EQ(result.m_uEntityId, 0u);
  EXPECT_EQ(result.m_iPartIndex, -1);
  EXPECT_EQ(result.m_iMaterialId, -1);
  EXPECT_FLOAT_EQ(result.m_fDistance, 12.0f);
}

}  // namespace
