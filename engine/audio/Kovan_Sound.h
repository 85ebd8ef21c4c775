#pragma once
// The global mute as the window layer and the "-mute" option call it: the window layer
// mutes while the program is in the background, "-mute" for the whole run. Both go to
// the mixer's mute (Kovan_Mixer_SetMute).

// Mutes all sound until Kovan_Sound_UnmuteAll.
void Kovan_Sound_MuteAll();
void Kovan_Sound_UnmuteAll();
bool Kovan_Sound_IsMuted();
