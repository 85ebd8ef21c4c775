// Feeds arbitrary bodies to the special effects' chunk readers: the first byte picks the
// reader ("CONA", "CRNA", "DCAL", render sub-kind 13, "APFO"), the second the version (and, for
// "CRNA", the record count), the rest is the body. No input may read outside the body or
// allocate for a count the body cannot hold. A definition read is grown into an element,
// placed, updated, hidden and shown, and released.
#include <cstddef>
#include <cstdint>

#include "engine/core/registry/Kovan_StaticRegistrations.h"
#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/fx/Kovan_DecalChunk.h"
#include "engine/fx/Kovan_DecalRender.h"
#include "engine/fx/Kovan_FXComposite_Element.h"
#include "engine/fx/Kovan_FXComposite_Registry.h"
#include "engine/fx/Kovan_PFX_Log.h"
#include "engine/fx/Kovan_PFX_Overrides.h"
#include "engine/fx/Kovan_PlacedCoronas.h"

namespace {

// The key a definition's stream ends with (its base block's last word).
uint32_t KeyBefore(const uint8_t* body, int64_t end) {
  if (end < 4) return 0;
  const uint8_t* key = body + end - 4;
  return static_cast<uint32_t>(key[0]) | static_cast<uint32_t>(key[1]) << 8 | static_cast<uint32_t>(key[2]) << 16 |
         static_cast<uint32_t>(key[3]) << 24;
}

void Grow(uint32_t key) {
  Kovan_FXComposite_Element* element = Kovan_FXComposite_CreateElement(key);
  if (element == nullptr) return;
  const uint32_t every = kKovanFXParamEvery;
  element->SetParameters(Kovan_FxParamList::Of(1, &every));
  Kovan_FXBuildCounts counts;
  element->Bind(nullptr, counts);
  element->Place({1.0f, 2.0f, 3.0f}, Kovan_Matrix33::Identity());
  element->Update();
  element->SetVisible(false);
  element->SetVisible(true);
  Kovan_FXComposite_ReleaseElement(element);
}

}  // namespace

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
      if (Kovan_FXComposite_ReadChunkBody(stream, version & 1)) Grow(KeyBefore(body, stream.Tell()));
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
