#pragma once
// Where the menus meet the renderer: the GUI's text table answered by the renderer's
// bitmap fonts, and the device's report of its back buffer, from which the GUI takes its
// authored screen size. The menu manager's init installs both (the fonts only when no
// other text table was installed first) and its shutdown removes them.

#include "engine/gui/Kovan_GUIMenuDraw.h"

// The text table of the fonts: a request's font is selected at scale 1 first (-1 keeps
// the current font), its box is the clip rectangle, its blend preset holds while drawing.
const Kovan_GUIMenu_TextLink& Kovan_GUIMenu_FontTextLink();

void Kovan_GUIMenu_LinkRenderer();
void Kovan_GUIMenu_UnlinkRenderer();
// What the device reports on creation and every reset (also taken at once when the
// device already exists): the back buffer size, and the authored size (width, height);
// a changed back buffer lays the open pages out again.
void Kovan_GUIMenu_OnDeviceScreenSize(float width, float height);
