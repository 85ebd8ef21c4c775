// A lobby whose host goes: this process is one of its members, the first host and the
// other members are raw TCP peers on 127.0.0.1, on a clock that moves only when told.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/net/Kovan_NetDiscovery.h"
#include "engine/net/Kovan_NetModule.h"
#include "engine/net/Kovan_NetPacket.h"
#include "engine/net/online/Kovan_HostRating.h"
#include "engine/net/online/Kovan_Lobby.h"
#include "engine/net/online/Kovan_LobbyHostChange.h"
#include "engine/net/online/Kovan_LobbySearch.h"
#include "engine/net/online/Kovan_TcpServer.h"
#include "tests/net/online/Kovan_OnlineTestSupport.h"

namespace {

using namespace online_test;

constexpr uint32_t kSessionId = 0x51E55101;
constexpr uint8_t kSize = 4;

struct FixedMetric : Kovan_HostMetric {
  float Score() override { return 0.5f; }
};

// A lobby host on another machine (the first one, or the one the lobby is handed to): a
// lobby server of its own that takes this machine's join or rejoin and tells it who is in
// the lobby.
class OtherHost {
 public:
  OtherHost() {
    Kovan_TcpServerEvents events;
    events.owner = this;
    events.hello = [](void* self, uint32_t id, uint16_t length, const uint8_t*) -> uint32_t {
      static_cast<OtherHost*>(self)->joiner = id;
      static_cast<OtherHost*>(self)->helloLength = length;
      return 0;
    };
    server.SetEvents(events);
  }
  // The first member is the old host's own.
  void Tell(const std::vector<Kovan_LobbyMember>& lobbyMembers) {
    uint8_t record[kKovanLobbyMemberRecordBytes];
    for (const Kovan_LobbyMember& member : lobbyMembers) {
      Kovan_LobbyMember_WriteRecord(member, record);
      server.SendTo(joiner, kKovanLobbyMessageRecord, sizeof(record), record);
    }
    uint8_t settings[kKovanLobbySettingsBytes] = {};
    Kovan_StoreLittleEndian32(kSessionId, settings);
    Kovan_StoreLittleEndian32(lobbyMembers[0].memberId, settings + 4);
    settings[9] = kSize;
    settings[11] = 2;
    server.SendTo(joiner, kKovanLobbyMessageSettings, sizeof(settings), settings);
  }

  Kovan_TcpServer server;
  uint32_t joiner = 0;
  uint16_t helloLength = 0;
};

Kovan_LobbyMember MemberOf(const Kovan_PlatformMemberId& id, uint32_t memberId, int8_t rating, uint8_t team) {
  Kovan_LobbyMember member;
  member.platformId = id;
  member.slotKind = 1;
  member.memberId = memberId;
  member.hostRating = rating;
  member.team = team;
  member.partySize = 1;
  return member;
}

class LobbyHostChange : public RawMembersCase<RawMember> {
 protected:
  void SetUp() override {
    RawMembersCase::SetUp();
    // The new host is looked for on this machine alone.
    Kovan_NetDiscovery_SetEnumerationTarget(kLoopback, 1);
  }
  void TearDown() override {
    Kovan_NetDiscovery_SetEnumerationTarget(kKovanBroadcastAddress, 0);
    RawMembersCase::TearDown();
  }
  template <typename Condition>
  bool Pump(Condition condition) {
    return PumpUntil([&] {
      oldHost.server.Update();
      return condition();
    });
  }
  // This machine (rated localRating) joins the old host's lobby, whose other members are
  // b (rated 6, a party of two with one guest still on the way) and c (rated 1).
  void JoinOldHostsLobby(int8_t localRating, bool withMetrics) {
    ASSERT_TRUE(oldHost.server.Listen(kLoopback, 0));
    if (withMetrics) Kovan_Lobby_SetHostMetrics(metricList);
    Kovan_LobbySearchResult result;
    result.address = kLoopback;
    result.port = oldHost.server.GetPort();
    result.size = kSize;
    Kovan_LobbySearch_SetResults(&result, 1);
    Kovan_Lobby_JoinSearchResult(0);
    ASSERT_TRUE(Pump([&] { return oldHost.joiner != 0; }));
    b = NewMember(0xB0B);
    c = NewMember(0xC0C);
    // Connection ids keep rising from server to server: the others' stand beside this one's.
    const uint32_t joiner = oldHost.joiner;
    Kovan_LobbyMember withGuest = MemberOf(b->Id(), joiner + 2, 6, 0);
    withGuest.guests = 1;
    withGuest.partySize = 2;
    oldHost.Tell({MemberOf(RawMember(0x01D).Id(), joiner + 1, 9, 0), withGuest,
                  MemberOf(Kovan_Online_GetMemberId(), joiner, localRating, 1), MemberOf(c->Id(), joiner + 3, 1, 1)});
    ASSERT_TRUE(Pump([] { return Kovan_LobbySession_State() == kKovanLobbyStatePreGame; }));
    ASSERT_TRUE(Pump([] { return Kovan_Lobby_GetMemberCount() == 4; }));
  }
  RawMember* NewMember(uint32_t secret) {
    members.push_back(std::make_unique<RawMember>(secret));
    return members.back().get();
  }
  void OldHostLeaves() {
    oldHost.server.CloseAll();
    ASSERT_TRUE(Pump([] { return Kovan_LobbySession_State() != kKovanLobbyStatePreGame; }));
  }
  // The lobby's new host answers this machine's search for the lobby's session id.
  static void NewHostAnswers(uint16_t lobbyPort) {
    uint8_t reply[1024];
    const size_t size = Kovan_NetDiscovery_BuildHostReply(reply, sizeof(reply), kLoopback, 1);
    ASSERT_NE(size, 0u);
    Kovan_StoreLittleEndian32(kSessionId, reply + 12);
    Kovan_Net_Store16(lobbyPort, reply + 86);
    Kovan_Net_SealDatagram(reply, size, 0);
    Kovan_NetDiscovery_HandleHostReply(kLoopback, 2, reply, size);
  }
  static bool Closed(const RawMember* member) { return !member->closedReasons.empty(); }

  OtherHost oldHost;
  FixedMetric metric;
  Kovan_HostMetric* metricList[2] = {&metric, nullptr};
  RawMember* b = nullptr;
  RawMember* c = nullptr;
};

TEST_F(LobbyHostChange, TheBestRatedMemberTakesTheLobbyOverAndTheOthersRejoinIt) {
  JoinOldHostsLobby(7, true);
  OldHostLeaves();
  EXPECT_EQ(Kovan_LobbySession_State(), kKovanLobbyStateMigratePreGame);
  EXPECT_TRUE(Kovan_Lobby_IsHosting());
  // The old host's member is gone, the lobby is advertised under its own session id.
  EXPECT_EQ(Kovan_Net_SessionId(), kSessionId);
  ASSERT_EQ(Kovan_Lobby_GetMemberCount(), 3);
  ASSERT_TRUE(Pump([] { return Kovan_Lobby_FindLocalMember()->memberId != 0; }));
  EXPECT_EQ(Kovan_Lobby_Get()->hostMemberId, static_cast<int32_t>(Kovan_Lobby_FindLocalMember()->memberId));

  RawMember* guesser = NewMember(0x6E55);
  guesser->Rejoin();
  ASSERT_TRUE(Pump([&] { return Closed(guesser); }));
  EXPECT_EQ(guesser->closedReasons[0], kKovanLobbyRefused);
  b->Rejoin();
  ASSERT_TRUE(Pump([&] { return b->client.GetState() == kKovanTcpClientConnected; }));
  const Kovan_LobbyMember* back = Kovan_Lobby_Get()->FindByPlatformId(b->Id());
  ASSERT_NE(back, nullptr);
  EXPECT_NE(back->memberId, 0u);
  EXPECT_EQ(back->team, 0);
  EXPECT_EQ(back->guests, 1);
  EXPECT_EQ(back->partySize, 2);
  // Once back, the member's identity is taken: a second claim on it is a guess.
  RawMember* impostor = NewMember(0xB0B);
  impostor->Rejoin();
  ASSERT_TRUE(Pump([&] { return Closed(impostor); }));
  EXPECT_EQ(impostor->closedReasons[0], kKovanLobbyRefused);

  // c never comes back: it is dropped after 20 s and the lobby goes on without it.
  EXPECT_EQ(Kovan_LobbySession_State(), kKovanLobbyStateMigratePreGame);
  Frames(201);
  EXPECT_EQ(Kovan_LobbySession_State(), kKovanLobbyStatePreGame);
  EXPECT_EQ(Kovan_Lobby_Get()->FindByPlatformId(c->Id()), nullptr);
  EXPECT_EQ(Kovan_Lobby_GetMemberCount(), 2);
  EXPECT_EQ(Kovan_Lobby_GetTeamSize(0), 1);
  EXPECT_EQ(Kovan_Lobby_GetTeamSize(1), 1);
  // Every member came back new: the rejoined one hears its own record and the settings,
  // then the host's record as every other member's arrival.
  ASSERT_TRUE(Pump([&] { return b->Types().size() >= 3; }));
  EXPECT_EQ(b->Types(), (std::vector<uint16_t>{2, 0, 2}));
  EXPECT_EQ(b->LastRecordMemberId(), Kovan_Lobby_FindLocalMember()->memberId);
}

// The old host goes; what this machine does depends on the metric list and its rating.
TEST_F(LobbyHostChange, AMemberNotChosenLooksForTheNewHostAndLeavesWithTwoWhenNoneAppears) {
  struct Row {
    bool withMetrics;
    bool keepsLobby;
    int32_t errorAfterLoss;
  };
  const Row rows[] = {
      {false, false, kKovanLobbyErrorLostHost},
      {true, true, kKovanLobbyErrorNone},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.withMetrics);
    JoinOldHostsLobby(2, row.withMetrics);
    OldHostLeaves();
    EXPECT_EQ(Kovan_Lobby_Get() != nullptr, row.keepsLobby);
    EXPECT_EQ(Kovan_Lobby_GetError(), row.errorAfterLoss);
    EXPECT_FALSE(Kovan_Lobby_IsHosting());
    if (row.withMetrics) {
      EXPECT_EQ(Kovan_LobbySession_State(), kKovanLobbyStateMigratePreGame);
      EXPECT_EQ(Kovan_Lobby_GetMemberCount(), 3);
      EXPECT_EQ(Kovan_LobbyHostChange_Role(), kKovanLobbyRoleNone);
      EXPECT_EQ(Kovan_LobbyHostChange_Stage(), kKovanLobbyReconnectConnecting);
      Frames(295);
      EXPECT_EQ(Kovan_LobbySession_State(), kKovanLobbyStateMigratePreGame);
      Frames(10);
      EXPECT_EQ(Kovan_Lobby_GetError(), kKovanLobbyErrorLostHost);
    }
    ASSERT_TRUE(Pump([] { return Kovan_LobbySession_State() == kKovanLobbyStateNone; }));
    Kovan_Lobby_SetHostMetrics(nullptr);
    oldHost.joiner = 0;
    members.clear();
  }
}

// b rates best and hosts next: this machine finds it by the lobby's session id and rejoins.
TEST_F(LobbyHostChange, AMemberRejoinsTheNewHostItFindsAndKeepsWhoeverCameBack) {
  JoinOldHostsLobby(2, true);
  OldHostLeaves();
  OtherHost newHost;
  ASSERT_TRUE(newHost.server.Listen(kLoopback, 0));
  Frames(3);
  EXPECT_EQ(Kovan_LobbyHostChange_Stage(), kKovanLobbyReconnectConnecting);
  NewHostAnswers(newHost.server.GetPort());
  ASSERT_TRUE(Pump([&] {
    newHost.server.Update();
    return newHost.joiner != 0;
  }));
  EXPECT_EQ(newHost.helloLength, kKovanLobbyRejoinBytes);
  EXPECT_EQ(Kovan_LobbyHostChange_Stage(), kKovanLobbyReconnectWaiting);
  // c has not reached the new host: its record does not come, and it goes.
  const uint32_t joiner = newHost.joiner;
  Kovan_LobbyMember withGuest = MemberOf(b->Id(), joiner + 1, 6, 0);
  withGuest.guests = 1;
  withGuest.partySize = 2;
  newHost.Tell({withGuest, MemberOf(Kovan_Online_GetMemberId(), joiner, 2, 1)});
  ASSERT_TRUE(Pump([&] {
    newHost.server.Update();
    return Kovan_LobbySession_State() == kKovanLobbyStatePreGame;
  }));
  EXPECT_FALSE(Kovan_Lobby_IsHosting());
  EXPECT_EQ(Kovan_Lobby_GetError(), kKovanLobbyErrorNone);
  EXPECT_EQ(Kovan_Lobby_GetMemberCount(), 2);
  EXPECT_EQ(Kovan_Lobby_Get()->FindByPlatformId(c->Id()), nullptr);
  EXPECT_EQ(Kovan_Lobby_FindHostMember(), Kovan_Lobby_Get()->FindByPlatformId(b->Id()));
  EXPECT_EQ(Kovan_Lobby_FindLocalMember()->memberId, joiner);
  EXPECT_EQ(Kovan_Lobby_FindLocalMember()->team, 1);
}

// This machine hosts and starts the match; a member rated above it takes the lobby first.
TEST_F(LobbyHostChange, AHostRatedBelowAMemberHandsTheLobbyOnAndStopsServing) {
  struct Row {
    uint8_t memberRating;
    bool handsOver;
  };
  const Row rows[] = {{3, false}, {9, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.memberRating);
    Kovan_Lobby_SetHostMetrics(metricList);  // rates this machine 5
    const uint8_t settings[96] = {};
    ASSERT_TRUE(Kovan_Lobby_Create(kSize, 0, 0, settings));
    Frames(5);
    RawMember* member = NewMember(0xD0D);
    member->RateAs(row.memberRating);
    member->Join();
    ASSERT_TRUE(Pump([] { return Kovan_Lobby_GetMemberCount() == 2; }));
    Kovan_Lobby_StartGame();
    Frames(2);  // no guests on their way: the countdown ends at once
    if (!row.handsOver) {
      EXPECT_EQ(Kovan_LobbySession_State(), kKovanLobbyStateSessionConnect);
      EXPECT_TRUE(Kovan_Lobby_IsHosting());
    } else {
      EXPECT_EQ(Kovan_LobbySession_State(), kKovanLobbyStateMigrateBefore);
      EXPECT_EQ(Kovan_LobbyHostChange_Role(), kKovanLobbyRoleStoppingHost);
      // The members hear the hand-over in the settings' phase.
      ASSERT_TRUE(Pump([&] { return !member->heard.empty() && member->heard.back().second[8] == 1; }));
      member->client.Disconnect(2);
      ASSERT_TRUE(Pump([] { return !Kovan_Lobby_IsHosting(); }));
      EXPECT_FALSE(Kovan_Lobby_Get()->hosting);
      EXPECT_EQ(Kovan_LobbyHostChange_Stage(), kKovanLobbyReconnectConnecting);
      // No new host answers for the lobby's session id.
      Frames(310);
      EXPECT_EQ(Kovan_Lobby_GetError(), kKovanLobbyErrorTimedOut);
    }
    Kovan_Lobby_Leave(0);
    ASSERT_TRUE(Pump([] { return Kovan_LobbySession_State() == kKovanLobbyStateNone; }));
    Kovan_Lobby_SetHostMetrics(nullptr);
    members.clear();
  }
}

}  // namespace
