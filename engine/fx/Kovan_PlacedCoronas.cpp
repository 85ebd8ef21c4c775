/*
 * Reads placed coronas from a chunk, keeps them in one growing array and mirrors them into the
 * corona pool. Loading parses the whole chunk into a temporary array first, so a refused chunk
 * leaves the stored records untouched. Each accepted record is then copied in and synced, which
 * stores its pool handle in the record. A caller who edits a record has to sync it again before
 * the pool's corona shows the change.
 */
#include "engine/fx/Kovan_PlacedCoronas.h"

#include <vector>

#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/fx/Kovan_Corona.h"
#include "engine/fx/Kovan_FXChunkBody.h"
#include "engine/fx/Kovan_PFX_Log.h"
#include "engine/render/Kovan_Texture.h"

namespace {

// Three colour floats (12), size and texture (8), two vectors (24) and the flags (4) add up to 48.
// Later versions only add bytes, so the figure is a lower bound for them too.
constexpr int64_t kLeastRecordBytes = 48;  // a record of version 0

std::vector<Kovan_PlacedCorona>& Records() {
  static std::vector<Kovan_PlacedCorona> records;
  return records;
}

void ReadVector(Kovan_Stream& stream, Kovan_Vector3& v) {
  stream.ReadFloat(v.x).ReadFloat(v.y).ReadFloat(v.z);
}

void ReadRecord(Kovan_Stream& stream, int32_t version, Kovan_PlacedCorona& record) {
  if (version > 0) stream.SkipBytes(12);
  for (float& c : record.m_afColour) stream.ReadFloat(c);
  int32_t texture = -1;
  stream.ReadFloat(record.m_fSize).ReadInt32(texture);
  ReadVector(stream, record.m_xPosition);
  ReadVector(stream, record.m_xDirection);
  stream.ReadUInt32(record.m_uFlags);
  record.m_uFlags &= ~kKovanPlacedFree;
  if (version > 1) stream.SkipString();
  if (version > 2) stream.SkipBytes(4);
  if (version >= 4) stream.ReadFloat(record.m_fDepthPull);
  if (texture == -1) return;
  // A texture that cannot be found falls back to slot 0, not -1, so the corona is still made; -1
  // means no corona at all in Kovan_PlacedCoronas_Sync.
  const int32_t slot = Kovan_Texture_GetLevelTexture(texture);
  record.m_iTexture = slot >= 0 ? slot : 0;
}

}  // namespace

void Kovan_PlacedCoronas_Init() { Records().clear(); }

int32_t Kovan_PlacedCoronas_Add(int32_t n) {
  const int32_t first = static_cast<int32_t>(Records().size());
  // Growing may move the array, so pointers from Kovan_PlacedCoronas_Get do not outlive an add;
  // indices do.
  if (n > 0) Records().resize(Records().size() + static_cast<size_t>(n));
  return first;
}

Kovan_PlacedCorona* Kovan_PlacedCoronas_Get(int32_t index) {
  if (index < 0 || index >= Kovan_PlacedCoronas_Count()) return nullptr;
  Kovan_PlacedCorona& record = Records()[static_cast<size_t>(index)];
  return (record.m_uFlags & kKovanPlacedFree) != 0 ? nullptr : &record;
}

int32_t Kovan_PlacedCoronas_Count() { return static_cast<int32_t>(Records().size()); }

void Kovan_PlacedCoronas_Sync(Kovan_PlacedCorona& record) {
  if (record.m_iTexture == -1) {
    Kovan_CoronaPool_Release(record.m_iCorona);
    return;
  }
  // A handle the pool no longer knows is replaced by a new corona. If none can be made, the record
  // goes without one until a later sync.
  if (Kovan_CoronaPool_Find(record.m_iCorona) == nullptr) record.m_iCorona = Kovan_CoronaPool_Create();
  Kovan_Corona* corona = Kovan_CoronaPool_Find(record.m_iCorona);
  if (corona == nullptr) return;
  corona->m_xPosition = record.m_xPosition;
  corona->m_xDirection = record.m_xDirection;
  corona->m_fSize = record.m_fSize;
  corona->m_iTexture = record.m_iTexture;
  for (int c = 0; c < 3; ++c) corona->m_afColour[c] = record.m_afColour[c];
  corona->m_fDepthPull = record.m_fDepthPull;
  const uint32_t f = record.m_uFlags;
  corona->m_uFlags = ((f & kKovanPlacedDirectional) != 0 ? kKovanCoronaDirectional : 0) |
                     ((f & kKovanPlacedNoDistanceFade) != 0 ? kKovanCoronaNoDistanceCull : 0) |
                     ((f & kKovanPlacedNoNearFade) != 0 ? kKovanCoronaNoNearFade : 0) |
                     ((f & kKovanPlacedCellTest) != 0 ? kKovanCoronaCellTest : 0);
}

void Kovan_PlacedCoronas_Clear() {
  for (Kovan_PlacedCorona& record : Records()) Kovan_CoronaPool_Release(record.m_iCorona);
  Records().clear();
}

bool Kovan_Crna_Read(Kovan_Stream& stream, size_t bodySize, int32_t version, uint32_t count) {
  if (version > 0) stream.SkipBytes(4);
  const int64_t left = static_cast<int64_t>(bodySize) - stream.Tell();
  // Checked before the array is allocated. With 100 bytes at version 1, 96 are left after the skip
  // and 96 / 48 allows 2 records; those take 60 bytes each, so the error check after reading
  // refuses them.
  if (stream.IsInError() || left < 0 || count > static_cast<uint64_t>(left) / kLeastRecordBytes) {
    Kovan_PFX_Log("\"CRNA\" chunk refused: %u records run past the chunk", count);
    return false;
  }
  std::vector<Kovan_PlacedCorona> read(count);
  for (Kovan_PlacedCorona& record : read) ReadRecord(stream, version, record);
  if (stream.IsInError()) {
    Kovan_PFX_Log("\"CRNA\" chunk refused: the records run past the chunk");
    return false;
  }
  const int32_t first = Kovan_PlacedCoronas_Add(static_cast<int32_t>(count));
  for (uint32_t i = 0; i < count; ++i) {
    Kovan_PlacedCorona& record = Records()[static_cast<size_t>(first) + i];
    record = read[i];
    Kovan_PlacedCoronas_Sync(record);
  }
  return true;
}

bool Kovan_Crna_Load(const Kovan_ChunkHeader& header, int32_t fileIndex) {
  std::vector<uint8_t> body;
  if (!Kovan_FX_ReadChunkRest(fileIndex, &body)) return false;
  Kovan_BufferStream stream(body.data(), body.size());
  return Kovan_Crna_Read(stream, body.size(), header.Version(), header.Word(4));
}
