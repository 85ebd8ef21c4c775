/*
 * Checks the ray cast through a tree of entity boxes: visiting order, cutting by an earlier hit,
 * filtering, and the walk over a plain entity list when there are no nodes. Each target reports a
 * hit at a fixed distance and logs its id, so tests can compare both the winner and the order of
 * the calls. Ray, result and filter are shared within a test, and the result must be initialised
 * again before another cast, or its old distance would reject new hits.
 */
#include "engine/anim/chains/Kovan_EntityTreeRayCast.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/world/entity/Kovan_EntityListPools.h"
#include "engine/world/entity/Kovan_EntityTypeList.h"
#include "engine/world/entity/Kovan_PlacedClientEntity.h"

namespace {

// An entity hit at a fixed distance along any ray, recording each test.
class Target : public Kovan_PlacedClientEntity {
 public:
  // Kovan_Entity is named here because a virtual base is constructed by the most derived class,
  // not by the class in between.
  Target(uint32_t guid, uint16_t type, float distance, std::vector<uint32_t>* order)
      : Kovan_Entity(guid), Kovan_PlacedClientEntity(guid), m_fDistance(distance), m_pOrder(order) {
    SetType(type);
  }
  bool TestRay(const Kovan_Collision_Ray&, Kovan_Collision_RayResult& result) override {
    // Logged before the distance check, so the list shows which entities were tested and not which
    // were hit.
    m_pOrder->push_back(GetGuid());
    // Strictly nearer is required, so a tie keeps the earlier hit and leaves the result as it was.
    if (!(m_fDistance < result.m_fDistance)) return false;
    result.m_fDistance = m_fDistance;
    result.m_uEntityId = GetGuid();
    return true;
  }

 private:
  float m_fDistance;
  std::vector<uint32_t>* m_pOrder;
};

Kovan_Bounds Box(float y0, float y1) { return Kovan_Bounds::FromMinMax({-1, y0, -1}, {1, y1, 1}); }

class EntityTreeTest : public ::testing::Test {
 protected:
  // The second field of a node is the index of the first of two adjacent children, or -1 for a
  // leaf. From y = -1 the ray enters the leaf boxes at 2 and 6, matching the target distances. The
  // third target's distance of 1 would win if its box were not respected.
  EntityTreeTest()
      : m_xNear(100001, 7, 2.0f, &m_auOrder), m_xFar(100002, 8, 6.0f, &m_auOrder), m_xBeside(100003, 7, 1.0f, &m_auOrder) {
    // Root, then two inner children: [far, near] listed far first so that only the
    // entry distances can put the near one first; the third leaf lies off the ray.
    m_axNodes = {{Box(0, 10), 1, nullptr},         {Box(5, 7), -1, &m_xFar},
                 {Box(0, 4), 3, nullptr},          {Box(1, 3), -1, &m_xNear},
                 {Kovan_Bounds::FromMinMax({5, 0, 5}, {6, 1, 6}), -1, &m_xBeside}};
    m_xRay.InitWithLength({0, -1, 0}, {0, 1, 0}, kKovanRayIgnoreNone, 20.0f);
    m_xResult.Init(20.0f);
    m_xFilter.m_pxResult = &m_xResult;
  }
  // The node view is built per call, so a test may replace the nodes beforehand.
  bool Cast() { return Kovan_EntityTree_RayCast({m_axNodes.data(), static_cast<int32_t>(m_axNodes.size())}, m_xRay, m_xFilter); }

  std::vector<uint32_t> m_auOrder;
  Target m_xNear, m_xFar, m_xBeside;
  std::vector<Kovan_EntityTreeNode> m_axNodes;
  Kovan_Collision_Ray m_xRay;
  Kovan_Collision_RayResult m_xResult;
  Kovan_Collision_EntityFilter m_xFilter;
};

TEST_F(EntityTreeTest, TheNearerChildIsVisitedFirst) {
  EXPECT_TRUE(Cast());
  EXPECT_EQ(m_xResult.m_uEntityId, 100001u);
  // The far leaf is still tested after the near hit at 2, though it cannot replace it. In the next
  // test the far leaves sit one level deeper and are dropped.
  EXPECT_EQ(m_auOrder, (std::vector<uint32_t>{100001, 100002}));
}

TEST_F(EntityTreeTest, AHitCutsBoxesBeyondIt) {
  // Both leaves under one inner node: the far child's box now begins past the near hit.
  m_axNodes = {{Box(0, 10), 1, nullptr}, {Box(1, 3), -1, &m_xNear}, {Box(5, 7), 3, nullptr},
               {Box(5, 7), -1, &m_xFar}, {Box(5, 7), -1, &m_xFar}};
  EXPECT_TRUE(Cast());
  EXPECT_EQ(m_auOrder, std::vector<uint32_t>{100001});
}

TEST_F(EntityTreeTest, ExcludedTypesGuidsAndTheIgnoredEntityAreNeverHit) {
  const uint16_t types[] = {7};
  m_xFilter.m_puExcludedTypes = types;
  m_xFilter.m_iExcludedTypeCount = 1;
  // Excluding type 7 removes the near target and leaves the far one, of type 8.
  EXPECT_TRUE(Cast());
  EXPECT_EQ(m_xResult.m_uEntityId, 100002u);

  m_xResult.Init(20.0f);
  const uint32_t guids[] = {100002};
  m_xFilter.m_puExcludedGuids = guids;
  m_xFilter.m_iExcludedGuidCount = 1;
  EXPECT_FALSE(Cast());

  // Clearing the filter also clears its result pointer, which has to be set again. From here the
  // ignored id on the ray is the sole exclusion.
  m_xFilter = {};
  m_xFilter.m_pxResult = &m_xResult;
  m_xResult.Init(20.0f);
  m_xRay.m_uIgnoreEntityId = 100001;
  EXPECT_TRUE(Cast());
  EXPECT_EQ(m_xResult.m_uEntityId, 100002u);
}

TEST_F(EntityTreeTest, AMissedRootOrNoTreeEndsThePass) {
  m_xRay.m_xStart = {5, -1, 5};
  // The root box starts at y = 0, one unit ahead, so this length falls short as well as running
  // beside the box.
  m_xRay.m_fMaxLength = 0.5f;
  m_xResult.Init(0.5f);
  EXPECT_FALSE(Cast());
  EXPECT_TRUE(m_auOrder.empty());
  EXPECT_FALSE(Kovan_EntityTree_RayCast({}, m_xRay, m_xFilter));
}

// Without nodes the tree's entity list is walked: every live entity but the ignored one
// is tested and the nearest hit kept; the filter still applies.
TEST_F(EntityTreeTest, ATreeWithoutNodesTestsEveryEntityOfItsList) {
  // The pools must exist before the list is made; the inner scope destroys the list before they
  // are shut down.
  Kovan_EntityListPools_Init();
  {
    Kovan_EntityTypeList list;
    for (Target* target : {&m_xNear, &m_xFar, &m_xBeside}) ASSERT_TRUE(list.Add(target));
    Kovan_EntityTree fallback;
    fallback.m_pxFallback = &list;
    // With no boxes to rule it out, the target at distance 1 would be the nearest hit, so it is
    // ignored by id.
    m_xRay.m_uIgnoreEntityId = 100003;
    EXPECT_TRUE(Kovan_EntityTree_RayCast(fallback, m_xRay, m_xFilter));
    EXPECT_EQ(m_xResult.m_uEntityId, 100001u);
    EXPECT_EQ(m_auOrder.size(), 2u);

    const uint16_t types[] = {7};
    m_xFilter.m_puExcludedTypes = types;
    m_xFilter.m_iExcludedTypeCount = 1;
    m_xResult.Init(20.0f);
    EXPECT_TRUE(Kovan_EntityTree_RayCast(fallback, m_xRay, m_xFilter));
    EXPECT_EQ(m_xResult.m_uEntityId, 100002u);
    list.Clear();
  }
  Kovan_EntityListPools_Shutdown();
}

TEST(RayBoundsSlabTest, AZeroComponentNeedsTheOriginInsideOnThatAxis) {
  const Kovan_Bounds box = Box(2, 4);
  // Starts negative so that the check for 2 proves the entry distance was written.
  float entry = -1.0f;
  EXPECT_TRUE(Kovan_Collision_RayBoundsSlab({0, 0, 0}, {0, 1, 0}, box, 10.0f, &entry));
  EXPECT_FLOAT_EQ(entry, 2.0f);
  EXPECT_FALSE(Kovan_Collision_RayBoundsSlab({3, 0, 0}, {0, 1, 0}, box, 10.0f, &entry));
  EXPECT_FALSE(Kovan_Collision_RayBoundsSlab({0, 0, 0}, {0, 1, 0}, box, 1.5f, &entry));
}

}  // namespace
