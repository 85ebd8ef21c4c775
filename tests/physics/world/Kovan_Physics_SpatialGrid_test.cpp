/*
 * Checks how the grid files bodies under the cells their boxes cover and how it finds them again.
 * The value tests pin the arithmetic from coordinate to cell and from cell to bucket, and the
 * entry counts expected further down follow from it. Several tests fill a grid of their own: Init
 * first, then Insert, then a count or a gather. The tests that call Step leave that grid alone and
 * exercise the world's own storage through a stepped scene. The log of full pools lives outside
 * the grid, so a test that reads it clears it first.
 */
#include "engine/physics/world/Kovan_Physics_SpatialGrid.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/physics/dynamics/Kovan_Physics_BodyPool.h"
#include "engine/physics/world/Kovan_Physics_PoolLog.h"
#include "tests/physics/world/Kovan_PhysicsTestScene.h"

namespace {

struct CellIndexCase {
  float coordinate;
  int32_t index;
};

class CellIndexTest : public ::testing::TestWithParam<CellIndexCase> {};

TEST_P(CellIndexTest, RoundsHalvesToEven) {
  EXPECT_EQ(Kovan_Physics_SpatialGrid::CellIndex(GetParam().coordinate), GetParam().index);
}

// Each index but the last is the coordinate divided by 4 and rounded to nearest, ties going to the
// even index: 6 / 4 = 1.5 gives 2 and 10 / 4 = 2.5 gives 2 as well. An even cell therefore owns
// both of its borders and an odd cell neither. The last coordinate is far outside int32_t and has
// to come out as a limit of 1,000,000,000.
INSTANTIATE_TEST_SUITE_P(Coordinates, CellIndexTest,
                         ::testing::Values(CellIndexCase{-2.0f, 0}, CellIndexCase{2.0f, 0},
                                           CellIndexCase{6.0f, 2}, CellIndexCase{10.0f, 2},
                                           CellIndexCase{14.0f, 4}, CellIndexCase{-6.0f, -2},
                                           CellIndexCase{3.0f, 1}, CellIndexCase{-1.0f, 0},
                                           CellIndexCase{1e30f, 1000000000}));

TEST(SpatialGridHashTest, HashWrapsAndBucketsUnsigned) {
  // Each axis has its own factor, 1 * 7 + 2 * 503 + 3 * 24847, so swapping two indices changes the
  // hash.
  EXPECT_EQ(Kovan_Physics_SpatialGrid::CellHash(1, 2, 3), 7 + 1006 + 74541);
  const int32_t negative = Kovan_Physics_SpatialGrid::CellHash(-1, 0, 0);
  EXPECT_EQ(negative, -7);
  // The remainder is taken on the unsigned value: 4294967289 % 31 is 28, whereas a signed -7 % 31
  // would stay -7 and be no valid table index.
  EXPECT_EQ(Kovan_Physics_SpatialGrid::Bucket(negative), static_cast<int>(static_cast<uint32_t>(-7) % 31u));
  // 2^31 / 7 wraps without trapping.
  EXPECT_EQ(Kovan_Physics_SpatialGrid::CellHash(0x7FFFFFFF, 0, 0), static_cast<int32_t>(0x7FFFFFFFu * 7u));
}

class SpatialGridTest : public PhysicsSceneTest {
 protected:
  Kovan_Physics_RigidBody* Body(const Kovan_Vector3& half, const Kovan_Vector3& position) {
    return AddBox(kKovanMotionDynamic, half, position)->GetBody();
  }
  // This grid belongs to the test and is filled by hand; stepping the world does not touch it.
  std::unique_ptr<Kovan_Physics_SpatialGrid> m_pGrid = std::make_unique<Kovan_Physics_SpatialGrid>();
};

struct CoverCase {
  Kovan_Vector3 half;
  Kovan_Vector3 centre;
  uint32_t cells;
};

// The parameter comes in through WithParamInterface because the scene fixture already is a
// testing::Test; TestWithParam would bring in a second one.
class GridCoverTest : public SpatialGridTest, public ::testing::WithParamInterface<CoverCase> {};

TEST_P(GridCoverTest, StoresOneEntryPerCoveredCell) {
  m_pGrid->Init(kKovanPoolMovingGrid);
  Kovan_Physics_RigidBody* body = Body(GetParam().half, GetParam().centre);
  // The third argument is false for this first store and true for the repeat below, which has to
  // recognise the entries already there.
  m_pGrid->Insert(body, body->m_xWorldBox, false, true);
  EXPECT_EQ(m_pGrid->StoredCount(), GetParam().cells);
  // Storing again into the same cells adds nothing.
  m_pGrid->Insert(body, body->m_xWorldBox, true, true);
  EXPECT_EQ(m_pGrid->StoredCount(), GetParam().cells);
}

// The third box reaches from -128.5 to 128.5 on x; 128.5 / 4 = 32.125 rounds to 32, so indices -32
// to 32 make 65 cells, times one cell on y and on z. The last box is refused as a whole, not cut
// down to the widest size allowed.
INSTANTIATE_TEST_SUITE_P(
    Boxes, GridCoverTest,
    ::testing::Values(CoverCase{{2.0f, 2.0f, 2.0f}, {0.0f, 0.0f, 0.0f}, 1},  // -0.5 and 0.5 both round to 0
                      CoverCase{{2.0f, 2.0f, 2.0f}, {4.0f, 0.0f, 0.0f}, 3},  // x 2..6: indices 0 to 2
                      CoverCase{{128.5f, 0.5f, 0.5f}, {0.0f, 0.0f, 0.0f}, 65},    // 257 wide: still stored
                      CoverCase{{128.75f, 0.5f, 0.5f}, {0.0f, 0.0f, 0.0f}, 0}));  // 257.5 wide: kept out

TEST_F(SpatialGridTest, FullPoolDropsEntriesAndLogsOncePerFrame) {
  m_pGrid->Init(kKovanPoolMovingGrid);
  Kovan_Physics_PoolLog_Clear();
  Kovan_Physics_RigidBody* wide = Body({128.0f, 40.0f, 40.0f}, {});  // 65 x 21 x 21 cells
  m_pGrid->Insert(wide, wide->m_xWorldBox, false, true);
  // The box covers 65 * 21 * 21 = 28,665 cells. With so few bodies in the scene the pool has its
  // smallest size, and the count stops there.
  EXPECT_EQ(m_pGrid->StoredCount(), 10922u);
  ASSERT_EQ(Kovan_Physics_PoolLog_Lines().size(), 1u);
  EXPECT_EQ(Kovan_Physics_PoolLog_Lines()[0], "Physics: pool \"moving grid\" is full; records are dropped");
  Kovan_Physics_RigidBody* other = Body({1.0f, 1.0f, 1.0f}, {300.0f, 0.0f, 0.0f});
  // This box needs a single cell, since 299 / 4 and 301 / 4 both round to 75, but the pool is
  // still full: the entry is dropped and no second line is logged.
  m_pGrid->Insert(other, other->m_xWorldBox, false, true);
  EXPECT_EQ(Kovan_Physics_PoolLog_Lines().size(), 1u);
  m_pGrid->Clear();
  m_pGrid->Insert(other, other->m_xWorldBox, false, true);
  EXPECT_EQ(m_pGrid->StoredCount(), 1u);
}

// 1,500 small boxes, each across a corner of eight cells: 12,000 entries, more than the
// smallest pool holds, all stored, so none of their pairs is lost.
TEST_F(SpatialGridTest, ThePoolHoldsEightEntriesABodyForACrowdOfSmallBodies) {
  std::vector<Kovan_Physics_RigidBody*> bodies;
  // On each axis a box spans 1.5 to 2.5 plus a multiple of 8, and 0.375 and 0.625 round to 0 and
  // 1: two cells an axis, eight a box. The spacing of 8 is two cells, so no two boxes share one.
  for (int i = 0; i < 1500; ++i) {
    bodies.push_back(Body({0.5f, 0.5f, 0.5f}, {2.0f + 8.0f * static_cast<float>(i % 40), 2.0f,
                                               2.0f + 8.0f * static_cast<float>(i / 40)}));
  }
  // All the bodies exist before Init and none is added later, so the body count in the capacity
  // check is the one that held during every insert.
  m_pGrid->Init(kKovanPoolMovingGrid);
  Kovan_Physics_PoolLog_Clear();
  for (Kovan_Physics_RigidBody* body : bodies) m_pGrid->Insert(body, body->m_xWorldBox, false, true);
  EXPECT_EQ(m_pGrid->EntryCapacity(), 8u * static_cast<uint32_t>(Kovan_Physics_GetBodyCount()));
  EXPECT_EQ(m_pGrid->StoredCount(), 12000u);
  EXPECT_TRUE(Kovan_Physics_PoolLog_Lines().empty());
}

TEST_F(SpatialGridTest, OverfullSceneStepsWithoutCrashing) {
  AddFloor();
  // At its starting place each box covers at least 51 * 5 * 5 = 1,275 cells, so twenty ask for
  // more than 25,000 entries. At 200 units wide they are still narrow enough to be stored.
  for (int i = 0; i < 20; ++i) Body({100.0f, 10.0f, 10.0f}, {0.0f, -12.0f - static_cast<float>(i), 0.0f});
  Step(3);
  EXPECT_EQ(Kovan_Physics_GetStepCounter(), 3u);
}

TEST_F(SpatialGridTest, GatherSkipsDynamicBodiesOfTheMovingGridWhenAskedForKinematic) {
  Kovan_Physics_Object* kinematic = AddBox(kKovanMotionKinematic, {1.0f, 1.0f, 1.0f}, {0.0f, -10.0f, 0.0f});
  Body({1.0f, 1.0f, 1.0f}, {1.0f, -10.0f, 0.0f});
  Step(1);  // the moving grid now holds both
  Kovan_Bounds box = Kovan_Bounds::FromMinMax({-5.0f, -15.0f, -5.0f}, {5.0f, -5.0f, 5.0f});
  auto list = std::make_unique<Kovan_Physics_BodyList>();
  list->GatherInBox(box, false, true, false, false);
  ASSERT_EQ(list->count, 1);
  EXPECT_EQ(list->head->body, kinematic->GetBody());
  // Only the last argument differs from the first gather. A count of 2 and not 3 also shows that
  // the kinematic body found before is not counted again.
  list->GatherInBox(box, false, true, false, true);
  EXPECT_EQ(list->count, 2);
}

// The cell table grows twice while the bodies of one cell are stored before, between
// and after; a gather still sees that cell's bodies newest first (the list pushes each
// at its head, so the oldest comes out first) and nothing of the cells around it.
TEST_F(SpatialGridTest, CellKeepsItsEntriesInOrderWhileTheTableGrows) {
  m_pGrid->Init(kKovanPoolMovingGrid);
  std::vector<Kovan_Physics_RigidBody*> shared;
  auto storeShared = [&] {
    shared.push_back(Body({1.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 0.0f}));
    m_pGrid->Insert(shared.back(), shared.back()->m_xWorldBox, false, true);
  };
  auto storeFillers = [&](int first, int count) {
    for (int i = first; i < first + count; ++i) {
      Kovan_Physics_RigidBody* filler =
          Body({1.0f, 1.0f, 1.0f}, {8.0f + 4.0f * static_cast<float>(i), 0.0f, 0.0f});
      m_pGrid->Insert(filler, filler->m_xWorldBox, false, true);
    }
  };
  storeShared();
  storeFillers(0, 40);
  storeShared();
  storeFillers(40, 100);
  storeShared();
  // Three shared bodies and 140 fillers, one entry each.
  ASSERT_EQ(m_pGrid->StoredCount(), 143u);
  auto list = std::make_unique<Kovan_Physics_BodyList>();
  list->Init();
  m_pGrid->GatherInBox(Kovan_Bounds::FromMinMax({-1.0f, -1.0f, -1.0f}, {1.0f, 1.0f, 1.0f}), *list, false);
  std::vector<Kovan_Physics_RigidBody*> gathered;
  for (const Kovan_Physics_BodyList::Node* node = list->head; node != nullptr; node = node->next) {
    gathered.push_back(node->body);
  }
  EXPECT_EQ(gathered, shared);
}

TEST_F(SpatialGridTest, OverlapTestIgnoresTheGivenBodyAndDisabledBodies) {
  Kovan_Physics_Object* floor = AddFloor();
  Kovan_OrientedBox probe;
  probe.halfExtents = {0.5f, 0.5f, 0.5f, 0.0f};
  // The probe reaches from y -0.3 to 0.7. Since y grows downwards and the floor's surface is at 0,
  // it dips into the floor. The -1 passed below matches no body, so nothing is left out.
  probe.centre = {0.0f, 0.2f, 0.0f, 0.0f};
  probe.axes[0] = {1.0f, 0.0f, 0.0f, 0.0f};
  probe.axes[1] = {0.0f, 1.0f, 0.0f, 0.0f};
  probe.axes[2] = {0.0f, 0.0f, 1.0f, 0.0f};
  EXPECT_TRUE(Kovan_Physics_StaticBodiesOverlap(probe, -1));
  EXPECT_FALSE(Kovan_Physics_StaticBodiesOverlap(probe, floor->GetBodyIndex()));
  floor->SetDisabled(true);
  EXPECT_FALSE(Kovan_Physics_StaticBodiesOverlap(probe, -1));
}

}  // namespace
