#pragma once
// Sound on the desktop: the voice graph's mastered mix played through SDL's audio device,
// in the graph's own format and rate (SDL converts for the hardware), through a ring
// between the graph's mixing thread and the device's callback.

// True when the device plays. Without one (SDL's audio cannot start, or only its "dummy"
// driver answers) it prints one line and the graph's mix stays discarded, as headless.
bool Kovan_SdlAudio_Start();
// Removes the graph's sink, then closes the device; safe when it never started.
void Kovan_SdlAudio_Stop();
