#pragma once
// The layout that drawing, animated drawing and measuring in a rectangle share: a draw
// request turned into pixels (size with its prefix and the font's scale, the clip
// rectangle, the start of the block after its alignment), and the walk over its lines
// that hands every glyph, at its pen position, to a glyph drawer.

#include <cstdint>

#include "engine/render/Kovan_Font.h"

struct Kovan_FontLayout {
  const char16_t* text = nullptr;
  Kovan_FontRect clip;
  float x = 0.0f, y = 0.0f;
  float size = 1.0f;          // with the prefix and the font's scale
  float unscaledSize = 1.0f;  // with the prefix only (the icon hook's size)
  float lineHeight = 0.0f, lineAdvance = 0.0f, blockHeight = 0.0f;
  uint32_t colour = 0;
  uint32_t flags = 0;
};

struct Kovan_FontGlyphPlace {
  char16_t character = 0;
  float x = 0.0f, y = 0.0f;
  int32_t index = 0, count = 0;          // in the whole text
  int32_t lineStart = 0, lineEnd = 0;    // index range of the glyph's line
  bool cursor = false;
};

// Draws one glyph of the walk; whether anything was drawn.
using Kovan_FontGlyphDrawer = bool (*)(const Kovan_FontLayout& layout, const Kovan_FontGlyphPlace& place,
                                       void* context);

// False when there is nothing to lay out (no text, no font, an empty clip rectangle).
// Sets the current colour and flags of the draw in progress.
bool Kovan_FontDraw_Prepare(const Kovan_Font_TextDraw& request, Kovan_FontLayout* layout);
// Walks the lines; with cursorAfter >= 0 an '_' is offered as the cursor right after the
// character of that index.
bool Kovan_FontDraw_Lines(const Kovan_FontLayout& layout, Kovan_FontGlyphDrawer drawer, void* context,
                          int32_t cursorAfter);
// A font glyph (or the icon hook's) at the pen in the colour, clipped, with its shadow.
bool Kovan_FontDraw_Glyph(const Kovan_FontLayout& layout, char16_t character, float x, float y, uint32_t colour);

uint32_t Kovan_FontDraw_CurrentFlags();
float Kovan_FontDraw_TextAspect();
// A measured height or width back in the caller's convention (fractions with 0x1, 0x10).
float Kovan_FontDraw_ToCallerHeight(float height, uint32_t flags);
float Kovan_FontDraw_ToCallerWidth(float width, uint32_t flags);

const Kovan_FontTextHooks& Kovan_Font_GetTextHooks();
int32_t Kovan_Font_GetBlendMode();
float Kovan_Font_CharWidthWith(uint32_t flags, char16_t character, float size);
float Kovan_Font_KerningWith(uint32_t flags, char16_t first, char16_t second, float size);
