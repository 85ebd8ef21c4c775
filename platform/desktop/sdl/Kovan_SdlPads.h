#pragma once
// Game controllers from the desktop into the input device model: each one that appears
// is attached as a pad-user pad with its product name and ids, so the pad profiles by
// product name apply; its buttons and axes feed the pad's gamepad record, and the
// motor speeds the game sets are sent back as rumble.

#include <SDL.h>

void Kovan_SdlPads_HandleEvent(const SDL_Event& event);
// Sends changed motor speeds to the controllers.
void Kovan_SdlPads_Update();
void Kovan_SdlPads_CloseAll();
