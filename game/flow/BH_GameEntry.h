#pragma once
// Where the engine's spine hands control to the game: boot (after the engine's first
// list: the game fonts, the busy screen's textures, and the "Boot thread" that keeps the
// busy screen moving), init (after the late list: the game's registrations and common
// data, then the wait for the boot thread), one frame per pass of the main loop (input,
// link watch, the core state machine's update and render; false once it has reached
// "Shutting Down"), shutdown, and the reset between levels.
//
// A process quit (SIGTERM, the window closed, the console's "Quit") ends the session
// and, outside "Game", asks the front end to quit; it is taken when no loader thread
// runs, and again after every state change, so every run ends through "Shutting Down".

#include <cstdint>

class BH_CoreStateMachine;

void BH_Game_Boot();
// The routine of the "Boot thread"; returns once init has set boot done.
void BH_Game_BootThread(void* unused);
// The busy screen into the current frame, the spinner at `angle` radians.
void BH_LoadingScreen_DrawBusy(float angle);
void BH_Game_Init();
bool BH_Game_Frame();
void BH_Game_Shutdown();
// The engine's reset list, then the game's level-scoped console tables again.
void BH_Game_Reset();
// Whether the network link is connected, remembered for the next frame's watch.
bool BH_Game_LatchLinkState();
// 0.5 s for the two logo movies, else the requested delay.
float BH_Movie_SkipDelay(const char* movieName, float requested);
// The console's "Quit": the process quit; true.
bool BH_Console_QuitHook();
// A quit was asked for, by the process (SIGTERM, the window's close) or the console.
bool BH_Game_IsQuitRequested();

// The font slot of game font 0..4 (-1 for a font that is not loaded or another index).
int32_t BH_Game_GetFontSlot(int32_t gameFont);

BH_CoreStateMachine& BH_Game_GetCoreMachine();
// A machine changed state (called by every machine after the new state's Enter).
void BH_Game_NoteStateChange();
// A front-end or level loader thread has not finished.
bool BH_Game_IsLoaderRunning();
// The boot hand-over flags, for tests.
bool BH_Game_IsBootThreadRunning();
// The flow as before boot: every machine at its first state, the hand-over flags, the
// link watch and the pending quit clear.
void BH_Game_RestartFlow();
