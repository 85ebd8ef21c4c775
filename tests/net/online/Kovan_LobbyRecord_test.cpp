// The lobby record on its host: members placed into two teams (parties kept together,
// ranked lobbies moving a solo member aside), removal renumbering the team lists, the
// host rating and the voice mute mask.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "engine/core/math/Kovan_Random.h"
#include "engine/net/online/Kovan_Lobby.h"
#include "engine/net/online/Kovan_LobbySession.h"
#include "engine/net/online/Kovan_VoiceChat.h"

namespace {

Kovan_PlatformMemberId IdOf(uint32_t n) {
  Kovan_PlatformMemberId id;
  id.words[0] = 0xA000 + n;
  id.words[2] = n;
  return id;
}

class LobbyRecord : public ::testing::Test {
 protected:
  void TearDown() override {
    Kovan_Lobby_Destroy();
    Kovan_Lobby_SetRanked(false);
    Kovan_Random_ResetGlobal();
  }
  Kovan_Lobby& Make(uint8_t size, uint8_t teams) {
    auto lobby = std::make_unique<Kovan_Lobby>(size, 0, nullptr, nullptr);
    lobby->hosting = true;
    lobby->teams = teams;
    Kovan_Lobby_Set(std::move(lobby));
    return *Kovan_Lobby_Get();
  }
  // A member of its own party (or of `leader`'s) on a team.
  static Kovan_LobbyMember* Add(Kovan_Lobby& lobby, uint32_t memberId, uint8_t team, uint32_t leader = 0,
                                uint8_t partySize = 1) {
    Kovan_LobbyMember member;
    member.platformId = IdOf(memberId);
    member.partyLeader = IdOf(leader != 0 ? leader : memberId);
    member.memberId = memberId;
    member.team = team;
    member.partySize = partySize;
    member.wantsPrivateSlot = 1;
    uint8_t record[kKovanLobbyMemberRecordBytes];
    Kovan_LobbyMember_WriteRecord(member, record);
    return lobby.AddMember(record);
  }
};

TEST_F(LobbyRecord, ASizeOfZeroMeansEightAndPrivateSlotsAreCutToTheSize) {
  const Kovan_Lobby eight(0, 3, nullptr, nullptr);
  EXPECT_EQ(eight.size, 8);
  const Kovan_Lobby small(4, 9, nullptr, nullptr);
  EXPECT_EQ(small.privateSlots, 4);
}

TEST_F(LobbyRecord, JoinersGoToTheTeamWithRoom) {
  struct Row {
    const char* name;
    int32_t team0, team1;
    std::set<uint8_t> expected;
  };
  const Row rows[] = {
      {"4 and 3: the team of 3", 4, 3, {1}},
      {"3 and 4: the team of 3", 3, 4, {0}},
      {"0 and 0: either", 0, 0, {0, 1}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Kovan_Lobby& lobby = Make(8, 2);
    uint32_t id = 1;
    for (int32_t i = 0; i < row.team0; ++i) Add(lobby, id++, 0);
    for (int32_t i = 0; i < row.team1; ++i) Add(lobby, id++, 1);
    EXPECT_TRUE(row.expected.count(lobby.ChooseJoinTeam(IdOf(99), 1, false)));
  }
}

TEST_F(LobbyRecord, EvenTeamsAreChosenBetweenAtRandom) {
  std::set<uint8_t> seen;
  for (uint32_t seed = 1; seed <= 16; ++seed) {
    Kovan_Random_Global().Seed(seed);
    Kovan_Lobby& lobby = Make(8, 2);
    for (uint32_t id = 1; id <= 6; ++id) Add(lobby, id, id <= 3 ? 0 : 1);
    seen.insert(lobby.ChooseJoinTeam(IdOf(99), 1, false));
  }
  EXPECT_EQ(seen, (std::set<uint8_t>{0, 1}));
}

TEST_F(LobbyRecord, ARankedPartyOfTwoMovesASoloMemberAside) {
  Kovan_Lobby_SetRanked(true);
  Kovan_Lobby& lobby = Make(8, 2);
  for (uint32_t id = 1; id <= 6; ++id) Add(lobby, id, id <= 3 ? 0 : 1);
  const uint8_t picked = lobby.ChooseJoinTeam(IdOf(50), 2, false);
  ASSERT_LT(picked, 2);
  EXPECT_EQ(lobby.TeamSize(picked), 2);
  EXPECT_EQ(lobby.TeamSize(1 - picked), 4);
  // The picked team's last solo member is the one that moved.
  const uint32_t moved = picked == 0 ? 3 : 6;
  EXPECT_EQ(lobby.FindByMemberId(moved)->team, 1 - picked);
}

TEST_F(LobbyRecord, ARankedPartyWithoutRoomIsRefused) {
  Kovan_Lobby_SetRanked(true);
  Kovan_Lobby& lobby = Make(8, 1);
  EXPECT_EQ(lobby.ChooseJoinTeam(IdOf(50), 2, false), kKovanLobbyNoTeam);
  EXPECT_EQ(lobby.ChooseJoinTeam(IdOf(50), 1, false), 0);
}

TEST_F(LobbyRecord, RemovingAMemberRenumbersTheTeamLists) {
  Kovan_Lobby& lobby = Make(8, 2);
  for (uint32_t id = 1; id <= 5; ++id) Add(lobby, id, id % 2 == 0 ? 1 : 0);  // indices 0 2 4 / 1 3
  Kovan_LobbyMember* removed = lobby.Member(2);
  lobby.RemoveMember(2);
  ASSERT_EQ(lobby.MemberCount(), 4);
  EXPECT_EQ(lobby.TeamSize(0), 2);
  EXPECT_EQ(lobby.TeamMember(0, 1)->memberId, 5u);  // index 4 became 3
  EXPECT_EQ(lobby.TeamMember(1, 1)->memberId, 4u);  // index 3 became 2
  // The record waits at the end for the next joiner.
  EXPECT_EQ(Add(lobby, 9, 0), removed);
}

TEST_F(LobbyRecord, TheActiveLobbyIsKnownByItsSessionId) {
  EXPECT_FALSE(Kovan_Lobby_HasId(0));
  Make(4, 0).sessionId = 77;
  EXPECT_TRUE(Kovan_Lobby_HasId(77));
  EXPECT_FALSE(Kovan_Lobby_HasId(78));
  EXPECT_EQ(Kovan_Lobby_GetActive(), Kovan_Lobby_Get());
}

TEST_F(LobbyRecord, DuplicatesAndJoinersBeyondTheSizeAreRefused) {
  Kovan_Lobby& lobby = Make(2, 0);
  EXPECT_NE(Add(lobby, 1, 0), nullptr);
  EXPECT_EQ(Add(lobby, 1, 0), nullptr);
  EXPECT_NE(Add(lobby, 2, 0), nullptr);
  EXPECT_EQ(Add(lobby, 3, 0), nullptr);
  EXPECT_EQ(lobby.MemberCount(), 2);
}

TEST_F(LobbyRecord, AReservationExpiresTwentySecondsAfterTheJoin) {
  Kovan_Lobby& lobby = Make(8, 0);
  Kovan_LobbyMember* leader = Add(lobby, 1, 0, 0, 3);
  leader->guests = 2;
  leader->joinTimeMs = 1000;
  lobby.UpdatePartySizes();
  EXPECT_EQ(leader->partySize, 3);
  EXPECT_EQ(lobby.FreePlaces(), 5);
  lobby.ExpireReservations(21000);
  EXPECT_EQ(leader->guests, 2);
  lobby.ExpireReservations(21001);
  EXPECT_EQ(leader->guests, 0);
  EXPECT_EQ(leader->partySize, 1);
}

struct FixedMetric : Kovan_HostMetric {
  explicit FixedMetric(float s) : score(s) {}
  float Score() override { return score; }
  float score;
};

TEST(HostRating, OneMetricAtHalfRatesFiveAndNoneRatesZero) {
  FixedMetric half(0.5f), broken(2.0f);
  struct Row {
    std::vector<Kovan_HostMetric*> list;
    uint8_t rating;
  };
  const Row rows[] = {{{&half, nullptr}, 5}, {{nullptr}, 0}, {{&broken, nullptr}, 0}, {{&half, &broken, nullptr}, 5}};
  for (const Row& row : rows) {
    Kovan_HostRating rating;
    rating.Attach(row.list.data());
    EXPECT_EQ(rating.rating, row.rating);
  }
}

TEST_F(LobbyRecord, TheMuteMaskFollowsTheMemberIdOrder) {
  Kovan_Voice_Init();
  Kovan_Lobby& lobby = Make(8, 0);
  Add(lobby, 7, 0);
  Add(lobby, 3, 0);
  Add(lobby, 5, 0)->Set(kKovanLobbyMemberMuted, true);
  EXPECT_EQ(Kovan_Voice_ComputeMuteMask(), 0b010u);
  Kovan_Voice_Shutdown();
}

}  // namespace

namespace {

TEST(VoiceChat, OnlyAChangedChannelMaskDirtiesTheStatus) {
  Kovan_Voice_Init();
  Kovan_LobbySession_Flags().statusDirty = false;
  EXPECT_TRUE(Kovan_Voice_SetChannelBit(0, 2));
  EXPECT_TRUE(Kovan_LobbySession_Flags().statusDirty);
  Kovan_LobbySession_Flags().statusDirty = false;
  EXPECT_FALSE(Kovan_Voice_SetChannelBit(0, 2));
  EXPECT_FALSE(Kovan_Voice_SetChannelBit(1, 2));  // only the first byte holds channels
  EXPECT_FALSE(Kovan_LobbySession_Flags().statusDirty);
  EXPECT_TRUE(Kovan_Voice_ClearChannelBit(0, 2));
  EXPECT_EQ(Kovan_Voice_State().channelMask, 0);
  Kovan_LobbySession_Flags().statusDirty = false;
  Kovan_Voice_Shutdown();
}

}  // namespace
