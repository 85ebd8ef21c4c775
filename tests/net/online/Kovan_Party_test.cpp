// The party of this process, leading on 127.0.0.1, with members played by raw party
// clients (each a TCP client of its own with an identity of its own), on a clock that
// moves only when told.
#include "engine/net/online/Kovan_Party.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/net/online/Kovan_LobbyMember.h"
#include "engine/net/online/Kovan_LobbySearch.h"
#include "engine/net/online/Kovan_TcpClient.h"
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

class Party : public RawMembersCase<RawPartyMember> {
 protected:
  // The party of one this machine forms once online services run.
  void Formed() {
    Frames(2);
    ASSERT_TRUE(PumpUntil([] { return Kovan_Party_State() == kKovanPartyStateInParty; }));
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

}  // namespace
