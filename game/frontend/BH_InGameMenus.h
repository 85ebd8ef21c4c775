#pragma once
// The in-game menus' commands (pause, cheat, save and mission-complete screens). A button
// only raises a request; the per-frame step carries the requests out after the GUI's own
// update, in a fixed order, so that a button never tears down the GUI while it runs.

#include <cstdint>

class Kovan_Input_ActionMap;

struct BH_MenuRequests {
  bool m_bQuitToDesktop = false;
  bool m_bQuit = false;
  bool m_bPlayAgain = false;
  bool m_bRestart = false;
  bool m_bCheckpoint = false;
  bool m_bResume = false;
  bool m_bNextLevel = false;
  bool m_bSaveExit = false;
};

// Registers the commands (permanent) and fits the GUI to the current camera's viewport;
// once, by the game's init.
void BH_Menus_Init();
bool BH_Menus_IsInitialised();
// The settings, the controller watch and the message pages, the GUI and the requests,
// once per game frame.
void BH_Menus_Update();
BH_MenuRequests& BH_Menus_GetRequests();
// At the end of each drawn frame: "BH.HUD.IsGamePaused" refreshed, the menus and the message
// pages drawn, then the player HUD's overlay.
void BH_Menus_Draw();
// "BH.CurrentObjectiveDistance", beside the static "BH.ObjectiveText", for the HUD's
// objective text.
void BH_ObjectiveText_Register();
// Closes every closable page and forgets the HUD's elements; by the game's shutdown.
void BH_Menus_Shutdown();
// The menus' navigation map of the active pad; null when that pad has no local player.
Kovan_Input_ActionMap* BH_Menus_GetActivePadInputMap();
// The list keys (Page Up, Page Down, Home, End) on that map, pressed and held, beside
// the map's own; again whenever the map is built anew.
void BH_Menus_AddListKeys();
// Back to before the first init (tests).
void BH_Menus_Reset();

// The next mission of the campaign, or the credits after the last.
void BH_Mission_StartNextLevel();
