/*
 * Keeps a fixed table of ranked rows that console commands print cell by cell for the GUI. A
 * frame's update takes one list of players from the current source, compares it with the rows of
 * the previous build to announce who left, then ranks the list and overwrites the rows. Used rows
 * stand together at the front, and the first row with team 0 ends them, which the lookups, the
 * winner checks and the navigation rely on. The highlight is held as a player guid, so it follows
 * the player when the ranking moves.
 */
#include "game/multiplayer/BH_Scoreboard.h"

#include <algorithm>
#include <cstdio>

#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/app/console/Kovan_ConsoleVar.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/files/text/Kovan_Localisation.h"
#include "engine/world/entity/Kovan_EntityTables.h"
#include "game/flow/BH_GameSetup.h"
#include "game/flow/BH_Seams.h"
#include "game/frontend/BH_ConsoleTable.h"
#include "game/multiplayer/BH_KillFeed.h"
#include "game/multiplayer/BH_MatchCore.h"
#include "game/multiplayer/BH_Scoring.h"
#include "game/objects/BH_PlayerEntity.h"

namespace {

// The same value as the default guid of a row and of a player record, so searches must stop at the
// used rows or an empty row would match it.
constexpr uint32_t kBoardNobody = 999;
constexpr uint32_t kDisconnectedTextKey = 0x7E566CC7;
constexpr size_t kBoardNameUnits = 31;

std::array<BH_ScoreboardRow, kBHScoreboardRows> g_axBoardRows;
uint32_t g_uHighlighted = kBoardNobody;
bool g_bStar = false;

// The host knows each player's team; a client takes it from the player's records (team 1
// until they name one).
int32_t TeamOfPlayer(const BH_PlayerEntityClient& player) {
  // Whatever is not team 2 counts as team 1, so a player whose record names no team still has a
  // place on the board.
  const BH_ServerPlayerRecord* record = BH_Seams_Get().m_pxHost->FindPlayerRecord(player.GetGuid());
  if (record != nullptr) return record->m_iTeam == 2 ? 2 : 1;
  return player.GetValue() == 2 ? 2 : 1;
}

// Reads the players from the client entity list. Deleted entities and other types are passed over,
// and the name is resolved before it is copied. The order of the walk matters, because Insert
// treats a later record as the winner of a full tie.
std::vector<BH_ScoreboardPlayer> ReplicatedPlayers() {
  std::vector<BH_ScoreboardPlayer> players;
  Kovan_EntityTypeList::Walk walk(Kovan_Entity_GetTables().m_xClientList);
  while (Kovan_Entity* entity = walk.Next()) {
    if (entity->GetType() != kBHTypePlayerEntity || entity->IsDeleted()) continue;
    auto* record = dynamic_cast<BH_PlayerEntityClient*>(entity);
    if (record == nullptr) continue;
    record->ResolveName();
    BH_ScoreboardPlayer player;
    player.m_uGuid = record->GetGuid();
    player.m_iTeam = TeamOfPlayer(*record);
    player.m_iScore = record->GetCounter(kBHStatScore);
    player.m_iKills = record->GetCounter(kBHStatKills);
    player.m_iBrutalKills = record->GetCounter(kBHStatBrutalKills);
    player.m_iAssists = record->GetCounter(kBHStatAssists);
    player.m_iDeaths = record->GetCounter(kBHStatDeaths);
    player.m_iBestStreak = record->GetCounter(kBHStatBestStreak);
    player.m_sName = record->GetName();
    player.m_bLocal = BH_Game_IsLocalPlayerId(player.m_uGuid);
    players.push_back(player);
  }
  return players;
}

// The one place the builds get their players from; BH_Scoreboard_SetPlayerSource swaps it.
std::vector<BH_ScoreboardPlayer> (*g_pfnPlayers)() = ReplicatedPlayers;

// The list in rank order, with its team total.
struct RankedList {
  // The total covers the players in the list, including those that later find no free row.
  std::vector<BH_ScoreboardPlayer> m_axPlayers;
  int32_t m_iTotal = 0;
};

// Keeps the list sorted as it grows. With A on 10 and B on 5 points, a new C on 10 with A's kills
// and deaths gives C, A, B.
void Insert(RankedList& list, const BH_ScoreboardPlayer& player) {
  // The new record is the later one: it goes before every player it does not rank below.
  const auto at = std::find_if(
      list.m_axPlayers.begin(), list.m_axPlayers.end(),
      [&player](const BH_ScoreboardPlayer& p) { return BH_Scoreboard_ComparePlayers(player, p, true); });
  list.m_axPlayers.insert(at, player);
  list.m_iTotal += player.m_iScore;
}

// The team comes from the caller and not from the player, since in a free-for-all game the rows
// are all marked team 1 whatever the record says.
BH_ScoreboardRow RowOf(const BH_ScoreboardPlayer& player, int32_t team) {
  BH_ScoreboardRow row;
  row.m_iKills = player.m_iKills;
  row.m_iBestStreak = player.m_iBestStreak;
  row.m_iAssists = player.m_iAssists;
  row.m_iDeaths = player.m_iDeaths;
  row.m_iKillMoves = player.m_iBrutalKills;
  row.m_iScore = player.m_iScore;
  row.m_uGuid = player.m_uGuid;
  row.m_iTeam = team;
  row.m_sName = player.m_sName.substr(0, kBoardNameUnits);
  return row;
}

// Counts up to the first empty row; a gap in the table would hide the rows behind it.
int32_t UsedRows() {
  int32_t used = 0;
  while (used < kBHScoreboardRows && g_axBoardRows[static_cast<size_t>(used)].m_iTeam != 0) ++used;
  return used;
}

// Must run while the table still holds the previous build. The rebuild that follows drops the
// departed player's row, so the next frame finds nothing left to announce.
void AnnounceDepartures(const std::vector<BH_ScoreboardPlayer>& players) {
  const char16_t* format = Kovan_Localisation_GetText(Kovan_Hash_NameNoCase("Menu"), kDisconnectedTextKey);
  for (int32_t i = 0; i < UsedRows(); ++i) {
    const BH_ScoreboardRow& row = g_axBoardRows[static_cast<size_t>(i)];
    const bool present = std::any_of(players.begin(), players.end(), [&row](const BH_ScoreboardPlayer& p) {
      return p.m_uGuid == row.m_uGuid;
    });
    if (present) continue;
    std::u16string line = row.m_sName + u" disconnected";
    // The localised text replaces the English one when it exists. Only its first "%s" becomes the
    // name; a text without one is shown as it stands.
    if (format != nullptr) {
      line = format;
      const size_t at = line.find(u"%s");
      if (at != std::u16string::npos) line.replace(at, 2, row.m_sName);
    }
    BH_KillFeed_Add(line, kBHKillFeedKillSeconds);
    std::printf("Kill feed: %s\n", BH_KillFeed_Narrow(line).c_str());
  }
}

void BuildFrom(const std::vector<BH_ScoreboardPlayer>& players, bool highlightLocal) {
  const bool teamGame = BH_Multiplayer_IsTeamGame();
  std::array<RankedList, 2> lists;
  // List 1 is filled only by team 2 of a team game; everyone else goes to list 0.
  for (const BH_ScoreboardPlayer& player : players)
    Insert(lists[teamGame && player.m_iTeam == 2 ? 1 : 0], player);
  g_bStar = false;
  size_t filled = 0;
  for (size_t list = 0; list < (teamGame ? 2u : 1u); ++list) {
    const RankedList& ranked = lists[list];
    for (const BH_ScoreboardPlayer& player : ranked.m_axPlayers) {
      // Players past the eighth row are left out, lowest ranks first within a list, and team 2
      // gets just what team 1 leaves. A local player without a row gets neither the highlight nor
      // the star.
      if (filled == g_axBoardRows.size()) break;
      g_axBoardRows[filled++] = RowOf(player, teamGame ? static_cast<int32_t>(list) + 1 : 1);
      if (!player.m_bLocal) continue;
      if (highlightLocal) g_uHighlighted = player.m_uGuid;
      // A tie still earns the star: team totals of 30 and 30 give it to both sides. In a
      // free-for-all game the front player has the highest score, so with 12, 12 and 7 the first
      // two have it.
      g_bStar = teamGame ? ranked.m_iTotal >= lists[1 - list].m_iTotal
                         : player.m_iScore == ranked.m_axPlayers.front().m_iScore;
    }
  }
  // Blanks the tail, or rows of players from a longer, earlier list would still count as used.
  for (; filled < g_axBoardRows.size(); ++filled) g_axBoardRows[filled] = BH_ScoreboardRow{};
  Kovan_Console_SetVarBool("BH.HUD.ShowIcon.Star", g_bStar);
}

// --- the console table ---

// The row a cell command names: the row itself, or the n-th row of a team (none: 255).
int32_t TeamRow(int32_t n, int32_t team) {
  // Counts the team's rows from 0. With teams 1, 1, 2, 2 on the board, n = 1 of team 2 is row 3.
  // The 255 for no match lies past the table, so CellRow turns it down.
  for (int32_t i = 0, seen = 0; i < UsedRows(); ++i) {
    if (g_axBoardRows[static_cast<size_t>(i)].m_iTeam != team) continue;
    if (seen++ == n) return i;
  }
  return 255;
}

// Null for an index outside the table and for an empty row, so callers need one check before they
// read a cell.
const BH_ScoreboardRow* CellRow(int32_t row) {
  if (row < 0 || row >= kBHScoreboardRows || g_axBoardRows[static_cast<size_t>(row)].m_iTeam == 0)
    return nullptr;
  return &g_axBoardRows[static_cast<size_t>(row)];
}

bool PrintFlag(bool on) {
  Kovan_Console_PrintfA(on ? "1" : "0");
  return true;
}

enum BoardVoice : int32_t { kVoiceMicrophone = 1, kVoiceTalking = 2, kVoiceMuted = 3 };

enum class Cell { kName, kKills, kAssists, kDeaths, kScore, kKillMoves, kHasMic, kTalking, kMuted };

// A missing row prints empty text and still reports success. That holds for the voice cells too,
// which print "0" only for a row that exists.
bool PrintCell(Cell cell, int32_t rowIndex) {
  const BH_ScoreboardRow* row = CellRow(rowIndex);
  if (row == nullptr) {
    Kovan_Console_PrintfA("");
    return true;
  }
  switch (cell) {
    case Cell::kName:
      Kovan_Console_Printf(u"%s", row->m_sName.c_str());
      break;
    case Cell::kKills:
      // Kills with the best streak behind them: 7 kills with a best streak of 3 print as "7 (3)".
      Kovan_Console_PrintfA("%d (%d)", row->m_iKills, row->m_iBestStreak);
      break;
    case Cell::kAssists:
      Kovan_Console_PrintfA("%d", row->m_iAssists);
      break;
    case Cell::kDeaths:
      Kovan_Console_PrintfA("%d", row->m_iDeaths);
      break;
    case Cell::kScore:
      Kovan_Console_PrintfA("%d", row->m_iScore);
      break;
    case Cell::kKillMoves:
      Kovan_Console_PrintfA("%d", row->m_iKillMoves);
      break;
    case Cell::kHasMic:
      // The voice state is a single value, so at most one of the three voice cells prints "1" for
      // a row.
      return PrintFlag(row->m_iVoice == kVoiceMicrophone);
    case Cell::kTalking:
      return PrintFlag(row->m_iVoice == kVoiceTalking);
    case Cell::kMuted:
      return PrintFlag(row->m_iVoice == kVoiceMuted);
  }
  return true;
}

// Team 0: the row itself; 1 and 2: the n-th row of that team.
template <Cell C, int32_t Team>
bool CellCommand(int32_t value, bool noArgument, bool help) {
  // A cell needs its row number; without one, or when help is asked for, nothing is printed and
  // the command returns false.
  if (help || noArgument) return false;
  return PrintCell(C, Team == 0 ? value : TeamRow(value, Team));
}

// Team 1's rows come first in a build, so this count is also the index at which team 2's rows
// start.
int32_t LeadingTeamOneRows() {
  int32_t rows = 0;
  while (rows < UsedRows() && g_axBoardRows[static_cast<size_t>(rows)].m_iTeam == 1) ++rows;
  return rows;
}

template <int32_t Team>
bool HighlightCommand(int32_t value, bool noArgument, bool help) {
  if (help || noArgument) return false;
  // The highlighted player's board row is compared with the asked row, which for team 2 counts
  // from that team's first row. With three team 1 rows and the highlight on row 4, team 2's row 1
  // answers "1". A highlight that is not on the board gives row -1 and answers "0" throughout.
  const int32_t row = BH_Scoreboard_RowOfPlayer(g_uHighlighted);
  const int32_t seal = LeadingTeamOneRows();
  if (Team == 0) return PrintFlag(row >= 0 && value == row);
  if (Team == 1) return PrintFlag(row >= 0 && value == row && value < seal);
  return PrintFlag(row >= 0 && value == row - seal);
}

template <int32_t Team>
bool TeamScoreCommand(int32_t, bool noArgument, bool help) {
  if (help || noArgument) return false;
  // Prints the running total kept by the scoring code, not the sum of the rows shown.
  Kovan_Console_PrintfA("%d", BH_Multiplayer_TeamScore(Team));
  return true;
}

template <BH_ScoreboardMove M>
bool MoveCommand(bool help) {
  if (!help) BH_Scoreboard_Move(M);
  return true;
}

bool HasHighlight(bool help) { return help || PrintFlag(g_uHighlighted != kBoardNobody); }
bool NoHighlight(bool help) {
  if (!help) g_uHighlighted = kBoardNobody;
  return true;
}
bool HighlightLocalPlayer(bool help) {
  if (!help) g_uHighlighted = BH_Game_GetLocalPlayerId();
  return true;
}
// The platform's player card: there is none here.
bool PlayerListAction(int32_t, bool noArgument, bool help) { return !(help || noArgument); }

// Fills the eight rows with made-up team 1 players, guids 1000 to 1007, and switches the match to
// game type 5 for a non-zero argument or 0 otherwise. The rows last until the next build
// overwrites them.
bool SetTestData(int32_t team, bool noArgument, bool help) {
  if (help || noArgument) return false;
  BH_Multiplayer_Rules().m_bTeamBasedGame = team != 0;
  BH_Multiplayer_SetGameType(team != 0 ? 5 : 0);
  for (int32_t i = 0; i < kBHScoreboardRows; ++i) {
    BH_ScoreboardRow row;
    row.m_uGuid = 1000 + static_cast<uint32_t>(i);
    row.m_iTeam = 1;
    char name[24];
    std::snprintf(name, sizeof(name), "Player %d", i);
    row.m_sName.assign(name, name + std::char_traits<char>::length(name));
    g_axBoardRows[static_cast<size_t>(i)] = row;
  }
  return true;
}

// The cell commands come in three sets over the same PrintCell: plain names take a board row, SEAL
// names a row within team 1 and COMMIE names a row within team 2. A new cell needs an entry in
// each set.
const BH_ConsoleTableRow kScoreboardTable[] = {
    BH_Row_UInt(u"BH.MPScoreBoard.DoPlayerListAction", PlayerListAction),
    BH_Row_NoArg(u"BH.MPScoreBoard.DoUpAction", MoveCommand<BH_ScoreboardMove::kUp>),
    BH_Row_NoArg(u"BH.MPScoreBoard.DoDownAction", MoveCommand<BH_ScoreboardMove::kDown>),
    BH_Row_NoArg(u"BH.MPScoreBoard.DoHomeAction", MoveCommand<BH_ScoreboardMove::kHome>),
    BH_Row_NoArg(u"BH.MPScoreBoard.DoEndAction", MoveCommand<BH_ScoreboardMove::kEnd>),
    BH_Row_NoArg(u"BH.MPScoreBoard.HasHighlight", HasHighlight),
    BH_Row_NoArg(u"BH.MPScoreBoard.NoHighlight", NoHighlight),
    BH_Row_NoArg(u"BH.MPScoreBoard.HighlightLocalPlayer", HighlightLocalPlayer),
    BH_Row_UInt(u"BH.MPScoreBoard.SetTestData", SetTestData),
    BH_Row_UInt(u"BH.MPScoreBoard.PopulatePlayerName", CellCommand<Cell::kName, 0>),
    BH_Row_UInt(u"BH.MPScoreBoard.PopulatePlayerKills", CellCommand<Cell::kKills, 0>),
    BH_Row_UInt(u"BH.MPScoreBoard.PopulatePlayerAssists", CellCommand<Cell::kAssists, 0>),
    BH_Row_UInt(u"BH.MPScoreBoard.PopulatePlayerDeaths", CellCommand<Cell::kDeaths, 0>),
    BH_Row_UInt(u"BH.MPScoreBoard.PopulatePlayerScore", CellCommand<Cell::kScore, 0>),
    BH_Row_UInt(u"BH.MPScoreBoard.PopulatePlayerKillmoves", CellCommand<Cell::kKillMoves, 0>),
    BH_Row_UInt(u"BH.MPScoreBoard.PlayerSpeech_HasMic", CellCommand<Cell::kHasMic, 0>),
    BH_Row_UInt(u"BH.MPScoreBoard.PlayerSpeech_IsTalking", CellCommand<Cell::kTalking, 0>),
    BH_Row_UInt(u"BH.MPScoreBoard.PlayerSpeech_IsMuted", CellCommand<Cell::kMuted, 0>),
    BH_Row_UInt(u"BH.MPScoreBoard.PopulatePlayerNameSEAL", CellCommand<Cell::kName, 1>),
    BH_Row_UInt(u"BH.MPScoreBoard.PopulatePlayerKillsSEAL", CellCommand<Cell::kKills, 1>),
    BH_Row_UInt(u"BH.MPScoreBoard.PopulatePlayerAssistsSEAL", CellCommand<Cell::kAssists, 1>),
    BH_Row_UInt(u"BH.MPScoreBoard.PopulatePlayerDeathsSEAL", CellCommand<Cell::kDeaths, 1>),
    BH_Row_UInt(u"BH.MPScoreBoard.PopulatePlayerScoreSEAL", CellCommand<Cell::kScore, 1>),
    BH_Row_UInt(u"BH.MPScoreBoard.PopulatePlayerKillmovesSEAL", CellCommand<Cell::kKillMoves, 1>),
    BH_Row_UInt(u"BH.MPScoreBoard.PlayerSpeechSEAL_HasMic", CellCommand<Cell::kHasMic, 1>),
    BH_Row_UInt(u"BH.MPScoreBoard.PlayerSpeechSEAL_IsTalking", CellCommand<Cell::kTalking, 1>),
    BH_Row_UInt(u"BH.MPScoreBoard.PlayerSpeechSEAL_IsMuted", CellCommand<Cell::kMuted, 1>),
    BH_Row_UInt(u"BH.MPScoreBoard.PopulatePlayerNameCOMMIE", CellCommand<Cell::kName, 2>),
    BH_Row_UInt(u"BH.MPScoreBoard.PopulatePlayerKillsCOMMIE", CellCommand<Cell::kKills, 2>),
    BH_Row_UInt(u"BH.MPScoreBoard.PopulatePlayerAssistsCOMMIE", CellCommand<Cell::kAssists, 2>),
    BH_Row_UInt(u"BH.MPScoreBoard.PopulatePlayerDeathsCOMMIE", CellCommand<Cell::kDeaths, 2>),
    BH_Row_UInt(u"BH.MPScoreBoard.PopulatePlayerScoreCOMMIE", CellCommand<Cell::kScore, 2>),
    BH_Row_UInt(u"BH.MPScoreBoard.PopulatePlayerKillmovesCOMMIE", CellCommand<Cell::kKillMoves, 2>),
    BH_Row_UInt(u"BH.MPScoreBoard.PlayerSpeechCOMMIE_HasMic", CellCommand<Cell::kHasMic, 2>),
    BH_Row_UInt(u"BH.MPScoreBoard.PlayerSpeechCOMMIE_IsTalking", CellCommand<Cell::kTalking, 2>),
    BH_Row_UInt(u"BH.MPScoreBoard.PlayerSpeechCOMMIE_IsMuted", CellCommand<Cell::kMuted, 2>),
    BH_Row_UInt(u"BH.MPScoreBoard.HighlightDM", HighlightCommand<0>),
    BH_Row_UInt(u"BH.MPScoreBoard.HighlightSeal", HighlightCommand<1>),
    BH_Row_UInt(u"BH.MPScoreBoard.HighlightCommie", HighlightCommand<2>),
    BH_Row_UInt(u"BH.MPScoreBoard.SEALTeamScore", TeamScoreCommand<1>),
    BH_Row_UInt(u"BH.MPScoreBoard.CommieTeamScore", TeamScoreCommand<2>),
    BH_Row_End(),
};

}  // namespace

void BH_Scoreboard_SetPlayerSource(std::vector<BH_ScoreboardPlayer> (*source)()) {
  g_pfnPlayers = source != nullptr ? source : ReplicatedPlayers;
}

// Fewer deaths rank higher: at 20 points and 4 kills, 2 deaths beat 3. On a full tie the answer is
// aLater itself, so swapping the players needs the flag turned round as well.
bool BH_Scoreboard_ComparePlayers(const BH_ScoreboardPlayer& a, const BH_ScoreboardPlayer& b, bool aLater) {
  if (a.m_iScore != b.m_iScore) return a.m_iScore > b.m_iScore;
  if (a.m_iKills != b.m_iKills) return a.m_iKills > b.m_iKills;
  if (a.m_iDeaths != b.m_iDeaths) return a.m_iDeaths < b.m_iDeaths;
  return aLater;
}

// Reaches beyond the board: clearing the team scores also clears the scoring code's count of shown
// kills and its last killers.
void BH_Scoreboard_Reset() {
  for (BH_ScoreboardRow& row : g_axBoardRows) row = BH_ScoreboardRow{};
  BH_Multiplayer_ClearTeamScores();
  g_uHighlighted = BH_Game_GetLocalPlayerId();
}

void BH_Scoreboard_RegisterTable() { BH_ConsoleTable_Register(kScoreboardTable); }

void BH_Scoreboard_Build(bool highlightLocal) { BuildFrom(g_pfnPlayers(), highlightLocal); }

// One list serves both steps, so the departures announced are judged against the same players the
// new rows are made from. The order must stay: after the rebuild the old rows are gone.
void BH_Scoreboard_Update() {
  const std::vector<BH_ScoreboardPlayer> players = g_pfnPlayers();
  const BH_MatchState state = BH_Multiplayer_GetMatch().m_eState;
  if (state == kBHMatchInProgress || state == kBHMatchWaitingForPlayers) AnnounceDepartures(players);
  BuildFrom(players, true);
}

const std::array<BH_ScoreboardRow, kBHScoreboardRows>& BH_Scoreboard_Rows() { return g_axBoardRows; }

// Searches used rows only, so kBoardNobody does not match the default guid of an empty row.
// Returns -1 when the player has no row.
int32_t BH_Scoreboard_RowOfPlayer(uint32_t guid) {
  for (int32_t i = 0; i < UsedRows(); ++i)
    if (g_axBoardRows[static_cast<size_t>(i)].m_uGuid == guid) return i;
  return -1;
}

uint32_t BH_Scoreboard_Highlighted() { return g_uHighlighted; }
bool BH_Scoreboard_Star() { return g_bStar; }

bool BH_Scoreboard_IsWinnerFFA(uint32_t guid) {
  const int32_t row = BH_Scoreboard_RowOfPlayer(guid);
  if (row < 0) return false;
  // Starting from 0 means a negative score cannot win: with -5 and -10 on the board nobody does.
  // Players level at the top all win.
  int32_t highest = 0;
  for (int32_t i = 0; i < UsedRows(); ++i)
    highest = std::max(highest, g_axBoardRows[static_cast<size_t>(i)].m_iScore);
  return g_axBoardRows[static_cast<size_t>(row)].m_iScore >= highest;
}

// Adds up the rows and not the running team totals. The lead must be strict, so 40 against 40 has
// no winner; 3 - team turns 1 into 2 and 2 into 1.
bool BH_Scoreboard_IsWinnerTeam(uint32_t guid) {
  const int32_t row = BH_Scoreboard_RowOfPlayer(guid);
  if (row < 0) return false;
  std::array<int32_t, 3> totals{};
  for (int32_t i = 0; i < UsedRows(); ++i) {
    const BH_ScoreboardRow& r = g_axBoardRows[static_cast<size_t>(i)];
    totals[static_cast<size_t>(r.m_iTeam)] += r.m_iScore;
  }
  const int32_t team = g_axBoardRows[static_cast<size_t>(row)].m_iTeam;
  return totals[static_cast<size_t>(team)] > totals[static_cast<size_t>(3 - team)];
}

std::vector<std::string> BH_Scoreboard_Lines() {
  std::vector<std::string> lines;
  for (int32_t i = 0; i < UsedRows(); ++i) {
    const BH_ScoreboardRow& row = g_axBoardRows[static_cast<size_t>(i)];
    char numbers[64];
    // Three numbers of up to 11 characters and 22 characters of text need 56 bytes with the
    // terminator, which fits.
    std::snprintf(numbers, sizeof(numbers), " score %d kills %d deaths %d", row.m_iScore, row.m_iKills,
                  row.m_iDeaths);
    lines.push_back(BH_KillFeed_Narrow(row.m_sName) + numbers);
  }
  return lines;
}

// Moves wrap at both ends. A highlight that is not on the board starts from -1, so up goes to the
// last row and down to the first. An empty board returns early, since there would be no row to
// take a guid from.
void BH_Scoreboard_Move(BH_ScoreboardMove move) {
  const int32_t rows = UsedRows();
  if (rows == 0) return;
  const int32_t last = rows - 1;
  int32_t i = BH_Scoreboard_RowOfPlayer(g_uHighlighted);
  switch (move) {
    case BH_ScoreboardMove::kHome:
      i = 0;
      break;
    case BH_ScoreboardMove::kEnd:
      i = last;
      break;
    case BH_ScoreboardMove::kUp:
      i = (i <= 0 ? last + 1 : i) - 1;
      break;
    case BH_ScoreboardMove::kDown:
      i = i + 1 > last ? 0 : i + 1;
      break;
  }
  g_uHighlighted = g_axBoardRows[static_cast<size_t>(i)].m_uGuid;
}
