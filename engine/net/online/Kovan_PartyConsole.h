#pragma once
// The party as the multiplayer menus read it: "Kovan.Party.*" queries that print "1",
// "0", a count or a name, and the leader's actions on members. Registered with the lobby's
// entries; permanent like them.

void Kovan_Party_RegisterConsoleCommands();