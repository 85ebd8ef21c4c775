#pragma once
// The multiplayer scoreboard: eight rows rebuilt every frame from the players' records,
// ranked by score, then kills, then fewer deaths (the later record first among equals),
// team 1's players before team 2's in a team game. The GUI reads each cell through the
// "BH.MPScoreBoard." console table. A player that leaves during play gets one
// "%s disconnected" line in the kill feed as its row goes. It also answers who won.
// Main thread only.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr int32_t kBHScoreboardRows = 8;

// One player's record as the scoreboard reads it, in the records' registry order.
struct BH_ScoreboardPlayer {
  uint32_t m_uGuid = 999;
  int32_t m_iTeam = 0;
  int32_t m_iScore = 0;
  int32_t m_iKills = 0;
  int32_t m_iBrutalKills = 0;
  int32_t m_iAssists = 0;
  int32_t m_iDeaths = 0;
  int32_t m_iBestStreak = 0;
  std::u16string m_sName;
  bool m_bLocal = false;
};

struct BH_ScoreboardRow {
  int32_t m_iKills = 0;
  int32_t m_iBestStreak = 0;
  int32_t m_iAssists = 0;
  int32_t m_iDeaths = 0;
  int32_t m_iKillMoves = 0;
  int32_t m_iScore = 0;
  int32_t m_iVoice = 0;
  uint32_t m_uGuid = 999;
  int32_t m_iTeam = 0;  // 0: an empty row
  std::u16string m_sName;
};

// The players' records; the default reads the replicated player entities. Tests set a
// list of their own.
void BH_Scoreboard_SetPlayerSource(std::vector<BH_ScoreboardPlayer> (*source)());

// Whether `a` ranks above `b`; `aLater` when a's record came later.
bool BH_Scoreboard_ComparePlayers(const BH_ScoreboardPlayer& a, const BH_ScoreboardPlayer& b, bool aLater);
void BH_Scoreboard_Reset();
void BH_Scoreboard_RegisterTable();
// Rows rebuilt from the records; with `highlightLocal` the local player's row is marked.
void BH_Scoreboard_Build(bool highlightLocal);
// The frame: during waiting and play a departed player is announced, then the rebuild.
void BH_Scoreboard_Update();
const std::array<BH_ScoreboardRow, kBHScoreboardRows>& BH_Scoreboard_Rows();
int32_t BH_Scoreboard_RowOfPlayer(uint32_t guid);
uint32_t BH_Scoreboard_Highlighted();
// The local player leads (its team, or its score among the top).
bool BH_Scoreboard_Star();
bool BH_Scoreboard_IsWinnerFFA(uint32_t guid);
bool BH_Scoreboard_IsWinnerTeam(uint32_t guid);
// The rows as text for the program's log, one per used row: name, score, kills, deaths.
std::vector<std::string> BH_Scoreboard_Lines();
// Navigation of the highlight during play: up, down, home, end.
enum class BH_ScoreboardMove { kUp, kDown, kHome, kEnd };
void BH_Scoreboard_Move(BH_ScoreboardMove move);
