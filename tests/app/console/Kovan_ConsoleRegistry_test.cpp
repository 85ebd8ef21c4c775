/*
 * Checks the console's registry: how variables and commands are registered, found, changed, run
 * and removed. The callbacks overwrite one shared record, g_call, which the fixture resets, so a
 * test sees the last call and the number of calls since its start. Variables are bound to storage
 * owned by the test, which lets the tests compare the console's answer with the real value. Two
 * tables of cases cover the conversion of text, one for setting variables and one for command
 * arguments. Throughout, the return value tells whether a name was found, while a separate result
 * tells whether the action succeeded, except in the typed setters, which return success itself.
 */
#include "engine/app/console/Kovan_ConsoleCommand.h"
#include "engine/app/console/Kovan_ConsoleName.h"
#include "engine/app/console/Kovan_ConsoleVar.h"
#include "tests/app/console/Kovan_ConsoleTestSupport.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;

namespace {

// What the last test command received.
struct CommandCall {
  int calls = 0;
  // The value fields start at -1 and go back to it when a callback of another type runs, so a
  // stale value can't pass for a new one.
  float floatValue = -1.0f;
  int32_t intValue = -1;
  bool boolValue = false;
  std::string text;
  bool noArgument = false;
  bool help = false;
};
CommandCall g_call;

bool RecordFloat(float value, bool noArgument, bool help) {
  // The new record is built from the old count before it is assigned, so calls adds up while the
  // other fields are replaced.
  g_call = {g_call.calls + 1, value, -1, false, "", noArgument, help};
  return true;
}
bool RecordInt(int32_t value, bool noArgument, bool help) {
  g_call = {g_call.calls + 1, -1.0f, value, false, "", noArgument, help};
  return true;
}
bool RecordBool(bool value, bool noArgument, bool help) {
  g_call = {g_call.calls + 1, -1.0f, -1, value, "", noArgument, help};
  return true;
}
bool RecordTextA(const char* value, bool noArgument, bool help) {
  // The text field is a std::string, so the argument is copied and can be checked after the
  // callback's pointer is gone.
  g_call = {g_call.calls + 1, -1.0f, -1, false, value, noArgument, help};
  return true;
}
bool RecordNoArg(bool help) {
  // This callback type isn't told about a missing argument, so the false stored for noArgument
  // carries no information.
  g_call = {g_call.calls + 1, -1.0f, -1, false, "", false, help};
  return true;
}

class ConsoleRegistryTest : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    // Puts the call count back to 0, so the counts expected below don't depend on which tests ran
    // earlier.
    g_call = {};
  }
};

TEST_F(ConsoleRegistryTest, RegistersEveryVariableTypeWithItsRange) {
  bool flag = false;
  int32_t count = 3;
  int32_t unsignedCount = 4;
  float speed = 1.5f;
  char16_t label[8] = u"abc";
  ASSERT_TRUE(Kovan_Console_RegisterBoolVar(u"Test.Flag", &flag, 0, 0));
  ASSERT_TRUE(Kovan_Console_RegisterIntVar(u"Test.Count", &count, -5, 10, 0, 0));
  // Unsigned variables use signed storage and are kept with the type Int; there is no separate
  // type to test for after registration.
  ASSERT_TRUE(Kovan_Console_RegisterUIntVar(u"Test.Unsigned", &unsignedCount, 0, 100, 0, 0));
  ASSERT_TRUE(Kovan_Console_RegisterFloatVar(u"Test.Speed", &speed, 0.5f, 2.0f, 0, 0));
  ASSERT_TRUE(Kovan_Console_RegisterStringVar(u"Test.Label", label, 8, 0, 0));

  // Lookup ignores case, as the mixed spellings in this test show.
  const Kovan_Console_Var* countVar = Kovan_Console_FindVar(u"test.count");
  ASSERT_NE(countVar, nullptr);
  EXPECT_EQ(countVar->type, Kovan_Console_Var::Int);
  EXPECT_EQ(countVar->min.asInt, -5);
  EXPECT_EQ(countVar->max.asInt, 10);
  EXPECT_EQ(Kovan_Console_FindVar(u"Test.Unsigned")->type, Kovan_Console_Var::Int);
  const Kovan_Console_Var* speedVar = Kovan_Console_FindVar(u"Test.Speed");
  EXPECT_EQ(speedVar->min.asFloat, 0.5f);
  EXPECT_EQ(speedVar->max.asFloat, 2.0f);
  // For a string, max holds the capacity with the terminator: 8 here, so the longest text is 7
  // characters.
  EXPECT_EQ(Kovan_Console_FindVar(u"Test.Label")->max.asInt, 8);

  EXPECT_EQ(Kovan_Console_GetVarIntA("TEST.COUNT"), 3);
  EXPECT_EQ(Kovan_Console_GetVarFloatA("Test.Speed"), 1.5f);
  EXPECT_EQ(Narrow(Kovan_Console_GetVarStringA("Test.Label")), "abc");
  // A getter of the wrong type reads the missing value.
  EXPECT_EQ(Kovan_Console_GetVarIntA("Test.Speed"), 0);
  // The missing value of the string getter is null, so callers must check it before use; the
  // number and bool getters give 0 and false.
  EXPECT_EQ(Kovan_Console_GetVarStringA("Test.Count"), nullptr);
  EXPECT_FALSE(Kovan_Console_GetVarBoolA("Missing"));

  // Variables are listed in name order, whatever the registration order.
  std::vector<std::string> names;
  // The list itself is kept sorted: registration went Flag, Count, Unsigned, Speed, Label, and
  // walking the next pointers gives name order.
  for (const Kovan_Console_Var* v = Kovan_Console_FirstVar(); v != nullptr; v = v->next)
    names.push_back(Narrow(v->name));
  EXPECT_THAT(names, ElementsAre("Test.Count", "Test.Flag", "Test.Label", "Test.Speed", "Test.Unsigned"));
}

TEST_F(ConsoleRegistryTest, RefusesNamesThatAreTakenOrEmpty) {
  int32_t value = 0;
  // Commands and variables share one set of names and case doesn't count, so "help" collides with
  // Help, and a variable can't take a command's name or the reverse.
  EXPECT_FALSE(Kovan_Console_RegisterCommandNoArg({u"help", RecordNoArg, 0, 0})) << "Help exists";
  EXPECT_FALSE(Kovan_Console_RegisterIntVar(u"LISTCMDS", &value, 0, 1, 0, 0)) << "a command's name";
  ASSERT_TRUE(Kovan_Console_RegisterIntVar(u"Taken", &value, 0, 1, 0, 0));
  EXPECT_FALSE(Kovan_Console_RegisterCommandNoArg({u"taken", RecordNoArg, 0, 0})) << "a variable's name";
  EXPECT_FALSE(Kovan_Console_RegisterIntVar(u"taken", &value, 0, 1, 0, 0)) << "no entity rebinds it";
  EXPECT_FALSE(Kovan_Console_RegisterVar(u"Taken", Kovan_Console_Var::Int, {&value, {0}, {1}, 0}, 0, true));
  EXPECT_FALSE(Kovan_Console_RegisterCommandNoArg({u"", RecordNoArg, 0, 0}));
  // A null name, a null callback and null storage are refused at registration, so none of them
  // gets as far as a lookup or a run.
  EXPECT_FALSE(Kovan_Console_RegisterCommandNoArg({nullptr, RecordNoArg, 0, 0}));
  EXPECT_FALSE(Kovan_Console_RegisterCommandNoArg({u"NoCallback", nullptr, 0, 0}));
  EXPECT_FALSE(Kovan_Console_RegisterIntVar(u"NoStorage", nullptr, 0, 1, 0, 0));
  char16_t buffer[1];
  // A capacity of 0 has no room even for the terminator.
  EXPECT_FALSE(Kovan_Console_RegisterStringVar(u"NoRoom", buffer, 0, 0, 0));
}

TEST_F(ConsoleRegistryTest, RebindHandsAVariableOverWhenTheWorldAgrees) {
  int32_t first = 1;
  int32_t second = 2;
  ASSERT_TRUE(Kovan_Console_RegisterIntVar(u"Level.Var", &first, 0, 9, 1, 0));
  // With the hook answering true, registering a taken name hands it over instead of failing. The
  // answer is the hook's alone here; its arguments are ignored.
  Kovan_Console_Hooks().varEntityRebind = [](const char16_t*, int32_t, const Kovan_Console_VarDesc&,
                                             int32_t) { return true; };
  ASSERT_TRUE(Kovan_Console_RegisterIntVar(u"Level.Var", &second, 0, 20, 0, 0));
  // The whole description is replaced and not just the storage: the value now comes from second,
  // the maximum goes from 9 to 20 and the scope from 1 to 0. With scope 0 the variable would also
  // survive a reset.
  EXPECT_EQ(Kovan_Console_GetVarInt(u"Level.Var"), 2);
  EXPECT_EQ(Kovan_Console_FindVar(u"Level.Var")->max.asInt, 20);
  EXPECT_EQ(Kovan_Console_FindVar(u"Level.Var")->scope, 0);
}

TEST_F(ConsoleRegistryTest, FindsByHashOfTheNarrowedName) {
  float value = 0.25f;
  ASSERT_TRUE(Kovan_Console_RegisterFloatVar(u"Render.Shadows.Bias", &value, 0.0f, 1.0f, 0, 0));
  const uint32_t hash = Kovan_Console_HashNameA("render.shadows.bias");
  // The hash folds case and is the same for narrow and 16-bit text, so a hash made from either
  // form finds the variable.
  EXPECT_EQ(hash, Kovan_Console_HashName(u"Render.Shadows.Bias"));
  EXPECT_EQ(Kovan_Console_FindVarByHash(hash), Kovan_Console_FindVar(u"Render.Shadows.Bias"));
  EXPECT_EQ(Kovan_Console_GetVarFloatByHash(hash), 0.25f);
  // An unknown hash gives null, just as an unknown name does.
  EXPECT_EQ(Kovan_Console_FindVarByHash(hash + 1), nullptr);
}

TEST_F(ConsoleRegistryTest, ResetDropsExactlyTheScopedEntries) {
  int32_t value = 0;
  ASSERT_TRUE(Kovan_Console_RegisterIntVar(u"Keep.Var", &value, 0, 1, 0, 0));
  // The argument before the last is the scope. Entries with scope 1 are dropped by the reset,
  // while those with 0 stay, the built-in commands among them.
  ASSERT_TRUE(Kovan_Console_RegisterIntVar(u"Level.Var", &value, 0, 1, 1, 0));
  ASSERT_TRUE(Kovan_Console_RegisterCommandNoArg({u"Keep.Cmd", RecordNoArg, 0, 0}));
  ASSERT_TRUE(Kovan_Console_RegisterCommandNoArg({u"Level.Cmd", RecordNoArg, 1, 0}));
  Kovan_Console_Reset();
  EXPECT_TRUE(Kovan_Console_VarExists(u"Keep.Var"));
  EXPECT_TRUE(Kovan_Console_CommandExists(u"Keep.Cmd"));
  EXPECT_TRUE(Kovan_Console_CommandExists(u"Help"));
  EXPECT_FALSE(Kovan_Console_VarExists(u"Level.Var"));
  EXPECT_FALSE(Kovan_Console_CommandExists(u"Level.Cmd"));
  // The prefix search is a second way to reach a command, so an entry removed for exact lookup
  // must not turn up here either.
  EXPECT_EQ(Kovan_Console_FindCommand(u"Level.", true), nullptr) << "unlinked from the list too";
  // A dropped name can be registered again.
  EXPECT_TRUE(Kovan_Console_RegisterIntVar(u"Level.Var", &value, 0, 1, 1, 0));
}

TEST_F(ConsoleRegistryTest, UnregistersByNameOrPrefix) {
  int32_t value = 0;
  // The four variables can share one storage because this test looks at names and never at values.
  for (const char16_t* name : {u"Render.A", u"Render.B", u"RenderX", u"Sound.A"}) {
    ASSERT_TRUE(Kovan_Console_RegisterIntVar(name, &value, 0, 1, 0, 0));
  }
  // The dot is part of the prefix, so Render.A and Render.B go and RenderX stays. The result tells
  // whether anything was removed, which is why the same call fails when repeated.
  EXPECT_TRUE(Kovan_Console_UnregisterVar(u"render.", true));
  EXPECT_FALSE(Kovan_Console_VarExists(u"Render.A"));
  EXPECT_FALSE(Kovan_Console_VarExists(u"Render.B"));
  EXPECT_TRUE(Kovan_Console_VarExists(u"RenderX"));
  EXPECT_FALSE(Kovan_Console_UnregisterVar(u"Render.", true)) << "nothing left to remove";
  EXPECT_TRUE(Kovan_Console_UnregisterVarByName(u"SOUND.A", false));
  EXPECT_FALSE(Kovan_Console_VarExists(u"Sound.A"));
  // Built-in commands can be removed like any other; a second removal finds nothing and returns
  // false.
  EXPECT_TRUE(Kovan_Console_UnregisterCommand(u"clear"));
  EXPECT_FALSE(Kovan_Console_CommandExists(u"Clear"));
  EXPECT_FALSE(Kovan_Console_RemoveCommandByName(u"Clear"));
}

TEST_F(ConsoleRegistryTest, FindCommandByPrefixTakesTheFirstInNameOrder) {
  // Registered in reverse order on purpose: Net.Close sorts before Net.Connect, so the prefix
  // "net.c" must give Close although Connect was there first.
  ASSERT_TRUE(Kovan_Console_RegisterCommandNoArg({u"Net.Connect", RecordNoArg, 0, 0}));
  ASSERT_TRUE(Kovan_Console_RegisterCommandNoArg({u"Net.Close", RecordNoArg, 0, 0}));
  EXPECT_EQ(Narrow(Kovan_Console_FindCommand(u"net.c", true)->name), "Net.Close");
  EXPECT_EQ(Kovan_Console_FindCommand(u"Net.X", true), nullptr);
  EXPECT_EQ(Kovan_Console_FindCommand(u"Net.C", false), nullptr) << "without the flag the name must match";
}

// Setting variables from text: the value kept and the exact lines printed.
struct SetCase {
  const char* name;
  const char* text;
  // The success flag, not the return value, which is true for every case because the names exist.
  bool success;
  // Compared with printed text, so floats need six decimals and strings appear without quotes. A
  // refused value leaves the old one, except for a string that is too long, which is stored cut.
  const char* valueAfter;  // as PrintVar shows it
  std::vector<std::string> printed;
};

class ConsoleSetVarTest : public ConsoleTest, public ::testing::WithParamInterface<SetCase> {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    ASSERT_TRUE(Kovan_Console_RegisterBoolVar(u"B", &boolValue, 0, 0));
    ASSERT_TRUE(Kovan_Console_RegisterIntVar(u"V", &intValue, 0, 10, 0, 0));
    ASSERT_TRUE(Kovan_Console_RegisterFloatVar(u"F", &floatValue, -1.0f, 1.0f, 0, 0));
    ASSERT_TRUE(Kovan_Console_RegisterStringVar(u"S", stringValue, 8, 0, 0));
  }

  // These starting values are what the refused cases expect to see again, so changing one means
  // changing the table too.
  bool boolValue = false;
  int32_t intValue = 5;
  float floatValue = 0.5f;
  char16_t stringValue[8] = u"old";
};

TEST_P(ConsoleSetVarTest, ChecksAndReports) {
  const SetCase& c = GetParam();
  // Starts as the opposite of what is expected, so a call that never writes the flag fails the
  // test.
  bool success = !c.success;
  EXPECT_TRUE(Kovan_Console_SetVarFromText(Wide(c.name).c_str(), Wide(c.text).c_str(), &success));
  EXPECT_EQ(success, c.success);
  EXPECT_EQ(TakePrinted(), c.printed);
  // Reads the value back through the console and so checks the printed form along with the stored
  // value.
  Kovan_Console_PrintVar(Wide(c.name).c_str());
  EXPECT_THAT(TakePrinted(), ElementsAre(std::string(c.name) + ": " + c.valueAfter));
}

// Both ends of a range are allowed: 0 and 10 pass for the integer, -1 and 11 don't. Hexadecimal is
// read as well, so "0x3" stores 3. The string has room for 7 characters, so "1234567" fits, while
// "0123456789" is stored as "0123456" and still counts as a failure. Range messages show floats
// with one decimal, unlike printed values.
INSTANTIATE_TEST_SUITE_P(
    Values, ConsoleSetVarTest,
    ::testing::Values(
        SetCase{"B", "TRUE", true, "true", {}}, SetCase{"B", "1", true, "true", {}},
        SetCase{"B",
                "yes",
                false,
                "false",
                {"Could not set boolean variable 'B' because value specified was invalid."}},
        SetCase{"V", "10", true, "10", {}}, SetCase{"V", "0", true, "0", {}},
        SetCase{"V",
                "11",
                false,
                "5",
                {"Could not set integer variable 'V' because value specified was outside permitted range.",
                 "Allowed range of V: [0,10]"}},
        SetCase{"V",
                "-1",
                false,
                "5",
                {"Could not set integer variable 'V' because value specified was outside permitted range.",
                 "Allowed range of V: [0,10]"}},
        SetCase{"V", "0x3", true, "3", {}},
        SetCase{"V",
                "abc",
                false,
                "5",
                {"Could not set integer variable 'V' because value specified was invalid."}},
        SetCase{"F", "-0.25", true, "-0.250000", {}},
        SetCase{
            "F",
            "1.5",
            false,
            "0.500000",
            {"Could not set floating point variable 'F' because value specified was outside permitted range.",
             "Allowed range of F: [-1.0,1.0]"}},
        SetCase{"F",
                "x",
                false,
                "0.500000",
                {"Could not set floating point variable 'F' because value specified was invalid."}},
        SetCase{"S", "\"quoted\"", true, "quoted", {}}, SetCase{"S", "1234567", true, "1234567", {}},
        SetCase{"S",
                "0123456789",
                false,
                "0123456",
                {"Truncated setting of string variable 'S' because value specified was too long.",
                 "Allowed length of S: 7 characters"}}),
    [](const ::testing::TestParamInfo<SetCase>& info) { return "Case" + std::to_string(info.index); });

TEST_F(ConsoleRegistryTest, ChangedFlagRisesOnlyWhenTheValueChanges) {
  int32_t value = 4;
  bool changed = false;
  ASSERT_TRUE(Kovan_Console_RegisterIntVar(u"V", &value, 0, 10, 0, 0));
  // The console raises the caller's own bool. Setting 4 over 4 succeeds without raising it, the
  // refused 11 leaves it alone, and 6 finally raises it.
  ASSERT_TRUE(Kovan_Console_SetVarChangedFlag(u"V", &changed));
  bool success = false;
  Kovan_Console_SetVarFromText(u"V", u"4", &success);
  EXPECT_TRUE(success);
  EXPECT_FALSE(changed);
  Kovan_Console_SetVarFromText(u"V", u"11", &success);
  EXPECT_FALSE(changed);
  Kovan_Console_SetVarFromText(u"V", u"6", &success);
  EXPECT_TRUE(changed);
}

TEST_F(ConsoleRegistryTest, ReadOnlyAndRefusedAccessAreSilent) {
  int32_t value = 4;
  ASSERT_TRUE(Kovan_Console_RegisterIntVar(u"Locked", &value, 0, 10, 0, 0));
  ASSERT_TRUE(Kovan_Console_SetVarReadOnly(u"Locked"));
  EXPECT_TRUE(Kovan_Console_IsVarReadOnly(u"locked"));
  // The setter refuses without a message; the read-only line a user sees is printed when a typed
  // line is executed.
  EXPECT_FALSE(Kovan_Console_SetVarInt("Locked", 5));
  EXPECT_EQ(value, 4);

  ASSERT_TRUE(Kovan_Console_RegisterIntVar(u"Guarded", &value, 0, 10, 0, 7));
  // Refuses access level 7, the last argument of the registration above, and grants the others.
  Kovan_Console_Hooks().isAccessGranted = [](int32_t access, bool) { return access != 7; };
  bool success = true;
  // True because the name exists; the refusal shows in success alone, which starts as true so that
  // it must be written.
  EXPECT_TRUE(Kovan_Console_SetVarFromText(u"Guarded", u"5", &success));
  EXPECT_FALSE(success);
  EXPECT_EQ(value, 4);
  EXPECT_TRUE(TakePrinted().empty());
}

TEST_F(ConsoleRegistryTest, TypedSettersGoThroughTheTextChecks) {
  int32_t count = 0;
  float speed = 0.0f;
  bool flag = false;
  char16_t text[4] = u"";
  ASSERT_TRUE(Kovan_Console_RegisterIntVar(u"Count", &count, 0, 10, 0, 0));
  ASSERT_TRUE(Kovan_Console_RegisterFloatVar(u"Speed", &speed, 0.0f, 1.0f, 0, 0));
  ASSERT_TRUE(Kovan_Console_RegisterBoolVar(u"Flag", &flag, 0, 0));
  ASSERT_TRUE(Kovan_Console_RegisterStringVar(u"Text", text, 4, 0, 0));
  EXPECT_TRUE(Kovan_Console_SetVarInt("Count", 7));
  // The range applies to typed setters too: 70 is above 10, so the call fails and the 7 set before
  // stays.
  EXPECT_FALSE(Kovan_Console_SetVarInt("Count", 70));
  EXPECT_TRUE(Kovan_Console_SetVarFloat("Speed", 0.25f));
  EXPECT_TRUE(Kovan_Console_SetVarBool("Flag", true));
  // The buffer holds 4 units with the terminator, so "long" is cut to "lon". The call returns
  // false even though the variable has changed.
  EXPECT_FALSE(Kovan_Console_SetVarText("Text", u"long"));
  EXPECT_FALSE(Kovan_Console_SetVarInt("Missing", 1));
  EXPECT_EQ(count, 7);
  EXPECT_EQ(speed, 0.25f);
  EXPECT_TRUE(flag);
  EXPECT_EQ(Narrow(text), "lon");
}

// Commands: the argument converted to the parameter type, or refused.
struct CommandCase {
  const char* line;
  // With a single line per case this is 1 when the argument was converted and 0 when it was
  // refused before reaching the callback.
  int calls;
  std::vector<std::string> printed;
};

class ConsoleCommandArgumentTest : public ConsoleRegistryTest,
                                   public ::testing::WithParamInterface<CommandCase> {
 protected:
  void SetUp() override {
    // Has to come first: it prepares the console that the commands below are added to and clears
    // the call record.
    ConsoleRegistryTest::SetUp();
    ASSERT_TRUE(Kovan_Console_RegisterCommandFloat({u"Speed", RecordFloat, 0, 0}));
    // The unsigned command hands its callback an int32_t, so RecordInt serves both this one and
    // the signed Offset.
    ASSERT_TRUE(Kovan_Console_RegisterCommandUInt({u"Count", RecordInt, 0, 0}));
    ASSERT_TRUE(Kovan_Console_RegisterCommandInt({u"Offset", RecordInt, 0, 0}));
    ASSERT_TRUE(Kovan_Console_RegisterCommandBool({u"Toggle", RecordBool, 0, 0}));
    ASSERT_TRUE(Kovan_Console_RegisterCommandTextA({u"Say", RecordTextA, 0, 0}));
  }
};

TEST_P(ConsoleCommandArgumentTest, ConvertsOrRefuses) {
  const CommandCase& c = GetParam();
  EXPECT_EQ(Run(c.line), c.printed);
  EXPECT_EQ(g_call.calls, c.calls);
}

// Count and Offset differ in the sign: -1 is refused by the first with a message of its own and
// accepted by the second. A fraction is an error for an integer and is not rounded, and "0x10"
// shows that hexadecimal is accepted here too.
INSTANTIATE_TEST_SUITE_P(
    Lines, ConsoleCommandArgumentTest,
    ::testing::Values(CommandCase{"Speed abc", 0, {"Speed: ERROR: Invalid parameter."}},
                      CommandCase{"Speed 1.5", 1, {}},
                      CommandCase{"Count -1", 0, {"Count: ERROR: Parameter cannot be negative."}},
                      CommandCase{"Count 12", 1, {}}, CommandCase{"Count 0x10", 1, {}},
                      CommandCase{"Offset -1", 1, {}},
                      CommandCase{"Offset 1.5", 0, {"Offset: ERROR: Invalid parameter."}},
                      CommandCase{"Toggle maybe", 0, {"Toggle: ERROR: Invalid parameter."}},
                      CommandCase{"Toggle false", 1, {}}, CommandCase{"Say hello there", 1, {}}),
    [](const ::testing::TestParamInfo<CommandCase>& info) { return "Case" + std::to_string(info.index); });

TEST_F(ConsoleRegistryTest, CommandsReceiveValueAndFlags) {
  ASSERT_TRUE(Kovan_Console_RegisterCommandFloat({u"Speed", RecordFloat, 0, 0}));
  ASSERT_TRUE(Kovan_Console_RegisterCommandTextA({u"Say", RecordTextA, 0, 0}));
  bool result = false;
  // An empty argument is not an error as "abc" would be: the command runs with 0 and noArgument
  // set, so the callback can tell it from a typed 0.
  EXPECT_TRUE(Kovan_Console_RunCommand(u"speed", u"", false, &result));
  EXPECT_TRUE(result);
  EXPECT_EQ(g_call.floatValue, 0.0f);
  EXPECT_TRUE(g_call.noArgument);
  // The third argument reaches the callback as its help flag, and the result pointer may be null.
  EXPECT_TRUE(Kovan_Console_RunCommand(u"Speed", u"0.5", true, nullptr));
  EXPECT_EQ(g_call.floatValue, 0.5f);
  EXPECT_FALSE(g_call.noArgument);
  EXPECT_TRUE(g_call.help);
  // A narrow argument is cut to 127 characters.
  const std::u16string longText(200, u'x');
  EXPECT_TRUE(Kovan_Console_RunCommand(u"Say", longText.c_str(), false, nullptr));
  EXPECT_EQ(g_call.text, std::string(127, 'x'));
  EXPECT_FALSE(Kovan_Console_RunCommand(u"Missing", u"", false, &result));
}

TEST_F(ConsoleRegistryTest, RefusedAccessDoesNotRunTheCommand) {
  ASSERT_TRUE(Kovan_Console_RegisterCommandNoArg({u"Cheat", RecordNoArg, 0, 3}));
  // The second parameter tells the hook that a command is about to run; this one refuses just that
  // case, whatever the level.
  Kovan_Console_Hooks().isAccessGranted = [](int32_t, bool running) { return !running; };
  bool result = true;
  // The name was found, so the call returns true; the refusal is in result, and the count of 0
  // proves the callback was never entered.
  EXPECT_TRUE(Kovan_Console_RunCommand(u"Cheat", u"", false, &result));
  EXPECT_FALSE(result);
  EXPECT_EQ(g_call.calls, 0);
}

TEST_F(ConsoleRegistryTest, PrintsTheRangeOfEveryType) {
  bool flag = false;
  char16_t text[5] = u"";
  ASSERT_TRUE(Kovan_Console_RegisterBoolVar(u"Flag", &flag, 0, 0));
  // A capacity of 5 is printed as 4 characters, since the terminator takes one. Number ranges are
  // covered by the refused values in the table for setting variables.
  ASSERT_TRUE(Kovan_Console_RegisterStringVar(u"Text", text, 5, 0, 0));
  EXPECT_TRUE(Kovan_Console_PrintVarRange(u"Flag"));
  EXPECT_TRUE(Kovan_Console_PrintVarRange(u"Text"));
  // An unknown name returns false and prints nothing, so the list below has lines for the two
  // known variables alone.
  EXPECT_FALSE(Kovan_Console_PrintVarRange(u"Missing"));
  EXPECT_THAT(TakePrinted(), ElementsAre("Allowed range of Flag: true or false (can also use 0 or 1)",
                                         "Allowed length of Text: 4 characters"));
}

}  // namespace
