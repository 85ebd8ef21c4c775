// Feeds arbitrary chunk streams to the five cutscene loaders, walking the chunks as the
// dispatcher does (header lengths from the chunk type table, sizes checked against the
// data). Every cutscene that loads is written, loaded again and written again: the two
// writes must give the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/cutscene/Kovan_Cutscene.h"
#include "engine/cutscene/Kovan_CutsceneBody.h"
#include "engine/cutscene/Kovan_CutsceneLifecycle.h"
#include "engine/cutscene/Kovan_CutsceneLoaders.h"
#include "engine/cutscene/Kovan_CutsceneManager.h"
#include "engine/files/chunks/Kovan_ChunkTypeTable.h"
#include "tools/cutscene/Kovan_CutsceneWriter.h"

namespace {

uint32_t WordAt(const uint8_t* data) {
  uint32_t word = 0;
  std::memcpy(&word, data, 4);
  return word;
}

void Walk(const uint8_t* data, size_t size) {
  size_t offset = 0;
  while (offset + 8 <= size) {
    const uint32_t type = WordAt(data + offset);
    const uint32_t chunkSize = WordAt(data + offset + 4);
    const Kovan_ChunkType* entry = Kovan_ChunkTypeTable_Find(type);
    if (type == 0 || entry == nullptr) return;
    const uint32_t header = entry->m_uHeaderLength;
    if (chunkSize < header || chunkSize > size - offset || header > Kovan_ChunkHeader::kWords * 4) return;
    Kovan_ChunkHeader words;
    std::memcpy(words.m_auWords, data + offset, header);
    const int64_t after = static_cast<int64_t>(size - offset - chunkSize);
    Kovan_CutsceneLoad_Chunk(words, data + offset + header, chunkSize - header, after);
    offset += chunkSize;
  }
}

std::vector<Kovan_Bytes> WriteLoaded() {
  std::vector<Kovan_Bytes> written;
  Kovan_CutsceneManager_Get().ForEachLoaded([&written](Kovan_Cutscene& cutscene) {
    Kovan_ChunkWriter chunks;
    Kovan_CutsceneWriter_Add(chunks, cutscene);
    written.push_back(chunks.Finish());
  });
  return written;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Kovan_Cutscene_SetLogQuiet(true);
  Kovan_Cutscenes_Reset();
  Walk(data, size);
  const std::vector<Kovan_Bytes> first = WriteLoaded();
  for (const Kovan_Bytes& bytes : first) {
    Kovan_Cutscenes_Reset();
    Walk(bytes.data(), bytes.size());
    const std::vector<Kovan_Bytes> again = WriteLoaded();
    if (again.size() != 1 || again[0] != bytes) std::abort();
  }
  Kovan_Cutscenes_Reset();
  return 0;
}
