// The game's console tables: every row registered once, with the scope the engine reset
// drops, and values that outlive the reset in the rows' own storage.

#include <gtest/gtest.h>

#include <string>

#include "engine/app/console/Kovan_Console.h"
#include "engine/app/console/Kovan_ConsoleCommand.h"
#include "engine/app/console/Kovan_ConsoleLine.h"
#include "engine/app/console/Kovan_ConsoleVar.h"
#include "game/frontend/BH_ConsoleTable.h"
#include "game/frontend/BH_FrontEndState.h"
#include "game/frontend/BH_MultiplayerMenus.h"

namespace {

// Each test gets a freshly started console, so rows registered by one test are gone before the
// next.
class BH_ConsoleTableTest : public ::testing::Test {
 protected:
  void SetUp() override { Kovan_Console_Init(); }
  void TearDown() override {
    // Values live outside the console and would survive its shutdown. A mission set to 6 by one
    // test would otherwise reach another that expects the initial 1.
    BH_FrontEnd_GetState() = BH_FrontEndState{};
    Kovan_Console_Shutdown();
  }
  // Walks the console's linked list, so the count shows what is really registered and not what a
  // table claims to have added.
  static int32_t CountCommands() {
    int32_t count = 0;
    for (Kovan_Console_Command* command = Kovan_Console_FirstCommand(); command != nullptr;
         command = command->next)
      ++count;
    return count;
  }
  static int32_t CountVars() {
    int32_t count = 0;
    for (Kovan_Console_Var* var = Kovan_Console_FirstVar(); var != nullptr; var = var->next) ++count;
    return count;
  }
};

TEST_F(BH_ConsoleTableTest, TheGameTablesHoldTheirRowsAndASecondRegistrationAddsNothing) {
  // Counts are taken first and compared as differences, so rows the console may already hold after
  // its start do not matter.
  const int32_t commands = CountCommands();
  const int32_t vars = CountVars();
  EXPECT_EQ(BH_ConsoleTable_Register(BH_ConsoleTable_GetFrontEnd()), 59);
  EXPECT_EQ(BH_ConsoleTable_Register(BH_ConsoleTable_GetVideoMenu()), 7);
  const int32_t addedCommands = CountCommands() - commands;
  const int32_t addedVars = CountVars() - vars;
  // 59 and 7 rows make 66. A name shared by the two tables, or one present beforehand, would bring
  // the sum below that. How the rows divide into commands and variables is left open.
  EXPECT_EQ(addedCommands + addedVars, 66);
  // The result is again 59 although nothing is added: it counts the table's rows, not the new
  // ones.
  EXPECT_EQ(BH_ConsoleTable_Register(BH_ConsoleTable_GetFrontEnd()), 59);
  EXPECT_EQ(CountCommands() - commands, addedCommands);
  EXPECT_EQ(CountVars() - vars, addedVars);
  EXPECT_EQ(BH_ConsoleTable_Register(nullptr), 0);
  for (const char16_t* name : {u"FrontEnd.SelectLevel", u"BH.OpenMenuPage", u"BH.Menu.Video.ResTimoutOccured",
                               u"BH.Multiplayer.JoinFriends"}) {
    // The list mixes commands and variables, so either kind will do.
    EXPECT_TRUE(Kovan_Console_CommandExists(name) || Kovan_Console_VarExists(name));
  }
}

// At start-up the front end's table comes before the multiplayer menus' commands: a
// placeholder of the same name would have kept the menus from ever running.
TEST_F(BH_ConsoleTableTest, TheMultiplayerMenusCommandsAreTheirsAfterTheFrontEndTable) {
  BH_ConsoleTable_RegisterGame();
  BH_Multiplayer_RegisterCommands();
  // Static, so that the lambda below can write to it without a capture. It is cleared because it
  // would keep its text if the test ran again in the same process.
  static std::u16string printed;
  printed.clear();
  bool result = false;
  Kovan_Console_ExecuteLine(u"BH.Multiplayer.CanGameBeStarted", false, false, &result,
                            [](const char16_t* text) { printed = text; });
  EXPECT_EQ(printed, u"0") << "no lobby is hosted";
}

TEST_F(BH_ConsoleTableTest, ANameRegisteredByCodeKeepsItsStorageAndRange) {
  // The variable is registered by code before the tables are, so the table's row of the same name
  // must give way. Setting 50 then reaches this integer, while the front end's own m_iMission
  // keeps its initial 1.
  int32_t own = 7;
  ASSERT_TRUE(Kovan_Console_RegisterIntVar(u"BH.FrontEnd.VAR.Mission", &own, 0, 100, 0, 0));
  BH_ConsoleTable_RegisterGame();
  EXPECT_TRUE(Kovan_Console_SetVarInt("BH.FrontEnd.VAR.Mission", 50));
  EXPECT_EQ(own, 50);
  EXPECT_EQ(BH_FrontEnd_GetState().m_iMission, 1);
}

TEST_F(BH_ConsoleTableTest, ValuesOutliveTheEngineResetThatDropsTheRows) {
  BH_ConsoleTable_RegisterGame();
  ASSERT_TRUE(Kovan_Console_SetVarInt("BH.FrontEnd.VAR.Mission", 6));
  // Commands and variables are dropped by separate calls; both are needed for the checks below.
  Kovan_Console_RemoveScopedCommands();
  Kovan_Console_RemoveScopedVars();
  EXPECT_FALSE(Kovan_Console_VarExists(u"BH.FrontEnd.VAR.Mission"));
  EXPECT_FALSE(Kovan_Console_CommandExists(u"BH.OpenMenuPage"));
  EXPECT_FALSE(Kovan_Console_CommandExists(u"Profile.CMD.ChangeResolution"));
  BH_ConsoleTable_RegisterGame();
  // The row is new but its storage is not: the 6 set before the reset is read back, not the
  // initial 1.
  EXPECT_EQ(Kovan_Console_GetVarIntA("BH.FrontEnd.VAR.Mission"), 6);
  EXPECT_TRUE(Kovan_Console_CommandExists(u"Profile.CMD.ChangeResolution")) << "back after the reset";
}

TEST_F(BH_ConsoleTableTest, RowsThatRemoveTakeOnlyWhatExists) {
  // Nothing of this table is registered yet, and the result is still 7: like registration, removal
  // reports the table's rows, not how many it found.
  EXPECT_EQ(BH_ConsoleTable_Remove(BH_ConsoleTable_GetVideoMenu()), 7);
  BH_ConsoleTable_Register(BH_ConsoleTable_GetVideoMenu());
  EXPECT_TRUE(Kovan_Console_VarExists(u"BH.Menu.Video.ResChangeTimer"));
  EXPECT_EQ(BH_ConsoleTable_Remove(BH_ConsoleTable_GetVideoMenu()), 7);
  EXPECT_FALSE(Kovan_Console_VarExists(u"BH.Menu.Video.ResChangeTimer"));
  EXPECT_FALSE(Kovan_Console_CommandExists(u"BH.Menu.Video.ApplySettings"));
}

}  // namespace
