#pragma once
// The game's text hooks and subtitle style: no glyph substitution, '?' for characters
// without a glyph, no width override, no extra kerning, no icons; subtitles in white at
// half size in the box 0.075, 0.85 to 0.925, 1.0 of the screen.

void BH_Text_InstallHooks();
void BH_Text_RemoveHooks();
