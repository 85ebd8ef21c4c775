// Feeds arbitrary bodies to the environment's chunk readers: the first byte picks the
// reader ("FRAG", "SKYB", "SKYS", "WTHR"), the second the version (for "FRAG" the header's
// flags word), the rest is the body. No input may read outside the body, allocate for a
// count the body cannot hold or spin on a count it cannot hold.
#include <cstddef>
#include <cstdint>

#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/fx/Kovan_FXGroup.h"
#include "engine/fx/Kovan_PFX_Log.h"
#include "engine/fx/Kovan_Sky.h"
#include "engine/fx/Kovan_Weather.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  Kovan_PFX_SetLogQuiet(true);
  const int32_t version = data[1];
  const uint8_t* body = data + 2;
  const size_t bodySize = size - 2;
  Kovan_BufferStream stream(body, bodySize);
  switch (data[0] % 4) {
    case 0:
      Kovan_Frag_Read(stream, bodySize, static_cast<uint32_t>(version));
      Kovan_FXGroup_Reset();
      break;
    case 1:
    case 2:
      Kovan_Sky_Read(stream, version, {1.0f, 2.0f, 3.0f}, data[0] % 4 == 2);
      break;
    default:
      Kovan_Wthr_Read(stream, version);
      break;
  }
  return 0;
}
