// Feeds arbitrary bytes to the shape-details reader ("SHPD" body) against a registry
// that holds a few shapes, so that ids hit and miss. No input may read outside the
// data or give a shape a volume whose bounds are left unset.
#include <cstddef>
#include <cstdint>

#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/physics/collision/Kovan_Physics_LoadLog.h"
#include "engine/physics/shapes/Kovan_ShapeRegistry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Kovan_Physics_SetLoadLogQuiet(true);
  for (uint32_t id = 0; id < 4; ++id) {
    const uint8_t empty[4] = {};
    Kovan_BufferStream shapeData(empty, sizeof(empty));
    Kovan_ShapeRegistry_Add(id, shapeData, sizeof(empty));
  }
  Kovan_BufferStream stream(data, size);
  Kovan_ShapeRegistry_ReadDetails(stream, static_cast<int64_t>(size));
  Kovan_ShapeRegistry_Clear();
  return 0;
}
