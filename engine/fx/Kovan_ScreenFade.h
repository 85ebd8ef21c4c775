#pragma once
// The screen fade: one colour over the current viewport whose alpha ramps over a
// duration. Mode 1 fades to the colour and holds it until stopped, mode 2 fades from it
// and ends. Cutscene fade tracks and the game's state changes drive it; the manager
// advances it each frame and draws it in the 2D pass. One global state, main thread only.

#include <cstdint>

enum Kovan_ScreenFadeMode : int32_t {
  kKovanFadeOff = 0,
  kKovanFadeToColour = 1,
  kKovanFadeFromColour = 2,
};

// The colour's alpha byte is the peak; mode 1 starts transparent, mode 2 at the peak.
void Kovan_ScreenFade_Start(int32_t mode, float duration, uint32_t argb);
void Kovan_ScreenFade_Stop();
// True when off, or when a fade to the colour has reached it and holds.
bool Kovan_ScreenFade_IsIdle();
void Kovan_ScreenFade_Update(float dt);
// One untextured quad over the current viewport in the colour, when a fade runs.
void Kovan_ScreenFade_Render();
int32_t Kovan_ScreenFade_GetMode();
// The colour as it is drawn this frame (its alpha recomputed by the last update).
uint32_t Kovan_ScreenFade_GetColour();
