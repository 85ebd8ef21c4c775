#pragma once
// The game's step in the engine's first list, before the renderer starts: the access
// check (always granted here), the game's command-line options ("-language="), and the
// language: the option's, else the first byte of "Misc//language.txt" ('F' French, 'G'
// German, 'I' Italian, 'S' Spanish; anything else, or no file, English), checked
// against the installed menu texts, then the localisation started with it.

#include <cstdint>

void BH_Game_EarlyInit();
// The language file's choice for an index not chosen yet (13); the second English
// variant becomes English; any other index is kept.
int32_t BH_Language_ReadFile(int32_t language);
