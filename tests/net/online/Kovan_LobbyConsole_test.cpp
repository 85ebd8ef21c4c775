// The online console entries as a menu script reads them: queries print "1", "0" or a
// name and fail on a member that is not there; registering twice adds nothing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/app/console/Kovan_Console.h"
#include "engine/app/console/Kovan_ConsoleCommand.h"
#include "engine/app/console/Kovan_ConsoleHooks.h"
#include "engine/app/console/Kovan_ConsoleLine.h"
#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/app/console/Kovan_ConsoleVar.h"
#include "engine/net/online/Kovan_Lobby.h"
#include "engine/net/online/Kovan_LobbyConsole.h"
#include "engine/net/online/Kovan_LobbySession.h"

namespace {

std::vector<std::string> g_printed;

class LobbyConsole : public ::testing::Test {
 protected:
  void SetUp() override {
    Kovan_Console_Shutdown();
    Kovan_Console_ResetHooks();
    Kovan_Console_Init();
    Kovan_Console_SetOutputRedirect([](const char16_t* text) {
      std::string narrow;
      for (; *text != 0; ++text) narrow.push_back(static_cast<char>(*text));
      g_printed.push_back(narrow);
    });
    Kovan_Lobby_RegisterConsoleCommands();
  }
  void TearDown() override {
    Kovan_Lobby_Destroy();
    Kovan_Console_Shutdown();
    Kovan_Console_ResetHooks();
  }
  static std::vector<std::string> Run(const std::string& line, bool* result = nullptr) {
    g_printed.clear();
    const std::u16string wide(line.begin(), line.end());
    bool ignored = false;
    Kovan_Console_ExecuteLine(wide.c_str(), false, false, result != nullptr ? result : &ignored, nullptr);
    return g_printed;
  }
  // A console line, what it prints and what it returns.
  struct Row {
    const char* line;
    std::vector<std::string> printed;
    bool result;
  };
  template <size_t N>
  static void ExpectRows(const Row (&rows)[N]) {
    for (const Row& row : rows) {
      bool result = !row.result;
      EXPECT_EQ(Run(row.line, &result), row.printed) << row.line;
      EXPECT_EQ(result, row.result) << row.line;
    }
  }
  static void OneTeamLobbyWithAnn() {
    auto lobby = std::make_unique<Kovan_Lobby>(4, 0, nullptr, nullptr);
    lobby->teams = 1;
    Kovan_LobbyMember ann;
    Kovan_Lobby_CopyName(u"Ann", ann.name);
    ann.memberId = 7;
    ann.ready = 1;
    uint8_t record[kKovanLobbyMemberRecordBytes];
    Kovan_LobbyMember_WriteRecord(ann, record);
    lobby->AddMember(record);
    Kovan_Lobby_Set(std::move(lobby));
  }
};

TEST_F(LobbyConsole, QueriesWithoutALobby) {
  const Row rows[] = {
      {"Kovan.Lobby.IsNull", {"1"}, true},
      {"Kovan.Lobby.IsPreGame", {"0"}, true},
      {"Kovan.Lobby.IsPlayerReady 0", {"0"}, false},
      {"Kovan.Lobby.GetPlayerName 0", {""}, false},
  };
  ExpectRows(rows);
}

TEST_F(LobbyConsole, QueriesAboutMembersAndTeams) {
  OneTeamLobbyWithAnn();
  const Row rows[] = {
      {"Kovan.Lobby.IsNull", {"0"}, true},
      {"Kovan.Lobby.GetPlayerName 0", {"Ann"}, true},
      {"Kovan.Lobby.IsPlayerReady 0", {"1"}, true},
      {"Kovan.Lobby.IsPlayerNotReady 0", {"0"}, true},
      {"Kovan.Lobby.IsPlayerHost 0", {"0"}, true},
      {"Kovan.Lobby.GetPlayerName 1", {""}, false},
      {"Kovan.Lobby.GetPlayerNameTeam0 0", {"Ann"}, true},
      {"Kovan.Lobby.GetPlayerNameTeam1 0", {""}, false},
  };
  ExpectRows(rows);
  Run("Kovan.Lobby.TogglePlayerMuted 0");
  EXPECT_EQ(Run("Kovan.Lobby.IsPlayerMuted 0"), std::vector<std::string>{"1"});
}

TEST_F(LobbyConsole, TheTeamFormsOfTheMemberQueriesAndTheListActions) {
  OneTeamLobbyWithAnn();
  const Row rows[] = {
      {"Kovan.Lobby.IsPlayerAFriendTeam0 0", {"0"}, true},
      {"Kovan.Lobby.IsPlayerTalkingTeam0 0", {"0"}, true},
      {"Kovan.Lobby.IsPlayerMutedTeam0 0", {"0"}, true},
      {"Kovan.Lobby.IsMicAttachedTeam0 0", {"0"}, true},
      {"Kovan.Lobby.DoPlayerListActionTeam0 0", {}, true},
      {"Kovan.Lobby.DoPlayerListActionTeam0 1", {"0"}, false},
      {"Kovan.Lobby.IsMicAttachedTeam1 0", {"0"}, false},
      {"Kovan.Lobby.IsPlayerAFriendTeam1 0", {"0"}, false},
      {"Kovan.Lobby.GetTeamName0 0", {""}, true},
      {"Kovan.Lobby.GetTeamName0 1", {""}, false},
      {"Kovan.Lobby.GetTeamName1 0", {""}, true},
      {"Kovan.Lobby.DoPlayerListAction 0", {}, true},
      {"Kovan.Lobby.DoPlayerListAction 3", {"0"}, false},
  };
  ExpectRows(rows);
}

TEST_F(LobbyConsole, RegisteringTwiceAddsNothingAndTheErrorCodeIsReadOnly) {
  Kovan_Lobby_RegisterConsoleCommands();
  EXPECT_TRUE(Kovan_Console_CommandExists(u"Kovan.Lobby.ToggleReady"));
  Kovan_Lobby_ClearError();
  Kovan_LobbyConsole_Refresh();
  Run("Kovan.Lobby.ErrorCode 5");
  EXPECT_EQ(Kovan_Console_GetVarIntA("Kovan.Lobby.ErrorCode"), 0);
}

// "Kovan.Lobby.CancelInvitation" drops a waiting invitation; the invitation variables
// follow the session's flags.
TEST_F(LobbyConsole, CancellingAnInvitationClearsItsFlag) {
  Kovan_LobbySessionFlags& flags = Kovan_LobbySession_Flags();
  flags.invitePending = true;
  Kovan_LobbyConsole_Refresh();
  EXPECT_TRUE(Kovan_Console_GetVarBoolA("Kovan.Lobby.InvitePending"));
  Run("Kovan.Lobby.CancelInvitation");
  EXPECT_FALSE(flags.invitePending);
  Kovan_LobbyConsole_Refresh();
  EXPECT_FALSE(Kovan_Console_GetVarBoolA("Kovan.Lobby.InvitePending"));
}

}  // namespace
