#include "game/frontend/BH_MessagePages.h"

#include <cstdio>

#include "engine/app/input/Kovan_GuiInputMap.h"
#include "engine/app/input/Kovan_InputPad.h"
#include "engine/app/input/Kovan_InputPadList.h"
#include "engine/gui/Kovan_GUIMenuAnimation.h"
#include "engine/gui/Kovan_GUIMenuDraw.h"
#include "engine/gui/Kovan_GUIMenuManager.h"
#include "engine/gui/Kovan_GUIMenuPage.h"
#include "game/flow/BH_GameSetup.h"
#include "game/flow/BH_Seams.h"
#include "game/frontend/BH_FrontEndState.h"
#include "game/frontend/BH_HudPages.h"
#include "game/frontend/BH_InGameMenus.h"
#include "game/frontend/BH_MenuPages.h"
#include "game/options/BH_ControlScheme.h"

namespace {

constexpr int32_t kMessageRows[kBHMessagePages] = {28, 30, 31, 32};
constexpr float kPadLostSeconds = 1.0f;

constexpr float kPadPollSeconds = 1.0f;
// Long enough to end any page's fade.
constexpr float kEndTransitionSeconds = 100.0f;

struct MessagePagesState {
  BH_MessagePage m_axPages[kBHMessagePages];
  bool m_bPadRemovedPending = false;
  float m_fPadLostSeconds = 0.0f;
  float m_fPadPollSeconds = 0.0f;
  int32_t m_iPolledPads = -1;
  int32_t m_iActivePage = -1;

  MessagePagesState() {
    for (int32_t i = 0; i < kBHMessagePages; ++i) m_axPages[i].m_iHudRow = kMessageRows[i];
  }
};

MessagePagesState g_xState;

bool IsIndex(int32_t index) { return index >= 0 && index < kBHMessagePages; }

Kovan_GUIMenu_MenuPage* PageOf(const BH_MessagePage& record) {
  return Kovan_GUIMenu_FindPage(BH_HUD_GetPageHash(record.m_iHudRow));
}

// The GUI's update already advances the pages it shows, fades out or lists; any other
// shown page (an overlay opened by message) moves on only here.
void AdvanceUnlessTheGuiDoes(Kovan_GUIMenu_MenuPage& page) {
  if (Kovan_GUIMenu_IsPageAdvancedByUpdate(&page)) return;
  const Kovan_GUIMenu_Clock& clock = Kovan_GUIMenu_GetClock();
  page.Update(BH_Seams_Get().m_pxPlatform->GetRealFrameTime() * clock.m_fTimeScale);
}

bool InTransition(const Kovan_GUIMenu_MenuPage& page) {
  return page.GetState() == kKovanPageOpening || page.GetState() == kKovanPageClosing;
}

// A page asked for again while it still fades (out after a stop, or in) ends its fade at
// once, so the request starts from a settled page.
void EndTransition(const BH_MessagePage& record) {
  Kovan_GUIMenu_MenuPage* page = PageOf(record);
  if (page != nullptr && InTransition(*page)) page->Update(kEndTransitionSeconds);
}

void PostToPage(const Kovan_GUIMenu_MenuPage& page, uint32_t kind) {
  Kovan_GUIMenu_PostMessage(page.GetId(), 0, kind, 0, 0);
  Kovan_GUIMenu_DispatchMessages();
}

// The first frame of a request: the page opens from its top, out of close-all's reach, and
// shows even where something hid it (a back link leaving it as an overlay).
void OpenFirstFrame(const BH_MessagePage& record, Kovan_GUIMenu_MenuPage& page) {
  page.ResetScroll();
  BH_Menu_ExcludeFromCloseAll(page.GetId());
  PostToPage(page, kKovanGuiMsgOpen);
  page.SetHidden(false);
  // Message pages are drawn after the GUI, over the menus they interrupt.
  Kovan_GUIMenu_SetPageDrawnByGame(page.GetId(), true);
  // Headless runs see the message by this line.
  const Kovan_GUIMenu_MenuPage* focused = Kovan_GUIMenu_GetFocusedPage();
  std::printf("menus: the message page %s of row %d opens over %s, kept from close-all\n", page.GetName().c_str(),
              static_cast<int>(record.m_iHudRow), focused != nullptr ? focused->GetName().c_str() : "no page");
  std::fflush(stdout);
}

// The page being answered takes the input for a moment, whoever holds the focus. A page
// that holds it already has its input from the GUI's update, and a page the update
// advances (open, fading out or listed) is not advanced twice.
void RunActive(Kovan_GUIMenu_MenuPage& page) {
  const uint32_t focused = Kovan_GUIMenu_GetFocusedPageHash();
  const bool lendFocus = focused != page.GetId();
  if (lendFocus) {
    Kovan_GUIMenu_SetFocusedPage(page.GetId(), true);
    Kovan_GUIMenu_SendInputToPage(&page);
  }
  AdvanceUnlessTheGuiDoes(page);
  Kovan_GUIMenu_DispatchMessages();
  if (lendFocus) Kovan_GUIMenu_SetFocusedPage(focused, true);
  page.SetHidden(false);
  // Lending the focus pushed the navigation map, which holds the next frame's input back.
  Kovan_GUIMenu_StopIgnoringInput();
}

// What a shown page does each frame once its open request is in; true when a stop asked
// for stays asked for (the run ended at a fade, a close or the stop itself).
bool RunShown(BH_MessagePage& record, Kovan_GUIMenu_MenuPage& page, bool active) {
  Kovan_GUIMenu_DispatchMessages();
  if (InTransition(page)) {
    Kovan_GUIMenu_AddUpdatingPage(&page);
    record.m_bRequested = false;
    return true;
  }
  if (page.GetState() == kKovanPageClosed) {
    // Closed by its own button: the request is met.
    record.m_bRequested = record.m_bShown = false;
    Kovan_GUIMenu_SetPageDrawnByGame(page.GetId(), false);
    return true;
  }
  if (record.m_bStopRequested) {
    PostToPage(page, kKovanGuiMsgClose);
    record.m_bRequested = false;
    return true;
  }
  if (active) {
    RunActive(page);
  } else {
    AdvanceUnlessTheGuiDoes(page);
    Kovan_GUIMenu_DispatchMessages();
  }
  if (!InTransition(page) && Kovan_GUIMenu_IsPageUpdating(&page)) Kovan_GUIMenu_RemoveUpdatingPage(&page);
  return false;
}

// One page's frame; true when it is the first of the frame asked for, which then takes
// the input.
bool Run(BH_MessagePage& record, bool activeTaken) {
  if (!record.m_bRequested && !record.m_bShown) {
    record.m_bStopRequested = false;
    return false;
  }
  Kovan_GUIMenu_MenuPage* page = PageOf(record);
  if (page == nullptr) {
    record.m_bShown = false;
    if (record.m_bStopRequested) record.m_bRequested = false;
    record.m_bStopRequested = false;
    return false;
  }
  bool active = false;
  if (record.m_bRequested && !record.m_bStopRequested) {
    if (!record.m_bShown) {
      OpenFirstFrame(record, *page);
      record.m_bShown = true;
    }
    active = !activeTaken;
  }
  if (record.m_bShown && RunShown(record, *page, active)) return active;
  record.m_bStopRequested = false;
  return active;
}

int32_t CountAttachedControllers() {
  int32_t count = 0;
  Kovan_DI_EnumGameControllers(
      [](const Kovan_DI_DeviceInstance&, void* counted) {
        ++*static_cast<int32_t*>(counted);
        return true;
      },
      &count);
  return count;
}

bool AnyPadOf360Layout() {
  for (int32_t pad = 0; pad < Kovan_Input_GetPadCount(); ++pad) {
    const int32_t type = Kovan_Input_GetPadType(pad);
    if (type == kKovanPadType360 || type == kKovanPadTypeXInput) return true;
  }
  return false;
}

void RebuildPads() {
  Kovan_GuiInput_DestroyActionMap();
  Kovan_Input_FreePads();
  Kovan_Input_EnumeratePads();
  Kovan_GuiInput_CreateActionMap();
  BH_Menus_AddListKeys();
  BH_ControlScheme_Reapply();
  BH_FrontEnd_GetState().m_bHas360Pad = AnyPadOf360Layout();
}

}  // namespace

void BH_MessagePage_Request(int32_t index) {
  if (!IsIndex(index)) return;
  BH_MessagePage& record = g_xState.m_axPages[index];
  if (record.m_bShown && !record.m_bRequested) EndTransition(record);
  record.m_bRequested = true;
  record.m_bStopRequested = false;
  if (index == kBHPadRemovedMessage) g_xState.m_bPadRemovedPending = true;
}

void BH_MessagePage_Stop(int32_t index) {
  if (IsIndex(index)) g_xState.m_axPages[index].m_bStopRequested = true;
}

bool BH_MessagePage_IsRequested(int32_t index) {
  return IsIndex(index) && g_xState.m_axPages[index].m_bRequested;
}

const BH_MessagePage& BH_MessagePage_Get(int32_t index) {
  return g_xState.m_axPages[IsIndex(index) ? index : 0];
}

bool& BH_MessagePage_PadRemovedPending() { return g_xState.m_bPadRemovedPending; }

void BH_MessagePages_Run() {
  g_xState.m_iActivePage = -1;
  bool anyRequested = false;
  for (const BH_MessagePage& record : g_xState.m_axPages) anyRequested = anyRequested || record.m_bRequested;
  bool anyStillRequested = false;
  for (int32_t i = 0; i < kBHMessagePages; ++i) {
    BH_MessagePage& record = g_xState.m_axPages[i];
    if (Run(record, g_xState.m_iActivePage >= 0)) g_xState.m_iActivePage = i;
    anyStillRequested = anyStillRequested || record.m_bRequested;
  }
  // The last message gone with nothing focused under it: no page keeps the input.
  if (anyRequested && !anyStillRequested && Kovan_GUIMenu_GetFocusedPage() == nullptr)
    Kovan_GUIMenu_SetFocusedPage(0, false);
}

int32_t BH_MessagePages_GetActive() { return g_xState.m_iActivePage; }

void BH_MessagePages_Draw() {
  const bool barsAsked = Kovan_GUIMenu_HasLetterboxRequest();
  const auto draw = [](const BH_MessagePage& record) {
    Kovan_GUIMenu_MenuPage* page = PageOf(record);
    // The GUI's render has drawn the pages it shows or fades out and were not left to us.
    if (!record.m_bShown || page == nullptr || Kovan_GUIMenu_IsPageDrawnByRender(page)) return;
    page->Draw(0xFFFFFFFFu);
    Kovan_GUIMenu_FlushBatches();
  };
  for (int32_t i = 0; i < kBHMessagePages; ++i) {
    if (i != g_xState.m_iActivePage) draw(g_xState.m_axPages[i]);
  }
  if (g_xState.m_iActivePage >= 0) draw(g_xState.m_axPages[g_xState.m_iActivePage]);
  if (!barsAsked && Kovan_GUIMenu_HasLetterboxRequest()) Kovan_GUIMenu_DrawLetterbox();
}

void BH_MessagePages_Reset() {
  // A page left to the message pages goes back to the GUI's render.
  for (const BH_MessagePage& record : g_xState.m_axPages) {
    if (const Kovan_GUIMenu_MenuPage* page = PageOf(record)) Kovan_GUIMenu_SetPageDrawnByGame(page->GetId(), false);
  }
  g_xState = MessagePagesState{};
}

void BH_PadWatch_Update(float realSeconds) {
  const Kovan_InputPad& pad = Kovan_Input_GetActivePad();
  const bool padInUse = pad.isXInput || pad.device != nullptr;
  if (!padInUse || pad.connected) {
    g_xState.m_fPadLostSeconds = 0.0f;
    return;
  }
  g_xState.m_fPadLostSeconds += realSeconds;
  if (g_xState.m_fPadLostSeconds < kPadLostSeconds) return;
  BH_MessagePage_Request(kBHPadRemovedMessage);
  if (!BH_HUD_AnyBlockingPageOpen()) BH_Pause_Enter(true);
}

void BH_PadPoll_Update(float realSeconds) {
  g_xState.m_fPadPollSeconds += realSeconds;
  if (g_xState.m_fPadPollSeconds < kPadPollSeconds) return;
  g_xState.m_fPadPollSeconds = 0.0f;
  const int32_t count = CountAttachedControllers();
  // The first count only learns what start-up found.
  if (g_xState.m_iPolledPads >= 0 && count != g_xState.m_iPolledPads) RebuildPads();
  g_xState.m_iPolledPads = count;
}

int32_t BH_PadPoll_GetCount() { return g_xState.m_iPolledPads; }
