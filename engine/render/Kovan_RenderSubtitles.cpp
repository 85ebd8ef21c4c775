/*
 * Fills the subtitle drawing's function table with the renderer's font selection, clipped text and
 * batch flush.
 */
#include "engine/render/Kovan_RenderSubtitles.h"

#include "engine/render/Kovan_Font.h"
#include "engine/render/Kovan_PC_Render.h"

namespace {

void DrawInBox(const char16_t* text, const float* box, float x, float y, float lineSpacing, float scale,
               uint32_t colour, uint32_t flags) {
  // The box must hold four floats. The clip rectangle is a local, so its address is good only
  // during the draw call.
  const Kovan_FontRect clip{box[0], box[1], box[2], box[3]};
  Kovan_Font_DrawText({text, &clip, x, y, lineSpacing, scale, colour, flags});
}

}  // namespace

Kovan_SubtitleDrawFunctions Kovan_RenderSubtitles_DrawFunctions() {
  Kovan_SubtitleDrawFunctions functions = {};
  functions.SelectFont = [](int32_t font) { Kovan_Font_Select(font); };
  functions.DrawText = DrawInBox;
  functions.FlushBatches = Kovan_PC_FlushBatches;
  return functions;
}
