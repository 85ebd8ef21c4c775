#pragma once
// The HUD page table: the game names its in-game screens (loading screens, pause menu,
// game-over, the message pages) by a fixed row, never by page name, and opens them with
// the row's rules: whether the page takes the input focus and whether opening it stops
// the game's clock in single player. Play resumes when the last page that blocks it
// closes.

#include <cstdint>

#include "game/flow/BH_Seams.h"

class Kovan_GUIMenu_Object;

inline constexpr uint32_t kBHHudTakesFocus = 0x1;
inline constexpr uint32_t kBHHudPausesGame = 0x2;
inline constexpr uint32_t kBHHudTellsPlayerHud = 0x4;
// The player's HUD ("Player_Generic").
inline constexpr int32_t kBHHudPlayerPage = 16;

struct BH_HudPageRow {
  uint32_t m_uPage;  // name hash
  uint32_t m_uFlags;
};
// The row's page and flags; a row past the table has page 0 (no page) and no flags.
BH_HudPageRow BH_HUD_GetRow(int32_t row);
uint32_t BH_HUD_GetPageHash(int32_t row);

// The row's page opened with the row's rules (the freeze-time cheat cleared for any row
// with a page, the player's HUD told, pause and focus from the flags, the explosive
// dialogue under its cursor's dialogue); false when the GUI did not open it.
bool BH_HUD_OpenPage(int32_t row);
// Closes the row's page; a row past the table closes every page, as hash 0 does.
void BH_HUD_ClosePage(int32_t row);
bool BH_HUD_IsPageOpen(int32_t row);

// Opens a page (0: none) by hash; the clock stops when asked to and the game is single
// player. False when the GUI did not open it.
bool BH_HUD_OpenPageByHash(uint32_t page, bool pause, bool focus, uint32_t parent);
// Closes the page, or every open page the front end does not keep when the hash is 0;
// play resumes once no blocking page is left, whether or not anything closed.
void BH_HUD_ClosePageByHash(uint32_t page);
// An open page blocks play unless it is the player's HUD group (only when all five of
// its pages are loaded), the default loading screen, or the level-start overlay of the
// first mission.
bool BH_HUD_AnyBlockingPageOpen();
// The menus' mirrors of the control settings refreshed, and the clock running again
// (unless the freeze-time cheat holds it).
void BH_HUD_ResumeFromMenus();

// The HUD's elements by their fixed row of the item table (95 rows; 1 "MotionTracker",
// 91 "Kills", 92 "TimeRemaining", 94 "MessageBox" among them), searched for on the page
// (0: the player's HUD) once and then kept, also while the page is closed. A page
// unloaded takes its elements with it: a kept element is answered only while the GUI
// still holds it, else the row is searched again. The cache is cleared when a level
// starts and when the in-game menus start and stop. With onlyWhenOpen a closed page
// answers null and leaves the row to be searched again.
inline constexpr int32_t kBHHudItemRows = 95;
uint32_t BH_HUD_GetItemHash(int32_t row);
Kovan_GUIMenu_Object* BH_HUD_GetMenuItem(int32_t row, uint32_t page, bool onlyWhenOpen);
void BH_HUD_ClearMenuItemCache();

// The HUD seam over the table and the GUI.
class BH_HudPages : public BH_HudSeam {
 public:
  bool OpenPage(int32_t row) override;
  bool ClosePage(int32_t row) override;
  bool IsPageOpen(int32_t row) override;
  bool IsPageLoaded(int32_t row) override;
  void CloseAllPages() override;
  void ClearMenuItemCache() override;
  // The level-start banner: shown as an overlay the game advances and draws itself over
  // the scene while its time runs, then hidden.
  void UpdatePage(int32_t row, float gameSeconds) override;
  void DrawPage(int32_t row) override;
  void ShowOverlay(int32_t row) override;
  void HideOverlay(int32_t row) override;
};
