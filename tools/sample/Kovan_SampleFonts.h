#pragma once
// The sample game's fonts, rasterised when the content is built from the DejaVu TrueType
// fonts of the Debian package fonts-dejavu-core: the game font table's fonts and the busy
// screen's (DejaVu Sans and Sans Bold), the common container's sample font, and the tools
// font in which the debug text and the console print (DejaVu Sans Mono), as a bitmap font
// and as the debug text's grid.

#include <string>
#include <vector>

#include "tools/fonts/Kovan_FontBuilder.h"

inline constexpr const char* kKovanSampleFontPackage = "fonts-dejavu-core";

// Whether every font rasterises; false with a line naming the file and its package.
bool Kovan_SampleFonts_Check(std::string* error);
// The designs have no pages when their font cannot be rasterised.
// "Gunplay_18", "Gunplay_24", "armalite rifle_36" and "Busy_cohugyj": printable ASCII.
std::vector<Kovan_FontDesign> Kovan_SampleFonts_GameDesigns();
// "sample": 'A'..'C', 24 pixels high.
Kovan_FontDesign Kovan_SampleFonts_SampleDesign();
// "KovanTools": printable ASCII, 14 pixels high, every glyph as wide.
Kovan_FontDesign Kovan_SampleFonts_ToolsDesign();
