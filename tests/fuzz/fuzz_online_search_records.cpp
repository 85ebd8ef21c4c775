// Search result records (the 204 bytes a party leader also sends) and the search filters
// over their settings: the record is read, written back and tested against filters made
// from the bytes after it.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/net/online/Kovan_LobbySearch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kKovanLobbySearchResultBytes) return 0;
  const Kovan_LobbySearchResult result = Kovan_LobbySearch_ReadResult(data);
  uint8_t written[kKovanLobbySearchResultBytes];
  Kovan_LobbySearch_WriteResult(result, written);
  if (Kovan_LobbySearch_ReadResult(written).memberCount != result.memberCount) __builtin_trap();
  std::vector<Kovan_LobbySearchFilter> filters;
  for (size_t at = kKovanLobbySearchResultBytes; at + 12 <= size; at += 12)
    filters.push_back({Kovan_LoadLittleEndian32(data + at), Kovan_LoadLittleEndian32(data + at + 4),
                       static_cast<int32_t>(Kovan_LoadLittleEndian32(data + at + 8))});
  Kovan_LobbySearch_Keeps(result.settings, filters.data(), static_cast<int32_t>(filters.size()));
  Kovan_FailedHosts_Add(Kovan_LobbySearch_ValueOf(result.address, result.port));
  return 0;
}
