#pragma once
// The debug font: the tools font file's font, in which flag 0x4 of the debug text prints.

#include <cstdint>

inline constexpr const char* kKovanDebugFontName = "\\fonts\\KovanTools";
inline constexpr const char* kKovanDebugFontFile = "Fonts\\Tools\\ToolsFont.kvr";

// Loads the tools font file into the permanent texture pool unless its font is there,
// then keeps that font's index (or -1) as the debug font.
void Kovan_DebugText_LoadFont();
int32_t Kovan_DebugText_GetFont();
