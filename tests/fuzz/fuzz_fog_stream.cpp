// Reads arbitrary bytes as the fog settings' stream and evaluates what was read: any
// input must be refused or read within the data, and the settings must evaluate and copy
// without faults.
#include <cstddef>
#include <cstdint>

#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/render/lighting/Kovan_Fog.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Kovan_BufferStream stream(data, size);
  Kovan_FogSettings fog;
  if (!fog.Read(stream)) return 0;
  const Kovan_FogSettings copy = fog;
  for (float d : {-1.0f, 0.0f, 30.0f, 137.5f, 1e30f}) {
    fog.Evaluate(d);
    copy.Evaluate(d);
  }
  return 0;
}
