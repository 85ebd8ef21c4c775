/*
 * Keeps one shared search state and moves it through a round trip: starting a search clears the
 * list and sends an enumeration, a host checks that datagram and sends a reply, and the searcher
 * checks the reply and files it as an entry. Request and reply are built and read at fixed byte
 * offsets, so a builder and its check must change together. Sending an enumeration also stamps the
 * time from which the latency of later replies is measured. Replies are dropped unless a search is
 * running.
 */
#include "engine/net/Kovan_NetDiscovery.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>

#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/net/Kovan_NetLink.h"
#include "engine/net/Kovan_NetLinks.h"
#include "engine/net/Kovan_NetModule.h"
#include "engine/net/Kovan_NetPacket.h"
#include "platform/net/Kovan_Sockets.h"

namespace {

constexpr uint16_t kBroadcastPorts[] = {3658, 3658, 27015, 27016, 27017, 27018, 27019, 27020};
// Added to each datagram's size in the traffic count, so a 20-byte enumeration counts as 48 bytes.
constexpr uint32_t kBroadcastOverhead = 28;
// Leaves 2048 - 196 = 1852 bytes for host information; with more than that the builder returns 0
// and no reply goes out.
constexpr size_t kMaxReplyBytes = 2048;
constexpr char16_t kHostName[] = u"host";

struct DiscoveryState {
  bool searching = false;
  std::vector<Kovan_DiscoveredHost> hosts;
  float lastEnumeration = 0.0f;
  uint32_t wantedSessionId = 0;
  uint32_t enumerationAddress = kKovanBroadcastAddress;
  uint16_t enumerationPort = 0;  // 0: every listed port
};

DiscoveryState g_discovery;

float NowSeconds() { return static_cast<float>(Kovan_Time_GetMilliseconds()) * 0.001f; }

// The exact size is tested first because the reads behind it reach byte 19. The offsets are those
// of the data in BuildEnumeration plus an 8-byte header: data + 8 there is read at 16 here. The
// wanted session id at offset 12 plays no part in the answer.
bool AnswersThisRequest(const uint8_t* datagram, size_t size) {
  if (size != kKovanNetEnumerationBytes) return false;
  if (Kovan_LoadLittleEndian32(datagram + 16) != Kovan_Net_GameIdentity()) return false;
  if (Kovan_Net_Load16(datagram + 6) != Kovan_Net_NetworkVersion()) return false;
  if ((datagram[8] != 0) != Kovan_NetDiscovery_LobbyMode()) return false;
  return Kovan_Net_ChecksumMatches(datagram, size);
}

bool KeepsReply(const uint8_t* datagram, size_t size, uint32_t address, uint16_t port) {
  // 196 bytes cover every fixed offset read below, so this test has to come first.
  if (size < kKovanNetHostReplyFixedBytes) return false;
  if (Kovan_LoadLittleEndian32(datagram + 8) != Kovan_Net_GameIdentity()) return false;
  if (Kovan_Net_Load16(datagram + 6) != Kovan_Net_NetworkVersion()) return false;
  // The length field at 16 must account for the whole datagram: 100 bytes of host information need
  // a size of exactly 296. EntryOf relies on this when it copies the tail.
  if (size != kKovanNetHostReplyFixedBytes + Kovan_Net_Load16(datagram + 16)) return false;
  if (!Kovan_Net_ChecksumMatches(datagram, size)) return false;
  // A host hears its own reply to its own broadcast: sent to the address it came from.
  if (Kovan_LoadLittleEndian32(datagram + 188) == address && Kovan_Net_Load16(datagram + 194) == port)
    return false;
  return (datagram[84] != 0) == Kovan_NetDiscovery_LobbyMode() && g_discovery.searching;
}

// Call only after KeepsReply has accepted the datagram, since no size is checked again here.
Kovan_DiscoveredHost EntryOf(const uint8_t* datagram, size_t size, uint32_t address, uint16_t port) {
  Kovan_DiscoveredHost host;
  host.address = address;
  host.port = port;
  host.replyValue = Kovan_Net_Load16(datagram + 88);
  host.arrivalTime = NowSeconds();
  // A reply arriving at 12.050 s after a send at 12.000 s gives 50 ms; a negative difference is
  // cut to 0 before the cast to unsigned.
  host.latency = static_cast<uint32_t>(
      std::lround(std::max(0.0f, host.arrivalTime - g_discovery.lastEnumeration) * 1000.0f));
  host.sessionId = Kovan_LoadLittleEndian32(datagram + 12);
  host.playerCount = datagram[82];
  host.playerCapacity = datagram[83];
  // Reads 31 characters from offsets 18 to 79 and then ends the text itself, so a reply without a
  // terminator cannot leave the name open.
  for (int32_t i = 0; i < kKovanNetHostNameChars - 1; ++i)
    host.hostName[i] = static_cast<char16_t>(Kovan_Net_Load16(datagram + 18 + 2 * i));
  host.hostName[kKovanNetHostNameChars - 1] = 0;
  if (Kovan_NetDiscovery_LobbyMode()) {
    // The block fills offsets 92 to 187 and ends where the echoed address begins at 188.
    host.lobbyBlock.assign(datagram + 92, datagram + 92 + kKovanNetLobbyBlockBytes);
    // A lobby is joined at its own TCP port, on the address the reply came from.
    if (Kovan_Net_LobbyListsLobbyPort()) host.port = Kovan_Net_Load16(datagram + 86);
  }
  host.hostInfo.assign(datagram + kKovanNetHostReplyFixedBytes, datagram + size);
  return host;
}

}  // namespace

bool Kovan_NetDiscovery_LobbyMode() { return Kovan_Net_LobbyMode(); }
void Kovan_NetDiscovery_ForgetQuietHosts(float maxAgeSeconds) {
  std::vector<Kovan_DiscoveredHost>& hosts = g_discovery.hosts;
  const float now = NowSeconds();
  // The index stays put after a removal because the entry moved in has not been checked yet. With
  // A and C too old, [A, B, C] becomes [C, B] and then [B].
  for (size_t i = 0; i < hosts.size();) {
    if (now - hosts[i].arrivalTime > maxAgeSeconds) {
      hosts[i] = std::move(hosts.back());
      hosts.pop_back();
    } else {
      ++i;
    }
  }
}

bool Kovan_NetDiscovery_IsSearching() { return g_discovery.searching; }
const std::vector<Kovan_DiscoveredHost>& Kovan_NetDiscovery_Hosts() { return g_discovery.hosts; }
uint32_t Kovan_NetDiscovery_WantedSessionId() { return g_discovery.wantedSessionId; }
void Kovan_NetDiscovery_SetWantedSessionId(uint32_t id) { g_discovery.wantedSessionId = id; }
float Kovan_NetDiscovery_LastEnumerationTime() { return g_discovery.lastEnumeration; }
void Kovan_NetDiscovery_SetEnumerationTarget(uint32_t address, uint16_t port) {
  g_discovery.enumerationAddress = address;
  g_discovery.enumerationPort = port;
}

void Kovan_NetDiscovery_BuildEnumeration(uint8_t out[kKovanNetEnumerationBytes]) {
  uint8_t data[12] = {};
  data[0] = Kovan_NetDiscovery_LobbyMode() ? 1 : 0;
  Kovan_StoreLittleEndian32(g_discovery.wantedSessionId, data + 4);
  Kovan_StoreLittleEndian32(Kovan_Net_GameIdentity(), data + 8);
  Kovan_Net_BuildSystemDatagram(out, kKovanNetEnumerationBytes, kKovanNetEnumerateHosts, data, sizeof(data));
}

bool Kovan_NetDiscovery_SendEnumeration() {
  Kovan_NetLink* link = Kovan_Net_GetLink();
  uint8_t datagram[kKovanNetEnumerationBytes];
  Kovan_NetDiscovery_BuildEnumeration(datagram);
  bool any = false;
  const uint16_t onePort[] = {g_discovery.enumerationPort};
  const std::span<const uint16_t> ports =
      onePort[0] != 0 ? std::span<const uint16_t>(onePort) : std::span<const uint16_t>(kBroadcastPorts);
  for (const uint16_t port : ports) {
    if (link != nullptr && link->SendTo(g_discovery.enumerationAddress, port, datagram, sizeof(datagram))) any = true;
    Kovan_Net_AddOutsideSent(kKovanNetEnumerationBytes + kBroadcastOverhead);
  }
  g_discovery.lastEnumeration = NowSeconds();
  return any;
}

void Kovan_NetDiscovery_HandleEnumeration(uint32_t address, uint16_t port, const uint8_t* datagram,
                                          size_t size) {
  if (datagram != nullptr && AnswersThisRequest(datagram, size))
    Kovan_NetDiscovery_SendHostReply(address, port);
}

size_t Kovan_NetDiscovery_BuildHostReply(uint8_t* out, size_t capacity, uint32_t address, uint16_t port) {
  uint32_t infoBytes = 0;
  const uint8_t* info = Kovan_Net_RefreshHostInfo(&infoBytes);
  const size_t size = kKovanNetHostReplyFixedBytes + infoBytes;
  if (size > capacity || infoBytes > 0xFFFF) return 0;
  // Clears the name's tail and whatever fields are not written below, so nothing left over in the
  // caller's buffer goes out.
  std::memset(out, 0, size);
  Kovan_Net_Store16(kKovanNetHostReply, out + 4);
  Kovan_Net_Store16(Kovan_Net_NetworkVersion(), out + 6);
  Kovan_StoreLittleEndian32(Kovan_Net_GameIdentity(), out + 8);
  Kovan_StoreLittleEndian32(Kovan_Net_SessionId(), out + 12);
  Kovan_Net_Store16(static_cast<uint16_t>(infoBytes), out + 16);
  for (size_t i = 0; kHostName[i] != 0; ++i) Kovan_Net_Store16(kHostName[i], out + 18 + 2 * i);
  out[82] = static_cast<uint8_t>(Kovan_Net_SessionPlayerCount());
  out[83] = static_cast<uint8_t>(Kovan_Net_SessionPlayerCapacity());
  out[84] = Kovan_NetDiscovery_LobbyMode() ? 1 : 0;
  if (Kovan_NetDiscovery_LobbyMode()) Kovan_Net_LobbyFillHostReply(out);
  // The requester's own address and port go back to it; KeepsReply compares them with the sender's
  // to spot a machine answering itself.
  Kovan_StoreLittleEndian32(address, out + 188);
  Kovan_Net_Store16(port, out + 192);
  Kovan_Net_Store16(port, out + 194);
  if (infoBytes != 0) std::memcpy(out + kKovanNetHostReplyFixedBytes, info, infoBytes);
  // Sealing comes last because the receiver tests the checksum on the finished datagram; a field
  // written later would get the reply dropped.
  Kovan_Net_SealDatagram(out, size, 0);
  return size;
}

bool Kovan_NetDiscovery_SendHostReply(uint32_t address, uint16_t port) {
  uint8_t datagram[kMaxReplyBytes];
  const size_t size = Kovan_NetDiscovery_BuildHostReply(datagram, sizeof(datagram), address, port);
  Kovan_NetLink* link = Kovan_Net_GetLink();
  if (size == 0 || link == nullptr) return false;
  Kovan_Net_AddOutsideSent(static_cast<uint32_t>(size) + kBroadcastOverhead);
  return link->SendTo(address, port, datagram, size);
}

void Kovan_NetDiscovery_HandleHostReply(uint32_t address, uint16_t port, const uint8_t* datagram,
                                        size_t size) {
  if (datagram == nullptr || !KeepsReply(datagram, size, address, port)) return;
  Kovan_DiscoveredHost host = EntryOf(datagram, size, address, port);
  // A lobby is known by its own port, not the one its reply came from.
  for (Kovan_DiscoveredHost& known : g_discovery.hosts) {
    // A repeated reply replaces the entry whole, which renews its arrival time and keeps one entry
    // per address and port. Known hosts are refreshed even when the list holds 16; only a new one
    // is then left out.
    if (known.address == host.address && known.port == host.port) {
      known = std::move(host);
      return;
    }
  }
  if (static_cast<int32_t>(g_discovery.hosts.size()) < kKovanNetMaxDiscoveredHosts)
    g_discovery.hosts.push_back(std::move(host));
}

bool Kovan_NetDiscovery_StartHostSearch(bool keepLinkSettings) {
  if (!keepLinkSettings) {
    Kovan_NetLink* link = Kovan_Net_GetLink();
    if (link == nullptr) return false;
    link->SetBroadcast(true);
  }
  g_discovery.hosts.clear();
  g_discovery.hosts.reserve(kKovanNetMaxDiscoveredHosts);
  // Set before the send, as KeepsReply drops every reply while this is false.
  g_discovery.searching = true;
  return Kovan_NetDiscovery_SendEnumeration();
}

void Kovan_NetDiscovery_StopHostSearch() {
  g_discovery.hosts.clear();
  g_discovery.searching = false;
}
