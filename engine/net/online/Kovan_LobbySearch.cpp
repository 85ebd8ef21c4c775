/*
 * Runs one timed search for lobbies over the discovered hosts and remembers hosts that failed.
 * Start stores the filters and begins the search, Poll must then be called regularly, and once the
 * time is up the hosts that pass the filters are copied into a fixed result array and the search
 * is complete. Readers use that array until the next start or reset. A separate ring of failed
 * host values outlives searches and is used to mark results.
 */
#include "engine/net/online/Kovan_LobbySearch.h"

#include <algorithm>
#include <cstring>

#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/net/Kovan_NetDiscovery.h"
#include "engine/net/Kovan_NetModule.h"
#include "engine/net/Kovan_NetOnline.h"
#include "engine/net/Kovan_NetPacket.h"
#include "engine/net/online/Kovan_LobbySession.h"
#include "platform/net/Kovan_Sockets.h"

namespace {

constexpr int32_t kSettingsWords = 24;
constexpr int32_t kDescriptionChars = 40;

struct SearchState {
  int32_t state = kKovanSearchIdle;
  Kovan_LobbySearchFilter filters[kKovanLobbySearchFilters];
  int32_t filterCount = 0;
  Kovan_LobbySearchResult results[kKovanLobbySearchResults];
  int32_t count = 0;
  uint32_t startMs = 0;
};

// Once something has been added, position is the newest entry. count says how many are in use, so
// Contains walks back from position and never looks at unused zeros.
struct FailedRing {
  int32_t position = 8;
  int32_t count = 0;
  uint64_t entries[kKovanFailedHostRingSize] = {};
};

SearchState g_search;
FailedRing g_failed;

void Describe(const Kovan_DiscoveredHost& host, char16_t out[kDescriptionChars]) {
  char text[kDescriptionChars * 2];
  char name[kKovanNetHostNameChars + 1];
  // Masking to 7 bits keeps each character in the ASCII range, and the zero added after the loop
  // ends a name that fills the whole field.
  for (int32_t i = 0; i < kKovanNetHostNameChars; ++i) name[i] = static_cast<char>(host.hostName[i] & 0x7F);
  name[kKovanNetHostNameChars] = 0;
  std::snprintf(text, sizeof(text), "%s (%s)", name, Kovan_Net_InetNtoa(host.address));
  int32_t i = 0;
  for (; i < kDescriptionChars - 1 && text[i] != 0; ++i) out[i] = static_cast<char16_t>(text[i]);
  for (; i < kDescriptionChars; ++i) out[i] = 0;
}

void Collect() {
  g_search.count = 0;
  for (const Kovan_DiscoveredHost& host : Kovan_NetDiscovery_Hosts()) {
    if (g_search.count == kKovanLobbySearchResults) break;
    // Only a block of exactly the right size may go on, since Keeps and the memcpy below read it
    // without checking its length.
    if (host.lobbyBlock.size() != sizeof(Kovan_LobbySearchResult::settings)) continue;
    if (!Kovan_LobbySearch_Keeps(host.lobbyBlock.data(), g_search.filters, g_search.filterCount)) continue;
    Kovan_LobbySearchResult& result = g_search.results[g_search.count++];
    result = Kovan_LobbySearchResult();
    result.address = host.address;
    result.port = host.port;
    result.replyValue = host.replyValue;
    result.memberCount = host.playerCount;
    result.size = host.playerCapacity;
    std::memcpy(result.settings, host.lobbyBlock.data(), sizeof(result.settings));
    Describe(host, result.description);
  }
  Kovan_Online_StopHostSearch();
  for (int32_t i = 0; i < g_search.count; ++i) {
    Kovan_LobbySearchResult& result = g_search.results[i];
    result.ranked = Kovan_Lobby_IsRanked() ? 1 : 0;
    result.failedRecently = Kovan_FailedHosts_Contains(Kovan_LobbySearch_ValueOf(result.address, result.port)) ? 1 : 0;
  }
  g_search.state = kKovanSearchComplete;
}

}  // namespace

// The offsets must match ReadResult. The description takes 80 bytes, 8 to 87, which puts
// memberCount at 88.
void Kovan_LobbySearch_WriteResult(const Kovan_LobbySearchResult& r, uint8_t out[kKovanLobbySearchResultBytes]) {
  std::memset(out, 0, kKovanLobbySearchResultBytes);
  Kovan_StoreLittleEndian32(r.address, out);
  Kovan_Net_Store16(r.port, out + 4);
  Kovan_Net_Store16(r.replyValue, out + 6);
  for (int32_t i = 0; i < kDescriptionChars; ++i) Kovan_Net_Store16(r.description[i], out + 8 + 2 * i);
  Kovan_StoreLittleEndian32(r.memberCount, out + 88);
  Kovan_StoreLittleEndian32(r.size, out + 92);
  Kovan_StoreLittleEndian32(r.privateSlots, out + 96);
  Kovan_StoreLittleEndian32(r.inviteKey, out + 100);
  out[104] = r.ranked;
  out[105] = r.failedRecently;
  std::memcpy(out + 108, r.settings, sizeof(r.settings));
}

Kovan_LobbySearchResult Kovan_LobbySearch_ReadResult(const uint8_t in[kKovanLobbySearchResultBytes]) {
  Kovan_LobbySearchResult r;
  r.address = Kovan_LoadLittleEndian32(in);
  r.port = Kovan_Net_Load16(in + 4);
  r.replyValue = Kovan_Net_Load16(in + 6);
  for (int32_t i = 0; i < kDescriptionChars; ++i) r.description[i] = Kovan_Net_Load16(in + 8 + 2 * i);
  // The last character is forced to zero, so the text ends whatever the bytes held.
  r.description[kDescriptionChars - 1] = 0;
  r.memberCount = Kovan_LoadLittleEndian32(in + 88);
  r.size = Kovan_LoadLittleEndian32(in + 92);
  r.privateSlots = Kovan_LoadLittleEndian32(in + 96);
  r.inviteKey = Kovan_LoadLittleEndian32(in + 100);
  r.ranked = in[104];
  r.failedRecently = in[105];
  std::memcpy(r.settings, in + 108, sizeof(r.settings));
  return r;
}

// Every filter must pass, and with none every block is kept. Words compare as signed: comparison 0
// wants equality, 1 at least the value and 2 at most the value. A word of 3 against the value 4
// therefore fails comparison 1 and passes comparison 2.
bool Kovan_LobbySearch_Keeps(const uint8_t settings[96], const Kovan_LobbySearchFilter* filters, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    const Kovan_LobbySearchFilter& filter = filters[i];
    // A word outside the block cannot be compared; such a filter rejects nothing.
    if (filter.word >= kSettingsWords) continue;
    const auto w = static_cast<int32_t>(Kovan_LoadLittleEndian32(settings + 4 * filter.word));
    if ((filter.comparison == 0 && w != filter.value) || (filter.comparison == 1 && w < filter.value) ||
        (filter.comparison == 2 && w > filter.value))
      return false;
  }
  return true;
}

void Kovan_LobbySearch_Start(const Kovan_LobbySearchFilter* filters, int32_t count) {
  // A running search keeps its own filters and start time; the new request is ignored.
  if (g_search.state == kKovanSearchRunning) return;
  if (Kovan_LobbySession_State() == kKovanLobbyStateNone) Kovan_Lobby_ClearError();
  g_search.filterCount = std::clamp(count, 0, kKovanLobbySearchFilters);
  if (filters != nullptr) std::copy(filters, filters + g_search.filterCount, g_search.filters);
  for (Kovan_LobbySearchResult& result : g_search.results) result = Kovan_LobbySearchResult();
  g_search.count = 0;
  Kovan_Online_StartHostSearch();
  g_search.startMs = Kovan_Time_GetMilliseconds();
  g_search.state = kKovanSearchRunning;
}

// Results and count stay readable after a stop; only the state and the host search end.
void Kovan_LobbySearch_Stop() {
  if (g_search.state == kKovanSearchRunning) Kovan_Online_StopHostSearch();
  g_search.state = kKovanSearchIdle;
}

void Kovan_LobbySearch_Poll() {
  if (g_search.state != kKovanSearchRunning) return;
  Kovan_Net_UpdateLink();
  // Nothing is collected before the full time has passed, so results appear all at once.
  if (static_cast<float>(Kovan_Time_GetMilliseconds() - g_search.startMs) * 0.001f > kKovanLobbySearchSeconds)
    Collect();
}

int32_t Kovan_LobbySearch_State() { return g_search.state; }
void Kovan_LobbySearch_SetState(int32_t state) { g_search.state = state; }
int32_t Kovan_LobbySearch_Count() { return g_search.count; }

// An index out of range gives slot 0, even when the count is 0, so callers need to check the count
// first.
const Kovan_LobbySearchResult& Kovan_LobbySearch_GetResult(int32_t index) {
  return g_search.results[index >= 0 && index < g_search.count ? index : 0];
}

void Kovan_LobbySearch_Reset() {
  if (g_search.state == kKovanSearchRunning) Kovan_Online_StopHostSearch();
  g_search = SearchState();
}

void Kovan_LobbySearch_SetResults(const Kovan_LobbySearchResult* results, int32_t count) {
  g_search.count = std::clamp(count, 0, kKovanLobbySearchResults);
  std::copy(results, results + g_search.count, g_search.results);
}

// The port is widened before the shift, so both parts stay separate: port 1 and address 2 give
// 4294967298.
uint64_t Kovan_LobbySearch_ValueOf(uint32_t address, uint16_t port) { return uint64_t{port} << 32 | address; }

bool Kovan_FailedHosts_Contains(uint64_t value) {
  int32_t position = g_failed.position;
  for (int32_t i = 0; i < g_failed.count; ++i) {
    if (g_failed.entries[position] == value) return true;
    position = position == 0 ? kKovanFailedHostRingSize - 1 : position - 1;
  }
  return false;
}

void Kovan_FailedHosts_Add(uint64_t value) {
  // A value already present is not added again and does not become newer. Otherwise the position
  // moves on first, so a full ring overwrites its oldest entry.
  if (Kovan_FailedHosts_Contains(value)) return;
  g_failed.position = (g_failed.position + 1) % kKovanFailedHostRingSize;
  g_failed.count = std::min(g_failed.count + 1, kKovanFailedHostRingSize);
  g_failed.entries[g_failed.position] = value;
}

void Kovan_FailedHosts_ResetForTest() { g_failed = FailedRing(); }

void Kovan_LobbySearch_AcceptInvite(const Kovan_LobbySearchResult& result) {
  Kovan_LobbySearch_SetState(kKovanSearchIdle);
  if (!Kovan_Online_IsOn()) return;
  // The invite becomes the only result, at index 0, before the flag marks it as pending.
  Kovan_LobbySearch_SetResults(&result, 1);
  Kovan_LobbySession_Flags().invitePending = true;
}
