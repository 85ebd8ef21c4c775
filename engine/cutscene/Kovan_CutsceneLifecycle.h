#pragma once
// The cutscene subsystem's entries in the engine lists: Init installs the five chunk
// loaders and the level creator of engine type 3 (the cutscene entity); Reset (between
// levels) and Shutdown stop and delete every cutscene, forget the loading cursor and put
// the playback globals back.

void Kovan_Cutscenes_Init();
void Kovan_Cutscenes_Reset();
void Kovan_Cutscenes_Shutdown();
