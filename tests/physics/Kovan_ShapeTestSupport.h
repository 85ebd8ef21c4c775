#pragma once
// A shape of the registry without meshes, only the bounds its "SHPD" details give it: the
// smallest shape render objects and bodies are built from.

#include <cstdint>

#include "engine/core/math/Kovan_Bounds.h"
#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/physics/shapes/Kovan_ShapeRegistry.h"

// False when the registry refuses the id (it holds one already).
inline bool Kovan_Test_AddBoundsShape(uint32_t id, const Kovan_Bounds& bounds) {
  const uint8_t noParts[4] = {};
  Kovan_BufferStream data(noParts, sizeof(noParts));
  if (Kovan_ShapeRegistry_Add(id, data, sizeof(noParts)) == nullptr) return false;
  Kovan_ShapeRegistry_SetData(id, 0, &bounds);
  return true;
}
