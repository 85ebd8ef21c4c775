// The party of this process, leading on 127.0.0.1, with members played by raw party
// clients (each a TCP client of its own with an identity of its own), on a clock that
// moves only when told.
#include "engine/net/online/Kovan_Party.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/net/online/Kovan_Lobby.h"
#include "engine/net/online/Kovan_LobbyConsole.h"
#include "engine/net/online/Kovan_LobbyMember.h"
#include "engine/net/online/Kovan_LobbySearch.h"
#include "engine/net/online/Kovan_TcpClient.h"
#include "engine/net/online/Kovan_TcpServer.h"
#include "tests/app/console/Kovan_ConsoleTestSupport.h"
#include "tests/net/online/Kovan_OnlineTestSupport.h"

namespace {

using namespace online_test;

// Another machine's party client.
class RawPartyMember : public RawLinkClient {
 public:
  explicit RawPartyMember(uint32_t secret) {
    Kovan_Party_BuildJoinRequest(request_);
    Kovan_StoreLittleEndian32(secret, request_);  // another machine's random words
  }
  void Join(size_t length = kKovanPartyJoinRequestBytes) {
    client.Connect(kLoopback, Kovan_Party_GetServerPort(), request_, length);
  }
  const std::vector<uint8_t>* Last(uint16_t type) const {
    for (auto it = heard.rbegin(); it != heard.rend(); ++it)
      if (it->first == type) return &it->second;
    return nullptr;
  }

 private:
  uint8_t request_[kKovanPartyJoinRequestBytes];
};

// Another machine leading the party this one joins: a party server of the test's own that
// accepts every request and sends the joiner the records it lists (its own first) and then
// the joiner's own, flagged as the test says.
class RawPartyLeader {
 public:
  RawPartyLeader() {
    Kovan_TcpServerEvents events;
    events.owner = this;
    events.hello = [](void* self, uint32_t id, uint16_t, const uint8_t* request) -> uint32_t {
      auto* leader = static_cast<RawPartyLeader*>(self);
      leader->joinerId = id;
      leader->joiner.platformId = Kovan_Online_ReadMemberId(request);
      leader->joiner.memberId = id;
      return 0;
    };
    events.connected = [](void* self, uint32_t id) {
      auto* leader = static_cast<RawPartyLeader*>(self);
      for (const Kovan_PartyMember& record : leader->records) leader->SendRecord(id, record);
      leader->SendRecord(id, leader->joiner);
    };
    server.SetEvents(events);
    server.Listen(kLoopback, 0);
  }
  // A member listed by this leader, its platform id made as a raw member makes its own.
  void List(uint32_t secret, uint32_t memberId, uint8_t flags) {
    Kovan_PartyMember record;
    record.platformId = Kovan_Online_GetMemberId();
    record.platformId.words[0] = secret;
    record.memberId = memberId;
    record.flags = flags;
    records.push_back(record);
  }

  // The leader's lobby for the joiner to follow.
  void SendLobby(uint16_t port) {
    Kovan_LobbySearchResult lobby;
    lobby.address = kLoopback;
    lobby.port = port;
    lobby.size = 4;
    lobby.memberCount = 1;
    uint8_t bytes[kKovanLobbySearchResultBytes];
    Kovan_LobbySearch_WriteResult(lobby, bytes);
    server.SendTo(joinerId, kKovanPartyMessageLobby, sizeof(bytes), bytes);
  }

  Kovan_TcpServer server;
  std::vector<Kovan_PartyMember> records;
  Kovan_PartyMember joiner;  // flags set by the test
  uint32_t joinerId = 0;

 private:
  void SendRecord(uint32_t id, const Kovan_PartyMember& record) {
    uint8_t bytes[kKovanPartyRecordBytes];
    Kovan_Party_WriteRecord(record, bytes);
    server.SendTo(id, kKovanPartyMessageRecord, sizeof(bytes), bytes);
  }
};

// Connecting to a lobby's host or waiting for its answer.
bool Joining() {
  const int32_t state = Kovan_LobbySession_State();
  return state == kKovanLobbyStateConnect || state == kKovanLobbyStateAwaitAccept;
}

class Party : public RawMembersCase<RawPartyMember> {
 protected:
  void TearDown() override {
    Kovan_Online_SetPartyLeaderAddress(0, 0);
    RawMembersCase::TearDown();
  }
  // Frames of the given length with the raw leader's links pumped too, until the
  // condition holds (the clock held once the frames run out).
  template <typename Condition>
  bool LeaderFramesUntil(RawPartyLeader& leader, int frames, uint32_t ms, Condition condition) {
    for (int i = 0; i < frames && !condition(); ++i) {
      Frames(1, ms);
      leader.server.Update();
    }
    return PumpUntil([&] {
      leader.server.Update();
      return condition();
    });
  }
  // This machine accepts the raw leader's invitation and is in its party.
  void JoinRawLeader(RawPartyLeader& leader) {
    Kovan_Online_SetPartyLeaderAddress(kLoopback, leader.server.GetPort());
    Kovan_Party_RequestJoin();
    const int32_t count = static_cast<int32_t>(leader.records.size()) + 1;
    ASSERT_TRUE(LeaderFramesUntil(leader, 10, 100, [&] {
      return Kovan_Party_State() == kKovanPartyStateInParty && Kovan_Party_GetMemberCount() == count;
    }));
    ASSERT_FALSE(Kovan_Party_IsLeader());
  }
  // The party of one this machine forms once online services run.
  void Formed() {
    Frames(2);
    ASSERT_TRUE(PumpUntil([] { return Kovan_Party_State() == kKovanPartyStateInParty; }));
  }
  // The listed member whose platform id a raw member made from this secret.
  static const Kovan_PartyMember* Listed(uint32_t secret) {
    for (int32_t i = 0; i < Kovan_Party_GetMemberCount(); ++i)
      if (Kovan_Party_GetMember(i)->platformId.words[0] == secret) return Kovan_Party_GetMember(i);
    return nullptr;
  }
  RawPartyMember& AddMember(uint32_t secret) {
    members.push_back(std::make_unique<RawPartyMember>(secret));
    return *members.back();
  }
};

TEST(PartyRecord, TheRecordKeepsItsFieldsAtTheirOffsets) {
  Kovan_PartyMember member;
  member.platformId.words[0] = 0x11223344u;
  member.name[0] = u'A';
  member.memberId = 0x0A0B0C0Du;
  member.flags = kKovanPartyMemberLeader | kKovanPartyMemberKey;
  member.voiceChannel = 5;
  member.optionByte = 6;
  member.dirty = true;
  uint8_t record[kKovanPartyRecordBytes];
  Kovan_Party_WriteRecord(member, record);
  EXPECT_EQ(Kovan_LoadLittleEndian32(record), 0x11223344u);
  EXPECT_EQ(record[16], 'A');
  EXPECT_EQ(record[17], 0);
  EXPECT_EQ(Kovan_LoadLittleEndian32(record + 80), 0x0A0B0C0Du);
  EXPECT_EQ(record[84], 9);
  EXPECT_EQ(record[85], 5);
  EXPECT_EQ(record[86], 6);
  record[84] = 0xFF;  // bits beyond the four flags are dropped
  const Kovan_PartyMember back = Kovan_Party_ReadRecord(record);
  EXPECT_EQ(back.memberId, member.memberId);
  EXPECT_EQ(back.flags, 0x0F);
  EXPECT_EQ(back.name[0], u'A');
  EXPECT_FALSE(back.dirty);
}

// Started online services make a party of one within a few frames: the leader, whose own
// client joined through the loopback address; leaving keeps a party of one.
TEST_F(Party, APartyOfOneFormsAtStartAndLeavingKeepsIt) {
  EXPECT_TRUE(Kovan_Party_IsOn());
  EXPECT_EQ(Kovan_Party_State(), kKovanPartyStateNone);
  Formed();
  ASSERT_EQ(Kovan_Party_GetMemberCount(), 1);
  const Kovan_PartyMember* leader = Kovan_Party_GetMember(0);
  EXPECT_TRUE(leader->Has(kKovanPartyMemberLeader));
  EXPECT_TRUE(leader->local);
  EXPECT_EQ(Kovan_Party_FindLeader(), leader);
  EXPECT_TRUE(Kovan_Party_IsLeader());
  EXPECT_TRUE(Kovan_Party_AllowsLobby());
  EXPECT_FALSE(Kovan_Party_RemoveMember(0)) << "never the leader";
  Kovan_Party_Leave();
  Frames(2);
  EXPECT_EQ(Kovan_Party_State(), kKovanPartyStateInParty);
  EXPECT_EQ(Kovan_Party_GetMemberCount(), 1);
}

// A member joins: it hears every record and, with no lobby to follow, 4097 without data;
// its status reaches everyone as a flags update, and so does a deputy; removed, it is
// closed with 3 and the others hear 4099.
TEST_F(Party, AMemberJoinsReportsItsStatusIsDeputisedAndRemoved) {
  Formed();
  RawPartyMember& member = AddMember(0xBEEF);
  member.Join();
  Frames(5);
  ASSERT_TRUE(PumpUntil([&] { return member.Types().size() == 3; }));
  ASSERT_EQ(Kovan_Party_GetMemberCount(), 2);
  EXPECT_EQ(member.Types(), (std::vector<uint16_t>{kKovanPartyMessageRecord, kKovanPartyMessageRecord,
                                                   kKovanPartyMessageLobbyLeft}));
  EXPECT_TRUE(member.Last(kKovanPartyMessageLobbyLeft)->empty());
  const uint32_t memberId = Kovan_Party_GetMember(1)->memberId;
  EXPECT_FALSE(Kovan_Party_GetMember(1)->Has(kKovanPartyMemberLeader));

  const uint8_t status[2] = {3, 1};
  member.client.Send(kKovanPartyMessageStatus, sizeof(status), status);
  Frames(4);
  ASSERT_TRUE(PumpUntil([&] { return member.Last(kKovanPartyMessageFlags) != nullptr; }));
  const std::vector<uint8_t>* flags = member.Last(kKovanPartyMessageFlags);
  ASSERT_NE(flags, nullptr);
  ASSERT_EQ(flags->size(), kKovanPartyFlagsBytes);
  EXPECT_EQ(Kovan_LoadLittleEndian32(flags->data()), memberId);
  EXPECT_EQ((*flags)[4], 2) << "the microphone bit";
  EXPECT_EQ((*flags)[5], 3);

  EXPECT_TRUE(Kovan_Party_Deputise(1));
  EXPECT_FALSE(Kovan_Party_Deputise(1)) << "already the deputy";
  EXPECT_FALSE(Kovan_Party_Deputise(0)) << "the leader";
  EXPECT_EQ(Kovan_Party_FindDeputy(false), Kovan_Party_GetMember(1));
  const size_t heard = member.heard.size();
  Frames(4);
  ASSERT_TRUE(PumpUntil([&] { return member.heard.size() > heard; }));
  EXPECT_EQ((*member.Last(kKovanPartyMessageFlags))[4], 3) << "deputy and microphone";

  EXPECT_TRUE(Kovan_Party_CanRemoveMember(1));
  EXPECT_TRUE(Kovan_Party_RemoveMember(1));
  Frames(2);
  ASSERT_TRUE(PumpUntil([&] { return Kovan_Party_GetMemberCount() == 1; }));
  EXPECT_EQ(member.closedReasons, (std::vector<uint32_t>{3}));
  EXPECT_EQ(Kovan_Party_GetMemberCount(), 1);
}

// Requests the leader refuses with 3: one of a wrong length, and any while the leader's
// own client is still joining (only the leader's connection comes first).
TEST_F(Party, TheLeaderRefusesAWrongRequestWith3) {
  Formed();
  RawPartyMember& member = AddMember(0xF00D);
  member.Join(kKovanPartyJoinRequestBytes - 1);
  Frames(5);
  ASSERT_TRUE(PumpUntil([&] { return !member.closedReasons.empty(); }));
  EXPECT_EQ(member.closedReasons, (std::vector<uint32_t>{3}));
  EXPECT_EQ(Kovan_Party_GetMemberCount(), 1);
}

// A member joining a leader whose lobby is up is sent that lobby to follow.
TEST_F(Party, AMemberJoiningALeaderInALobbyIsSentTheLobby) {
  Formed();
  const uint8_t settings[96] = {7};
  ASSERT_TRUE(Kovan_Lobby_Create(4, 0, 0, settings));
  Frames(10);
  ASSERT_EQ(Kovan_LobbySession_State(), kKovanLobbyStatePreGame);
  EXPECT_EQ(Kovan_Party_State(), kKovanPartyStateInLobby);
  EXPECT_FALSE(Kovan_Party_AllowsLobby()) << "in a lobby already";
  RawPartyMember& member = AddMember(0xCAFE);
  member.Join();
  Frames(5);
  ASSERT_TRUE(PumpUntil([&] { return member.Last(kKovanPartyMessageLobby) != nullptr; }));
  const std::vector<uint8_t>* lobby = member.Last(kKovanPartyMessageLobby);
  ASSERT_NE(lobby, nullptr);
  ASSERT_EQ(lobby->size(), kKovanLobbySearchResultBytes);
  const Kovan_LobbySearchResult result = Kovan_LobbySearch_ReadResult(lobby->data());
  EXPECT_EQ(result.port, Kovan_Lobby_GetServerPort());
  EXPECT_EQ(result.size, 4u);
  EXPECT_EQ(result.memberCount, 1u);
  EXPECT_EQ(result.settings[0], 7);
  // The leader leaving its lobby tells the member the code.
  Kovan_Lobby_Leave(0);
  ASSERT_TRUE(PumpUntil([&] { return member.Last(kKovanPartyMessageLobbyLeft) != nullptr; }));
  EXPECT_EQ(member.Last(kKovanPartyMessageLobbyLeft)->size(), 4u);
}

// The leader leaving starts a change of leader only when migration is allowed and the
// leader did not refuse this machine; a change whose new leader never appears fails, and
// the machine forms a party of its own again.
TEST_F(Party, ALeaderLeavingStartsALeaderChangeOnlyWithMigrationAndNotOnARefusal) {
  struct Row {
    bool migration;
    uint32_t reason;
    bool change;
  };
  for (const Row row : {Row{true, 2, true}, Row{true, 3, false}, Row{false, 2, false}}) {
    SCOPED_TRACE(testing::Message() << "migration " << row.migration << ", reason " << row.reason);
    Formed();
    Kovan_Party_SetMigrationAllowed(row.migration);
    RawPartyLeader leader;
    leader.List(0xA1, 900, kKovanPartyMemberLeader);
    leader.List(0xB2, 901, kKovanPartyMemberDeputy);  // the deputy: not this machine
    JoinRawLeader(leader);
    Kovan_Online_SetPartyLeaderAddress(0, 0);  // the new leader is nowhere to be found
    leader.server.Disconnect(leader.joinerId, row.reason);
    ASSERT_TRUE(PumpUntil([&] { return Kovan_Party_State() != kKovanPartyStateInParty; }));
    EXPECT_EQ(Kovan_Party_State() == kKovanPartyStateLeaderChange, row.change);
    if (row.change) {
      EXPECT_EQ(Kovan_Party_GetMemberCount(), 2) << "the old leader's record went";
      EXPECT_EQ(Kovan_Party_FindLeader(), nullptr);
      Frames(49);
      EXPECT_EQ(Kovan_Party_State(), kKovanPartyStateLeaderChange) << "within the 5 s";
      Frames(2);
      EXPECT_NE(Kovan_Party_State(), kKovanPartyStateLeaderChange);
    }
    Frames(3);
    ASSERT_TRUE(PumpUntil([&] { return Kovan_Party_State() == kKovanPartyStateInParty; }));
    EXPECT_TRUE(Kovan_Party_IsLeader()) << "a party of one again";
    EXPECT_EQ(Kovan_Party_GetMemberCount(), 1);
  }
}

// This machine, the deputy, takes the party over: it serves, a member that comes back by
// its platform id keeps its place under its new connection, one that never comes back is
// dropped after 10 s, and everyone is told the list; the party returns to where it was.
TEST_F(Party, TheDeputyTakesThePartyOverAndDropsWhoeverDoesNotComeBack) {
  Formed();
  Kovan_Party_SetMigrationAllowed(true);
  RawPartyLeader leader;
  leader.List(0xA1, 900, kKovanPartyMemberLeader);
  leader.List(0xB2, 901, 0);
  leader.List(0xC3, 902, 0);
  leader.joiner.flags = kKovanPartyMemberDeputy;
  JoinRawLeader(leader);
  leader.server.Disconnect(leader.joinerId, 2);
  ASSERT_TRUE(PumpUntil([&] { return Kovan_Party_IsLeader(); }));
  EXPECT_EQ(Kovan_Party_State(), kKovanPartyStateLeaderChange);
  EXPECT_FALSE(Kovan_Party_AllowsLobby());

  RawPartyMember& returning = AddMember(0xB2);
  returning.Join();
  ASSERT_TRUE(PumpUntil([&] { return Listed(0xB2) != nullptr && Listed(0xB2)->memberId != 0; }));
  ASSERT_EQ(Kovan_Party_GetMemberCount(), 3);
  EXPECT_NE(Kovan_Party_FindLeader(), nullptr);
  EXPECT_TRUE(Kovan_Party_FindLeader()->local) << "its own connection came first";
  EXPECT_NE(Kovan_Party_FindLeader()->memberId, 0u);
  Frames(99);
  EXPECT_EQ(Kovan_Party_State(), kKovanPartyStateLeaderChange) << "0xC3 may still come back";
  EXPECT_EQ(Kovan_Party_GetMemberCount(), 3);
  Frames(2);
  EXPECT_EQ(Kovan_Party_State(), kKovanPartyStateInParty);
  ASSERT_EQ(Kovan_Party_GetMemberCount(), 2);
  EXPECT_TRUE(Kovan_Party_AllowsLobby());
  ASSERT_NE(Listed(0xB2), nullptr);
  EXPECT_EQ(Listed(0xC3), nullptr);
  const uint32_t returnedId = Listed(0xB2)->memberId;
  ASSERT_TRUE(PumpUntil([&] { return returning.Last(kKovanPartyMessageRemoved) != nullptr; }));
  EXPECT_EQ(Kovan_LoadLittleEndian32(returning.Last(kKovanPartyMessageRemoved)->data()), 0u)
      << "whoever holds no id";
  // After the removal the list goes to everyone: its own record among them, with its new id.
  const auto ownRecordAfterRemoval = [&]() -> const std::vector<uint8_t>* {
    const std::vector<uint8_t>* found = nullptr;
    for (const auto& [type, payload] : returning.heard) {
      if (type == kKovanPartyMessageRemoved) found = nullptr;
      if (type == kKovanPartyMessageRecord && Kovan_LoadLittleEndian32(payload.data()) == 0xB2)
        found = &payload;
    }
    return found;
  };
  ASSERT_TRUE(PumpUntil([&] { return ownRecordAfterRemoval() != nullptr; }));
  EXPECT_EQ(Kovan_Party_ReadRecord(ownRecordAfterRemoval()->data()).memberId, returnedId);
}

// A member follows its leader's lobby through the invitation: it joins the lobby the leader
// sends, marked as invited; the leader leaving its lobby takes the member out of it too.
TEST_F(Party, AMemberFollowsItsLeadersLobbyAndLeavesItWithTheLeader) {
  Formed();
  RawPartyLeader leader;
  leader.List(0xA1, 900, kKovanPartyMemberLeader);
  JoinRawLeader(leader);
  RawListener lobbyHost;  // accepts and never answers: the join stays pending
  leader.SendLobby(lobbyHost.Port());
  ASSERT_TRUE(
      LeaderFramesUntil(leader, 3, 100, [] { return Kovan_LobbySession_State() != kKovanLobbyStateNone; }));
  EXPECT_TRUE(Joining()) << "the leader's lobby";
  EXPECT_EQ(Kovan_LobbySearch_GetResult(0).port, lobbyHost.Port());
  EXPECT_FALSE(Kovan_LobbySession_Flags().invitePending);
  EXPECT_TRUE(Kovan_LobbySession_Flags().invitedToGame);

  static int32_t told = -1;
  Kovan_Party_SetLobbyLeftHook([](int32_t code) { told = code; });
  uint8_t code[4];
  Kovan_StoreLittleEndian32(16, code);
  leader.server.SendTo(leader.joinerId, kKovanPartyMessageLobbyLeft, sizeof(code), code);
  ASSERT_TRUE(LeaderFramesUntil(leader, 3, 100, [] { return Kovan_Lobby_Get() == nullptr; }));
  Kovan_Party_SetLobbyLeftHook(nullptr);
  EXPECT_EQ(told, 16) << "the game is told the leader's code";
  EXPECT_FALSE(Kovan_LobbySession_Flags().invitedToGame);
  EXPECT_FALSE(Kovan_Party_IsLeader()) << "still in the leader's party";
  EXPECT_EQ(Kovan_Party_GetMemberCount(), 2);
}

// A fresh console with the online entries, its printed lines captured, for one case.
class CapturedConsole {
 public:
  CapturedConsole() {
    Kovan_Console_Shutdown();
    Kovan_Console_ResetHooks();
    Kovan_Console_Init();
    Kovan_Console_SetOutputRedirect(CapturePrinted);
    Kovan_Lobby_RegisterConsoleCommands();
  }
  ~CapturedConsole() {
    Kovan_Console_Shutdown();
    Kovan_Console_ResetHooks();
    PrintedLines().clear();
  }
  // What the line prints and whether it succeeded.
  std::pair<std::vector<std::string>, bool> Run(const char* line) {
    TakePrinted();
    bool result = false;
    Kovan_Console_ExecuteLine(Wide(line).c_str(), false, false, &result, nullptr);
    return {TakePrinted(), result};
  }
};

// The menus' party entries on a leader with one member who has a microphone.
TEST_F(Party, TheConsoleEntriesAnswerForTheLeaderAndItsMember) {
  Formed();
  RawPartyMember& member = AddMember(0xBEEF);
  member.Join();
  Frames(5);
  ASSERT_TRUE(PumpUntil([] { return Kovan_Party_GetMemberCount() == 2; }));
  const uint8_t status[2] = {0, 1};
  member.client.Send(kKovanPartyMessageStatus, sizeof(status), status);
  ASSERT_TRUE(PumpUntil([] { return Kovan_Party_GetMember(1)->Has(kKovanPartyMemberMicrophone); }));
  CapturedConsole console;
  using Lines = std::vector<std::string>;
  const struct {
    const char* line;
    Lines printed;
    bool result;
  } rows[] = {
      {"Kovan.Party.GetNumPlayers", {"2"}, true},
      {"Kovan.Party.IsPartyLeader", {"1"}, true},
      {"Kovan.Party.IsCreating", {"0"}, true},
      {"Kovan.Party.IsJoining", {"0"}, true},
      {"Kovan.Party.IsMigrating", {"0"}, true},
      {"Kovan.Party.GetPlayerIsLeader 0", {"1"}, true},
      {"Kovan.Party.GetPlayerIsLeader 1", {"0"}, true},
      {"Kovan.Party.GetPlayerIsDeputy 1", {"1"}, true},  // the smallest id among the others
      {"Kovan.Party.GetPlayerIsDeputy 0", {"0"}, true},
      {"Kovan.Party.PlayerHasMic 1", {"1"}, true},
      {"Kovan.Party.PlayerHasMic 0", {"0"}, true},
      {"Kovan.Party.PlayerIsTalking 1", {"0"}, true},
      {"Kovan.Party.PlayerIsMuted 1", {"0"}, true},
      {"Kovan.Party.GetPlayerIsLeader 2", {"0"}, false},
      {"Kovan.Party.PrintPlayerName 2", {}, false},
      {"Kovan.Party.DoPlayerListAction 1", {}, true},
      {"Kovan.Party.DoPlayerListAction 2", {}, false},
      {"Kovan.Party.LeaveParty", {}, false},  // a leader keeps its party
      {"Kovan.Party.RemovePlayer 0", {}, false},
      {"Kovan.Party.DeputisePlayer 1", {}, true},
      {"Kovan.Party.DeputisePlayer 1", {}, false},
  };
  for (const auto& row : rows) {
    const auto [printed, result] = console.Run(row.line);
    EXPECT_EQ(printed, row.printed) << row.line;
    EXPECT_EQ(result, row.result) << row.line;
  }
  EXPECT_EQ(console.Run("Kovan.Party.PrintPlayerName 0").first.size(), 1u);
  EXPECT_TRUE(console.Run("Kovan.Party.RemovePlayer 1").second);
  ASSERT_TRUE(PumpUntil([] { return Kovan_Party_GetMemberCount() == 1; }));
}

}  // namespace
