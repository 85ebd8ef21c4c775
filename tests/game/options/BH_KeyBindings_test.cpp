// The PC key bindings: assigning, the key wait of the controls menu, bindable keys, the
// French default table, key names and a damaged profile's keys.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/console/Kovan_Console.h"
#include "engine/app/console/Kovan_ConsoleCommand.h"
#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/app/console/Kovan_ConsoleVar.h"
#include "engine/app/input/Kovan_InputState.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/files/Kovan_ResourceGroup.h"
#include "engine/files/text/Kovan_Localisation.h"
#include "game/options/BH_ControlScheme.h"
#include "game/options/BH_KeyBindings.h"

namespace {

// Exercises the key table through direct calls and through the PC.Control console commands, whose
// printed answers are collected as lines and compared. The table, the key levels, the console and
// the text store are global to the process, so the fixture puts them into a known state before
// each test and releases them afterwards. Every test starts with layout language 1033, which gives
// 'w' for forward and 'r' for reload. The constants are row numbers in that table, and each row
// has slot 0 for the primary key and slot 1 for the secondary, with 0 meaning no key.
constexpr int32_t kInteract = 13;
constexpr int32_t kReload = 14;
constexpr int32_t kForward = 0;

// The output callback has no fixture to write to, so the lines sit in a static that outlives each
// test; SetUp empties it, and a test that compares twice must empty it in between.
std::vector<std::string>& Printed() {
  static std::vector<std::string> lines;
  return lines;
}

// Each call adds one entry, and each UTF-16 unit is cut to a char, so only ASCII output can be
// compared this way.
void Capture(const char16_t* text) {
  std::string line;
  for (const char16_t* c = text; *c != 0; ++c) line.push_back(static_cast<char>(*c));
  Printed().push_back(line);
}

class BH_KeyBindingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The language is fixed before the reset, so the expected 'w', 'r' and 'd' do not depend on
    // the source that was set before.
    BH_KeyBindings_SetLanguageIdSource([] { return 1033; });
    BH_KeyBindings_Reset();
    Kovan_Console_Init();
    Kovan_Console_SetOutputRedirect(Capture);
    Printed().clear();
    Kovan_Input_ResetState();
    BH_Controls_RegisterConsole();
  }
  void TearDown() override {
    Kovan_Input_ResetState();
    Kovan_Console_SetOutputRedirect(nullptr);
    Kovan_Console_Shutdown();
    BH_KeyBindings_SetLanguageIdSource(nullptr);
    BH_KeyBindings_Reset();
    Kovan_Localisation_ReleaseStore();
    Kovan_ResourceGroup_Shutdown();
  }
  // Checks only that the command exists and drops its result; a test that needs the result calls
  // Kovan_Console_RunCommand itself.
  static void Run(const char16_t* command, const char16_t* argument = nullptr) {
    bool result = false;
    ASSERT_TRUE(Kovan_Console_RunCommand(command, argument, false, &result)) << "no command";
  }
  // The first call creates the permanent group and then the table in it; later calls find that
  // table and only add to it.
  static void AddMenuText(const char* key, const char16_t* text) {
    Kovan_HashedTextTable* table = Kovan_Localisation_FindTable(Kovan_Hash_NameNoCase("Menu"));
    if (table == nullptr) {
      ASSERT_TRUE(Kovan_ResourceGroup_CreatePermanent());
      table = Kovan_Localisation_CreateTable(Kovan_Hash_NameNoCase("Menu"), 8, 1024);
    }
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(table->AddText(Kovan_Hash_NameNoCase(key), text));
  }
};

// In the first row 'e' goes to reload: interact loses its primary, so 'f' moves from slot 1 to
// slot 0, and reload's old 'r' drops to slot 1. AssignKey takes no slot, since the new key becomes
// the primary.
TEST_F(BH_KeyBindingsTest, AssigningAKeyMovesItOffEveryOtherAction) {
  struct Case {
    const char* what;
    int32_t interact[2];
    int32_t reload[2];
    int32_t action;
    int32_t key;
    int32_t interactAfter[2];
    int32_t reloadAfter[2];
  } cases[] = {
      {"a primary taken: its secondary moves up", {'e', 'f'}, {'r', 0}, kReload, 'e', {'f', 0}, {'e', 'r'}},
      {"a secondary taken: only it goes", {'f', 'e'}, {'r', 0}, kReload, 'e', {'f', 0}, {'e', 'r'}},
      {"the action's own primary: nothing changes",
       {'e', 'f'},
       {'r', 'g'},
       kReload,
       'r',
       {'e', 'f'},
       {'r', 'g'}},
      {"the action's own secondary becomes its primary",
       {'e', 0},
       {'r', 'g'},
       kReload,
       'g',
       {'e', 0},
       {'g', 'r'}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both slots of both actions are written for each row, so nothing from the row before carries
    // over.
    for (int32_t slot = 0; slot < 2; ++slot) {
      BH_KeyBindings_SetKey(kInteract, slot, c.interact[slot]);
      BH_KeyBindings_SetKey(kReload, slot, c.reload[slot]);
    }
    BH_KeyBindings_AssignKey(c.action, c.key);
    for (int32_t slot = 0; slot < 2; ++slot) {
      EXPECT_EQ(BH_KeyBindings_GetKey(kInteract, slot), c.interactAfter[slot]) << "interact slot " << slot;
      EXPECT_EQ(BH_KeyBindings_GetKey(kReload, slot), c.reloadAfter[slot]) << "reload slot " << slot;
    }
  }
}

TEST_F(BH_KeyBindingsTest, TheKeyWaitEndsOnEscapeWithoutAChangeOrOnTheFirstBindableKey) {
  // This variable names the row that the wait will bind, so it is set before StartChange.
  ASSERT_TRUE(Kovan_Console_SetVarInt("PC.Control.VAR.Index", kReload));
  Run(u"PC.Control.StartChange");
  Run(u"PC.Control.HasChangeKeyFinished");
  Kovan_Input_SetKeyLevel(416, 1);  // left shift: not bindable, the wait goes on
  Run(u"PC.Control.HasChangeKeyFinished");
  // Escape and 'x' are down together: the wait ends on Escape and 'x' is not bound, so reload
  // keeps 'r'.
  Kovan_Input_SetKeyLevel(kBHKeyEscape, 1);
  Kovan_Input_SetKeyLevel('x', 1);
  Run(u"PC.Control.HasChangeKeyFinished");
  EXPECT_EQ(Printed(), (std::vector<std::string>{"0", "0", "1"}));
  EXPECT_EQ(BH_KeyBindings_GetKey(kReload, 0), 'r');

  // Shift, Escape and 'x' are still held from the first half and have to be released before a
  // second wait can be tested on 'x' alone.
  Kovan_Input_ResetState();
  Printed().clear();
  Run(u"PC.Control.StartChange");
  Kovan_Input_SetKeyLevel('x', 1);
  Run(u"PC.Control.HasChangeKeyFinished");
  EXPECT_EQ(Printed(), std::vector<std::string>{"1"});
  EXPECT_EQ(BH_KeyBindings_GetKey(kReload, 0), 'x');
  EXPECT_EQ(BH_KeyBindings_GetKey(kReload, 1), 'r');
  EXPECT_EQ(BH_KeyBindings_GetPendingRow(), kBHNoPendingRow);
}

TEST_F(BH_KeyBindingsTest, BindableKeysLeaveOutEscapeAndTheSideSpecificModifiers) {
  // 433 and 434 lie on either side of the upper limit, while 5000 and -1 are far outside it. 0 is
  // refused because it marks an empty slot.
  const struct {
    int32_t code;
    bool bindable;
  } cases[] = {{0, false},  {1, true},   {27, false},  {272, true},   {416, false}, {417, false},
               {420, true}, {433, true}, {434, false}, {5000, false}, {-1, false}};
  for (const auto& c : cases) EXPECT_EQ(BH_KeyBindings_IsBindableKey(c.code), c.bindable) << c.code;
}

TEST_F(BH_KeyBindingsTest, TheLayoutLanguageChoosesTheDefaultTable) {
  // 1036, 2060 and 3084 all have 12 in their low ten bits, yet 3084 keeps 'w' and 'a', so those
  // bits alone do not decide the table.
  const struct {
    int32_t language;
    int32_t forward;
    int32_t left;
  } cases[] = {{1033, 'w', 'a'}, {1036, 'z', 'q'}, {2060, 'z', 'q'}, {3084, 'w', 'a'}};
  for (const auto& c : cases) {
    // Static, so that the lambda can read it without a capture.
    static int32_t s_iLanguage;
    s_iLanguage = c.language;
    BH_KeyBindings_SetLanguageIdSource([] { return s_iLanguage; });
    BH_KeyBindings_ResetToDefaults();
    EXPECT_EQ(BH_KeyBindings_GetKey(kForward, 0), c.forward) << c.language;
    EXPECT_EQ(BH_KeyBindings_GetKey(2, 0), c.left) << c.language;
    EXPECT_EQ(BH_KeyBindings_GetKey(kForward, 1), 0);
  }
}

TEST_F(BH_KeyBindingsTest, KeyNamesComeFromTheMenuTextsElseTheCharacter) {
  AddMenuText("TEXT_PCKEY_VOID", u"None");
  AddMenuText("TEXT_PCKEY_SHIFT", u"Shift");
  // 0 and 272 take the two texts added above. 120 is 'x' and has no text, so its character is
  // shown in upper case; 416, 32 and 300 give an empty name.
  const struct {
    int32_t code;
    std::u16string name;
  } cases[] = {{0, u"None"}, {120, u"X"}, {'7', u"7"}, {272, u"Shift"}, {416, u""}, {32, u""}, {300, u""}};
  for (const auto& c : cases) {
    char16_t name[64];
    EXPECT_EQ(std::u16string(BH_KeyBindings_GetKeyName(c.code, name, 64)), c.name) << c.code;
  }
  Run(u"PC.Control.ButtonList", u"1");
  EXPECT_EQ(Printed(), std::vector<std::string>{"S"});
}

TEST_F(BH_KeyBindingsTest, AProfileKeyTheMenuCouldNotBindTakesTheDefault) {
  int32_t stored[kBHKeyBindingActions][2] = {};
  // Starts from the current table, so that only the entries changed below are in question.
  BH_KeyBindings_CopyTo(stored);
  stored[kForward][0] = 5000;
  stored[kForward][1] = 'u';
  stored[kReload][0] = kBHKeyEscape;
  stored[kReload][1] = 0;
  // Each slot is judged alone: forward's 5000 becomes 'w' while its 'u' stays, and this -7 becomes
  // 0, the default for interact's second slot.
  stored[kInteract][1] = -7;
  BH_KeyBindings_LoadFrom(stored);
  EXPECT_EQ(BH_KeyBindings_GetKey(kForward, 0), 'w');
  EXPECT_EQ(BH_KeyBindings_GetKey(kForward, 1), 'u');
  EXPECT_EQ(BH_KeyBindings_GetKey(kReload, 0), 'r');
  EXPECT_EQ(BH_KeyBindings_GetKey(kInteract, 1), 0);
  EXPECT_FALSE(BH_KeyBindings_IsUnassigned());
}

TEST_F(BH_KeyBindingsTest, ClearingARowLeavesItUnassignedUntilTheDefaults) {
  Run(u"PC.Control.ClearButton", u"3");
  Run(u"PC.Control.IsUnassigned", u"3");
  // The command answers for one row, 3 being cleared and 2 not; the function below takes no row
  // and is true as soon as one is unassigned.
  Run(u"PC.Control.IsUnassigned", u"2");
  EXPECT_TRUE(BH_KeyBindings_IsUnassigned());
  // Starts as true, so the false expected below must come from the command: row 17 is past the
  // last action, 16.
  bool result = true;
  ASSERT_TRUE(Kovan_Console_RunCommand(u"PC.Control.ClearButton", u"17", false, &result));
  EXPECT_FALSE(result);
  Run(u"PC.Control.DefaultControls");
  EXPECT_FALSE(BH_KeyBindings_IsUnassigned());
  EXPECT_EQ(BH_KeyBindings_GetKey(3, 0), 'd');
  EXPECT_EQ(Printed(), (std::vector<std::string>{"1", "0"}));
}

}  // namespace
