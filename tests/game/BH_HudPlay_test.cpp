// The HUD base over the controlled human in play: made with the control, the human's
// loss of health taken as damage (segments, bands and the damage flash), its healing
// taken as healing, and let go with the control.
#include "game/frontend/BH_HudPlay.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/app/console/Kovan_ConsoleVar.h"
#include "engine/world/entity/Kovan_Entity.h"
#include "game/characters/BH_Human.h"
#include "game/characters/BH_HumanClient.h"
#include "game/frontend/BH_GameVariables.h"
#include "game/frontend/BH_HudBase.h"
#include "game/frontend/BH_TuningVariables.h"
#include "tests/game/BH_ObjectsTestSupport.h"

namespace {

constexpr uint32_t kHudHuman = 150010;

class HudPlayTest : public BH_ObjectsTest {
 protected:
  void SetUp() override {
    BH_ObjectsTest::SetUp();  // the console started
    BH_ConsoleVars_RegisterPermanent();
    BH_TuningVars_RegisterPermanent();
    Kovan_Entity_SetPendingGuid(kHudHuman);
    m_pxHuman = std::make_unique<BH_HumanClient>(kBHTypeHuman);
    m_pxHuman->SetHealthValue(100.0f);
  }
  void TearDown() override {
    BH_HudPlay_Update(999);
    m_pxHuman.reset();
    BH_GameVariables_Get() = BH_GameVariables{};
    BH_ObjectsTest::TearDown();
  }
  std::unique_ptr<BH_HumanClient> m_pxHuman;
};

TEST_F(HudPlayTest, TheControlledHumansHealthDrivesItsHud) {
  BH_HudPlay_Update(kHudHuman);
  ASSERT_NE(BH_HudPlay_Get(), nullptr);
  EXPECT_FLOAT_EQ(BH_GameVariables_Get().m_afHealthParametric[4], 1.0f) << "full health";
  EXPECT_FALSE(Kovan_Console_GetVarBoolA("BH.HUD.Damage.ShowEffect"));
  m_pxHuman->SetHealthValue(35.0f);
  BH_HudPlay_Update(kHudHuman);
  EXPECT_TRUE(Kovan_Console_GetVarBoolA("BH.HUD.Damage.ShowEffect")) << "the loss is damage";
  EXPECT_FLOAT_EQ(BH_GameVariables_Get().m_afHealthParametric[1], 0.75f);
  EXPECT_NEAR(Kovan_Console_GetVarFloatA("BH.HUD.Health.Warning.25-50"), 0.6f, 1e-5f);
  EXPECT_NEAR(Kovan_Console_GetVarFloatA("BH.HUD.Health.Parametric"), 0.35f, 1e-5f);
  m_pxHuman->SetHealthValue(60.0f);
  BH_HudPlay_Update(kHudHuman);
  EXPECT_TRUE(Kovan_Console_GetVarBoolA("BH.HUD.Health.ShowEffect")) << "a gain of 25 flashes";
  BH_HudPlay_Update(999);
  EXPECT_EQ(BH_HudPlay_Get(), nullptr) << "gone with the control";
}

}  // namespace
