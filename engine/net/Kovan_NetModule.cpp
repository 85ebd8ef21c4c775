/*
 * Keeps one link, shared by counted users, and the session state around it: session id,
 * challenges, password hash, per-machine statistics, transfer rates and timeout settings.
 * Everything lives in the single static `g`, which the free functions read and change. A session
 * begins with Kovan_Net_StartLink, which opens the link before it sizes the machine table and the
 * link's connections to match, and Kovan_Net_EndLinkSession undoes this. In between,
 * Kovan_Net_UpdateLink drives the link, Kovan_Net_StatisticsPass turns byte counts into rates, and
 * the challenge functions issue, renew and check the values a connect request must answer.
 */
#include "engine/net/Kovan_NetModule.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <vector>

#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/app/console/Kovan_ConsoleVar.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/net/Kovan_NetLinkUdp.h"
#include "engine/net/Kovan_NetLinks.h"
#include "engine/net/Kovan_NetOnline.h"
#include "engine/net/Kovan_NetPacket.h"
#include "engine/net/Kovan_NetSim.h"
#include "platform/net/Kovan_HostIdentity.h"
#include "platform/net/Kovan_Sockets.h"

namespace {

constexpr float kStatisticsPassSeconds = 5.0f;
constexpr uint32_t kChallengeMask = 0x7FFFFFFF;
constexpr int32_t kMaxTimeoutMs = 0x7FFFFFFF;

// Size of the ring of noted challenges. A 17th note overwrites the first, whose round trip can
// then no longer be measured.
constexpr int32_t kChallengesKept = 16;

// When a challenge went to a peer, so its request times a whole round trip.
struct ChallengeSent {
  uint32_t address;
  uint16_t port;
  uint32_t sentMs;
  bool used;
};

// The default member values are also the reset state, since Kovan_Net_ResetModule assigns a fresh
// ModuleState.
struct ModuleState {
  std::unique_ptr<Kovan_NetLink> link;
  // A link that failed is forgotten while its own call is still running; it is freed
  // once that call has returned.
  std::unique_ptr<Kovan_NetLink> retired;
  // True when the last user's release must destroy the link. A link made by a direct
  // Kovan_Net_CreateLink call leaves it false and outlives its users.
  bool ownedLink = false;
  int32_t users = 0;
  uint16_t localPort = 0;
  uint16_t remotePort = 0;
  bool answerEnumeration = false;
  uint32_t connectTarget = 0;
  int32_t connectState = kKovanNetConnectNone;
  // 0 means no session, so Kovan_Net_StartHosting draws until it gets another value.
  uint32_t sessionId = 0;
  uint32_t passwordHash = 0;
  uint32_t currentChallenge = 0;
  uint32_t previousChallenge = 0;
  uint32_t nextRenewal = 0;
  ChallengeSent challengesSent[kChallengesKept] = {};
  int32_t nextChallengeSent = 0;
  // Indexed by machine slot. It is sized once per session and not resized, so pointers from
  // Kovan_Net_GetMachineStats hold until the session ends or the module is reset.
  std::vector<Kovan_NetMachineStats> machines;
  // Bytes counted apart from any machine's record; the statistics pass adds them to the totals and
  // zeroes them.
  uint32_t outsideSent = 0;
  uint32_t badChecksums = 0;
  uint32_t droppedDatagrams = 0;
  bool toldDrop[static_cast<int32_t>(Kovan_NetDrop::kCount)] = {};
  uint32_t outsideReceived = 0;
  float accumulated = 0.0f;
  uint32_t sentRate = 0;
  uint32_t receivedRate = 0;
  uint32_t maxSentRate = 0;
  uint32_t maxReceivedRate = 0;
  bool doTimeouts = true;
  // Signed because the console variable is registered on this field. The accepted range ends at
  // 0x7FFFFFFF, so the cast to unsigned never meets a negative value.
  int32_t timeoutMs = static_cast<int32_t>(kKovanNetDefaultTimeoutMs);
};

ModuleState g;

uint32_t RandomChallenge() { return Kovan_Host_Random32() & kChallengeMask; }

void ClearCounters() {
  g.outsideSent = g.outsideReceived = 0;
  g.accumulated = 0.0f;
  g.sentRate = g.receivedRate = g.maxSentRate = g.maxReceivedRate = 0;
}

// Zeroed first, so bytes the writer leaves alone read as zero.
void FillMemberId(uint8_t out[kKovanNetMemberIdBytes]) {
  for (size_t i = 0; i < kKovanNetMemberIdBytes; ++i) out[i] = 0;
  Kovan_Online_WriteMemberId(Kovan_Online_GetMemberId(), out);
}

}  // namespace

bool Kovan_Net_CreateLink() {
  if (g.link) return true;
  auto link = std::make_unique<Kovan_NetLink_UDP>();
  // Open works on a copy, so a failed attempt leaves the stored port as it was. With 0 stored, the
  // port Open reports back is kept.
  uint16_t port = g.localPort;
  if (!link->Open(kKovanAnyAddress, &port)) return false;
  if (g.localPort == 0) g.localPort = port;
  g.link = std::move(link);
  g.ownedLink = false;
  return true;
}

// Only the first user creates the link and clears the rates. On failure no user is counted, so the
// caller must not release.
bool Kovan_Net_OpenLink() {
  if (g.users == 0) {
    if (g.remotePort == 0) g.remotePort = kKovanNetDefaultPort;
    if (!g.link) {
      if (!Kovan_Net_CreateLink()) return false;
      g.ownedLink = true;
    }
    ClearCounters();
  }
  ++g.users;
  return true;
}

// Calls beyond the count do nothing, which also covers users still releasing after
// Kovan_Net_ForgetLink has set the count to 0.
void Kovan_Net_ReleaseLink() {
  if (g.users <= 0) return;
  if (--g.users != 0) return;
  if (g.ownedLink && g.link) {
    g.link->Shutdown();
    g.link.reset();
  }
  g.localPort = 0;
}

// Refuses while a table exists. Zero or negative counts still give one slot, so slot 0, used for
// the server, is present.
bool Kovan_Net_AllocateMachineStats(int32_t machines) {
  if (!g.machines.empty()) return false;
  g.machines.assign(static_cast<size_t>(machines > 0 ? machines : 1), Kovan_NetMachineStats());
  return true;
}

bool Kovan_Net_StartLink(int32_t machines) {
  if (!Kovan_Net_OpenLink()) return false;
  // When a table already exists, the call still succeeds and adds a user, but the machine count
  // and the link's connections stay as they are.
  if (Kovan_Net_AllocateMachineStats(machines)) {
    g.link->AllocateConnections(Kovan_Net_MachineCount());
    Kovan_NetSim_Start();
  }
  return true;
}

void Kovan_Net_EndLinkSession() {
  g.sessionId = 0;
  // The next session tells of its first drops again.
  std::fill(std::begin(g.toldDrop), std::end(g.toldDrop), false);
  Kovan_NetSim_Stop();
  g.connectState = kKovanNetConnectNone;
  g.connectTarget = 0;
  if (g.link) {
    // Connections close and are freed while the link still exists, because the release below may
    // destroy it. The table goes after them, as stats and connections refer to each other.
    g.link->CloseAll(kKovanNetCloseLocal);
    g.link->FreeConnections();
  }
  g.machines.clear();
  Kovan_Net_ReleaseLink();
}

// May run inside the link's own Update, so the object is moved aside instead of destroyed. From
// here Kovan_Net_GetLink returns null.
void Kovan_Net_ForgetLink() {
  g.retired = std::move(g.link);
  g.users = 0;
  g.localPort = 0;
  if (Kovan_Net_Session().LinkForgotten != nullptr) Kovan_Net_Session().LinkForgotten();
}

void Kovan_Net_UpdateLink() {
  if (g.link) g.link->Update();
  // Must follow Update: a link that was forgotten during that call is still executing until it
  // returns.
  g.retired.reset();
}

Kovan_NetLink* Kovan_Net_GetLink() { return g.link.get(); }

// Takes ownership of the pointer and destroys any link held before; the user count is not touched.
void Kovan_Net_SetLinkForTest(Kovan_NetLink* link) {
  g.link.reset(link);
  g.ownedLink = true;
}

int32_t Kovan_Net_LinkUsers() { return g.users; }
uint16_t Kovan_Net_LocalPort() { return g.localPort; }
void Kovan_Net_SetLocalPort(uint16_t port) { g.localPort = port; }
uint16_t Kovan_Net_RemotePort() { return g.remotePort; }
void Kovan_Net_SetRemotePort(uint16_t port) { g.remotePort = port; }

void Kovan_Net_SetAnswerEnumeration(bool on) { g.answerEnumeration = on; }
bool Kovan_Net_AnswersEnumeration() { return g.answerEnumeration; }

void Kovan_Net_StopAccepting() {
  if (g.link) g.link->SetAccepting(false);
  g.answerEnumeration = false;
}

// Only records the request and marks it as requested; no connection is started here. Without a
// link the call is ignored.
void Kovan_Net_SetConnectTarget(uint32_t address) {
  if (!g.link) return;
  g.connectTarget = address;
  g.connectState = kKovanNetConnectRequested;
}

uint32_t Kovan_Net_ConnectTarget() { return g.connectTarget; }
int32_t Kovan_Net_ConnectState() { return g.connectState; }
void Kovan_Net_SetConnectState(int32_t state) { g.connectState = state; }

void Kovan_Net_SetSessionPassword(const char* text) {
  // Null keeps the earlier hash. The hash ignores case, so "Abc" and "aBC" count as the same
  // password.
  if (text != nullptr) g.passwordHash = Kovan_Hash_NameNoCase(text);
}

uint32_t Kovan_Net_SessionPasswordHash() { return g.passwordHash; }

void Kovan_Net_CloseMachineAfter(int32_t machine, float seconds) {
  Kovan_NetMachineStats* stats = Kovan_Net_GetMachineStats(machine);
  if (stats != nullptr && stats->connection != nullptr) stats->connection->CloseAfter(seconds);
}

void Kovan_Net_StartHosting(bool keepLinkSettings) {
  while (g.sessionId == 0) g.sessionId = Kovan_Host_Random32();
  g.currentChallenge = RandomChallenge();
  // Random as well, because the response check accepts the previous challenge from the start,
  // before any renewal has filled it.
  g.previousChallenge = RandomChallenge();
  g.nextRenewal = Kovan_Time_GetMilliseconds() + kKovanNetChallengeRenewalMs;
  if (!g.link) return;
  g.link->SetAccepting(true);
  if (!keepLinkSettings) g.link->SetBroadcast(true);
}

// A challenge survives one renewal. If A is current, the first renewal makes A previous and B
// current; the second makes B previous, and a response to A fails. The caller compares the clock
// with the next renewal time.
void Kovan_Net_RenewChallenges() {
  g.previousChallenge = g.currentChallenge;
  g.currentChallenge = RandomChallenge();
  g.nextRenewal = Kovan_Time_GetMilliseconds() + kKovanNetChallengeRenewalMs;
}

uint32_t Kovan_Net_SessionId() { return g.sessionId; }
void Kovan_Net_SetSessionId(uint32_t id) { g.sessionId = id; }
void Kovan_Net_CountDrop(Kovan_NetDrop kind) {
  ++(kind == Kovan_NetDrop::kBadChecksum ? g.badChecksums : g.droppedDatagrams);
  // Indexed by the Kovan_NetDrop value, so the order must follow the enum and a new kind needs its
  // text here.
  static constexpr const char* kWhy[] = {
      "its checksum failed",
      "its sequence number lies beyond the receive window",
      "it acknowledges packets never sent",
      "nothing takes its id",
  };
  const auto index = static_cast<size_t>(kind);
  if (g.toldDrop[index]) return;
  g.toldDrop[index] = true;
  Kovan_Console_PrintfA("Network: a datagram was dropped: %s (more like it are only counted)\n", kWhy[index]);
}
uint32_t Kovan_Net_BadChecksumCount() { return g.badChecksums; }
uint32_t Kovan_Net_DroppedDatagramCount() { return g.droppedDatagrams; }

void Kovan_Net_NoteChallengeSent(uint32_t address, uint16_t port) {
  g.challengesSent[g.nextChallengeSent] = {address, port, Kovan_Time_GetMilliseconds(), true};
  g.nextChallengeSent = (g.nextChallengeSent + 1) % kChallengesKept;
}

uint32_t Kovan_Net_TakeChallengeRoundTrip(uint32_t address, uint16_t port) {
  // The latest challenge to the peer: a repeated hello was answered again.
  for (int32_t back = 1; back <= kChallengesKept; ++back) {
    // Walks from newest to oldest. With the next slot at 2, back = 1 reads slot 1 and back = 16
    // reads slot 2; adding the ring size keeps the index from going negative.
    ChallengeSent& sent = g.challengesSent[(g.nextChallengeSent - back + kChallengesKept) % kChallengesKept];
    if (!sent.used || sent.address != address || sent.port != port) continue;
    // Each note is used once. An older note for the same peer stays and can be found by a later
    // call.
    sent.used = false;
    // Unsigned subtraction stays right when the millisecond clock wraps: sent at 0xFFFFFFF0 and
    // taken at 0x10 gives 32.
    return Kovan_Time_GetMilliseconds() - sent.sentMs;
  }
  return kKovanNetUnknownRoundTrip;
}

uint32_t Kovan_Net_CurrentChallenge() { return g.currentChallenge; }
uint32_t Kovan_Net_PreviousChallenge() { return g.previousChallenge; }
void Kovan_Net_SetCurrentChallenge(uint32_t challenge) { g.currentChallenge = challenge; }
uint32_t Kovan_Net_NextChallengeRenewal() { return g.nextRenewal; }

bool Kovan_Net_IsValidChallengeResponse(uint32_t response) {
  return response == Kovan_Net_ChallengeResponse(g.currentChallenge) ||
         response == Kovan_Net_ChallengeResponse(g.previousChallenge);
}

// Reads the password hash, session id and current challenge as they stand, so these must be set
// before the call.
void Kovan_Net_FillConnectRequest(Kovan_NetConnectRequest* request) {
  *request = Kovan_NetConnectRequest();
  request->version = Kovan_Net_NetworkVersion();
  request->playerCount = 1;
  request->passwordHash = g.passwordHash;
  request->sessionId = g.sessionId;
  request->challengeResponse = Kovan_Net_ChallengeResponse(g.currentChallenge);
  FillMemberId(request->memberId);
}

uint32_t Kovan_Net_ConnectRequestSize() { return kKovanNetConnectRecordBytes + Kovan_Net_ConnectExtraSize(); }

int32_t Kovan_Net_MachineCount() { return static_cast<int32_t>(g.machines.size()); }

Kovan_NetMachineStats* Kovan_Net_GetMachineStats(int32_t machine) {
  if (machine < 0 || machine >= Kovan_Net_MachineCount()) return nullptr;
  return &g.machines[static_cast<size_t>(machine)];
}

uint32_t Kovan_Net_GetMachineRoundTrip(int32_t machine) {
  const Kovan_NetMachineStats* stats = Kovan_Net_GetMachineStats(machine);
  return stats != nullptr ? stats->averageRoundTrip : kKovanNetUnknownRoundTrip;
}

uint32_t Kovan_Net_GetServerRoundTrip() {
  const Kovan_NetMachineStats* server = Kovan_Net_GetMachineStats(0);
  return server != nullptr && server->connection != nullptr ? server->averageRoundTrip
                                                            : kKovanNetUnknownRoundTrip;
}

// Returns 0 without a server connection too, so 0 alone does not prove a loss-free link.
uint32_t Kovan_Net_GetServerLoss() {
  const Kovan_NetMachineStats* server = Kovan_Net_GetMachineStats(0);
  return server != nullptr && server->connection != nullptr ? server->LossPercent() : 0;
}

void Kovan_Net_GetRates(uint32_t* sent, uint32_t* received) {
  *sent = g.sentRate;
  *received = g.receivedRate;
}

void Kovan_Net_GetMaxRates(uint32_t* sent, uint32_t* received) {
  *sent = g.maxSentRate;
  *received = g.maxReceivedRate;
}

Kovan_NetMachineStats* Kovan_Net_GetStatsOf(const Kovan_NetConnection* connection) {
  return connection != nullptr ? connection->Stats() : nullptr;
}

void Kovan_Net_AddOutsideSent(uint32_t bytes) { g.outsideSent += bytes; }
void Kovan_Net_AddOutsideReceived(uint32_t bytes) { g.outsideReceived += bytes; }

void Kovan_Net_GetOutsideCounts(uint32_t* sent, uint32_t* received) {
  *sent = g.outsideSent;
  *received = g.outsideReceived;
}

// Runs its calculation once more than five seconds have gathered, and divides by the real span.
// 1000 outside bytes and 9200 from machines over 5.1 seconds give 10200 / 5.1 = 2000 bytes per
// second.
void Kovan_Net_StatisticsPass(float frameSeconds) {
  g.accumulated += frameSeconds;
  if (g.accumulated <= kStatisticsPassSeconds) return;
  uint64_t sent = g.outsideSent;
  uint64_t received = g.outsideReceived;
  g.outsideSent = g.outsideReceived = 0;
  for (Kovan_NetMachineStats& stats : g.machines) {
    // Slots without a connection are skipped and keep their byte counts.
    if (stats.connection == nullptr) continue;
    sent += stats.bytesSent;
    received += stats.bytesReceived;
    stats.bytesSent = stats.bytesReceived = 0;
  }
  g.sentRate = static_cast<uint32_t>(std::lround(static_cast<double>(sent) / g.accumulated));
  g.receivedRate = static_cast<uint32_t>(std::lround(static_cast<double>(received) / g.accumulated));
  if (g.sentRate > g.maxSentRate) g.maxSentRate = g.sentRate;
  if (g.receivedRate > g.maxReceivedRate) g.maxReceivedRate = g.receivedRate;
  g.accumulated = 0.0f;
}

void Kovan_Net_RegisterTimeoutVars() {
  Kovan_Console_RegisterBoolVar(u"Network.DoTimeouts", &g.doTimeouts, 0, 0);
  Kovan_Console_RegisterUIntVar(u"Network.TimeoutMilliseconds", &g.timeoutMs, 0, kMaxTimeoutMs, 0, 0);
}

uint32_t Kovan_Net_GetTimeoutMs() { return static_cast<uint32_t>(g.timeoutMs); }
bool Kovan_Net_TimeoutsApply() { return g.doTimeouts && g.timeoutMs != 0; }

// The mask drops the top bit, so 0x80000000 becomes 0, which Kovan_Net_TimeoutsApply treats as
// timeouts off.
void Kovan_Net_SetTimeouts(bool on, uint32_t milliseconds) {
  g.doTimeouts = on;
  g.timeoutMs = static_cast<int32_t>(milliseconds & kMaxTimeoutMs);
}

void Kovan_Net_ResetModule() {
  Kovan_NetSim_Reset();
  if (g.link) g.link->Close();
  // Assigned in place, so the addresses given to the console variables remain valid while their
  // values return to the defaults. The assignment also frees the link, hence the Close before it.
  g = ModuleState();
}
