/*
 * Finds or hosts a lobby through a state machine that Update steps once per call, after moving the
 * timers and, on a host, publishing how many more players are wanted. A search leads to
 * evaluation, which joins the best untried result or, with none left, prompts for hosting. A
 * hosting wait that runs out, a declined prompt or a lost joined session lowers the quality
 * threshold and searches again. Completion closes the lobby to automatch. Idle, Complete and Error
 * have no step of their own.
 */
#include "engine/net/online/Kovan_Automatch.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/net/online/Kovan_Lobby.h"
#include "engine/net/online/Kovan_LobbyConsole.h"
#include "engine/net/online/Kovan_LobbySearch.h"
#include "engine/net/online/Kovan_LobbySession.h"
#include "platform/net/Kovan_Sockets.h"

namespace {

struct Automatch {
  bool enabled = false;
  int32_t state = kKovanAutomatchIdle;
  float stateTimer = 0.0f;
  float hostingTimer = 0.0f;
  float settleTimer = 0.0f;
  int32_t lastMemberCount = 0;
  uint32_t lastSearchMs = 0;
  int32_t chosen = kKovanAutomatchNoResult;
  bool triedInState = false;
  bool tried[kKovanLobbySearchResults] = {};
  float threshold = 0.9f;
  bool acceptCreate = false;
  bool declineCreate = false;
  int32_t localSkill = 0;
  bool ownValueSet = false;
  uint64_t ownValue = 0;
};

Automatch g_match;
Kovan_AutomatchTuning g_tuning;
Kovan_AutomatchGameLink g_game;

bool Hosting() { return Kovan_Lobby_IsHosting(); }

void ResetHosting() {
  g_match.hostingTimer = g_match.settleTimer = 0.0f;
  g_match.lastMemberCount = 0;
}

// Changes just the open bit and keeps the count of wanted players stored in the same byte.
void SetOpen(bool open) {
  if (Kovan_Lobby* lobby = Kovan_Lobby_Get())
    lobby->automatch = static_cast<uint8_t>(open ? lobby->automatch | kKovanLobbyAutomatchOpen
                                                 : lobby->automatch & ~kKovanLobbyAutomatchOpen);
}

bool LobbyOpen() {
  const Kovan_Lobby* lobby = Kovan_Lobby_Get();
  return lobby != nullptr && (lobby->automatch & kKovanLobbyAutomatchOpen) != 0;
}

// With a step of 0.1 a threshold of 0.9 falls to 0.8; at 0 it stays there.
void LowerTheBar() {
  if (g_match.threshold > 0.0f) g_match.threshold = std::clamp(g_match.threshold - g_tuning.qualityStep, 0.0f, 1.0f);
}

// Runs the entry actions of a new state; asking for the current state does nothing, so its timer
// runs on. Timer and state are set before the switch because a failed lobby creation enters Error
// from inside it.
void SetState(int32_t state) {
  if (state == g_match.state) return;
  g_match.stateTimer = 0.0f;
  const int32_t previous = g_match.state;
  g_match.state = state;
  switch (state) {
    case kKovanAutomatchSearching:
      std::fill(std::begin(g_match.tried), std::end(g_match.tried), false);
      if (g_game.StartSearch != nullptr) g_game.StartSearch(g_tuning.searchParameter);
      break;
    case kKovanAutomatchJoining: g_match.triedInState = false; break;
    case kKovanAutomatchHosting:
      // A host that comes back through the prompt still has its lobby, so its hosting clock goes
      // on.
      if (previous == kKovanAutomatchCreating || previous == kKovanAutomatchJoined) ResetHosting();
      break;
    case kKovanAutomatchEvaluating: g_match.chosen = kKovanAutomatchNoResult; break;
    case kKovanAutomatchPrompt: g_match.acceptCreate = g_match.declineCreate = false; break;
    case kKovanAutomatchCreating:
      if (g_game.CreateLobby == nullptr || !g_game.CreateLobby()) return SetState(kKovanAutomatchError);
      SetOpen(true);
      ResetHosting();
      break;
    case kKovanAutomatchComplete: SetOpen(false); break;
    default: break;
  }
}

// The value of this machine's address and server port, compared with other hosts' values to break
// ties; the address stays 0 when the host name cannot be read.
uint64_t OwnValue() {
  if (g_match.ownValueSet) return g_match.ownValue;
  char name[256];
  uint32_t address = 0;
  if (Kovan_Net_GetHostName(name, sizeof(name)) == 0) Kovan_Net_GetHostAddresses(name, &address, 1);
  return Kovan_LobbySearch_ValueOf(address, Kovan_Lobby_GetServerPort());
}

void UpdateSearching() {
  if (Kovan_LobbySearch_State() != kKovanSearchComplete) return;
  g_match.lastSearchMs = Kovan_Time_GetMilliseconds();
  SetState(kKovanAutomatchEvaluating);
}

// The first update in this state asks for the join and later ones watch the session. If the
// session ends, evaluation goes on with the results not yet tried.
void UpdateJoining() {
  if (!g_match.triedInState) {
    g_match.triedInState = true;
    // The result is not marked as tried here, so once the old session has ended, evaluation can
    // choose it again.
    if (Kovan_LobbySession_State() == kKovanLobbyStateTerminating || g_match.chosen == kKovanAutomatchNoResult) return;
    g_match.tried[g_match.chosen] = true;
    Kovan_Lobby_JoinSearchResult(g_match.chosen);
    SetOpen(true);
    return;
  }
  const int32_t session = Kovan_LobbySession_State();
  if (session == kKovanLobbyStateNone) SetState(kKovanAutomatchEvaluating);
  else if (session == kKovanLobbyStatePreGame) SetState(kKovanAutomatchJoined);
  else if (session == kKovanLobbyStateStarted || session == kKovanLobbyStateInMatch) SetState(kKovanAutomatchComplete);
}

void UpdateHosting() {
  if (!Hosting()) return SetState(kKovanAutomatchCreating);
  if (Kovan_LobbySession_State() == kKovanLobbyStateNone) return SetState(kKovanAutomatchError);
  // The lobby is kept during the new search, so a host looks for a better game without giving up
  // its own.
  if (g_match.stateTimer > g_tuning.waitSeconds) {
    LowerTheBar();
    return SetState(kKovanAutomatchSearching);
  }
  if (Kovan_Automatch_IsReady() || !LobbyOpen()) SetState(kKovanAutomatchComplete);
}

// Results older than the retry interval are dropped for a new search, which also clears the tried
// marks. Otherwise the best one is joined, and a host first leaves its own lobby.
void UpdateEvaluating() {
  if (Kovan_Time_GetMilliseconds() > g_match.lastSearchMs + g_tuning.retryIntervalMs)
    return SetState(kKovanAutomatchSearching);
  g_match.chosen = Kovan_Automatch_ChooseResult();
  if (g_match.chosen == kKovanAutomatchNoResult) return SetState(kKovanAutomatchPrompt);
  if (Hosting()) Kovan_Lobby_Leave(Kovan_Lobby_GetError());
  SetState(kKovanAutomatchJoining);
}

// A lobby that is no longer open ends the matching, while a missing lobby is left to the session
// test below. A machine that has become the host goes on in Hosting with fresh timers.
void UpdateJoined() {
  if (Kovan_Lobby_Get() != nullptr && !LobbyOpen()) return SetState(kKovanAutomatchComplete);
  const int32_t session = Kovan_LobbySession_State();
  if (Hosting()) {
    ResetHosting();
    return SetState(kKovanAutomatchHosting);
  }
  if (session == kKovanLobbyStateNone) {
    LowerTheBar();
    return SetState(kKovanAutomatchSearching);
  }
  if (session == kKovanLobbyStateStarted || session == kKovanLobbyStateInMatch) SetState(kKovanAutomatchComplete);
}

void Step() {
  switch (g_match.state) {
    case kKovanAutomatchSearching: return UpdateSearching();
    case kKovanAutomatchJoining: return UpdateJoining();
    case kKovanAutomatchHosting: return UpdateHosting();
    case kKovanAutomatchEvaluating: return UpdateEvaluating();
    case kKovanAutomatchPrompt:
      // Hosting moves on to Creating at the next update when there is no hosted lobby yet.
      if (g_match.acceptCreate) return SetState(kKovanAutomatchHosting);
      if (g_match.declineCreate) SetState(kKovanAutomatchDeclined);
      return;
    case kKovanAutomatchDeclined:
      if (g_match.stateTimer > g_tuning.waitSeconds) {
        LowerTheBar();
        SetState(kKovanAutomatchSearching);
      }
      return;
    case kKovanAutomatchCreating:
      if (Kovan_LobbySession_State() == kKovanLobbyStateNone) return SetState(kKovanAutomatchError);
      if (Kovan_LobbySession_State() != kKovanLobbyStateCreating) SetState(kKovanAutomatchHosting);
      return;
    case kKovanAutomatchJoined: return UpdateJoined();
    default: return;
  }
}

}  // namespace

void Kovan_Automatch_InstallGameLink(const Kovan_AutomatchGameLink& link) { g_game = link; }

void Kovan_Automatch_Init() {
  g_match = Automatch();
  g_match.enabled = true;
  // The initial quality is read just here, so a later change takes effect at the next Init.
  g_match.threshold = g_tuning.initialQuality;
  Kovan_Automatch_RegisterConsoleCommands();
}

void Kovan_Automatch_Shutdown(bool leaveLobby) {
  if (leaveLobby && Kovan_Lobby_Get() != nullptr) Kovan_Lobby_Leave(Kovan_Lobby_GetError());
  g_match = Automatch();
}

void Kovan_Automatch_Update() {
  const float dt = Kovan_Time_GetClock().realFrameTime;
  g_match.stateTimer += dt;
  g_match.hostingTimer += dt;
  g_match.settleTimer += dt;
  if (Hosting() && Kovan_Lobby_Get() != nullptr) {
    Kovan_Lobby& lobby = *Kovan_Lobby_Get();
    const int32_t n = lobby.MemberCount();
    const int32_t wanted = std::max(Kovan_Automatch_TargetPlayers(g_match.hostingTimer) - n, 0);
    // With a target of 8 and 5 members, 3 are wanted; the cap of 0x7F keeps the count in the low
    // seven bits.
    lobby.automatch = static_cast<uint8_t>((lobby.automatch & kKovanLobbyAutomatchOpen) | std::min(wanted, 0x7F));
    // A rise in members restarts the settle time; a fall does not.
    if (n > g_match.lastMemberCount) g_match.settleTimer = 0.0f;
    g_match.lastMemberCount = n;
  }
  Step();
}

// Error is not a starting point: Stop has to bring the state back to Idle first.
void Kovan_Automatch_Begin() {
  if (g_match.enabled && (g_match.state == kKovanAutomatchIdle || g_match.state == kKovanAutomatchComplete))
    SetState(kKovanAutomatchSearching);
}

void Kovan_Automatch_Stop(bool leaveLobby) {
  if (!g_match.enabled) return;
  if (leaveLobby && Kovan_Lobby_Get() != nullptr) Kovan_Lobby_Leave(Kovan_Lobby_GetError());
  Kovan_LobbySearch_Stop();
  g_match.state = kKovanAutomatchIdle;
}

void Kovan_Automatch_ForceStart() {
  if (Hosting() && g_match.enabled && g_match.state != kKovanAutomatchComplete) SetState(kKovanAutomatchComplete);
}

bool Kovan_Automatch_AcceptCreate() {
  if (g_match.state != kKovanAutomatchPrompt) return false;
  g_match.acceptCreate = true;
  return true;
}

bool Kovan_Automatch_DeclineCreate() {
  if (g_match.state != kKovanAutomatchPrompt) return false;
  g_match.declineCreate = true;
  return true;
}

int32_t Kovan_Automatch_State() { return g_match.state; }
bool Kovan_Automatch_IsEnabled() { return g_match.enabled; }
float Kovan_Automatch_Threshold() { return g_match.threshold; }
Kovan_AutomatchTuning& Kovan_Automatch_Tuning() { return g_tuning; }

void Kovan_Automatch_SetPlayerRange(int32_t minimum, int32_t maximum) {
  if (minimum > maximum) return;
  g_tuning.minimumPlayers = minimum;
  g_tuning.maximumPlayers = maximum;
}

void Kovan_Automatch_SetInitialQuality(float quality) {
  if (quality > g_tuning.qualityStep) g_tuning.initialQuality = quality;
}

void Kovan_Automatch_SetQualityStep(float step) {
  if (step <= g_tuning.qualityStep) g_tuning.qualityStep = step;
}

void Kovan_Automatch_SetRetryInterval(uint32_t milliseconds) { g_tuning.retryIntervalMs = milliseconds; }

void Kovan_Automatch_SetWaitSeconds(float seconds) {
  if (seconds >= 15.0f) g_tuning.waitSeconds = seconds;
}

void Kovan_Automatch_SetFullTargetSeconds(float seconds) { g_tuning.fullTargetSeconds = seconds; }

void Kovan_Automatch_SetRampSeconds(float seconds) {
  if (seconds > 0.0f) g_tuning.rampSeconds = seconds;
}

void Kovan_Automatch_SetSettleSeconds(float seconds) {
  if (seconds > 0.0f) g_tuning.settleSeconds = seconds;
}

void Kovan_Automatch_SetSearchParameter(int32_t index, int32_t value) {
  if (index == 0) g_tuning.searchParameter = value;
}

int32_t Kovan_Automatch_GetSearchParameter(int32_t index) {
  return index == 0 ? g_tuning.searchParameter : 0;
}
void Kovan_Automatch_SetLocalSkill(int32_t skill) { g_match.localSkill = skill; }

// The number of players to wait for, falling from the maximum to the base as hosting goes on. With
// base 2, maximum 8, a ramp of 60 s and a full target time of 30 s, it is 8 up to 30 s, 5 at 60 s
// and 2 from 90 s.
int32_t Kovan_Automatch_TargetPlayers(float hostingSeconds) {
  const Kovan_Lobby* lobby = Kovan_Lobby_Get();
  const int32_t party = Kovan_Lobby_IsRanked() ? Kovan_Lobby_LargestPartySize() : 1;
  const int32_t teams = lobby != nullptr ? lobby->teams : 0;
  // In a ranked lobby, two teams and a largest party of 3 raise the base to at least 6, within the
  // maximum.
  const int32_t base = std::clamp(std::max(teams * party, g_tuning.minimumPlayers), 1, g_tuning.maximumPlayers);
  const float ramp = (g_tuning.rampSeconds + g_tuning.fullTargetSeconds - hostingSeconds) *
                     static_cast<float>(g_tuning.maximumPlayers - base) / g_tuning.rampSeconds;
  int32_t target = base + static_cast<int32_t>(std::lround(ramp));
  if (teams > 1 && lobby != nullptr) {
    // With an empty team at this low target the teams are rebalanced and settling starts over, so
    // even a call from IsReady can change the lobby.
    if (target <= g_tuning.minimumPlayers && (lobby->TeamSize(0) == 0 || lobby->TeamSize(1) == 0)) {
      Kovan_Lobby_Get()->Rebalance();
      g_match.settleTimer = 0.0f;
    }
  }
  return std::clamp(target, base, g_tuning.maximumPlayers);
}

// Returns the index of the best result that is untried, has a free place and reaches the
// threshold. Unranked results score 1 and a tie does not replace the best, so there the first that
// passes wins.
int32_t Kovan_Automatch_ChooseResult() {
  const int32_t mine = Kovan_Lobby_GetMemberCount();
  int32_t best = kKovanAutomatchNoResult;
  float bestScore = -1.0f;
  for (int32_t i = 0; i < Kovan_LobbySearch_Count(); ++i) {
    const Kovan_LobbySearchResult& result = Kovan_LobbySearch_GetResult(i);
    if (g_match.tried[i] || result.failedRecently != 0) continue;
    const auto n = static_cast<int32_t>(result.memberCount);
    if (Hosting()) {
      if (n < mine) continue;
      // Of two waiting hosts of one size only the lower-valued one stays.
      if (n == mine && OwnValue() < Kovan_LobbySearch_ValueOf(result.address, result.port)) continue;
    }
    float score = 1.0f;
    if (Kovan_Lobby_IsRanked()) {
      const int32_t skill = g_game.SkillOf != nullptr ? g_game.SkillOf(result.settings) : 0;
      // A skill gap of 4 scores 0.8; from 20 on the score is 0.
      score = std::clamp(1.0f - static_cast<float>(std::abs(skill - g_match.localSkill)) * 0.05f, 0.0f, 1.0f);
    }
    // The small allowance keeps float rounding from rejecting a score equal to the threshold.
    if (n < static_cast<int32_t>(result.size) && score >= g_match.threshold - 1e-6f && score > bestScore) {
      best = i;
      bestScore = score;
    }
  }
  return best;
}

// The current target must be met; then a lobby at the maximum is ready at once, a smaller one when
// the settle time has passed. The target is asked for first because that call can restart the
// settle timer.
bool Kovan_Automatch_IsReady() {
  const Kovan_Lobby* lobby = Kovan_Lobby_Get();
  if (lobby == nullptr) return false;
  const int32_t n = lobby->MemberCount();
  if (n < Kovan_Automatch_TargetPlayers(g_match.hostingTimer)) return false;
  return n == g_tuning.maximumPlayers || g_match.settleTimer > g_tuning.settleSeconds;
}

void Kovan_Automatch_SetHostingSecondsForTest(float seconds) { g_match.hostingTimer = seconds; }

void Kovan_Automatch_SetOwnValueForTest(uint64_t value) {
  g_match.ownValueSet = true;
  g_match.ownValue = value;
}
