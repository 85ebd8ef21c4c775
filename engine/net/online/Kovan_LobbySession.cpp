/*
 * Runs one lobby from creation or join to teardown as a single state machine over the file-level
 * session g. Each frame Kovan_Lobby_Update serves a waiting invitation, pumps the TCP links, then
 * runs the handler of the current state. Handlers move on through Kovan_LobbySession_SetState,
 * whose entry step loads the state's timer and, on the host, publishes the lobby phase; clients in
 * turn follow that phase from their copy of the lobby. Failures go through Kovan_Lobby_Leave,
 * which records the code, closes connections, destroys the lobby and lets the terminating state
 * wait for the sockets. The message layer takes part through the shared flags and the TCP
 * callbacks.
 */
#include "engine/net/online/Kovan_LobbySession.h"

#include <cstring>
#include <memory>

#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/net/Kovan_NetLinkState.h"
#include "engine/net/Kovan_NetLinks.h"
#include "engine/net/Kovan_NetModule.h"
#include "engine/net/Kovan_NetPacket.h"
#include "engine/net/online/Kovan_Lobby.h"
#include "engine/net/online/Kovan_LobbyConsole.h"
#include "engine/net/online/Kovan_LobbyHostChange.h"
#include "engine/net/online/Kovan_LobbyMessages.h"
#include "engine/net/online/Kovan_LobbyPlatform.h"
#include "engine/net/online/Kovan_LobbySearch.h"
#include "engine/net/online/Kovan_OnlineStats.h"
#include "engine/net/online/Kovan_Party.h"
#include "engine/net/online/Kovan_TcpClient.h"
#include "engine/net/online/Kovan_TcpServer.h"
#include "engine/net/online/Kovan_VoiceChat.h"
#include "engine/world/message/Kovan_NetSession.h"
#include "platform/process/Kovan_ProcessCommandLine.h"

namespace {

constexpr uint16_t kInitialLobbyPort = 27010;
constexpr int32_t kHostAddressChars = 40;
// Updates spent in the ending state before the lobby is left: the count starts at 0 on entry and
// the fifth update leaves.
constexpr int32_t kStatisticsFrames = 5;

// The time limit loaded on entering a state. A state without an entry, such as pre-game or
// in-match, keeps whatever the timer held before, so its handler must not rely on it.
struct StateTimer {
  int32_t state;
  float seconds;
};
constexpr StateTimer kStateTimers[] = {
    {kKovanLobbyStateCreating, 150.0f},    {kKovanLobbyStateConnect, 30.0f},     {kKovanLobbyStateAwaitAccept, 30.0f},
    {kKovanLobbyStatePlatformJoin, 30.0f}, {kKovanLobbyStateCountdown, 10.0f},   {kKovanLobbyStateRankedStart, 20.0f},
    {kKovanLobbyStateSessionConnect, 30.0f}, {kKovanLobbyStateStarted, 30.0f},   {kKovanLobbyStateEnding, 60.0f},
    {kKovanLobbyStateTerminating, 10.0f},
};

// Everything the state machine remembers between frames. There is one instance, used without
// locks, so it belongs to the thread that runs the lobby update.
struct Session {
  int32_t state = kKovanLobbyStateNone;
  float timer = 0.0f;
  int32_t error = 0;
  std::unique_ptr<Kovan_TcpServer> server;
  std::unique_ptr<Kovan_TcpClient> client;
  Kovan_LobbySessionFlags flags;
  bool ranked = false;
  bool allowJoinInProgress = false;
  // Set once the engine session host's address has been resolved into hostAddress; cleared on
  // entering session connect and ending.
  bool gameHostKnown = false;
  // -1 while no result is reported, 0 for a completed match, 1 for one that was not completed.
  int32_t lastGameResult = -1;
  // Index of the search result being joined. It is read again when connecting and when a failed
  // join is recorded, so the results must stay in place until then.
  int32_t joinIndex = 0;
  int32_t teams = 0;
  int32_t statisticsFrames = 0;
  uint16_t lobbyPort = kInitialLobbyPort;
  char hostAddress[kHostAddressChars] = {};
  // Borrowed list that is handed to each lobby made here; this struct does not own it.
  Kovan_HostMetric* const* metrics = nullptr;
};

Session g;

float FrameSeconds() { return Kovan_Time_GetClock().realFrameTime; }

// The server object outlives a stopped listener, so the pointer alone does not mean hosting.
bool Hosting() { return g.server != nullptr && g.server->IsListening(); }

// Does nothing on a client or without a lobby, which lets the entry step call it for both roles.
void SetHostPhase(uint8_t phase) {
  Kovan_Lobby* lobby = Kovan_Lobby_Get();
  if (lobby != nullptr && Hosting()) lobby->SetPhase(phase);
}

// Counts the state timer down; true once it has run out.
bool TimedOut() {
  // Each call takes one frame off the timer, so a handler may call this only once per update; a
  // second call would run the limit down twice as fast.
  g.timer -= FrameSeconds();
  return g.timer <= 0.0f;
}

void ResetLocalStatus() {
  g.flags.localReady = false;
  g.flags.localLoaded = false;
  g.flags.requestedTeam = kKovanLobbyNoTeam;
}

// The client is made once and reused for later lobbies. Its callbacks capture nothing and pass
// events straight to the message layer.
void EnsureClient() {
  if (g.client != nullptr) return;
  g.client = std::make_unique<Kovan_TcpClient>();
  Kovan_TcpClientEvents events;
  events.closed = [](void*, uint32_t reason) { Kovan_LobbyClient_Closed(reason); };
  events.message = [](void*, uint16_t id, uint16_t length, const uint8_t* payload) {
    Kovan_LobbyClient_Message(id, length, payload);
  };
  g.client->SetEvents(events);
}

}  // namespace

// A server that already listens is kept as it is and counts as success, so the call can be
// repeated; the callbacks are installed only when the object is made.
bool Kovan_LobbySession_StartServer() {
  if (g.server == nullptr) {
    g.server = std::make_unique<Kovan_TcpServer>();
    Kovan_TcpServerEvents events;
    events.hello = [](void*, uint32_t id, uint16_t length, const uint8_t* data) {
      return Kovan_LobbyHost_Hello(id, length, data);
    };
    events.closed = [](void*, uint32_t id, uint32_t) { Kovan_LobbyHost_Closed(id); };
    events.message = [](void*, uint32_t id, uint16_t type, uint16_t length, const uint8_t* data) {
      Kovan_LobbyHost_Message(id, type, length, data);
    };
    g.server->SetEvents(events);
  }
  return Hosting() || g.server->ListenAny(g.lobbyPort);
}

void Kovan_LobbySession_StopServer() {
  if (Hosting()) g.server->CloseAll();
}

namespace {

// Entry work for a new state. It runs before g.state changes, so code called from here still sees
// the old state.
void Enter(int32_t state) {
  for (const StateTimer& entry : kStateTimers)
    if (entry.state == state) g.timer = entry.seconds;
  Kovan_Lobby* lobby = Kovan_Lobby_Get();
  switch (state) {
    case kKovanLobbyStateCreating: g.flags.selfJoined = false; break;
    case kKovanLobbyStatePreGame:
      g.flags.statusAccumulator = 0.0f;
      SetHostPhase(kKovanLobbyPhasePreGame);
      Kovan_Party_NotifyLobby();
      if (lobby != nullptr && !Hosting())
        g.flags.joiningInProgress = g.allowJoinInProgress && lobby->phase >= kKovanLobbyPhaseStarting &&
                                    lobby->phase <= kKovanLobbyPhaseInGame;
      break;
    case kKovanLobbyStateMigratePreGame:
    case kKovanLobbyStateMigrateBefore:
    case kKovanLobbyStateMigrate: Kovan_LobbyHostChange_Enter(state); break;
    case kKovanLobbyStateRankedStart: SetHostPhase(3); break;
    case kKovanLobbyStateSessionConnect:
      g.gameHostKnown = false;
      g.hostAddress[0] = 0;
      SetHostPhase(kKovanLobbyPhaseStarting);
      break;
    case kKovanLobbyStateStarted:
      g.lastGameResult = -1;
      SetHostPhase(kKovanLobbyPhaseStarted);
      if (Hosting()) Kovan_OnlineStats_CountHostedStart(g.ranked);
      break;
    case kKovanLobbyStateInMatch:
      g.flags.statusAccumulator = 0.0f;
      SetHostPhase(kKovanLobbyPhaseInGame);
      break;
    case kKovanLobbyStateEnding:
      SetHostPhase(kKovanLobbyPhaseEnding);
      // Player guids belong to the finished match, so members lose them here. The null test sits
      // in the loop condition, so without a lobby the body does not run.
      for (int32_t i = 0; lobby != nullptr && i < lobby->MemberCount(); ++i)
        lobby->Member(i)->playerGuid = kKovanLobbyNoGuid;
      g.gameHostKnown = false;
      g.statisticsFrames = 0;
      break;
    default: break;
  }
}

int32_t MembersWithoutGuid() {
  int32_t n = 0;
  for (int32_t i = 0; i < Kovan_Lobby_GetMemberCount(); ++i)
    if (Kovan_Lobby_GetMember(i)->playerGuid == kKovanLobbyNoGuid) ++n;
  return n;
}

void KickMembersWithoutGuid() {
  // Runs from the last member down, so a kick that shortens the list does not shift the members
  // still to be visited.
  for (int32_t i = Kovan_Lobby_GetMemberCount() - 1; i >= 0; --i) {
    const Kovan_LobbyMember* member = Kovan_Lobby_GetMember(i);
    if (member->playerGuid == kKovanLobbyNoGuid) Kovan_Lobby_Kick(member->memberId);
  }
}

bool AnyGuestsReserved() {
  for (int32_t i = 0; i < Kovan_Lobby_GetMemberCount(); ++i)
    if (Kovan_Lobby_GetMember(i)->guests != 0) return true;
  return false;
}

// The first update joins the local player to its own lobby, and later ones wait for the host data.
// Pre-game therefore starts on the second update at the earliest, and the lobby is left after 150
// s without data.
void UpdateCreating() {
  if (TimedOut()) return Kovan_Lobby_Leave(kKovanLobbyErrorTimedOut);
  if (!g.flags.selfJoined) {
    // Set before the call, so the self-join is tried once per creation.
    g.flags.selfJoined = true;
    return Kovan_Lobby_SelfJoin();
  }
  if (g.flags.gotHostData) Kovan_LobbySession_SetState(kKovanLobbyStatePreGame);
}

// The host stays in pre-game until the start is requested, while a client is moved by the host's
// phase: 0 stays, 1 and 2 lead to the hand-over states, 3 to the ranked start, and higher values
// to the match.
void UpdatePreGame() {
  Kovan_Lobby* lobby = Kovan_Lobby_Get();
  if (lobby == nullptr) return;
  if (lobby->rating.Reevaluate()) g.flags.statusDirty = true;
  if (Hosting()) return;
  switch (lobby->phase) {
    case 0: return;
    case 1:
    case 2:
      // The host hands the lobby over; without a metric list no member can be chosen.
      if (!g.flags.hasMetricList) return Kovan_Lobby_Leave(kKovanLobbyErrorKicked);
      return Kovan_LobbySession_SetState(lobby->phase == 1 ? kKovanLobbyStateMigrateBefore : kKovanLobbyStateMigrate);
    case 3: return Kovan_LobbySession_SetState(kKovanLobbyStateRankedStart);
    default:
      // A ranked match that has already passed its ranked start cannot be entered from pre-game,
      // so the client leaves.
      if (g.ranked) return Kovan_Lobby_Leave(kKovanLobbyErrorKicked);
      if (!g.flags.joiningInProgress) Kovan_LobbySession_SetState(kKovanLobbyStateSessionConnect);
  }
}

// Sends the join request to the chosen search result and moves on within the same update; the
// answer is awaited in the next state.
void UpdateConnect() {
  if (g.client == nullptr) return Kovan_Lobby_Leave(kKovanLobbyErrorServer);
  const Kovan_LobbySearchResult& result = Kovan_LobbySearch_GetResult(g.joinIndex);
  uint8_t request[kKovanLobbyJoinRequestBytes];
  Kovan_Lobby_BuildJoinRequest(result.inviteKey, request);
  g.client->Connect(result.address, result.port, request, sizeof(request));
  g.flags.statusDirty = false;
  // A connect that failed at once has left the lobby already.
  if (g.state == kKovanLobbyStateConnect) Kovan_LobbySession_SetState(kKovanLobbyStateAwaitAccept);
}

void UpdateAwaitAccept() {
  // Both the open connection and the host data are needed. This is tested before the timer, so an
  // answer arriving on the last frame still counts.
  if (g.client->GetState() == kKovanTcpClientConnected && g.flags.gotHostData)
    return Kovan_LobbySession_SetState(kKovanLobbyStatePlatformJoin);
  if (TimedOut()) Kovan_Lobby_Leave(kKovanLobbyErrorTimedOut);
}

void UpdateCountdown() {
  // Waits only while some member holds guest reservations, and at most 10 s; with none reserved
  // the first update goes on at once.
  if (!TimedOut() && AnyGuestsReserved()) return;
  // A metric list comes first, because the host may change before the match; only without one does
  // the host go directly to the ranked start or session connect.
  if (Hosting() && g.flags.hasMetricList) return Kovan_LobbySession_SetState(kKovanLobbyStateMigrateBefore);
  if (Hosting())
    return Kovan_LobbySession_SetState(g.ranked ? kKovanLobbyStateRankedStart : kKovanLobbyStateSessionConnect);
  if (!g.flags.joiningInProgress) return;
  if (g.ranked) return Kovan_Lobby_Leave(kKovanLobbyErrorKicked);
  Kovan_LobbySession_SetState(kKovanLobbyStateSessionConnect);
}

// Clients report themselves loaded and wait for the starting phase; the host waits until every
// remote member has reported. The host advances only in an update that finds nobody waiting, so
// after a kick the next update counts again.
void UpdateRankedStart() {
  Kovan_Lobby* lobby = Kovan_Lobby_Get();
  if (!Hosting()) {
    g.flags.localLoaded = true;
    g.flags.statusDirty = true;
    if (lobby != nullptr && lobby->phase == kKovanLobbyPhaseStarting)
      return Kovan_LobbySession_SetState(kKovanLobbyStateSessionConnect);
    if (TimedOut()) Kovan_Lobby_Leave(kKovanLobbyErrorTimedOut);
    return;
  }
  int32_t waiting = 0;
  for (int32_t i = 0; i < Kovan_Lobby_GetMemberCount(); ++i) {
    const Kovan_LobbyMember* member = Kovan_Lobby_GetMember(i);
    if (!member->Has(kKovanLobbyMemberLocal) && member->loaded == 0) ++waiting;
  }
  if (waiting == 0) {
    g.flags.localLoaded = true;
    return Kovan_LobbySession_SetState(kKovanLobbyStateSessionConnect);
  }
  g.timer -= FrameSeconds();
  // The timer starts at 20 s, so members that have not loaded get about 10 s before they are
  // kicked.
  if (g.timer > 10.0f) return;
  for (int32_t i = Kovan_Lobby_GetMemberCount() - 1; i >= 0; --i) {
    const Kovan_LobbyMember* member = Kovan_Lobby_GetMember(i);
    if (!member->Has(kKovanLobbyMemberLocal) && member->loaded == 0) Kovan_Lobby_Kick(member->memberId);
  }
}

// Waits for the engine session. The host needs a guid for each member and a resolved game host; a
// client needs the resolved host and the lobby phase to reach started or in-game.
void UpdateSessionConnect() {
  // Counted once up front, because several branches below ask for the result.
  const bool timedOut = TimedOut();
  // Tried again each update until it succeeds; after that the address stays fixed for this match.
  if (!g.gameHostKnown) g.gameHostKnown = Kovan_LobbyPlatform_ResolveGameHost(g.hostAddress, kHostAddressChars);
  const Kovan_Lobby* lobby = Kovan_Lobby_Get();
  if (Hosting()) {
    SetHostPhase(kKovanLobbyPhaseStarting);
    // The engine session this machine hosts gives its own player the first guid.
    const Kovan_LobbyMember* local = lobby != nullptr ? lobby->FindLocal() : nullptr;
    if (local != nullptr && local->playerGuid == kKovanLobbyNoGuid && Kovan_Net_HasSession() && Kovan_Net_IsHost())
      Kovan_Lobby_SetLocalMemberGuid(kKovanLobbyHostGuid);
    // Members still without a guid hold the start back only until the 30 s run out. With four
    // members and one missing its guid, the host then kicks that one and starts with three,
    // provided the game host is known.
    if (!timedOut && MembersWithoutGuid() != 0) return;
    if (!g.gameHostKnown) return timedOut ? Kovan_Lobby_Leave(kKovanLobbyErrorTimedOut) : void();
    KickMembersWithoutGuid();
    return Kovan_LobbySession_SetState(kKovanLobbyStateStarted);
  }
  if (g.gameHostKnown && lobby != nullptr &&
      (lobby->phase == kKovanLobbyPhaseStarted || lobby->phase == kKovanLobbyPhaseInGame))
    return Kovan_LobbySession_SetState(kKovanLobbyStateStarted);
  // Only a client joining in progress gives up here on time; others go on following the host's
  // phase.
  if (g.flags.joiningInProgress && timedOut) Kovan_Lobby_Leave(kKovanLobbyErrorTimedOut);
}

// The host gives each member without a guid its own arrival time and kicks it once that falls
// below zero. Members that have a guid are skipped and their timers stand still.
void UpdateInMatch() {
  if (!Hosting()) return;
  for (int32_t i = Kovan_Lobby_GetMemberCount() - 1; i >= 0; --i) {
    Kovan_LobbyMember* member = Kovan_Lobby_GetMember(i);
    if (member->playerGuid != kKovanLobbyNoGuid) continue;
    member->arrivalTimer -= FrameSeconds();
    if (member->arrivalTimer < 0.0f) Kovan_Lobby_Kick(member->memberId);
  }
}

// Leaves on the fifth update, or earlier with a timeout code if the 60 s run out first.
void UpdateEnding() {
  const bool timedOut = TimedOut();
  const bool written = ++g.statisticsFrames >= kStatisticsFrames;
  if (!written && !timedOut) return;
  if (!written) g.error = kKovanLobbyErrorTimedOut;
  // Passes on the stored code, so an error recorded by a leave during the match takes effect now.
  Kovan_Lobby_Leave(g.error);
  g.lastGameResult = -1;
}

// Keeps pumping until the sockets are closed, for at most 10 s. Moving to the none state then
// stops the server and ends the platform session.
void UpdateTerminating() {
  const bool timedOut = TimedOut();
  const bool busy = (g.server != nullptr && g.server->GetCount() > 0) ||
                    (g.client != nullptr && g.client->GetState() != kKovanTcpClientDisconnected);
  if (!timedOut && busy) return;
  Kovan_LobbySession_SetState(kKovanLobbyStateNone);
}

// Platform join and started last a single update: their work is done on entry and the next update
// moves on.
void UpdateState() {
  switch (g.state) {
    case kKovanLobbyStateCreating: return UpdateCreating();
    case kKovanLobbyStatePreGame: return UpdatePreGame();
    case kKovanLobbyStateConnect: return UpdateConnect();
    case kKovanLobbyStateAwaitAccept: return UpdateAwaitAccept();
    case kKovanLobbyStatePlatformJoin: return Kovan_LobbySession_SetState(kKovanLobbyStatePreGame);
    case kKovanLobbyStateMigratePreGame:
    case kKovanLobbyStateMigrateBefore:
    case kKovanLobbyStateMigrate: return Kovan_LobbyHostChange_Update(g.state);
    case kKovanLobbyStateCountdown: return UpdateCountdown();
    case kKovanLobbyStateRankedStart: return UpdateRankedStart();
    case kKovanLobbyStateSessionConnect: return UpdateSessionConnect();
    case kKovanLobbyStateStarted: return Kovan_LobbySession_SetState(kKovanLobbyStateInMatch);
    case kKovanLobbyStateInMatch: return UpdateInMatch();
    case kKovanLobbyStateEnding: return UpdateEnding();
    case kKovanLobbyStateTerminating: return UpdateTerminating();
    default: return;
  }
}

void PumpLinks() {
  const int32_t state = g.state;
  // A range test over the three hand-over states, so their enum values must stay adjacent. Member
  // sync and status messages pause during them and while terminating.
  const bool migrating = state >= kKovanLobbyStateMigratePreGame && state <= kKovanLobbyStateMigrate;
  if (!migrating && state != kKovanLobbyStateTerminating) {
    Kovan_Lobby_Sync();
    Kovan_Lobby_SendStatus(FrameSeconds());
  }
  if (Hosting()) g.server->Update();
  if (g.client != nullptr && g.client->Connection().HasSocket()) g.client->Update();
  // Until the match's session connects, nothing else reads the hosted link, whose
  // discovery answers let others find the lobby.
  if (Kovan_LobbyPlatform_IsHostingSession() && state < kKovanLobbyStateSessionConnect) Kovan_Net_UpdateLink();
}

// Remembers the host only when a client fails with one of these codes before reaching pre-game. It
// must run before the state changes to terminating, since it reads the joining state; a kick (3)
// or a full lobby (8) is not recorded.
void RecordFailedJoin(int32_t code) {
  const bool failing = code == 1 || code == 11 || code == 22 || code == 25 || code == 26;
  const bool joining = g.state >= kKovanLobbyStateConnect && g.state <= kKovanLobbyStatePlatformJoin;
  if (!failing || !joining || Hosting() || Kovan_LobbySearch_Count() == 0) return;
  const Kovan_LobbySearchResult& result = Kovan_LobbySearch_GetResult(g.joinIndex);
  Kovan_FailedHosts_Add(Kovan_LobbySearch_ValueOf(result.address, result.port));
}

// Uses reason 1 when leaving with an error and 2 for a normal leave. The member ids come from the
// lobby, so this must run before the lobby is destroyed.
void CloseConnections(int32_t code) {
  const uint32_t reason = code != 0 ? 1 : 2;
  if (Hosting())
    for (int32_t i = 0; i < Kovan_Lobby_GetMemberCount(); ++i)
      g.server->Disconnect(Kovan_Lobby_GetMember(i)->memberId, reason);
  if (g.client != nullptr) g.client->Disconnect(reason);
}

// Writes the lobby's part of the discovery answer at fixed offsets: member count at 82, size at
// 83, server port at 86 and the settings from 92 on. The buffer must reach past the settings, and
// without a lobby it is left untouched.
void FillHostReply(uint8_t* reply) {
  const Kovan_Lobby* lobby = Kovan_Lobby_Get();
  if (lobby == nullptr) return;
  reply[82] = static_cast<uint8_t>(lobby->MemberCount());
  reply[83] = lobby->size;
  Kovan_Net_Store16(Kovan_Lobby_GetServerPort(), reply + 86);
  std::memcpy(reply + 92, lobby->settings, sizeof(lobby->settings));
}

// The hooks the network layer uses to ask about the lobby. They capture nothing and read the
// shared session at call time, so they stay valid until an empty link replaces them.
Kovan_Net_LobbyLink LobbyLink() {
  Kovan_Net_LobbyLink link;
  link.LobbyMode = [] { return g.flags.online; };
  link.HasMember = [](const uint8_t* memberId) { return Kovan_Lobby_HasMember(Kovan_Online_ReadMemberId(memberId)); };
  link.FillHostReply = FillHostReply;
  link.ListsLobbyPort = [] { return g.state != kKovanLobbyStateSessionConnect; };
  link.PlayerMade = [](const uint8_t* memberId, uint32_t guid) {
    Kovan_Lobby_SetMemberGuid(Kovan_Online_ReadMemberId(memberId), guid);
  };
  return link;
}

}  // namespace

// Without a network link this returns false before changing anything. Otherwise it starts from
// default flags, so nothing from an earlier online period carries over in them.
bool Kovan_Online_Start() {
  if (!Kovan_NetLink_IsConnected()) return false;
  g.state = kKovanLobbyStateNone;
  g.error = 0;
  Kovan_LobbySearch_Reset();
  g.lobbyPort = 0;
  g.hostAddress[0] = 0;
  g.flags = Kovan_LobbySessionFlags();
  g.flags.online = true;
  Kovan_LobbyHostChange_Reset();
  Kovan_Voice_Init();
  Kovan_Party_Init(Kovan_Online_ReadPartyPort(Kovan_Process_GetCommandLine()));
  Kovan_Net_InstallLobbyLink(LobbyLink());
  return true;
}

void Kovan_Online_Stop() {
  if (!g.flags.online) return;
  Kovan_Lobby_Destroy();
  // The state is set directly below, which skips the work SetState does on leaving the terminating
  // state; the platform session and the server are therefore ended by hand here.
  if (g.state != kKovanLobbyStateNone) Kovan_LobbyPlatform_EndSession();
  Kovan_Voice_Shutdown();
  Kovan_Party_Shutdown();
  Kovan_LobbySearch_Reset();
  g.state = kKovanLobbyStateNone;
  g.flags = Kovan_LobbySessionFlags();
  g.metrics = nullptr;
  Kovan_LobbyHostChange_Reset();
  if (g.client != nullptr && g.client->GetState() == kKovanTcpClientConnected) g.client->Disconnect(2);
  g.client.reset();
  Kovan_LobbySession_StopServer();
  g.server.reset();
  g.lobbyPort = kInitialLobbyPort;
  // An empty link takes the lobby hooks out of the network layer again.
  Kovan_Net_InstallLobbyLink({});
}

bool Kovan_Online_IsOn() { return g.flags.online; }

namespace {

// An invitation leaves the current lobby first; the join follows once nothing is left.
void ServeInvitation() {
  if (!g.flags.online || !g.flags.invitePending) return;
  // From pre-game this destroys the lobby and enters terminating, so the test below finds no lobby
  // and just waits. During a match a leave only records its code, so the invitation stays pending
  // until the match has ended.
  if (g.state == kKovanLobbyStatePreGame) Kovan_Lobby_Leave(0);
  if (g.state != kKovanLobbyStateNone) {
    if (Kovan_Lobby_Get() != nullptr) Kovan_Lobby_Leave(0);
    return;
  }
  g.flags.invitePending = false;
  g.flags.invitedToGame = true;
  g.ranked = Kovan_LobbySearch_GetResult(0).ranked != 0;
  g.flags.joiningInProgress = false;
  Kovan_Lobby_JoinSearchResult(0);
}

}  // namespace

// The order matters: links are pumped before the state handler, so messages received this frame
// already count in its decision. Terminating is pumped as well, because its connections still have
// to close.
void Kovan_Lobby_Update() {
  Kovan_Voice_Update();
  Kovan_Party_Update();
  ServeInvitation();
  if (g.state != kKovanLobbyStateNone) PumpLinks();
  Kovan_Lobby* lobby = Kovan_Lobby_Get();
  if (lobby != nullptr && lobby->hosting) lobby->ExpireReservations(Kovan_Time_GetMilliseconds());
  UpdateState();
  if (Kovan_LobbySearch_State() == kKovanSearchRunning) Kovan_LobbySearch_Poll();
  Kovan_LobbyConsole_Refresh();
}

// Works only from the none state. The server must listen before a lobby is made, so a failed
// listen returns false with no lobby left behind.
bool Kovan_Lobby_Create(uint8_t size, uint8_t privateSlots, uint8_t teams, const uint8_t settings[96]) {
  if (g.state != kKovanLobbyStateNone) return false;
  g.error = 0;
  ResetLocalStatus();
  EnsureClient();
  if (!Kovan_LobbySession_StartServer()) {
    g.error = kKovanLobbyErrorServer;
    return false;
  }
  auto lobby = std::make_unique<Kovan_Lobby>(size, privateSlots, settings, g.metrics);
  lobby->hosting = true;
  lobby->teams = teams;
  // Milliseconds turned into seconds, for example 2500 becomes 2.5.
  lobby->lastPlatformUpdate = static_cast<float>(Kovan_Time_GetMilliseconds()) * 0.001f;
  Kovan_Lobby_Set(std::move(lobby));
  Kovan_LobbySession_TeamsChanged(teams);
  Kovan_LobbyPlatform_CreateSession();
  Kovan_LobbySession_SetState(kKovanLobbyStateCreating);
  return true;
}

void Kovan_Lobby_JoinSearchResult(int32_t index) {
  // Stops the per-frame poll from replacing the results while joinIndex points into them.
  Kovan_LobbySearch_SetState(kKovanSearchIdle);
  g.error = 0;
  // With no lobby present, this leave just stores code 1 and ends the platform session.
  if (index < 0 || index >= Kovan_LobbySearch_Count()) return Kovan_Lobby_Leave(kKovanLobbyErrorGeneric);
  g.joinIndex = index;
  ResetLocalStatus();
  const Kovan_LobbySearchResult& result = Kovan_LobbySearch_GetResult(index);
  Kovan_Lobby_Set(std::make_unique<Kovan_Lobby>(static_cast<uint8_t>(result.size),
                                                static_cast<uint8_t>(result.privateSlots), result.settings,
                                                g.metrics));
  EnsureClient();
  Kovan_LobbySession_SetState(kKovanLobbyStateConnect);
}

// Ends the current lobby from any state. The order is fixed: the failed join is recorded while the
// state still shows joining, and connections close while the member list exists. For example, a 30
// s timeout awaiting the accept stores 11, puts the host in the failed ring and enters
// terminating.
void Kovan_Lobby_Leave(int32_t code) {
  // A repeated leave with the same code is ignored, so a disconnect callback cannot run the
  // teardown again with it.
  if (g.state == kKovanLobbyStateTerminating && g.error == code) return;
  g.error = code;
  // In the match the engine session carries on; the lobby's end comes with the match's.
  if (g.state == kKovanLobbyStateInMatch) return;
  g.flags.invitedToGame = false;
  if (Kovan_Lobby_Get() == nullptr) return Kovan_LobbyPlatform_EndSession();
  Kovan_Party_NotifyLobbyLeft(code);
  RecordFailedJoin(code);
  Kovan_LobbySession_SetState(kKovanLobbyStateTerminating);
  Kovan_LobbyHostChange_Reset();
  CloseConnections(code);
  Kovan_Lobby_Destroy();
}

void Kovan_Lobby_StartGame() {
  const Kovan_Lobby* lobby = Kovan_Lobby_Get();
  if (lobby == nullptr || !Hosting()) return;
  // With teams, the first two must each have a player; three on team 0 and none on team 1 closes
  // the lobby with error 1.
  if (lobby->teams >= 2 && (lobby->TeamSize(0) == 0 || lobby->TeamSize(1) == 0))
    return Kovan_Lobby_Leave(kKovanLobbyErrorGeneric);
  if (g.state == kKovanLobbyStatePreGame) Kovan_LobbySession_SetState(kKovanLobbyStateCountdown);
}

// Leaves the in-match state, so the leave that follows from the ending state is carried out and
// not merely recorded.
void Kovan_Lobby_EndGame() {
  if (Kovan_Lobby_Get() != nullptr) Kovan_LobbySession_SetState(kKovanLobbyStateEnding);
}

// The return value is the reverse of the argument, both online and offline; offline nothing is
// counted or stored.
bool Kovan_Lobby_ReportGameResult(bool completed) {
  if (!g.flags.online) return !completed;
  if (completed) Kovan_OnlineStats_CountCompleted(g.ranked);
  g.lastGameResult = completed ? 0 : 1;
  return !completed;
}

bool Kovan_Lobby_IsGameStartReady() {
  return (g.state == kKovanLobbyStateSessionConnect && g.gameHostKnown) || Kovan_Lobby_IsInGame();
}

bool Kovan_Lobby_IsInGame() { return g.state == kKovanLobbyStateStarted || g.state == kKovanLobbyStateInMatch; }

// Changing ranked in an active lobby or a running search would mix the two kinds, so both block
// it.
bool Kovan_Lobby_CanSetRanked() {
  const bool idle = g.state == kKovanLobbyStateNone || g.state == kKovanLobbyStateTerminating;
  return idle && Kovan_LobbySearch_State() != kKovanSearchRunning;
}

void Kovan_Lobby_SetRanked(bool on) {
  if (Kovan_Lobby_CanSetRanked()) g.ranked = on;
}

bool Kovan_Lobby_IsRanked() { return g.ranked; }
void Kovan_Lobby_SetAllowJoinInProgress(bool on) { g.allowJoinInProgress = on; }
bool Kovan_Lobby_AllowsJoinInProgress() { return g.allowJoinInProgress; }

// Takes effect only in pre-game; an unchanged team returns early and does not mark the status
// dirty.
void Kovan_Lobby_SetTeamRequest(uint8_t team) {
  if (g.state != kKovanLobbyStatePreGame || g.flags.requestedTeam == team) return;
  g.flags.requestedTeam = team;
  g.flags.statusDirty = true;
}

uint8_t Kovan_Lobby_GetTeamRequest() { return g.flags.requestedTeam; }

void Kovan_Lobby_SetOptionWord(uint32_t value) {
  if (g.state != kKovanLobbyStatePreGame || g.flags.optionWord == value) return;
  g.flags.optionWord = value;
  g.flags.statusDirty = true;
}

// Only the pointer is kept here, so the list must outlive its use. Null clears the flag and with
// it the host's hand-over before the match.
void Kovan_Lobby_SetHostMetrics(Kovan_HostMetric* const* list) {
  g.metrics = list;
  g.flags.hasMetricList = list != nullptr;
}

void Kovan_Lobby_ClearError() { g.error = 0; }
int32_t Kovan_Lobby_GetError() { return g.error; }
void Kovan_LobbySession_SetError(int32_t code) { g.error = code; }
bool Kovan_Lobby_IsHosting() { return Hosting(); }
uint16_t Kovan_Lobby_GetServerPort() { return g.server != nullptr ? g.server->GetPort() : 0; }
const char* Kovan_Lobby_GetHostAddressText() { return g.hostAddress; }

void Kovan_Lobby_ToggleReady() {
  if (g.state != kKovanLobbyStatePreGame) return;
  g.flags.localReady = !g.flags.localReady;
  g.flags.statusDirty = true;
}

bool Kovan_Lobby_IsLocalReady() { return g.flags.localReady; }

int32_t Kovan_LobbySession_State() { return g.state; }

// The one route for state changes apart from online start and stop. Asking for the current state
// does nothing and does not restart its timer. A nested call made during entry would be
// overwritten by the assignment at the end.
void Kovan_LobbySession_SetState(int32_t state) {
  if (state == g.state) return;
  if (g.state == kKovanLobbyStateTerminating) {
    Kovan_LobbySession_StopServer();
    Kovan_LobbyPlatform_EndSession();
  }
  Enter(state);
  g.state = state;
}

void Kovan_LobbySession_MarkStatusDirty() { g.flags.statusDirty = true; }

// Keeps the session's count and the current lobby's count equal; without a lobby only the
// session's is set.
void Kovan_LobbySession_TeamsChanged(int32_t teams) {
  g.teams = teams;
  if (Kovan_Lobby* lobby = Kovan_Lobby_Get()) lobby->teams = static_cast<uint8_t>(teams);
}

int32_t Kovan_LobbySession_Teams() { return g.teams; }
uint16_t Kovan_LobbySession_LobbyPort() { return g.lobbyPort; }
void Kovan_LobbySession_SetLobbyPort(uint16_t port) { g.lobbyPort = port; }
// Null until the server is first made and again after online services stop, which destroys it, so
// callers must not hold on to the pointer.
Kovan_TcpServer* Kovan_LobbySession_Server() { return g.server.get(); }
Kovan_TcpClient* Kovan_LobbySession_Client() { return g.client.get(); }
// The reference stays valid, but starting or stopping online services replaces the contents with
// defaults.
Kovan_LobbySessionFlags& Kovan_LobbySession_Flags() { return g.flags; }
