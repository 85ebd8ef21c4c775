/*
 * Checks that rays cast through a tree of entity bounds hit what a plain walk over the members
 * hits, and pins down when that tree is rebuilt, refitted or given up. Box members put themselves
 * on the ray-test list, the fixture owns them, and most tests refresh the tree with a frame number
 * of their own before casting through Hit. The tree and its counters are global, so the fixture
 * resets the tree and the tests compare counters with values taken earlier. Other tests enter
 * through the entity ray casts instead, the last of them with rigid bodies in a session that has
 * no client side.
 */
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/math/Kovan_Random.h"
#include "engine/physics/collision/Kovan_Collision_RayCast.h"
#include "engine/world/volume/Kovan_Collision_Primitives.h"
#include "tests/worldtypes/Kovan_WorldTypesTestSupport.h"

namespace {

constexpr uint32_t kFirstGuid = 400000;

// A member of the ray-test list: a box about its centre.
class BoxMember : public Kovan_PlacedClientEntity {
 public:
  // Kovan_Entity is a virtual base, so this most derived class must initialise it itself.
  BoxMember(uint32_t guid, const Kovan_Vector3& centre, float half) : Kovan_Entity(guid), m_xCentre(centre), m_fHalf(half) {
    SetType(50);
    JoinRayTestList();
  }
  // Worked out from the centre at each call, so a test moves a member just by writing m_xCentre.
  // The tree learns of it at its next refresh.
  void GetBounds(Kovan_Bounds* bounds) override {
    const Kovan_Vector3 h{m_fHalf, m_fHalf, m_fHalf};
    *bounds = Kovan_Bounds::FromMinMax(m_xCentre - h, m_xCentre + h);
  }
  // The result carries the nearest hit so far from member to member and is written only for a
  // strictly nearer one, so on a tie the first member tested stays. A hit at exactly the maximum
  // length counts. The ray's ignored id is not looked at here; the cast has to skip that member.
  bool TestRay(const Kovan_Collision_Ray& ray, Kovan_Collision_RayResult& result) override {
    Kovan_Bounds box;
    GetBounds(&box);
    float distance = 0.0f;
    if (!Kovan_Collision_RayBox(ray.m_xStart, ray.m_xDirection, box, &distance, nullptr, nullptr, nullptr) ||
        distance >= result.m_fDistance || distance > ray.m_fMaxLength) {
      return false;
    }
    result.m_fDistance = distance;
    result.m_uEntityId = GetGuid();
    return true;
  }
  Kovan_Vector3 m_xCentre;
  float m_fHalf;
};

class RayHierarchyTest : public Kovan_WorldTypesTest {
 protected:
  void SetUp() override {
    Kovan_WorldTypesTest::SetUp();
    Kovan_RayTestHierarchy_Reset();
    // A fixed seed repeats the same random sequence in each run, so a failing ray number can be
    // reproduced.
    m_xRandom.Seed(4242);
  }
  void TearDown() override {
    // The members go before the base fixture takes down the world they were registered in.
    m_axMembers.clear();
    Kovan_WorldTypesTest::TearDown();
  }
  // Guids follow the index: member i has kFirstGuid + i, which the tests use to pick one to
  // ignore. Members are held by pointer, so returned references survive growth of the vector.
  BoxMember& Add(const Kovan_Vector3& centre, float half) {
    m_axMembers.push_back(std::make_unique<BoxMember>(kFirstGuid + static_cast<uint32_t>(m_axMembers.size()), centre, half));
    return *m_axMembers.back();
  }
  Kovan_Vector3 RandomPoint(float extent) {
    return {m_xRandom.InRange(-extent, extent), m_xRandom.InRange(-extent, extent), m_xRandom.InRange(-extent, extent)};
  }
  Kovan_Collision_Ray RandomRay(float extent) {
    Kovan_Vector3 direction = RandomPoint(1.0f);
    direction.Normalise();
    return Kovan_Collision_Ray(RandomPoint(extent), direction, kKovanRayIgnoreNone, 3.0f * extent);
  }
  // Returns the id of the hit, or 0 for a miss. The result passed in must be fresh, because a
  // distance already in it limits what can be hit.
  static uint32_t Hit(const Kovan_Collision_Ray& ray, bool hierarchy, Kovan_Collision_RayResult* result) {
    // The hierarchy as the last refresh left it (Get would refresh for the clock's frame).
    const Kovan_RayTestHierarchy& tree = Kovan_RayTestHierarchy_Peek();
    if (hierarchy) {
      tree.Cast(ray, *result);
    } else {
      tree.CastLinear(ray, *result);
    }
    return result->m_uEntityId;
  }

  std::vector<std::unique_ptr<BoxMember>> m_axMembers;
  Kovan_Random m_xRandom;
};

TEST_F(RayHierarchyTest, NoMemberBuildsNothingAndHitsNothing) {
  Kovan_Collision_Ray ray({0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, kKovanRayIgnoreNone, 100.0f);
  Kovan_Collision_RayResult result;
  Kovan_Entity_RayCast(&ray, &result);
  EXPECT_EQ(result.m_uEntityId, 0u);
  EXPECT_FALSE(Kovan_RayTestHierarchy_Get().Exists());
}

TEST_F(RayHierarchyTest, CollisionLayersEntityCastGoesThroughTheHierarchy) {
  const BoxMember& near = Add({0.0f, 0.0f, 5.0f}, 1.0f);
  Add({0.0f, 0.0f, 9.0f}, 1.0f);
  Kovan_Collision_Ray ray({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, kKovanRayIgnoreNone, 100.0f);
  // No explicit refresh here: the cast itself has to take in the two new members. The near box
  // spans z 4 to 6, hence the distance 4.
  const Kovan_Collision_RayResult* result = Kovan_Collision_RayCastEntities(ray);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->m_uEntityId, near.GetGuid());
  EXPECT_NEAR(result->m_fDistance, 4.0f, 1e-5f);
  ray.m_uIgnoreEntityId = near.GetGuid();
  EXPECT_EQ(Kovan_Collision_RayCastEntities(ray)->m_uEntityId, m_axMembers[1]->GetGuid());
}

TEST_F(RayHierarchyTest, MovingMembersAreHitAtTheirNewPlacesWithOneRefitAFrame) {
  // Ten columns by a hundred rows, 4 apart, with boxes 1 wide: a ray along z through one centre
  // can meet no other member.
  for (int i = 0; i < 1000; ++i) Add({static_cast<float>(i % 10) * 4.0f, static_cast<float>(i / 10) * 4.0f, 0.0f}, 0.5f);
  Kovan_RayTestHierarchy_Refresh(1);
  const uint32_t builds = Kovan_RayTestHierarchy_GetCounters().m_uBuilds;
  for (uint32_t frame = 2; frame < 7; ++frame) {
    const uint32_t refits = Kovan_RayTestHierarchy_GetCounters().m_uRefits;
    for (auto& member : m_axMembers) member->m_xCentre.z += 3.0f;
    for (size_t i = 0; i < m_axMembers.size(); i += 37) {
      const BoxMember& member = *m_axMembers[i];
      Kovan_Collision_Ray ray({member.m_xCentre.x, member.m_xCentre.y, member.m_xCentre.z - 10.0f}, {0.0f, 0.0f, 1.0f},
                              kKovanRayIgnoreNone, 100.0f);
      // Called again for each ray with the same frame number. Only the first call in a frame may
      // refit, which is why the count below rises by one.
      Kovan_RayTestHierarchy_Refresh(frame);
      Kovan_Collision_RayResult result;
      ASSERT_EQ(Hit(ray, true, &result), member.GetGuid()) << frame;
      // The ray starts 10 before the centre and enters the box 0.5 before it, so 9.5.
      EXPECT_NEAR(result.m_fDistance, 9.5f, 1e-4f);
    }
    EXPECT_EQ(Kovan_RayTestHierarchy_GetCounters().m_uRefits, refits + 1);
  }
  EXPECT_EQ(Kovan_RayTestHierarchy_GetCounters().m_uBuilds, builds);
}

TEST_F(RayHierarchyTest, JoiningRebuildsAndAHundredRefitsRebuild) {
  Add({0.0f, 0.0f, 0.0f}, 1.0f);
  Kovan_RayTestHierarchy_Refresh(1);
  const uint32_t builds = Kovan_RayTestHierarchy_GetCounters().m_uBuilds;
  BoxMember& late = Add({10.0f, 0.0f, 0.0f}, 1.0f);
  // Still frame 1: a change in the list must rebuild even when the frame has already been
  // refreshed.
  Kovan_RayTestHierarchy_Refresh(1);
  EXPECT_EQ(Kovan_RayTestHierarchy_GetCounters().m_uBuilds, builds + 1);
  Kovan_Collision_Ray ray({10.0f, 0.0f, -5.0f}, {0.0f, 0.0f, 1.0f}, kKovanRayIgnoreNone, 100.0f);
  Kovan_Collision_RayResult result;
  EXPECT_EQ(Hit(ray, true, &result), late.GetGuid());

  // Frames 2 to 101 are a hundred refits on the tree built in frame 1. The next refresh, 102,
  // builds anew.
  for (uint32_t frame = 2; frame <= 101; ++frame) Kovan_RayTestHierarchy_Refresh(frame);
  EXPECT_EQ(Kovan_RayTestHierarchy_GetCounters().m_uBuilds, builds + 1);
  Kovan_RayTestHierarchy_Refresh(102);
  EXPECT_EQ(Kovan_RayTestHierarchy_GetCounters().m_uBuilds, builds + 2);
}

TEST_F(RayHierarchyTest, IdenticalBoundsSplitByCount) {
  for (int i = 0; i < 16; ++i) Add({1.0f, 2.0f, 3.0f}, 1.0f);
  Kovan_RayTestHierarchy_Refresh(1);
  const Kovan_RayTestHierarchy& tree = Kovan_RayTestHierarchy_Peek();
  ASSERT_TRUE(tree.Exists());
  EXPECT_EQ(tree.GetLeafCount(), 16);
  // Equal centres give a midpoint split nothing to separate, so ranges are halved: 16, 8, 4, 2, 1.
  // That makes 16 leaves, 15 inner nodes and a depth of 4.
  EXPECT_EQ(tree.GetNodeCount(), 31);
  EXPECT_EQ(tree.GetDepth(), 4);
  int leaves = 0;
  for (int i = 0; i < tree.GetNodeCount(); ++i) leaves += tree.GetNodes()[i].m_pxLeaf != nullptr ? 1 : 0;
  EXPECT_EQ(leaves, 16);
}

TEST_F(RayHierarchyTest, TooDeepABuildFallsBackWithTheSameHits) {
  // Each midpoint split leaves only the farthest member for later, so one range stays
  // pending per level of a chain 40 deep.
  for (int i = 0; i < 40; ++i) Add({-std::ldexp(1.0f, i), 0.0f, 0.0f}, 0.25f);
  Kovan_RayTestHierarchy_Refresh(1);
  EXPECT_FALSE(Kovan_RayTestHierarchy_Peek().Exists());
  for (int i = 0; i < 40; i += 3) {
    // At the far end floats are 65536 apart, so the 0.25 half size vanishes in x. The ray takes
    // exactly the member's x to meet the flat box.
    Kovan_Collision_Ray ray({-std::ldexp(1.0f, i), 0.0f, -3.0f}, {0.0f, 0.0f, 1.0f}, kKovanRayIgnoreNone, 10.0f);
    Kovan_Collision_RayResult viaCast;
    Kovan_Collision_RayResult linear;
    EXPECT_EQ(Hit(ray, true, &viaCast), m_axMembers[i]->GetGuid());
    EXPECT_EQ(Hit(ray, false, &linear), viaCast.m_uEntityId);
  }
}

TEST_F(RayHierarchyTest, TenThousandRaysAgreeWithTheLinearCast) {
  for (int i = 0; i < 300; ++i) Add(RandomPoint(30.0f), m_xRandom.InRange(0.2f, 2.0f));
  Kovan_RayTestHierarchy_Refresh(1);
  ASSERT_TRUE(Kovan_RayTestHierarchy_Peek().Exists());
  int hits = 0;
  for (int i = 0; i < 10000; ++i) {
    Kovan_Collision_Ray ray = RandomRay(35.0f);
    // 7 and 300 have no common factor, so over 10000 rays each member gets its turn at being
    // ignored.
    if (i % 7 == 0) ray.m_uIgnoreEntityId = kFirstGuid + static_cast<uint32_t>(i % 300);
    // Two separate results: a shared one would turn away the second cast's equal distance and make
    // both agree whatever it found.
    Kovan_Collision_RayResult viaCast;
    Kovan_Collision_RayResult linear;
    const uint32_t a = Hit(ray, true, &viaCast);
    const uint32_t b = Hit(ray, false, &linear);
    // Exact equality is meant, as both distances come from the same TestRay arithmetic.
    ASSERT_EQ(viaCast.m_fDistance, linear.m_fDistance) << i;
    // From inside several members every one answers 0: any of them is the nearest.
    if (viaCast.m_fDistance > 0.0f) {
      ASSERT_EQ(a, b) << i;
    }
    if (ray.m_uIgnoreEntityId != kKovanRayIgnoreNone) {
      ASSERT_NE(a, ray.m_uIgnoreEntityId);
    }
    hits += a != 0 ? 1 : 0;
  }
  // Guards against a run in which the casts agree only because nearly all rays miss.
  EXPECT_GT(hits, 1000);
}

TEST_F(RayHierarchyTest, ServerWithoutClientSideSkipsTheShootersCarriedObjects) {
  // The running session is ended so that a host without a client side can take its place.
  Kovan_Net_SessionEnd();
  Kovan_NetSessionSettings settings;
  settings.m_bHost = true;
  settings.m_uLocalPlayers = 1;
  settings.m_uCapacity = 16;
  settings.m_uMachineCount = 1;
  settings.m_pfnServerHandler = [](Kovan_Message*) { return true; };
  ASSERT_TRUE(Kovan_Net_SessionStart(settings));
  ASSERT_FALSE(Kovan_Net_HasClientSide());

  auto* shooter = new Kovan_RigidBodyEntity(kFirstGuid + 1);
  shooter->SetBodyMotionType(kKovanMotionDynamic, false);
  shooter->SetPosition({0.0f, 0.0f, 0.0f});
  auto* carried = new Kovan_RigidBodyEntity(kFirstGuid + 2);
  carried->SetBodyMotionType(kKovanMotionDynamic, false);
  carried->SetPosition({0.0f, 0.0f, 5.0f});
  auto* behind = new Kovan_RigidBodyEntity(kFirstGuid + 3);
  behind->SetBodyMotionType(kKovanMotionDynamic, false);
  behind->SetPosition({0.0f, 0.0f, 10.0f});
  ASSERT_TRUE(carried->AttachToCarrier(shooter->GetGuid(), 0, true));

  // Passes the shooter at z 0, the carried body at 5 and the one behind at 10. Only the shooter's
  // id is ignored, yet the carried body must be skipped too.
  Kovan_Collision_Ray ray({0.0f, -0.9f, -3.0f}, {0.0f, 0.0f, 1.0f}, shooter->GetGuid(), 100.0f);
  Kovan_Collision_RayResult result;
  Kovan_Entity_RayCast(&ray, &result);
  EXPECT_EQ(result.m_uEntityId, behind->GetGuid());
  ray.m_uIgnoreEntityId = kKovanRayIgnoreNone;
  Kovan_Collision_RayResult open;
  Kovan_Entity_RayCast(&ray, &open);
  // With nothing ignored the shooter is nearest, which proves the ray's line does cross it.
  EXPECT_EQ(open.m_uEntityId, shooter->GetGuid());
}

}  // namespace
