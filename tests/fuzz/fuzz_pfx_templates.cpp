// Feeds arbitrary bodies to the three particle template readers: the first byte picks
// the reader ("FXPT", "FXST", "FXET"), the second the version, the rest is the body. No
// input may read outside the body or allocate for a count the body cannot hold.
#include <cstddef>
#include <cstdint>

#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/fx/Kovan_PFX_Log.h"
#include "engine/fx/Kovan_PFX_TemplateLoaders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  Kovan_PFX_SetLogQuiet(true);
  const int32_t version = data[1];
  const uint8_t* body = data + 2;
  const size_t bodySize = size - 2;
  Kovan_BufferStream stream(body, bodySize);
  switch (data[0] % 3) {
    case 0: {
      Kovan_PFX_ParticleTemplate record;
      Kovan_PFX_ReadParticleTemplate(stream, bodySize, version, record);
      break;
    }
    case 1: {
      Kovan_PFX_EmitterTemplate record;
      Kovan_PFX_ReadEmitterTemplate(stream, bodySize, version, record);
      break;
    }
    default: {
      Kovan_PFX_EffectTemplate record;
      Kovan_PFX_ReadEffectTemplate(stream, bodySize, version, record);
      break;
    }
  }
  return 0;
}
