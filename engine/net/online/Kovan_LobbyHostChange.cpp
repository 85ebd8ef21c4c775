/*
 * Moves a lobby to a new host as two small state machines advanced together each frame: this
 * machine's role and the stage of its own reconnection. Enter picks the role and starts the
 * disconnect; Update then steps the role, steps the stage, and picks the next session state once
 * both are back to none. All progress lives in one shared record, and a member id of 0 marks a
 * member that has not yet rejoined.
 */
#include "engine/net/online/Kovan_LobbyHostChange.h"

#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/net/online/Kovan_Lobby.h"
#include "engine/net/online/Kovan_LobbyMessages.h"
#include "engine/net/online/Kovan_LobbyPlatform.h"
#include "engine/net/online/Kovan_LobbySession.h"
#include "engine/net/online/Kovan_TcpClient.h"
#include "engine/net/online/Kovan_TcpServer.h"

namespace {

constexpr float kChangeSeconds = 30.0f;
constexpr float kBecomingHostSeconds = 20.0f;
constexpr float kStoppingHostSeconds = 5.0f;
// The old host hands over on its way into the match (1) or during it (2).
constexpr uint8_t kPhaseHandOver = 1;
constexpr uint8_t kPhaseHandOverInMatch = 2;
constexpr uint8_t kPhaseRankedStart = 3;

// One change at a time: timer limits the whole change, roleTimer only the current role.
struct HostChange {
  int32_t role = kKovanLobbyRoleNone;
  int32_t stage = kKovanLobbyReconnectNone;
  float timer = 0.0f;
  float roleTimer = 0.0f;
  // The lobby server could not listen for the lobby handed to this machine.
  bool serverFailed = false;
};

HostChange h;

float FrameSeconds() { return Kovan_Time_GetClock().realFrameTime; }

void ClearMemberIds(Kovan_Lobby& lobby) {
  for (int32_t i = 0; i < lobby.MemberCount(); ++i) {
    lobby.Member(i)->memberId = 0;
    lobby.Member(i)->Set(kKovanLobbyMemberNew, false);
  }
}

// Members that never reached the lobby's new host.
void RemoveUnreconnected(Kovan_Lobby& lobby) {
  // Walks from the end because removal closes the gap: with ids 5, 0, 0, 7 it removes index 2,
  // then 1, and skips nobody.
  for (int32_t i = lobby.MemberCount() - 1; i >= 0; --i)
    if (lobby.Member(i)->memberId == 0) lobby.RemoveMember(i);
}

void TakeRole(Kovan_Lobby& lobby, int32_t role) {
  // Entering again with the same role must not restart its timer or its server.
  if (role == h.role) return;
  h.role = role;
  if (role == kKovanLobbyRoleBecomingHost) {
    h.roleTimer = kBecomingHostSeconds;
    lobby.hosting = true;
    Kovan_LobbyPlatform_CreateSession();
    if (!Kovan_LobbySession_StartServer()) {
      h.serverFailed = true;
      return;
    }
    // Done before anyone can rejoin, the local member included, so that every nonzero id means a
    // return.
    ClearMemberIds(lobby);
  } else if (role == kKovanLobbyRoleStoppingHost) {
    h.roleTimer = kStoppingHostSeconds;
    Kovan_LobbyPlatform_EndSession();
  }
}

int32_t ChooseRole(Kovan_Lobby& lobby, int32_t state) {
  // A client takes over only if it is itself the best-rated member; otherwise it has no role and
  // just reconnects.
  if (!lobby.hosting) return lobby.BestHost() == lobby.FindLocal() ? kKovanLobbyRoleBecomingHost : kKovanLobbyRoleNone;
  // The phase is sent out now, while the clients are still connected to this host.
  lobby.SetPhase(state == kKovanLobbyStateMigrate ? kPhaseHandOverInMatch : kPhaseHandOver);
  Kovan_Lobby_Sync();
  return kKovanLobbyRoleStoppingHost;
}

void UpdateBecomingHost(Kovan_Lobby& lobby) {
  h.roleTimer -= FrameSeconds();
  bool waiting = false;
  for (int32_t i = 0; i < lobby.MemberCount(); ++i) waiting = waiting || lobby.Member(i)->memberId == 0;
  // Waits until all members are back or 20 seconds have passed, which is inside the 30-second
  // limit on the whole change.
  if (waiting && h.roleTimer > 0.0f) return;
  RemoveUnreconnected(lobby);
  Kovan_Lobby_Sync();
  h.role = kKovanLobbyRoleNone;
}

void UpdateStoppingHost(Kovan_Lobby& lobby) {
  h.roleTimer -= FrameSeconds();
  const Kovan_TcpServer* server = Kovan_LobbySession_Server();
  // Clients get up to 5 seconds to leave by themselves before the server is stopped.
  if (h.roleTimer > 0.0f && server != nullptr && server->GetCount() > 0) return;
  Kovan_LobbySession_StopServer();
  lobby.hosting = false;
  h.role = kKovanLobbyRoleNone;
}

// The lost connection ends the change: in the pre-game as a lost host, later as a time-out.
void Fail(int32_t state) {
  Kovan_Lobby_Leave(state == kKovanLobbyStateMigratePreGame ? kKovanLobbyErrorLostHost : kKovanLobbyErrorTimedOut);
}

void UpdateReconnect(Kovan_Lobby& lobby, int32_t state) {
  Kovan_TcpClient* client = Kovan_LobbySession_Client();
  // No client at all counts as disconnected, so the first stage passes at once.
  const int32_t clientState = client != nullptr ? client->GetState() : kKovanTcpClientDisconnected;
  switch (h.stage) {
    case kKovanLobbyReconnectDisconnecting:
      if (clientState == kKovanTcpClientDisconnected) h.stage = kKovanLobbyReconnectConnecting;
      return;
    case kKovanLobbyReconnectConnecting: {
      if (h.role == kKovanLobbyRoleBecomingHost) {
        Kovan_Lobby_SelfJoin();
        h.stage = kKovanLobbyReconnectWaiting;
        return;
      }
      uint32_t address = 0;
      uint16_t port = 0;
      // The old host looks for the new lobby only after its own server has stopped; others search
      // again each frame until it is found.
      if (h.role == kKovanLobbyRoleStoppingHost || !Kovan_LobbyPlatform_FindLobbyHost(&address, &port)) return;
      ClearMemberIds(lobby);
      Kovan_Lobby_Rejoin(address, port);
      h.stage = kKovanLobbyReconnectWaiting;
      return;
    }
    case kKovanLobbyReconnectWaiting:
      if (clientState == kKovanTcpClientDisconnected) return Fail(state);
      if (clientState != kKovanTcpClientConnected || !Kovan_LobbySession_Flags().gotHostData) return;
      // The new host skips this, as its members may still be on their way and UpdateBecomingHost
      // drops the late ones.
      if (!lobby.hosting) RemoveUnreconnected(lobby);
      h.stage = kKovanLobbyReconnectNone;
      return;
    default: return;
  }
}

// The host picks the next state itself, while a client follows the phase it received. In any other
// phase, such as 1 or 2 from the hand-over, the client stays and looks again next frame.
void Finish(const Kovan_Lobby& lobby, int32_t state) {
  if (lobby.hosting) {
    if (state != kKovanLobbyStateMigrateBefore) return Kovan_LobbySession_SetState(kKovanLobbyStatePreGame);
    return Kovan_LobbySession_SetState(Kovan_Lobby_IsRanked() ? kKovanLobbyStateRankedStart
                                                              : kKovanLobbyStateSessionConnect);
  }
  if (lobby.phase == kKovanLobbyPhasePreGame) return Kovan_LobbySession_SetState(kKovanLobbyStatePreGame);
  if (lobby.phase == kPhaseRankedStart) return Kovan_LobbySession_SetState(kKovanLobbyStateRankedStart);
  if (lobby.phase == kKovanLobbyPhaseStarting) Kovan_LobbySession_SetState(kKovanLobbyStateSessionConnect);
}

}  // namespace

void Kovan_LobbyHostChange_Enter(int32_t state) {
  h.timer = kChangeSeconds;
  Kovan_Lobby* lobby = Kovan_Lobby_Get();
  // A host that already rates best keeps the lobby: no role or stage is set, so the next Update
  // goes straight to Finish.
  if (lobby == nullptr || (lobby->hosting && lobby->LocalRatesBest())) return;
  TakeRole(*lobby, ChooseRole(*lobby, state));
  if (h.stage == kKovanLobbyReconnectDisconnecting) return;
  // The stage comes first: the client's closed report must know it was this machine's doing.
  h.stage = kKovanLobbyReconnectDisconnecting;
  Kovan_TcpClient* client = Kovan_LobbySession_Client();
  if (client != nullptr && client->GetState() == kKovanTcpClientConnected) client->Disconnect(2);
}

void Kovan_LobbyHostChange_Update(int32_t state) {
  Kovan_Lobby* lobby = Kovan_Lobby_Get();
  if (lobby == nullptr) return;
  if (h.serverFailed) {
    Kovan_LobbyHostChange_Reset();
    Kovan_LobbySession_SetError(kKovanLobbyErrorServer);
    return Kovan_LobbySession_SetState(kKovanLobbyStateNone);
  }
  if (h.role == kKovanLobbyRoleBecomingHost) UpdateBecomingHost(*lobby);
  if (h.role == kKovanLobbyRoleStoppingHost) UpdateStoppingHost(*lobby);
  UpdateReconnect(*lobby, state);
  // The reconnect step may have ended the change, so the timer and Finish run only if the state
  // still holds.
  if (Kovan_LobbySession_State() != state) return;
  if (h.role != kKovanLobbyRoleNone || h.stage != kKovanLobbyReconnectNone) {
    h.timer -= FrameSeconds();
    if (h.timer <= 0.0f) Fail(state);
    return;
  }
  Finish(*lobby, state);
}

void Kovan_LobbyHostChange_Reset() { h = HostChange(); }

int32_t Kovan_LobbyHostChange_Role() { return h.role; }
int32_t Kovan_LobbyHostChange_Stage() { return h.stage; }
