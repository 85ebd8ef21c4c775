#pragma once
// The thirteen languages of the game's texts: an index 0..12 with a two-letter code
// (used in the names of language variants of files) and a lower-case name (matched
// against the game's command-line option). The current language is one global index;
// the console variable "Kovan.CurrentLanguage" views the same storage, so setting the
// variable switches the language at once (texts already loaded stay as they are).

#include <cstdint>

inline constexpr int32_t kKovanLanguageCount = 13;

enum Kovan_LanguageIndex : int32_t {
  kKovanLanguageEnglish = 0,
  kKovanLanguageFrench = 1,
  kKovanLanguageGerman = 2,
  kKovanLanguageItalian = 3,
  kKovanLanguageSpanish = 4,
  kKovanLanguageRussian = 5,
  kKovanLanguageAmerican = 6,
  kKovanLanguageJapanese = 7,
  kKovanLanguageDutch = 8,
  kKovanLanguagePortuguese = 9,
  kKovanLanguageDanish = 10,
  kKovanLanguageFinnish = 11,
  kKovanLanguageNorwegian = 12,
};

int32_t Kovan_Language_GetCurrent();
// False (nothing changes) outside 0..12.
bool Kovan_Language_SetCurrent(int32_t language);
// The storage of the current index, for the console variable.
int32_t* Kovan_Language_GetCurrentStorage();

// Code and name of an index; null outside 0..12.
const char* Kovan_Language_GetCode(int32_t language);
const char* Kovan_Language_GetName(int32_t language);
const char* Kovan_Language_GetCurrentCode();
const char* Kovan_Language_GetCurrentName();
// The 13 names in index order.
const char* const* Kovan_Language_GetNameTable();
