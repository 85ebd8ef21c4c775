/*
 * Turns command-line text into the language setting. The text is cut into tokens, each token is
 * compared with the engine's language names, and a name that matches must then pass validation
 * against the installed menu containers. Only a language that passes is written to the setting, so
 * a refused option leaves it as it was and a later accepted one replaces an earlier one.
 */
#include "game/flow/BH_Language.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>

#include "engine/core/locale/Kovan_Language.h"
#include "platform/files/Kovan_PlatformPath.h"

namespace {

constexpr const char* kOption = "-language=";
constexpr size_t kTokenKept = 255;

int32_t g_iSetting = kBHLanguageNotGiven;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Whether `language` may be used as it is (before any fallback).
bool IsAcceptedAsIs(int32_t language) {
  // The index is tested first, so the content lookup runs only for a language from the accepted
  // set.
  return ((language >= kKovanLanguageEnglish && language <= kKovanLanguageSpanish) ||
          language == kKovanLanguageAmerican) &&
         BH_Language_MenuContainerExists(language);
}

}  // namespace

int32_t BH_Language_GetSetting() { return g_iSetting; }
void BH_Language_SetSetting(int32_t language) { g_iSetting = language; }

void BH_Language_ParseCommandLine(const char* text, bool skipFirst) {
  if (text == nullptr) return;
  bool first = true;
  const char* c = text;
  while (*c != '\0') {
    while (IsBlank(*c)) ++c;
    if (*c == '\0') break;
    std::string token;
    // Quotes count only at the start of a token; further in they are kept as ordinary characters.
    if (*c == '"') {
      for (++c; *c != '\0' && *c != '"'; ++c) token += *c;
      // An unclosed quote runs to the end of the text, and stepping on from there would pass the
      // terminator.
      if (*c == '"') ++c;
    } else {
      for (; *c != '\0' && *c != ' '; ++c) token += *c;
    }
    if (token.size() > kTokenKept) token.resize(kTokenKept);
    // For "a b.exe" -x with skipFirst, the quoted a b.exe is one token and is dropped, while -x is
    // handed on.
    if (!(first && skipFirst)) BH_Language_ParseOption(token.c_str());
    first = false;
  }
}

bool BH_Language_ParseOption(const char* token) {
  const size_t optionLength = std::strlen(kOption);
  if (token == nullptr || strncasecmp(token, kOption, optionLength) != 0) return false;
  const char* rest = token + optionLength;
  for (int32_t language = 0; language < kKovanLanguageCount; ++language) {
    const char* name = Kovan_Language_GetName(language);
    const size_t length = std::strlen(name);
    if (strncasecmp(rest, name, length) != 0) continue;
    const char after = rest[length];
    if (after != '\0' && !IsBlank(after)) continue;
    // Validate overwrites its argument with English even when it fails, so it works on a copy and
    // the setting is touched only on success.
    int32_t chosen = language;
    if (!BH_Language_Validate(&chosen)) continue;
    g_iSetting = chosen;
    return true;
  }
  return false;
}

bool BH_Language_Validate(int32_t* language) {
  if (IsAcceptedAsIs(*language)) return true;
  const bool english = *language == kKovanLanguageEnglish;
  if (english || *language == kKovanLanguageAmerican) {
    const int32_t other = english ? kKovanLanguageAmerican : kKovanLanguageEnglish;
    if (BH_Language_MenuContainerExists(other)) {
      *language = other;
      return true;
    }
  }
  *language = kKovanLanguageEnglish;
  return false;
}

bool BH_Language_MenuContainerExists(int32_t language) {
  const char* code = Kovan_Language_GetCode(language);
  if (code == nullptr) return false;
  char path[64];
  std::snprintf(path, sizeof(path), "misc\\menu\\Menu_%s.kvr", code);
  std::string resolved;
  return Kovan_Platform_ResolveContentPath(path, Kovan_PathKind::kExistingFile, &resolved) == Kovan_PathStatus::kOk;
}
