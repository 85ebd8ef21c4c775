#pragma once
// Looking for lobbies on the local network: the host discovery's answers from hosts
// that run a lobby, filtered on their settings words, at most 16 results, and a ring of
// the hosts a join failed on lately (marked in later results, skipped by automatch).

#include <cstddef>
#include <cstdint>

inline constexpr int32_t kKovanLobbySearchFilters = 10;
inline constexpr int32_t kKovanLobbySearchResults = 16;
inline constexpr size_t kKovanLobbySearchResultBytes = 204;
inline constexpr int32_t kKovanFailedHostRingSize = 32;
inline constexpr float kKovanLobbySearchSeconds = 2.0f;

enum Kovan_LobbySearchState : int32_t { kKovanSearchIdle = 0, kKovanSearchRunning = 1, kKovanSearchComplete = 2 };

struct Kovan_LobbySearchFilter {
  uint32_t word = 0;        // index into the 24 settings words
  uint32_t comparison = 0;  // 0 equal, 1 at least, 2 at most; others never reject
  int32_t value = 0;
};

struct Kovan_LobbySearchResult {
  uint32_t address = 0;
  uint16_t port = 0;
  uint16_t replyValue = 0;
  char16_t description[40] = {};
  uint32_t memberCount = 0;
  uint32_t size = 0;
  uint32_t privateSlots = 0;
  uint32_t inviteKey = 0;
  uint8_t ranked = 0;
  uint8_t failedRecently = 0;
  uint8_t settings[96] = {};
};

void Kovan_LobbySearch_WriteResult(const Kovan_LobbySearchResult& result, uint8_t out[kKovanLobbySearchResultBytes]);
Kovan_LobbySearchResult Kovan_LobbySearch_ReadResult(const uint8_t in[kKovanLobbySearchResultBytes]);

// Whether the filters keep a host with this settings block.
bool Kovan_LobbySearch_Keeps(const uint8_t settings[96], const Kovan_LobbySearchFilter* filters, int32_t count);

void Kovan_LobbySearch_Start(const Kovan_LobbySearchFilter* filters, int32_t count);
void Kovan_LobbySearch_Stop();
// From the lobby update while searching: once 2 s have passed, the results.
void Kovan_LobbySearch_Poll();
int32_t Kovan_LobbySearch_State();
void Kovan_LobbySearch_SetState(int32_t state);
int32_t Kovan_LobbySearch_Count();
// The result at index, or the first when out of range.
const Kovan_LobbySearchResult& Kovan_LobbySearch_GetResult(int32_t index);
// Clears the results (online start and stop).
void Kovan_LobbySearch_Reset();
// Puts a result in directly (tests).
void Kovan_LobbySearch_SetResults(const Kovan_LobbySearchResult* results, int32_t count);
// The party leader's lobby, sent to follow: a running search stops; with online services
// running it becomes the one result and an invitation waits, which the lobby's update
// serves by leaving the current lobby and joining it.
void Kovan_LobbySearch_AcceptInvite(const Kovan_LobbySearchResult& result);

// The failed-host ring: a value is a result's address and its port (high half).
uint64_t Kovan_LobbySearch_ValueOf(uint32_t address, uint16_t port);
bool Kovan_FailedHosts_Contains(uint64_t value);
void Kovan_FailedHosts_Add(uint64_t value);
void Kovan_FailedHosts_ResetForTest();
