/*
 * Checks where the ground and marker chains get their targets. A ground chain casts a ray down
 * from its captured tail, takes the nearer of level and entity hits and raises the hit point by
 * the tail height. A marker chain asks an instance for a marker's position and needs no capture.
 * Both signal a missing target by returning false from UpdateTarget, which the tests call directly
 * without solving.
 */
#include "engine/anim/chains/Kovan_Animation_TargetChains.h"

#include <string>

#include "tests/anim/chains/Kovan_ChainTestSupport.h"

namespace {

class GroundChainTest : public Kovan_ChainTest {
 protected:
  void SetUp() override {
    Kovan_ChainTest::SetUp();
    m_xInstance.SetHierarchyByName("Leg", 0);
    // The chain is left uncaptured on purpose; tests that need a tail position call Capture
    // themselves.
    Evaluate(m_xInstance);
  }
  Kovan_Animation_HierarchyInstance m_xInstance{"Leg"};
  Kovan_Animation_GroundChain m_xChain{kKovanTestLegBones, nullptr, {0, 1, 0}};
};

TEST_F(GroundChainTest, ANeverCapturedTailGivesNoTarget) {
  // A floor is present, so the refusal can come from nothing but the missing capture.
  Kovan_Test_ChainWorld().hasFloor = true;
  EXPECT_FALSE(m_xChain.UpdateTarget());
}

TEST_F(GroundChainTest, ItTakesPartInTheRootDrop) { EXPECT_TRUE(m_xChain.HasFlag(kKovanChainRootDrop)); }

struct SlopeCase {
  const char* name;
  float degrees;
  float cosine;  // the raise divides the tail height by it
};

class GroundSlopeTest : public GroundChainTest, public ::testing::WithParamInterface<SlopeCase> {};

TEST_P(GroundSlopeTest, TheTargetIsTheHitRaisedByTheHeightOverTheSlope) {
  const float angle = GetParam().degrees * 3.14159265f / 180.0f;
  Kovan_ChainTestWorld& world = Kovan_Test_ChainWorld();
  world.hasFloor = true;
  // Up is -y, so the flat case gives (0, -1, 0) and larger angles lean the normal towards +x.
  world.floorNormal = {std::sin(angle), -std::cos(angle), 0.0f};
  ASSERT_TRUE(m_xChain.Capture(m_xInstance));
  const Kovan_Vector3 tail = m_xChain.GetTail()->m_xAnimatedPosition;
  // The plane passes through this point at every angle, so the vertical probe meets it at the same
  // spot for all slopes.
  world.floorPoint = tail + Kovan_Vector3{0, 0.5f, 0};
  ASSERT_TRUE(m_xChain.UpdateTarget());
  // The tail lies below the origin, so this height is negative, about -1.362. On flat ground the
  // target is 1.362 + 0.5 + 1.362, about 3.225.
  const float h = m_xChain.m_fTailHeight;
  // The probe runs straight down, so the hit lies 0.5 below the tail.
  EXPECT_NEAR(m_xChain.m_xTargetPosition.y, tail.y + 0.5f - h / GetParam().cosine, 1e-4f);
  // The raise is purely vertical and does not follow the slope's normal.
  EXPECT_NEAR(m_xChain.m_xTargetPosition.x, tail.x, 1e-5f);
  // The target rotation tilts the up direction onto the slope's normal.
  const Kovan_Vector3 up = m_xChain.m_xTargetRotation.RotateVector({0, -1, 0});
  EXPECT_NEAR(up.x, world.floorNormal.x, 1e-5f);
  EXPECT_NEAR(up.y, world.floorNormal.y, 1e-5f);
}

// The cosine is held at 0.5 or more. At seventy degrees the true value is 0.342, yet the result
// must match that of sixty, which keeps steep ground from throwing the target far away.
INSTANTIATE_TEST_SUITE_P(Slopes, GroundSlopeTest,
                         ::testing::Values(SlopeCase{"Flat", 0.0f, 1.0f}, SlopeCase{"Thirty", 30.0f, 0.8660254f},
                                           SlopeCase{"Sixty", 60.0f, 0.5f}, SlopeCase{"Seventy", 70.0f, 0.5f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GroundChainTest, AMissGivesNoTarget) {
  Kovan_ChainTestWorld& world = Kovan_Test_ChainWorld();
  world.hasFloor = true;
  ASSERT_TRUE(m_xChain.Capture(m_xInstance));
  // Beyond the probe's reach of tail height + 3 from one offset above the tail.
  world.floorPoint = m_xChain.GetTail()->m_xAnimatedPosition + Kovan_Vector3{0, 2.5f + m_xChain.m_fTailHeight, 0};
  EXPECT_FALSE(m_xChain.UpdateTarget());
  world.floorPoint.y -= 1.0f;
  EXPECT_TRUE(m_xChain.UpdateTarget());
}

// Reports an entity at a settable distance and, as the chain expects of a tester, changes the
// result just when that distance is nearer than the current hit.
class EntityInFront : public Kovan_Animation_ChainRayTester {
 public:
  bool TestRay(const Kovan_Collision_Ray&, Kovan_Collision_RayResult& result) override {
    if (!(m_fDistance < result.m_fDistance)) return false;
    result.m_fDistance = m_fDistance;
    result.m_uEntityId = 100001;
    result.m_xNormal = {0, -1, 0};
    return true;
  }
  float m_fDistance = 0.5f;
};

TEST_F(GroundChainTest, AnEntityInFrontClearsTheLevelHitAndStillGivesATarget) {
  Kovan_ChainTestWorld& world = Kovan_Test_ChainWorld();
  world.hasFloor = true;
  ASSERT_TRUE(m_xChain.Capture(m_xInstance));
  world.floorPoint = m_xChain.GetTail()->m_xAnimatedPosition + Kovan_Vector3{0, 1.0f, 0};
  m_xChain.m_bTestEntities = true;
  // The chain takes ownership of the tester, which is consulted because m_bTestEntities is set.
  m_xChain.m_pxRayTester = std::make_unique<EntityInFront>();
  ASSERT_TRUE(m_xChain.UpdateTarget());
  // The environment mark and the entity id exclude each other: after an entity hit the mark must
  // be zero.
  EXPECT_EQ(m_xChain.m_xResult.m_bHitEnvironment, 0);
  EXPECT_EQ(m_xChain.m_xResult.m_uEntityId, 100001u);
  EXPECT_FLOAT_EQ(m_xChain.m_xResult.m_fDistance, 0.5f);
}

class MarkerChainTest : public Kovan_ChainTest {
 protected:
  void SetUp() override {
    Kovan_ChainTest::SetUp();
    Kovan_ToolMarker hand;
    hand.m_sName = "Hand";
    hand.m_iBone = 1;
    hand.m_xPosition = {0.3f, 1.2f, 0.4f};
    Kovan_ChunkWriter chunks;
    // The marker chunk names the skeleton "Leg", which the base SetUp has already loaded. It is
    // fed before the instance takes up the hierarchy.
    Kovan_AnimWriter_AddHmpt(chunks, "Leg", {hand});
    ASSERT_EQ(Kovan_Test_FeedChunks(chunks), std::vector<bool>({true}));
    m_xInstance.SetHierarchyByName("Leg", 0);
    Evaluate(m_xInstance);
  }
  Kovan_Animation_HierarchyInstance m_xInstance{"Leg"};
};

TEST_F(MarkerChainTest, TheTargetIsTheMarkerOfTheInstance) {
  Kovan_Animation_MarkerChain chain(kKovanTestLegBones, nullptr, Kovan_Hash_NameNoCase("Hand"), &m_xInstance, false);
  ASSERT_TRUE(chain.UpdateTarget());
  Kovan_Vector3 expected;
  // The expected point comes from the instance itself, so the test holds for whatever space that
  // call uses.
  ASSERT_TRUE(m_xInstance.GetMarkerTransform(Kovan_Hash_NameNoCase("Hand"), &expected, nullptr, true));
  EXPECT_FLOAT_EQ(chain.m_xTargetPosition.x, expected.x);
  EXPECT_FLOAT_EQ(chain.m_xTargetPosition.z, expected.z);
}

TEST_F(MarkerChainTest, AMissingMarkerOrInstanceGivesNoTarget) {
  // No marker "Foot" was loaded; the second chain names an existing marker but has no instance to
  // ask.
  Kovan_Animation_MarkerChain missing(kKovanTestLegBones, nullptr, Kovan_Hash_NameNoCase("Foot"), &m_xInstance, false);
  EXPECT_FALSE(missing.UpdateTarget());
  Kovan_Animation_MarkerChain alone(kKovanTestLegBones, nullptr, Kovan_Hash_NameNoCase("Hand"), nullptr, false);
  EXPECT_FALSE(alone.UpdateTarget());
}

}  // namespace
