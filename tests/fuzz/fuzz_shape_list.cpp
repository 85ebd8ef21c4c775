// Reads arbitrary bytes as a volume shape list (with its tree when the flags say so),
// asks it about a few points and boxes and writes it again. Any input must read within
// its bytes, and a tree that survives must only name shapes of the list.
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/core/stream/Kovan_CountingStream.h"
#include "engine/world_types/Kovan_VolumeShapeList.h"
#include "tests/fuzz/worldtypes/Kovan_FuzzWorldTypes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Kovan_Fuzz_StartWorldTypesOnce();
  Kovan_BufferStream stream(static_cast<const void*>(data), size);
  Kovan_VolumeShapeList list;
  list.Read(stream, static_cast<int64_t>(size), 150000);
  for (float at : {-5.0f, 0.0f, 0.5f, 3.0f}) {
    list.ContainsPoint({at, at * 0.5f, -at});
    list.OverlapsBox({at - 1.0f, at + 1.0f, -1.0f, 1.0f, at, at + 2.0f});
  }
  Kovan_Bounds bounds;
  list.GetBounds(&bounds);
  Kovan_VolumeShapeList copy;
  copy.CopyFrom(list);
  Kovan_CountingStream counter;
  list.Write(counter);
  return 0;
}
