/*
 * Maps language indices to codes and names through two parallel tables and keeps the current index
 * in one global. The lookups check their index and give null outside the tables.
 */
#include "engine/core/locale/Kovan_Language.h"

namespace {

// Both tables are indexed by the language enumeration, so their entries must stay in its order.
constexpr const char* kCodes[kKovanLanguageCount] = {"en", "fr", "ge", "it", "sp", "ru", "am",
                                                     "jp", "du", "po", "da", "fi", "no"};
constexpr const char* kNames[kKovanLanguageCount] = {
    "english",  "french", "german",     "italian", "spanish", "russian",  "american",
    "japanese", "dutch",  "portuguese", "danish",  "finnish", "norwegian"};

int32_t g_iCurrentLanguage = kKovanLanguageEnglish;

bool IsLanguage(int32_t language) { return language >= 0 && language < kKovanLanguageCount; }

}  // namespace

int32_t Kovan_Language_GetCurrent() { return g_iCurrentLanguage; }

bool Kovan_Language_SetCurrent(int32_t language) {
  if (!IsLanguage(language)) return false;
  g_iCurrentLanguage = language;
  return true;
}

// Writes through this pointer skip the check in SetCurrent; an out-of-range value then makes the
// current code and name null.
int32_t* Kovan_Language_GetCurrentStorage() { return &g_iCurrentLanguage; }

const char* Kovan_Language_GetCode(int32_t language) {
  return IsLanguage(language) ? kCodes[language] : nullptr;
}

const char* Kovan_Language_GetName(int32_t language) {
  return IsLanguage(language) ? kNames[language] : nullptr;
}

const char* Kovan_Language_GetCurrentCode() { return Kovan_Language_GetCode(g_iCurrentLanguage); }

const char* Kovan_Language_GetCurrentName() { return Kovan_Language_GetName(g_iCurrentLanguage); }

// The table has no terminating null, so callers must stop at the language count.
const char* const* Kovan_Language_GetNameTable() { return kNames; }
