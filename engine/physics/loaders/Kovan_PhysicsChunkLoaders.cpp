/*
 * Loads five physics chunk types, each through a function put into the chunk type table by the
 * install function at the end. "PHEN" and "SHPD" pass a file stream and the bytes left to their
 * owners, while "SHAP" and "EMOD" are first read whole into memory and parsed from there. "EMOD"
 * fills a module collection and binds it to the global module set; "LBAB" gives that same set its
 * tree and module indices. Both build their results in locals and hand them over only after the
 * last read has succeeded.
 */
#include "engine/physics/loaders/Kovan_PhysicsChunkLoaders.h"

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

#include "engine/core/Kovan_Memory.h"
#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/core/stream/Kovan_FileInputStream.h"
#include "engine/files/chunks/Kovan_ChunkDispatcher.h"
#include "engine/physics/collision/Kovan_Physics_Environment.h"
#include "engine/physics/collision/Kovan_Physics_LoadLog.h"
#include "engine/physics/shapes/Kovan_EnvModuleCollection.h"
#include "engine/physics/shapes/Kovan_ShapeRegistry.h"

namespace {

constexpr Kovan_Memory_Category kTreeBlockCategory = 10;
constexpr Kovan_Memory_Category kTemporaryBufferCategory = 25;
// From this version on, a module has four more bytes between its words and its blob length.
constexpr int32_t kFirstEmodVersionWithSpareWord = 7;
constexpr int32_t kLbabVersion = 0;
// The least a module of "EMOD" takes: its text, point, three words and blob length.
constexpr int64_t kEmodModuleMinBytes = 4 + 12 + 12 + 4;

// The rest of a chunk read into memory, so that readers work on a bounded buffer. It
// grows piece by piece as the bytes arrive, so a size that the file cannot back never
// becomes an allocation. Empty (and logged) when the chunk's size does not match the file.
std::vector<uint8_t> ReadChunkBody(int32_t fileIndex, const char* chunkType) {
  constexpr size_t kPiece = 64 * 1024;
  const int64_t left = Kovan_Resource_GetChunkBytesLeft(fileIndex);
  std::vector<uint8_t> body;
  // Nothing is logged on this path; the caller sees an empty body.
  if (left <= 0) return body;
  Kovan_Memory_CategoryScope category(kTemporaryBufferCategory);
  Kovan_FileInputStream stream(fileIndex);
  // With 150000 bytes left the pieces are 65536, 65536 and 18928.
  for (auto wanted = static_cast<size_t>(left); body.size() < wanted;) {
    const size_t done = body.size();
    const size_t piece = std::min(kPiece, wanted - done);
    body.resize(done + piece);
    if (stream.Read(piece, body.data() + done) != piece) {
      Kovan_Physics_LoadLog(chunkType, "refused: the file ends inside the chunk");
      body.clear();
      break;
    }
  }
  return body;
}

// Reads one module at the stream's position and leaves the stream at the next one. `body` must be
// the buffer under `stream`, since the blob is addressed by the stream's offset in it.
bool ReadModule(Kovan_Stream& stream, const uint8_t* body, size_t bodySize, int32_t version,
                Kovan_EnvModuleRecord& module) {
  stream.SkipString();
  stream.ReadVector3(module.m_xPoint);
  for (uint32_t& word : module.m_auWords) stream.ReadUInt32(word);
  if (version >= kFirstEmodVersionWithSpareWord) stream.SkipBytes(4);
  uint32_t blobBytes = 0;
  stream.ReadUInt32(blobBytes);
  const int64_t position = stream.Tell();
  // The length is held against the remainder: in a body of 1000 bytes, at position 900, 100 passes
  // and 101 is refused.
  if (stream.IsInError() || blobBytes > bodySize - static_cast<size_t>(position)) {
    Kovan_Physics_LoadLog("EMOD", "refused: a module's collision data runs past the chunk");
    return false;
  }
  // A module without collision data is valid and gets no mesh.
  if (blobBytes == 0) return true;
  Kovan_BufferStream blob(body + position, blobBytes);
  module.m_pxCollision = std::make_unique<Kovan_PolyMesh>();
  if (!module.m_pxCollision->Read(blob, blobBytes, true, nullptr, "EMOD")) return false;
  // The mesh was read through its own stream, so this one still stands at the blob's start and
  // must step over all of it, however much the mesh used.
  stream.SkipBytes(blobBytes);
  return !stream.IsInError();
}

}  // namespace

bool Kovan_ChunkLoader_PHEN(const Kovan_ChunkHeader& header, int32_t fileIndex) {
  Kovan_FileInputStream stream(fileIndex);
  return Kovan_Physics_GetEnvironment().Read(stream, header, Kovan_Resource_GetChunkBytesLeft(fileIndex));
}

bool Kovan_ChunkLoader_SHAP(const Kovan_ChunkHeader&, int32_t fileIndex) {
  const std::vector<uint8_t> body = ReadChunkBody(fileIndex, "SHAP");
  if (body.size() < 4) {
    Kovan_Physics_LoadLog("SHAP", "refused: the chunk holds no shape id");
    return false;
  }
  Kovan_BufferStream stream(body.data(), body.size());
  uint32_t id = 0;
  stream.ReadUInt32(id);
  // The id is already consumed, so a body of 100 bytes leaves 96 for the shape.
  return Kovan_ShapeRegistry_Add(id, stream, static_cast<int64_t>(body.size()) - 4) != nullptr;
}

bool Kovan_ChunkLoader_SHPD(const Kovan_ChunkHeader&, int32_t fileIndex) {
  Kovan_FileInputStream stream(fileIndex);
  return Kovan_ShapeRegistry_ReadDetails(stream, Kovan_Resource_GetChunkBytesLeft(fileIndex));
}

bool Kovan_ChunkLoader_EMOD(const Kovan_ChunkHeader& header, int32_t fileIndex) {
  // Modules are loaded only into an empty collection; a further chunk is refused before its body
  // is read.
  if (!Kovan_EnvModuleCollection_IsEmpty()) return false;
  const std::vector<uint8_t> body = ReadChunkBody(fileIndex, "EMOD");
  const uint32_t moduleCount = header.Word(4);
  Kovan_BufferStream stream(body.data(), body.size());
  Kovan_String name;
  stream.ReadString(name);
  const int64_t room = static_cast<int64_t>(body.size()) - stream.Tell();
  // Checked before the vector is sized by a count from the file. The product is 64-bit so that a
  // huge count cannot wrap: 100 bytes of room admit 3 modules (96) but not 4 (128).
  if (stream.IsInError() || int64_t{moduleCount} * kEmodModuleMinBytes > room) {
    Kovan_Physics_LoadLog("EMOD", "refused: %u modules do not fit the chunk", moduleCount);
    return false;
  }
  std::vector<Kovan_EnvModuleRecord> modules(moduleCount);
  for (Kovan_EnvModuleRecord& module : modules) {
    if (!ReadModule(stream, body.data(), body.size(), header.Version(), module)) return false;
  }
  Kovan_EnvModuleCollection* collection = Kovan_EnvModuleCollection_GetOrCreate(name.TextOrEmpty());
  if (collection == nullptr) return false;
  collection->m_axModules = std::move(modules);
  collection->m_bModulesAllocated = true;
  Kovan_EnvModuleSet& set = Kovan_EnvModuleSet_Get();
  set.Bind(*collection);
  // The points come from the collection because `modules` was moved from above.
  for (uint32_t i = 0; i < moduleCount; ++i) set.SetModulePoint(i, collection->m_axModules[i].m_xPoint);
  return true;
}

bool Kovan_ChunkLoader_LBAB(const Kovan_ChunkHeader& header, int32_t fileIndex) {
  if (header.Version() > kLbabVersion || Kovan_EnvModuleSet_Get().HasTree()) return false;
  Kovan_Memory_CategoryScope category(kTreeBlockCategory);
  Kovan_FileInputStream stream(fileIndex);
  const int64_t left = Kovan_Resource_GetChunkBytesLeft(fileIndex);
  Kovan_Collision_AabbTree tree;
  if (!tree.ReadFromStream(stream, left)) {
    Kovan_Physics_LoadLog("LBAB", "refused: the tree does not fit the chunk");
    return false;
  }
  // `left` was taken before the tree was read, so the tree's own size must come off before the
  // indices are measured against it.
  const int64_t treeBytes =
      kKovanAabbTreeHeaderBytes +
      int64_t{Kovan_Collision_AabbTree::RecordCount(tree.GetNodeCount())} * kKovanAabbNodeRecordBytes;
  const uint64_t leafCount = tree.GetLeafCount();
  if (static_cast<int64_t>(leafCount * 4) > left - treeBytes) {
    Kovan_Physics_LoadLog("LBAB", "refused: %llu module indices do not fit the chunk",
                          static_cast<unsigned long long>(leafCount));
    return false;
  }
  std::vector<uint32_t> leafModules(leafCount);
  for (uint32_t& module : leafModules) stream.ReadUInt32(module);
  if (stream.IsInError()) {
    Kovan_Physics_LoadLog("LBAB", "refused: the file ends inside the module indices");
    return false;
  }
  Kovan_EnvModuleSet_Get().SetTree(std::move(tree), std::move(leafModules));
  return true;
}

void Kovan_PhysicsChunkLoaders_Install() {
  Kovan_ChunkTypeTable_Install(Kovan_MakeChunkType("PHEN"), Kovan_ChunkLoader_PHEN);
  Kovan_ChunkTypeTable_Install(Kovan_MakeChunkType("SHAP"), Kovan_ChunkLoader_SHAP);
  Kovan_ChunkTypeTable_Install(Kovan_MakeChunkType("SHPD"), Kovan_ChunkLoader_SHPD);
  Kovan_ChunkTypeTable_Install(Kovan_MakeChunkType("EMOD"), Kovan_ChunkLoader_EMOD);
  Kovan_ChunkTypeTable_Install(Kovan_MakeChunkType("LBAB"), Kovan_ChunkLoader_LBAB);
}
