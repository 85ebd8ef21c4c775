#pragma once
// Debug text on a fixed grid of 10 x 14-pixel cells, drawn one quad per character from
// the tools font texture ("\tools\font.dds", a 16 x 16 grid of 16-pixel cells), or
// through the debug font when flag 0x4 asks for it and one is loaded.

#include <cstdint>

inline constexpr uint32_t kKovanDebugTextRight = 0x1;
inline constexpr uint32_t kKovanDebugTextCentre = 0x2;
inline constexpr uint32_t kKovanDebugTextFont = 0x4;

void Kovan_DebugText_LoadToolsTexture();
bool Kovan_DebugText_IsToolsTextureLoaded();
int32_t Kovan_DebugText_GetToolsTexture();
// Forgets the texture and the debug font (their slots went with the registry).
void Kovan_DebugText_Forget();
void Kovan_DebugText_Print(float column, float row, uint32_t colour, uint32_t flags, const char* format, ...);
float Kovan_DebugText_GetWidth(const char* text, uint32_t flags);
int32_t Kovan_DebugText_CountLines(const char* text);
void Kovan_DebugText_PixelsToCells(float* x, float* y);
int32_t Kovan_DebugText_FormattedLength(const char* format, ...);

// The debug font's drawing and measuring, installed by the fonts; without them flag 0x4
// falls back to the grid.
struct Kovan_DebugTextFontFunctions {
  int32_t (*findDebugFont)() = nullptr;  // -1 when none is loaded
  float (*measure)(int32_t font, const char* text) = nullptr;
  void (*draw)(int32_t font, float x, float y, uint32_t colour, const char* text) = nullptr;
};
void Kovan_DebugText_SetFontFunctions(const Kovan_DebugTextFontFunctions& functions);
