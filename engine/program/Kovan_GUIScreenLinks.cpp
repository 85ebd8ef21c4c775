/*
 * Gives the renderer the menus' size, offset and resize functions as one table; Remove replaces
 * that table with an empty one.
 */
#include "engine/program/Kovan_GUIScreenLinks.h"

#include "engine/gui/Kovan_GUIMenuManager.h"
#include "engine/render/Kovan_Render.h"

void Kovan_GUIScreenLinks_Install() {
  Kovan_Render_NeighbourFunctions functions;
  functions.setGuiScreenSize = Kovan_GUIMenu_SetScreenSize;
  functions.setGuiScreenOffset = Kovan_GUIMenu_SetScreenOffset;
  functions.onGuiScreenResized = Kovan_GUIMenu_OnScreenResized;
  Kovan_Render_SetNeighbourFunctions(functions);
}

void Kovan_GUIScreenLinks_Remove() { Kovan_Render_SetNeighbourFunctions({}); }
