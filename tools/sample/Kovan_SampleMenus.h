#pragma once
// The sample menus: the menu text table "Misc\Menu\Menu_en.kvr" (table hash 0x33155F),
// the GUI sound set "GUIMenu\GUIAudio.kvr" (the six GUI sound events, each a short tone
// embedded in the file, and their slots) and the front-end menu file
// "GUIMenu\FE_Main.gui"; the options' "GUIMenu\FE_Options.gui" (the options page, reached
// from the main menu, leading to the controls page, every action with its two keys, and
// the graphics page, the display modes, with the page asking to keep a new mode); the
// front end's other menu files "FE_Multiplayer.gui", "FE_MP_MENUS.gui" and
// "FE_TRC_Messages.gui", a page each; the loading screens "GUIMenu\Loading.gui" and
// "Loading01.gui", the HUD's "HUD.gui" and "InGame.gui", the pause menu and the level's
// load-out page.

#include <vector>

#include "tools/chunks/Kovan_ChunkWriter.h"
#include "tools/chunks/Kovan_PropertyChunkWriter.h"
#include "tools/gui/Kovan_GuiMenuWriter.h"
#include "tools/sample/Kovan_SampleContent.h"

std::vector<Kovan_SampleFile> Kovan_SampleContent_BuildMenus();

// The front end's pages besides its main menu, into "GUIMenu\FE_ART.gui": the start
// screen (its open command starts the profile flow, its button opens the main menu), the
// mission list ("Button_1".."Button_8" choose missions 1..8), the credits and the widget
// showcase (its "Back" returns to the options).
void Kovan_SampleMenus_AddFrontEndPages(Kovan_ChunkWriter& chunks);

// Every text of the page drawn in a face the page names: its title in the titles' face,
// the rest in `body` (a game font's name). A text naming no face would be drawn in
// whichever face was drawn last, so pages would change face with what came before them.
void Kovan_SampleMenus_NameFaces(Kovan_GuiObjectDesc& page, const char* body);
inline constexpr const char* kKovanSampleTitleFace = "\\fonts\\armalite rifle_36";
inline constexpr const char* kKovanSampleBodyFace = "\\fonts\\Gunplay_24";
inline constexpr const char* kKovanSampleSmallFace = "\\fonts\\Gunplay_18";

// The multiplayer front end's automatch tuning (revision 1: two to eight players, a
// three-second settle).
Kovan_PropertyCategoryDesc Kovan_SampleMenus_AutomatchTuning();
