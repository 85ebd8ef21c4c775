/*
 * Makes a lobby's host discoverable on the local network and lets members find it by session id.
 * The host side opens the link, answers enumeration and publishes the id. The two find calls are
 * meant to be polled: on a member they return false and keep the search going until a match is
 * heard, then stop it. Static flags remember which side is active, so repeated calls do not open
 * the link or start the search again.
 */
#include "engine/net/online/Kovan_LobbyPlatform.h"

#include <cstdio>

#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/net/Kovan_NetDiscovery.h"
#include "engine/net/Kovan_NetModule.h"
#include "engine/net/Kovan_NetOnline.h"
#include "engine/net/online/Kovan_Lobby.h"
#include "engine/net/online/Kovan_LobbySession.h"
#include "platform/net/Kovan_Sockets.h"

namespace {

constexpr uint32_t kEnumerationIntervalMs = 1500;

bool g_hostingSession = false;
bool g_findingHost = false;
uint32_t g_lastEnumerationMs = 0;

void StopFinding() {
  if (!g_findingHost) return;
  Kovan_Online_StopHostSearch();
  g_findingHost = false;
  Kovan_NetDiscovery_SetWantedSessionId(0);
}

// The discovered host answering for that session id, searching for it until it is heard.
const Kovan_DiscoveredHost* FindSessionHost(uint32_t sessionId) {
  Kovan_NetDiscovery_SetWantedSessionId(sessionId);
  const uint32_t now = Kovan_Time_GetMilliseconds();
  if (!g_findingHost) {
    g_findingHost = Kovan_Online_StartHostSearch();
    g_lastEnumerationMs = now;
    if (!g_findingHost) return nullptr;
  }
  // The link is updated before the host list is read, so a reply taken in now can match in this
  // same call.
  Kovan_Net_UpdateLink();
  for (const Kovan_DiscoveredHost& host : Kovan_NetDiscovery_Hosts())
    if (host.sessionId == sessionId) return &host;
  // Unsigned subtraction survives the clock wrapping: from 4294967000 to 100 is 396 ms, so no new
  // request goes out yet.
  if (now - g_lastEnumerationMs > kEnumerationIntervalMs) {
    Kovan_NetDiscovery_SendEnumeration();
    g_lastEnumerationMs = now;
  }
  return nullptr;
}

}  // namespace

void Kovan_LobbyPlatform_CreateSession() {
  Kovan_Lobby* lobby = Kovan_Lobby_Get();
  if (!g_hostingSession) {
    if (!Kovan_Net_OpenLink()) return;
    Kovan_Net_SetAnswerEnumeration(true);
    g_hostingSession = true;
  }
  // A lobby handed to this machine keeps its session id, by which its members find it.
  Kovan_Net_SetSessionId(lobby != nullptr ? lobby->sessionId : 0);
  Kovan_Net_StartHosting(false);
  // Read back after hosting starts, because a lobby that passed 0 needs the id now in use.
  if (lobby != nullptr) lobby->sessionId = Kovan_Net_SessionId();
}

void Kovan_LobbyPlatform_EndSession() {
  StopFinding();
  if (!g_hostingSession) return;
  Kovan_Net_SetAnswerEnumeration(false);
  Kovan_Net_ReleaseLink();
  g_hostingSession = false;
}

bool Kovan_LobbyPlatform_ResolveGameHost(char* addressText, int32_t capacity) {
  const Kovan_Lobby* lobby = Kovan_Lobby_Get();
  if (lobby == nullptr) return false;
  if (lobby->hosting) {
    // The host needs no address, so success comes with an empty text.
    addressText[0] = 0;
    return true;
  }
  const Kovan_DiscoveredHost* host = FindSessionHost(lobby->sessionId);
  if (host == nullptr) return false;
  std::snprintf(addressText, static_cast<size_t>(capacity), "%s:%u", Kovan_Net_InetNtoa(host->address),
                static_cast<unsigned>(host->port));
  StopFinding();
  return true;
}

bool Kovan_LobbyPlatform_FindLobbyHost(uint32_t* address, uint16_t* port) {
  const Kovan_Lobby* lobby = Kovan_Lobby_Get();
  const Kovan_DiscoveredHost* host = lobby != nullptr ? FindSessionHost(lobby->sessionId) : nullptr;
  if (host == nullptr) return false;
  *address = host->address;
  *port = host->port;
  // The values are copied out before the search is stopped, as host points into the discovery
  // list.
  StopFinding();
  return true;
}

bool Kovan_LobbyPlatform_IsHostingSession() { return g_hostingSession; }
