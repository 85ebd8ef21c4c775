// Feeds arbitrary bodies to the foliage's readers: the first byte picks the reader (0 the
// render body of sub-kind 8, 1 "BOTG" after a render body, 2 the carpet body, 3 an
// affector record, 4 a wind-source record), the second is the chunk version, the rest is
// the body ("BOTG": a 32-bit length, that many bytes of render body, then the state body).
// No input may read outside its body, allocate for a count the body cannot hold, or build
// a layout, index or node tree the update, the scatter or the walk would run out of.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/fx/Kovan_Botanical.h"
#include "engine/fx/Kovan_BotanicalAffectors.h"
#include "engine/fx/Kovan_BotanicalChunk.h"
#include "engine/fx/Kovan_Carpet.h"
#include "engine/fx/Kovan_PFX_Log.h"
#include "engine/world/levelstate/Kovan_LevelStateChunks.h"

namespace {

const Kovan_World_BotanicalLink kLink = {Kovan_Botanical_StateLayerCount, Kovan_Botanical_StateTypeCount,
                                         Kovan_Botanical_StateTypeLayer, Kovan_Botanical_StateSlotCount,
                                         Kovan_Botanical_StateInstance};

// What a loaded foliage and carpet are then used for: a step of every drawn plant and
// every cell scattered into the cache.
void Exercise() {
  Kovan_Botanical_System& system = Kovan_Botanical_GetSystem();
  for (auto& group : system.Groups()) {
    if (group == nullptr) continue;
    for (Kovan_Botanical_Instance& instance : group->m_axInstances) instance.m_uDrawn = 1;
  }
  system.Update(0.1f);
  for (Kovan_CarpetPatch& patch : Kovan_Carpet_GetPatchesForUpdate()) {
    for (uint32_t cell = 0; cell < patch.m_axCells.size() && cell < 8; ++cell)
      Kovan_Carpet_CacheCell(patch, cell, 1);
    if (&patch - Kovan_Carpet_GetPatchesForUpdate().data() >= 1) break;  // a cache is 4 MB
  }
}

void ReadState(const uint8_t* body, size_t size) {
  uint32_t length = 0;
  if (size < 4) return;
  std::memcpy(&length, body, 4);
  length = static_cast<uint32_t>(std::min<size_t>(length, size - 4));
  Kovan_BufferStream render(body + 4, length);
  Kovan_Botanical_LoadRenderChunk(render, kKovanBotanicalChunkVersion);
  Kovan_World_SetLevelStateLink({nullptr, nullptr, nullptr, nullptr, &kLink});
  Kovan_ChunkHeader header;
  header.m_auWords[3] = kKovanBotanicalMagic;
  Kovan_BufferStream state(body + 4 + length, size - 4 - length);
  Kovan_ChunkReader_BOTG(header, state);
  Kovan_World_ClearLevelStateLink();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  Kovan_PFX_SetLogQuiet(true);
  const int32_t version = data[1];
  const uint8_t* body = data + 2;
  const size_t bodySize = size - 2;
  Kovan_BufferStream stream(body, bodySize);
  switch (data[0] % 5) {
    case 0:
      Kovan_Botanical_LoadRenderChunk(stream, version);
      break;
    case 1:
      ReadState(body, bodySize);
      break;
    case 2:
      Kovan_Carpet_LoadChunk(stream, version);
      break;
    case 3: {
      Kovan_Botanical_Affector affector;
      Kovan_Botanical_ReadAffector(stream, &affector);
      break;
    }
    default: {
      Kovan_Botanical_WindSource source;
      Kovan_Botanical_ReadWindSource(stream, &source);
      break;
    }
  }
  Exercise();
  Kovan_Botanical_GetSystem().Release();
  Kovan_Carpet_Free();
  return 0;
}
