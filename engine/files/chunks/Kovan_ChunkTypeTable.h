#pragma once
// The chunk type table: for every chunk type that the engine knows, the length of its
// header and the loader that reads its body. Types whose loaders belong to subsystems
// that are not built yet are listed without a loader: their chunks are skipped by
// their size, and the subsystem installs its loader when it starts.

#include <cstddef>
#include <cstdint>

#include "engine/core/stream/Kovan_Stream.h"

// The header of the chunk being read, as the dispatcher keeps it on its stack. Word 0 is
// the type, 1 the size (header included), 2 the version; the rest are the type's own.
struct Kovan_ChunkHeader {
  static constexpr size_t kWords = 128;  // a 512-byte buffer

  uint32_t Type() const { return m_auWords[0]; }
  uint32_t Size() const { return m_auWords[1]; }
  int32_t Version() const { return static_cast<int32_t>(m_auWords[2]); }
  uint32_t Word(size_t index) const { return index < kWords ? m_auWords[index] : 0; }
  // The bytes after a header of `headerLength` bytes, 0 when the size says less.
  uint32_t BodySize(uint32_t headerLength) const { return Size() > headerLength ? Size() - headerLength : 0; }

  uint32_t m_auWords[kWords] = {};
};

// Reads the body of a chunk whose header has been read, from the file of the index.
// The result is not used by the dispatcher: whatever the loader leaves unread is skipped.
using Kovan_ChunkLoader = bool (*)(const Kovan_ChunkHeader& header, int32_t fileIndex);

struct Kovan_ChunkType {
  uint32_t m_uType;
  uint32_t m_uHeaderLength;
  Kovan_ChunkLoader m_pfnLoader;  // null: the chunk is skipped
};

// The entry of a listed type, or null.
const Kovan_ChunkType* Kovan_ChunkTypeTable_Find(uint32_t type);
// Installs (or, with null, removes) the loader of a listed type; false for a type the
// table does not list.
bool Kovan_ChunkTypeTable_Install(uint32_t type, Kovan_ChunkLoader loader);
// The loader the table starts with for the type (null when none is built yet).
Kovan_ChunkLoader Kovan_ChunkTypeTable_GetBuiltInLoader(uint32_t type);
// Puts every entry back to its built-in loader.
void Kovan_ChunkTypeTable_Restore();
int32_t Kovan_ChunkTypeTable_GetCount();
const Kovan_ChunkType* Kovan_ChunkTypeTable_GetEntry(int32_t index);
