// The control schemes over the device model's pads: what lands in the controller's maps.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "engine/app/input/Kovan_InputPadList.h"
#include "game/options/BH_ControlScheme.h"
#include "game/persistence/BH_Profile.h"
#include "platform/input/Kovan_PlatformDirectInput.h"
#include "platform/input/Kovan_PlatformPads.h"

namespace {

// The maps as a set of (map, operation) pairs; clearing empties them as the real
// controller does.
class MapRecorder final : public BH_ControlBinder {
 public:
  void ClearMaps() override {
    m_xBound.clear();
    ++m_iClears;
  }
  void Bind(int32_t map, BH_BindOperation operation, const int32_t*, int32_t) override {
    m_xBound.insert({map, operation});
  }
  void MarkSchemeSet() override {}

  bool Has(int32_t map, BH_BindOperation operation) const { return m_xBound.count({map, operation}) != 0; }

  std::set<std::pair<int32_t, BH_BindOperation>> m_xBound;
  int32_t m_iClears = 0;
};

class BH_ControlSchemeTest : public ::testing::Test {
 protected:
  void TearDown() override {
    Kovan_Input_FreePads();
    Kovan_DI_TestResetAll();
    BH_Settings_GetLive().m_xControls.m_uAimAssist = 0;
  }

  // Lists only the pads of the given product names and applies the schemes.
  MapRecorder ApplyWithPads(std::initializer_list<const char*> products) {
    Kovan_Input_FreePads();
    Kovan_DI_TestResetAll();
    EXPECT_TRUE(Kovan_DI_Create(kKovanDIVersion));
    for (const char* product : products) {
      Kovan_PadDesc desc;
      desc.productName = product;
      EXPECT_GE(Kovan_Pad_TestAttach(desc), 0) << product;
    }
    Kovan_Input_EnumeratePads();
    EXPECT_EQ(Kovan_Input_GetPadCount(), static_cast<int32_t>(products.size()));
    MapRecorder controller;
    BH_ControlScheme_Apply(controller);
    return controller;
  }
};

// A plugged pad adds its sticks beside the keys and mouse on both hands' maps; the
// keyboard stays bound. A pad of no known layout adds the keys again; the last scheme
// decides aim assist.
TEST_F(BH_ControlSchemeTest, APluggedPadKeepsTheKeyboardBindings) {
  using Op = BH_BindOperation;
  const struct {
    std::initializer_list<const char*> m_xProducts;
    bool m_bSticks;
    uint8_t m_uAimAssist;
  } cases[] = {{{}, false, 0},
               {{"Controller (XBOX 360 For Windows)"}, true, 1},
               {{"PLAYSTATION(R)3 Controller", "Controller (XBOX 360 For Windows)"}, true, 1},
               {{"Some Other Pad"}, false, 0}};
  for (const auto& c : cases) {
    const MapRecorder controller = ApplyWithPads(c.m_xProducts);
    const size_t pads = c.m_xProducts.size();
    EXPECT_EQ(controller.m_iClears, 1) << pads << " pads";
    for (int32_t map : {kBHRightHandedMap, kBHLeftHandedMap}) {
      EXPECT_TRUE(controller.Has(map, Op::kMoveKeys)) << pads << " pads, map " << map;
      EXPECT_TRUE(controller.Has(map, Op::kMouseLook)) << pads << " pads, map " << map;
      EXPECT_EQ(controller.Has(map, Op::kMoveAxes), c.m_bSticks) << pads << " pads, map " << map;
      EXPECT_EQ(controller.Has(map, Op::kLookAxes), c.m_bSticks) << pads << " pads, map " << map;
    }
    EXPECT_TRUE(controller.Has(kBHCutsceneMap, Op::kSkipCutscene));
    EXPECT_EQ(BH_Settings_GetLive().m_xControls.m_uAimAssist, c.m_uAimAssist) << pads << " pads";
  }
}

// One device's scheme alone still starts from empty maps.
TEST_F(BH_ControlSchemeTest, OneDevicesSchemeReplacesTheMaps) {
  MapRecorder controller;
  BH_ControlScheme_ApplyDevice(controller, 0);
  BH_ControlScheme_ApplyDevice(controller, 4);
  EXPECT_EQ(controller.m_iClears, 2);
  EXPECT_FALSE(controller.Has(kBHRightHandedMap, BH_BindOperation::kMoveKeys));
  EXPECT_TRUE(controller.Has(kBHRightHandedMap, BH_BindOperation::kMoveAxes));
}

}  // namespace
