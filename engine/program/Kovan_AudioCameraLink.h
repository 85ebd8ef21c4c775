#pragma once
// The audio listeners' view of the render cameras: installed at start-up so that the
// listeners follow the views the game's player cameras set, removed at shutdown.

void Kovan_AudioCameraLink_Install();
void Kovan_AudioCameraLink_Remove();
