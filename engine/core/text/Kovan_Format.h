#pragma once
// The engine's printf-style formatter, for narrow and wide text. It never writes more
// than `size` characters (terminator included) and prints "[NULL]" for a null text.
//
// Conversions:
//   %d %i %o %u %x %X  one int (32 bits; 'h' and 'l' change nothing read, since a long
//                      is read as 32 bits here too); "ll" reads a 64-bit value
//   %e %E %f %g %G     one double (infinity and NaN as the C library spells them)
//   %p                 a pointer, printed as 16 upper-case hex digits
//   %s %c              text / character of the output's width
//   %S %C              text / character of the other width (wide units above 255
//                      become '?' in narrow output)
//   %%                 '%';  %n stores the characters written so far through an int*
// Flags ' ', '#', '+', '-', '0'; width and precision as digits or '*' (one int each).
// For text conversions the precision limits the characters shown (never for "[NULL]"),
// '-' pads with spaces after the text and '0' pads with '0' after it. Any other
// conversion character is copied as it stands, '%' included.
//
// Truncation: when the output fills all `size` characters, the result is `size` and no
// terminator is written; with `terminate` set the last character becomes the terminator
// and the result is size - 1. Otherwise the output is terminated and the terminator is
// not counted. A null destination or format or a size below 1 writes nothing and gives 0.

// The variadic forms take the terminate flag as an int: the parameter before "..." must
// not be a type that is promoted (a bool), or reading the values would be undefined.

#include <cstdarg>
#include <cstdint>

int32_t Kovan_String_Format(char* destination, const char* format, int32_t size, int terminate, ...);
int32_t Kovan_String_FormatV(char* destination, const char* format, int32_t size, bool terminate,
                             va_list values);
int32_t Kovan_String_FormatWide(char16_t* destination, const char16_t* format, int32_t size, int terminate,
                                ...);
int32_t Kovan_String_FormatWideV(char16_t* destination, const char16_t* format, int32_t size, bool terminate,
                                 va_list values);
