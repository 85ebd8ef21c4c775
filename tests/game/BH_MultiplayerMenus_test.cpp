// The multiplayer menus' commands driving the online lobby inside the game's own frame:
// hosting a lobby, starting its match and the hand-over to the level, and the lobby
// settings block the game writes.
#include "game/frontend/BH_MultiplayerMenus.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/app/console/Kovan_ConsoleLine.h"
#include "engine/app/console/Kovan_ConsoleVar.h"
#include "engine/core/math/Kovan_Random.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/net/Kovan_NetLinkState.h"
#include "engine/net/Kovan_NetLinks.h"
#include "engine/net/Kovan_NetModule.h"
#include "engine/net/online/Kovan_Automatch.h"
#include "engine/net/online/Kovan_Lobby.h"
#include "engine/net/online/Kovan_LobbyMessages.h"
#include "engine/net/online/Kovan_LobbySearch.h"
#include "engine/net/online/Kovan_LobbySession.h"
#include "engine/net/online/Kovan_Party.h"
#include "engine/net/online/Kovan_VoiceChat.h"
#include "game/flow/BH_GameSetup.h"
#include "platform/net/Kovan_Sockets.h"
#include "tests/game/BH_FlowTestSupport.h"

namespace {

// The numeric choices all differ, so a value written to the wrong word of the block shows up.
TEST(BH_MultiplayerMenus, TheSettingsBlockCarriesTheChoices) {
  BH_LobbyChoices choices;
  choices.map = 3;
  choices.gameType = 2;
  choices.players = 6;
  choices.timeLimit = 10;
  choices.scoreLimit = 25;
  choices.friendlyFire = true;
  choices.ranked = true;
  uint8_t block[96];
  BH_Multiplayer_WriteSettings(choices, block);
  // The block is read as 32-bit little-endian words, so word i starts at byte 4 * i.
  const auto word = [&block](int32_t i) { return Kovan_LoadLittleEndian32(block + 4 * i); };
  EXPECT_EQ(word(kBHLobbyWordMap), 3u);
  EXPECT_EQ(word(kBHLobbyWordGameType), 2u);
  EXPECT_EQ(word(kBHLobbyWordVersion), 0x10000u | Kovan_Net_NetworkVersion());
  // Two limits share one word: the time limit in the upper 16 bits and the score limit in the
  // lower 16.
  EXPECT_EQ(word(kBHLobbyWordLimits), (10u << 16) | 25u);
  EXPECT_EQ(word(kBHLobbyWordFriendlyFire), 1u);
  EXPECT_EQ(word(kBHLobbyWordPlayers), 6u);
  EXPECT_STREQ(BH_Multiplayer_GetLevelPath(1), "Envs\\M01_A1.pc");
  EXPECT_STREQ(BH_Multiplayer_GetLevelPath(2), "Envs\\M03_A1.pc");
  EXPECT_STREQ(BH_Multiplayer_GetLevelPath(3), "Envs\\M03_A2.pc");
  EXPECT_STREQ(BH_Multiplayer_GetLevelPath(6), "Envs\\M08_A1.pc");
  // 9 is no map, and the answer falls back to the path of map 1 instead of null.
  EXPECT_STREQ(BH_Multiplayer_GetLevelPath(9), "Envs\\M01_A1.pc");
}

// The host's rule for a member's requested team, over the lobby's team sizes.
TEST(BH_MultiplayerMenus, TheTeamRuleKeepsTeamsToFourAndNeverEmptiesALoneMembersTeam) {
  // Even with no lobby to count, the team number itself is checked: 0 passes and 2 does not.
  EXPECT_TRUE(BH_Multiplayer_CanJoinTeam(0)) << "no lobby";
  EXPECT_FALSE(BH_Multiplayer_CanJoinTeam(2)) << "no team";
  struct Case {
    int32_t team0, team1;
    uint8_t team;
    bool allowed;
  };
  // The one asking is taken to come from the other team. From 3 and 2, a move to team 0 makes 4
  // and 1, which is allowed. From 2 and 1 it would make 3 and 0, emptying team 1, and is refused.
  // From 0 and 1 it is allowed, as the member only swaps an empty side for another. A team of four
  // takes nobody more.
  const Case cases[] = {{0, 0, 0, true},  {0, 1, 0, true}, {1, 1, 0, false}, {2, 1, 0, false},
                        {2, 1, 1, true},  {3, 2, 0, true}, {4, 2, 0, false}, {4, 3, 1, true},
                        {3, 4, 1, false}, {1, 0, 1, true}, {1, 3, 2, false}};
  for (const Case& c : cases) {
    auto lobby = std::make_unique<Kovan_Lobby>(8, 0, nullptr, nullptr);
    lobby->teams = 2;
    uint32_t id = 1;
    // The id runs on from the first team into the second, so no two members of the lobby share
    // one.
    for (const auto& [team, count] : {std::pair{0, c.team0}, std::pair{1, c.team1}}) {
      for (int32_t i = 0; i < count; ++i, ++id) {
        Kovan_LobbyMember member;
        member.platformId.words[0] = id;
        // Each member leads a party of its own, in keeping with the party size of 1.
        member.partyLeader = member.platformId;
        member.memberId = id;
        member.team = static_cast<uint8_t>(team);
        member.partySize = 1;
        uint8_t record[kKovanLobbyMemberRecordBytes];
        // AddMember takes the packed record rather than the struct, so each member is written out
        // first.
        Kovan_LobbyMember_WriteRecord(member, record);
        ASSERT_NE(lobby->AddMember(record), nullptr);
      }
    }
    // The team rule looks at the global lobby, so this one is handed over and destroyed again
    // after the check. Each case thus counts its own members only.
    Kovan_Lobby_Set(std::move(lobby));
    EXPECT_EQ(BH_Multiplayer_CanJoinTeam(c.team), c.allowed)
        << c.team0 << " and " << c.team1 << ", to " << int(c.team);
    Kovan_Lobby_Destroy();
  }
}

class BH_MultiplayerMenusTest : public BH_FlowTest {
 protected:
  void TearDown() override {
    // The host and join screens' choices live as long as the program: back to their
    // first values.
    for (const char* line :
         {"BH.Multiplayer.Host.TimeLimit.Set 1", "BH.Multiplayer.Host.KillLimit.Set 0",
          "BH.Multiplayer.Host.NumberOfPlayers.Set 8", "BH.Multiplayer.Host.FriendlyFire.Set 1",
          "BH.Multiplayer.Host.PrivateSlots.Set 0", "BH.Multiplayer.Host.GameType.Set 1",
          "BH.Multiplayer.Host.SelectMap.Set 1", "BH.Multiplayer.Join.FriendlyFire.Set 0",
          "BH.Multiplayer.Join.NumberOfPlayers.Set 8", "BH.Multiplayer.Join.GameType.Set 0",
          "BH.Multiplayer.Join.SelectMap.Set 0", "BH.Multiplayer.GameType.Set 0", "BH.Multiplayer.MenusEnd",
          "BH.Multiplayer.LeaveLobby 0"})
      Run(line);
    Kovan_Console_SetVarInt("BH.Multiplayer.VAR.SelectedMap", 0);
    Kovan_Console_SetVarInt("BH.Multiplayer.VAR.PartyListIndex", -1);
    // Online services stop before the link state and the local port are reset, and the base
    // fixture, which the frames run on, is torn down last.
    Kovan_Online_Stop();
    Kovan_NetLink_ResetState();
    Kovan_Net_SetLocalPort(0);
    BH_Game_ResetSetup();
    BH_FlowTest::TearDown();
  }
  static bool Run(const char* line) {
    const std::string text(line);
    // Widening one char at a time is right for ASCII only, which is all that the command lines
    // here contain.
    const std::u16string wide(text.begin(), text.end());
    // Stays false unless the console reports success, so a line that it does not know counts as
    // failed.
    bool result = false;
    Kovan_Console_ExecuteLine(wide.c_str(), false, false, &result, nullptr);
    return result;
  }
  // What the line prints (its last text) and whether it succeeded.
  static std::pair<std::string, bool> Query(const char* line) {
    // Static because the print callback is a lambda without captures and can reach no ordinary
    // local. It keeps its text between calls, so it has to be cleared, or a silent line would seem
    // to print the previous answer.
    static std::u16string printed;
    printed.clear();
    const std::string text(line);
    const std::u16string wide(text.begin(), text.end());
    bool result = false;
    // Every print replaces the text, so of several only the last is returned.
    Kovan_Console_ExecuteLine(wide.c_str(), false, false, &result,
                              [](const char16_t* out) { printed = out; });
    return {std::string(printed.begin(), printed.end()), result};
  }
  // A console line, its last printed text and whether it succeeded.
  struct Answer {
    const char* line;
    std::string printed;
    bool result;
  };
  template <size_t N>
  static void ExpectAnswers(const Answer (&rows)[N]) {
    // The rows run in order on one console, and some of them change what later rows read, so
    // moving a row can change the answers expected below it.
    for (const Answer& row : rows) {
      const auto [printed, ok] = Query(row.line);
      EXPECT_EQ(printed, row.printed) << row.line;
      EXPECT_EQ(ok, row.result) << row.line;
    }
  }
  // Frames until the lobby is in the state, at most `limit`.
  void FramesUntil(int32_t state, int32_t limit = 200) {
    // Reaching the limit is not reported here. A caller that depends on the state has to check it
    // afterwards.
    for (int32_t i = 0; i < limit && Kovan_LobbySession_State() != state; ++i) {
      Frame();
      // Threads left pending by the frame are run before the next one, so that a state waiting on
      // their work can be reached.
      m_xPlatform.RunPendingThreads();
    }
  }
  // A UDP port nobody holds, for the lobby's discovery answers.
  static uint16_t FreeUdpPort() {
    const Kovan_Socket probe = Kovan_Sock_Open(Kovan_SocketKind::Udp);
    uint16_t port = 0;
    // Binding to port 0 lets the system choose a free port. Its number is read back before the
    // socket is closed to release it.
    Kovan_Sock_Bind(probe, Kovan_Net_InetAddr("127.0.0.1"), 0);
    Kovan_Sock_GetName(probe, nullptr, &port);
    Kovan_Sock_Close(probe);
    return port;
  }
  // The front end, the network link up and the multiplayer menus entered.
  void StartMenus() {
    // A failed ASSERT leaves only this function, not the test that called it. That is why each
    // test looks at HasFatalFailure() straight afterwards.
    RunToFrontEnd();
    ASSERT_TRUE(Run("BH.Multiplayer.Init 1"));
    // The link comes up over several frames, so it is given ten and then checked.
    for (int32_t i = 0; i < 10 && !Kovan_NetLink_IsConnected(); ++i) Frame();
    ASSERT_TRUE(Kovan_NetLink_IsConnected());
    // The port must be in place before MenusStart, which turns online services on.
    Kovan_Net_SetLocalPort(FreeUdpPort());
    ASSERT_TRUE(Run("BH.Multiplayer.MenusStart"));
  }
};

TEST_F(BH_MultiplayerMenusTest, AHostedLobbyStartsTheLevelOfItsMap) {
  StartMenus();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(Run("BH.Multiplayer.Host"));
  // Hosting only begins the work. The session needs frames to reach the pre-game state, from which
  // the match can be started.
  FramesUntil(kKovanLobbyStatePreGame);
  ASSERT_EQ(Kovan_LobbySession_State(), kKovanLobbyStatePreGame);
  ASSERT_EQ(Kovan_Lobby_GetMemberCount(), 1);
  ASSERT_TRUE(Run("BH.Multiplayer.StartGame"));
  FramesUntil(kKovanLobbyStateInMatch);
  EXPECT_EQ(Kovan_LobbySession_State(), kKovanLobbyStateInMatch);
  // Being in the match has to leave the game's own setup filled in as well: this machine as
  // server, the level of the chosen map, and the host's guid on the first member.
  EXPECT_TRUE(BH_Game_GetSetup().m_bServer);
  EXPECT_STREQ(BH_Game_GetLevelPath(), "Envs\\M01_A1.pc");
  EXPECT_EQ(Kovan_Lobby_GetMember(0)->playerGuid, kKovanLobbyHostGuid);
  EXPECT_EQ(Kovan_Voice_State().currentChannel, 4) << "a deathmatch speaks on channel 4";
  EXPECT_EQ(BH_Game_GetSetup().m_iChosenCharacter, 1);

  // The session's end ends the lobby.
  BH_Seams_Get().m_pxMultiplayer->SessionEnd();
  // Ending is the state at once, but the lobby goes away only as frames pass. The error code stays
  // 0, since a session that ends in the normal way is no failure.
  EXPECT_EQ(Kovan_LobbySession_State(), kKovanLobbyStateEnding);
  FramesUntil(kKovanLobbyStateNone);
  EXPECT_EQ(Kovan_LobbySession_State(), kKovanLobbyStateNone);
  EXPECT_EQ(Kovan_Lobby_Get(), nullptr);
  EXPECT_EQ(Kovan_Lobby_GetError(), 0);
}

// The host screen's choices reach the lobby it creates; the front end's table, registered
// first at start-up, holds no placeholder of the same names that would keep them.
TEST_F(BH_MultiplayerMenusTest, TheHostChoicesMakeTheLobby) {
  StartMenus();
  if (HasFatalFailure()) return;
  struct Row {
    const char* line;
    bool taken;
  };
  // Most of these numbers are positions in a list, not values: time limit 3 means 15, kill limit 4
  // means 400 and friendly fire 2 means on. The two refused lines must leave the earlier choice
  // alone, so the lobby still has 4 players and game type 1.
  const Row rows[] = {
      {"BH.Multiplayer.Host.PrivateSlots.Set 6", true},
      {"BH.Multiplayer.Host.NumberOfPlayers.Set 4", true},
      {"BH.Multiplayer.Host.NumberOfPlayers.Set 9", false},
      {"BH.Multiplayer.Host.TimeLimit.Set 3", true},
      {"BH.Multiplayer.Host.KillLimit.Set 4", true},
      {"BH.Multiplayer.Host.FriendlyFire.Set 2", true},
      {"BH.Multiplayer.Host.GameType.Set 3", false},
  };
  for (const Row& row : rows) EXPECT_EQ(Run(row.line), row.taken) << row.line;
  // The lobby exists as soon as the command returns, so its size and settings can be read without
  // running a frame.
  ASSERT_TRUE(Run("BH.Multiplayer.Host"));
  const Kovan_Lobby* lobby = Kovan_Lobby_Get();
  ASSERT_NE(lobby, nullptr);
  EXPECT_EQ(lobby->size, 4);
  EXPECT_EQ(lobby->privateSlots, 4)
      << "4 players cut 6 private slots to 3, and the lobby adds the host's own";
  const auto word = [lobby](int32_t i) { return Kovan_LoadLittleEndian32(lobby->settings + 4 * i); };
  EXPECT_EQ(word(kBHLobbyWordPlayers), 4u);
  EXPECT_EQ(word(kBHLobbyWordLimits), (15u << 16) | 400u);
  EXPECT_EQ(word(kBHLobbyWordFriendlyFire), 1u);
  EXPECT_EQ(word(kBHLobbyWordGameType), 1u);
}

// The join screen's choices become the search's filters, in their order; friendly fire
// only for a team game.
TEST_F(BH_MultiplayerMenusTest, TheJoinChoicesMakeTheSearchFilters) {
  StartMenus();
  if (HasFatalFailure()) return;
  const auto version = static_cast<int32_t>(Kovan_Net_NetworkVersion());
  struct Row {
    const char* name;
    std::vector<const char*> lines;
    std::vector<Kovan_LobbySearchFilter> filters;
  };
  // The choices carry over from row to row. The deathmatch row sets neither map nor players and
  // still expects map 3 and 4 players from the team game before it. Its friendly fire choice is
  // set too, yet gives no filter.
  const Row rows[] = {
      {"any", {}, {{kBHLobbyWordVersion, 0, version}, {kBHLobbyWordPlayers, 2, 8}}},
      {"a team game",
       {"BH.Multiplayer.Join.SelectMap.Set 3", "BH.Multiplayer.Join.GameType.Set 2",
        "BH.Multiplayer.Join.FriendlyFire.Set 2", "BH.Multiplayer.Join.NumberOfPlayers.Set 4"},
       {{kBHLobbyWordMap, 0, 3},
        {kBHLobbyWordGameType, 0, 2},
        {kBHLobbyWordVersion, 0, version},
        {kBHLobbyWordFriendlyFire, 0, 1},
        {kBHLobbyWordPlayers, 2, 4}}},
      {"deathmatch: no friendly fire filter",
       {"BH.Multiplayer.Join.GameType.Set 1", "BH.Multiplayer.Join.FriendlyFire.Set 1"},
       {{kBHLobbyWordMap, 0, 3},
        {kBHLobbyWordGameType, 0, 1},
        {kBHLobbyWordVersion, 0, version},
        {kBHLobbyWordPlayers, 2, 4}}},
  };
  for (const Row& row : rows) {
    for (const char* line : row.lines) ASSERT_TRUE(Run(line)) << line;
    Kovan_LobbySearchFilter filters[kKovanLobbySearchFilters];
    const int32_t count = BH_Multiplayer_BuildJoinFilters(filters);
    // A wrong count has to end the test here, since the loop below indexes the expected filters by
    // it.
    ASSERT_EQ(count, static_cast<int32_t>(row.filters.size())) << row.name;
    for (int32_t i = 0; i < count; ++i) {
      EXPECT_EQ(filters[i].word, row.filters[i].word) << row.name << " " << i;
      EXPECT_EQ(filters[i].comparison, row.filters[i].comparison) << row.name << " " << i;
      EXPECT_EQ(filters[i].value, row.filters[i].value) << row.name << " " << i;
    }
  }
}

// The server list comes sorted by game type, then by name: the first entry, joined once
// the search ends, is the deathmatch lobby whose name comes first.
TEST_F(BH_MultiplayerMenusTest, TheServerListIsSortedByGameTypeThenName) {
  StartMenus();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(Run("BH.Multiplayer.Join.Init"));
  ASSERT_TRUE(Run("BH.Multiplayer.Join"));
  // The search takes a few frames to start. It has to be running before results are put in by hand
  // in place of a network's answers.
  for (int32_t i = 0; i < 3; ++i) Frame();
  ASSERT_EQ(Kovan_LobbySearch_State(), kKovanSearchRunning);
  struct Listed {
    uint32_t gameType;
    const char16_t* name;
    uint32_t size;
  };
  // Each entry has its own size, which serves as its mark: the size of the lobby joined tells
  // which entry was sorted first. The team game heads the unsorted list, so joining without
  // sorting would give 2 instead of 4.
  const Listed listed[] = {{2, u"alpha", 2}, {1, u"beta", 3}, {1, u"Alpha", 4}, {1, u"alpha", 5}};
  std::vector<Kovan_LobbySearchResult> results;
  for (const Listed& entry : listed) {
    Kovan_LobbySearchResult result;
    Kovan_StoreLittleEndian32(entry.gameType, result.settings + 4 * kBHLobbyWordGameType);
    // This copy adds no terminator and takes at most 39 characters. Whatever follows the name is
    // as the result was constructed.
    std::u16string(entry.name).copy(result.description, 39);
    result.size = entry.size;
    results.push_back(result);
  }
  // The results go in before the state says complete, because the next frame acts on that state
  // and joins from the list.
  Kovan_LobbySearch_SetResults(results.data(), static_cast<int32_t>(results.size()));
  Kovan_LobbySearch_SetState(kKovanSearchComplete);
  Frame();
  ASSERT_NE(Kovan_Lobby_Get(), nullptr) << "the first entry is joined once the search ends";
  EXPECT_EQ(Kovan_Lobby_Get()->size, 4) << "deathmatch, and 'A' (0x41) before 'a' and 'b'";
}

// The party's menu entries on a party of one: not in a party of others, nothing to leave,
// the leader (row 0) never removable.
TEST_F(BH_MultiplayerMenusTest, ThePartyMenuSeesAPartyOfOne) {
  StartMenus();
  if (HasFatalFailure()) return;
  for (int32_t i = 0; i < 10 && Kovan_Party_State() != kKovanPartyStateInParty; ++i) Frame();
  ASSERT_EQ(Kovan_Party_State(), kKovanPartyStateInParty);
  // Row 0 is the leader, here the player itself, so the remove entry must answer 0 although a row
  // is selected.
  ASSERT_TRUE(Kovan_Console_SetVarInt("BH.Multiplayer.VAR.PartyListIndex", 0));
  static std::u16string printed;
  for (const char16_t* query : {u"BH.Multiplayer.IsInParty", u"BH.Multiplayer.CanLeaveParty",
                                u"BH.Multiplayer.CanRemovePartyMember", u"Kovan.Party.IsPartyLeader"}) {
    printed.clear();
    bool result = false;
    Kovan_Console_ExecuteLine(query, false, false, &result, [](const char16_t* text) { printed = text; });
    // The query starting with K asks whether the player leads the party, which is true in a party
    // of one. The others all start with B and must answer 0.
    EXPECT_EQ(printed, query[0] == u'K' ? u"1" : u"0")
        << std::string(query, query + std::char_traits<char16_t>::length(query));
  }
  // The command itself succeeds, but the leader stays: the member count is still 1 afterwards.
  ASSERT_TRUE(Run("BH.Multiplayer.RemovePartyMember"));
  EXPECT_EQ(Kovan_Party_GetMemberCount(), 1);
}

// A search's servers as the server list shows them, and the selected one's fields (numbers,
// the sample's menu text having none of these keys); the version override's effects.
TEST_F(BH_MultiplayerMenusTest, TheServerListAndTheSelectedServerAnswerTheMenus) {
  StartMenus();
  if (HasFatalFailure()) return;
  // Only the page is opened, without the Join command, so the search may finish without any lobby
  // being joined.
  ASSERT_TRUE(Run("BH.Multiplayer.Join.Init"));
  for (int32_t i = 0; i < 3; ++i) Frame();
  ASSERT_EQ(Kovan_LobbySearch_State(), kKovanSearchRunning);
  Kovan_LobbySearchResult result;
  BH_LobbyChoices choices;
  choices.map = 2;
  choices.gameType = 2;
  choices.players = 6;
  choices.timeLimit = 10;
  choices.scoreLimit = 300;
  choices.friendlyFire = true;
  BH_Multiplayer_WriteSettings(choices, result.settings);
  std::u16string(u"Alpha").copy(result.description, 39);
  // The slots include the host's own, which the menu leaves out: 3 here are shown as 2.
  result.privateSlots = 3;
  Kovan_LobbySearch_SetResults(&result, 1);
  Kovan_LobbySearch_SetState(kKovanSearchComplete);
  Frame();
  ASSERT_EQ(Kovan_LobbySession_State(), kKovanLobbyStateNone) << "nothing joined without a Join";
  // The ServerInfo entries answer for the server this variable selects, while the GetServer
  // entries take the index as their argument.
  ASSERT_TRUE(Kovan_Console_SetVarInt("BH.Multiplayer.VAR.ServerIndex", 0));
  const std::string version = std::to_string(Kovan_Net_NetworkVersion() & 0xFFFF);
  // Index 1 lies past the single result and LobbyInfo has no lobby to ask, so both fail and print
  // nothing. The override row has to stay above the second request for the name, as it is what
  // puts the version in front of it.
  const Answer rows[] = {
      {"BH.Multiplayer.GetServerIndex 0", "1", true},
      {"BH.Multiplayer.GetServerName 0", "Alpha", true},
      {"BH.Multiplayer.GetServerNumberOfPlayers 0", "1 / 6", true},
      {"BH.Multiplayer.GetServerName 1", "", false},
      {"BH.Multiplayer.ServerInfo.MapName", "2", true},
      {"BH.Multiplayer.ServerInfo.TimeLimit", "10", true},
      {"BH.Multiplayer.ServerInfo.KillLimit", "300", true},
      {"BH.Multiplayer.ServerInfo.GameType", "2", true},
      {"BH.Multiplayer.ServerInfo.GameTypeIsTDM", "1", true},
      {"BH.Multiplayer.ServerInfo.NumberOfPlayers", "1 / 6", true},
      {"BH.Multiplayer.ServerInfo.NumberOfPrivateSlots", "2", true},
      {"BH.Multiplayer.ServerInfo.FriendlyFire", "1", true},
      {"BH.Multiplayer.LobbyInfo.MapName", "", false},
      {"BH.Multiplayer.VersionOverride -1", "", true},
      {"BH.Multiplayer.GetServerName 0", "[" + version + "]Alpha", true},
      {"BH.Multiplayer.VersionOverride", "-1", true},
  };
  ExpectAnswers(rows);
  Kovan_LobbySearchFilter filters[kKovanLobbySearchFilters];
  // The override is still -1 here, and with it the join filters leave out the version word
  // altogether.
  const int32_t count = BH_Multiplayer_BuildJoinFilters(filters);
  for (int32_t i = 0; i < count; ++i) EXPECT_NE(filters[i].word, kBHLobbyWordVersion) << "any version";
  ASSERT_TRUE(Run("BH.Multiplayer.VersionOverride 77"));
  // An override above 0 replaces the whole version word, so 77 is stored without the 0x10000 bit
  // that it otherwise has.
  BH_Multiplayer_WriteSettings(BH_LobbyChoices(), result.settings);
  EXPECT_EQ(Kovan_LoadLittleEndian32(result.settings + 4 * kBHLobbyWordVersion), 77u) << "lobbies made as 77";
  // The fixture's TearDown has no line for the override, so the test puts it back itself.
  ASSERT_TRUE(Run("BH.Multiplayer.VersionOverride 0"));
}

// The hosted lobby's own fields, players and kind, and the maps a random choice may take.
TEST_F(BH_MultiplayerMenusTest, TheLobbyAnswersTheMenusAndMapsCanBeSwitchedOff) {
  StartMenus();
  if (HasFatalFailure()) return;
  // Asked before hosting, these three show what the menus answer without a lobby; the table below
  // asks them again with one.
  EXPECT_EQ(Query("BH.Multiplayer.CanPlayAgain").first, "0");
  EXPECT_EQ(Query("Kovan.Matchmaking.PrintAutomatchStatus").first, "SEARCHING\nFOR\nGAMES");
  EXPECT_EQ(Query("BH.Multiplayer.InvitationLobbyType").first, "0");
  ASSERT_TRUE(Run("BH.Multiplayer.Host"));
  FramesUntil(kKovanLobbyStatePreGame);
  // Player numbers count from 1, so index 0 prints 1, and an index with no player fails without
  // text. A map switched off prints 0 and also fails, whereas map 7 prints nothing at all. Map 3
  // is switched on again because the choice would outlast the test.
  const Answer rows[] = {
      {"BH.Multiplayer.LobbyInfo.NumberOfPlayers", "1 / 8", true},
      {"Kovan.Matchmaking.PrintAutomatchStatus", "PLAYERS: 1\nWAITING: 0", true},
      {"BH.Multiplayer.LobbyInfo.GameType", "1", true},
      {"BH.Multiplayer.InvitationLobbyType", "1", true},
      {"BH.Multiplayer.CanPlayAgain", "1", true},
      {"BH.Multiplayer.GetPlayerIndex 0", "1", true},
      {"BH.Multiplayer.GetPlayerIndex 1", "", false},
      {"BH.Multiplayer.GetPlayerIndexTeam1 0", "1", true},
      {"BH.Multiplayer.GetPlayerIndexTeam2 0", "", false},
      {"BH.Multiplayer.GetPlayerTeam", "TEAM 1", true},
      {"BH.Multiplayer.IsAvailable", "0", true},
      {"BH.Multiplayer.MapDisable 3", "", true},
      {"BH.Multiplayer.IsMapEnabled 3", "0", false},
      {"BH.Multiplayer.MapEnable 3", "", true},
      {"BH.Multiplayer.IsMapEnabled 3", "1", true},
      {"BH.Multiplayer.IsMapEnabled 7", "", false},
  };
  ExpectAnswers(rows);
}

// The game type and map being set up follow the screen the player is on; a search can be
// asked for again; leaving the lobby is remembered until cleared.
TEST_F(BH_MultiplayerMenusTest, TheSetUpFollowsTheScreenAndALeftLobbyIsRemembered) {
  StartMenus();
  if (HasFatalFailure()) return;
  // Host and join screens keep separate choices, and each Init copies its own into the shared
  // variables. The host's 2 and 4 come back after the join screen has shown 1 and 0, and the
  // refused game type 3 changes nothing. LeaveLobby reads the mark when given no argument and sets
  // it when given one.
  const Answer rows[] = {
      {"BH.Multiplayer.Host.GameType.Set 2", "", true},
      {"BH.Multiplayer.Host.SelectMap.Set 4", "", true},
      {"BH.Multiplayer.Join.GameType.Set 1", "", true},
      {"BH.Multiplayer.Host.Init", "", true},
      {"BH.Multiplayer.VAR.GameType", "BH.Multiplayer.VAR.GameType: 2", true},  // the host screen's
      {"BH.Multiplayer.Join.Init", "", true},
      {"BH.Multiplayer.VAR.IsJoining", "BH.Multiplayer.VAR.IsJoining: true", true},
      {"BH.Multiplayer.VAR.IsHosting", "BH.Multiplayer.VAR.IsHosting: false", true},
      {"BH.Multiplayer.VAR.GameType", "BH.Multiplayer.VAR.GameType: 1", true},
      {"BH.Multiplayer.VAR.SelectedMap", "BH.Multiplayer.VAR.SelectedMap: 0", true},
      {"BH.Multiplayer.Join.IsSearching", "1", true},
      {"BH.Multiplayer.Join.Refresh 1", "", true},
      {"BH.Multiplayer.Join.IsSearching", "1", true},
      {"BH.Multiplayer.GameType.Set 3", "", false},
      {"BH.Multiplayer.Host.Init", "", true},
      {"BH.Multiplayer.VAR.GameType", "BH.Multiplayer.VAR.GameType: 2", true},
      {"BH.Multiplayer.VAR.SelectedMap", "BH.Multiplayer.VAR.SelectedMap: 4", true},
      {"BH.Multiplayer.LeaveLobby", "0", true},
      {"BH.Multiplayer.LeaveLobby 1", "", true},
      {"BH.Multiplayer.LeaveLobby", "1", true},
      {"BH.Multiplayer.LeaveLobby 0", "", true},
      {"BH.Multiplayer.LeaveLobby", "0", true},
      {"BH.Multiplayer.CanInviteFriends", "", false},
      {"BH.Multiplayer.HasJoinedParty", "0", true},
      {"BH.Multiplayer.CanAutomatch", "1", true},
      {"BH.Multiplayer.CanAutomatchTDM", "1", true},
  };
  ExpectAnswers(rows);
}

// Alone in its team of a team game facing an empty other team, the host may cross over,
// and asks for the other team with that team's character.
TEST_F(BH_MultiplayerMenusTest, ALoneMemberMayChangeToTheEmptyTeam) {
  StartMenus();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(Run("BH.Multiplayer.Host.GameType.Set 2"));
  ASSERT_TRUE(Run("BH.Multiplayer.Host"));
  FramesUntil(kKovanLobbyStatePreGame);
  ASSERT_EQ(Kovan_Lobby_GetTeamCount(), 2);
  const Kovan_LobbyMember* self = Kovan_Lobby_FindLocalMember();
  ASSERT_NE(self, nullptr);
  // Taking the team from 1 gives the other team only if it is 0 or 1, so a member without a team
  // must stop the test here.
  ASSERT_LE(self->team, 1);
  const int32_t other = 1 - self->team;
  EXPECT_EQ(Query("BH.Multiplayer.TDM.CanChangeTeam").first, "1");
  EXPECT_TRUE(Kovan_Lobby_TeamChangeAllowed(static_cast<uint8_t>(other)))
      << "the menus gave the lobby their team rule";
  EXPECT_FALSE(Kovan_Lobby_TeamChangeAllowed(kKovanLobbyNoTeam));
  EXPECT_TRUE(Run("BH.Multiplayer.TDM.ChangeTeam"));
  // The command records a request. What is checked is the team asked for, not that the member has
  // already moved.
  EXPECT_EQ(Kovan_Lobby_GetTeamRequest(), other);
  EXPECT_EQ(Query("BH.Multiplayer.InvitationLobbyType").first, "2") << "a custom team game";
  ASSERT_TRUE(Run("BH.Multiplayer.HandleInvitation"));
  // Handling the invitation sets the menu's game type and map to those of the lobby, here 2 and 1.
  EXPECT_EQ(Kovan_Console_GetVarIntA("BH.Multiplayer.VAR.GameType"), 2);
  EXPECT_EQ(Kovan_Console_GetVarIntA("BH.Multiplayer.VAR.SelectedMap"), 1);
}

TEST_F(BH_MultiplayerMenusTest, TheRandomMapAvoidsTheLastGamesMap) {
  StartMenus();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(Run("BH.Multiplayer.Host"));
  FramesUntil(kKovanLobbyStatePreGame);
  ASSERT_TRUE(Run("BH.Multiplayer.StartGame"));
  // The match has to begin for map 1 to become the last map played, the one the random choice then
  // avoids.
  FramesUntil(kKovanLobbyStateInMatch);
  ASSERT_STREQ(BH_Game_GetLevelPath(), "Envs\\M01_A1.pc");
  // Resetting the global generator gives the same draws on every run. With 60 draws among five
  // maps, all five are expected to turn up.
  Kovan_Random_ResetGlobal();
  std::set<int32_t> picked;
  for (int32_t i = 0; i < 60; ++i) picked.insert(BH_Multiplayer_PickRandomMap());
  EXPECT_EQ(picked, (std::set<int32_t>{2, 3, 4, 5, 6}));
  // With 2 to 5 switched off and 1 just played, 6 is the only map left to pick.
  for (const char* line : {"BH.Multiplayer.MapDisable 2", "BH.Multiplayer.MapDisable 3",
                           "BH.Multiplayer.MapDisable 4", "BH.Multiplayer.MapDisable 5"})
    ASSERT_TRUE(Run(line));
  EXPECT_EQ(BH_Multiplayer_PickRandomMap(), 6);
  ASSERT_TRUE(Run("BH.Multiplayer.MapDisable 6"));
  // Avoiding the last map gives way when there is no other: map 1 is picked again instead of none.
  EXPECT_EQ(BH_Multiplayer_PickRandomMap(), 1) << "nothing else enabled";
  // The map switches outlast the test and TearDown does not restore them, so they are turned on
  // again here.
  for (const char* line :
       {"BH.Multiplayer.MapEnable 2", "BH.Multiplayer.MapEnable 3", "BH.Multiplayer.MapEnable 4",
        "BH.Multiplayer.MapEnable 5", "BH.Multiplayer.MapEnable 6"})
    ASSERT_TRUE(Run(line));
}

// A lobby event of 0 marks the lobby left; the error text falls back to the code; the
// error dialog ends online services and, once
// closed, clears the error; the shutdown takes the link down too.
TEST_F(BH_MultiplayerMenusTest, TheErrorDialogAndTheShutdownEndOnlineServices) {
  StartMenus();
  if (HasFatalFailure()) return;
  BH_Multiplayer_OnLobbyEvent(0);
  EXPECT_EQ(Query("BH.Multiplayer.LeaveLobby").first, "1");
  EXPECT_EQ(Query("Kovan.Lobby.PrintErrorCode").first, "ERROR CODE:  0x0 (0)")
      << "no reason text and no unknown-error text in the sample's menu table";
  ASSERT_TRUE(Run("BH.Multiplayer.ErrorDialog.Start"));
  // The dialog turns online services off but leaves the network link up, so MenusStart can bring
  // the services back without a new connection.
  EXPECT_FALSE(Kovan_Online_IsOn());
  EXPECT_TRUE(Kovan_NetLink_IsConnected()) << "the dialog keeps the link";
  ASSERT_TRUE(Run("BH.Multiplayer.ErrorDialog.End"));
  EXPECT_EQ(Kovan_Lobby_GetError(), 0);
  // Services are started again so that the shutdown has something to turn off.
  ASSERT_TRUE(Run("BH.Multiplayer.MenusStart"));
  EXPECT_TRUE(Kovan_Online_IsOn());
  ASSERT_TRUE(Run("BH.Multiplayer.ShutDown"));
  EXPECT_FALSE(Kovan_Online_IsOn());
  // The link goes down over several frames, unlike the online services, which are already off when
  // the command returns.
  for (int32_t i = 0; i < 10 && Kovan_NetLink_GetStatus() != kKovanNetLinkDisconnected; ++i) Frame();
  EXPECT_EQ(Kovan_NetLink_GetStatus(), kKovanNetLinkDisconnected);
}

// The automatch page starts automatch for a player on their own; playing again restarts
// online services with the link and the ranked choice kept.
TEST_F(BH_MultiplayerMenusTest, TheAutomatchPageStartsAutomatchAndPlayingAgainRestarts) {
  StartMenus();
  if (HasFatalFailure()) return;
  // The party is given up to ten frames to form, so that the automatch page sees a player in a
  // party of one.
  for (int32_t i = 0; i < 10 && Kovan_Party_State() != kKovanPartyStateInParty; ++i) Frame();
  ASSERT_EQ(Kovan_Automatch_State(), kKovanAutomatchIdle);
  ASSERT_TRUE(Run("BH.Multiplayer.AutomatchUpdate"));
  EXPECT_NE(Kovan_Automatch_State(), kKovanAutomatchIdle);
  // Automatch is stopped again before the ranked choice is made, and frames then run until the
  // lobby allows that choice to change.
  Kovan_Automatch_Stop(true);
  for (int32_t i = 0; i < 10 && !Kovan_Lobby_CanSetRanked(); ++i) Frame();
  Kovan_Lobby_SetRanked(true);
  // Without this check, the last one could not tell a choice that was kept from one that was never
  // made.
  ASSERT_TRUE(Kovan_Lobby_IsRanked());
  ASSERT_TRUE(Run("BH.Multiplayer.PlayingAgain"));
  EXPECT_TRUE(Kovan_Online_IsOn());
  EXPECT_TRUE(Kovan_NetLink_IsConnected());
  EXPECT_TRUE(Kovan_Lobby_IsRanked());
  // The ranked choice survives a restart of online services, so it is put back by hand for the
  // tests that follow.
  Kovan_Lobby_SetRanked(false);
}

}  // namespace
