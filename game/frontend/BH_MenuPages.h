#pragma once
// The front end's page commands: menu files name pages and widgets by path, and these
// open, close and navigate them through the GUI. A path is an optional '-' (do not set
// the back link) and then "." (the focused page), ".." (its back-link page), "./name" or
// "../name" (a widget of one of them), "/name" (a widget of the focused page), or the
// name of any loaded page or widget.

#include <cstdint>

struct BH_MenuPath {
  uint32_t m_uPage = 0;
  uint32_t m_uWidget = 0;
  bool m_bNoBackLink = false;
};
// False when the focused page, a back link or the named object is missing.
bool BH_Menu_ResolvePath(const char* path, BH_MenuPath* out);

bool BH_MenuCommand_OpenPage(const char* path, bool noArgument, bool help);
bool BH_MenuCommand_IsPageOpen(const char* path, bool noArgument, bool help);
bool BH_MenuCommand_ClosePage(const char* path, bool noArgument, bool help);
bool BH_MenuCommand_CloseAllPages(const char* keep, bool noArgument, bool help);
bool BH_MenuCommand_ExcludeFromCloseAll(const char* path, bool noArgument, bool help);
bool BH_MenuCommand_EnsureActiveWidget(int32_t direction, bool noArgument, bool help);
bool BH_MenuCommand_SelectStartupWidget(int32_t direction, bool noArgument, bool help);
bool BH_MenuCommand_SelectEnabledWidget(int32_t direction, bool noArgument, bool help);

// The focused page's widget "/<prefix><n>" becomes its startup widget.
void BH_Menu_FocusChoiceButton(uint32_t n, const char* prefix);
bool BH_Menu_SelectNeighbour(int32_t direction, bool tryOthers);
// Closes the page at once (transitions of a fast-closing page run out); false when it
// is not open or the close is refused.
bool BH_Menu_ClosePageNow(uint32_t page);
bool BH_Menu_ExcludeFromCloseAll(uint32_t page);
bool BH_Menu_IsExcludedFromCloseAll(uint32_t page);
// Pages closed by nothing but themselves; emptied between tests.
void BH_Menu_ClearExclusions();
