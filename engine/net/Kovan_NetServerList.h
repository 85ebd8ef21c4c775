#pragma once
// The front end's list of games found on the local network: 16 slots filled from the
// hosts that discovery heard, refreshed while browsing. A host not heard from for more
// than 2 s leaves the list; the slots after the remaining hosts read as invalid. And the
// session's latency as the game shows it. Main thread only.

#include <cstdint>
#include <vector>

#include "engine/net/Kovan_NetDiscovery.h"

inline constexpr int32_t kKovanServerListSlots = 16;
inline constexpr int32_t kKovanServerListNameChars = 31;
inline constexpr float kKovanHostQuietSeconds = 2.0f;
inline constexpr float kKovanHostEnumerationSeconds = 1.5f;

struct Kovan_ServerListSlot {
  uint32_t address = 0;
  uint16_t port = 0;
  uint16_t replyValue = 0;
  uint32_t latency = 0;  // ms from the enumeration to the reply
  uint32_t sessionId = 0;
  char16_t name[kKovanServerListNameChars + 1] = {};
  uint32_t guid = 999;
  uint32_t players = 0;  // count in the low byte, capacity in the next
  bool valid = false;
  std::vector<uint8_t> lobbyBlock;
  std::vector<uint8_t> hostInfo;
};

// 16 empty slots; with `browse`, the link is opened and the host search starts. False
// when browsing was asked for and could not start (the slots exist all the same).
bool Kovan_ServerList_Create(bool browse);
// Stops a search it started, frees the slots.
void Kovan_ServerList_Destroy();
// Null outside Create .. Destroy or for an index outside 0..15.
const Kovan_ServerListSlot* Kovan_ServerList_Get(int32_t index);
void Kovan_ServerList_Invalidate(int32_t index);
// The slot takes the host's values; its name is cut to 31 characters.
void Kovan_ServerList_Update(int32_t index, const Kovan_DiscoveredHost& host);
int32_t Kovan_ServerList_ValidCount();
// While browsing: the link's update, then the host list's.
void Kovan_ServerList_Refresh();

// While browsing: a new enumeration once 1.5 s passed since the last, quiet hosts
// forgotten, each remaining host copied into the slot of its index.
void Kovan_NetTransport_HostListUpdate();

// Seconds: 0 on the host; on a client the server's round trip (0.999 without a
// connection).
float Kovan_NetTransport_GetLatency();
