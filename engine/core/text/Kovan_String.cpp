/*
 * Keeps a string's text pointer, length and capacity in step while its block is replaced. Init and
 * Reallocate fill a new block before the old one is freed, so the source text may lie in the old
 * one. Grow and the appends meet in Reallocate, while the formatted setters write into a local
 * buffer and hand it to Assign. A string without a block has a null pointer and two zero counts,
 * the state Release restores.
 */
#include "engine/core/text/Kovan_String.h"

#include "engine/core/Kovan_Memory.h"
#include "engine/core/text/Kovan_Format.h"
#include "engine/core/text/Kovan_Text.h"

#include <climits>
#include <cstring>
#include <utility>

namespace {

constexpr int32_t kFormattedRoom = 64;

int32_t TextLength(const char* text) { return static_cast<int32_t>(std::strlen(text)); }

}  // namespace

Kovan_String::~Kovan_String() { Release(); }

// The source is left null with zero counts, so its destructor has no claim on the block that
// moved.
Kovan_String::Kovan_String(Kovan_String&& other) noexcept
    : text_(std::exchange(other.text_, nullptr)),
      length_(std::exchange(other.length_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

Kovan_String& Kovan_String::operator=(Kovan_String&& other) noexcept {
  // Moving a string onto itself must skip Release, which would free the very block about to be
  // taken over.
  if (this != &other) {
    Release();
    text_ = std::exchange(other.text_, nullptr);
    length_ = std::exchange(other.length_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
  }
  return *this;
}

void Kovan_String::Release() {
  Kovan_AlignedFree16(text_);
  text_ = nullptr;
  length_ = 0;
  capacity_ = 0;
}

void Kovan_String::Init(const char* text) {
  // The copy is made before the old block goes, so `text` may lie inside it.
  char* copy = nullptr;
  int32_t length = 0;
  if (text != nullptr) {
    length = TextLength(text);
    copy = static_cast<char*>(Kovan_AlignedAlloc16(static_cast<size_t>(length) + 1));
    if (copy != nullptr) std::memcpy(copy, text, static_cast<size_t>(length) + 1);
  }
  // The old block goes even when the allocation failed, so a failed Init ends null and does not
  // keep the former text.
  Release();
  if (copy == nullptr) return;
  text_ = copy;
  length_ = length;
  capacity_ = length + 1;
}

void Kovan_String::Assign(const char* text) {
  if (text != nullptr && text == text_) return;
  Init(text);
}

void Kovan_String::Clear() { Release(); }

bool Kovan_String::Reallocate(int32_t newCapacity, const char* extra, int32_t n) {
  char* block = static_cast<char*>(Kovan_AlignedAlloc16(static_cast<size_t>(newCapacity)));
  if (block == nullptr) return false;
  // The old terminator is not copied because `extra` starts in its place; a new one is written
  // after it. newCapacity must therefore be at least length_ + n + 1.
  if (text_ != nullptr) std::memcpy(block, text_, static_cast<size_t>(length_));
  if (n > 0) std::memcpy(block + length_, extra, static_cast<size_t>(n));
  block[length_ + n] = '\0';
  Kovan_AlignedFree16(text_);
  text_ = block;
  length_ += n;
  capacity_ = newCapacity;
  return true;
}

bool Kovan_String::Grow(int32_t n) {
  if (n < 0 || n > INT32_MAX - capacity_) return false;
  // A string without a block gains an empty text only when the new block has room for it.
  if (capacity_ + n == 0) return true;
  return Reallocate(capacity_ + n, nullptr, 0);
}

// On a null string, "ab" gives growth 3, so capacity 3 and length 2; adding "c" then gives 4 and
// 3. A zero n is accepted before the null test, which lets Append take a string without a block.
bool Kovan_String::AppendText(const char* text, int32_t n) {
  if (n == 0) return true;
  if (n < 0 || text == nullptr) return false;
  // Without a block the terminator needs a byte of its own.
  const int32_t growth = capacity_ == 0 ? n + 1 : n;
  if (growth > INT32_MAX - capacity_) return false;
  return Reallocate(capacity_ + growth, text, n);
}

bool Kovan_String::AppendChar(char c) { return AppendText(&c, 1); }

bool Kovan_String::AppendCString(const char* text) {
  if (text == nullptr) return true;
  return AppendText(text, TextLength(text));
}

bool Kovan_String::Append(const Kovan_String& other) { return AppendText(other.text_, other.length_); }

void Kovan_String::SetFormattedInt(int32_t value, const char* format) {
  char room[kFormattedRoom];
  Kovan_String_Format(room, format, kFormattedRoom, true, value);
  Assign(room);
}

void Kovan_String::SetFromFloat(float value) { SetFromFloat(value, "%.6f"); }

void Kovan_String::SetFromFloat(float value, const char* format) {
  char room[kFormattedRoom];
  Kovan_String_Format(room, format, kFormattedRoom, true, static_cast<double>(value));
  Assign(room);
}

void Kovan_String::SetFromMagnitude(uint32_t magnitude, bool negative) {
  // Digits come out last first, so they are appended in that order and reversed.
  Clear();
  // The body runs at least once, so 0 gives "0". For -120 the characters arrive as '0', '2', '1',
  // '-' and the reversal below yields "-120".
  do {
    AppendChar(static_cast<char>('0' + magnitude % 10));
    magnitude /= 10;
  } while (magnitude != 0);
  if (negative) AppendChar('-');
  for (int32_t front = 0, back = length_ - 1; text_ != nullptr && front < back; ++front, --back) {
    std::swap(text_[front], text_[back]);
  }
}

void Kovan_String::SetFromInt(int32_t value) {
  // The magnitude is taken in unsigned arithmetic so that INT32_MIN has one.
  const uint32_t bits = static_cast<uint32_t>(value);
  // For INT32_MIN, bits is 2147483648 and 0u - bits wraps to that same value, which is the right
  // magnitude.
  SetFromMagnitude(value < 0 ? 0u - bits : bits, value < 0);
}

void Kovan_String::SetFromUnsigned(uint32_t value) { SetFromMagnitude(value, false); }

void Kovan_String::NormaliseSeparators() {
  if (text_ == nullptr) return;
  auto isSeparator = [](char c) { return c == '/' || c == '\\'; };
  int32_t read = 0;
  while (isSeparator(text_[read])) ++read;
  // write never passes read, so no unread character is overwritten. "//a//b/" becomes "a\b\" with
  // length 4 and capacity 5: a trailing run still leaves one separator.
  int32_t write = 0;
  while (text_[read] != '\0') {
    if (isSeparator(text_[read])) {
      while (isSeparator(text_[read])) ++read;
      text_[write++] = '\\';
    } else {
      text_[write++] = text_[read++];
    }
  }
  text_[write] = '\0';
  length_ = write;
  capacity_ = write + 1;
}

Kovan_String& Kovan_String_Concat(Kovan_String& out, const Kovan_String& a, const Kovan_String& b) {
  // b is read before out changes, in case out is b.
  Kovan_String joined;
  joined.Init(a.Text());
  joined.Append(b);
  out = std::move(joined);
  return out;
}

bool Kovan_String::EqualsNoCase(const char* text) const {
  const bool otherEmpty = text == nullptr || text[0] == 0;
  if (IsEmpty() || otherEmpty) return IsEmpty() && otherEmpty;
  return Kovan_Text_CompareNoCase(text_, text) == 0;
}
