/*
 * Puts free functions in front of one file-local text list, so all callers share the same slots
 * and storage; each call forwards to the list and passes back its result.
 */
#include "engine/core/locale/Kovan_LanguageText.h"

#include "engine/core/locale/Kovan_TextList.h"

namespace {

Kovan_TextList g_xLanguageTexts;

}  // namespace

bool Kovan_LanguageText_Init(uint32_t count) { return g_xLanguageTexts.Init(count); }

bool Kovan_LanguageText_AllocStorage(size_t bytes) { return g_xLanguageTexts.Storage().Allocate(bytes); }

// Returns the list's own block by reference, not a copy.
Kovan_TextStorage& Kovan_LanguageText_GetStorage() { return g_xLanguageTexts.Storage(); }

bool Kovan_LanguageText_SetText(int32_t index, const char16_t* text) {
  return g_xLanguageTexts.SetText(index, text);
}

const char16_t* Kovan_LanguageText_GetText(int32_t index) { return g_xLanguageTexts.GetText(index); }

int32_t Kovan_LanguageText_GetCount() { return g_xLanguageTexts.GetCount(); }

void Kovan_LanguageText_Free() { g_xLanguageTexts.Free(); }
