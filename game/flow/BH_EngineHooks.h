#pragma once
// What the game hands to the engine's lower layers, which cannot call it: the console's
// quit request and the entity module's client objects made from network records. The unit also holds the engine's static registrations (the built-in
// composite-effect element kinds), made before main in every program that links it (the
// program links it whole).

// Fills the hooks; the program calls it once before the engine starts.
void BH_Game_InstallEngineHooks();
// Puts the engine's defaults back (the console then refuses "Quit").
void BH_Game_RemoveEngineHooks();
