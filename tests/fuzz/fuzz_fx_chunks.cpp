// Feeds arbitrary bodies to the special effects' chunk readers: the first byte picks the
// reader ("CONA", "CRNA", "DCAL", render sub-kind 13, "APFO"), the second the version (and, for
// "CRNA", the record count), the rest is the body. No input may read outside the body or
// allocate for a count the body cannot hold.
#include <cstddef>
#include <cstdint>

#include "engine/core/registry/Kovan_StaticRegistrations.h"
#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/fx/Kovan_DecalChunk.h"
#include "engine/fx/Kovan_DecalRender.h"
#include "engine/fx/Kovan_FXComposite_Registry.h"
#include "engine/fx/Kovan_PFX_Log.h"
#include "engine/fx/Kovan_PFX_Overrides.h"
#include "engine/fx/Kovan_PlacedCoronas.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool kRegistered = [] {
    Kovan_StaticRegistrations_Register(Kovan_FXComposite_EngineKinds());
    return true;
  }();
  (void)kRegistered;
  if (size < 2) return 0;
  Kovan_PFX_SetLogQuiet(true);
  const int32_t version = data[1];
  const uint8_t* body = data + 2;
  const size_t bodySize = size - 2;
  Kovan_BufferStream stream(body, bodySize);
  switch (data[0] % 5) {
    case 0:
      Kovan_FXComposite_ReadChunkBody(stream, version & 1);
      Kovan_FXComposite_ClearDefinitions();
      break;
    case 1:
      Kovan_Crna_Read(stream, bodySize, version & 7, static_cast<uint32_t>(version) >> 3);
      Kovan_PlacedCoronas_Clear();
      break;
    case 2: {
      Kovan_DecalFile file;
      Kovan_Dcal_Read(stream, bodySize, version & 7, &file);
      break;
    }
    case 3:
      Kovan_StaticDecals_Read(stream, bodySize);
      break;
    default:
      Kovan_PFX_ReadOverrides(stream, version & 3);
      Kovan_PFX_ClearOverrides();
      break;
  }
  return 0;
}
