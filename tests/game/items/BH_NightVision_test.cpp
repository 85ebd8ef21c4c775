// The night-vision goggles with a scripted holder: switched at the cover move's moments
// in cover, on the animation's flag out of it, and back at rest after each switch.

#include "game/items/BH_NightVision.h"
#include "tests/game/items/BH_ItemsTestSupport.h"

namespace {

using namespace bh_items_test;

// Also the resolution of the measured moments: a switch is only seen at the end of a frame, hence
// the tolerance of one and a half frames.
constexpr float kGogglesFrame = 0.01f;

class ViewHolder : public TestHolder {
 public:
  bool IsInCover() const override { return m_bInCover; }
  uint32_t GetUseEventFlags() const override { return m_uFlags; }
  void ApplyNightVision(bool on) override { m_abViews.push_back(on); }
  bool m_bInCover = true;
  uint32_t m_uFlags = 0;
  std::vector<bool> m_abViews;
};

class BH_NightVisionTest : public ItemsTest {
 protected:
  void SetUp() override {
    ItemsTest::SetUp();
    m_pxInventory = std::make_unique<BH_Inventory>(&m_xViewer, BH_InventorySide::Client);
    m_pxInventory->SetLocal(true);
    // Nothing here deletes the goggles, and the pointer is not used after the inventory is reset.
    // No set is loaded for their definition.
    m_pxGoggles = new BH_NightVision(&m_pxInventory->GetPermanentGroup(), H("SampleGoggles"), 4);
    m_pxInventory->Update(0.0f);
  }
  void TearDown() override {
    m_pxInventory.reset();
    ItemsTest::TearDown();
  }
  // Seconds of state 5 until the view switched; -1 when it did not within two seconds.
  float SwitchMoment() {
    // The update of no length lets the use leave ready without spending time, so frame i ends i
    // hundredths of a second into state 5. A switch at 0.95 s is thus seen at about i = 95.
    const size_t before = m_xViewer.m_abViews.size();
    EXPECT_TRUE(m_pxGoggles->Switch());
    m_pxInventory->Update(0.0f);
    EXPECT_EQ(m_pxGoggles->GetUseState(), kBHUseStarting);
    for (int32_t i = 1; i <= 200; ++i) {
      m_pxInventory->Update(kGogglesFrame);
      if (m_xViewer.m_abViews.size() != before) return static_cast<float>(i) * kGogglesFrame;
    }
    return -1.0f;
  }
  // One second of frames, enough for the use to return to ready after a switch.
  void Settle() {
    for (int32_t i = 0; i < 100; ++i) m_pxInventory->Update(kGogglesFrame);
  }

  ViewHolder m_xViewer;
  std::unique_ptr<BH_Inventory> m_pxInventory;
  BH_NightVision* m_pxGoggles = nullptr;
};

TEST_F(BH_NightVisionTest, InCoverTheGogglesGoOnAtNinetyFiveHundredthsAndOffAtFortyFour) {
  EXPECT_EQ(m_pxGoggles->GetKey(), H("NightVision"));
  EXPECT_EQ(m_pxGoggles->GetNormalView(), 4);
  EXPECT_NEAR(SwitchMoment(), kBHNightVisionOnInCover, 1.5f * kGogglesFrame);
  EXPECT_TRUE(m_pxGoggles->IsOn());
  Settle();
  EXPECT_EQ(m_pxGoggles->GetUseState(), kBHUseReady);
  EXPECT_NEAR(SwitchMoment(), kBHNightVisionOffInCover, 1.5f * kGogglesFrame);
  EXPECT_FALSE(m_pxGoggles->IsOn());
  EXPECT_EQ(m_xViewer.m_abViews, (std::vector<bool>{true, false}));
}

TEST_F(BH_NightVisionTest, OutOfCoverTheAnimationsFlagSwitchesThem) {
  m_xViewer.m_bInCover = false;
  ASSERT_TRUE(m_pxGoggles->Switch());
  // 1.5 s, well past the moment at which the goggles would have gone on in cover, so the missing
  // flag is what holds them back.
  for (int32_t i = 0; i < 150; ++i) m_pxInventory->Update(kGogglesFrame);
  EXPECT_TRUE(m_xViewer.m_abViews.empty()) << "no flag, no switch";
  m_xViewer.m_uFlags = kBHNightVisionSwitchFlag;
  m_pxInventory->Update(kGogglesFrame);
  EXPECT_EQ(m_xViewer.m_abViews, std::vector<bool>{true});
  // The view has changed but the use has not ended, so a second switch is refused until it is back
  // at ready.
  EXPECT_FALSE(m_pxGoggles->Switch()) << "a switch under way";
  Settle();
  EXPECT_EQ(m_pxGoggles->GetUseState(), kBHUseReady);
}

}  // namespace
