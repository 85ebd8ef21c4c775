/*
 * Implements the narrow and wide text functions, mostly as thin wrappers over shared templates, so
 * both widths follow the same rules. Characters pass through Code before they are classified or
 * folded, which keeps the ASCII tests valid for either width. Trim and StripQuotes only compute a
 * start and a length inside the caller's text; the in-place forms then write the terminator or
 * move the kept part. Functions that return new text get their block from NewText, and
 * ReplaceFirst is built from Find, Splice and Duplicate.
 */
#include "engine/core/text/Kovan_Text.h"

#include "engine/core/Kovan_Memory.h"

#include <cstring>

namespace {

// Narrow bytes and wide units are compared as unsigned codes, so high bytes never
// meet the ASCII classes.
uint32_t Code(char c) { return static_cast<unsigned char>(c); }
uint32_t Code(char16_t c) { return c; }

uint32_t FoldUpper(uint32_t c) { return c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c; }

// Does not test for null, so callers must rule it out first.
template <typename Char>
int32_t Length(const Char* text) {
  int32_t length = 0;
  while (text[length] != 0) ++length;
  return length;
}

// _strnicmp / _wcsnicmp over at most n characters, case folded to lower.
template <typename Char>
int CompareNoCaseN(const Char* a, const Char* b, int32_t n) {
  // Null is settled before n is looked at: a null against a text gives 0 - 1 = -1, and two nulls
  // give 0.
  if (a == nullptr || b == nullptr) return (a != nullptr) - (b != nullptr);
  for (int32_t i = 0; i < n; ++i) {
    // Folding to lower decides how the characters between 'Z' and 'a' sort: '_' (95) comes before
    // every letter (97 to 122), where folding to upper would put it after them.
    const uint32_t x = Kovan_Text_FoldLower(Code(a[i]));
    const uint32_t y = Kovan_Text_FoldLower(Code(b[i]));
    if (x != y) return x < y ? -1 : 1;
    // x equals y here, so one test finds the end of both texts and stops the loop from reading
    // beyond them.
    if (x == 0) break;
  }
  return 0;
}

// Characters equal, ignoring case when asked.
bool SameChar(uint32_t a, uint32_t b, bool noCase) {
  return noCase ? Kovan_Text_FoldLower(a) == Kovan_Text_FoldLower(b) : a == b;
}

template <typename Char>
const Char* Trim(const Char* text, uint32_t flags, int32_t* outLength) {
  if (text == nullptr) {
    if (outLength != nullptr) *outLength = 0;
    return nullptr;
  }
  // The terminator is not white space, so the scan stops there on an all-blank text and the length
  // becomes 0. With both flags, "  a b " gives a start of 2 and a length of 3.
  if (flags & kKovanTrimLeading) {
    while (Kovan_Text_IsSpace(Code(*text))) ++text;
  }
  int32_t length = Length(text);
  if (flags & kKovanTrimTrailing) {
    while (length > 0 && Kovan_Text_IsSpace(Code(text[length - 1]))) --length;
  }
  if (outLength != nullptr) *outLength = length;
  return text;
}

template <typename Char>
const Char* StripQuotes(const Char* text, int32_t* outLength) {
  int32_t length = text != nullptr ? Length(text) : 0;
  // The length test keeps a lone '"' from counting as both the opening and the closing quote. A
  // text of just two quotes passes and yields length 0.
  bool quoted = length > 1 && text[0] == '"' && text[length - 1] == '"';
  // One inner quote ends the loop and leaves the text as it is: "a"b" with its outer quotes keeps
  // all 5 characters.
  for (int32_t i = 1; quoted && i < length - 1; ++i) quoted = text[i] != '"';
  if (quoted) {
    ++text;
    length -= 2;
  }
  if (outLength != nullptr) *outLength = length;
  return text;
}

// Moves `length` characters from `start` to the front of `text` and terminates them.
template <typename Char>
void KeepAtFront(Char* text, const Char* start, int32_t length) {
  // The two ranges may overlap, which memmove allows and memcpy does not. The length has to be
  // measured beforehand, as the move can overwrite the old characters.
  std::memmove(text, start, sizeof(Char) * static_cast<size_t>(length));
  text[length] = 0;
}

template <typename Char>
Char* NewText(int32_t length) {
  // `length` leaves out the terminator, for which one more character is added here. The addition
  // is done in size_t, so it cannot overflow int32_t. The block's contents are not set; the caller
  // fills them, terminator included.
  return static_cast<Char*>(Kovan_AlignedAlloc16(sizeof(Char) * (static_cast<size_t>(length) + 1)));
}

template <typename Char>
Char* Duplicate(const Char* text) {
  if (text == nullptr) return nullptr;
  const int32_t length = Length(text);
  Char* copy = NewText<Char>(length);
  if (copy != nullptr) std::memcpy(copy, text, sizeof(Char) * (static_cast<size_t>(length) + 1));
  return copy;
}

template <typename Char>
bool Find(const Char* text, const Char* pattern, int32_t* outIndex) {
  if (text == nullptr || pattern == nullptr) return false;
  const int32_t patternLength = Length(pattern);
  for (int32_t start = 0;; ++start) {
    // A mismatch at the text's terminator ends the inner loop, because pattern characters are
    // never 0, so nothing beyond the end is read. For "aab" in "aaab", start 0 fails at its third
    // character and start 1 matches.
    int32_t matched = 0;
    while (matched < patternLength && text[start + matched] == pattern[matched]) ++matched;
    if (matched == patternLength) {
      if (outIndex != nullptr) *outIndex = start;
      return true;
    }
    // The end is tested after the match, so an empty pattern is found at 0 even in an empty text.
    if (text[start] == 0) return false;
  }
}

template <typename Char>
bool GetField(const Char* text, Char separator, int32_t fieldIndex, int32_t* outStart, int32_t* outLength) {
  if (text == nullptr || fieldIndex < 0) return false;
  int32_t start = 0;
  // start moves on after each separator is counted, so it ends up just past the last one skipped.
  // In "a;;b" field 1 is start 2 with length 0, and field 2 is start 3 with length 1.
  for (int32_t skipped = 0; skipped < fieldIndex; ++start) {
    if (text[start] == 0) return false;
    if (text[start] == separator) ++skipped;
  }
  // An empty field in the middle is reported, but one at the very end is not: "a;" has no field 1.
  // The outputs stay untouched when the result is false.
  if (text[start] == 0) return false;
  int32_t end = start;
  while (text[end] != 0 && text[end] != separator) ++end;
  if (outStart != nullptr) *outStart = start;
  if (outLength != nullptr) *outLength = end - start;
  return true;
}

template <typename Char>
int32_t CountChar(const Char* text, Char character) {
  int32_t count = 0;
  for (; text != nullptr && *text != 0; ++text) count += *text == character;
  return count;
}

// Applies `change` to every character of a text in place.
template <typename Change>
void EachChar(char* text, Change change) {
  // The pointer moves on before the next test, so a change that writes '\0' does not end the loop
  // early. The original terminator is never passed to `change`.
  for (; text != nullptr && *text != '\0'; ++text) *text = change(*text);
}

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

}  // namespace

bool Kovan_Text_IsSpace(uint32_t character) {
  // The range '\t' to '\r' covers codes 9 to 13: tab, line feed, vertical tab, form feed and
  // carriage return.
  return character == ' ' || (character >= '\t' && character <= '\r');
}

bool Kovan_Text_IsDigit(uint32_t character) { return character >= '0' && character <= '9'; }

uint32_t Kovan_Text_FoldLower(uint32_t character) {
  return character >= 'A' && character <= 'Z' ? character + ('a' - 'A') : character;
}

int32_t Kovan_Text_LengthWide(const char16_t* text) { return text != nullptr ? Length(text) : 0; }

// INT32_MAX serves as "no limit"; the comparison then ends at a difference or a terminator.
int Kovan_Text_CompareNoCase(const char* a, const char* b) { return CompareNoCaseN(a, b, INT32_MAX); }
int Kovan_Text_CompareNoCaseN(const char* a, const char* b, int32_t n) { return CompareNoCaseN(a, b, n); }
int Kovan_Text_CompareNoCaseWide(const char16_t* a, const char16_t* b) {
  return CompareNoCaseN(a, b, INT32_MAX);
}
int Kovan_Text_CompareNoCaseNWide(const char16_t* a, const char16_t* b, int32_t n) {
  return CompareNoCaseN(a, b, n);
}

const char* Kovan_Text_Trim(const char* text, uint32_t flags, int32_t* outLength) {
  return Trim(text, flags, outLength);
}
const char16_t* Kovan_Text_TrimWide(const char16_t* text, uint32_t flags, int32_t* outLength) {
  return Trim(text, flags, outLength);
}

// The returned start can lie past the beginning of the buffer, so a caller that owns the block
// must keep the original pointer to release it.
char* Kovan_Text_TrimInPlace(char* text, uint32_t flags) {
  int32_t length = 0;
  char* start = const_cast<char*>(Trim(text, flags, &length));
  if (start != nullptr) start[length] = '\0';
  return start;
}

// Without a result to return the start, the kept part moves to the front.
void Kovan_Text_TrimInPlaceWide(char16_t* text, uint32_t flags) {
  int32_t length = 0;
  const char16_t* start = Trim(text, flags, &length);
  if (start != nullptr) KeepAtFront(text, start, length);
}

const char* Kovan_Text_StripQuotes(const char* text, int32_t* outLength) {
  return StripQuotes(text, outLength);
}
const char16_t* Kovan_Text_StripQuotesWide(const char16_t* text, int32_t* outLength) {
  return StripQuotes(text, outLength);
}

char* Kovan_Text_StripQuotesInPlace(char* text) {
  int32_t length = 0;
  char* start = const_cast<char*>(StripQuotes(text, &length));
  // For quoted text this overwrites the closing quote; otherwise it rewrites the terminator
  // already there.
  if (start != nullptr) start[length] = '\0';
  return start;
}

// Without a result to return the start, the inside moves to the front.
void Kovan_Text_StripQuotesInPlaceWide(char16_t* text) {
  int32_t length = 0;
  const char16_t* start = StripQuotes(text, &length);
  if (start != nullptr) KeepAtFront(text, start, length);
}

char* Kovan_Text_Duplicate(const char* text) { return Duplicate(text); }
char16_t* Kovan_Text_DuplicateWide(const char16_t* text) { return Duplicate(text); }

char* Kovan_Text_Splice(const char* source, int32_t keep, int32_t skip, const char* insert) {
  if (source == nullptr) return nullptr;
  const int32_t sourceLength = Length(source);
  // keep is clamped first because the limit for skip depends on it. Comparing skip with
  // sourceLength - keep also avoids the sum keep + skip, which could overflow for huge counts.
  keep = keep < 0 ? 0 : (keep > sourceLength ? sourceLength : keep);
  skip = skip < 0 ? 0 : (skip > sourceLength - keep ? sourceLength - keep : skip);
  const int32_t insertLength = insert != nullptr ? Length(insert) : 0;
  const int32_t tailLength = sourceLength - keep - skip;
  char* result = NewText<char>(keep + insertLength + tailLength);
  if (result == nullptr) return nullptr;
  std::memcpy(result, source, static_cast<size_t>(keep));
  if (insertLength > 0) std::memcpy(result + keep, insert, static_cast<size_t>(insertLength));
  // The extra byte carries over the source's terminator. With "abcdef", keep 2, skip 3 and insert
  // "XY", the tail is "f" and the result "abXYf".
  std::memcpy(result + keep + insertLength, source + keep + skip, static_cast<size_t>(tailLength) + 1);
  return result;
}

char* Kovan_Text_ReplaceFirst(const char* text, const char* pattern, const char* replacement) {
  int32_t index = 0;
  if (text == nullptr) return nullptr;
  // Find reports an empty pattern at 0, so without the test for it the replacement would be put in
  // front of the text.
  if (pattern == nullptr || *pattern == '\0' || !Find(text, pattern, &index)) return Duplicate(text);
  return Kovan_Text_Splice(text, index, Length(pattern), replacement);
}

bool Kovan_Text_Find(const char* text, const char* pattern, int32_t* outIndex) {
  return Find(text, pattern, outIndex);
}
bool Kovan_Text_FindWide(const char16_t* text, const char16_t* pattern, int32_t* outIndex) {
  return Find(text, pattern, outIndex);
}

bool Kovan_Text_StartsWith(const char* text, const char* prefix, bool noCase) {
  if (text == nullptr || prefix == nullptr) return false;
  for (; *prefix != '\0'; ++text, ++prefix) {
    // A text shorter than the prefix fails here, since its terminator differs from the prefix
    // character, and the scan never runs past its end.
    if (!SameChar(Code(*text), Code(*prefix), noCase)) return false;
  }
  return true;
}

bool Kovan_Text_EndsWith(const char* text, const char* suffix, bool noCase) {
  if (text == nullptr || suffix == nullptr) return false;
  const int32_t textLength = Length(text);
  const int32_t suffixLength = Length(suffix);
  // Without this check, tail would point before the start of the text when the suffix is longer.
  if (textLength < suffixLength) return false;
  const char* tail = text + textLength - suffixLength;
  return noCase ? Kovan_Text_CompareNoCase(tail, suffix) == 0 : std::strcmp(tail, suffix) == 0;
}

// '*' matches any run and '?' any one character. The scan keeps the most recent '*'
// and, on a mismatch, lets that star swallow one more character. This gives the same
// answers as trying every split recursively, without its exponential cost on patterns
// with many stars (console patterns come from the user).
bool Kovan_Text_WildcardMatch(const char* text, const char* pattern, bool noCase) {
  if (text == nullptr || pattern == nullptr) return false;
  const char* starPattern = nullptr;
  const char* starText = nullptr;
  while (true) {
    if (*pattern == '*') {
      while (*pattern == '*') ++pattern;
      // Returning to the latest star is enough: earlier parts already matched as far left as they
      // could, so moving them right would only leave less text for the rest.
      starPattern = pattern;
      starText = text;
      continue;
    }
    if (*text == '\0' && *pattern == '\0') return true;
    // Both ends are excluded, so '?' needs a real character and cannot match the terminator.
    const bool matches = *text != '\0' && *pattern != '\0' &&
                         (*pattern == '?' || SameChar(Code(*text), Code(*pattern), noCase));
    if (matches) {
      ++text;
      ++pattern;
      continue;
    }
    if (starPattern == nullptr || *starText == '\0') return false;
    // For "*ab" on "aab", the star first takes nothing and 'b' fails against the second 'a'. The
    // star then takes one character, and "ab" matches the rest.
    pattern = starPattern;
    text = ++starText;
  }
}

bool Kovan_Text_GetField(const char* text, char separator, int32_t fieldIndex, int32_t* outStart,
                         int32_t* outLength) {
  return GetField(text, separator, fieldIndex, outStart, outLength);
}
bool Kovan_Text_GetFieldWide(const char16_t* text, char16_t separator, int32_t fieldIndex, int32_t* outStart,
                             int32_t* outLength) {
  return GetField(text, separator, fieldIndex, outStart, outLength);
}

int32_t Kovan_Text_CountChar(const char* text, char character) { return CountChar(text, character); }
int32_t Kovan_Text_CountCharWide(const char16_t* text, char16_t character) {
  return CountChar(text, character);
}

void Kovan_Text_ReplaceChar(char* text, char from, char to) {
  EachChar(text, [from, to](char c) { return c == from ? to : c; });
}

void Kovan_Text_ToLower(char* text) {
  EachChar(text, [](char c) { return static_cast<char>(Kovan_Text_FoldLower(Code(c))); });
}

void Kovan_Text_ToUpper(char* text) {
  EachChar(text, [](char c) { return static_cast<char>(FoldUpper(Code(c))); });
}

void Kovan_Text_Reverse(char* text) {
  if (text == nullptr) return;
  // An empty text gives back = -1, so the loop does not run; with an odd length the middle
  // character stays put.
  for (int32_t front = 0, back = Length(text) - 1; front < back; ++front, --back) {
    const char kept = text[front];
    text[front] = text[back];
    text[back] = kept;
  }
}

bool Kovan_Text_RemoveExtension(char* text) {
  // Only the last dot counts: "a.tar.gz" becomes "a.tar".
  char* dot = text != nullptr ? std::strrchr(text, '.') : nullptr;
  if (dot == nullptr) return false;
  *dot = '\0';
  return true;
}

bool Kovan_Text_StripPath(char* text) {
  if (text == nullptr) return false;
  int32_t lastSeparator = -1;
  for (int32_t i = 0; text[i] != '\0'; ++i) {
    if (IsSeparator(text[i])) lastSeparator = i;
  }
  if (lastSeparator < 0) return false;
  // When the text ends in a separator, name is empty, so the text becomes empty and the result is
  // still true.
  const char* name = text + lastSeparator + 1;
  KeepAtFront(text, name, Length(name));
  return true;
}
