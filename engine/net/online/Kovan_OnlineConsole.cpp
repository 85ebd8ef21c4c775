/*
 * Writes online query answers and player names to the console as narrow text.
 */
#include "engine/net/online/Kovan_OnlineConsole.h"

#include <string>

#include "engine/app/console/Kovan_ConsolePrint.h"

bool Kovan_Online_PrintBool(bool value) {
  Kovan_Console_PrintfA(value ? "1" : "0");
  return true;
}

void Kovan_Online_PrintName(const char16_t* name, int32_t capacity) {
  std::string narrow;
  for (int32_t i = 0; i < capacity && name[i] != 0; ++i)
    narrow.push_back(name[i] < 0x80 ? static_cast<char>(name[i]) : '?');
  // The name is passed as an argument, so its '%' signs print unchanged.
  Kovan_Console_PrintfA("%s", narrow.c_str());
}
