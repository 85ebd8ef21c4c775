#pragma once
// The sample menus: the menu text table "Misc\Menu\Menu_en.kvr" (table hash 0x33155F),
// the GUI sound set "GUIMenu\GUIAudio.kvr" (the six GUI sound events, each a short tone
// embedded in the file, and their slots) and the front-end menu file
// "GUIMenu\FE_Main.gui".

#include <vector>

#include "tools/sample/Kovan_SampleContent.h"

std::vector<Kovan_SampleFile> Kovan_SampleContent_BuildMenus();
