#pragma once
// The online services as the multiplayer menus drive them: console queries that print
// "1", "0", a count or a name for the menu scripts to read back, and actions. Every entry
// is permanent, so a console reset keeps them; registering again adds nothing.

void Kovan_Lobby_RegisterConsoleCommands();
// The "Kovan.Matchmaking.*" entries (automatch's start-up).
void Kovan_Automatch_RegisterConsoleCommands();
// The game's text for the current error code ("Kovan.Lobby.PrintErrorCode"); none by
// default.
void Kovan_Lobby_SetErrorPrinter(void (*print)(int errorCode));
// The game's automatch status text ("Kovan.Matchmaking.PrintAutomatchStatus"); none by
// default.
void Kovan_Automatch_SetStatusPrinter(void (*print)());
// The read-only variables take the session's values (once a frame).
void Kovan_LobbyConsole_Refresh();
