/*
 * Merges override chunks into static per-store tables and looks values up in them. A chunk's body
 * is first read into memory, then its version is checked and its tables are read in store order
 * straight into the live ones, with no temporary copy to roll back.
 */
#include "engine/fx/Kovan_PFX_Overrides.h"

#include <array>
#include <map>
#include <vector>

#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/fx/Kovan_FXChunkBody.h"
#include "engine/fx/Kovan_PFX_Log.h"

namespace {

// The least a key takes (its word and its pair count) and a pair.
constexpr uint64_t kKeyBytes = 8, kPairBytes = 8;

using Table = std::map<uint32_t, std::map<uint32_t, uint32_t>>;

std::array<Table, kKovanPFXOverrideStores>& Tables() {
  static std::array<Table, kKovanPFXOverrideStores> tables;
  return tables;
}

bool Refuse(const char* why) {
  Kovan_PFX_Log("\"APFO\" chunk refused: %s", why);
  // The result is always false, so callers can log and fail in one return.
  return false;
}

bool ReadTable(Kovan_Stream& stream, Table& table) {
  uint32_t keys = 0;
  stream.ReadUInt32(keys);
  // The count is checked against the least size of its records before the loop, so an impossible
  // count is refused early.
  if (stream.IsInError() || !Kovan_FX_HoldsRecords(stream, keys, kKeyBytes)) return false;
  for (uint32_t k = 0; k < keys; ++k) {
    uint32_t key = 0, pairs = 0;
    stream.ReadUInt32(key).ReadUInt32(pairs);
    if (stream.IsInError() || !Kovan_FX_HoldsRecords(stream, pairs, kPairBytes)) return false;
    // This creates the key's map even when it has no pairs, so such a key still counts in
    // Kovan_PFX_CountOverrideKeys.
    std::map<uint32_t, uint32_t>& map = table[key];
    for (uint32_t p = 0; p < pairs; ++p) {
      uint32_t hash = 0, value = 0;
      stream.ReadUInt32(hash).ReadUInt32(value);
      if (hash != 0) map[hash] = value;
    }
  }
  return !stream.IsInError();
}

}  // namespace

bool Kovan_PFX_ReadOverrides(Kovan_Stream& stream, int32_t version) {
  if (version < 0 || version > kKovanPFXOverrideNewestVersion) return Refuse("the version is newer than this reader");
  for (Table& table : Tables()) {
    if (!ReadTable(stream, table)) return Refuse("a table runs past the chunk");
  }
  return true;
}

bool Kovan_PFX_LoadOverrides(const Kovan_ChunkHeader& header, int32_t fileIndex) {
  std::vector<uint8_t> body;
  if (!Kovan_FX_ReadChunkRest(fileIndex, &body)) return Refuse("the chunk has no body or the file ends inside it");
  Kovan_BufferStream stream(body.data(), body.size());
  return Kovan_PFX_ReadOverrides(stream, header.Version());
}

bool Kovan_PFX_FindOverride(int32_t store, uint32_t key, uint32_t hash, uint32_t* value) {
  // The range test must come before the index, which the array does not check; value is written
  // only on success.
  if (store < 0 || store >= kKovanPFXOverrideStores) return false;
  const Table& table = Tables()[store];
  const auto map = table.find(key);
  if (map == table.end()) return false;
  const auto found = map->second.find(hash);
  if (found == map->second.end()) return false;
  *value = found->second;
  return true;
}

int32_t Kovan_PFX_CountOverrideKeys(int32_t store) {
  return store >= 0 && store < kKovanPFXOverrideStores ? static_cast<int32_t>(Tables()[store].size()) : 0;
}

void Kovan_PFX_ClearOverrides() {
  for (Table& table : Tables()) table.clear();
}
