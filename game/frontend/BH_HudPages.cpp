#include "game/frontend/BH_HudPages.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "engine/app/console/Kovan_Console.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/gui/Kovan_GUIMenuDraw.h"
#include "engine/gui/Kovan_GUIMenuManager.h"
#include "engine/gui/Kovan_GUIMenuPage.h"
#include "game/flow/BH_CoreStates.h"
#include "game/flow/BH_GameEntry.h"
#include "game/flow/BH_GameSetup.h"
#include "game/frontend/BH_GameVariables.h"
#include "game/frontend/BH_MenuPages.h"
#include "game/frontend/BH_WeaponDialogues.h"
#include "game/persistence/BH_Profile.h"

namespace {

constexpr int32_t kDefaultLoadingRow = 0;
constexpr int32_t kLevelStartRow = kBHHudBannerPage;
// Rows that pause only while the level is being played.
constexpr int32_t kFirstModalMessageRow = 30;
// The player's HUD and the pages shown with it: exempt from blocking only as a group.
constexpr int32_t kPlayerHudGroup[] = {kBHHudPlayerPage, 24, 25, 21, 27};

struct RowDesc {
  const char* m_pcName;  // null: the row holds its hash
  uint32_t m_uHash;
  uint32_t m_uFlags;
};
// The pages are the menu files' own; rows named here are found by the hash of the name.
constexpr RowDesc kRows[kBHHudPageRows] = {
    {"LoadDefault", 0, 0x9},
    {"Loading01_Phase01", 0, 0x9},
    {"Loading02_Phase01", 0, 0x9},
    {"Loading03_Phase01", 0, 0x9},
    {"Loading04_Phase01", 0, 0x9},
    {"Loading05_Phase01", 0, 0x9},
    {"Loading06_Phase01", 0, 0x9},
    {"Loading07_Phase01", 0, 0x9},
    {"Loading08_Phase01", 0, 0x9},
    {"M01_A1", 0, 0x8},
    {"M03_A1", 0, 0x8},
    {"M03_A2", 0, 0x8},
    {"M05_A1", 0, 0x8},
    {"M06_A1", 0, 0x8},
    {"M08_A1", 0, 0x8},
    {nullptr, 0xBF3F0DD1u, 0x3},
    {"Player_Generic", 0, 0xC},
    {"InGame_Pause", 0, 0x3},
    {"Marine_GameOver", 0, 0x3},
    {"Marine_MissionComplete", 0, 0x3},
    {"WEAPON_SELECT", 0, 0x8},
    {nullptr, 0xB768C296u, 0x8},
    {nullptr, 0x6334301Cu, 0x0},
    {nullptr, 0x561DAE42u, 0xB},
    {nullptr, 0xC057485Bu, 0x8},
    {nullptr, 0x61F6F670u, 0x8},
    {nullptr, 0x50ABA3C4u, 0x3},
    {nullptr, 0xDB8A7EBCu, 0x8},
    {"TRC_PadRemoved", 0, 0x3},
    {nullptr, 0x91C674E1u, 0x3},
    {nullptr, 0x0C53F62Fu, 0x3},
    {nullptr, 0xC316AF20u, 0x3},
    {nullptr, 0x1919B8C7u, 0x3},
};

bool IsRow(int32_t row) { return row >= 0 && row < kBHHudPageRows; }

// The item rows the game's HUD code reads, by name where the element has one the game
// knows, else by the hash of its name; the other rows name no element of the sample.
struct ItemRowDesc {
  int32_t m_iRow;
  const char* m_pcName;  // null: the row holds its hash
  uint32_t m_uHash;
};
constexpr ItemRowDesc kItemRows[] = {
    {0, nullptr, 0x8649FF46u},   {1, "MotionTracker", 0},     {26, nullptr, 0xA861C881u},
    {27, nullptr, 0x1711B242u},  {28, nullptr, 0x1711B243u},  {29, nullptr, 0x1711B244u},
    {30, nullptr, 0x1711B245u},  {31, nullptr, 0x1711B246u},  {32, nullptr, 0x70447029u},
    {33, nullptr, 0x7044702Au},  {34, nullptr, 0x7044702Bu},  {35, nullptr, 0x7044702Cu},
    {36, nullptr, 0x7044702Du},  {37, nullptr, 0xDA69FD8Cu},  {38, nullptr, 0x7AA92670u},
    {39, nullptr, 0xB2901C61u},  {44, nullptr, 0x74C41556u},  {45, nullptr, 0x5E578A15u},
    {46, nullptr, 0xE9F3CE42u},  {47, nullptr, 0xAB1C31D3u},  {49, nullptr, 0x8AEDBD92u},
    {51, nullptr, 0x60D20832u},  {52, nullptr, 0xB775CA2Du},  {53, nullptr, 0xB775CA2Eu},
    {54, nullptr, 0xB775CA2Fu},  {55, nullptr, 0xB775CA30u},  {56, nullptr, 0xB775CA31u},
    {57, nullptr, 0xB775CA32u},  {58, nullptr, 0xB775CA33u},  {59, nullptr, 0xB775CA34u},
    {87, nullptr, 0x7CA31220u},  {91, "Kills", 0},            {92, "TimeRemaining", 0},
    {94, "MessageBox", 0},
};

// A kept element with the page it was found on. A page destroyed since it was kept may
// have taken it along, so it is then only answered after the page, as loaded now, still
// yields it (compared, never touched).
struct CachedItem {
  Kovan_GUIMenu_Object* m_pxObject = nullptr;
  uint32_t m_uPage = 0;
  uint32_t m_uDestroyedPages = 0;
};
CachedItem g_axMenuItems[kBHHudItemRows] = {};

Kovan_GUIMenu_Object* SearchPage(uint32_t page, int32_t row) {
  const uint32_t item = BH_HUD_GetItemHash(row);
  const Kovan_GUIMenu_MenuPage* loaded = Kovan_GUIMenu_FindPage(page);
  return loaded != nullptr && item != 0 ? loaded->FindChild(item) : nullptr;
}

bool IsStillHeld(CachedItem& item, int32_t row) {
  const uint32_t destroyed = Kovan_GUIMenu_GetDestroyedPageCount();
  if (item.m_uDestroyedPages == destroyed) return true;
  if (SearchPage(item.m_uPage, row) != item.m_pxObject) return false;
  item.m_uDestroyedPages = destroyed;
  return true;
}

bool IsLevelPlaying() {
  return BH_Game_GetCoreMachine().GetConnectionMachine().GetCurrentIndex() == kBHConnectionPlaying;
}

bool IsExempt(uint32_t page) {
  bool groupLoaded = true;
  for (int32_t row : kPlayerHudGroup)
    groupLoaded = groupLoaded && Kovan_GUIMenu_IsPageLoaded(BH_HUD_GetPageHash(row));
  if (groupLoaded)
    for (int32_t row : kPlayerHudGroup)
      if (page == BH_HUD_GetPageHash(row)) return true;
  if (page == BH_HUD_GetPageHash(kDefaultLoadingRow)) return true;
  return page == BH_HUD_GetPageHash(kLevelStartRow) && BH_Game_GetMissionNumber(BH_Game_GetLevelPath()) == 1;
}

void ResumeWhenNothingBlocks() {
  if (!BH_HUD_AnyBlockingPageOpen()) BH_HUD_ResumeFromMenus();
}

}  // namespace

BH_HudPageRow BH_HUD_GetRow(int32_t row) {
  if (!IsRow(row)) return {0, 0};
  const RowDesc& desc = kRows[row];
  return {desc.m_pcName != nullptr ? Kovan_Hash_NameNoCase(desc.m_pcName) : desc.m_uHash, desc.m_uFlags};
}

uint32_t BH_HUD_GetPageHash(int32_t row) { return BH_HUD_GetRow(row).m_uPage; }

uint32_t BH_HUD_GetItemHash(int32_t row) {
  for (const ItemRowDesc& item : kItemRows)
    if (item.m_iRow == row) return item.m_pcName != nullptr ? Kovan_Hash_NameNoCase(item.m_pcName) : item.m_uHash;
  return 0;
}

Kovan_GUIMenu_Object* BH_HUD_GetMenuItem(int32_t row, uint32_t page, bool onlyWhenOpen) {
  if (row < 0 || row >= kBHHudItemRows) return nullptr;
  CachedItem& entry = g_axMenuItems[row];
  if (entry.m_pxObject != nullptr && IsStillHeld(entry, row)) return entry.m_pxObject;
  entry = {};
  const uint32_t pageHash = page != 0 ? page : BH_HUD_GetPageHash(kBHHudPlayerPage);
  if (onlyWhenOpen && !Kovan_GUIMenu_IsPageOpen(pageHash)) return nullptr;
  if (Kovan_GUIMenu_Object* found = SearchPage(pageHash, row))
    entry = {found, pageHash, Kovan_GUIMenu_GetDestroyedPageCount()};
  return entry.m_pxObject;
}

void BH_HUD_ClearMenuItemCache() { std::fill(std::begin(g_axMenuItems), std::end(g_axMenuItems), CachedItem{}); }

bool BH_HUD_OpenPageByHash(uint32_t page, bool pause, bool focus, uint32_t parent) {
  if (page == 0) return false;
  // A page opened under the console would take input the console is still reading.
  if (Kovan_Console_IsOpen()) Kovan_Console_Close(true, true);
  const bool opened = Kovan_GUIMenu_OpenPage(page, parent, focus, focus);
  if (opened && pause && BH_Game_IsSinglePlayer()) Kovan_Time_SetTimeScale(0.0f);
  return opened;
}

void BH_HUD_ClosePageByHash(uint32_t page) {
  if (page != 0) {
    BH_Menu_ClosePageNow(page);
    ResumeWhenNothingBlocks();
    return;
  }
  for (int32_t index = Kovan_GUIMenu_GetPageCount() - 1; index >= 0; --index) {
    const Kovan_GUIMenu_MenuPage* loaded = Kovan_GUIMenu_GetPageByIndex(index);
    if (loaded == nullptr || !Kovan_GUIMenu_IsPageOpenByIndex(index)) continue;
    if (BH_Menu_IsExcludedFromCloseAll(loaded->GetId())) continue;
    BH_Menu_ClosePageNow(loaded->GetId());
    ResumeWhenNothingBlocks();
  }
}

bool BH_HUD_AnyBlockingPageOpen() {
  for (int32_t index = 0; index < Kovan_GUIMenu_GetPageCount(); ++index) {
    const Kovan_GUIMenu_MenuPage* loaded = Kovan_GUIMenu_GetPageByIndex(index);
    if (loaded != nullptr && Kovan_GUIMenu_IsPageOpenByIndex(index) && !IsExempt(loaded->GetId()))
      return true;
  }
  return false;
}

void BH_HUD_ResumeFromMenus() {
  const BH_ControlSettings& controls = BH_Settings_GetLive().m_xControls;
  BH_GameVariables& menu = BH_GameVariables_Get();
  menu.m_bMenuAutoCenter = controls.m_uAutoCentreCamera != 0;
  menu.m_fMenuXSensitivity = controls.m_fHorizontalExponent;
  menu.m_fMenuYSensitivity = controls.m_fVerticalExponent;
  menu.m_bMenuInvertX = controls.m_uInvertXAxis != 0;
  menu.m_bMenuInvertY = controls.m_uInvertYAxis != 0;
  menu.m_bMenuVibrations = controls.m_uVibration != 0;
  Kovan_Time_SetTimeScale(menu.m_bFreezeTime ? 0.0f : 1.0f);
}

bool BH_HUD_OpenPage(int32_t row) {
  const BH_HudPageRow entry = BH_HUD_GetRow(row);
  if (entry.m_uPage != 0) BH_GameVariables_Get().m_bFreezeTime = false;
  if ((entry.m_uFlags & kBHHudTellsPlayerHud) != 0) BH_Seams_Get().m_pxLocalPlayer->TellHudPageOpened();
  bool pause = (entry.m_uFlags & kBHHudPausesGame) != 0;
  if (row >= kFirstModalMessageRow && row < kBHHudPageRows) pause = pause && IsLevelPlaying();
  const uint32_t parent = row == kBHHudExplosiveDialogue ? BH_ExplosiveSelect_GetParentPage() : 0u;
  const bool opened =
      BH_HUD_OpenPageByHash(entry.m_uPage, pause, (entry.m_uFlags & kBHHudTakesFocus) != 0, parent);
  // Headless runs see the in-game screens by these lines.
  if (opened) std::printf("hud: the page of row %d opens\n", static_cast<int>(row));
  return opened;
}

void BH_HUD_ClosePage(int32_t row) { BH_HUD_ClosePageByHash(BH_HUD_GetPageHash(row)); }

bool BH_HUD_IsPageOpen(int32_t row) { return Kovan_GUIMenu_IsPageOpen(BH_HUD_GetPageHash(row)); }

// Without a GUI (a flow run headless, without menu files) the rows are only kept by the
// seam's own record.
bool BH_HudPages::OpenPage(int32_t row) {
  if (!Kovan_GUIMenu_IsInitialised()) return BH_HudSeam::OpenPage(row);
  BH_Seams_Record("Hud.OpenPage");
  return BH_HUD_OpenPage(row);
}

bool BH_HudPages::ClosePage(int32_t row) {
  if (!Kovan_GUIMenu_IsInitialised()) return BH_HudSeam::ClosePage(row);
  BH_Seams_Record("Hud.ClosePage");
  const bool wasOpen = IsPageOpen(row);
  BH_HUD_ClosePage(row);
  return wasOpen && !IsPageOpen(row);
}

bool BH_HudPages::IsPageOpen(int32_t row) {
  if (!Kovan_GUIMenu_IsInitialised()) return BH_HudSeam::IsPageOpen(row);
  return BH_HUD_IsPageOpen(row);
}

bool BH_HudPages::IsPageLoaded(int32_t row) {
  if (!Kovan_GUIMenu_IsInitialised()) return BH_HudSeam::IsPageLoaded(row);
  return Kovan_GUIMenu_IsPageLoaded(BH_HUD_GetPageHash(row));
}

void BH_HudPages::ClearMenuItemCache() {
  BH_HudSeam::ClearMenuItemCache();
  BH_HUD_ClearMenuItemCache();
}

void BH_HudPages::CloseAllPages() {
  BH_HudSeam::CloseAllPages();
  if (Kovan_GUIMenu_IsInitialised()) BH_HUD_ClosePageByHash(0);
}

// The overlay is the game's to advance and draw, over the scene and under nothing, so it
// shows while the GUI's own pass is not run (a paused frame leaves it where it stood).
void BH_HudPages::ShowOverlay(int32_t row) {
  BH_HudSeam::ShowOverlay(row);
  const uint32_t page = BH_HUD_GetPageHash(row);
  if (!Kovan_GUIMenu_IsInitialised() || !Kovan_GUIMenu_ShowOverlayPage(page, false)) return;
  Kovan_GUIMenu_SetPageDrawnByGame(page, true);
  Kovan_GUIMenu_DispatchMessages();
  std::printf("hud: the overlay of row %d shows\n", static_cast<int>(row));
}

void BH_HudPages::HideOverlay(int32_t row) {
  BH_HudSeam::HideOverlay(row);
  const uint32_t page = BH_HUD_GetPageHash(row);
  if (!Kovan_GUIMenu_IsInitialised() || !Kovan_GUIMenu_HideOverlayPage(page)) return;
  Kovan_GUIMenu_DispatchMessages();
  Kovan_GUIMenu_SetPageDrawnByGame(page, false);
}

void BH_HudPages::UpdatePage(int32_t row, float gameSeconds) {
  if (!Kovan_GUIMenu_IsInitialised()) return;
  Kovan_GUIMenu_MenuPage* page = Kovan_GUIMenu_FindPage(BH_HUD_GetPageHash(row));
  if (page != nullptr && !Kovan_GUIMenu_IsPageAdvancedByUpdate(page)) page->Update(gameSeconds);
}

void BH_HudPages::DrawPage(int32_t row) {
  if (!Kovan_GUIMenu_IsInitialised()) return;
  Kovan_GUIMenu_MenuPage* page = Kovan_GUIMenu_FindPage(BH_HUD_GetPageHash(row));
  // An overlay is shown by its own state, not as an opened page of the GUI.
  if (page == nullptr || page->GetState() == kKovanPageClosed) return;
  page->Draw(0xFFFFFFFFu);
  Kovan_GUIMenu_FlushBatches();
}
