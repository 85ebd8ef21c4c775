#pragma once
// The language text list: the texts of the current language by index, filled by the one
// "LTXT" chunk of that language. Main thread only.

#include <cstddef>
#include <cstdint>

#include "engine/core/locale/Kovan_TextStorage.h"

// Replaces the list with `count` empty slots; false when they cannot be allocated.
bool Kovan_LanguageText_Init(uint32_t count);
// Replaces the storage block; false when it cannot be allocated.
bool Kovan_LanguageText_AllocStorage(size_t bytes);
// The storage block that the list's texts are read into.
Kovan_TextStorage& Kovan_LanguageText_GetStorage();
// True when the index is inside the list and its slot was empty; the slot takes the text.
bool Kovan_LanguageText_SetText(int32_t index, const char16_t* text);
// Null outside 0..count-1.
const char16_t* Kovan_LanguageText_GetText(int32_t index);
int32_t Kovan_LanguageText_GetCount();
// Frees the list and its storage.
void Kovan_LanguageText_Free();
