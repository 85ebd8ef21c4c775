/*
 * Holds the local player's score and rank for the console commands that print them, works out the
 * remaining time text, and runs a fixed table of name tags. The stats are pushed in from outside
 * and stay until the next push. Each tag scan first adds or refreshes tags from the candidates in
 * range and in view, then ages the live tags or drops those whose player is gone. A lifetime of 0
 * or less marks a free tag slot.
 */
#include "game/hud/BH_MultiplayerHud.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/app/console/Kovan_ConsoleVar.h"
#include "engine/core/clock/Kovan_FrameClock.h"
#include "game/frontend/BH_ConsoleTable.h"

namespace {

constexpr uint32_t kTagNobody = 999;
constexpr int32_t kColourRows = 3;
constexpr int32_t kOthersRow = 2;

std::array<BH_MultiplayerNameTag, kBHNameTags> g_axTags;
std::array<uint32_t, kColourRows> g_auTagColours{};
bool g_bShowStats = false;
int32_t g_iKillCount = 0;
BH_HudRank g_xRank;

uint32_t Channel(float value) {
  return static_cast<uint32_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

void AddOrRefresh(uint32_t guid, uint32_t colour, float lifetime) {
  // The whole table is searched for a live tag before a free slot is taken, otherwise a player
  // could end up with two. A refresh renews only the lifetime.
  for (BH_MultiplayerNameTag& tag : g_axTags) {
    if (tag.m_uGuid != guid || tag.m_fLifetime <= 0.0f) continue;
    tag.m_fLifetime = lifetime;
    return;
  }
  // With all eight slots live, the new player goes without a tag until a later scan finds a free
  // one.
  for (BH_MultiplayerNameTag& tag : g_axTags) {
    if (tag.m_fLifetime > 0.0f) continue;
    tag = {guid, colour, lifetime};
    return;
  }
}

// Whether the candidate gets a tag, and in which colour.
bool Named(const BH_NameTagView& view, const BH_NameTagCandidate& c, uint32_t* colour) {
  *colour = g_auTagColours[kOthersRow];
  // Team mates are accepted at once. An opponent keeps the team colour but must still pass the aim
  // or spectator test below.
  if (view.m_bTeamGame) {
    *colour = g_auTagColours[c.m_iTeam == 1 ? 0 : 1];
    if (c.m_iTeam == view.m_iOwnTeam) return true;
  }
  return c.m_uCharacter == view.m_uAimedCharacter || view.m_bSpectating;
}

bool PrintKillCount(int32_t, bool noArgument, bool help) {
  if (help || noArgument) return false;
  if (g_bShowStats) {
    Kovan_Console_PrintfA("%d", g_iKillCount);
  } else {
    Kovan_Console_PrintfA("");
  }
  return true;
}

bool PrintRanking(int32_t, bool noArgument, bool help) {
  if (help || noArgument) return false;
  Kovan_Console_PrintfA("%d/%d", g_xRank.m_iRank, g_xRank.m_iPlayers);
  return true;
}

// The host's remaining time as the player record last brought it: a new value counts
// from the moment it is first seen here.
bool PrintTimeRemaining(int32_t, bool, bool) {
  // Starting from -1 makes a first value of 0 or more count as new and sets its arrival time.
  static int32_t lastSeconds = -1;
  static uint32_t arrivalMs = 0;
  if (!Kovan_Console_GetVarBoolA("BH.HUD.GameTime.Show")) {
    Kovan_Console_PrintfA("");
    return true;
  }
  const int32_t seconds = Kovan_Console_GetVarIntA("BH.HUD.GameTime.TimeInSecs");
  const uint32_t now = Kovan_Time_GetMilliseconds();
  // Only a changed value restarts the clock. While the display is off this is not reached, so a
  // value that changes meanwhile counts from the first call after it is shown again.
  if (seconds != lastSeconds) {
    lastSeconds = seconds;
    arrivalMs = now;
  }
  Kovan_Console_PrintfA("%s", BH_MPHud_TimeRemaining(seconds, now, arrivalMs).c_str());
  return true;
}

constexpr BH_ConsoleTableRow kMultiplayerHudTable[] = {
    BH_Row_UInt(u"BH.MPHUD.PopulateKillCount", PrintKillCount),
    BH_Row_UInt(u"BH.MPHUD.PopulateGameTimeRemaining", PrintTimeRemaining),
    BH_Row_UInt(u"BH.MPHUD.PopulateDMRanking", PrintRanking),
    BH_Row_End(),
};

}  // namespace

BH_HudRank BH_MPHud_Rank(int32_t ownScore, const std::vector<int32_t>& otherScores) {
  // A score of 10 against 15, 10 and 7 has one higher, giving rank 2 of 4.
  const auto higher =
      std::count_if(otherScores.begin(), otherScores.end(), [ownScore](int32_t s) { return s > ownScore; });
  return {static_cast<int32_t>(higher) + 1, static_cast<int32_t>(otherScores.size()) + 1};
}

std::string BH_MPHud_TimeRemaining(int32_t secondsAtArrival, uint32_t nowMs, uint32_t arrivalMs) {
  // Unsigned subtraction stays right when the millisecond clock wraps: arrival 4294966796 and now
  // 500 give 1000 ms, one second.
  const int32_t passed = static_cast<int32_t>((nowMs - arrivalMs) / 1000u);
  const int32_t left = std::max(0, secondsAtArrival - passed);
  char text[24];
  // 125 seconds with 3400 ms passed leaves 122, printed as 2:02.
  std::snprintf(text, sizeof(text), "%d:%02d", left / 60, left % 60);
  return text;
}

void BH_NameTags_SetColour(int32_t row, float r, float g, float b, float a) {
  if (row < 0 || row >= kColourRows) return;
  // Red 1, green 0.5, blue 0 and alpha 1 pack to 0xFFFF8000, as 127.5 rounds up to 128.
  g_auTagColours[static_cast<size_t>(row)] =
      (Channel(a) << 24) | (Channel(r) << 16) | (Channel(g) << 8) | Channel(b);
}

void BH_NameTags_Clear() { g_axTags.fill({}); }

void BH_NameTags_Scan(const BH_NameTagView& view, const std::vector<BH_NameTagCandidate>& candidates,
                      const std::vector<uint32_t>& present, float gameSeconds) {
  const float radiusSquared = view.m_fDistance * view.m_fDistance;
  for (const BH_NameTagCandidate& c : candidates) {
    if ((c.m_xPosition - view.m_xCamera).LengthSquared() > radiusSquared || !c.m_bInView) continue;
    uint32_t colour = 0;
    if (Named(view, c, &colour)) AddOrRefresh(c.m_uGuid, colour, view.m_fTimeout);
  }
  // Ageing follows the refresh, so a tag renewed to 2 s in a step of 0.5 s leaves the scan with
  // 1.5 s. Slots freed here can be used from the next scan on.
  for (BH_MultiplayerNameTag& tag : g_axTags) {
    if (tag.m_fLifetime <= 0.0f) continue;
    const bool there = std::find(present.begin(), present.end(), tag.m_uGuid) != present.end();
    tag.m_fLifetime = there ? tag.m_fLifetime - gameSeconds : 0.0f;
  }
}

const std::array<BH_MultiplayerNameTag, kBHNameTags>& BH_NameTags_Get() { return g_axTags; }

void BH_MPHud_RegisterTable() { BH_ConsoleTable_Register(kMultiplayerHudTable); }

void BH_MPHud_SetLocalStats(bool shown, int32_t score, const BH_HudRank& rank) {
  g_bShowStats = shown;
  g_iKillCount = score;
  g_xRank = rank;
}
