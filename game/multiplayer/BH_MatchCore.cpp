/*
 * Runs a match as a small state machine over one global record: waiting for players, countdown,
 * play. BH_Multiplayer_Update advances the state in force by one step a call, and the time stamps
 * in the record say how long that state has lasted. The host moves from waiting to countdown and
 * broadcasts the record; a client takes its countdown and ready members from
 * BH_Multiplayer_OnMatchState, then enters play by the same path as the host. Clock, lobby, HUD,
 * audio and network are reached through a replaceable services object. BH_Multiplayer_SessionStart
 * must come before BH_Multiplayer_BeginMatch, because it puts the record back to no match.
 */
#include "game/multiplayer/BH_MatchCore.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "engine/app/console/Kovan_ConsoleVar.h"
#include "engine/audio/events/Kovan_SoundEvent.h"
#include "engine/audio/events/Kovan_SoundEventDefs.h"
#include "engine/audio/music/Kovan_Music.h"
#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/core/math/Kovan_Random.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/net/online/Kovan_Lobby.h"
#include "engine/net/online/Kovan_LobbyMember.h"
#include "engine/world/entity/Kovan_EntityTables.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "engine/world/message/Kovan_NetSession.h"
#include "game/flow/BH_GameSetup.h"
#include "game/flow/BH_Seams.h"
#include "game/multiplayer/BH_KillFeed.h"
#include "game/multiplayer/BH_Scoreboard.h"
#include "game/multiplayer/BH_Scoring.h"
#include "game/net/BH_GameMessageChecks.h"
#include "game/objects/BH_PlayerEntity.h"

namespace {

// The row is picked with a mask of 3, so the table must keep exactly four rows.
constexpr BH_ThemeRow kMatchThemes[] = {
    {0xE3FDBE4C, 0xE3FDBE4D, 0xE3FDBE4E, 0x5D9D408A, 0x15AC1AB1, 0x35A749ED},
    {0xFF9982C4, 0xFF9982C5, 0xFF9982C6, 0x0159C702, 0xF054A6F5, 0xDC5C1265},
    {0xE2BF55D7, 0xE2BF55D8, 0xE2BF55D9, 0xB2572155, 0x582E660B, 0x436C23F8},
    {0x3106ACC9, 0x3106ACCA, 0x3106ACCB, 0x8C2483C7, 0xBD2CB931, 0xDF6AB1EA},
};
constexpr int32_t kLastGameType = 9;
constexpr int32_t kLastFreeForAllType = 4;
constexpr float kAwaitedNameSeconds = 2.0f;
constexpr float kFirstPingLatest = 1.5f;
constexpr float kPingEarliest = 0.3f;
constexpr float kPingSpread = 1.2f;
// As a float this lies just above 1/60, so that 60 s times it truncates to 1 minute and not to 0.
constexpr float kMinutesPerSecond = 0.016666668f;
// Points below the frag limit at which the near-limit music starts.
constexpr int32_t kNearLimitTeam = 50;
constexpr int32_t kNearLimitFreeForAll = 35;
// Stands for "nobody": an unused guid slot in the broadcast record, or a machine without a local
// player.
constexpr uint32_t kMatchNoGuid = 999;
// Sets the bits of members 0 to 15.
constexpr uint32_t kMatchAllReady = 0xFFFF;

BH_MatchServices g_xDefaultMatchServices;
// Never null, so MatchServices() dereferences it unchecked; BH_Multiplayer_SetServices turns a
// null into the default.
BH_MatchServices* g_pxMatchServices = &g_xDefaultMatchServices;
BH_MatchRecord g_xMatchRecord;
BH_MatchRules g_xMatchRules;

BH_MatchServices& MatchServices() { return *g_pxMatchServices; }
double MatchNow() { return MatchServices().Now(); }

// The console variable shares this flag's storage, so its value can also change without a call to
// this function.
void SetMatchInProgress(bool on) { g_xMatchRecord.m_bMatchInProgress = on; }

void OpenMatchCountdownPage() { MatchServices().OpenPage(kBHHudCountdownPage); }

// Leaves the state, the countdown and the in-progress flag alone; callers that need those reset do
// it themselves.
void ClearMatchWarnings() {
  g_xMatchRecord.m_bNearLimitWarned = g_xMatchRecord.m_bLimitReachedWarned = false;
  MatchServices().SetHudFlag("BH.HUD.GameTime.Show", false);
  MatchServices().SetHudFlag("BH.HUD.RenderMPCountdownScreen", false);
  g_xMatchRecord.m_iLastAnnounced = 0;
  g_xMatchRecord.m_uReadyMask = 0;
}

// Does not touch the countdown value. On the host it is still -1 when coming from waiting, so the
// first countdown update sees a change and sends 10; on a client it already holds the value that
// the host's record brought.
void EnterMatchCountdown() {
  OpenMatchCountdownPage();
  SetMatchInProgress(true);
  g_xMatchRecord.m_dStateStart = MatchNow();
  g_xMatchRecord.m_eState = kBHMatchCountdown;
}

// One of the row's three start tracks, by two draws of the global sequence.
void PlayMatchStartTheme() {
  // The draws are separate statements so that their order is fixed: the first picks the row, the
  // second the track. With draws of 6 and 7 the row is 6 & 3 = 2, and 7 % 3 = 1 picks track 0. The
  // row is kept because the later warnings play from the same theme.
  const uint32_t r1 = MatchServices().NextRandom();
  const uint32_t r2 = MatchServices().NextRandom();
  g_xMatchRecord.m_iThemeRow = static_cast<int32_t>(r1 & 3);
  static constexpr int32_t kTrackOfDraw[] = {2, 0, 1};
  MatchServices().QueueMusic(kMatchThemes[g_xMatchRecord.m_iThemeRow][kTrackOfDraw[r2 % 3]]);
}

// The match's course goes to the program's log, where two machines' runs compare.
void LogCountdown(int32_t value) {
  std::printf("match: countdown %d\n", value);
  std::fflush(stdout);
}

// Reached from a finished countdown, a forced start, a direct state change, or waiting with fewer
// than two members. The state is written last so that the log line appears on entry only. Entering
// again restarts the clock and the music.
void StartMatchPlay() {
  if (g_xMatchRecord.m_eState != kBHMatchInProgress) {
    std::printf("match: InProgress\n");
    std::fflush(stdout);
  }
  SetMatchInProgress(true);
  MatchServices().ClosePage(kBHHudCountdownPage);
  MatchServices().SetHudFlag("BH.HUD.RenderMPCountdownScreen", false);
  // The time limit counts from here, not from the start of the countdown; each machine stamps its
  // own clock.
  g_xMatchRecord.m_dStateStart = MatchNow();
  MatchServices().SetHudFlag("BH.HUD.GameTime.Show", true);
  PlayMatchStartTheme();
  g_xMatchRecord.m_eState = kBHMatchInProgress;
}

// The mask has 32 bits; the range test comes first because a shift by 32 or more is undefined.
bool IsMemberReady(int32_t member) {
  return member < 32 && (g_xMatchRecord.m_uReadyMask & (1u << member)) != 0;
}

// Sends guids rather than the mask, since a receiver looks them up in its own member list and the
// indices need not agree. They are packed from the front: if members 0 and 2 are ready with guids
// 5 and 9, the slots hold 5, 9 and then six times 999. Ready members beyond the eighth are not
// carried.
void BroadcastMatchRecord() {
  std::array<uint32_t, kBHMatchStateGuids> guids;
  guids.fill(kMatchNoGuid);
  size_t carried = 0;
  for (int32_t i = 0; i < MatchServices().MemberCount() && carried < guids.size(); ++i) {
    const uint32_t guid = MatchServices().Member(i).m_uGuid;
    if (IsMemberReady(i) && guid != kMatchNoGuid) guids[carried++] = guid;
  }
  MatchServices().BroadcastMatchState(g_xMatchRecord.m_iCountdown, guids, g_xMatchRecord.m_iCountdown == 0);
}

void UpdateMatchWaiting() {
  BH_MatchServices& services = MatchServices();
  const int32_t members = services.HasLobby() ? services.MemberCount() : 0;
  // Without a lobby the count is 0, so a lone machine and one with no lobby both go straight into
  // play, with no countdown.
  if (members < 2) {
    StartMatchPlay();
    return;
  }
  int32_t ready = 0;
  for (int32_t i = 0; i < members; ++i) {
    if (IsMemberReady(i)) {
      ++ready;
      continue;
    }
    // Asked for again on each update with a two-second life, so a name stays up while its player
    // is awaited and runs out soon after. A hidden member is not shown but still has to be ready
    // for the countdown to start.
    const BH_MatchMember member = services.Member(i);
    if (!member.m_bHidden) services.ShowAwaitedPlayer(member.m_sName, kAwaitedNameSeconds);
  }
  // The message is repeated for as long as the wait lasts. The next time is set even when there is
  // no local player yet, so the check simply comes round again.
  if (MatchNow() > g_xMatchRecord.m_dNextReadyPing) {
    const uint32_t local = services.LocalPlayerGuid();
    if (local != kMatchNoGuid) services.SendReady(local);
    // Scales a 31-bit draw to 0 to 1, which spreads the pings of several machines over 0.3 to 1.5
    // s. A draw of 0x40000000 gives r = 0.5 and a delay of 0.3 + 0.6 = 0.9 s.
    const float r = static_cast<float>(services.NextRandom()) * 0x1p-31f;
    g_xMatchRecord.m_dNextReadyPing = MatchNow() + kPingEarliest + r * kPingSpread;
  }
  // A client stays in waiting even when it sees everyone ready; it leaves when a record with a
  // countdown arrives.
  if (services.IsHost() && ready == members) EnterMatchCountdown();
}

void UpdateMatchCountdown() {
  if (MatchServices().IsHost()) {
    // A frame that stalls past the countdown's end still counts 0, which starts play.
    const int32_t value = std::max(
        0, kBHMatchCountdownSeconds - static_cast<int32_t>(MatchNow() - g_xMatchRecord.m_dStateStart));
    // Whole seconds are cut off, so 3.7 s into the countdown the value is 10 - 3 = 7. Comparing
    // with the stored value limits the log line and the broadcast to one for each new value.
    if (value != g_xMatchRecord.m_iCountdown) {
      g_xMatchRecord.m_iCountdown = value;
      LogCountdown(value);
      BroadcastMatchRecord();
    }
  }
  // Outside the host test on purpose: a client does no counting of its own and starts play when
  // the host's 0 has been stored.
  if (g_xMatchRecord.m_iCountdown == 0) StartMatchPlay();
}

// Matches exact seconds, so it relies on the caller passing each value once; a second skipped by a
// long frame gets no cue.
void AnnounceTimeLeft(int32_t remaining) {
  const BH_ThemeRow& theme = kMatchThemes[g_xMatchRecord.m_iThemeRow];
  const bool fragWarned = g_xMatchRecord.m_bNearLimitWarned || g_xMatchRecord.m_bLimitReachedWarned;
  if (remaining == 10) MatchServices().PlaySound(kBHSound10SecondsLeft);
  if (remaining == 30) {
    MatchServices().PlaySound(kBHSound30SecondsLeft);
    // The frag-limit music takes precedence: once one of its warnings has played, the 30-second
    // track is not queued over it. With no frag limit the warning flags do not count.
    if (!(g_xMatchRules.m_iFragLimit > 0 && fragWarned))
      MatchServices().QueueMusic(theme[kBHThemeThirtySeconds]);
  }
  if (remaining == 60) MatchServices().PlaySound(kBHSound60SecondsLeft);
}

// Individual scores are compared in team games too, against a wider margin.
void WarnOfMatchFragLimit() {
  // Each of the two tracks is queued once a match, by whichever player first gets there. With a
  // limit of 50 in a free-for-all, a score of 15 leaves 35 and queues the near-limit track, and a
  // score of 50 queues the other. A score that passes both marks between updates queues both, the
  // near-limit one first.
  const int32_t limit = g_xMatchRules.m_iFragLimit;
  if (limit <= 0 || (g_xMatchRecord.m_bNearLimitWarned && g_xMatchRecord.m_bLimitReachedWarned)) return;
  const BH_ThemeRow& theme = kMatchThemes[g_xMatchRecord.m_iThemeRow];
  const int32_t threshold = BH_Multiplayer_IsTeamGame() ? kNearLimitTeam : kNearLimitFreeForAll;
  for (int32_t i = 0; i < MatchServices().PlayerCount(); ++i) {
    const int32_t score = MatchServices().PlayerScore(i);
    if (!g_xMatchRecord.m_bNearLimitWarned && limit - score <= threshold) {
      MatchServices().QueueMusic(theme[kBHThemeNearLimit]);
      g_xMatchRecord.m_bNearLimitWarned = true;
    }
    if (!g_xMatchRecord.m_bLimitReachedWarned && score >= limit) {
      MatchServices().QueueMusic(theme[kBHThemeLimitReached]);
      g_xMatchRecord.m_bLimitReachedWarned = true;
    }
  }
}

void UpdateMatchPlay() {
  // After BH_Multiplayer_EndMatch the state is still in progress; this flag is what stops the
  // clock display and the announcements.
  if (!g_xMatchRecord.m_bMatchInProgress) return;
  MatchServices().SetHudFlag("BH.HUD.GameTime.Show", true);
  // With a limit of 10 minutes and 570.4 s played this is 600 - 570 = 30. Without a time limit it
  // is 0 or negative and so matches none of the cues.
  const int32_t remaining =
      g_xMatchRules.m_iTimeLimit * 60 - static_cast<int32_t>(MatchNow() - g_xMatchRecord.m_dStateStart);
  // Updates come more often than seconds pass; remembering the last value keeps a cue from
  // repeating within its second.
  if (remaining != g_xMatchRecord.m_iLastAnnounced) {
    AnnounceTimeLeft(remaining);
    g_xMatchRecord.m_iLastAnnounced = remaining;
  }
  WarnOfMatchFragLimit();
}

bool AnyMatchScoreReaches(int32_t limit) {
  // Here a team game goes by the team totals alone, unlike the warnings, which look at single
  // players.
  if (BH_Multiplayer_IsTeamGame())
    return MatchServices().TeamScore(1) >= limit || MatchServices().TeamScore(2) >= limit;
  for (int32_t i = 0; i < MatchServices().PlayerCount(); ++i) {
    if (MatchServices().PlayerScore(i) >= limit) return true;
  }
  return false;
}

// Rebuilt on each call from the client entities present at that moment, so an index holds only as
// long as the list does not change.
std::vector<int32_t> ReplicatedScores() {
  std::vector<int32_t> scores;
  Kovan_EntityTypeList::Walk walk(Kovan_Entity_GetTables().m_xClientList);
  while (Kovan_Entity* entity = walk.Next()) {
    if (entity->GetType() != kBHTypePlayerEntity || entity->IsDeleted()) continue;
    if (const auto* player = dynamic_cast<const BH_PlayerEntityClient*>(entity))
      scores.push_back(player->GetCounter(kBHStatScore));
  }
  return scores;
}

}  // namespace

// --- the program's services ---

double BH_MatchServices::Now() { return BH_Seams_Get().m_pxPlatform->GetNow(); }
bool BH_MatchServices::IsHost() { return Kovan_Net_IsHost(); }
bool BH_MatchServices::HasLobby() { return Kovan_Lobby_GetActive() != nullptr; }
// Returning 0 without a lobby lets the loops over members run without a lobby check of their own.
int32_t BH_MatchServices::MemberCount() { return HasLobby() ? Kovan_Lobby_GetMemberCount() : 0; }

// Returns a copy, so callers hold no pointer into the lobby. An index without a member gives the
// defaults, with guid 999.
BH_MatchMember BH_MatchServices::Member(int32_t index) {
  BH_MatchMember member;
  const Kovan_LobbyMember* lobbyMember = Kovan_Lobby_GetMember(index);
  if (lobbyMember == nullptr) return member;
  member.m_uGuid = lobbyMember->playerGuid;
  member.m_uOptionWord = lobbyMember->optionWord;
  member.m_uTeam = lobbyMember->team;
  // The machine's own member is the hidden one: a player is not told to wait for himself.
  member.m_bHidden = lobbyMember->Has(kKovanLobbyMemberLocal);
  member.m_sName = lobbyMember->name;
  return member;
}

uint32_t BH_MatchServices::LocalPlayerGuid() {
  BH_LocalPlayerSeam& player = *BH_Seams_Get().m_pxLocalPlayer;
  return player.Exists() ? player.GetId() : kMatchNoGuid;
}

void BH_MatchServices::SendReady(uint32_t guid) {
  const uint16_t type = BH_Seams_Get().m_pxLocalPlayer->GetEntityType();
  Kovan_Message* message = Kovan_Message_Alloc(kBHMsgPlayerReady, kBHPlayerGuidPayloadBytes, type, nullptr);
  // A failed allocation just drops this ping; the waiting state sends another at its next
  // interval.
  if (message == nullptr) return;
  Kovan_StoreLittleEndian32(guid, message->m_pPayload);
  message->m_uDestination = kKovanRouteServer;
  message->m_uSource = guid;
  message->m_uFlags |= kKovanMessageReliable;
  Kovan_Message_Send(message, true, true);
}

void BH_MatchServices::BroadcastMatchState(int32_t countdown,
                                           const std::array<uint32_t, kBHMatchStateGuids>& guids,
                                           bool reliable) {
  Kovan_Message* message = Kovan_Message_Alloc(kBHMsgMatchState, kBHMatchStatePayloadBytes, 0, nullptr);
  if (message == nullptr) return;
  // The countdown takes bytes 0 to 3 and guid i starts at 4 + 4 * i, so guid 2 is at byte 12 and
  // the last one ends at byte 36. BH_Multiplayer_OnMatchState reads the same layout, so both must
  // change together. A countdown of -1 travels as 0xFFFFFFFF and is cast back on arrival.
  Kovan_StoreLittleEndian32(static_cast<uint32_t>(countdown), message->m_pPayload);
  for (size_t i = 0; i < guids.size(); ++i)
    Kovan_StoreLittleEndian32(guids[i], message->m_pPayload + 4 + 4 * i);
  message->m_uDestination = kKovanRouteAllMachines;
  message->m_uSource = 0;
  if (reliable) message->m_uFlags |= kKovanMessageReliable;
  Kovan_Message_Send(message, true, true);
}

void BH_MatchServices::OpenPage(int32_t row) {
  BH_HudSeam& hud = *BH_Seams_Get().m_pxHud;
  // Waiting and countdown both ask for the same page, so one that is already open is left as it
  // is.
  if (!hud.IsPageOpen(row)) hud.OpenPage(row);
}
void BH_MatchServices::ClosePage(int32_t row) {
  BH_HudSeam& hud = *BH_Seams_Get().m_pxHud;
  if (hud.IsPageOpen(row)) hud.ClosePage(row);
}
void BH_MatchServices::SetHudFlag(const char* name, bool on) { Kovan_Console_SetVarBool(name, on); }

void BH_MatchServices::PlaySound(uint32_t eventHash) {
  // A hash with no event behind it plays nothing.
  if (Kovan_SoundEvent* event = Kovan_SoundEvent_Find(eventHash))
    Kovan_SoundEvent_Play(event, nullptr, nullptr, 1.0f, kMatchNoGuid);
}
void BH_MatchServices::QueueMusic(uint32_t trackHash) { Kovan_Music_QueueTrack(trackHash); }
void BH_MatchServices::ShowAwaitedPlayer(const std::u16string& name, float seconds) {
  BH_KillFeed_AddOrRefresh(name, seconds);
}
void BH_MatchServices::ClearKillFeedTimers() { BH_KillFeed_ClearTimers(); }
void BH_MatchServices::ResetScoreboard() { BH_Scoreboard_Reset(); }
// The host's session players; a client's the players' records the host sends it, so that
// its frag warnings come as the host's do.
int32_t BH_MatchServices::PlayerCount() {
  if (IsHost()) return static_cast<int32_t>(Kovan_Net_GetPlayerCount());
  return static_cast<int32_t>(ReplicatedScores().size());
}
int32_t BH_MatchServices::PlayerScore(int32_t index) {
  // The list is built anew here and may have shrunk since PlayerCount was asked, so an index out
  // of range scores 0.
  if (!IsHost()) {
    const std::vector<int32_t> scores = ReplicatedScores();
    return index >= 0 && index < static_cast<int32_t>(scores.size()) ? scores[static_cast<size_t>(index)] : 0;
  }
  const BH_PlayerEntity* player = BH_PlayerEntity_Find(Kovan_Net_GetPlayerGuid(static_cast<uint32_t>(index)));
  return player != nullptr ? player->GetCounter(kBHStatScore) : 0;
}
int32_t BH_MatchServices::TeamScore(int32_t team) { return BH_Multiplayer_TeamScore(team); }
uint32_t BH_MatchServices::NextRandom() { return Kovan_Random_Global().Next(); }

// The object is not owned: the caller must keep it alive until another one, or null, is installed.
void BH_Multiplayer_SetServices(BH_MatchServices* services) {
  g_pxMatchServices = services != nullptr ? services : &g_xDefaultMatchServices;
}

BH_MatchServices* BH_Multiplayer_GetServices() { return g_pxMatchServices; }

// --- rules and game type ---

const BH_ThemeRow& BH_Multiplayer_Theme(int32_t row) { return kMatchThemes[row & 3]; }
BH_MatchRules& BH_Multiplayer_Rules() { return g_xMatchRules; }
// A type outside 0 to 9 becomes 0; both -1 and 10 do.
void BH_Multiplayer_SetGameType(int32_t type) {
  BH_Game_GetSetup().m_iGameType = type < 0 || type > kLastGameType ? 0 : type;
}
int32_t BH_Multiplayer_GetGameType() { return BH_Game_GetSetup().m_iGameType; }

// Asking also has an effect: the team rule is rewritten to agree with the game type, so a
// differing value put there by other code lasts only until the next call. Type 4 gives false, type
// 5 true.
bool BH_Multiplayer_IsTeamGame() {
  const bool team = BH_Multiplayer_GetGameType() > kLastFreeForAllType;
  if (g_xMatchRules.m_bTeamBasedGame != team) g_xMatchRules.m_bTeamBasedGame = team;
  return team;
}

// Single player is tested first and ignores both arguments. A lobby team other than 1 or 2 falls
// back to the default even in a team game.
int32_t BH_Multiplayer_TeamForPlayer(int32_t defaultTeam, int32_t lobbyTeam) {
  if (BH_Game_IsSinglePlayer()) return BH_Game_GetSetup().m_iPlayerFaction;
  if (BH_Multiplayer_IsTeamGame() && (lobbyTeam == 1 || lobbyTeam == 2)) return lobbyTeam;
  return defaultTeam;
}

// --- the match ---

const BH_MatchRecord& BH_Multiplayer_GetMatch() { return g_xMatchRecord; }
bool* BH_Multiplayer_MatchInProgressStorage() { return &g_xMatchRecord.m_bMatchInProgress; }

void BH_Multiplayer_SessionStart() {
  // This is the one place where a forced end is cleared, so once forced, the match stays over
  // until the next session starts.
  g_xMatchRecord.m_bForceEnd = false;
  MatchServices().ResetScoreboard();
  ClearMatchWarnings();
  g_xMatchRecord.m_iCountdown = kBHMatchNoCountdown;
  g_xMatchRecord.m_eState = kBHMatchNone;
  g_xMatchRecord.m_uMatchStartTick = Kovan_Time_GetMilliseconds();
}

void BH_Multiplayer_SessionEnd() { MatchServices().ClearKillFeedTimers(); }

// One state is handled per call. A countdown entered from waiting is therefore first counted on
// the following update.
void BH_Multiplayer_Update() {
  switch (g_xMatchRecord.m_eState) {
    case kBHMatchWaitingForPlayers:
      UpdateMatchWaiting();
      break;
    case kBHMatchCountdown:
      UpdateMatchCountdown();
      break;
    case kBHMatchInProgress:
      UpdateMatchPlay();
      break;
    case kBHMatchNone:
      break;
  }
}

void BH_Multiplayer_BeginMatch() { BH_Multiplayer_SetMatchState(kBHMatchWaitingForPlayers); }

void BH_Multiplayer_SetMatchState(BH_MatchState state) {
  switch (state) {
    case kBHMatchNone:
      MatchServices().ResetScoreboard();
      ClearMatchWarnings();
      g_xMatchRecord.m_eState = kBHMatchNone;
      g_xMatchRecord.m_iCountdown = kBHMatchNoCountdown;
      return;
    case kBHMatchWaitingForPlayers:
      MatchServices().ResetScoreboard();
      MatchServices().ClearKillFeedTimers();
      OpenMatchCountdownPage();
      // The first ping is random too, so machines that begin waiting together do not all report at
      // once.
      g_xMatchRecord.m_dNextReadyPing =
          MatchNow() + Kovan_Random_FloatInRange(kPingEarliest, kFirstPingLatest);
      MatchServices().SetHudFlag("BH.HUD.RenderMPCountdownScreen", true);
      g_xMatchRecord.m_iLastAnnounced = 0;
      g_xMatchRecord.m_uReadyMask = 0;
      // Needed on clients: with a 0 left from an earlier match, the next record would look like a
      // countdown already begun, and the client would enter the countdown and start play at once.
      g_xMatchRecord.m_iCountdown = kBHMatchNoCountdown;
      g_xMatchRecord.m_eState = kBHMatchWaitingForPlayers;
      g_xMatchRecord.m_dStateStart = MatchNow();
      return;
    case kBHMatchCountdown:
      EnterMatchCountdown();
      return;
    case kBHMatchInProgress:
      StartMatchPlay();
      return;
  }
  // Each named state returns inside the switch, so only a value outside the enumeration gets here.
  g_xMatchRecord.m_eState = state;
}

bool BH_Multiplayer_IsMatchOver() {
  // A client never ends the match by this test, whatever its own clock and scores say.
  if (!MatchServices().IsHost()) return false;
  // Tested before the state, so a forced end also works during waiting and countdown.
  if (g_xMatchRecord.m_bForceEnd) return true;
  if (g_xMatchRecord.m_eState != kBHMatchInProgress) return false;
  const double elapsed = MatchNow() - g_xMatchRecord.m_dStateStart;
  // Compares whole minutes: with a limit of 10, 599 s truncates to 9 and play goes on, while 600 s
  // gives 10 and ends it.
  if (g_xMatchRules.m_iTimeLimit > 0 &&
      static_cast<int32_t>(static_cast<float>(elapsed) * kMinutesPerSecond) >= g_xMatchRules.m_iTimeLimit)
    return true;
  if (g_xMatchRules.m_iFragLimit <= 0) return false;
  return AnyMatchScoreReaches(g_xMatchRules.m_iFragLimit);
}

void BH_Multiplayer_EndMatch(bool) {
  // Makes a second call do nothing. The state itself is left as it was.
  if (!g_xMatchRecord.m_bMatchInProgress) return;
  MatchServices().SetHudFlag("BH.HUD.GameTime.Show", false);
  SetMatchInProgress(false);
}

void BH_Multiplayer_OnPlayerReady(uint32_t guid) {
  if (!MatchServices().IsHost() || BH_Game_IsSinglePlayer()) return;
  for (int32_t i = 0; i < MatchServices().MemberCount() && i < 32; ++i) {
    // Clients repeat their ready message, so a member already marked is skipped and causes no
    // further broadcast. A guid that no member has changes nothing.
    if (MatchServices().Member(i).m_uGuid != guid || IsMemberReady(i)) continue;
    g_xMatchRecord.m_uReadyMask |= 1u << i;
    BroadcastMatchRecord();
  }
}

bool BH_Multiplayer_OnMatchState(const uint8_t* payload, uint32_t length) {
  if (payload == nullptr || length != kBHMatchStatePayloadBytes) return false;
  // The host's own record is the source, so a well-formed message is accepted but not applied.
  if (MatchServices().IsHost()) return true;
  const int32_t countdown = static_cast<int32_t>(Kovan_LoadLittleEndian32(payload));
  // A client never counts up: a late record of an earlier second is not taken, nor a
  // waiting record's "no countdown" once the count has begun.
  const bool counting = g_xMatchRecord.m_iCountdown != kBHMatchNoCountdown;
  if (countdown >= 0 && (!counting || countdown < g_xMatchRecord.m_iCountdown)) {
    g_xMatchRecord.m_iCountdown = countdown;
    LogCountdown(countdown);
  }
  // A waiting client joins the countdown at whatever value it first hears, 10 or 4 alike. If that
  // is 0, its next update starts play.
  if (g_xMatchRecord.m_eState == kBHMatchWaitingForPlayers &&
      g_xMatchRecord.m_iCountdown != kBHMatchNoCountdown)
    EnterMatchCountdown();
  // Guids can be turned into member bits only through a lobby; without one the old mask stays.
  if (!MatchServices().HasLobby()) return true;
  // The mask is rebuilt and not added to, so it shows just the members this record names.
  g_xMatchRecord.m_uReadyMask = 0;
  for (int32_t slot = 0; slot < kBHMatchStateGuids; ++slot) {
    const uint32_t guid = Kovan_LoadLittleEndian32(payload + 4 + 4 * slot);
    if (guid == kMatchNoGuid) continue;
    for (int32_t i = 0; i < MatchServices().MemberCount() && i < 32; ++i) {
      if (MatchServices().Member(i).m_uGuid != guid) continue;
      g_xMatchRecord.m_uReadyMask |= 1u << i;
      break;
    }
  }
  return true;
}

float BH_Multiplayer_SecondsInState() {
  return static_cast<float>(MatchNow() - g_xMatchRecord.m_dStateStart);
}

bool BH_Multiplayer_BlocksPlay() {
  return g_xMatchRecord.m_eState == kBHMatchWaitingForPlayers || g_xMatchRecord.m_eState == kBHMatchCountdown;
}

void BH_Multiplayer_ForceStart() {
  if (g_xMatchRecord.m_eState != kBHMatchWaitingForPlayers && g_xMatchRecord.m_eState != kBHMatchCountdown)
    return;
  // The 0 and the full mask must be stored before the broadcast, which reads both: 0 makes it
  // reliable and starts play on the clients. Called on a client, this starts play on that machine
  // only.
  g_xMatchRecord.m_iCountdown = 0;
  g_xMatchRecord.m_uReadyMask = kMatchAllReady;
  if (MatchServices().IsHost()) BroadcastMatchRecord();
  StartMatchPlay();
}

void BH_Multiplayer_ForceEnd() {
  if (!BH_Game_IsServer()) return;
  // Only leaves a mark; the match ends when BH_Multiplayer_IsMatchOver is next asked and the
  // caller acts on it.
  g_xMatchRecord.m_bForceEnd = true;
  MatchServices().ClosePage(kBHHudMatchEndPage);
}
