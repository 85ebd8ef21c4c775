// The scoreboard's rows from hand-made player records: the ranking, the team split, the
// cells the GUI reads, a departure's one line, the highlight's wrap and the winners.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/console/Kovan_Console.h"
#include "engine/app/console/Kovan_ConsoleCommand.h"
#include "engine/app/console/Kovan_ConsoleHooks.h"
#include "engine/app/console/Kovan_ConsoleLine.h"
#include "engine/app/console/Kovan_ConsolePrint.h"
#include "game/flow/BH_GameSetup.h"
#include "game/multiplayer/BH_KillFeed.h"
#include "game/multiplayer/BH_MatchCore.h"
#include "game/multiplayer/BH_Scoreboard.h"
#include "game/multiplayer/BH_Scoring.h"

namespace {

// The tests put hand-made records in g_axBoardPlayers, which the scoreboard fetches through its
// player source, then build or update the board and read back its rows. Cells are read as the GUI
// reads them, by running a console command through RunBoardLine and taking what the redirected
// output left in g_asBoardPrinted. The fixture sets up console, game setup, scoreboard and kill
// feed afresh for each test, because all of them are global state.
std::vector<BH_ScoreboardPlayer> g_axBoardPlayers;
std::vector<std::string> g_asBoardPrinted;

// Fills only what the ranking, the cells and the highlight need; by default a record is of team 1
// and not this machine's player.
BH_ScoreboardPlayer BoardPlayer(uint32_t guid, const char16_t* name, int32_t score, int32_t kills,
                                int32_t deaths, int32_t team = 1, bool local = false) {
  BH_ScoreboardPlayer player;
  player.m_uGuid = guid;
  player.m_sName = name;
  player.m_iScore = score;
  player.m_iKills = kills;
  player.m_iDeaths = deaths;
  player.m_iTeam = team;
  player.m_bLocal = local;
  return player;
}

class BH_ScoreboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Kovan_Console_Shutdown();
    Kovan_Console_ResetHooks();
    Kovan_Console_Init();
    Kovan_Console_SetOutputRedirect([](const char16_t* text) {
      std::string narrow;
      // Each UTF-16 unit is cut to one char, so names and printed text in these tests must stay
      // ASCII.
      for (; *text != 0; ++text) narrow.push_back(static_cast<char>(*text));
      g_asBoardPrinted.push_back(narrow);
    });
    BH_Game_ResetSetup();
    BH_Game_GetSetup().m_bNetworked = true;
    BH_Multiplayer_SetGameType(0);
    // Hands out a copy of the current list at each call, so changing g_axBoardPlayers between two
    // updates is how a test makes a player join or leave.
    BH_Scoreboard_SetPlayerSource([] { return g_axBoardPlayers; });
    BH_Scoreboard_Reset();
    BH_Scoreboard_RegisterTable();
    BH_KillFeed_Start();
    g_axBoardPlayers.clear();
  }
  void TearDown() override {
    BH_KillFeed_Stop();
    BH_Scoreboard_SetPlayerSource(nullptr);
    BH_Scoreboard_Reset();
    BH_Multiplayer_SetGameType(0);
    BH_Game_ResetSetup();
    Kovan_Console_Shutdown();
    Kovan_Console_ResetHooks();
  }
  static std::vector<uint32_t> BoardRowGuids() {
    std::vector<uint32_t> guids;
    // Rows with team 0 are skipped, so a position in this list need not be the row's index on the
    // board.
    for (const BH_ScoreboardRow& row : BH_Scoreboard_Rows())
      if (row.m_iTeam != 0) guids.push_back(row.m_uGuid);
    return guids;
  }
  static std::string RunBoardLine(const std::string& line) {
    // Emptied before each command, so the last entry is this command's own output. "(nothing)"
    // means that no text was printed, which keeps it apart from a cell that printed an empty
    // string.
    g_asBoardPrinted.clear();
    const std::u16string wide(line.begin(), line.end());
    bool result = false;
    Kovan_Console_ExecuteLine(wide.c_str(), false, false, &result, nullptr);
    return g_asBoardPrinted.empty() ? "(nothing)" : g_asBoardPrinted.back();
  }
};

TEST_F(BH_ScoreboardTest, RanksByScoreThenKillsThenFewerDeathsAndTheLaterRecordAmongEquals) {
  // D leads on score; B and C tie at 10 points and 4 kills, so C's 2 deaths beat B's 9; A and E
  // are equal in everything, and E, later in the list, goes first.
  g_axBoardPlayers = {BoardPlayer(1000, u"A", 10, 3, 5), BoardPlayer(1001, u"B", 10, 4, 9),
                      BoardPlayer(1002, u"C", 10, 4, 2), BoardPlayer(1003, u"D", 20, 0, 0),
                      BoardPlayer(1004, u"E", 10, 3, 5)};
  BH_Scoreboard_Build(false);
  EXPECT_EQ(BoardRowGuids(), (std::vector<uint32_t>{1003, 1002, 1001, 1004, 1000}));
}

TEST_F(BH_ScoreboardTest, ATeamGameListsTeamOneFirstAndTheTeamCellsReadTheirOwnRows) {
  BH_Multiplayer_SetGameType(5);
  // Team 1 ranks Dan (3) over Bob (1), team 2 Cat (9) over Ann (5); Cat's 9 is the highest score,
  // yet she stands third, since team comes before score.
  g_axBoardPlayers = {BoardPlayer(1000, u"Ann", 5, 1, 0, 2), BoardPlayer(1001, u"Bob", 1, 0, 0, 1),
                      BoardPlayer(1002, u"Cat", 9, 2, 1, 2), BoardPlayer(1003, u"Dan", 3, 1, 0, 1)};
  BH_Scoreboard_Build(false);
  EXPECT_EQ(BoardRowGuids(), (std::vector<uint32_t>{1003, 1001, 1002, 1000}));
  // The COMMIE and SEAL commands count rows within team 2 and team 1, the plain ones over the
  // whole board: score 3 is the fourth row, Ann's 5. An index past the end prints an empty text.
  // The bracketed 0 beside Cat's kills is not her deaths, which are 1.
  const struct {
    const char* line;
    const char* printed;
  } cells[] = {
      {"BH.MPScoreBoard.PopulatePlayerNameCOMMIE 0", "Cat"},
      {"BH.MPScoreBoard.PopulatePlayerNameSEAL 1", "Bob"},
      {"BH.MPScoreBoard.PopulatePlayerKillsCOMMIE 0", "2 (0)"},
      {"BH.MPScoreBoard.PopulatePlayerScore 3", "5"},
      {"BH.MPScoreBoard.PopulatePlayerNameCOMMIE 2", ""},
      {"BH.MPScoreBoard.PopulatePlayerName 9", ""},
      {"BH.MPScoreBoard.PlayerSpeech_HasMic 0", "0"},
  };
  for (const auto& cell : cells) EXPECT_EQ(RunBoardLine(cell.line), cell.printed) << cell.line;
  EXPECT_TRUE(BH_Scoreboard_IsWinnerTeam(1002));
  EXPECT_FALSE(BH_Scoreboard_IsWinnerTeam(1003));
}

TEST_F(BH_ScoreboardTest, APlayerLeavingDuringPlayGivesOneLineAndItsRowGoes) {
  BH_Multiplayer_SessionStart();
  BH_Multiplayer_SetMatchState(kBHMatchInProgress);
  g_axBoardPlayers = {BoardPlayer(1000, u"Ann", 0, 0, 0), BoardPlayer(1001, u"Bob", 0, 0, 0)};
  // The first update makes both players known; the one after the removal reports Bob, and the
  // third must not report him again.
  BH_Scoreboard_Update();
  g_axBoardPlayers.pop_back();
  BH_Scoreboard_Update();
  BH_Scoreboard_Update();
  // Zero seconds pass, so the feed is brought up to date without ageing the line.
  BH_KillFeed_Update(0.0f);
  ASSERT_EQ(BH_KillFeed_Lines().size(), 1u);
  EXPECT_EQ(BH_KillFeed_Narrow(BH_KillFeed_Lines()[0].m_sText), "Bob disconnected");
  EXPECT_EQ(BoardRowGuids(), (std::vector<uint32_t>{1000}));
  // TearDown starts no new session, so the test does it here rather than leave a match in progress
  // behind.
  BH_Multiplayer_SessionStart();
}

TEST_F(BH_ScoreboardTest, TheHighlightWrapsDuringPlayAndTheStarShowsForEveryLeader) {
  // The rows come out as Bob, Ann, Cat. The highlight starts on Ann in row 1, goes up to Bob in
  // row 0, wraps up to Cat in row 2, and wraps down to Bob again.
  g_axBoardPlayers = {BoardPlayer(1000, u"Ann", 10, 0, 0, 1, true), BoardPlayer(1001, u"Bob", 10, 0, 0),
                      BoardPlayer(1002, u"Cat", 5, 0, 0)};
  BH_Scoreboard_Build(true);
  EXPECT_TRUE(BH_Scoreboard_Star()) << "tied at the top";
  ASSERT_EQ(BH_Scoreboard_RowOfPlayer(1000), 1) << "the later record (Bob) first among equals";
  EXPECT_EQ(BH_Scoreboard_Highlighted(), 1000u) << "the local player";
  EXPECT_EQ(RunBoardLine("BH.MPScoreBoard.HighlightDM 1"), "1");
  BH_Scoreboard_Move(BH_ScoreboardMove::kUp);
  EXPECT_EQ(BH_Scoreboard_Highlighted(), 1001u);
  BH_Scoreboard_Move(BH_ScoreboardMove::kUp);
  EXPECT_EQ(BH_Scoreboard_Highlighted(), 1002u) << "up from the first row wraps to the last";
  BH_Scoreboard_Move(BH_ScoreboardMove::kDown);
  EXPECT_EQ(BH_Scoreboard_Highlighted(), 1001u) << "and down from the last to the first";
  EXPECT_TRUE(BH_Scoreboard_IsWinnerFFA(1001));
  EXPECT_FALSE(BH_Scoreboard_IsWinnerFFA(1002));
  EXPECT_FALSE(BH_Scoreboard_IsWinnerFFA(4242)) << "no row, no win";
}

}  // namespace
