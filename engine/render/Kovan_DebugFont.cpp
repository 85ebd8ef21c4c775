/*
 * Loads the tools font and lends it to the debug text as three functions: find, measure and draw.
 * The font's index is cached and checked against its name at each find, so the debug text gets -1
 * once the font has been unloaded.
 */
#include "engine/render/Kovan_DebugFont.h"

#include "engine/files/chunks/Kovan_ChunkDispatcher.h"
#include "engine/render/Kovan_DebugText.h"
#include "engine/render/Kovan_Font.h"
#include "engine/render/Kovan_Texture.h"

namespace {

int32_t g_iDebugFont = -1;

float MeasureInDebugFont(int32_t font, const char* text) {
  Kovan_Font_Select(font);
  return Kovan_Font_GetTextWidthA(text, 1.0f, -1);
}

void DrawInDebugFont(int32_t font, float x, float y, uint32_t colour, const char* text) {
  Kovan_Font_Select(font);
  // Printed through "%s", so percent signs in the text are not taken as format codes.
  Kovan_Font_PrintA(x, y, colour, kKovanFontFormat, "%s", text);
}

// The index stays right only while that font is loaded; a later unload forgets it.
int32_t CurrentDebugFont() {
  if (g_iDebugFont >= 0 && Kovan_Font_FindByName(kKovanDebugFontName) != g_iDebugFont) g_iDebugFont = -1;
  return g_iDebugFont;
}

}  // namespace

void Kovan_DebugText_LoadFont() {
  if (!Kovan_Font_Exists(kKovanDebugFontName)) {
    // The caller's pool is put back after the load, so later textures do not land in the permanent
    // pool.
    const int32_t pool = Kovan_Texture_GetCurrentPool();
    Kovan_Texture_SetCurrentPool(kKovanTexturePoolPermanent);
    Kovan_Resource_LoadFilePlain(kKovanDebugFontFile);
    Kovan_Texture_SetCurrentPool(pool);
  }
  g_iDebugFont = Kovan_Font_FindByName(kKovanDebugFontName);
}

int32_t Kovan_DebugText_GetFont() { return CurrentDebugFont(); }

void Kovan_Font_Init() {
  Kovan_DebugTextFontFunctions functions;
  functions.findDebugFont = CurrentDebugFont;
  functions.measure = MeasureInDebugFont;
  functions.draw = DrawInDebugFont;
  Kovan_DebugText_SetFontFunctions(functions);
}

void Kovan_Font_Shutdown() {
  // The functions are withdrawn before the fonts go, so the debug text cannot reach an unloaded
  // font through them.
  Kovan_DebugText_SetFontFunctions({});
  Kovan_Font_UnloadAll();
  g_iDebugFont = -1;
}
