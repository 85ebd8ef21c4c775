// The controls menu's "PC.Control." commands: the action list with its key names, the
// key wait, clearing and defaults, and paging through the list.

#include <algorithm>
#include <utility>

#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/app/console/Kovan_ConsoleVar.h"
#include "engine/gui/Kovan_GUIMenuElement.h"
#include "engine/gui/Kovan_GUIMenuManager.h"
#include "engine/gui/Kovan_GUIMenuPage.h"
#include "engine/gui/Kovan_GUIMenuTextListBox.h"
#include "engine/gui/Kovan_GUIMenuTypes.h"
#include "game/frontend/BH_ConsoleTable.h"
#include "game/options/BH_ControlScheme.h"
#include "game/options/BH_KeyBindings.h"

namespace {

constexpr size_t kKeyNameSize = 64;
constexpr int32_t kLinkUp = 2;
constexpr int32_t kLinkDown = 3;
constexpr int32_t kLinks = 4;

// Set by the paging commands and consumed by Update. These are flags and not counts, so two
// page-down requests before one update move a single page.
struct PagingRequests {
  bool m_bHome = false;
  bool m_bEnd = false;
  bool m_bPageUp = false;
  bool m_bPageDown = false;
};

struct ControlsMenu {
  int32_t m_iIndex = 0;
  PagingRequests m_xRequests;
};

// Built on first use, which lets the command table below take the address of the index while it is
// itself being initialised.
ControlsMenu& Menu() {
  static ControlsMenu menu;
  return menu;
}

bool IsMenuRow(int32_t row) { return row >= 0 && row < kBHMenuActions; }

// A row outside the list prints nothing and reports failure. The slot is 0 for the primary key and
// 1 for the alternative.
bool PrintKey(int32_t row, int32_t slot) {
  if (!IsMenuRow(row)) return false;
  char16_t name[kKeyNameSize];
  Kovan_Console_Printf(u"%s",
                       BH_KeyBindings_GetKeyName(BH_KeyBindings_GetKey(row, slot), name, kKeyNameSize));
  return true;
}

// Leaving the list past its end: the widget linked that way, else any linked widget.
void LeaveList(const Kovan_GUIMenu_Widget& list, int32_t preferred) {
  // Tries each link once, wrapping round: starting from 3 the order is 3, 0, 1, 2. If none leads
  // to a usable widget, no message is posted and the list keeps the focus.
  for (int32_t turn = 0; turn < kLinks; ++turn) {
    const int32_t link = (preferred + turn) % kLinks;
    Kovan_GUIMenu_Widget* next = Kovan_GUIMenu_FindWidgetObject(list.GetNeighbour(link));
    if (next == nullptr || !next->IsUsable()) continue;
    // Each message carries the other widget's id: the new widget learns which one it takes over
    // from, and the list learns where the focus went.
    Kovan_GUIMenu_PostMessage(next->GetId(), 0, kKovanGuiMsgTakeFocus, list.GetId(), 0);
    Kovan_GUIMenu_PostMessage(list.GetId(), 0, kKovanGuiMsgLoseFocus, next->GetId(), 0);
    return;
  }
}

// Applies the pending paging requests to the selected text list box. The early returns come before
// any request is consumed, so requests made while no filled list is selected stay pending until
// one is.
bool Update(bool help) {
  if (help) return true;
  // The focused page is asked for only once the menu system is initialised.
  Kovan_GUIMenu_MenuPage* page = Kovan_GUIMenu_IsInitialised() ? Kovan_GUIMenu_GetFocusedPage() : nullptr;
  Kovan_GUIMenu_Widget* active = page != nullptr ? page->GetSelected() : nullptr;
  PagingRequests& requests = Menu().m_xRequests;
  if (active == nullptr || active->GetType() != kKovanGuiTypeTextListBox) return true;
  // The type check above is what makes this cast valid.
  auto* list = static_cast<Kovan_GUIMenu_Widget_TextListBox*>(active);
  // An empty list would make the last row -1, so it is left alone.
  if (list->GetLineCount() == 0) return true;
  const int32_t pageRows = static_cast<int32_t>(list->GetVisibleLines());
  const int32_t last = static_cast<int32_t>(list->GetLineCount()) - 1;
  int32_t choice = list->GetSelection();
  // Reading and clearing in one step makes each request act once. The checks run in order on the
  // same choice, so with both Home and End pending the last row wins.
  if (std::exchange(requests.m_bHome, false)) choice = 0;
  if (std::exchange(requests.m_bEnd, false)) choice = last;
  if (std::exchange(requests.m_bPageDown, false)) {
    if (choice < last) {
      // With 25 lines and 10 visible, row 20 moves to min(30, 24) = 24; a further page down from
      // 24 leaves the list instead.
      choice = std::min(choice + pageRows, last);
    } else {
      LeaveList(*list, kLinkDown);
      choice = last;
    }
  }
  if (std::exchange(requests.m_bPageUp, false)) {
    if (choice > 0) {
      choice = std::max(choice - pageRows, 0);
    } else {
      // Paging up from the first row leaves the list, so a partial page must first stop at row 0.
      LeaveList(*list, kLinkUp);
      choice = 0;
    }
  }
  if (choice != list->GetSelection()) list->SetSelection(choice, false);
  return true;
}

// Takes the flag as a member pointer so the four paging commands can share it. A help query
// succeeds without setting anything.
bool Request(bool help, bool PagingRequests::*request) {
  if (!help) Menu().m_xRequests.*request = true;
  return true;
}
bool Home(bool help) { return Request(help, &PagingRequests::m_bHome); }
bool End(bool help) { return Request(help, &PagingRequests::m_bEnd); }
bool PageUp(bool help) { return Request(help, &PagingRequests::m_bPageUp); }
bool PageDown(bool help) { return Request(help, &PagingRequests::m_bPageDown); }

bool NameList(int32_t row, bool, bool help) {
  if (BH_Console_Help(help, u"Lists control name for menu")) return true;
  if (!IsMenuRow(row)) return false;
  // An action without a name prints nothing yet still succeeds, unlike DescriptionForCurrent,
  // which fails.
  if (const char16_t* name = BH_KeyBindings_GetActionName(row)) Kovan_Console_Printf(u"%s", name);
  return true;
}

bool IsUnassigned(int32_t row, bool, bool help) {
  if (BH_Console_Help(help, u"returns whether a control has no button assigned")) return true;
  if (!IsMenuRow(row)) return false;
  // Key 0 means no key; the answer is 1 only when both slots are empty.
  const bool none = BH_KeyBindings_GetKey(row, 0) == 0 && BH_KeyBindings_GetKey(row, 1) == 0;
  Kovan_Console_PrintfA("%u", none ? 1u : 0u);
  return true;
}

bool ButtonList(int32_t row, bool, bool help) {
  if (BH_Console_Help(help, u"Lists controls for menu")) return true;
  return PrintKey(row, 0);
}

bool AltButtonList(int32_t row, bool, bool help) {
  if (BH_Console_Help(help, u"Lists controls for menu")) return true;
  return PrintKey(row, 1);
}

bool ClearButton(int32_t row, bool, bool help) {
  if (BH_Console_Help(help, u"resets controls")) return true;
  if (!IsMenuRow(row)) return false;
  BH_KeyBindings_ClearAction(row);
  // The controller holds the keys from the last apply, so the cleared action would keep working
  // there until the scheme is applied again.
  BH_ControlScheme_Reapply();
  return true;
}

bool DefaultControls(bool help) {
  if (BH_Console_Help(help, u"resets controls to defaults")) return true;
  BH_KeyBindings_ResetToDefaults();
  BH_ControlScheme_Reapply();
  return true;
}

// Hands over the row selected through the index variable; the wait is then followed by polling
// HasChangeKeyFinished.
bool StartChange(bool help) {
  if (!help) BH_KeyBindings_SetPendingRow(Menu().m_iIndex);
  return true;
}

bool HasChangeKeyFinished(bool help) {
  if (help) return true;
  const BH_KeyWait wait = BH_KeyBindings_PollChange();
  // Only an assigned key changes the bindings, so other outcomes skip the rebuild of the maps.
  if (wait == BH_KeyWait::kAssigned) BH_ControlScheme_Reapply();
  // Prints 0 while still waiting and 1 for any other outcome, so a 1 does not by itself mean that
  // a key was assigned.
  Kovan_Console_PrintfA("%u", wait == BH_KeyWait::kWaiting ? 0u : 1u);
  return true;
}

bool DescriptionForCurrent(bool help) {
  if (help) return true;
  const char16_t* name = IsMenuRow(Menu().m_iIndex) ? BH_KeyBindings_GetActionName(Menu().m_iIndex) : nullptr;
  if (name == nullptr) return false;
  Kovan_Console_Printf(u"%s", name);
  return true;
}

// The short circuit answers a help query with success before anything is printed.
bool PrimaryForCurrent(bool help) { return help || PrintKey(Menu().m_iIndex, 0); }
bool SecondaryForCurrent(bool help) { return help || PrintKey(Menu().m_iIndex, 1); }

// The index variable is given the menu state's own address and an inclusive upper bound, one less
// than the action count, which matches IsMenuRow. The end row has to stay last.
const BH_ConsoleTableRow kControlsTable[] = {
    BH_Row_NoArg(u"PC.Control.Update", Update),
    BH_Row_NoArg(u"PC.Control.Home", Home),
    BH_Row_NoArg(u"PC.Control.End", End),
    BH_Row_NoArg(u"PC.Control.PageUp", PageUp),
    BH_Row_NoArg(u"PC.Control.PageDown", PageDown),
    BH_Row_UInt(u"PC.Control.NameList", NameList),
    BH_Row_UInt(u"PC.Control.IsUnassigned", IsUnassigned),
    BH_Row_UInt(u"PC.Control.ButtonList", ButtonList),
    BH_Row_UInt(u"PC.Control.AltButtonList", AltButtonList),
    BH_Row_UInt(u"PC.Control.ClearButton", ClearButton),
    BH_Row_NoArg(u"PC.Control.DefaultControls", DefaultControls),
    BH_Row_NoArg(u"PC.Control.StartChange", StartChange),
    BH_Row_NoArg(u"PC.Control.HasChangeKeyFinished", HasChangeKeyFinished),
    BH_Row_NoArg(u"PC.Control.GetDescriptionForCurrent", DescriptionForCurrent),
    BH_Row_NoArg(u"PC.Control.GetPrimaryForCurrent", PrimaryForCurrent),
    BH_Row_NoArg(u"PC.Control.GetSecondaryForCurrent", SecondaryForCurrent),
    BH_Row_UIntVar(u"PC.Control.VAR.Index", &Menu().m_iIndex, 0, kBHMenuActions - 1),
    BH_Row_End(),
};

}  // namespace

void BH_Controls_RegisterConsole() { BH_ConsoleTable_Register(kControlsTable); }

// Assigns over the existing object, so the address held by the index row stays valid. This returns
// the index to 0 and drops any paging requests still pending.
void BH_Controls_ResetMenu() { Menu() = ControlsMenu{}; }
