#pragma once
// The command-line option "-language=<name>": the long names of the engine's thirteen
// languages, accepted only for a language whose menu container
// "misc\menu\Menu_<code>.kvr" is installed (English and American stand in for each
// other). The setting stays 13 (not given) until an accepted option sets it.

#include <cstdint>

inline constexpr int32_t kBHLanguageNotGiven = 13;

int32_t BH_Language_GetSetting();
void BH_Language_SetSetting(int32_t language);
// Splits the text into tokens (blanks and tabs between; a token in double quotes runs to
// the closing quote; at most 255 characters of a token count) and hands each, but the
// first when skipFirst is true, to BH_Language_ParseOption.
void BH_Language_ParseCommandLine(const char* text, bool skipFirst);
// True when the token is "-language=" (any case) and a long name that ends the token or
// is followed by a blank or tab, whose language passes BH_Language_Validate; the
// (possibly replaced) index becomes the setting.
bool BH_Language_ParseOption(const char* token);
// 0 to 4 and 6 pass when their menu container exists; otherwise 0 falls back to 6 and 6
// to 0 when that one's container exists (language replaced, true); every other case
// sets language to 0 and answers false.
bool BH_Language_Validate(int32_t* language);
bool BH_Language_MenuContainerExists(int32_t language);
