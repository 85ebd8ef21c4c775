#pragma once
// The game's front end: its five menu files, the entry screen it opens at, the signals
// its commands raise to leave for a level or to quit, the attract movie of the title
// screen, and the script runner that plays it headless.

#include "game/flow/BH_Seams.h"

class BH_FrontEnd : public BH_FrontEndSeam {
 public:
  int32_t ChooseEntry() override;
  void LoadMenus() override;
  void Enter() override;
  void Update() override;
  bool HasAskedToLeave() override;
  bool HasAskedToQuit() override;
  void SetUpMission() override;
  void Exit() override;
  void ShowMessagePage(const char* textKey) override;
  void ReturnToMainMenu() override;
  void RequestQuit() override;
  void PerFrame() override;

  // Everything as at start-up (tests).
  void Reset();
};

BH_FrontEnd& BH_FrontEnd_Get();
// The page the front end opens at: the entry screen, or the main menu for a multiplayer
// screen while the network link is down.
uint32_t BH_FrontEnd_GetEntryScreen();
// Chooses the level and leaves for it, as the level list's buttons do.
void BH_FrontEnd_PlayLevel(const char* levelPath);
// The menu files, in load order.
inline constexpr const char* kBHFrontEndMenuFiles[] = {
    "GUIMenu\\FE_ART.gui", "GUIMenu\\FE_Options.gui", "GUIMenu\\FE_Multiplayer.gui",
    "GUIMenu\\FE_MP_MENUS.gui", "GUIMenu\\FE_TRC_Messages.gui"};
