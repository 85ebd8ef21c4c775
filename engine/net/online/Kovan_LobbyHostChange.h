#pragma once
// Handing a lobby to another member when its host goes (lobby states 6-8). The members
// agree on the best-rated member without talking: it starts a lobby server of its own
// and advertises the lobby's session id, every other member (the old host too, once its
// server has emptied) finds it by that id and rejoins it with its platform id alone, so
// the record's members, teams and reservations carry over. Members that do not come
// back in time are dropped.

#include <cstdint>

enum Kovan_LobbyHostRole : int32_t {
  kKovanLobbyRoleNone = 0,
  kKovanLobbyRoleBecomingHost = 1,
  kKovanLobbyRoleStoppingHost = 2,
};

enum Kovan_LobbyReconnectStage : int32_t {
  kKovanLobbyReconnectNone = 0,
  kKovanLobbyReconnectDisconnecting = 1,
  kKovanLobbyReconnectConnecting = 2,
  kKovanLobbyReconnectWaiting = 3,
};

// Entering state 6, 7 or 8: who hosts next, and this machine's part in it.
void Kovan_LobbyHostChange_Enter(int32_t state);
// One frame of the change in that state; it leaves the state itself when done.
void Kovan_LobbyHostChange_Update(int32_t state);
// Back to no change (online services started or stopped, the lobby left).
void Kovan_LobbyHostChange_Reset();

int32_t Kovan_LobbyHostChange_Role();
int32_t Kovan_LobbyHostChange_Stage();
