#pragma once
// The renderer's half of the subtitle drawing: text in the font table's fonts inside the
// subtitle box, and the batch flush. The game adds its style (box, scale, colour, switch).

#include "engine/files/text/Kovan_Subtitles.h"

Kovan_SubtitleDrawFunctions Kovan_RenderSubtitles_DrawFunctions();
