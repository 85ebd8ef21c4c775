#pragma once
// Host discovery on the local network: a searcher broadcasts enumerate-hosts datagrams
// (F000) and collects the host replies (F001) into a list of at most 16 hosts; a host
// that answers enumeration replies to every request that names this game and version.

#include <cstddef>
#include <cstdint>
#include <vector>

inline constexpr int32_t kKovanNetMaxDiscoveredHosts = 16;
inline constexpr size_t kKovanNetEnumerationBytes = 20;
inline constexpr size_t kKovanNetHostReplyFixedBytes = 196;
inline constexpr size_t kKovanNetLobbyBlockBytes = 96;
inline constexpr int32_t kKovanNetHostNameChars = 32;

struct Kovan_DiscoveredHost {
  uint32_t address = 0;
  uint16_t port = 0;
  uint16_t replyValue = 0;
  float arrivalTime = 0.0f;  // seconds
  uint32_t latency = 0;      // ms since the last enumeration broadcast
  uint32_t sessionId = 0;
  std::vector<uint8_t> lobbyBlock;  // lobby mode only
  std::vector<uint8_t> hostInfo;
  uint8_t playerCount = 0;
  uint8_t playerCapacity = 0;
  char16_t hostName[kKovanNetHostNameChars] = {};
};

bool Kovan_NetDiscovery_SendEnumeration();
void Kovan_NetDiscovery_HandleEnumeration(uint32_t address, uint16_t port, const uint8_t* datagram,
                                          size_t size);
bool Kovan_NetDiscovery_SendHostReply(uint32_t address, uint16_t port);
void Kovan_NetDiscovery_HandleHostReply(uint32_t address, uint16_t port, const uint8_t* datagram,
                                        size_t size);
// Unless the link settings are kept, the link must exist and is switched to broadcast;
// the host list starts empty; then one enumeration.
bool Kovan_NetDiscovery_StartHostSearch(bool keepLinkSettings);
// Frees the host list (no search runs afterwards).
void Kovan_NetDiscovery_StopHostSearch();

// Hosts not heard from for more than `maxAgeSeconds` leave the list (the last one takes
// each freed place).
void Kovan_NetDiscovery_ForgetQuietHosts(float maxAgeSeconds);

bool Kovan_NetDiscovery_IsSearching();
const std::vector<Kovan_DiscoveredHost>& Kovan_NetDiscovery_Hosts();
uint32_t Kovan_NetDiscovery_WantedSessionId();
void Kovan_NetDiscovery_SetWantedSessionId(uint32_t id);
float Kovan_NetDiscovery_LastEnumerationTime();
// Test control: where enumeration goes (the broadcast address unless told; 127.0.0.1
// where a machine has no broadcast route), to one port, or to every listed port for 0
// (one port finds that host alone where several search on one machine).
void Kovan_NetDiscovery_SetEnumerationTarget(uint32_t address, uint16_t port);
// Lobby mode: while the online lobby's link says so.
bool Kovan_NetDiscovery_LobbyMode();

// The 20-byte F000 datagram this machine broadcasts.
void Kovan_NetDiscovery_BuildEnumeration(uint8_t out[kKovanNetEnumerationBytes]);
// The F001 reply to address:port; its size (196 + host information bytes), 0 when it
// does not fit.
size_t Kovan_NetDiscovery_BuildHostReply(uint8_t* out, size_t capacity, uint32_t address, uint16_t port);
