// Reads arbitrary bytes as a light's or projector's shadow block: any input must be
// refused, keeping the settings it had, or read within the data; what was read must
// write back to the bytes it came from.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/render/deferred/Kovan_ShadowSettingsStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Kovan_BufferStream stream(data, size);
  Kovan_ShadowSettings settings;
  if (!Kovan_ShadowSettings_Read(stream, &settings)) {
    if (settings.m_uFlags != 5 || settings.m_fStrength != 1.0f || settings.m_fSoftness != 1.0f) std::abort();
    return 0;
  }
  if (stream.Tell() > static_cast<int64_t>(size)) std::abort();
  Kovan_BufferStream out(32);
  Kovan_ShadowSettings_Write(out, settings);
  // Version 1 and later read the whole block; the bytes after the version match.
  uint32_t version = 0;
  std::memcpy(&version, data, 4);
  if (version >= 1 && std::memcmp(out.GetData() + 4, data + 4, 16) != 0) std::abort();
  return 0;
}
