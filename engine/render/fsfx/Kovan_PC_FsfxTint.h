#pragma once
// The tint element of the full-screen effects draws through the screen tint, which lives in
// the special effects above the renderer: the effects install this table of its calls. The
// pass keeps the tint's colour and strength, sets its own (the colour weighted, the strength
// not), draws the tint and puts the kept values back, so the level's settings survive it.
//
// Main thread only.

#include "engine/core/math/Kovan_Vector.h"

struct Kovan_Fsfx_ScreenTintLink {
  Kovan_Vector4 (*getColour)() = nullptr;  // (red, green, blue, 1)
  float (*getStrength)() = nullptr;
  // Each channel kept in 1/255 steps; alpha ignored.
  void (*setColour)(float red, float green, float blue, float alpha) = nullptr;
  // The channels as given, for putting back what was read.
  void (*setColourRaw)(float red, float green, float blue) = nullptr;
  void (*setStrength)(float strength) = nullptr;
  // Draws the tint with the current settings; may stay null (the pass still sets and
  // restores).
  void (*draw)() = nullptr;
};

// False (the table before kept) for a table with some but not all of the five settings
// calls; an empty table uninstalls, and the tint then draws nothing.
bool Kovan_Fsfx_SetScreenTintLink(const Kovan_Fsfx_ScreenTintLink& link);
bool Kovan_Fsfx_HasScreenTintLink();

void Kovan_PC_Fsfx_InstallTintPass();
void Kovan_PC_Fsfx_RemoveTintPass();
