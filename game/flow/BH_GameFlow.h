#pragma once
// The game's hooks called by the engine's spine, and its quit request. Until the game
// flow is built they are the least the spine needs: boot and init prepare nothing, and
// each frame waits for the clock and ends the loop once a quit was requested, by the
// game or by the process (SIGINT, SIGTERM).

// Once, after the engine's first list.
void BH_Game_Boot();
// Once, after the engine's late list; starts the game with no quit requested.
void BH_Game_Init();
// One frame; false once a quit was requested, which ends the main loop.
bool BH_Game_Frame();
// Once, after the main loop, before the engine's shutdown list.
void BH_Game_Shutdown();
// Asks the game to end; true.
bool BH_Game_RequestQuit();
