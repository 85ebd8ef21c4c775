#include "game/frontend/BH_TextHooks.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/audio/dialogue/Kovan_DialogueManager.h"
#include "engine/core/text/Kovan_TextConvert.h"
#include "engine/render/Kovan_Font.h"
#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_RenderSubtitles.h"
#include "game/frontend/BH_ButtonGlyphs.h"

namespace {

constexpr float kSubtitleBox[4] = {0.075f, 0.85f, 0.925f, 1.0f};
// Subtitles at half the font's size, unless that is smaller than this share of the
// screen's height: a small font on a tall screen would be too small to read.
constexpr float kSubtitleScale = 0.5f;
constexpr float kSubtitleHeightShare = 0.03f;
constexpr uint32_t kSubtitleColour = 0xFFFFFFFF;

float SubtitleScale() { return BH_Text_SubtitleSize(static_cast<float>(Kovan_PC_GetBackBufferHeight())); }

void SubtitleBox(const char16_t*, float* box, uint32_t*) {
  for (int i = 0; i < 4; ++i) box[i] = kSubtitleBox[i];
}

// The last dialogue subtitle reported, so that each line is reported once.
std::u16string g_sReportedSubtitle;

// Spoken lines take the game's subtitle style (and are reported on the console output).
bool DrawDialogueSubtitle(const char16_t* text) {
  if (g_sReportedSubtitle != text) {
    g_sReportedSubtitle = text;
    char narrow[512];
    Kovan_Text_WideToNarrow(text, narrow, sizeof(narrow));
    std::printf("dialogue: \"%s\"\n", narrow);
  }
  Kovan_Subtitles_DrawText(text, 1.0f);
  return true;
}

}  // namespace

float BH_Text_SubtitleSize(float screenHeight) {
  const float glyphHeight = Kovan_Font_GetLineHeight();
  if (glyphHeight <= 0.0f || screenHeight <= 0.0f) return kSubtitleScale;
  return std::max(kSubtitleScale, kSubtitleHeightShare * screenHeight / glyphHeight);
}

void BH_Text_InstallHooks() {
  BH_ButtonGlyph_InstallHooks();
  Kovan_SubtitleDrawFunctions subtitles = Kovan_RenderSubtitles_DrawFunctions();
  subtitles.AreSubtitlesOn = [] { return true; };
  subtitles.GetColour = [] { return kSubtitleColour; };
  subtitles.GetBox = SubtitleBox;
  subtitles.GetFont = [] { return -1; };
  subtitles.GetScale = SubtitleScale;
  Kovan_Subtitles_SetDrawFunctions(subtitles);
  Kovan_DialogueHooks dialogue;
  dialogue.drawSubtitle = DrawDialogueSubtitle;
  Kovan_Dialogue_SetHooks(dialogue);
}

void BH_Text_RemoveHooks() {
  Kovan_Font_SetTextHooks({});
  Kovan_Subtitles_SetDrawFunctions({});
  Kovan_Dialogue_SetHooks({});
  g_sReportedSubtitle.clear();
}
