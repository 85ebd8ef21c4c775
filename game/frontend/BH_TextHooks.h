#pragma once
// The game's text hooks and subtitle style: no glyph substitution, '?' for characters
// without a glyph, no width override, no extra kerning, no icons; subtitles in white in
// the box 0.075, 0.85 to 0.925, 1.0 of the screen, at half size or, where that is
// smaller, with glyphs 3 % of the screen's height.

void BH_Text_InstallHooks();
// The size subtitles are drawn at in the current font on a screen of that height.
float BH_Text_SubtitleSize(float screenHeight);
void BH_Text_RemoveHooks();
