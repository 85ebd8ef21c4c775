// The game's own console variables: read-only HUD state, values kept over the reset
// between levels, names spelt as the menus spell them.

#include <gtest/gtest.h>

#include "engine/app/console/Kovan_Console.h"
#include "engine/app/console/Kovan_ConsoleVar.h"
#include "engine/app/console/Kovan_ConsoleCommand.h"
#include "game/flow/BH_Seams.h"
#include "game/frontend/BH_GameVariables.h"
#include "game/frontend/BH_InGameMenus.h"
#include "game/frontend/BH_TuningVariables.h"
#include "game/persistence/BH_GameRegistration.h"
#include "game/world/BH_EngineWorldServices.h"

namespace {

class BH_GameVariablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Kovan_Console_Init();
    BH_ConsoleVars_RegisterPermanent();
  }
  void TearDown() override {
    BH_GameVariables_Get() = BH_GameVariables{};
    Kovan_Console_Shutdown();
  }
};

TEST_F(BH_GameVariablesTest, TheHudsPromptIsReadOnlyForTheConsoleButTheGameWritesIt) {
  BH_GameVariables_Get().m_aiActionPrompt[0] = 3;
  bool taken = false;
  EXPECT_FALSE(Kovan_Console_SetVarFromTextA("BH.HUD.ActionPrompt", u"5", &taken));
  EXPECT_EQ(Kovan_Console_GetVarIntA("BH.HUD.ActionPrompt"), 3);
  EXPECT_TRUE(Kovan_Console_IsVarReadOnly(u"BH.Game.LevelNumber"));
}

TEST_F(BH_GameVariablesTest, TheLevelNumberIsKnownAfterTheResetBetweenLevels) {
  BH_GameRegistration_Get().SetLevelNumber(2);
  Kovan_Console_RemoveScopedVars();
  EXPECT_EQ(Kovan_Console_GetVarIntA("BH.Game.LevelNumber"), 2);
  EXPECT_TRUE(Kovan_Console_VarExists(u"BH.HUD.Health.Parametric_5"));
}

TEST_F(BH_GameVariablesTest, NamesAreSpeltAsTheMenusReadThem) {
  EXPECT_FLOAT_EQ(Kovan_Console_GetVarFloatA("BH.AI.FiringFrustrum"), 30.0f);
  EXPECT_EQ(Kovan_Console_GetVarIntA("BH.Animation.DebugDisplayGuid"), 999);
  EXPECT_TRUE(Kovan_Console_GetVarBoolA("BH.Menu.Controls.Vibrations"));
  EXPECT_FLOAT_EQ(Kovan_Console_GetVarFloatA("BH.HUD.Weapons.DialogMaxTimeout"), 1.0f);
  EXPECT_EQ(Kovan_Console_GetVarIntA("BH.Controls.ControlScheme"), 0);
}

// The scheme the world's frame watches: 0 or 1, and what the console sets is what the
// world reads.
TEST_F(BH_GameVariablesTest, TheControlSchemeIsTheOneTheWorldReads) {
  bool taken = false;
  EXPECT_TRUE(Kovan_Console_SetVarFromTextA("BH.Controls.ControlScheme", u"1", &taken));
  EXPECT_EQ(BH_EngineWorldServices().ControlScheme(), 1);
  Kovan_Console_SetVarFromTextA("BH.Controls.ControlScheme", u"2", &taken);
  EXPECT_EQ(BH_EngineWorldServices().ControlScheme(), 1) << "out of range";
}

// The registration start-up installs starts the in-game menus with their dialogues and
// objective distance, draws them (telling the HUD whether a menu holds the game) and
// stops them at shutdown.
TEST_F(BH_GameVariablesTest, TheInstalledRegistrationStartsDrawsAndStopsTheInGameMenus) {
  BH_Seams_Reset();
  BH_RegistrationSeam& registration = *BH_Seams_Get().m_pxRegistration;
  ASSERT_EQ(&registration, &BH_GameRegistration_Get());
  registration.RegisterInGameMenuCommands();
  EXPECT_TRUE(BH_Menus_IsInitialised());
  EXPECT_TRUE(Kovan_Console_CommandExists(u"BH.HUD.Weapons.UpdatExplosiveSelect"));
  EXPECT_TRUE(Kovan_Console_VarExists(u"BH.CurrentObjectiveDistance"));
  BH_GameVariables_Get().m_bHudGamePaused = true;
  registration.DrawMenuOverlay();
  EXPECT_FALSE(Kovan_Console_GetVarBoolA("BH.HUD.IsGamePaused")) << "no menu holds the game";
  registration.DropInGameMenuCommands();
  EXPECT_FALSE(BH_Menus_IsInitialised());
  BH_Seams_Reset();
}

TEST_F(BH_GameVariablesTest, PromptKindsSixAndSevenHaveNoText) {
  EXPECT_EQ(BH_Interaction_PromptKey(6), nullptr);
  EXPECT_EQ(BH_Interaction_PromptKey(7), nullptr);
  EXPECT_EQ(BH_Interaction_PromptKey(18), nullptr);
  EXPECT_STREQ(BH_Interaction_PromptKey(14), "INTERACT_PICKUP_WEAPON");
}

// The tuning tables: the per-level group goes with the reset between levels and comes
// back over the same values; ranges and read-only rows as the HUD and designers use them.
class BH_TuningVariablesTest : public BH_GameVariablesTest {};

TEST_F(BH_TuningVariablesTest, ThePerLevelGroupGoesWithTheResetAndReturnsWithItsValue) {
  bool taken = false;
  BH_ConsoleVars_RegisterPerLevel();
  ASSERT_TRUE(Kovan_Console_SetVarFromTextA("BH.Player.Cover.Wide.X", u"1.25", &taken));
  Kovan_Console_RemoveScopedVars();
  EXPECT_FALSE(Kovan_Console_VarExists(u"BH.Player.Cover.Wide.X"));
  EXPECT_TRUE(Kovan_Console_VarExists(u"BH.HUD.Radar.Radius")) << "permanent";
  BH_ConsoleVars_RegisterPerLevel();
  EXPECT_FLOAT_EQ(Kovan_Console_GetVarFloatA("BH.Player.Cover.Wide.X"), 1.25f);
}

TEST_F(BH_TuningVariablesTest, RowsKeepTheirRangesDefaultsAndReadOnlyState) {
  BH_ConsoleVars_RegisterPerLevel();
  struct Case {
    const char* name;
    const char16_t* text;
    bool accepted;
  };
  const Case cases[] = {
      {"BH.Player.Cover.Shoulder.Y", u"5.5", false},             // cover values -5..5
      {"BH.Player.Cover.DotProductPeekOverRestriction", u"80", true},  // 0..90
      {"BH.Controls.Turn.Exponent", u"0", false},                 // free values stay positive
      {"BH.HUD.Weapons.LoadedAmmo", u"3", false},                 // HUD state: the game writes it
      {"BH.HUD.Objectives.Type", u"5", false},                    // 0..4
      {"BH.HUD.Objectives.Type", u"4", true},
      {"BH.Debug.Torch", u"1", true},
  };
  for (const Case& c : cases) {
    bool taken = false;
    Kovan_Console_SetVarFromTextA(c.name, c.text, &taken);
    EXPECT_EQ(taken, c.accepted) << c.name;
  }
  EXPECT_EQ(Kovan_Console_GetVarIntA("BH.HUD.Weapons.AvailableClipCount"), -1);
  EXPECT_EQ(Kovan_Console_GetVarIntA("BH.HUD.Nightvision.State"), 2);
  EXPECT_FLOAT_EQ(Kovan_Console_GetVarFloatA("BH.Game.Interaction.Dot-Product Range"), 0.707f);
  EXPECT_FLOAT_EQ(Kovan_Console_GetVarFloatA("BH.Animation.BodyRig.LookSmoothingMaxVelocity"), 1.5707964f);
  EXPECT_TRUE(Kovan_Console_GetVarBoolA("BH.Controls.Assist.Look"));
  EXPECT_TRUE(Kovan_Console_GetVarBoolA("BH.Player.Update"));
}

// A name its owner registered first keeps the owner's storage.
TEST_F(BH_TuningVariablesTest, ANameRegisteredByItsOwnerKeepsTheOwnersValue) {
  Kovan_Console_RemoveScopedVars();
  bool owned = true;
  Kovan_Console_RegisterBoolVar(u"BH.Debug.LadderDebugInfo", &owned, 1, 0);
  BH_ConsoleVars_RegisterPerLevel();
  EXPECT_TRUE(Kovan_Console_GetVarBoolA("BH.Debug.LadderDebugInfo"));
  Kovan_Console_RemoveScopedVars();
}

// The registration start-up installs registers the per-level group as a level loads.
TEST_F(BH_TuningVariablesTest, TheInstalledRegistrationRegistersThePerLevelGroup) {
  BH_Seams_Reset();
  Kovan_Console_RemoveScopedVars();
  BH_Seams_Get().m_pxRegistration->RegisterPerLevelVariables();
  EXPECT_TRUE(Kovan_Console_VarExists(u"BH.Animation.IK.Gravity"));
  EXPECT_TRUE(Kovan_Console_VarExists(u"BH.Player.Cover.Shoulder.Z_Crouched"));
  Kovan_Console_RemoveScopedVars();
  BH_Seams_Reset();
}

}  // namespace
