// The pony tail's point simulation: the skeleton's two points hold, the rest swing and are
// pushed onto the surface of the spheres on the head and body, and nothing moves with the
// simulation off.
#include "game/characters/BH_PonyTailChain.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

constexpr float kFrame = 1.0f / 30.0f;
constexpr int32_t kHead = 0, kChest = 1;

// A chain hanging straight back from the head along -z, 0.05 between points.
class PonyTailChainTest : public ::testing::Test {
 protected:
  void TearDown() override {
    BH_PonyTailChain::SetSimulationEnabled(true);
    BH_PonyTailChain::SetSphereCollisionsEnabled(true);
  }
  static std::unique_ptr<BH_PonyTailChain> Hanging(int32_t points) {
    std::vector<int32_t> bones;
    for (int32_t i = 0; i < points; ++i) bones.push_back(10 + i);
    bones.push_back(-1);
    auto chain = std::make_unique<BH_PonyTailChain>(bones.data());
    int32_t i = 0;
    for (Kovan_Animation_ChainNode* node = chain->GetHead(); node != nullptr; node = node->m_pxNext, ++i) {
      node->m_xPosition = node->m_xAnimatedPosition = {0.0f, 1.7f, -0.05f * i};
    }
    return chain;
  }
  static BH_PonyTailFrame NoSpheres() { return BH_PonyTailFrame{}; }
  static BH_PonyTailFrame WithSphere(int32_t sphere, const Kovan_Vector3& centre) {
    BH_PonyTailFrame frame;
    frame.m_axSphereCentres[sphere] = centre;
    frame.m_abSphereFound[sphere] = true;
    return frame;
  }
};

TEST_F(PonyTailChainTest, TheChainIsBuiltOnceWithALinkBetweenEachPairOfPoints) {
  auto chain = Hanging(5);
  ASSERT_TRUE(chain->Initialise());
  EXPECT_EQ(chain->GetConstraintCount(), 4);
  chain->GetHead()->m_xPosition = {5.0f, 5.0f, 5.0f};
  ASSERT_TRUE(chain->Initialise());
  EXPECT_EQ(chain->GetConstraintCount(), 4);
  EXPECT_FLOAT_EQ(chain->GetPoint(0).x, 0.0f) << "the second build took the moved node";
}

TEST_F(PonyTailChainTest, APointInsideTheHeadEndsOnItsSurface) {
  auto chain = Hanging(4);
  ASSERT_TRUE(chain->Initialise());
  const Kovan_Vector3 point2 = chain->GetPoint(2);
  const Kovan_Vector3 centre = point2 + Kovan_Vector3{0.0f, 0.0f, 0.05f};
  chain->Step(kFrame, WithSphere(kHead, centre));
  EXPECT_NEAR((chain->GetPoint(2) - centre).Length(), BH_PonyTailChain::GetSphereRadius(kHead), 1e-5f);
  EXPECT_GE((chain->GetPoint(3) - centre).Length(), BH_PonyTailChain::GetSphereRadius(kHead) - 1e-5f);
}

TEST_F(PonyTailChainTest, OnlyTheTwoPointsBeyondTheSkeletonsAreEverPushedOut) {
  auto chain = Hanging(6);
  ASSERT_TRUE(chain->Initialise());
  // The chest sphere about the tip holds points 2 to 5: points 2 and 3 go to its surface,
  // points 4 and 5 stay inside it; the skeleton's points stay inside the head's.
  const Kovan_Vector3 centre = chain->GetPoint(5);
  const Kovan_Vector3 skeleton[2] = {chain->GetPoint(0), chain->GetPoint(1)};
  BH_PonyTailFrame frame = WithSphere(kChest, centre);
  frame.m_axSphereCentres[kHead] = skeleton[0] + Kovan_Vector3{0.0f, 0.0f, -0.02f};
  frame.m_abSphereFound[kHead] = true;
  chain->Step(kFrame, frame);
  const float radius = BH_PonyTailChain::GetSphereRadius(kChest);
  EXPECT_NEAR((chain->GetPoint(0) - skeleton[0]).Length(), 0.0f, 1e-6f);
  // Point 1 only feels the small pull towards the rest shape, and stays inside the head.
  EXPECT_LT((chain->GetPoint(1) - skeleton[1]).Length(), 0.005f);
  EXPECT_LT((chain->GetPoint(1) - frame.m_axSphereCentres[kHead]).Length(), BH_PonyTailChain::GetSphereRadius(kHead));
  for (int32_t i = 2; i < 4; ++i) EXPECT_GE((chain->GetPoint(i) - centre).Length(), radius - 1e-5f) << i;
  for (int32_t i = 4; i < 6; ++i) EXPECT_LT((chain->GetPoint(i) - centre).Length(), radius) << i;
}

TEST_F(PonyTailChainTest, TheFreeEndSwingsUpwardsAndTheNodesAndVelocitiesFollow) {
  auto chain = Hanging(4);
  ASSERT_TRUE(chain->Initialise());
  const Kovan_Vector3 tip = chain->GetPoint(3);
  chain->Step(kFrame, NoSpheres());
  EXPECT_GT(chain->GetPoint(3).y, tip.y) << "the constant pull is upwards";
  EXPECT_NEAR((chain->GetPoint(3) - chain->GetPoint(2)).Length(), 0.05f, 0.01f) << "the links keep their length";
  const Kovan_Animation_ChainNode* tail = chain->GetTail();
  EXPECT_FLOAT_EQ(tail->m_xPosition.y, chain->GetPoint(3).y);
  EXPECT_FLOAT_EQ(chain->GetVelocity(3).y, chain->GetPoint(3).y - tip.y);
}

TEST_F(PonyTailChainTest, WithTheSimulationOffNothingIsBuiltOrMoved) {
  BH_PonyTailChain::SetSimulationEnabled(false);
  auto chain = Hanging(4);
  EXPECT_FALSE(chain->Initialise());
  EXPECT_EQ(chain->GetConstraintCount(), 0);
  const Kovan_Vector3 tail = chain->GetTail()->m_xPosition;
  chain->Step(kFrame, WithSphere(kHead, tail));
  EXPECT_FLOAT_EQ(chain->GetTail()->m_xPosition.y, tail.y);
  EXPECT_FLOAT_EQ(chain->GetTail()->m_xPosition.z, tail.z);
}

}  // namespace
