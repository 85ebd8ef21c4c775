#pragma once
// Four lanes side by side with GCC vector types, as the rasteriser's four-wide paths work:
// each lane does, operation for operation, what the one-pixel reference does.

#include <cstdint>

using V4 = float __attribute__((vector_size(16)));
using M4 = int32_t __attribute__((vector_size(16)));  // lanes: -1 true, 0 false
using U4 = uint32_t __attribute__((vector_size(16)));

// The same 16 bytes as another lane type: float lanes and integer lanes may not alias, so
// the bits are copied rather than read through a cast reference.
template <typename To, typename From>
[[gnu::always_inline]] inline To VectorBits(From value) {
  static_assert(sizeof(To) == sizeof(From));
  return __builtin_bit_cast(To, value);
}

[[gnu::always_inline]] inline V4 Splat(float value) { return V4{value, value, value, value}; }

// Kovan_Gfx_UnitOrZero in each lane.
[[gnu::always_inline]] inline V4 UnitOrZeroV(V4 value) {
  const V4 zero = Splat(0.0f), one = Splat(1.0f);
  const V4 low = value > zero ? value : zero;
  return low < one ? low : one;
}
