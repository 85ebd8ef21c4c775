#pragma once
// The life of a lobby: online services on and off, hosting a lobby or joining one found
// by a search, the pre-game, the hand-over to the engine session at the start of the
// match, its end, and leaving with an error code (the game's disconnect reasons). One
// state machine driven once a frame by Kovan_Lobby_Update on the main thread; the TCP
// link's callbacks run inside that update.

#include <cstdint>

class Kovan_TcpClient;
class Kovan_TcpServer;
class Kovan_HostMetric;

enum Kovan_LobbyState : int32_t {
  kKovanLobbyStateNone = 0,
  kKovanLobbyStateCreating = 1,
  kKovanLobbyStatePreGame = 2,
  kKovanLobbyStateConnect = 3,
  kKovanLobbyStateAwaitAccept = 4,
  kKovanLobbyStatePlatformJoin = 5,
  kKovanLobbyStateMigratePreGame = 6,
  kKovanLobbyStateMigrateBefore = 7,
  kKovanLobbyStateMigrate = 8,
  kKovanLobbyStateCountdown = 9,
  kKovanLobbyStateRankedStart = 10,
  kKovanLobbyStateSessionConnect = 11,
  kKovanLobbyStateStarted = 12,
  kKovanLobbyStateInMatch = 13,
  kKovanLobbyStateEnding = 14,
  kKovanLobbyStateTerminating = 15,
};

// Lobby error codes: the disconnect reasons the front end explains.
enum Kovan_LobbyError : int32_t {
  kKovanLobbyErrorNone = 0,
  kKovanLobbyErrorGeneric = 1,
  kKovanLobbyErrorLostHost = 2,
  kKovanLobbyErrorKicked = 3,
  kKovanLobbyErrorFull = 8,
  kKovanLobbyErrorTimedOut = 11,
  kKovanLobbyErrorHostLeft = 16,
  kKovanLobbyErrorServer = 20,
  kKovanLobbyErrorLinkTimedOut = 22,
  kKovanLobbyErrorInProgress = 24,
};

bool Kovan_Online_Start();
void Kovan_Online_Stop();
bool Kovan_Online_IsOn();

void Kovan_Lobby_Update();
// Hosts a new lobby; false (the error code says why, 0 when refused) when it cannot.
bool Kovan_Lobby_Create(uint8_t size, uint8_t privateSlots, uint8_t teams, const uint8_t settings[96]);
void Kovan_Lobby_JoinSearchResult(int32_t index);
void Kovan_Lobby_Leave(int32_t errorCode);
void Kovan_Lobby_StartGame();
void Kovan_Lobby_EndGame();
bool Kovan_Lobby_ReportGameResult(bool completed);
bool Kovan_Lobby_IsGameStartReady();
bool Kovan_Lobby_IsInGame();
bool Kovan_Lobby_CanSetRanked();
void Kovan_Lobby_SetRanked(bool on);
bool Kovan_Lobby_IsRanked();
void Kovan_Lobby_SetAllowJoinInProgress(bool on);
bool Kovan_Lobby_AllowsJoinInProgress();
void Kovan_Lobby_SetTeamRequest(uint8_t team);
uint8_t Kovan_Lobby_GetTeamRequest();
void Kovan_Lobby_SetOptionWord(uint32_t value);
void Kovan_Lobby_SetHostMetrics(Kovan_HostMetric* const* list);
void Kovan_Lobby_ClearError();
int32_t Kovan_Lobby_GetError();
bool Kovan_Lobby_IsHosting();
uint16_t Kovan_Lobby_GetServerPort();
// The engine session host's address text, once state 11 found it (empty on the host).
const char* Kovan_Lobby_GetHostAddressText();
// Flips the local ready flag in the pre-game.
void Kovan_Lobby_ToggleReady();
bool Kovan_Lobby_IsLocalReady();

int32_t Kovan_LobbySession_State();
void Kovan_LobbySession_SetState(int32_t state);
void Kovan_LobbySession_MarkStatusDirty();
// The number of teams changed (the console variable follows).
void Kovan_LobbySession_TeamsChanged(int32_t teams);
int32_t Kovan_LobbySession_Teams();
// The lobby port the server listens on (27010 until online services start, then 0).
uint16_t Kovan_LobbySession_LobbyPort();
void Kovan_LobbySession_SetLobbyPort(uint16_t port);
// The lobby server listening on the lobby port (made on first use); stopping it closes
// its connections too.
bool Kovan_LobbySession_StartServer();
void Kovan_LobbySession_StopServer();
void Kovan_LobbySession_SetError(int32_t code);
Kovan_TcpServer* Kovan_LobbySession_Server();
Kovan_TcpClient* Kovan_LobbySession_Client();

// What the message layer reads and sets.
struct Kovan_LobbySessionFlags {
  bool online = false;
  bool gotHostData = false;
  bool statusDirty = false;
  bool localReady = false;
  bool localLoaded = false;
  bool selfJoined = false;
  bool joiningInProgress = false;
  bool invitePending = false;  // the party leader's lobby waits in search result 0
  bool invitedToGame = false;  // the current lobby was joined by an invitation
  bool hasMetricList = false;
  uint8_t requestedTeam = 2;
  uint32_t optionWord = 0;
  float statusAccumulator = 0.0f;
};
Kovan_LobbySessionFlags& Kovan_LobbySession_Flags();
