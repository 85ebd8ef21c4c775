#pragma once
// Automatch: finds or forms a match without the player picking a lobby. It searches,
// joins the best lobby that is not full and scores above a quality bar, or, once the game
// agrees to its prompt, hosts a lobby and waits for players; a waiting host keeps
// searching for a bigger lobby to move to, and the bar drops the longer it waits. The
// game builds the search filters and creates the lobby through its hooks.

#include <cstdint>

enum Kovan_AutomatchState : int32_t {
  kKovanAutomatchIdle = 0,
  kKovanAutomatchSearching = 1,
  kKovanAutomatchJoining = 2,
  kKovanAutomatchHosting = 3,
  kKovanAutomatchEvaluating = 4,
  kKovanAutomatchPrompt = 5,
  kKovanAutomatchDeclined = 6,
  kKovanAutomatchCreating = 7,
  kKovanAutomatchJoined = 8,
  kKovanAutomatchComplete = 9,
  kKovanAutomatchError = 10,
};
inline constexpr int32_t kKovanAutomatchNoResult = 16;

struct Kovan_AutomatchTuning {
  int32_t minimumPlayers = 4;
  int32_t maximumPlayers = 8;
  float initialQuality = 0.9f;
  float qualityStep = 0.15f;
  int32_t searchParameter = 9999;
  uint32_t retryIntervalMs = 10000;
  float waitSeconds = 30.0f;
  float fullTargetSeconds = 60.0f;
  float rampSeconds = 30.0f;
  float settleSeconds = 5.0f;
};

// The game's part: the search started for a parameter value, the automatch lobby made
// (false when refused), and the skill word of a lobby's settings.
struct Kovan_AutomatchGameLink {
  void (*StartSearch)(int32_t parameterValue) = nullptr;
  bool (*CreateLobby)() = nullptr;
  int32_t (*SkillOf)(const uint8_t* settings) = nullptr;
};
void Kovan_Automatch_InstallGameLink(const Kovan_AutomatchGameLink& link);

void Kovan_Automatch_Init();
void Kovan_Automatch_Shutdown(bool leaveLobby);
void Kovan_Automatch_Update();
void Kovan_Automatch_Begin();
void Kovan_Automatch_Stop(bool leaveLobby);
void Kovan_Automatch_ForceStart();
bool Kovan_Automatch_AcceptCreate();
bool Kovan_Automatch_DeclineCreate();
int32_t Kovan_Automatch_State();
bool Kovan_Automatch_IsEnabled();
float Kovan_Automatch_Threshold();
Kovan_AutomatchTuning& Kovan_Automatch_Tuning();
// The game's tuning, each value kept only when it makes sense: a range with min <= max;
// an initial quality above the step; a step no larger than the current one; a wait of at
// least 15 s; ramp and settle times above 0. Search parameters other than index 0 do not
// exist (read as 0).
void Kovan_Automatch_SetPlayerRange(int32_t minimum, int32_t maximum);
void Kovan_Automatch_SetInitialQuality(float quality);
void Kovan_Automatch_SetQualityStep(float step);
void Kovan_Automatch_SetRetryInterval(uint32_t milliseconds);
void Kovan_Automatch_SetWaitSeconds(float seconds);
void Kovan_Automatch_SetFullTargetSeconds(float seconds);
void Kovan_Automatch_SetRampSeconds(float seconds);
void Kovan_Automatch_SetSettleSeconds(float seconds);
void Kovan_Automatch_SetSearchParameter(int32_t index, int32_t value);
int32_t Kovan_Automatch_GetSearchParameter(int32_t index);
// The local player's skill, against which ranked lobbies are scored.
void Kovan_Automatch_SetLocalSkill(int32_t skill);
// Hosting for automatch since `hostingSeconds`: the players wanted.
int32_t Kovan_Automatch_TargetPlayers(float hostingSeconds);
int32_t Kovan_Automatch_ChooseResult();
bool Kovan_Automatch_IsReady();
// Test control: the hosting time and this machine's own (address, lobby port) value.
void Kovan_Automatch_SetHostingSecondsForTest(float seconds);
void Kovan_Automatch_SetOwnValueForTest(uint64_t value);
