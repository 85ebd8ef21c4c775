// Feeds arbitrary bytes to the "AXAT" reader: the first byte picks the chunk version, the
// rest is the body. Every sequence accepted is then asked for its length and for the
// entry playing at a few times. No input may read outside the data or leave a sequence
// whose entries the queries walk past.
#include <cstddef>
#include <cstdint>

#include "engine/core/stream/Kovan_BufferStream.h"
#include "zell/anim/Zell_AnimTemplates.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  Kovan_BufferStream stream(data + 1, size - 1);
  Zell_AnimTemplates_ReadChunk(stream, data[0] % 3, static_cast<int64_t>(size - 1));
  for (int32_t id = 0; id < 8; ++id) {
    const Zell_AnimTemplateSequence* sequence = Zell_AnimTemplates_FindSequence(id);
    if (sequence == nullptr) continue;
    Zell_AnimTemplates_GetTotalDuration(*sequence, 0);
    float inEntry = 0.0f;
    for (float time : {0.0f, 0.5f, 3.0f}) Zell_AnimTemplates_FindEntryAt(*sequence, time, 1, &inEntry);
  }
  Zell_AnimTemplates_Clear();
  return 0;
}
