// The load-out commands and the helper texts whose pad glyphs name the player's keys.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/console/Kovan_Console.h"
#include "engine/app/console/Kovan_ConsoleCommand.h"
#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/app/console/Kovan_ConsoleVar.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/files/Kovan_ResourceGroup.h"
#include "engine/files/text/Kovan_Localisation.h"
#include "game/frontend/BH_ButtonGlyphs.h"
#include "game/options/BH_KeyBindings.h"
#include "game/options/BH_LoadOut.h"

namespace {

// Runs the load-out and helper text commands through the console and reads the results from
// console variables, the commands' return values and the captured output. BH_LoadOut_Init adds the
// commands and variables and BH_LoadOut_Shutdown removes them, so the console has to be up before
// the first and stay up until after the second. The helper text joins three sources: a hint source
// that names a text, the menu table that holds it, and the key bindings that supply the key names.
constexpr int32_t kSprint = 4;

std::vector<std::u16string>& Printed() {
  static std::vector<std::u16string> lines;
  return lines;
}

class BH_LoadOutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Kovan_Console_Init();
    Kovan_Console_SetOutputRedirect([](const char16_t* text) { Printed().emplace_back(text); });
    Printed().clear();
    BH_KeyBindings_SetLanguageIdSource([] { return 1033; });
    BH_KeyBindings_Reset();
    BH_LoadOut_Init();
  }
  void TearDown() override {
    BH_LoadOut_Shutdown();
    BH_LoadOut_SetHintSource(nullptr);
    Kovan_Console_SetOutputRedirect(nullptr);
    Kovan_Console_Shutdown();
    BH_KeyBindings_SetLanguageIdSource(nullptr);
    BH_KeyBindings_Reset();
    Kovan_Localisation_ReleaseStore();
    Kovan_ResourceGroup_Shutdown();
  }
  // Returns the command's own result; a command that does not exist fails the test separately.
  static bool Run(const char16_t* command, const char16_t* argument = nullptr) {
    bool result = false;
    EXPECT_TRUE(Kovan_Console_RunCommand(command, argument, false, &result));
    return result;
  }
  static int32_t Var(const char* name) { return Kovan_Console_GetVarIntA(name); }
};

TEST_F(BH_LoadOutTest, ChoicesGoToTheCurrentSlotAndAnyChoiceGoesBack) {
  const struct {
    const char16_t* type;
    const char16_t* weapon;
    const char* variable;
    int32_t expected;
  } cases[] = {
      {u"1", u"5", "BH.FrontEnd.LoadOutSecondary", 5},
      {u"3", u"7", "BH.FrontEnd.LoadOutPistol", 7},    // no slot 3: the pistol's
      {u"2", u"30", "BH.FrontEnd.LoadOutPrimary", 0},  // no weapon 30: nothing chosen
  };
  for (const auto& c : cases) {
    Run(u"BH.FrontEnd.SetLoadOutInventoryType", c.type);
    // Setting the slot lowers the flag and choosing raises it again, even for weapon 30, which
    // chooses nothing. Checking it between the two commands shows that each row raises it anew.
    EXPECT_FALSE(Kovan_Console_GetVarBoolA("BH.FrontEnd.AutoBack"));
    Run(u"BH.FrontEnd.SelectLoadOutWeapon", c.weapon);
    EXPECT_EQ(Var(c.variable), c.expected) << c.variable;
    EXPECT_TRUE(Kovan_Console_GetVarBoolA("BH.FrontEnd.AutoBack"));
  }
  EXPECT_FALSE(Kovan_Console_SetVarInt("BH.FrontEnd.LoadOutPrimary", 3)) << "read-only";
}

TEST_F(BH_LoadOutTest, TheWeaponsChosenAsPistolOrSecondaryAreNotValid) {
  // 20 and 12 are the pistol and secondary set by Init, so both are refused; 3 is free, and 24 is
  // refused without having been chosen.
  for (const char16_t* weapon : {u"20", u"12", u"3", u"24"}) Run(u"BH.FrontEnd.IsLoadOutWeaponValid", weapon);
  EXPECT_EQ(Printed(), (std::vector<std::u16string>{u"0", u"0", u"1", u"0"}));
}

TEST_F(BH_LoadOutTest, EntriesLiveBetweenInitAndShutdownAndStartAgainFromTheirDefaults) {
  Run(u"BH.FrontEnd.SelectLoadOutWeapon", u"3");
  BH_LoadOut_Shutdown();
  EXPECT_FALSE(Kovan_Console_CommandExists(u"BH.FrontEnd.SelectLoadOutWeapon"));
  EXPECT_FALSE(Kovan_Console_VarExists(u"BH.FrontEnd.AutoBack"));
  BH_LoadOut_Init();
  // The second Init sets the pistol to its default of 20 again rather than continuing from the
  // earlier session.
  EXPECT_EQ(Var("BH.FrontEnd.LoadOutPistol"), 20);
}

TEST_F(BH_LoadOutTest, ATutorialTextNamesTheBoundKeyForEachGlyph) {
  ASSERT_TRUE(Kovan_ResourceGroup_CreatePermanent());
  Kovan_HashedTextTable* menu = Kovan_Localisation_CreateTable(Kovan_Hash_NameNoCase("Menu"), 8, 1024);
  ASSERT_NE(menu, nullptr);
  const char16_t glyph = BH_Controls_GetActionGlyph(kSprint);
  // The glyph stands in the text twice, to show that every occurrence is replaced and not just the
  // first.
  const std::u16string hint = std::u16string(u"Hold ") + glyph + u" to sprint, " + glyph + u" again";
  menu->AddText(Kovan_Hash_NameNoCase("M01_TUTORIAL_SPRINT"), hint.c_str());
  menu->AddText(Kovan_Hash_NameNoCase("TEXT_PCKEY_SHIFT"), u"Shift");
  BH_LoadOut_SetHintSource([](uint32_t* key, uint32_t* table) {
    *key = Kovan_Hash_NameNoCase("M01_TUTORIAL_SPRINT");
    *table = Kovan_Hash_NameNoCase("Menu");
    return true;
  });
  EXPECT_TRUE(Run(u"BH.HelperText", u"0"));
  // 'q' becomes the primary key and the text follows it. No menu text was added for it, so its
  // name is the character in upper case.
  BH_KeyBindings_AssignKey(kSprint, 'q');
  EXPECT_TRUE(Run(u"BH.HelperText", u"0"));
  // There is no hint for argument 1: the command returns false and prints nothing, which leaves
  // two lines below.
  EXPECT_FALSE(Run(u"BH.HelperText", u"1"));
  EXPECT_EQ(Printed(), (std::vector<std::u16string>{u"Hold Shift to sprint, Shift again",
                                                    u"Hold Q to sprint, Q again"}));
  // The comma expression sets both hashes to 0 and still returns true: a hint without a text
  // succeeds and prints a single space.
  BH_LoadOut_SetHintSource([](uint32_t* key, uint32_t* table) { return *key = *table = 0, true; });
  Printed().clear();
  EXPECT_TRUE(Run(u"BH.HelperText", u"0"));
  EXPECT_EQ(Printed(), std::vector<std::u16string>{u" "});
}

}  // namespace
