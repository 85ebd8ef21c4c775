#pragma once
// Text utilities over zero-terminated narrow text (bytes) and wide text (UTF-16 code
// units, char16_t): trimming, quotes, copies, searching, wildcard matching, fields,
// character edits and paths. Every function accepts null text and reports false, 0 or
// null for it. White space and letter case are those of the C locale (ASCII only), for
// narrow and wide text alike, so results never depend on the machine's locale.
//
// Texts returned as new blocks (Duplicate, Splice, ReplaceFirst) come from the 16-byte
// aligned heap; the caller releases them with Kovan_AlignedFree16.

#include <cstdint>

// Flags of Kovan_Text_Trim.
constexpr uint32_t kKovanTrimLeading = 1;
constexpr uint32_t kKovanTrimTrailing = 2;
constexpr uint32_t kKovanTrimBoth = kKovanTrimLeading | kKovanTrimTrailing;

// Character classes of the C locale.
bool Kovan_Text_IsSpace(uint32_t character);
bool Kovan_Text_IsDigit(uint32_t character);
uint32_t Kovan_Text_FoldLower(uint32_t character);

// Units before the terminator; 0 for null.
int32_t Kovan_Text_LengthWide(const char16_t* text);
// Case-insensitive comparisons as _stricmp / _strnicmp (and their wide twins): <0, 0 or
// >0 after folding 'A'..'Z'; null sorts before any text.
int Kovan_Text_CompareNoCase(const char* a, const char* b);
int Kovan_Text_CompareNoCaseN(const char* a, const char* b, int32_t n);
int Kovan_Text_CompareNoCaseWide(const char16_t* a, const char16_t* b);
int Kovan_Text_CompareNoCaseNWide(const char16_t* a, const char16_t* b, int32_t n);

// The first kept character after dropping white space at the start (flag bit 0) and/or
// the end (bit 1); *outLength (when given) receives the kept length. Null for null text.
const char* Kovan_Text_Trim(const char* text, uint32_t flags, int32_t* outLength);
const char16_t* Kovan_Text_TrimWide(const char16_t* text, uint32_t flags, int32_t* outLength);
// Trim, then a terminator after the kept part; returns the kept start.
char* Kovan_Text_TrimInPlace(char* text, uint32_t flags);
void Kovan_Text_TrimInPlaceWide(char16_t* text, uint32_t flags);

// The inside of a text that has more than one character, begins and ends with '"' and
// has no other '"': (start + 1, length - 2). Any other text: itself and its length.
const char* Kovan_Text_StripQuotes(const char* text, int32_t* outLength);
const char16_t* Kovan_Text_StripQuotesWide(const char16_t* text, int32_t* outLength);
// StripQuotes, then a terminator after the inside; returns the start.
char* Kovan_Text_StripQuotesInPlace(char* text);
void Kovan_Text_StripQuotesInPlaceWide(char16_t* text);

// A new copy of the text; null for null text or a failed allocation.
char* Kovan_Text_Duplicate(const char* text);
char16_t* Kovan_Text_DuplicateWide(const char16_t* text);

// New text: the first `keep` characters of source, then `insert` (may be null), then
// source after keep + skip characters. keep and skip are clamped to the source, so no
// count reads past its end. Null for null source or a failed allocation.
char* Kovan_Text_Splice(const char* source, int32_t keep, int32_t skip, const char* insert);
// New text with the first occurrence of a non-empty pattern replaced; a Duplicate when
// the pattern is null, empty or absent; null for null text.
char* Kovan_Text_ReplaceFirst(const char* text, const char* pattern, const char* replacement);

// True and the index (in characters or units) of the first occurrence of the pattern;
// false for null text or pattern, or no occurrence. An empty pattern is found at 0.
bool Kovan_Text_Find(const char* text, const char* pattern, int32_t* outIndex);
bool Kovan_Text_FindWide(const char16_t* text, const char16_t* pattern, int32_t* outIndex);

// Prefix and suffix tests; null either side gives false.
bool Kovan_Text_StartsWith(const char* text, const char* prefix, bool noCase);
bool Kovan_Text_EndsWith(const char* text, const char* suffix, bool noCase);

// '?' matches any one character, '*' any run (also empty); other characters match
// themselves (ignoring case with noCase). Null text or pattern gives false.
bool Kovan_Text_WildcardMatch(const char* text, const char* pattern, bool noCase);

// The field after `fieldIndex` separators: its start index and length (up to the next
// separator or the end). False for null text or when the field starts at or beyond the end.
bool Kovan_Text_GetField(const char* text, char separator, int32_t fieldIndex, int32_t* outStart,
                         int32_t* outLength);
bool Kovan_Text_GetFieldWide(const char16_t* text, char16_t separator, int32_t fieldIndex, int32_t* outStart,
                             int32_t* outLength);

// Occurrences of a character; 0 for null.
int32_t Kovan_Text_CountChar(const char* text, char character);
int32_t Kovan_Text_CountCharWide(const char16_t* text, char16_t character);

// In-place edits; null is ignored.
void Kovan_Text_ReplaceChar(char* text, char from, char to);
void Kovan_Text_ToLower(char* text);
void Kovan_Text_ToUpper(char* text);
void Kovan_Text_Reverse(char* text);
// Cuts the text at its last '.'; false when there is none or the text is null.
bool Kovan_Text_RemoveExtension(char* text);
// Keeps only what follows the last '/' or '\'; false when the text is null, empty or
// has no separator.
bool Kovan_Text_StripPath(char* text);
