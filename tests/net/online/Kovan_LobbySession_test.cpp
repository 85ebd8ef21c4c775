// The lobby session of this process hosting or joining, with members played by raw
// lobby clients on 127.0.0.1 (each a TCP client of its own with an identity of its
// own), on a clock that moves only when told.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/net/Kovan_NetLinkState.h"
#include "engine/net/Kovan_NetModule.h"
#include "engine/net/online/Kovan_Lobby.h"
#include "engine/net/online/Kovan_LobbyMessages.h"
#include "engine/net/online/Kovan_LobbySearch.h"
#include "engine/net/online/Kovan_LobbySession.h"
#include "engine/net/online/Kovan_OnlineStats.h"
#include "engine/net/online/Kovan_TcpClient.h"
#include "tests/net/online/Kovan_OnlineTestSupport.h"

namespace {

using namespace online_test;

// Drives the process's single lobby session through hosting, joining, starting and leaving, and
// compares its state with what the other machines heard. Most cases call Host, which creates a
// lobby and pumps it to the pre-game state, then Joined, which connects a raw member and pumps
// five frames. Each frame moves the clock 100 ms and updates the session before the raw clients,
// so frame counts stand for exact times. Member 0 is the host itself, and raw members follow in
// the order they joined. What they receive collects in heard and closedReasons, which a case
// clears when only later traffic matters.
class LobbySession : public RawMembersCase<RawMember> {
 protected:
  // The invitation case ends with the lobby ranked, while the statistics case expects its match
  // among the unranked games, so the setting must not carry over.
  void TearDown() override {
    Kovan_Lobby_SetAllowJoinInProgress(false);
    RawMembersCase::TearDown();
    Kovan_Lobby_SetRanked(false);
  }
  // Creating only begins the work: the host's own client still has to join its server, which the
  // five frames allow for. Without them a raw member could arrive before the host holds place 0.
  void Host(uint8_t size, uint8_t teams = 0) {
    const uint8_t settings[96] = {3};
    ASSERT_TRUE(Kovan_Lobby_Create(size, 0, teams, settings));
    EXPECT_EQ(Kovan_LobbySession_State(), kKovanLobbyStateCreating);
    Frames(5);
    ASSERT_EQ(Kovan_LobbySession_State(), kKovanLobbyStatePreGame);
  }
  RawMember& NewMember() {
    // The secret grows with the list, giving 0x5EC0, 0x5EC1 and so on, so no two members in the
    // list share an identity. Each member is held by pointer, which keeps earlier references valid
    // when the vector grows.
    members.push_back(std::make_unique<RawMember>(0x5EC0 + static_cast<uint32_t>(members.size())));
    return *members.back();
  }
  // Nothing here checks that the join succeeded, so refusal cases use it too and read
  // closedReasons afterwards.
  RawMember& Joined() {
    RawMember& member = NewMember();
    member.Join();
    Frames(5);
    return member;
  }
};

TEST_F(LobbySession, TheHostJoinsItsOwnLobbyFirst) {
  Host(4);
  ASSERT_EQ(Kovan_Lobby_GetMemberCount(), 1);
  const Kovan_LobbyMember* self = Kovan_Lobby_GetMember(0);
  EXPECT_TRUE(self->Has(kKovanLobbyMemberLocal));
  EXPECT_EQ(Kovan_Lobby_FindHostMember(), self);
  EXPECT_NE(self->slotKind, -1);
}

TEST_F(LobbySession, ANewcomerHearsEveryRecordItsOwnLastThenTheSettings) {
  Host(4);
  RawMember& first = Joined();
  // Type 2 is a member record and 0 the settings: the host's record, the newcomer's own, then the
  // settings. A third member therefore hears three records.
  EXPECT_EQ(first.Types(), (std::vector<uint16_t>{2, 2, 0}));
  EXPECT_EQ(first.LastRecordMemberId(), Kovan_Lobby_GetMember(1)->memberId);
  EXPECT_EQ(first.heard.back().second.size(), kKovanLobbySettingsBytes);
  // Drops what the first member heard on its own arrival, so the count below covers only the
  // second one's.
  first.heard.clear();
  RawMember& second = Joined();
  EXPECT_EQ(second.Types(), (std::vector<uint16_t>{2, 2, 2, 0}));
  EXPECT_EQ(second.LastRecordMemberId(), Kovan_Lobby_GetMember(2)->memberId);
  // The settled member hears the newcomer's record once.
  size_t records = 0;
  for (const auto& message : first.heard) records += message.first == kKovanLobbyMessageRecord;
  EXPECT_EQ(records, 1u);
  EXPECT_EQ(first.LastRecordMemberId(), Kovan_Lobby_GetMember(2)->memberId);
}

TEST_F(LobbySession, TwoStatusChangesWithinASecondMakeOneMessage) {
  Host(4);
  RawMember& member = Joined();
  // 1.2 s passes, so the first toggle is not held back by a status sent while joining.
  Frames(12);
  const auto updates = [&member] {
    size_t n = 0;
    for (const auto& message : member.heard) n += message.first == kKovanLobbyMessageUpdate;
    return n;
  };
  Kovan_Lobby_ToggleReady();
  Frames(2);
  ASSERT_EQ(updates(), 1u);  // a second had passed since the last status: at once
  member.heard.clear();
  Kovan_Lobby_ToggleReady();
  Frames(3);
  Kovan_Lobby_ToggleReady();
  Frames(5);
  // Eight frames, 800 ms, after the first update was heard, both later toggles are still held
  // back.
  EXPECT_EQ(updates(), 0u);
  Frames(10);
  // The two toggles leave as one message carrying the latest state: ready went 0, 1, 0, 1.
  EXPECT_EQ(updates(), 1u);
  EXPECT_EQ(Kovan_Lobby_FindLocalMember()->ready, 1);
}

TEST_F(LobbySession, JoinersAreRefusedWhenFullOrPlaying) {
  struct Row {
    const char* name;
    bool startFirst;
    uint32_t ownerReason;
    int32_t errorCode;
  };
  // A lobby of 2 is full with the host and one member. The running one has size 4 and a free
  // place, so only its phase can be the cause of the refusal.
  const Row rows[] = {{"full", false, 6, kKovanLobbyErrorFull}, {"running", true, 8, kKovanLobbyErrorInProgress}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Host(row.startFirst ? 4 : 2);
    Joined();
    if (row.startFirst) {
      Kovan_Lobby_SetLocalMemberGuid(kKovanLobbyHostGuid);
      Kovan_Lobby_StartGame();
      Frames(5);
      ASSERT_NE(Kovan_Lobby_Get()->phase, kKovanLobbyPhasePreGame);
    }
    RawMember& late = Joined();
    EXPECT_EQ(late.closedReasons, std::vector<uint32_t>{row.ownerReason});
    // Starts true so that the check below proves the call wrote false.
    bool hostChange = true;
    EXPECT_EQ(Kovan_Lobby_ErrorForClosed(row.ownerReason, &hostChange), row.errorCode);
    EXPECT_FALSE(hostChange);
    // The next row creates a lobby again, which is refused while one exists, so the members go and
    // the session must be back to none first.
    members.clear();
    Kovan_Lobby_Leave(0);
    Frames(5);
    ASSERT_EQ(Kovan_LobbySession_State(), kKovanLobbyStateNone);
  }
}

TEST_F(LobbySession, MessagesChangeOnlyTheSendersOwnMember) {
  Host(4);
  RawMember& a = Joined();
  Joined();
  Frames(12);
  // Byte 0 is the ready flag and byte 1 the wanted team. No member id is written, so the host has
  // to tell the sender by its connection.
  uint8_t status[kKovanLobbyStatusBytes] = {1, 2};
  ASSERT_TRUE(a.client.Send(kKovanLobbyMessageStatus, sizeof(status), status));
  Frames(2);
  EXPECT_EQ(Kovan_Lobby_GetMember(0)->ready, 0);
  EXPECT_EQ(Kovan_Lobby_GetMember(1)->ready, 1);
  EXPECT_EQ(Kovan_Lobby_GetMember(2)->ready, 0);

  // Rejoins are only for a host change; a guessed identity is refused every time.
  uint8_t rejoin[kKovanLobbyRejoinBytes] = {};
  // The identity is that of a member still connected, so even a correct guess must not take over
  // its place.
  Kovan_Online_WriteMemberId(a.Id(), rejoin);
  for (int attempt = 0; attempt < 2; ++attempt) {
    RawMember& guesser = NewMember();
    guesser.JoinWith(rejoin, sizeof(rejoin));
    Frames(5);
    EXPECT_EQ(guesser.closedReasons, std::vector<uint32_t>{3});
  }
  EXPECT_EQ(Kovan_Lobby_GetMemberCount(), 3);

  // The host's own client hears every broadcast and applies none of it.
  uint8_t removed[4];
  Kovan_StoreLittleEndian32(Kovan_Lobby_GetMember(1)->memberId, removed);
  // Handed straight to the host's client handler: the host's list is changed by its server side,
  // and a broadcast coming back must not change it a second time.
  Kovan_LobbyClient_Message(kKovanLobbyMessageRemoved, sizeof(removed), removed);
  EXPECT_EQ(Kovan_Lobby_GetMemberCount(), 3);
}

// The host moves a member to the team its status asks for only when the game's team rule
// allows it; without a rule nothing moves, and "no team" is never put to the rule.
TEST_F(LobbySession, AStatusMovesItsMemberOnlyWhereTheGamesTeamRuleAllows) {
  // The rule is passed as a plain function pointer, so its lambda can capture nothing and reaches
  // the answer and the record of calls through statics.
  static std::vector<uint8_t> asked;
  static bool answer = false;
  Host(4, 2);
  RawMember& a = Joined();
  Frames(12);
  struct Case {
    bool (*check)(uint8_t);
    bool answer;
    bool toNoTeam;
    bool moves;
  };
  const auto rule = [](uint8_t team) {
    asked.push_back(team);
    return answer;
  };
  const Case cases[] = {{nullptr, true, false, false},
                        {rule, false, false, false},
                        {rule, true, true, false},
                        {rule, true, false, true}};
  for (const Case& c : cases) {
    asked.clear();
    answer = c.answer;
    Kovan_Lobby_SetTeamCheck(c.check);
    const uint8_t before = Kovan_Lobby_GetMember(1)->team;
    // Guards the flip below: 1 - before gives the other of teams 0 and 1, and would give nonsense
    // for the "no team" value.
    ASSERT_LE(before, 1);
    const uint8_t wanted = c.toNoTeam ? kKovanLobbyNoTeam : static_cast<uint8_t>(1 - before);
    uint8_t status[kKovanLobbyStatusBytes] = {0, wanted};
    ASSERT_TRUE(a.client.Send(kKovanLobbyMessageStatus, sizeof(status), status));
    Frames(2);
    EXPECT_EQ(Kovan_Lobby_GetMember(1)->team, c.moves ? wanted : before) << "to " << int(wanted);
    // The rule is asked once, with the wanted team, even when it then says no. It is not asked at
    // all when unset or when the member wants no team.
    EXPECT_EQ(asked,
              c.check == nullptr || c.toNoTeam ? std::vector<uint8_t>{} : std::vector<uint8_t>{wanted});
  }
  // The rule is not tied to this lobby, so it is taken back before another case runs.
  Kovan_Lobby_SetTeamCheck(nullptr);
}

TEST_F(LobbySession, AMemberThatLeavesIsRemovedAndTheOthersTold) {
  Host(4);
  RawMember& a = Joined();
  RawMember& b = Joined();
  // Read before the disconnect, because afterwards index 1 no longer means this member.
  const uint32_t leaving = Kovan_Lobby_GetMember(1)->memberId;
  b.heard.clear();
  a.client.Disconnect(2);
  Frames(5);
  EXPECT_EQ(Kovan_Lobby_GetMemberCount(), 2);
  std::vector<uint32_t> removed;
  for (const auto& message : b.heard)
    if (message.first == kKovanLobbyMessageRemoved) removed.push_back(Kovan_LoadLittleEndian32(message.second.data()));
  EXPECT_EQ(removed, std::vector<uint32_t>{leaving});
}

TEST_F(LobbySession, AMemberWithoutAPlayerIsDroppedWhenTheMatchStarts) {
  Host(4);
  RawMember& a = Joined();
  // Gives the host its player but leaves the raw member without one, which is what the start then
  // waits for.
  Kovan_Lobby_SetLocalMemberGuid(kKovanLobbyHostGuid);
  Kovan_Lobby_StartGame();
  Frames(2);  // no guests reserved: the countdown does not wait
  ASSERT_EQ(Kovan_LobbySession_State(), kKovanLobbyStateSessionConnect);
  EXPECT_TRUE(Kovan_Lobby_IsGameStartReady());
  // With the two frames before, 29 s have passed and the session still waits. The next 20 frames
  // reach 31 s, past the limit, and the member without a player is closed with 3.
  Frames(288);
  EXPECT_EQ(Kovan_LobbySession_State(), kKovanLobbyStateSessionConnect);
  Frames(20);
  EXPECT_EQ(Kovan_LobbySession_State(), kKovanLobbyStateInMatch);
  EXPECT_EQ(Kovan_Lobby_GetMemberCount(), 1);
  EXPECT_EQ(a.closedReasons, std::vector<uint32_t>{3});

  // In the match a leave only notes its code.
  Kovan_Lobby_Leave(kKovanLobbyErrorTimedOut);
  EXPECT_EQ(Kovan_LobbySession_State(), kKovanLobbyStateInMatch);
  EXPECT_NE(Kovan_Lobby_Get(), nullptr);
  EXPECT_EQ(Kovan_Lobby_GetError(), kKovanLobbyErrorTimedOut);
}

// The host's started match counts as hosted and started among the unranked games, and its
// completion as completed; a match reported unfinished counts nothing more.
TEST_F(LobbySession, AMemberWithAPlayerStartsTheMatchAtOnce) {
  // A copy, whereas stats below is a reference and so shows the later counts without being fetched
  // again.
  const Kovan_OnlineStats before = Kovan_OnlineStats_Get();
  Host(4);
  RawMember& a = Joined();
  Kovan_Lobby_SetLocalMemberGuid(kKovanLobbyHostGuid);
  // With both members having players there is nothing to wait for, and the match begins within
  // three frames instead of after 30 s.
  Kovan_Lobby_SetMemberGuid(a.Id(), 1001);
  Kovan_Lobby_StartGame();
  Frames(3);
  EXPECT_EQ(Kovan_LobbySession_State(), kKovanLobbyStateInMatch);
  EXPECT_EQ(Kovan_Lobby_GetMemberCount(), 2);
  EXPECT_TRUE(Kovan_Lobby_IsInGame());
  const Kovan_OnlineStats& stats = Kovan_OnlineStats_Get();
  // Index 1 counts unranked games and index 0 ranked ones.
  EXPECT_EQ(stats.hosted[1], before.hosted[1] + 1);
  EXPECT_EQ(stats.started[1], before.started[1] + 1);
  EXPECT_EQ(stats.started[0], before.started[0]) << "not a ranked game";
  EXPECT_TRUE(Kovan_Online_StatsFlags().saveRequested);
  EXPECT_FALSE(Kovan_Lobby_ReportGameResult(true));
  EXPECT_EQ(stats.completed[1], before.completed[1] + 1);
  EXPECT_TRUE(Kovan_Lobby_ReportGameResult(false));
  EXPECT_EQ(stats.completed[1], before.completed[1] + 1);
}

TEST_F(LobbySession, StartingWithAnEmptyTeamLeavesWithOne) {
  // With two teams and only the host present, one team has nobody, and the start gives up at once
  // without a frame being pumped.
  Host(4, 2);
  Kovan_Lobby_StartGame();
  EXPECT_EQ(Kovan_LobbySession_State(), kKovanLobbyStateTerminating);
  EXPECT_EQ(Kovan_Lobby_GetError(), kKovanLobbyErrorGeneric);
  EXPECT_EQ(Kovan_Lobby_Get(), nullptr);
}

TEST_F(LobbySession, CreatingWhileALobbyRunsChangesNothing) {
  Host(4);
  const uint8_t settings[96] = {};
  EXPECT_FALSE(Kovan_Lobby_Create(2, 0, 0, settings));
  // Still 4, not the 2 just asked for: the refused call leaves the running lobby as it was.
  EXPECT_EQ(Kovan_Lobby_Get()->size, 4);
}

// A host that takes the connection and keeps it alive, but never says a word of lobby.
TEST_F(LobbySession, AJoinerWhoseHostNeverAnswersLeavesWithElevenAfterThirtySeconds) {
  RawListener silentHost;
  Kovan_LobbySearchResult result;
  result.address = kLoopback;
  result.port = silentHost.Port();
  result.size = 4;
  // Puts the listener in as search result 0, since joining goes by an index into the results.
  Kovan_LobbySearch_SetResults(&result, 1);
  Kovan_Lobby_JoinSearchResult(0);
  EXPECT_EQ(Kovan_LobbySession_State(), kKovanLobbyStateConnect);
  Frames(1);
  RawPeer host;
  host.Adopt(silentHost.Accept());
  Frames(2);
  ASSERT_FALSE(host.ReadWaiting().empty());  // the hello
  // This accepts the connection at the transport level only. The session goes on waiting for the
  // lobby's own answer.
  host.Send(Frame(kKovanTcpAccept, {}));
  // Ten frames make one second. The keep-alive each second stops the connection itself from timing
  // out, so the lobby's own wait is what ends the join.
  for (int second = 0; second < 29; ++second) {
    Frames(10);
    host.Send(Frame(kKovanTcpKeepAlive, {}));
  }
  EXPECT_EQ(Kovan_LobbySession_State(), kKovanLobbyStateAwaitAccept);
  Frames(12);
  EXPECT_EQ(Kovan_Lobby_GetError(), kKovanLobbyErrorTimedOut);
  // A host that failed this way is remembered, so later searches can mark it as failed recently.
  EXPECT_TRUE(Kovan_FailedHosts_Contains(Kovan_LobbySearch_ValueOf(result.address, result.port)));
}

// An invitation waiting while this machine hosts leaves its lobby first and joins the
// invited one once nothing is left.
TEST_F(LobbySession, AnInvitationLeavesTheLobbyFirstThenJoins) {
  Host(4);
  RawListener invitedHost;
  Kovan_LobbySearchResult invited;
  invited.address = kLoopback;
  invited.port = invitedHost.Port();
  invited.size = 6;
  invited.ranked = 1;
  Kovan_LobbySearch_AcceptInvite(invited);
  EXPECT_TRUE(Kovan_LobbySession_Flags().invitePending);
  // One frame is enough to leave the hosted lobby, and leaving for an invitation records no error.
  Frames(1);
  EXPECT_FALSE(Kovan_Lobby_IsHosting()) << "its own lobby left first";
  EXPECT_EQ(Kovan_Lobby_GetError(), 0);
  // The join starts some frames after the session reaches none; 200 frames, 20 s, bound the wait.
  for (int i = 0; i < 200 && Kovan_LobbySession_State() == kKovanLobbyStateNone; ++i) Frames(1);
  const int32_t joining = Kovan_LobbySession_State();
  // The listener never accepts, but the system may complete the connection by itself, so either
  // joining state can be seen here.
  EXPECT_TRUE(joining == kKovanLobbyStateConnect || joining == kKovanLobbyStateAwaitAccept) << joining;
  EXPECT_FALSE(Kovan_LobbySession_Flags().invitePending);
  EXPECT_TRUE(Kovan_LobbySession_Flags().invitedToGame);
  EXPECT_TRUE(Kovan_Lobby_IsRanked()) << "the invited lobby's";
  ASSERT_NE(Kovan_Lobby_Get(), nullptr);
  // 6 is the invited lobby's size; the one just left had 4.
  EXPECT_EQ(Kovan_Lobby_Get()->size, 6);
}

}  // namespace
