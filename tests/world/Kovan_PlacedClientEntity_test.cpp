/*
 * Feeds timed network samples to a placed client entity and checks the position, velocity and
 * orientation read from its history, along with its drawing, shadow requests and moving state. The
 * history answers for the game clock's time, so a test first adds samples, then moves the clock,
 * then reads. The entity under test counts its callbacks, which shows how often the passes and the
 * visibility code reached it.
 */
#include <gtest/gtest.h>

#include "engine/world/entity/Kovan_PlacedClientEntity.h"
#include "tests/world/Kovan_WorldTestSupport.h"

namespace {

class CountingPlaced : public Kovan_PlacedClientEntity {
 public:
  // Kovan_Entity is a virtual base, so the most derived class has to pass it the guid itself.
  explicit CountingPlaced(uint32_t guid) : Kovan_Entity(guid), Kovan_PlacedClientEntity(guid) { SetType(42); }
  void OnVisibilityChanged() override { ++m_iVisibilityChanges; }
  void OnMovingChanged(bool moving) override {
    // The override sets the moving bit itself, and the last test reads that bit back from the
    // state.
    SetStateBit(kKovanPlacedMoving, moving);
    ++m_iMovingChanges;
  }
  void Render() override { ++m_iRenders; }
  void RequestShadows() override { ++m_iShadowRequests; }
  int m_iVisibilityChanges = 0;
  int m_iMovingChanges = 0;
  int m_iRenders = 0;
  int m_iShadowRequests = 0;
};

class Kovan_PlacedEntityTest : public Kovan_WorldTest {
 protected:
  void SetUp() override {
    Kovan_WorldTest::SetUp();
    m_pxEntity = new CountingPlaced(150000);
    m_pxHistory = m_pxEntity->GetHistory();
    ASSERT_NE(m_pxHistory, nullptr);
  }
  // The game clock at `time` seconds, reached in one frame from wherever it stands.
  void ClockTo(double time) {
    // StepClock takes a length of time, not a target, so the current time is subtracted: from 0.5,
    // ClockTo(1.2) steps 0.7.
    StepClock(time - static_cast<double>(Kovan_Time_GetClock().synchronisedTime));
  }
  void Sample(float x, float time) { m_pxEntity->AddNetworkSample({x, 0.0f, 0.0f}, {}, time); }
  CountingPlaced* m_pxEntity = nullptr;
  Kovan_Entity_TransformHistory* m_pxHistory = nullptr;
};

TEST_F(Kovan_PlacedEntityTest, CapacityTwoKeepsTheLastTwoAndAnswersTheNewestAtItsTime) {
  Sample(1.0f, 1.0f);
  Sample(2.0f, 1.05f);
  Sample(3.0f, 1.1f);
  // The first sample is gone, leaving 2 at 1.05 and 3 at 1.1, hence 1 / 0.05 = 20 units a second.
  // At that speed a read at 1.2 itself would lie past 3, so the read time has to trail the clock
  // by 0.1 s.
  ClockTo(1.2);
  Kovan_Vector3 position;
  Kovan_Vector3 velocity;
  m_pxHistory->GetPositionAndVelocity(&position, &velocity);
  EXPECT_NEAR(position.x, 3.0f, 1e-3f);
  EXPECT_NEAR(velocity.x, 20.0f, 0.5f) << "one unit per 0.05 s";
}

TEST_F(Kovan_PlacedEntityTest, SamplesTooFarApartSnapToTheNewer) {
  Kovan_Quaternion turned = {0.0f, 0.70710677f, 0.0f, 0.70710677f};
  m_pxEntity->AddNetworkSample({0.0f, 0.0f, 0.0f}, {}, 1.0f);
  m_pxEntity->AddNetworkSample({6.0f, 0.0f, 0.0f}, turned, 1.6f);
  // The samples are 0.6 s apart. A blend would give a position between 0 and 6 and a velocity of
  // 10; the snap gives exactly 6 and 0.
  ClockTo(1.4);
  Kovan_Vector3 position;
  Kovan_Vector3 velocity;
  m_pxHistory->GetPositionAndVelocity(&position, &velocity);
  EXPECT_EQ(position.x, 6.0f);
  EXPECT_EQ(velocity.x, 0.0f);
  Kovan_Matrix33 orientation;
  m_pxHistory->GetOrientation(&orientation);
  const Kovan_Matrix33 expected = turned.ToMatrix33();
  // This element is 0 for no turn and 1 in size for the quarter turn, so it tells the two samples
  // apart.
  EXPECT_NEAR(orientation.m[0][2], expected.m[0][2], 1e-5f);
}

TEST_F(Kovan_PlacedEntityTest, ExtrapolationStopsOneWindowPastTheNewestSample) {
  Sample(0.0f, 1.0f);
  Sample(1.0f, 1.1f);
  // More than a second past the newest sample, where unbounded extrapolation at ten units a second
  // would pass 10. The samples' spacing of 0.1 s caps it at 1 + 10 * 0.1 = 2.
  ClockTo(2.2);
  Kovan_Vector3 position;
  m_pxHistory->GetPositionAndVelocity(&position, nullptr);
  EXPECT_NEAR(position.x, 2.0f, 1e-3f) << "0.1 s of ten units a second beyond the last sample";
}

TEST_F(Kovan_PlacedEntityTest, LateAndDuplicateSamplesAreDropped) {
  Sample(1.0f, 1.0f);
  Sample(2.0f, 1.1f);
  // A sample with the newest one's time counts as late too, so neither 9 may replace the 2.
  Sample(9.0f, 1.1f);
  Sample(9.0f, 0.5f);
  EXPECT_EQ(m_pxEntity->GetLatestPosition().x, 2.0f);
}

TEST_F(Kovan_PlacedEntityTest, PausedClockReadsAndStoresZeroVelocities) {
  ASSERT_TRUE(m_pxHistory->EnableVelocities(true));
  Kovan_Time_SetPaused(true);
  const Kovan_Vector3 velocity = {5.0f, 0.0f, 0.0f};
  // Both the velocity passed in and the movement of 0.5 in 0.1 s amount to 5, yet a paused clock
  // has to yield 0.
  m_pxHistory->AddSample({0.0f, 0.0f, 0.0f}, {}, 1.0f, &velocity);
  m_pxHistory->AddSample({0.5f, 0.0f, 0.0f}, {}, 1.1f, &velocity);
  ClockTo(1.15);
  Kovan_Vector3 position;
  Kovan_Vector3 read;
  m_pxHistory->GetPositionAndVelocity(&position, &read);
  EXPECT_EQ(read.x, 0.0f);
}

TEST_F(Kovan_PlacedEntityTest, PositionIsReadOnceAFrameAndSetTransformAnswersAtOnce) {
  Sample(1.0f, 0.0f);
  StepClock(0.5);
  EXPECT_EQ(m_pxEntity->GetPositionRef().x, 1.0f);
  Sample(4.0f, 0.3f);
  EXPECT_EQ(m_pxEntity->GetPositionRef().x, 1.0f) << "cached for the frame";
  m_pxEntity->SetTransform({7.0f, 0.0f, 0.0f}, Kovan_Matrix33::Identity());
  EXPECT_EQ(m_pxEntity->GetPositionRef().x, 7.0f);
  StepClock(0.02);
  // The set position outlasts the frame's cache and is not replaced by the earlier sample at 4.
  EXPECT_EQ(m_pxEntity->GetPositionRef().x, 7.0f);
}

TEST_F(Kovan_PlacedEntityTest, HiddenEntityStaysOutOfTheRenderableSetUntilEveryReasonClears) {
  Kovan_Entity_RenderPass();
  EXPECT_EQ(m_pxEntity->m_iRenders, 1);
  m_pxEntity->SetHidden(kKovanHideByOwner, true);
  m_pxEntity->SetEnabled(false);
  // Enabling clears its own hide reason and leaves the owner's, so the entity stays undrawn.
  m_pxEntity->SetEnabled(true);
  Kovan_Entity_RenderPass();
  EXPECT_EQ(m_pxEntity->m_iRenders, 1);
  EXPECT_EQ(m_pxEntity->GetHideReasons(), 1 << kKovanHideByOwner);
  m_pxEntity->SetHidden(kKovanHideByOwner, false);
  Kovan_Entity_RenderPass();
  EXPECT_EQ(m_pxEntity->m_iRenders, 2);
  // One change for hiding and one for showing; switching enabled while already hidden does not
  // count.
  EXPECT_EQ(m_pxEntity->m_iVisibilityChanges, 2);
  EXPECT_EQ(Kovan_Entity_CountRenderable(), 1);
}

// The deferred frame's shadow step asks the same set the render pass draws.
TEST_F(Kovan_PlacedEntityTest, ShadowPassAsksTheRenderableSetOnly) {
  Kovan_Entity_ShadowPass();
  EXPECT_EQ(m_pxEntity->m_iShadowRequests, 1);
  m_pxEntity->SetHidden(kKovanHideByOwner, true);
  Kovan_Entity_ShadowPass();
  EXPECT_EQ(m_pxEntity->m_iShadowRequests, 1);
  EXPECT_EQ(m_pxEntity->m_iRenders, 0);
}

TEST_F(Kovan_PlacedEntityTest, SamplesThatStopMovingTellTheEntity) {
  Sample(1.0f, 1.0f);
  Sample(2.0f, 1.1f);
  EXPECT_EQ(m_pxEntity->m_iMovingChanges, 0) << "a new entity starts moving";
  // The same position as the sample before it means the entity has stopped.
  Sample(2.0f, 1.2f);
  EXPECT_EQ(m_pxEntity->m_iMovingChanges, 1);
  EXPECT_EQ(m_pxEntity->GetState() & kKovanPlacedMoving, 0);
}

}  // namespace
