#pragma once
// The entity id that names no entity, as the AI layer's records and searches hold it.

#include <cstdint>

inline constexpr uint32_t kZellNoEntity = 999;
