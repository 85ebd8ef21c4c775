#pragma once
// Scripted input for the local player's controller: a text file of key edges by frame,
// played through the input device model as if a keyboard pressed and released them, so
// that the controller's bindings (held, pressed, hold and tap) see real frames. Each line
// is "<frame> press <key code>" or "<frame> release <key code>", frames counted from the
// first controlled frame after the file is loaded, leaving out frames in which a cutscene
// plays; '#' starts a comment line. The console command "BH.Player.Input <file>" loads
// one; "BH.Player.IsInputDone" prints 1 once a loaded file has played its last edge,
// else 0 (a batch file's "until" waits on it).

#include <cstdint>
#include <string>

// False (nothing loaded, the reason printed) for a missing file or a bad line.
bool BH_PlayerScript_Load(const std::string& path);
// Parses the text itself; false for a bad line.
bool BH_PlayerScript_LoadText(const std::string& text);
// One controlled frame: the edges of this frame go to the input state.
void BH_PlayerScript_Step();
bool BH_PlayerScript_IsPlaying();
// A file was loaded and every one of its edges has been played.
bool BH_PlayerScript_IsDone();
void BH_PlayerScript_Clear();
void BH_PlayerScript_RegisterCommand();
