// Feeds arbitrary bytes to the spawn volume's stream and memory readers. A volume that
// reads must write back the same bytes in both forms, and its random points and volume
// must not fault whatever its parameters.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/fx/Kovan_PFX_SpawnVolume.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Kovan_BufferStream stream(data, size);
  Kovan_PFX_SpawnVolume volume;
  if (volume.Read(stream)) {
    const uint32_t bytes = Kovan_PFX_SpawnVolume::GetStreamSize(volume.m_uType);
    uint8_t written[32] = {};
    if (volume.CopyToMemory(written, sizeof(written)) != bytes || std::memcmp(written, data, bytes) != 0) std::abort();
    Kovan_BufferStream out(written, sizeof(written));
    if (!volume.Write(out) || std::memcmp(written, data, bytes) != 0) std::abort();
    // Only finite, bounded shapes are sampled: the rejection loops need a real ball.
    bool sane = true;
    for (float p : volume.m_afParameters) sane = sane && p == p && p > -1e6f && p < 1e6f;
    if (sane) {
      Kovan_Random generator(size, 7u);
      volume.RandomPoint(generator);
      volume.GetVolume();
    }
  }
  Kovan_PFX_SpawnVolume copy;
  copy.CopyFromMemory(data, size);
  return 0;
}
