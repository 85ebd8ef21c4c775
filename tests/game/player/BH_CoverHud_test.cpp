// The player HUD's cover view and cover icon from the local player's human: in cover the
// view shows while peeking or out of the cover pose, outside it while not aiming; the
// icon is low (1) or standing-height (8, only while the cover view is wide) cover for an
// unexposed human in the cover pose, and aiming in the open (4) wins over everything.
#include "game/player/BH_CoverHud.h"

#include <gtest/gtest.h>

#include "tests/game/BH_CoverTestSupport.h"

namespace {

constexpr uint32_t kGuid = 105180;
constexpr uint32_t kLowWall = 105181;
constexpr uint32_t kHighWall = 105182;

// Adds a high wall next to the low one whose id goes to the base fixture, so one human can be put
// at either kind of cover just by changing its segment id.
class CoverHudTest : public BH_CoverTest {
 protected:
  CoverHudTest() : BH_CoverTest(kGuid, kLowWall) {}
  void SetUp() override {
    BH_CoverTest::SetUp();
    Kovan_LineSegment high;
    high.m_uId = kHighWall;
    high.m_uKind = kBHCoverKindHigh;
    high.m_xStart = {0, 0, 3};
    high.m_xEnd = {4, 0, 3};
    high.m_xNormal = {0, 0, -1};
    // A fatal failure here keeps the test body from running, so no row is judged against a wall
    // that was never registered.
    ASSERT_EQ(Kovan_LineRegistry_Level().Add(high), Kovan_LineAddResult::Added);
    // The HUD state is one object shared across tests; it is reset here and again in TearDown so
    // that no result carries over in either direction.
    BH_CoverHud_Get() = BH_CoverHud{};
  }
  void TearDown() override {
    BH_CoverHud_Get() = BH_CoverHud{};
    BH_CoverTest::TearDown();
  }
};

// The defaults describe a human in the open, so a row names only what differs from that. The pose
// flag starts true, which is why the row out of the pose has to clear it.
struct HumanState {
  uint32_t phase = 0;
  uint32_t segment = 0;
  bool peeking = false;
  bool pose = true;
  bool aiming = false;
};

TEST_F(CoverHudTest, TheViewAndIconFollowTheCoverStateAndAimingInTheOpenWins) {
  const struct {
    const char* what;
    HumanState state;
    int32_t camera;
    bool view;
    int32_t icon;
  } rows[] = {
      {"in the open", {}, kBHCoverCameraWide, true, kBHCoverIconNone},
      {"aiming in the open", {.aiming = true}, kBHCoverCameraWide, false, kBHCoverIconAim},
      {"at low cover", {.phase = 3, .segment = kLowWall}, kBHCoverCameraWide, false, kBHCoverIconLow},
      {"at high cover", {.phase = 3, .segment = kHighWall}, kBHCoverCameraWide, false, kBHCoverIconHigh},
      {"high cover, cheek view", {.phase = 3, .segment = kHighWall}, kBHCoverCameraCheek, false, kBHCoverIconLow},
      {"high cover, no camera", {.phase = 3, .segment = kHighWall}, kBHCoverCameraNone, false, kBHCoverIconLow},
      {"peeking", {.phase = 3, .segment = kLowWall, .peeking = true}, kBHCoverCameraWide, true, kBHCoverIconNone},
      {"out of the pose", {.phase = 3, .segment = kLowWall, .pose = false}, kBHCoverCameraWide, true,
       kBHCoverIconNone},
      {"aiming in cover", {.phase = 3, .segment = kLowWall, .aiming = true}, kBHCoverCameraWide, false,
       kBHCoverIconLow},
  };
  // All rows drive the same human, so each one sets every field, false values included; otherwise
  // the peeking row would still be peeking in the one after it.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    m_pxHuman->SetCoverPhase(row.state.phase);
    // Derived from the phase, so a row cannot set the two at odds: phase 3 is in cover, 0 is not.
    m_pxHuman->SetInCover(row.state.phase != 0);
    m_pxHuman->GetCover().SetSegmentId(row.state.segment);
    m_pxHuman->SetPeeking(row.state.peeking);
    m_pxHuman->GetCover().m_bPose = row.state.pose;
    m_pxHuman->SetIronSights(row.state.aiming, true);
    BH_CoverHud_Update(*m_pxHuman, row.camera);
    EXPECT_EQ(BH_CoverHud_Get().m_bCoverView, row.view);
    EXPECT_EQ(BH_CoverHud_Get().m_iCoverIcon, row.icon);
  }
}

TEST_F(CoverHudTest, TheMovingStateNeedsTheCheekViewAndAnUnexposedHuman) {
  m_pxHuman->SetCoverPhase(3);
  m_pxHuman->GetCover().SetSegmentId(kLowWall);
  EXPECT_TRUE(BH_HumanCover_IsInMovingState(*m_pxHuman, kBHCoverCameraCheek));
  EXPECT_FALSE(BH_HumanCover_IsInMovingState(*m_pxHuman, kBHCoverCameraWide));
  // From here one condition is broken at a time with the cheek view kept. The peek is undone
  // before the phase drops to 0, so the last refusal comes from the phase alone.
  m_pxHuman->SetPeekingOverTop(true);
  EXPECT_FALSE(BH_HumanCover_IsInMovingState(*m_pxHuman, kBHCoverCameraCheek));
  m_pxHuman->SetPeekingOverTop(false);
  m_pxHuman->SetCoverPhase(0);
  EXPECT_FALSE(BH_HumanCover_IsInMovingState(*m_pxHuman, kBHCoverCameraCheek));
}

}  // namespace
