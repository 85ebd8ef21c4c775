/*
 * Gives the optional view operations neutral defaults, so a view overrides just those it supports:
 * setters ignore their arguments, getters answer 0, and SetFont answers false because no font was
 * taken.
 */
#include "engine/app/console/Kovan_ConsoleView.h"

void Kovan_ConsoleView::SetNotifyLines(int32_t, bool) {}
float Kovan_ConsoleView::GetFontScale() const { return 0.0f; }
float Kovan_ConsoleView::GetBorder() const { return 0.0f; }
void Kovan_ConsoleView::SetBackground(int32_t) {}
void Kovan_ConsoleView::SetBackgroundColour(uint32_t) {}
bool Kovan_ConsoleView::SetFont(int32_t) { return false; }
void Kovan_ConsoleView::SetFontName(const char*) {}
float Kovan_ConsoleView::GetHeight() const { return 0.0f; }
int32_t Kovan_ConsoleView::GetScroll() const { return 0; }
void Kovan_ConsoleView::SetScroll(int32_t) {}
