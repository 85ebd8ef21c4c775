// The follow camera's controls: each listed pad adds its type's set, the keyboard's set
// comes once more at the end, and the pads' sticks read the camera's live response.

#include "game/player/BH_CameraBindings.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/app/input/Kovan_InputActionMap.h"
#include "game/characters/BH_HumanPlayerServices.h"
#include "game/player/BH_SpectatorCameraInput.h"
#include "tests/app/input/Kovan_InputTestSupport.h"

namespace {

Kovan_PadDesc Pad(const char* name, uint16_t productId) {
  Kovan_PadDesc desc;
  desc.productName = name;
  desc.vendorId = 0x0810;
  desc.productId = productId;
  return desc;
}

class CameraBindingsTest : public InputTest {
 protected:
  // The bindings on each channel after binding with these pads attached.
  std::vector<int32_t> Bind(const std::vector<const char*>& pads) {
    uint16_t product = 1;
    for (const char* name : pads) Kovan_Pad_TestAttach(Pad(name, product++));
    StartInput();
    BH_Camera_BindControls(&m_xMap, m_xResponse);
    std::vector<int32_t> counts;
    for (int32_t channel = 0; channel < kBHCameraChannels; ++channel) counts.push_back(m_xMap.CountBindings(channel));
    return counts;
  }

  Kovan_Input_ActionMap m_xMap{kBHCameraChannels};
  BH_CameraResponse m_xResponse;
};

TEST_F(CameraBindingsTest, TwoPadsOfNoKnownTypeBindTheKeyboardSetThreeTimes) {
  const std::vector<int32_t> counts = Bind({"Pad A", "Pad B"});
  EXPECT_EQ(counts[15], 3) << "Enter, once per pad and once at the end";
  EXPECT_EQ(counts[9], 6) << "mouse button and space, three times";
  EXPECT_EQ(counts[2], 6);
}

TEST_F(CameraBindingsTest, APadOfAKnownTypeAddsItsOwnSetBeforeTheKeyboards) {
  const std::vector<int32_t> counts = Bind({"PLAYSTATION(R)3 Controller"});
  EXPECT_EQ(counts, (std::vector<int32_t>{2, 2, 3, 3, 4, 1, 1, 1, 1, 3, 2, 2, 1, 2, 2, 2}));
}

TEST_F(CameraBindingsTest, WithoutPadsOnlyTheKeyboardIsBoundAndAShortMapGetsNothing) {
  EXPECT_EQ(Bind({}), (std::vector<int32_t>{1, 1, 2, 2, 2, 1, 1, 1, 1, 2, 1, 1, 1, 1, 1, 1}));
  Kovan_Input_ActionMap shortMap(4);
  BH_Camera_BindControls(&shortMap, m_xResponse);
  EXPECT_EQ(shortMap.CountBindings(0), 0);
  BH_Camera_BindControls(nullptr, m_xResponse);
}

// The program's player services give the follow camera its own input owner while no
// character is controlled: Enter (channel 15) fires through the stacked map.
class SpectatorCameraInputTest : public InputTest {
 protected:
  void TearDown() override {
    BH_SpectatorCameraInput_Release();
    InputTest::TearDown();
  }
  BH_PlayerServices& m_xServices = BH_HumanPlayerServices_Get();
};

TEST_F(SpectatorCameraInputTest, TheCreatedInputIsBoundOnceAndFiresUntilReleased) {
  StartInput();
  EXPECT_FALSE(m_xServices.FollowCameraHasInput());
  m_xServices.FollowCameraCreateInput(7);
  m_xServices.FollowCameraCreateInput(7);
  ASSERT_TRUE(m_xServices.FollowCameraHasInput());
  Frame();
  EXPECT_FALSE(m_xServices.FollowCameraActionPressed(15));
  Key(13, true);
  Frame();
  EXPECT_TRUE(m_xServices.FollowCameraActionPressed(15));
  Key(13, false);
  Frame();
  EXPECT_FALSE(m_xServices.FollowCameraActionPressed(15));

  m_xServices.FollowCameraReleaseInput();
  EXPECT_FALSE(m_xServices.FollowCameraHasInput());
  Key(13, true);
  Frame();
  EXPECT_FALSE(m_xServices.FollowCameraActionPressed(15));
  m_xServices.FollowCameraCreateInput(7);
  EXPECT_TRUE(m_xServices.FollowCameraHasInput()) << "released input can be made again";
}

}  // namespace
