/*
 * Passes the global mute on to the mixer and keeps no state itself.
 */
#include "engine/audio/Kovan_Sound.h"

#include "engine/audio/Kovan_Mixer.h"

void Kovan_Sound_MuteAll() { Kovan_Mixer_SetMute(true); }

void Kovan_Sound_UnmuteAll() { Kovan_Mixer_SetMute(false); }

bool Kovan_Sound_IsMuted() { return Kovan_Mixer_IsMuted(); }
