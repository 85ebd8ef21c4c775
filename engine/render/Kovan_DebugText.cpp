/*
 * Formats debug text, shifts it for right or centre alignment and prints it either through the
 * installed font functions or as one textured quad per character. Positions and widths stay in
 * cells of 10 by 14 pixels until just before drawing. The tools texture index is shared by all
 * grid prints, so the texture has to be registered before the grid can show its glyphs.
 */
#include "engine/render/Kovan_DebugText.h"

#include <cmath>
#include <cstdarg>
#include <cstring>

#include "engine/core/text/Kovan_Format.h"
#include "engine/render/Kovan_PC_RenderStates.h"
#include "engine/render/Kovan_Render.h"
#include "engine/render/Kovan_Render_ScreenQuad.h"
#include "engine/render/Kovan_Texture.h"

namespace {

constexpr int32_t kTextBuffer = 256;
constexpr float kCellWidth = 10.0f, kCellHeight = 14.0f;
// These are 10/256 and 14/256: a glyph covers 10 by 14 texels of its 16-texel cell, one texel per
// pixel.
constexpr float kGlyphWidthUV = 0.0390625f, kGlyphHeightUV = 0.0546875f;

int32_t g_iToolsTexture = -1;
Kovan_DebugTextFontFunctions g_xFont;

int32_t DebugFont() { return g_xFont.findDebugFont != nullptr ? g_xFont.findDebugFont() : -1; }

void DrawGrid(const char* text, float x, float y, uint32_t colour) {
  if (Kovan_Render_GetSwitches().m_bWireframe) Kovan_PC_RequestWireframe(false);
  Kovan_Render_ScreenQuad& quad = Kovan_Render_GetSharedScreenQuad();
  quad.textureSlot = g_iToolsTexture;
  quad.blendPreset = 1;
  quad.corners[0].colour = colour;
  float left = std::round(x) - 0.5f;
  const float top = std::round(y) - 0.5f;
  for (const char* c = text; *c != '\0'; ++c, left += kCellWidth) {
    if (*c == ' ') continue;
    const int32_t code = static_cast<int8_t>(*c);
    // The low four bits pick the column and the rest the row: 'A' is 65, so column 1 and row 4,
    // and with the one-texel inset u = 17/256 and v = 65/256.
    const float u = static_cast<float>((code & 15) * 16 + 1) / 256.0f;
    const float v = static_cast<float>((code >> 4) * 16 + 1) / 256.0f;
    quad.SetRect(left, top, kCellWidth, kCellHeight);
    quad.SetUVRect(u, v, kGlyphWidthUV, kGlyphHeightUV);
    quad.Draw(true);
  }
}

}  // namespace

void Kovan_DebugText_LoadToolsTexture() {
  Kovan_TextureRegistration registration;
  registration.m_pName = "\\tools\\font.dds";
  registration.m_iPool = kKovanTexturePoolPermanent;
  g_iToolsTexture = Kovan_Texture_Register(registration);
}

bool Kovan_DebugText_IsToolsTextureLoaded() { return g_iToolsTexture != -1; }
int32_t Kovan_DebugText_GetToolsTexture() { return g_iToolsTexture; }
void Kovan_DebugText_Forget() { g_iToolsTexture = -1; }

void Kovan_DebugText_Print(float column, float row, uint32_t colour, uint32_t flags, const char* format, ...) {
  char text[kTextBuffer];
  va_list arguments;
  va_start(arguments, format);
  Kovan_String_FormatV(text, format, kTextBuffer, true, arguments);
  va_end(arguments);
  // In the grid "FPS 60" is 6 cells wide, so column 40 becomes 34 with the right flag or 37 with
  // the centre flag; right wins when both are set.
  if (flags != 0) {
    const float width = Kovan_DebugText_GetWidth(text, flags);
    if ((flags & kKovanDebugTextRight) != 0) {
      column -= width;
    } else if ((flags & kKovanDebugTextCentre) != 0) {
      column -= width * 0.5f;
    }
  }
  const float x = column * kCellWidth, y = row * kCellHeight;
  const int32_t font = (flags & kKovanDebugTextFont) != 0 ? DebugFont() : -1;
  if (font >= 0 && g_xFont.draw != nullptr) {
    g_xFont.draw(font, std::round(x), std::round(y), colour, text);
    return;
  }
  DrawGrid(text, x, y, colour);
}

float Kovan_DebugText_GetWidth(const char* text, uint32_t flags) {
  if (text == nullptr) return 0.0f;
  const int32_t font = (flags & kKovanDebugTextFont) != 0 ? DebugFont() : -1;
  // The font's pixel width times a tenth gives 10-pixel cells, the unit in which Print shifts its
  // column.
  if (font >= 0 && g_xFont.measure != nullptr) return g_xFont.measure(font, text) * 0.1f;
  float count = 0.0f;
  for (const char* c = text; *c != '\0'; ++c) count += 1.0f;
  return count;
}

int32_t Kovan_DebugText_CountLines(const char* text) {
  if (text == nullptr) return 0;
  // Starts at 1, so an empty string has one line, and a trailing newline adds another.
  int32_t lines = 1;
  for (const char* c = text; *c != '\0'; ++c)
    if (*c == '\n') ++lines;
  return lines;
}

// The factors are 1/10 and 1/14, the inverse of the cell size: pixel (100, 28) becomes cell (10,
// 2).
void Kovan_DebugText_PixelsToCells(float* x, float* y) {
  *x *= 0.1f;
  *y *= 0.071428575f;
}

int32_t Kovan_DebugText_FormattedLength(const char* format, ...) {
  char text[kTextBuffer];
  va_list arguments;
  va_start(arguments, format);
  Kovan_String_FormatV(text, format, kTextBuffer, true, arguments);
  va_end(arguments);
  // The terminator is counted, so "abc" gives 4; the text is formatted into a buffer of the same
  // size as in Print.
  return static_cast<int32_t>(std::strlen(text)) + 1;
}

void Kovan_DebugText_SetFontFunctions(const Kovan_DebugTextFontFunctions& functions) { g_xFont = functions; }
