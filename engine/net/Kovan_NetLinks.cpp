/*
 * Holds the three installed function tables and answers the network library's questions through
 * them. Each wrapper checks its entry for null and falls back to a default, so callers need no
 * checks of their own. Installing copies the whole table and replaces the previous one.
 */
#include "engine/net/Kovan_NetLinks.h"

#include "engine/core/stream/Kovan_LittleEndian.h"

namespace {

// Static tables start with null entries, so the defaults hold before anything is installed.
Kovan_Net_SessionLink g_session;
Kovan_Net_GameLink g_game;
Kovan_Net_LobbyLink g_lobby;

// For entries without parameters. The entry is looked up at each call, so a newly installed table
// takes effect at once.
template <typename Fn, typename Default>
auto Ask(Fn fn, Default fallback) {
  return fn != nullptr ? fn() : fallback;
}

}  // namespace

void Kovan_Net_InstallSessionLink(const Kovan_Net_SessionLink& link) { g_session = link; }
void Kovan_Net_InstallGameLink(const Kovan_Net_GameLink& link) { g_game = link; }
void Kovan_Net_InstallLobbyLink(const Kovan_Net_LobbyLink& link) { g_lobby = link; }
bool Kovan_Net_LobbyMode() { return Ask(g_lobby.LobbyMode, false); }
bool Kovan_Net_LobbyHasMember(const uint8_t* memberId) {
  return g_lobby.HasMember != nullptr && g_lobby.HasMember(memberId);
}
void Kovan_Net_LobbyFillHostReply(uint8_t* reply) {
  if (g_lobby.FillHostReply != nullptr) g_lobby.FillHostReply(reply);
}
bool Kovan_Net_LobbyListsLobbyPort() { return Ask(g_lobby.ListsLobbyPort, true); }
void Kovan_Net_LobbyPlayerMade(const uint8_t* memberId, uint32_t guid) {
  if (g_lobby.PlayerMade != nullptr) g_lobby.PlayerMade(memberId, guid);
}
// Gives the raw table, without defaults: callers must check an entry for null before calling it.
// The reference follows later installs.
const Kovan_Net_SessionLink& Kovan_Net_Session() { return g_session; }

uint16_t Kovan_Net_NetworkVersion() { return Ask(g_game.NetworkVersion, kKovanNetDefaultVersion); }
uint32_t Kovan_Net_GameIdentity() { return Ask(g_game.GameIdentity, 0u); }
uint32_t Kovan_Net_ConnectExtraSize() { return Ask(g_game.ConnectExtraSize, 0u); }

// The result is the game's own block or a static one shared by all calls, so the caller must not
// free it.
const uint8_t* Kovan_Net_RefreshHostInfo(uint32_t* length) {
  if (g_game.RefreshHostInfo != nullptr) return g_game.RefreshHostInfo(length);
  static uint8_t block[kKovanNetDefaultHostInfoBytes] = {};
  // The block states its own size in its first word: 108 is stored as the bytes 6C 00 00 00.
  Kovan_StoreLittleEndian32(kKovanNetDefaultHostInfoBytes, block);
  *length = kKovanNetDefaultHostInfoBytes;
  return block;
}

// The reason is zeroed before the game is asked, so it is defined even when the game accepts or
// sets none.
bool Kovan_Net_AcceptConnection(const uint8_t* request, uint32_t size, uint32_t* reason) {
  *reason = 0;
  return g_game.AcceptConnection == nullptr || g_game.AcceptConnection(request, size, reason);
}

bool Kovan_Net_TakesSourceAsPlayer(uint16_t id) {
  return g_game.TakesSourceAsPlayer != nullptr && g_game.TakesSourceAsPlayer(id);
}

// With no session installed, counts and capacities are both 0, which leaves no free place rather
// than unlimited room.
bool Kovan_Net_SessionExchangesMessages() { return Ask(g_session.ExchangesMessages, false); }
bool Kovan_Net_SessionIsHost() { return Ask(g_session.IsHost, false); }
int32_t Kovan_Net_SessionMachinesInUse() { return Ask(g_session.MachinesInUse, 0); }
int32_t Kovan_Net_SessionMachineCapacity() { return Ask(g_session.MachineCapacity, 0); }
int32_t Kovan_Net_SessionPlayerCount() { return Ask(g_session.PlayerCount, 0); }
int32_t Kovan_Net_SessionPlayerCapacity() { return Ask(g_session.PlayerCapacity, 0); }
