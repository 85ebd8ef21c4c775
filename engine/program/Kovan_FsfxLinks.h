#pragma once
// The full-screen effects in the engine's frame: their definitions and loaders, the
// special effects' update and draw steps that run the active lists, and the level reset's
// stop of every running effect. Installed in the late init list, removed at shutdown.

void Kovan_FsfxLinks_Install();
void Kovan_FsfxLinks_Remove();
// True while the special effects run the full-screen effect lists.
bool Kovan_FsfxLinks_Installed();
