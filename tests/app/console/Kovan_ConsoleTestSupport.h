#pragma once
// Shared helpers of the console tests: a fixture that starts a fresh console whose
// printed lines are captured, and conversions between the tests' narrow literals and
// the console's wide text.

#include "engine/app/console/Kovan_Console.h"
#include "engine/app/console/Kovan_ConsoleHooks.h"
#include "engine/app/console/Kovan_ConsoleLine.h"
#include "engine/app/console/Kovan_ConsolePrint.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

inline std::u16string Wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

inline std::string Narrow(const char16_t* text) {
  std::string narrow;
  for (; text != nullptr && *text != 0; ++text) narrow.push_back(static_cast<char>(*text));
  return narrow;
}

// Lines printed since the last TakePrinted.
inline std::vector<std::string>& PrintedLines() {
  static std::vector<std::string> lines;
  return lines;
}

inline void CapturePrinted(const char16_t* text) { PrintedLines().push_back(Narrow(text)); }

inline std::vector<std::string> TakePrinted() {
  std::vector<std::string> lines;
  lines.swap(PrintedLines());
  return lines;
}

class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Kovan_Console_Shutdown();
    Kovan_Console_ResetHooks();
    Kovan_Console_Init();
    PrintedLines().clear();
    Kovan_Console_SetOutputRedirect(CapturePrinted);
  }

  void TearDown() override {
    Kovan_Console_Shutdown();
    Kovan_Console_ResetHooks();
    PrintedLines().clear();
  }

  // Runs one line as typed into the console (no echo, no history) and returns what it
  // printed.
  std::vector<std::string> Run(const std::string& line, bool* outResult = nullptr) {
    TakePrinted();
    Kovan_Console_ExecuteLine(Wide(line).c_str(), false, false, outResult, nullptr);
    return TakePrinted();
  }
};
