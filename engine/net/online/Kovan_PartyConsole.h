#pragma once
// The party as the multiplayer menus read it: "Kovan.Party.*" queries that print "1",
// "0", a count or a name, and the leader's actions on members. Registered with the lobby's
// entries; permanent like them.

#include <cstdint>

void Kovan_Party_RegisterConsoleCommands();
// Prints a wide name as the console's narrow text (characters past 0x7F as '?').
void Kovan_Online_PrintName(const char16_t* name, int32_t capacity);
