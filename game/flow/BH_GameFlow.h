#pragma once
// The game's hooks called by the engine's spine, and its quit request. Until the game
// flow is built they are the least the spine needs: init loads the sample game through
// the interim loader (game/flow/BH_SampleLoader.h) and reports what it held, and each
// frame waits for the clock and ends the loop once a quit was requested, by the game or
// by the process (SIGINT, SIGTERM). Content that fails to load is reported and the frame
// loop runs all the same.

// Once, after the engine's first list.
void BH_Game_Boot();
// Once, after the engine's late list; starts the game with no quit requested and loads
// the sample content.
void BH_Game_Init();
// One frame; false once a quit was requested, which ends the main loop.
bool BH_Game_Frame();
// Once, after the main loop, before the engine's shutdown list.
void BH_Game_Shutdown();
// Asks the game to end; true.
bool BH_Game_RequestQuit();
