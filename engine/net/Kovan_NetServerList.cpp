/*
 * Mirrors the hosts heard by discovery into a fixed set of slots that exists between Create and
 * Destroy. Refresh updates the link and then the host list, which asks for new replies, drops
 * quiet hosts and copies the rest by index. The browsing flag records that this list opened the
 * link and started the search, so that Destroy undoes both.
 */
#include "engine/net/Kovan_NetServerList.h"

#include <memory>

#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/net/Kovan_NetModule.h"
#include "engine/world/message/Kovan_NetSession.h"

namespace {

struct ServerList {
  Kovan_ServerListSlot slots[kKovanServerListSlots];
  int32_t validCount = 0;
  bool browsing = false;
};

std::unique_ptr<ServerList> g_list;

float NowSeconds() { return static_cast<float>(Kovan_Time_GetMilliseconds()) * 0.001f; }

Kovan_ServerListSlot* Slot(int32_t index) {
  if (g_list == nullptr || index < 0 || index >= kKovanServerListSlots) return nullptr;
  return &g_list->slots[index];
}

}  // namespace

bool Kovan_ServerList_Create(bool browse) {
  g_list = std::make_unique<ServerList>();
  if (!browse) return true;
  if (!Kovan_Net_OpenLink()) return false;
  if (!Kovan_NetDiscovery_StartHostSearch(false)) {
    // The link was opened above and browsing is still false, so Destroy would not release it.
    Kovan_Net_ReleaseLink();
    return false;
  }
  g_list->browsing = true;
  return true;
}

void Kovan_ServerList_Destroy() {
  if (g_list != nullptr && g_list->browsing) {
    Kovan_NetDiscovery_StopHostSearch();
    Kovan_Net_ReleaseLink();
  }
  g_list.reset();
}

const Kovan_ServerListSlot* Kovan_ServerList_Get(int32_t index) { return Slot(index); }

// Just the flag is cleared; the slot keeps its old values, so readers must check valid first.
void Kovan_ServerList_Invalidate(int32_t index) {
  if (Kovan_ServerListSlot* slot = Slot(index)) slot->valid = false;
}

void Kovan_ServerList_Update(int32_t index, const Kovan_DiscoveredHost& host) {
  Kovan_ServerListSlot* slot = Slot(index);
  if (slot == nullptr) return;
  slot->address = host.address;
  slot->port = host.port;
  slot->replyValue = host.replyValue;
  slot->latency = host.latency;
  slot->sessionId = host.sessionId;
  // 3 players of 8 gives 0x0803.
  slot->players = host.playerCount | static_cast<uint32_t>(host.playerCapacity) << 8;
  int32_t length = 0;
  // Stops at 31 characters at most, which leaves the last place of name for the terminating zero.
  while (length < kKovanServerListNameChars && length < kKovanNetHostNameChars &&
         host.hostName[length] != 0) {
    slot->name[length] = host.hostName[length];
    ++length;
  }
  slot->name[length] = 0;
  // assign keeps the block's storage when its size stays the same.
  slot->lobbyBlock.assign(host.lobbyBlock.begin(), host.lobbyBlock.end());
  slot->hostInfo.assign(host.hostInfo.begin(), host.hostInfo.end());
  slot->valid = true;
}

int32_t Kovan_ServerList_ValidCount() { return g_list != nullptr ? g_list->validCount : 0; }

void Kovan_ServerList_Refresh() {
  if (g_list == nullptr || !g_list->browsing) return;
  Kovan_Net_UpdateLink();
  Kovan_NetTransport_HostListUpdate();
}

void Kovan_NetTransport_HostListUpdate() {
  if (g_list == nullptr || !Kovan_NetDiscovery_IsSearching()) return;
  if (NowSeconds() - Kovan_NetDiscovery_LastEnumerationTime() > kKovanHostEnumerationSeconds)
    Kovan_NetDiscovery_SendEnumeration();
  // Done before the hosts are read, so that a quiet one is not copied again.
  Kovan_NetDiscovery_ForgetQuietHosts(kKovanHostQuietSeconds);
  const std::vector<Kovan_DiscoveredHost>& hosts = Kovan_NetDiscovery_Hosts();
  const int32_t count = static_cast<int32_t>(hosts.size());
  // A slot stands for a position in the discovery list, not for a particular host, so its content
  // is rewritten at each update.
  for (int32_t i = 0; i < kKovanServerListSlots; ++i) {
    if (i < count)
      Kovan_ServerList_Update(i, hosts[i]);
    else
      Kovan_ServerList_Invalidate(i);
  }
  g_list->validCount = count;
}

float Kovan_NetTransport_GetLatency() {
  if (Kovan_Net_IsHost()) return 0.0f;
  return static_cast<float>(Kovan_Net_GetServerRoundTrip()) * 0.001f;
}
