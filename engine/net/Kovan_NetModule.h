#pragma once
// The network module: the one link of the process and the state around it (who uses
// it, the ports, whether this machine answers discovery or accepts connections, where
// it connects, the session's identity, password and challenges, the machine statistics
// with the traffic counters and rates, and the two time-out settings).

#include <cstdint>

#include "engine/net/Kovan_NetConnection.h"

class Kovan_NetLink;
struct Kovan_NetConnectRequest;

inline constexpr uint32_t kKovanNetDefaultTimeoutMs = 30000;
inline constexpr uint32_t kKovanNetChallengeRenewalMs = 5000;

enum Kovan_NetConnectState : int32_t {
  kKovanNetConnectNone = 0,
  kKovanNetConnectRequested = 2,
  kKovanNetConnectConnecting = 3,
  kKovanNetConnectConnected = 4,
};

// Link lifetime. Create makes and opens a UDP link when there is none (local port 0 =
// automatic, then the bound port). Open counts a user (the first sets the remote port
// to 3658 when 0, creates an owned link, clears the counters and rates); Release drops
// one, and the last shuts an owned link down and returns the local port to 0.
bool Kovan_Net_CreateLink();
bool Kovan_Net_OpenLink();
void Kovan_Net_ReleaseLink();
// Open, then the statistics table and the link's connection table of `machines` slots,
// and the packet simulator.
bool Kovan_Net_StartLink(int32_t machines);
// The statistics table (once per session; false when it exists already).
bool Kovan_Net_AllocateMachineStats(int32_t machines);
// Session end: session id 0, simulator stopped, connect state 0, connections closed
// and freed, statistics freed, the link released.
void Kovan_Net_EndLinkSession();
// After a link failure: no link; the session clears its connected flags.
void Kovan_Net_ForgetLink();
void Kovan_Net_UpdateLink();
Kovan_NetLink* Kovan_Net_GetLink();
// Test control: installs a link (taken over, owned) as if it had been created.
void Kovan_Net_SetLinkForTest(Kovan_NetLink* link);
int32_t Kovan_Net_LinkUsers();
uint16_t Kovan_Net_LocalPort();
void Kovan_Net_SetLocalPort(uint16_t port);
uint16_t Kovan_Net_RemotePort();
void Kovan_Net_SetRemotePort(uint16_t port);

// Switches and targets.
void Kovan_Net_SetAnswerEnumeration(bool on);
bool Kovan_Net_AnswersEnumeration();
void Kovan_Net_StopAccepting();
void Kovan_Net_SetConnectTarget(uint32_t address);
uint32_t Kovan_Net_ConnectTarget();
int32_t Kovan_Net_ConnectState();
void Kovan_Net_SetConnectState(int32_t state);
// Stores the name hash of the password; null keeps the old hash.
void Kovan_Net_SetSessionPassword(const char* text);
uint32_t Kovan_Net_SessionPasswordHash();
void Kovan_Net_CloseMachineAfter(int32_t machine, float seconds);

// Identity and challenges. Hosting picks a random session id when there is none and
// new challenges; renewal moves current to previous. Random values come from the
// system's source, so gameplay's random sequence is left alone.
void Kovan_Net_StartHosting(bool keepLinkSettings);
void Kovan_Net_RenewChallenges();
uint32_t Kovan_Net_SessionId();
void Kovan_Net_SetSessionId(uint32_t id);
// Why a datagram was dropped without touching any connection.
enum class Kovan_NetDrop : int32_t {
  kBadChecksum,         // from a connected peer's address, the checksum failed
  kBeyondWindow,        // a sequence number the peer cannot have sent yet
  kUnsentAcknowledged,  // an acknowledgement of packets never sent
  kNothingTakes,        // from a stranger, an id nothing here handles
  kCount,
};
// Counts a dropped datagram; the first of each kind in a link session also prints one
// line, the rest (a flood of them may come) are only counted.
void Kovan_Net_CountDrop(Kovan_NetDrop kind);
// Bad checksums, and every other kind together, since the module started.
uint32_t Kovan_Net_BadChecksumCount();
uint32_t Kovan_Net_DroppedDatagramCount();
// The host notes when it challenged a peer; the peer's connect request then gives the
// round trip (milliseconds; 999 for a peer it never challenged). Taking it forgets it.
void Kovan_Net_NoteChallengeSent(uint32_t address, uint16_t port);
uint32_t Kovan_Net_TakeChallengeRoundTrip(uint32_t address, uint16_t port);
uint32_t Kovan_Net_CurrentChallenge();
uint32_t Kovan_Net_PreviousChallenge();
void Kovan_Net_SetCurrentChallenge(uint32_t challenge);
bool Kovan_Net_IsValidChallengeResponse(uint32_t response);
uint32_t Kovan_Net_NextChallengeRenewal();

// The connect request record from the module state: version, one player, password
// hash, wanted session id, the answer to the current challenge, the member identity.
void Kovan_Net_FillConnectRequest(Kovan_NetConnectRequest* request);
uint32_t Kovan_Net_ConnectRequestSize();

// Statistics.
int32_t Kovan_Net_MachineCount();
Kovan_NetMachineStats* Kovan_Net_GetMachineStats(int32_t machine);
uint32_t Kovan_Net_GetMachineRoundTrip(int32_t machine);
uint32_t Kovan_Net_GetServerRoundTrip();
uint32_t Kovan_Net_GetServerLoss();
void Kovan_Net_GetRates(uint32_t* sent, uint32_t* received);
void Kovan_Net_GetMaxRates(uint32_t* sent, uint32_t* received);
Kovan_NetMachineStats* Kovan_Net_GetStatsOf(const Kovan_NetConnection* connection);
void Kovan_Net_AddOutsideSent(uint32_t bytes);
void Kovan_Net_AddOutsideReceived(uint32_t bytes);
void Kovan_Net_GetOutsideCounts(uint32_t* sent, uint32_t* received);
// Accumulates the frame time; past 5 s sums and zeroes the counters into the rates.
void Kovan_Net_StatisticsPass(float frameSeconds);

// Time-outs: "Network.DoTimeouts" and "Network.TimeoutMilliseconds".
void Kovan_Net_RegisterTimeoutVars();
uint32_t Kovan_Net_GetTimeoutMs();
bool Kovan_Net_TimeoutsApply();
void Kovan_Net_SetTimeouts(bool on, uint32_t milliseconds);

// Back to the start state (no link, every value cleared); for engine start and tests.
void Kovan_Net_ResetModule();
