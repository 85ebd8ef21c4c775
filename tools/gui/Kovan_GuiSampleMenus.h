#pragma once
// The sample menus: a front-end page of a title, two buttons, a check box and a group
// with their fade templates, the GUI sound set, and generated pages of many widgets for
// the benchmarks. The sample content, the fuzz seeds and the benchmarks share them.

#include <cstdint>

#include "tools/gui/Kovan_GuiMenuWriter.h"

// "UIAN" fades, one "UIMP" page named "FE_Main" and its options page "FE_Options".
void Kovan_GuiSample_AddFrontEnd(Kovan_ChunkWriter& chunks);
// The description of the front-end page alone.
Kovan_GuiObjectDesc Kovan_GuiSample_FrontEndPage();
// A page of `widgets` buttons in a grid, each with a text label.
Kovan_GuiObjectDesc Kovan_GuiSample_WidePage(const std::string& name, int32_t widgets);
// "UIAU": the six GUI sounds, from the sound event names "GUI_Move" ... "GUI_Pointer".
void Kovan_GuiSample_AddSounds(Kovan_ChunkWriter& chunks);
