#pragma once
// The guid no entity has: a source, binding or owner that names no entity holds it.

#include <cstdint>

inline constexpr uint32_t kKovanNoEntity = 999;
