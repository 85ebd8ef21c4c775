/*
 * Turns the page and widget paths of menu files into hashed ids and opens, closes, lists and
 * navigates pages by them. The path commands first resolve their text against the focused page and
 * its back link, then act through the GUI manager, while the navigation commands walk the links
 * between widgets from the startup or the selected one. Selecting a widget only posts messages,
 * whereas closing a page dispatches the queue on the spot. The one state kept here is the list of
 * page ids that close-all passes over, which lasts until it is cleared.
 */
#include "game/frontend/BH_MenuPages.h"
#include "game/frontend/BH_ConsoleTable.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/gui/Kovan_GUIMenuManager.h"
#include "engine/gui/Kovan_GUIMenuPage.h"
#include "engine/gui/Kovan_GUIMenuTypes.h"
#include "engine/gui/Kovan_GUIMenuWidget.h"

namespace {

constexpr size_t kMaxExclusions = 64;
// Bounds the passes of close-all and also the walk along back links in the close command, as
// either could otherwise go round in a ring.
constexpr int32_t kCloseAllPasses = 15;
// Widget links may form a ring, so a walk past unusable widgets needs an end of its own.
constexpr int32_t kNeighbourSteps = 32;
constexpr uint32_t kFastClose = 0x1000;
constexpr float kRunOutSeconds = 100.0f;
constexpr uint32_t kMsgSelect = 4;
constexpr uint32_t kMsgDeselect = 5;
constexpr int32_t kDirections = 4;

std::vector<uint32_t> g_auExclusions;

// Null both before the GUI is up and while no page has the focus, so callers need one test only.
Kovan_GUIMenu_MenuPage* Focused() {
  return Kovan_GUIMenu_IsInitialised() ? Kovan_GUIMenu_GetFocusedPage() : nullptr;
}

// Zero stands for no back link and for a null page alike; the widget half of the link is dropped.
uint32_t BackLinkOf(Kovan_GUIMenu_MenuPage* page) {
  uint32_t backPage = 0;
  uint32_t backWidget = 0;
  if (page != nullptr) page->GetBackLink(&backPage, &backWidget, false);
  return backPage;
}

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// "." or ".." alone, or followed by a separator and a widget name.
bool ResolveRelative(const char* path, BH_MenuPath* out) {
  // For "..\name" dots is 2 and rest is "\name"; for "." alone path[1] is the terminator, so dots
  // is 1 and rest is empty.
  const size_t dots = path[1] == '.' ? 2 : 1;
  const char* rest = path + dots;
  // Refuses text such as ".name" or "...", where something other than a separator follows the
  // dots.
  if (*rest != '\0' && !IsSeparator(*rest)) return false;
  Kovan_GUIMenu_MenuPage* focused = Focused();
  if (focused == nullptr) return false;
  out->m_uPage = dots == 1 ? focused->GetId() : BackLinkOf(focused);
  if (out->m_uPage == 0) return false;
  if (*rest == '\0') return true;
  // The page's id seeds the hash and rest still begins with its separator, so the separator is
  // part of what is hashed. A widget that fails the next test leaves both ids filled in although
  // the result is false.
  out->m_uWidget = Kovan_Hash_NameNoCaseContinue(out->m_uPage, rest);
  return Kovan_GUIMenu_IsWidgetOfPage(out->m_uPage, out->m_uWidget);
}

// Pages are looked up before widgets, so a page wins if both would answer to the hash. A widget is
// named here without any page seed, and its owner supplies the page id.
bool ResolveNamed(const char* name, BH_MenuPath* out) {
  const uint32_t hash = Kovan_Hash_NameNoCase(name);
  if (Kovan_GUIMenu_FindPage(hash) != nullptr) {
    out->m_uPage = hash;
    return true;
  }
  Kovan_GUIMenu_MenuPage* page = Kovan_GUIMenu_FindPageOfObject(hash);
  if (page == nullptr) return false;
  out->m_uPage = page->GetId();
  out->m_uWidget = hash;
  return true;
}

bool IsSelectable(const Kovan_GUIMenu_Widget* widget) { return widget != nullptr && widget->IsUsable(); }

// Posts the change without dispatching it, the new widget's message ahead of the old one's, each
// carrying the other's id. Nothing is posted for widget 0 or for the one already selected.
void SelectWidget(uint32_t widget, Kovan_GUIMenu_MenuPage* page) {
  const uint32_t old = page->GetSelectedId();
  if (widget == 0 || widget == old) return;
  Kovan_GUIMenu_PostMessage(widget, 0, kMsgSelect, old, 0);
  if (old != 0) Kovan_GUIMenu_PostMessage(old, 0, kMsgDeselect, widget, 0);
}

// The link a direction follows: 1, 2, 3 read links 3, 0, 1; any other direction link 2.
int32_t LinkOfDirection(int32_t direction) {
  switch (direction) {
    case 1:
      return 3;
    case 2:
      return 0;
    case 3:
      return 1;
    // Direction 0 ends up here, so directions 0 to 3 read links 2, 3, 0 and 1, each link once.
    default:
      return 2;
  }
}

// Follows one direction from widget to widget, stepping over unusable ones, and selects the first
// that will do. The excluded id keeps a ring of links from leading back to the start and counting
// as a find; 0 is passed to exclude nothing.
bool FindNeighbour(uint32_t from, int32_t direction, Kovan_GUIMenu_MenuPage* page, uint32_t exclude) {
  Kovan_GUIMenu_Widget* widget = Kovan_GUIMenu_FindWidgetObject(from);
  for (int32_t step = 0; step < kNeighbourSteps && widget != nullptr; ++step) {
    const uint32_t next = widget->GetLink(LinkOfDirection(direction));
    widget = next != 0 ? Kovan_GUIMenu_FindWidgetObject(next) : nullptr;
    if (widget != nullptr && widget->GetId() != exclude && IsSelectable(widget)) {
      SelectWidget(widget->GetId(), page);
      return true;
    }
  }
  return false;
}

// The direction asked for goes first, then the rest in rising order: for 2 the order is 2, 0, 1,
// 3. Each search sets out again from the same widget.
bool FindInAnyDirection(uint32_t from, int32_t direction, Kovan_GUIMenu_MenuPage* page, uint32_t exclude,
                        bool tryOthers) {
  if (FindNeighbour(from, direction, page, exclude)) return true;
  for (int32_t other = 0; tryOthers && other < kDirections; ++other) {
    if (other != direction && FindNeighbour(from, other, page, exclude)) return true;
  }
  return false;
}

bool IsButton(const Kovan_GUIMenu_Widget* widget) {
  return widget != nullptr && widget->GetType() == kKovanGuiTypeButton;
}

// Types 2005 to 2007 lie between the two ranges and are not navigated from.
bool IsNavigable(const Kovan_GUIMenu_Widget* widget) {
  if (widget == nullptr) return false;
  const uint32_t type = widget->GetType();
  return (type >= 2001 && type <= 2004) || (type >= 2008 && type <= 2010);
}

void SelectStartupWidget(int32_t direction) {
  Kovan_GUIMenu_MenuPage* page = Focused();
  if (page == nullptr) return;
  const uint32_t startup = page->GetDefaultWidget();
  Kovan_GUIMenu_Widget* widget = startup != 0 ? Kovan_GUIMenu_FindWidgetObject(startup) : nullptr;
  if (widget != nullptr && IsSelectable(widget)) {
    SelectWidget(startup, page);
    return;
  }
  // The startup widget exists but cannot be used, so its neighbours are searched, itself excluded.
  if (widget != nullptr && FindInAnyDirection(startup, direction, page, startup, true)) return;
  Kovan_GUIMenu_Widget* active = page->GetSelected();
  // Last resort: search from the selected button. Nothing is excluded, so a ring may lead back to
  // that button, which counts as found and posts nothing.
  if (IsButton(active)) FindInAnyDirection(active->GetId(), direction, page, 0, true);
}

// Writes entries such as "0x00000012\0x00000034[FOCUS],0x00000056": page, selected widget if there
// is one, focus mark. It only ever sets focusSeen to true, so the caller must start it at false.
void AppendPageList(std::string* text, bool* focusSeen) {
  const uint32_t focused = Kovan_GUIMenu_GetFocusedPageHash();
  char part[64];
  for (int32_t i = 0; i < Kovan_GUIMenu_GetPageCount(); ++i) {
    Kovan_GUIMenu_MenuPage* page = Kovan_GUIMenu_GetPageByIndex(i);
    if (page == nullptr || !Kovan_GUIMenu_IsPageOpenByIndex(i)) continue;
    if (!text->empty()) text->push_back(',');
    std::snprintf(part, sizeof(part), "0x%08x", page->GetId());
    *text += part;
    if (page->GetSelectedId() != 0) {
      std::snprintf(part, sizeof(part), "\\0x%08x", page->GetSelectedId());
      *text += part;
    }
    if (page->GetId() == focused) {
      *text += "[FOCUS]";
      *focusSeen = true;
    }
  }
}

void PrintPageList() {
  std::string text;
  bool focusSeen = false;
  AppendPageList(&text, &focusSeen);
  int32_t open = 0;
  for (int32_t i = 0; i < Kovan_GUIMenu_GetPageCount(); ++i)
    open += Kovan_GUIMenu_IsPageOpenByIndex(i) ? 1 : 0;
  if (open == 0 || !focusSeen) {
    if (!text.empty()) text.push_back(',');
    char part[64];
    const uint32_t focused = Kovan_GUIMenu_GetFocusedPageHash();
    // part is filled only for a focused page, and the line below reads it under the same
    // condition; the two tests must stay alike.
    if (focused != 0) std::snprintf(part, sizeof(part), "0x%08x[FOCUS, BUT NOT ACTIVE?]", focused);
    text += focused != 0 ? part : "***NO PAGE HAS FOCUS***";
  }
  // Widens character by character, which holds because the text is built from ASCII alone.
  std::u16string wide(text.begin(), text.end());
  Kovan_Console_Printf(u"     %d:%s", static_cast<int>(open), wide.c_str());
}

// One update with a very long step carries a fast-closing page past its fade; a page without the
// flag is left to fade in its own time.
void RunOutTransitions(Kovan_GUIMenu_MenuPage* page) {
  if ((page->GetPageFlags() & kFastClose) != 0) page->Update(kRunOutSeconds);
}

}  // namespace

bool BH_Menu_ResolvePath(const char* path, BH_MenuPath* out) {
  *out = BH_MenuPath{};
  if (path == nullptr || !Kovan_GUIMenu_IsInitialised()) return false;
  // Just one '-' is taken off, so a second would count as part of the name. The flag stays set
  // even if the rest does not resolve.
  if (*path == '-') {
    out->m_bNoBackLink = true;
    ++path;
  }
  if (*path == '.') return ResolveRelative(path, out);
  if (IsSeparator(*path)) {
    Kovan_GUIMenu_MenuPage* focused = Focused();
    if (focused == nullptr) return false;
    out->m_uPage = focused->GetId();
    out->m_uWidget = Kovan_Hash_NameNoCaseContinue(out->m_uPage, path);
    return Kovan_GUIMenu_IsWidgetOfPage(out->m_uPage, out->m_uWidget);
  }
  return *path != '\0' && ResolveNamed(path, out);
}

bool BH_MenuCommand_OpenPage(const char* path, bool, bool help) {
  if (BH_Console_Help(
          help,
          u"Opens a menu page or widget with the given name.\nUse '.\\' for the current menu page, and "
          u"'..\\' "
          u"for the parent menu page.\nPrefix with '-' if you do not want to set the back link - this is not "
          u"set anyway if you are opening the current menu page."))
    return true;
  BH_MenuPath resolved;
  if (!BH_Menu_ResolvePath(path, &resolved) || resolved.m_uPage == 0 ||
      !Kovan_GUIMenu_IsPageLoaded(resolved.m_uPage))
    return true;
  const bool focused = resolved.m_uPage == Kovan_GUIMenu_GetFocusedPageHash();
  // Used only when the page has to be opened; one already open gets the focus and keeps the back
  // link it has.
  const bool setBackLink = !resolved.m_bNoBackLink && !focused;
  if (!Kovan_GUIMenu_IsPageOpen(resolved.m_uPage)) {
    Kovan_GUIMenu_OpenPage(resolved.m_uPage, resolved.m_uWidget, true, setBackLink);
    return true;
  }
  if (!focused) Kovan_GUIMenu_SetFocusedPage(resolved.m_uPage, false);
  Kovan_GUIMenu_MenuPage* page = Kovan_GUIMenu_FindPage(resolved.m_uPage);
  if (resolved.m_uWidget != 0 && page != nullptr) SelectWidget(resolved.m_uWidget, page);
  return true;
}

// The answer is printed to the console; the return value is true whether the page is open or not.
bool BH_MenuCommand_IsPageOpen(const char* path, bool noArgument, bool help) {
  if (BH_Console_Help(help, u"Returns '1' if the specified menu page is open, or '0' if it is not.\n"))
    return true;
  if (noArgument || path == nullptr || path[0] == '\0') {
    if (Kovan_GUIMenu_IsInitialised()) PrintPageList();
    return true;
  }
  BH_MenuPath resolved;
  // A path that does not resolve prints 0 just like a closed page.
  const bool open = BH_Menu_ResolvePath(path, &resolved) && Kovan_GUIMenu_IsPageLoaded(resolved.m_uPage) &&
                    Kovan_GUIMenu_IsPageOpen(resolved.m_uPage);
  Kovan_Console_Printf(open ? u"1" : u"0");
  return true;
}

bool BH_MenuCommand_ClosePage(const char* path, bool, bool help) {
  if (BH_Console_Help(
          help,
          u"Close a menu page with the given name.\nTo close the current menu, use '.'.\nTo close the parent "
          u"menu, use '..'.\nIf you close the parent menu, the current menus back link will be adjusted, "
          u"unless you prefix with '-'."))
    return true;
  BH_MenuPath resolved;
  if (!BH_Menu_ResolvePath(path, &resolved) || !Kovan_GUIMenu_IsPageLoaded(resolved.m_uPage) ||
      !Kovan_GUIMenu_IsPageOpen(resolved.m_uPage))
    return true;
  Kovan_GUIMenu_MenuPage* focused = Focused();
  uint32_t takenBackLink = 0;
  // Only closing the focused page's parent needs this. If C links back to B and B to A, closing B
  // makes C link to A. The link is read before the close because BH_Menu_ClosePageNow clears it.
  if (!resolved.m_bNoBackLink && focused != nullptr && BackLinkOf(focused) == resolved.m_uPage) {
    // The closed page's own back link, past pages that are closed already.
    takenBackLink = BackLinkOf(Kovan_GUIMenu_FindPage(resolved.m_uPage));
    for (int32_t i = 0; i < kCloseAllPasses && takenBackLink != 0 && !Kovan_GUIMenu_IsPageOpen(takenBackLink);
         ++i)
      takenBackLink = BackLinkOf(Kovan_GUIMenu_FindPage(takenBackLink));
  }
  if (BH_Menu_ClosePageNow(resolved.m_uPage) && takenBackLink != 0 && focused != nullptr)
    focused->SetBackLink(takenBackLink, 0);
  return true;
}

bool BH_MenuCommand_CloseAllPages(const char* keep, bool noArgument, bool help) {
  if (BH_Console_Help(help,
                      u"Close all menu pages. Use '.' to close all apart from the currently focused menu."))
    return true;
  if (!Kovan_GUIMenu_IsInitialised()) return true;
  BH_MenuPath kept;
  // The result is not looked at: an unknown name leaves page 0, which keeps nothing extra open,
  // while "./name" with an unknown widget still keeps the focused page.
  if (!noArgument && keep != nullptr && keep[0] != '\0') BH_Menu_ResolvePath(keep, &kept);
  // Each close dispatches messages, which may open further pages, so passes repeat until one
  // closes nothing.
  for (int32_t pass = 0; pass < kCloseAllPasses; ++pass) {
    bool closed = false;
    for (int32_t i = 0; i < Kovan_GUIMenu_GetPageCount(); ++i) {
      Kovan_GUIMenu_MenuPage* page = Kovan_GUIMenu_GetPageByIndex(i);
      if (page == nullptr || page->GetId() == 0 || page->GetId() == kept.m_uPage ||
          !Kovan_GUIMenu_IsPageOpen(page->GetId()) || BH_Menu_IsExcludedFromCloseAll(page->GetId()))
        continue;
      // The call stands before the "or" so that it runs for each page; the other way round, the
      // first success would skip the remaining closes of the pass.
      closed = BH_Menu_ClosePageNow(page->GetId()) || closed;
    }
    if (!closed) break;
  }
  return true;
}

bool BH_MenuCommand_ExcludeFromCloseAll(const char* path, bool, bool help) {
  if (BH_Console_Help(
          help,
          u"Exclude a menu page from CloseAllMenuPages.\nTo exclude the current menu, use blank or '.'."))
    return true;
  BH_MenuPath resolved;
  // A blank path does not resolve and so falls back to the focused page, as does a name that is
  // not found.
  if (!BH_Menu_ResolvePath(path, &resolved) || resolved.m_uPage == 0)
    resolved.m_uPage = Kovan_GUIMenu_IsInitialised() ? Kovan_GUIMenu_GetFocusedPageHash() : 0;
  if (resolved.m_uPage != 0) BH_Menu_ExcludeFromCloseAll(resolved.m_uPage);
  return true;
}

bool BH_MenuCommand_EnsureActiveWidget(int32_t direction, bool, bool help) {
  if (BH_Console_Help(help, u"Ensure we have an active widget.")) return true;
  Kovan_GUIMenu_MenuPage* page = Focused();
  if (page == nullptr) return true;
  Kovan_GUIMenu_Widget* active = page->GetSelected();
  // A selected widget that is not a button is left alone even when unusable; only a missing
  // selection or an unusable button is replaced.
  if (active == nullptr || (IsButton(active) && !IsSelectable(active))) SelectStartupWidget(direction);
  return true;
}

bool BH_MenuCommand_SelectStartupWidget(int32_t direction, bool, bool help) {
  if (BH_Console_Help(
          help, u"Navigate to the first enabled widget from the startup widget, in the specified direction."))
    return true;
  SelectStartupWidget(direction);
  return true;
}

bool BH_MenuCommand_SelectEnabledWidget(int32_t direction, bool, bool help) {
  if (BH_Console_Help(help, u"Navigate to the first enabled widget in the specified direction.")) return true;
  // All four directions are tried from the selected widget before the startup widget is
  // considered.
  if (!BH_Menu_SelectNeighbour(direction, true)) SelectStartupWidget(direction);
  return true;
}

void BH_Menu_FocusChoiceButton(uint32_t n, const char* prefix) {
  Kovan_GUIMenu_MenuPage* page = Focused();
  if (page == nullptr) return;
  char path[256];
  // Prefix "choice" with n 3 gives "/choice3", hashed on from the page's id like a path typed with
  // a leading separator.
  std::snprintf(path, sizeof(path), "/%s%u", prefix, n);
  const uint32_t widget = Kovan_Hash_NameNoCaseContinue(page->GetId(), path);
  // Changes the startup widget only; the current selection stays where it is.
  if (page->HasWidget(widget)) page->SetDefaultWidget(widget);
}

bool BH_Menu_SelectNeighbour(int32_t direction, bool tryOthers) {
  Kovan_GUIMenu_MenuPage* page = Focused();
  Kovan_GUIMenu_Widget* active = page != nullptr ? page->GetSelected() : nullptr;
  // Also covers a missing page, since the selected widget is then null and page is not used below.
  if (!IsNavigable(active)) return false;
  return FindInAnyDirection(active->GetId(), direction, page, active->GetId(), tryOthers);
}

bool BH_Menu_ClosePageNow(uint32_t pageId) {
  Kovan_GUIMenu_MenuPage* page = Kovan_GUIMenu_FindPage(pageId);
  if (page == nullptr || !Kovan_GUIMenu_IsPageOpen(pageId)) return false;
  // Messages already waiting may close the page themselves, and so may the run-out after them;
  // both count as success, and the steps below are then skipped.
  Kovan_GUIMenu_DispatchMessages();
  if (!Kovan_GUIMenu_IsPageOpen(pageId)) return true;
  RunOutTransitions(page);
  if (!Kovan_GUIMenu_IsPageOpen(pageId)) return true;
  if (!Kovan_GUIMenu_ClosePage(pageId)) return false;
  // Cleared once the close is accepted, so a caller that still needs the link must read it
  // beforehand.
  page->SetBackLink(0, 0);
  // The close has to be dispatched before the second run-out, which then has the closing fade to
  // finish.
  Kovan_GUIMenu_DispatchMessages();
  RunOutTransitions(page);
  return true;
}

// Adding a page twice succeeds without a second entry; false means a new page met a full list.
bool BH_Menu_ExcludeFromCloseAll(uint32_t page) {
  if (BH_Menu_IsExcludedFromCloseAll(page)) return true;
  if (g_auExclusions.size() >= kMaxExclusions) return false;
  g_auExclusions.push_back(page);
  return true;
}

// Page 0 is never reported as excluded, whatever the list holds.
bool BH_Menu_IsExcludedFromCloseAll(uint32_t page) {
  return page != 0 && std::find(g_auExclusions.begin(), g_auExclusions.end(), page) != g_auExclusions.end();
}

void BH_Menu_ClearExclusions() { g_auExclusions.clear(); }
