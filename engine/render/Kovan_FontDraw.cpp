/*
 * Turns a text request into a pixel layout and walks it line by line, handing each placed glyph to
 * a drawer. Kovan_FontDraw_Prepare comes first: it fills the layout and records the flags that the
 * measuring calls read. Kovan_FontDraw_Lines then breaks lines with the same size and width as the
 * height measurement, so block and lines agree. The plain drawer ends in Kovan_FontDraw_Glyph,
 * which fills the shared screen quad again for each glyph. The layout keeps a pointer to the text,
 * which must outlive the walk.
 */
#include "engine/render/Kovan_FontDraw.h"

#include <cmath>

#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_Render.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "engine/render/Kovan_Render_ScreenQuad.h"
#include "engine/render/lighting/Kovan_Display.h"

namespace {

constexpr float kUnbounded = 1e30f;
constexpr float kShadowOffsetX = 1.5f, kShadowOffsetY = 1.5f;

uint32_t g_uCurrentFlags = 0;
bool g_bTextAspect = true;

float ScreenWidth() { return static_cast<float>(Kovan_PC_GetBackBufferWidth()); }
float ScreenHeight() { return static_cast<float>(Kovan_PC_GetBackBufferHeight()); }

Kovan_RenderViewport CurrentViewport() {
  const Kovan_RenderCamera* camera = Kovan_RenderCamera_GetCurrent();
  return camera != nullptr ? camera->m_xViewport : Kovan_RenderViewport{};
}

// Converts a position in place; without either flag it is in pixels already. The screen flag wins
// if both are set. For a view with scale 0.5 and offset 0.5 on a 1920 wide screen, x 0.5 becomes
// 1920 * (0.25 + 0.5) = 1440.
void ToPixels(uint32_t flags, float* x, float* y) {
  if ((flags & kKovanFontFractionOfScreen) != 0) {
    *x *= ScreenWidth();
    *y *= ScreenHeight();
  } else if ((flags & kKovanFontFractionOfView) != 0) {
    const Kovan_RenderViewport view = CurrentViewport();
    *x = ScreenWidth() * (view.m_fScaleX * *x + view.m_fOffsetX);
    *y = ScreenHeight() * (view.m_fScaleY * *y + view.m_fOffsetY);
  }
}

// A given clip uses the units of the request's position and is converted with the same flags. The
// display's rectangle is used as it comes.
Kovan_FontRect ClipInPixels(const Kovan_Font_TextDraw& request) {
  if (request.clip == nullptr) {
    const Kovan_PC_HeadRect screen = Kovan_Display_GetTotalRect();
    return {screen.left, screen.top, screen.right, screen.bottom};
  }
  Kovan_FontRect clip = *request.clip;
  ToPixels(request.flags, &clip.left, &clip.top);
  ToPixels(request.flags, &clip.right, &clip.bottom);
  return clip;
}

// Needs blockHeight, so it runs after the measuring. In a rectangle the alignment works inside the
// clip; elsewhere y names the middle or the bottom of the block. A clip from 100 to 300 with a
// block of 60 and y 0 puts a middle block at 100 + 70 = 170.
void PlaceBlock(Kovan_FontLayout* layout) {
  const uint32_t flags = layout->flags;
  const Kovan_FontRect& clip = layout->clip;
  const bool inRect = (flags & kKovanFontInRect) != 0;
  if (inRect) {
    layout->y += clip.top;
    // Wrapped lines are broken to the full clip width, so they start at the clip's left edge and
    // the requested x is dropped.
    layout->x = clip.left + ((flags & kKovanFontWrap) != 0 ? 0.0f : layout->x);
  }
  const float clipHeight = clip.bottom - clip.top;
  if ((flags & kKovanFontMiddle) != 0) {
    layout->y += inRect ? (clipHeight - layout->blockHeight) / 2 : -layout->blockHeight / 2;
  } else if ((flags & kKovanFontBottom) != 0) {
    layout->y += inRect ? clipHeight - layout->blockHeight : -layout->blockHeight;
  }
}

// Asked for each line, because the alignment depends on that line's width. In a clip from 50 to
// 450, a line of 100 starts at 50 + 150 = 200 when centred and at 350 when right aligned. Centring
// wins over right alignment.
float LineStartX(const Kovan_FontLayout& layout, float lineWidth) {
  const bool inRect = (layout.flags & kKovanFontInRect) != 0;
  const float clipWidth = layout.clip.right - layout.clip.left;
  if ((layout.flags & kKovanFontCentre) != 0)
    return inRect ? layout.x + (clipWidth - lineWidth) / 2 : layout.x - lineWidth / 2;
  if ((layout.flags & kKovanFontRight) != 0) return inRect ? clipWidth - lineWidth + layout.x : layout.x - lineWidth;
  return layout.x;
}

// The spare width of a justified line, handed out at the blanks that end its words.
struct Justification {
  bool on = false;
  float spare = 0.0f;
  int32_t words = 0;

  float AtBlank() {
    if (!on) return 0.0f;
    // A line of n words has n - 1 gaps, so the count drops first. Four words with 10 spare pixels
    // get 3, then round(7 / 2) = 4, then the remaining 3. Whole steps keep glyphs from gaining a
    // fraction of a pixel, and the last gap takes up the rounding.
    --words;
    const float amount = words > 1 ? std::round(spare / static_cast<float>(words)) : std::trunc(spare);
    spare -= amount;
    return amount;
  }
};

// The quad is clipped in layout space and then moved by half a pixel, so that pixel
// centres fall on texel centres: a glyph at a whole pixel shows exactly its bitmap.
void SetGlyphQuad(Kovan_Render_ScreenQuad& quad, const Kovan_FontRect& clip, float x, float y, float width,
                  float height, uint32_t colour) {
  quad.corners[0].colour = colour;
  quad.SetRectClipped(x, y, width, height, clip.left, clip.top, clip.right, clip.bottom);
  for (Kovan_Render_ScreenQuadCorner& corner : quad.corners) {
    corner.x -= 0.5f;
    corner.y -= 0.5f;
  }
}

}  // namespace

uint32_t Kovan_FontDraw_CurrentFlags() { return g_uCurrentFlags; }
float Kovan_FontDraw_TextAspect() { return g_bTextAspect ? Kovan_PC_GetTextAspect() : 1.0f; }

// Fills the layout in order of dependence: size, position and clip, then the heights measured with
// them, then the placement. Returns false without a usable font or text, or with an empty clip.
bool Kovan_FontDraw_Prepare(const Kovan_Font_TextDraw& request, Kovan_FontLayout* layout) {
  const Kovan_Font* font = Kovan_Font_GetCurrent();
  if (!Kovan_Font_IsTextAvailable() || request.text == nullptr || font == nullptr) return false;
  // Set before the measuring below, which reads these flags through Kovan_Font_GetCharWidth. They
  // stay in force after the call, even when the clip is refused.
  g_uCurrentFlags = request.flags;
  layout->text = request.text;
  layout->colour = request.colour;
  layout->flags = request.flags;
  // Kept apart from the scaled size because icons are drawn without the font's scale. Size 2, an
  // icon scale of 1.5 and a font scale of 0.5 give 3 here and 1.5 for glyphs.
  layout->unscaledSize = request.size * Kovan_Font_IconScale(request.text);
  layout->size = layout->unscaledSize * font->m_fScale;
  layout->x = request.x;
  layout->y = request.y;
  ToPixels(request.flags, &layout->x, &layout->y);
  layout->clip = ClipInPixels(request);
  const Kovan_FontRect& clip = layout->clip;
  // Written as a negated comparison so that a NaN edge is refused as well.
  if (!(clip.right - clip.left > 0.0f) || !(clip.bottom - clip.top > 0.0f)) return false;
  layout->lineHeight = font->m_fHeight * Kovan_FontDraw_TextAspect() * layout->size;
  layout->lineAdvance = layout->lineHeight * request.spacing;
  layout->blockHeight = Kovan_Font_MeasureTextHeight(request.text, request.flags, layout->lineHeight,
                                                     clip.right - clip.left, layout->size, layout->lineAdvance);
  PlaceBlock(layout);
  return true;
}

// Returns whether the drawer drew at least once. cursorAfter is the index of the character that a
// '_' follows, or -1 for no cursor.
bool Kovan_FontDraw_Lines(const Kovan_FontLayout& layout, Kovan_FontGlyphDrawer drawer, void* context,
                          int32_t cursorAfter) {
  const Kovan_Font* font = Kovan_Font_GetCurrent();
  const uint32_t flags = layout.flags;
  const float clipWidth = layout.clip.right - layout.clip.left;
  const float wrap = (flags & kKovanFontWrap) != 0 ? clipWidth : kUnbounded;
  int32_t count = 0;
  while (layout.text[count] != 0) ++count;
  bool drew = false;
  float y = layout.y;
  const char16_t* start = layout.text;
  for (;;) {
    const Kovan_FontLine line = Kovan_Font_BreakLine(start, wrap, layout.size);
    // Lines wholly above or below the clip are still broken, since the next start depends on them,
    // but their glyphs are not placed.
    if (y <= layout.clip.bottom && y + layout.lineHeight >= layout.clip.top) {
      Justification justify;
      // Lines that end a paragraph stay ragged: neither the last line nor one before a newline is
      // stretched. A single word has no gap to stretch.
      justify.on = (flags & kKovanFontJustify) != 0 && line.words > 1 && *line.next != 0 && !line.endsWithNewline;
      justify.spare = clipWidth - line.width;
      justify.words = line.words;
      Kovan_FontGlyphPlace place;
      place.count = count;
      place.lineStart = static_cast<int32_t>(start - layout.text);
      place.lineEnd = static_cast<int32_t>(line.end - layout.text);
      place.y = y;
      float pen = LineStartX(layout, line.width);
      char16_t previous = 0;
      // Kerns against the previous character and offers the glyph at the pen; the caller adds the
      // glyph's width. With the measure-only flag the drawer is not called, so the result stays
      // false.
      const auto offer = [&](char16_t c, int32_t index, bool cursor) {
        if (previous != 0) pen += Kovan_Font_KerningWith(flags, previous, c, layout.size);
        place.character = c;
        place.x = pen;
        place.index = index;
        place.cursor = cursor;
        if ((flags & kKovanFontMeasureOnly) == 0 && drawer(layout, place, context)) drew = true;
      };
      // Once the pen is past the right edge the rest of the line is skipped.
      for (const char16_t* p = start; p < line.end && pen <= layout.clip.right; ++p) {
        const char16_t c = *p;
        // A character without a glyph leaves the pen and the previous character alone, so its
        // neighbours are kerned as a pair.
        if (c == u'\n' || Kovan_Font_FindGlyph(font, c, flags, nullptr) == nullptr) continue;
        // Only the first blank after a word takes a share, since the gaps are counted by words and
        // not by blanks.
        if (c == u' ' && previous != 0 && previous != u' ') pen += justify.AtBlank();
        const int32_t index = static_cast<int32_t>(p - layout.text);
        offer(c, index, false);
        pen += Kovan_Font_CharWidthWith(flags, c, layout.size);
        previous = c;
        if (index == cursorAfter) {
          // The cursor's kerning moves the pen, so it is put back and the text after the cursor
          // stays where it would be without one.
          const float keep = pen;
          offer(u'_', index + 1, true);
          pen = keep;
        }
      }
      // Kerned like any other character, which matches the width that Kovan_Font_BreakLine allowed
      // for it.
      if (line.hyphen) offer(u'-', place.lineEnd, false);
    }
    y += layout.lineAdvance;
    // Tested on the next start, so a trailing newline opens no further line, while empty text
    // still passes through the loop once.
    if (*line.next == 0) break;
    start = line.next;
  }
  return drew;
}

bool Kovan_FontDraw_Glyph(const Kovan_FontLayout& layout, char16_t character, float x, float y, uint32_t colour) {
  const Kovan_Font* font = Kovan_Font_GetCurrent();
  const Kovan_Font_Page* page = nullptr;
  const Kovan_Font_Glyph* glyph = Kovan_Font_FindGlyph(font, character, layout.flags, &page);
  if (glyph == nullptr) return false;
  if (page == nullptr) {
    // Only the substitution hook answers without a page: an icon.
    const Kovan_FontTextHooks& hooks = Kovan_Font_GetTextHooks();
    return hooks.drawIcon != nullptr && hooks.drawIcon(glyph, x, y, layout.unscaledSize, colour, layout.flags);
  }
  // Both sizes are divisors below.
  if (page->m_uTextureWidth == 0 || page->m_uTextureHeight == 0) return false;
  const float width = glyph->m_fWidth * layout.size;
  const float height = Kovan_FontDraw_TextAspect() * font->m_fHeight * layout.size;
  const Kovan_FontRect& clip = layout.clip;
  // Drops glyphs outside the clip before the shared quad is touched. The test covers the glyph
  // only, so its shadow goes with it.
  if (x > clip.right || y > clip.bottom || x + width < clip.left || y + height < clip.top) return false;
  Kovan_Render_ScreenQuad& quad = Kovan_Render_GetSharedScreenQuad();
  quad.textureSlot = page->m_iTextureSlot;
  quad.blendPreset = Kovan_Font_GetBlendMode();
  quad.combinePreset = 0;
  // Texture coordinates are shares of the page: a glyph 16 wide on a page 256 wide takes 0.0625.
  // The text aspect stretches the height on screen but not the part of the page that is read.
  const float uWidth = glyph->m_fWidth / static_cast<float>(page->m_uTextureWidth);
  const float vHeight = font->m_fHeight / static_cast<float>(page->m_uTextureHeight);
  if ((layout.flags & (kKovanFontShadow | kKovanFontFaintShadow)) != 0) {
    const float share = (layout.flags & kKovanFontFaintShadow) != 0 ? 64.0f : 160.0f;
    // The shadow is black and fades with the text: full alpha gives 160, or 64 when faint, and
    // alpha 128 gives 80. If both shadow flags are set, the faint one wins.
    const uint32_t alpha = static_cast<uint32_t>(std::lround(static_cast<float>(colour >> 24) / 255.0f * share));
    quad.SetUVRect(glyph->m_fU, glyph->m_fV, uWidth, vHeight);
    SetGlyphQuad(quad, clip, x + kShadowOffsetX, y + kShadowOffsetY, width, height, alpha << 24);
    quad.Draw(false);
  }
  // The shadow pass used the same quad, so coordinates and rectangle are set again. Drawing the
  // glyph second puts it over its shadow.
  quad.SetUVRect(glyph->m_fU, glyph->m_fV, uWidth, vHeight);
  SetGlyphQuad(quad, clip, x, y, width, height, colour);
  quad.Draw(true);
  return true;
}

// Brings a measured height back to the caller's units: with the screen flag, 270 pixels on a 1080
// high screen give 0.25. Without a fraction flag pixels are returned.
float Kovan_FontDraw_ToCallerHeight(float height, uint32_t flags) {
  if ((flags & kKovanFontFractionOfView) != 0) {
    const Kovan_RenderViewport view = CurrentViewport();
    return (height - view.m_fOffsetY * ScreenHeight()) / (view.m_fScaleY * ScreenHeight());
  }
  if ((flags & kKovanFontFractionOfScreen) != 0) return height / ScreenHeight();
  return height;
}

// The same for widths: with the screen flag, 480 pixels on a 1920 wide screen give 0.25.
float Kovan_FontDraw_ToCallerWidth(float width, uint32_t flags) {
  if ((flags & kKovanFontFractionOfView) != 0) {
    const Kovan_RenderViewport view = CurrentViewport();
    return (width - view.m_fOffsetX * ScreenWidth()) / (view.m_fScaleX * ScreenWidth());
  }
  if ((flags & kKovanFontFractionOfScreen) != 0) return width / ScreenWidth();
  return width;
}

namespace {

// Gives each glyph the layout's colour and position unchanged, and needs no context.
bool DrawPlain(const Kovan_FontLayout& layout, const Kovan_FontGlyphPlace& place, void*) {
  return Kovan_FontDraw_Glyph(layout, place.character, place.x, place.y, layout.colour);
}

}  // namespace

bool Kovan_Font_DrawText(const Kovan_Font_TextDraw& request) {
  Kovan_FontLayout layout;
  if (!Kovan_FontDraw_Prepare(request, &layout)) return false;
  // The -1 matches no character index, so plain text never shows a cursor.
  return Kovan_FontDraw_Lines(layout, DrawPlain, nullptr, -1);
}
