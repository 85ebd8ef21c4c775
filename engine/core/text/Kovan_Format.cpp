#include "engine/core/text/Kovan_Format.h"

#include "engine/core/text/Kovan_Text.h"
#include "engine/core/text/Kovan_TextConvert.h"

#include <algorithm>
#include <cstdio>
#include <type_traits>

namespace {

// Room of the C library's conversion of one number; longer results are cut at 63.
constexpr int kScratchSize = 64;
// Widths and precisions beyond this (either sign) are read as this, so that counting
// never overflows and a conversion's text stays short.
constexpr int32_t kMaxFieldDigits = 1000000;
constexpr char kNullText[] = "[NULL]";

uint32_t Code(char c) { return static_cast<unsigned char>(c); }
uint32_t Code(char16_t c) { return c; }

// A character of any width as a character of the output's width.
char ToOutput(char c, char*) { return c; }
char ToOutput(char16_t c, char*) { return Kovan_Text_NarrowUnit(c); }
char16_t ToOutput(char c, char16_t*) { return Kovan_Text_WidenChar(c); }
char16_t ToOutput(char16_t c, char16_t*) { return c; }

// The text of the other width: 'S' and 'C' in narrow output are wide and vice versa.
template <typename Char>
using OtherChar = std::conditional_t<sizeof(Char) == 1, char16_t, char>;

// One parsed conversion: "%[flags][width][.precision][modifiers]conversion".
struct Conversion {
  bool leftAlign = false;   // '-'
  bool zeroPad = false;     // '0'
  bool plus = false;        // '+'
  bool space = false;       // ' '
  bool alternate = false;   // '#'
  int32_t width = -1;       // -1: none
  int32_t precision = -1;   // -1: none
  bool shortValue = false;  // 'h'
  int longCount = 0;        // number of 'l'; exactly two read a 64-bit value
  uint32_t type = 0;        // the conversion character, 0 at the end of the format
};

// Writes into the destination while room remains and counts what was written.
template <typename Char>
class Output {
 public:
  Output(Char* destination, int32_t size) : destination_(destination), size_(size) {}

  bool Full() const { return written_ >= size_; }
  int32_t Written() const { return written_; }

  template <typename Source>
  void Put(Source c) {
    if (!Full()) destination_[written_++] = ToOutput(c, destination_);
  }

  void PutRepeated(char c, int32_t count) {
    for (; count > 0 && !Full(); --count) Put(c);
  }

  // The truncation rule: a full destination keeps all its characters (no terminator)
  // or, with `terminate`, gives up its last one to the terminator.
  int32_t Finish(bool terminate) {
    if (Full()) {
      if (!terminate) return size_;
      destination_[size_ - 1] = 0;
      return size_ - 1;
    }
    destination_[written_] = 0;
    return written_;
  }

 private:
  Char* destination_;
  int32_t size_;
  int32_t written_ = 0;
};

// Reads digits or a '*' (the next int) for a width or precision.
template <typename Char>
int32_t ReadCount(const Char*& format, va_list* values) {
  if (*format == '*') {
    ++format;
    const int32_t count = va_arg(*values, int);
    return count > kMaxFieldDigits ? kMaxFieldDigits : (count < -kMaxFieldDigits ? -kMaxFieldDigits : count);
  }
  int32_t count = 0;
  for (; Kovan_Text_IsDigit(Code(*format)); ++format) {
    count = count * 10 + static_cast<int32_t>(Code(*format) - '0');
    if (count > kMaxFieldDigits) count = kMaxFieldDigits;
  }
  return count;
}

// The flag that a character names, or null when it names none.
bool* FlagFor(Conversion& conversion, uint32_t c) {
  switch (c) {
    case '-':
      return &conversion.leftAlign;
    case '0':
      return &conversion.zeroPad;
    case '+':
      return &conversion.plus;
    case ' ':
      return &conversion.space;
    case '#':
      return &conversion.alternate;
    default:
      return nullptr;
  }
}

template <typename Char>
Conversion ParseConversion(const Char*& format, va_list* values) {
  Conversion conversion;
  for (bool* flag; (flag = FlagFor(conversion, Code(*format))) != nullptr; ++format) *flag = true;
  if (*format == '*' || Kovan_Text_IsDigit(Code(*format))) {
    conversion.width = ReadCount(format, values);
    // A negative width from '*' means left alignment, as in C.
    if (conversion.width < 0) {
      conversion.leftAlign = true;
      conversion.width = -conversion.width;
    }
  }
  if (*format == '.') {
    ++format;
    conversion.precision = ReadCount(format, values);
    if (conversion.precision < 0) conversion.precision = -1;  // a negative '*' means none
  }
  for (;; ++format) {
    const uint32_t c = Code(*format);
    if (c == 'h') {
      conversion.shortValue = true;
    } else if (c == 'l') {
      ++conversion.longCount;
    } else if (c != 'L') {
      break;
    }
  }
  conversion.type = Code(*format);
  if (*format != 0) ++format;
  return conversion;
}

bool IsIntegerType(uint32_t type) {
  return type == 'd' || type == 'i' || type == 'o' || type == 'u' || type == 'x' || type == 'X';
}

bool IsFloatType(uint32_t type) {
  return type == 'e' || type == 'E' || type == 'f' || type == 'g' || type == 'G';
}

// Writes the decimal digits of a magnitude; returns their count (at most 10).
int WriteDigits(uint32_t magnitude, char* out) {
  char reversed[10];
  int count = 0;
  do {
    reversed[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  for (int i = 0; i < count; ++i) out[i] = reversed[count - 1 - i];
  return count;
}

// The C library's conversion text of one value, built by hand (it is on the path of
// every logged number): flags, width, precision, the length modifier of the value
// actually read, and the conversion character.
class NumberDesc {
 public:
  explicit NumberDesc(const Conversion& conversion, bool wideValue) {
    const bool pointer = conversion.type == 'p';
    Put('%');
    if (conversion.leftAlign) Put('-');
    if (conversion.zeroPad) Put('0');
    if (conversion.plus) Put('+');
    if (conversion.space) Put(' ');
    if (conversion.alternate) Put('#');
    if (conversion.width >= 0) PutNumber(conversion.width);
    // Pointers are printed as 16 upper-case hex digits on every machine.
    const int32_t precision = pointer ? 16 : conversion.precision;
    if (precision >= 0) {
      Put('.');
      PutNumber(precision);
    }
    if (pointer || wideValue) {
      Put('l');
      Put('l');
    } else if (conversion.shortValue) {
      Put('h');
    }
    Put(pointer ? 'X' : static_cast<char>(conversion.type));
    text_[length_] = '\0';
  }

  const char* Text() const { return text_; }

 private:
  void Put(char c) { text_[length_++] = c; }

  void PutNumber(int32_t count) { length_ += WriteDigits(static_cast<uint32_t>(count), text_ + length_); }

  // '%', five flags, two counts of at most 7 digits, '.', "ll", the type, terminator.
  char text_[32];
  int length_ = 0;
};

// Decimal conversions with at most a width and the '-' or '0' flag ("%d", "%6d",
// "%-4u", "%02d") are the bulk of logged numbers; they are written here directly,
// exactly as the C library writes them. Returns false for any other conversion.
bool FormatPlainDecimal(const Conversion& conversion, va_list* values, char scratch[kScratchSize]) {
  const bool isSigned = conversion.type == 'd' || conversion.type == 'i';
  const bool plain = !conversion.plus && !conversion.space && !conversion.alternate &&
                     conversion.precision < 0 && !conversion.shortValue && conversion.longCount != 2 &&
                     conversion.width < kScratchSize;
  if (!plain || (!isSigned && conversion.type != 'u')) return false;
  const int value = va_arg(*values, int);
  const bool negative = isSigned && value < 0;
  const uint32_t bits = static_cast<uint32_t>(value);
  char digits[10];
  const int digitCount = WriteDigits(negative ? 0u - bits : bits, digits);
  const int textLength = digitCount + (negative ? 1 : 0);
  const int fieldLength = std::max(conversion.width, textLength);
  const int pad = fieldLength - textLength;
  char* out = scratch;
  if (!conversion.leftAlign && !conversion.zeroPad) out = std::fill_n(out, pad, ' ');
  if (negative) *out++ = '-';
  if (!conversion.leftAlign && conversion.zeroPad) out = std::fill_n(out, pad, '0');
  out = std::copy_n(digits, digitCount, out);
  if (conversion.leftAlign) out = std::fill_n(out, pad, ' ');
  *out = '\0';
  return true;
}

// Formats one number through the C library into the scratch area; the values it takes
// from the list follow the conversion: a 32-bit word, a 64-bit value for "ll", a double
// for the floating conversions and a pointer for 'p'.
void FormatNumber(const Conversion& conversion, va_list* values, char scratch[kScratchSize]) {
  if (FormatPlainDecimal(conversion, values, scratch)) return;
  const bool wideValue = IsIntegerType(conversion.type) && conversion.longCount == 2;
  const NumberDesc numberDesc(conversion, wideValue);
  const char* definition = numberDesc.Text();
  if (conversion.type == 'p') {
    const auto address = reinterpret_cast<uintptr_t>(va_arg(*values, void*));
    std::snprintf(scratch, kScratchSize, definition, static_cast<unsigned long long>(address));
  } else if (IsFloatType(conversion.type)) {
    std::snprintf(scratch, kScratchSize, definition, va_arg(*values, double));
  } else if (wideValue) {
    std::snprintf(scratch, kScratchSize, definition, va_arg(*values, long long));
  } else {
    std::snprintf(scratch, kScratchSize, definition, va_arg(*values, int));
  }
}

// The first `shown` characters of a text, padded to the conversion's width.
template <typename Char, typename Source>
void PutPadded(Output<Char>& output, const Conversion& conversion, const Source* text, int32_t shown) {
  const int32_t pad = conversion.width > shown ? conversion.width - shown : 0;
  const bool padBefore = !conversion.leftAlign && !conversion.zeroPad;
  if (padBefore) output.PutRepeated(' ', pad);
  for (int32_t i = 0; i < shown; ++i) output.Put(text[i]);
  if (!padBefore) output.PutRepeated(conversion.leftAlign ? ' ' : '0', pad);
}

// A text conversion: "[NULL]" for a null text (whatever the precision), otherwise the
// text up to its terminator and at most `precision` characters.
template <typename Char, typename Source>
void PutText(Output<Char>& output, const Conversion& conversion, const Source* text) {
  if (text == nullptr) {
    PutPadded(output, conversion, kNullText, static_cast<int32_t>(sizeof kNullText - 1));
    return;
  }
  int32_t shown = 0;
  while ((conversion.precision < 0 || shown < conversion.precision) && text[shown] != 0) ++shown;
  PutPadded(output, conversion, text, shown);
}

// A character conversion is a text of one character; the zero character shows nothing.
template <typename Char, typename Source>
void PutCharacter(Output<Char>& output, const Conversion& conversion, va_list* values) {
  const Source text[2] = {static_cast<Source>(va_arg(*values, int)), 0};
  PutText(output, conversion, text);
}

template <typename Char>
void PutConversion(Output<Char>& output, const Conversion& conversion, const Char* start, const Char* end,
                   va_list* values) {
  const uint32_t type = conversion.type;
  if (IsIntegerType(type) || IsFloatType(type) || type == 'p') {
    char scratch[kScratchSize];
    FormatNumber(conversion, values, scratch);
    for (const char* c = scratch; *c != '\0'; ++c) output.Put(*c);
  } else if (type == 's') {
    PutText(output, conversion, va_arg(*values, const Char*));
  } else if (type == 'S') {
    using OtherText = const OtherChar<Char>*;
    PutText(output, conversion, va_arg(*values, OtherText));
  } else if (type == 'c') {
    PutCharacter<Char, Char>(output, conversion, values);
  } else if (type == 'C') {
    using Other = OtherChar<Char>;
    PutCharacter<Char, Other>(output, conversion, values);
  } else if (type == '%') {
    output.Put('%');
  } else if (type == 'n') {
    if (int* count = va_arg(*values, int*)) *count = output.Written();
  } else {
    // Not a conversion: the text stands as written, '%' included.
    for (const Char* c = start; c != end; ++c) output.Put(*c);
  }
}

template <typename Char>
int32_t Format(Char* destination, const Char* format, int32_t size, bool terminate, va_list values) {
  if (destination == nullptr || format == nullptr || size <= 0) return 0;
  va_list remaining;
  va_copy(remaining, values);
  Output<Char> output(destination, size);
  while (*format != 0 && !output.Full()) {
    if (*format != '%') {
      output.Put(*format++);
      continue;
    }
    const Char* start = format++;
    const Conversion conversion = ParseConversion(format, &remaining);
    PutConversion(output, conversion, start, format, &remaining);
  }
  va_end(remaining);
  return output.Finish(terminate);
}

}  // namespace

int32_t Kovan_String_FormatV(char* destination, const char* format, int32_t size, bool terminate,
                             va_list values) {
  return Format(destination, format, size, terminate, values);
}

int32_t Kovan_String_FormatWideV(char16_t* destination, const char16_t* format, int32_t size, bool terminate,
                                 va_list values) {
  return Format(destination, format, size, terminate, values);
}

int32_t Kovan_String_Format(char* destination, const char* format, int32_t size, int terminate, ...) {
  va_list values;
  va_start(values, terminate);
  const int32_t written = Kovan_String_FormatV(destination, format, size, terminate != 0, values);
  va_end(values);
  return written;
}

int32_t Kovan_String_FormatWide(char16_t* destination, const char16_t* format, int32_t size, int terminate,
                                ...) {
  va_list values;
  va_start(values, terminate);
  const int32_t written = Kovan_String_FormatWideV(destination, format, size, terminate != 0, values);
  va_end(values);
  return written;
}
