// The torch with a scripted holder: lit exactly while it is used, a hit's flicker, and the
// projector values its definition gives.

#include <string>

#include "game/items/BH_Torch.h"
#include "tests/game/items/BH_ItemsTestSupport.h"

namespace {

using namespace bh_items_test;

// A flicker's gap of a fifth of a second is four of these frames, and its whole second is twenty.
constexpr float kTorchFrame = 0.05f;

// Records every call, not just the latest state, so a light that was switched on again each frame
// would show up as extra entries.
class LightHolder : public TestHolder {
 public:
  void SetTorchLight(bool lit) override { m_abSwitches.push_back(lit); }
  std::vector<bool> m_abSwitches;
};

class BH_TorchTest : public ItemsTest {
 protected:
  void SetUp() override {
    ItemsTest::SetUp();
    m_pxInventory = std::make_unique<BH_Inventory>(&m_xLight, BH_InventorySide::Client);
    m_pxInventory->SetLocal(true);
    // No set is loaded for this definition, and the torch must work without one. The fixture never
    // deletes it and does not use the pointer after the inventory is reset.
    m_pxTorch = new BH_Torch(&m_pxInventory->GetPermanentGroup(), H("SampleTorch"));
    m_pxInventory->Update(0.0f);
  }
  void TearDown() override {
    m_pxInventory.reset();
    ItemsTest::TearDown();
  }
  // Whether the holder's light is on after each of the frames.
  std::vector<bool> LitOver(int32_t frames) {
    // Sampled after each update, so entry i is the state at (i + 1) * 0.05 s.
    std::vector<bool> lit;
    for (int32_t i = 0; i < frames; ++i) {
      m_pxInventory->Update(kTorchFrame);
      lit.push_back(m_pxTorch->IsLit());
    }
    return lit;
  }

  LightHolder m_xLight;
  std::unique_ptr<BH_Inventory> m_pxInventory;
  BH_Torch* m_pxTorch = nullptr;
};

TEST_F(BH_TorchTest, TheTorchIsLitExactlyBetweenLeavingReadyAndLeavingUse) {
  EXPECT_EQ(m_pxTorch->GetKey(), H("Torch"));
  ASSERT_EQ(m_pxTorch->GetUseState(), kBHUseReady) << "the permanently active group brings it out";
  EXPECT_FALSE(m_pxTorch->IsLit());
  ASSERT_TRUE(m_pxTorch->Switch());
  // Switch only asks for the change. The next update carries it out, both when lighting and when
  // putting out.
  EXPECT_FALSE(m_pxTorch->IsLit()) << "the use has not left ready yet";
  m_pxInventory->Update(kTorchFrame);
  EXPECT_EQ(m_pxTorch->GetUseState(), kBHUseInUse);
  EXPECT_TRUE(m_pxTorch->IsLit());
  LitOver(10);
  EXPECT_EQ(m_xLight.m_abSwitches, std::vector<bool>{true}) << "switched on once and kept on";
  ASSERT_TRUE(m_pxTorch->Switch());
  EXPECT_TRUE(m_pxTorch->IsLit()) << "still in use until the change runs";
  m_pxInventory->Update(kTorchFrame);
  EXPECT_EQ(m_pxTorch->GetUseState(), kBHUseReady);
  EXPECT_FALSE(m_pxTorch->IsLit());
  EXPECT_EQ(m_xLight.m_abSwitches, (std::vector<bool>{true, false}));
}

TEST_F(BH_TorchTest, AFlickerWhileLitBlinksForASecondInFifthOfASecondGapsAndEndsLit) {
  m_pxTorch->Switch();
  m_pxInventory->Update(kTorchFrame);
  m_pxTorch->Flicker();
  EXPECT_FALSE(m_pxTorch->IsLit()) << "dark at once";
  // 1.5 s, which leaves half a second after the flicker to see that the light stays on.
  const std::vector<bool> lit = LitOver(30);
  // Lit a frame at a time between dark spells of the gap, until the second is over.
  int32_t blinks = 0, dark = 0, lastDark = -1;
  for (size_t i = 0; i < lit.size(); ++i) {
    const float at = static_cast<float>(i + 1) * kTorchFrame;
    if (!lit[i]) {
      ++dark;
      continue;
    }
    // Lit frames that end before 0.95 s count as blinks and must be followed by a dark one; the
    // first lit frame after that is taken as the end of the flicker. The margin of one frame
    // allows for rounding in the summed time.
    if (at < kBHTorchFlickerSeconds - kTorchFrame) {
      EXPECT_TRUE(i + 1 < lit.size() && !lit[i + 1]) << "a blink at " << at << " s lasts one frame";
      // The first blink is left out, because the dark spell before it began with the call to
      // Flicker and not after another blink.
      if (blinks > 0) {
        EXPECT_NEAR(static_cast<float>(dark) * kTorchFrame, kBHTorchFlickerGap, 1e-4f);
      }
      ++blinks;
    } else if (lastDark < 0) {
      // Despite its name this is the index of the first frame lit for good: 19 stands for 20 *
      // 0.05 = 1 s.
      lastDark = static_cast<int32_t>(i);
    }
    dark = 0;
  }
  // Without enough blinks the checks in the loop would have had nothing to test.
  EXPECT_GE(blinks, 3);
  ASSERT_GE(lastDark, 0) << "lit again after the flicker";
  EXPECT_NEAR(static_cast<float>(lastDark + 1) * kTorchFrame, kBHTorchFlickerSeconds, kTorchFrame);
  for (size_t i = static_cast<size_t>(lastDark); i < lit.size(); ++i) EXPECT_TRUE(lit[i]) << "stays lit";
  EXPECT_FLOAT_EQ(m_pxTorch->GetFlickerTime(), 0.0f);
}

TEST_F(BH_TorchTest, AFlickerOfAnUnlitTorchDoesNothingThenOrOnceItIsLit) {
  m_pxTorch->Flicker();
  EXPECT_TRUE(m_xLight.m_abSwitches.empty());
  m_pxTorch->Switch();
  // 0.3 s is longer than a flicker's gap, so a flicker remembered from before the torch was lit
  // would show as a dark frame.
  const std::vector<bool> lit = LitOver(6);
  EXPECT_EQ(lit, std::vector<bool>(6, true));
}

// The projector values of a torch definition, each read only where its set gives it; a
// definition without a set gives none.
TEST_F(BH_TorchTest, TheProjectorValuesAreThoseTheDefinitionGives) {
  Kovan_TorchDesc full;
  full.m_sName = "LampTorch";
  full.m_fAngle = 0.5f;
  full.m_uColour = 0xFF336699;
  full.m_fNear = 0.4f;
  full.m_fFar = 18.0f;
  full.m_bShadowed = true;
  full.m_fFadeStart = 12.0f;
  full.m_fFadeRange = 3.0f;
  full.m_fIntensity = 2.5f;
  full.m_sTexture = "beam";
  full.m_sFalloffTexture = "beam_falloff";
  // Gives only the far distance, to show that a set may hold some of the values and leave out the
  // others.
  Kovan_TorchDesc sparse;
  sparse.m_sName = "FarTorch";
  sparse.m_fFar = 40.0f;
  Load({Kovan_ItemSet_Torch(full), Kovan_ItemSet_Torch(sparse)});
  const BH_TorchProjectorValues lamp = BH_Torch_ReadProjector(H("LampTorch"));
  EXPECT_EQ(lamp.m_fAngle, 0.5f);
  EXPECT_EQ(lamp.m_uColour, 0xFF336699u);
  EXPECT_EQ(lamp.m_fNear, 0.4f);
  EXPECT_EQ(lamp.m_fFar, 18.0f);
  EXPECT_TRUE(lamp.m_bShadowed);
  EXPECT_EQ(lamp.m_fFadeStart, 12.0f);
  EXPECT_EQ(lamp.m_fFadeRange, 3.0f);
  EXPECT_EQ(lamp.m_fIntensity, 2.5f);
  EXPECT_EQ(lamp.m_uTexture, H("beam"));
  EXPECT_EQ(lamp.m_uFalloffTexture, H("beam_falloff"));
  for (const char* name : {"FarTorch", "NoSuchTorch"}) {
    const BH_TorchProjectorValues values = BH_Torch_ReadProjector(H(name));
    // One set lacks these values and the other name has no set at all, so both must come back with
    // none of them.
    EXPECT_FALSE(values.m_fAngle || values.m_uColour || values.m_fNear || values.m_fFadeStart || values.m_fFadeRange ||
                 values.m_fIntensity || values.m_uTexture || values.m_uFalloffTexture || values.m_bShadowed)
        << name;
    // The far distance is present for FarTorch alone. The std::string makes this compare the text;
    // two plain char pointers would compare addresses.
    EXPECT_EQ(values.m_fFar.has_value(), name == std::string("FarTorch")) << name;
  }
}

}  // namespace
