/*
 * Hands the two mute functions to the window layer, then mutes at once if the option was recorded;
 * unlinking puts an empty link in their place.
 */
#include "engine/audio/Kovan_SoundWindowLink.h"

#include "engine/app/Kovan_AppCommandLine.h"
#include "engine/app/Kovan_PlatformWindow.h"
#include "engine/audio/Kovan_Sound.h"

void Kovan_Sound_LinkWindow() {
  Kovan_Platform_AudioLink link;
  link.muteAll = Kovan_Sound_MuteAll;
  link.unmuteAll = Kovan_Sound_UnmuteAll;
  Kovan_Platform_SetAudioLink(link);
  if (Kovan_App_GetSettings().mutedByOption) Kovan_Sound_MuteAll();
}

void Kovan_Sound_UnlinkWindow() { Kovan_Platform_SetAudioLink(Kovan_Platform_AudioLink{}); }
