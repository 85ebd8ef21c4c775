#pragma once
// Game-pad buttons drawn as pictures inside texts. Texts carry private-use code points:
// 0xE801..0xE836 are icons (one picture each, a tile of "graphics/btn_pc.kvr"), and
// 0xE900..0xE916 are actions, each an alias of an icon. The font asks these hooks first;
// a code without a loaded picture is no button glyph, and the font draws its '?'.

#include <cstdint>

inline constexpr int32_t kBHButtonIcons = 52;
inline constexpr int32_t kBHButtonAliases = 23;

// The icon code a code point draws (an action's icon, or the icon itself), whose
// picture is loaded; 0 when the code is no button glyph.
char16_t BH_ButtonGlyph_Resolve(char16_t code);
// Looks up the icons' tiles after loading the icon container (once, at boot, in the
// permanent pool); false when the container is missing.
bool BH_ButtonGlyph_LoadIcons();
// Takes the icons' tiles from the tile table as it is.
void BH_ButtonGlyph_FindTiles();
// The font's hooks for the glyphs.
void BH_ButtonGlyph_InstallHooks();
// The text of a control action's input (0..20): with a pad of the kind the game shows
// (and not keys only) its button's code point, else the name of its primary key. The
// characters written.
int32_t BH_Controls_GetActionInputText(int32_t action, char16_t* out, int32_t capacity, bool keysOnly);
// The pad-button code point that stands for an action (0..20) in texts; 0 for another.
char16_t BH_Controls_GetActionGlyph(int32_t action);
