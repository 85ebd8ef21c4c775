#pragma once
// The quit request of the process: SIGINT and SIGTERM set it (after
// Kovan_Process_InstallQuitSignals), and the game's frame loop reads it, so that the
// main loop ends and shutdown runs in its order instead of the process dying mid-frame.

// Routes SIGINT and SIGTERM to the quit request.
void Kovan_Process_InstallQuitSignals();
bool Kovan_Process_IsQuitRequested();
// Safe from any thread and from a signal handler.
void Kovan_Process_RequestQuit();
void Kovan_Process_ClearQuitRequest();
