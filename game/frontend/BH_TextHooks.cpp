#include "game/frontend/BH_TextHooks.h"

#include "engine/render/Kovan_Font.h"
#include "engine/render/Kovan_RenderSubtitles.h"
#include "game/frontend/BH_ButtonGlyphs.h"

namespace {

constexpr float kSubtitleBox[4] = {0.075f, 0.85f, 0.925f, 1.0f};
constexpr float kSubtitleScale = 0.5f;
constexpr uint32_t kSubtitleColour = 0xFFFFFFFF;

void SubtitleBox(const char16_t*, float* box, uint32_t*) {
  for (int i = 0; i < 4; ++i) box[i] = kSubtitleBox[i];
}

}  // namespace

void BH_Text_InstallHooks() {
  BH_ButtonGlyph_InstallHooks();
  Kovan_SubtitleDrawFunctions subtitles = Kovan_RenderSubtitles_DrawFunctions();
  subtitles.AreSubtitlesOn = [] { return true; };
  subtitles.GetColour = [] { return kSubtitleColour; };
  subtitles.GetBox = SubtitleBox;
  subtitles.GetFont = [] { return -1; };
  subtitles.GetScale = [] { return kSubtitleScale; };
  Kovan_Subtitles_SetDrawFunctions(subtitles);
}

void BH_Text_RemoveHooks() {
  Kovan_Font_SetTextHooks({});
  Kovan_Subtitles_SetDrawFunctions({});
}
