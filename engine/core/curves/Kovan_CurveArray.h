#pragma once
// Owned arrays of the curve and spline objects: 16-byte aligned heap blocks of trivially
// copyable records, as the vector code that reads them expects.

#include <cstddef>
#include <cstring>
#include <limits>
#include <type_traits>

#include "engine/core/Kovan_Memory.h"

// `count` value-initialised records, or null for 0 or when the memory cannot be had.
template <typename Record>
Record* Kovan_CurveArray_New(size_t count) {
  static_assert(std::is_trivially_copyable_v<Record>, "curve arrays hold plain records");
  if (count == 0 || count > std::numeric_limits<size_t>::max() / sizeof(Record)) return nullptr;
  Record* block = static_cast<Record*>(Kovan_AlignedAlloc16(count * sizeof(Record)));
  if (block != nullptr) {
    for (size_t i = 0; i < count; ++i) block[i] = Record{};
  }
  return block;
}

// A new array holding a copy of `count` records of `source` (null when source is null).
template <typename Record>
Record* Kovan_CurveArray_Copy(const Record* source, size_t count) {
  if (source == nullptr) return nullptr;
  Record* block = Kovan_CurveArray_New<Record>(count);
  if (block != nullptr) std::memcpy(block, source, count * sizeof(Record));
  return block;
}

// Frees an array of Kovan_CurveArray_New and nulls the pointer.
template <typename Record>
void Kovan_CurveArray_Delete(Record*& block) {
  if (block != nullptr) Kovan_AlignedFree16(block);
  block = nullptr;
}
