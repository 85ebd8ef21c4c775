#pragma once
// Kovan_String: the small owning narrow string that objects use for the names and paths
// they keep. Its block comes from the 16-byte aligned heap and grows exactly by what is
// appended (no doubling), so code that builds long texts formats into a buffer first.

#include <cstdint>

class Kovan_String {
 public:
  Kovan_String() = default;
  ~Kovan_String();

  // Copies go through Init / Assign / Append, so that every allocation is visible.
  Kovan_String(const Kovan_String&) = delete;
  Kovan_String& operator=(const Kovan_String&) = delete;
  Kovan_String(Kovan_String&& other) noexcept;
  Kovan_String& operator=(Kovan_String&& other) noexcept;

  // A copy of `text` in a block of strlen + 1 bytes; null text (or a failed
  // allocation) leaves the string null with length and capacity 0. Meant for fresh
  // strings; a block the string already held is released, not leaked.
  void Init(const char* text);
  // Replaces the text by a copy of `text`; nothing when `text` is the string's own text.
  // `text` may point into the string's own block.
  void Assign(const char* text);
  // Releases the block: text null, length 0, capacity 0.
  void Clear();

  // A new block of capacity + n bytes holding the old text; false (string unchanged)
  // when n is negative, the capacity would overflow or the allocation fails.
  bool Grow(int32_t n);
  // Appends one character, growing by 1 (by 2 when there is no block yet).
  bool AppendChar(char c);
  // Appends the first n characters of `text`, growing by n (n + 1 when there is no
  // block yet). n = 0 does nothing. `text` may point into the string's own block.
  bool AppendText(const char* text, int32_t n);
  // AppendText of a zero-terminated text; null does nothing.
  bool AppendCString(const char* text);
  // AppendText of another string (which may be this one); nothing when it is empty.
  bool Append(const Kovan_String& other);

  // The value formatted by Kovan_String_Format into 64 characters, then assigned.
  void SetFormattedInt(int32_t value, const char* format);
  // The value (as a double) formatted with "%.6f", or with the caller's format.
  void SetFromFloat(float value);
  void SetFromFloat(float value, const char* format);
  // The text becomes the decimal digits of the value ('-' first when negative); any
  // previous text is replaced. The capacity ends as digits + 1.
  void SetFromInt(int32_t value);
  void SetFromUnsigned(uint32_t value);

  // Path clean-up in place: leading '/' or '\' are dropped and every other run of
  // separators becomes one '\'. Capacity becomes length + 1.
  void NormaliseSeparators();

  // The text, or null when the string has no block.
  const char* Text() const { return text_; }
  // The text, or "" when the string has no block: safe to hand to C functions.
  const char* TextOrEmpty() const { return text_ != nullptr ? text_ : ""; }
  // Characters before the terminator.
  int32_t Length() const { return length_; }
  // Bytes of the block, terminator included; 0 when there is no block.
  int32_t Capacity() const { return capacity_; }
  // True for a null text and for an empty block alike.
  bool IsEmpty() const { return length_ == 0; }
  // Equal ignoring the case of ASCII letters; two empty (or null) texts are equal, an
  // empty and a non-empty one are not.
  bool EqualsNoCase(const Kovan_String& other) const { return EqualsNoCase(other.Text()); }
  bool EqualsNoCase(const char* text) const;
  // Writable access for in-place text utilities (Kovan_Text_ToLower, ...). The caller
  // must keep the terminator; the length is not updated.
  char* MutableText() { return text_; }

 private:
  // Moves the text into a new block of `newCapacity` bytes and appends n characters of
  // `extra` (which may lie in the old block, released only after the copy).
  bool Reallocate(int32_t newCapacity, const char* extra, int32_t n);
  void SetFromMagnitude(uint32_t magnitude, bool negative);
  void Release();

  char* text_ = nullptr;
  int32_t length_ = 0;
  int32_t capacity_ = 0;
};

// out.Init(a's text), then out.Append(b); returns out.
Kovan_String& Kovan_String_Concat(Kovan_String& out, const Kovan_String& a, const Kovan_String& b);
