#pragma once
// The sound manager's global mute, which the window layer sets while the program is in
// the background and the "-mute" option sets for the whole run. The rest of the sound
// manager joins this unit with the audio subsystem.

// Sets the global mute flag; sound stays muted until Kovan_Sound_UnmuteAll.
void Kovan_Sound_MuteAll();
// Clears the global mute flag.
void Kovan_Sound_UnmuteAll();
bool Kovan_Sound_IsMuted();
