#pragma once
// The sound manager's side of the window procedure's audio link: the window layer mutes
// all sound while the program is in the background and unmutes it when it comes back.
// Linking also applies the "-mute" option, which the command line only records because
// it is read before the sound manager starts.

// Installs the link; called by the engine's init list.
void Kovan_Sound_LinkWindow();
// Clears the link; called by the engine's shutdown list.
void Kovan_Sound_UnlinkWindow();
