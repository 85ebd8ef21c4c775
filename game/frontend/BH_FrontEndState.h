#pragma once
// What the front end keeps between its visits: the campaign choices the menus edit (as
// console variables of the front-end table), and the signals that tell the front-end
// state to leave.

#include <cstdint>

struct BH_FrontEndState {
  int32_t m_iSelectedLevel = 1;  // "BH.FrontEnd.SelectedLevel", 1..8
  int32_t m_iDifficulty = 1;     // "BH.FrontEnd.VAR.Difficulty", 0..2
  int32_t m_iMission = 1;        // "BH.FrontEnd.VAR.Mission", 1..8
  int32_t m_iListTestEntries = 5;
  bool m_bIsFrontEnd = false;  // "BH.IsFrontEnd"
  bool m_bFinished = false;
  bool m_bQuitRequested = false;
  bool m_bDevelopmentStart = false;
  bool m_bCameFromNewGame = true;
  bool m_bQuitButtonRequired = false;
  bool m_bDevButtonRequired = false;
  bool m_bWasLocalQuitRequest = false;
  bool m_bHas360Pad = false;
  // The page the front end opens at next, and the one the in-game menus return to.
  uint32_t m_uEntryScreen = 0;
  uint32_t m_uReturnScreen = 0;
  bool m_bActive = false;
  bool m_bEnteredOnce = false;
  float m_fAttractSeconds = 0.0f;
};

// The front end's named pages, by name hash.
uint32_t BH_FrontEnd_ScreenHash(const char* name);

BH_FrontEndState& BH_FrontEnd_GetState();
// The mission the campaign menus show (1..8; other values are clamped).
void BH_FrontEnd_SetSelectedMission(int32_t mission);
// The front end's difficulty and the game's; outside 0..2 the default 1 is taken.
void BH_FrontEnd_SetDifficulty(int32_t difficulty);
