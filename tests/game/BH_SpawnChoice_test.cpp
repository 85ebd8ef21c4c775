// The host's choice of a spawn point for a player's character, on hand-made point sets
// and characters, and the player slots that the lobby's member lists give.

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/math/Kovan_Random.h"
#include "game/flow/BH_GameSetup.h"
#include "game/multiplayer/BH_MatchCore.h"
#include "game/multiplayer/BH_PlayerSlots.h"
#include "game/multiplayer/BH_SpawnChoice.h"

namespace {

// Lays points and characters out along the x axis, so every distance is a difference of two x
// values that can be checked by hand. The spawn tests fill the shared spawn sets in SetUp and
// clear them in TearDown; a test that needs other points builds its own first. Two choosers are
// then asked over those sets: one for the point farthest from other live characters, one that
// weighs team mates against opponents. The slot tests install a lobby owned by their fixture,
// whose member list and the module's running counters decide which slot a player gets.
BH_TaggedSpawnPoint TaggedPoint(uint32_t guid, float x, bool seal, bool communist,
                                bool hasProperties = true) {
  BH_TaggedSpawnPoint point;
  point.m_xPoint.m_uGuid = guid;
  point.m_xPoint.m_xPosition = {x, 0.0f, 0.0f};
  point.m_bHasProperties = hasProperties;
  point.m_bSeal = seal;
  point.m_bCommunist = communist;
  return point;
}

BH_SpawnCharacter SpawnCharacterAt(uint32_t guid, float x, int32_t team, bool alive = true) {
  return {guid, {x, 0.0f, 0.0f}, team, alive};
}

// Keeps the set's own order, so comparing the result checks the order of the points as well as
// which ones are in.
std::vector<uint32_t> SetGuids(BH_SpawnSetIndex set) {
  std::vector<uint32_t> guids;
  for (const BH_SpawnPoint& point : BH_SpawnSets_Get(set)) guids.push_back(point.m_uGuid);
  return guids;
}

class BH_SpawnChoiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Seal points at x 0 and 10, communist points at 100 and 110.
    BH_SpawnSets_BuildFrom({TaggedPoint(1, 0.0f, true, false), TaggedPoint(2, 10.0f, true, false),
                            TaggedPoint(3, 100.0f, false, true), TaggedPoint(4, 110.0f, false, true)});
  }
  void TearDown() override { BH_SpawnSets_Clear(); }
};

// A point joins a team's set when it carries that team's tag alone: 1 is tagged seal and goes to
// team 1, 4 is tagged communist and goes to team 2. Points 2 (both tags) and 3 (neither) stay out
// of both sets, while 5, which has no properties at all, joins both.
TEST_F(BH_SpawnChoiceTest, APointTaggedForBothTeamsOrForNeitherIsOnlyAmongAllPoints) {
  BH_SpawnSets_BuildFrom({TaggedPoint(1, 0.0f, true, false), TaggedPoint(2, 1.0f, true, true),
                          TaggedPoint(3, 2.0f, false, false), TaggedPoint(4, 3.0f, false, true),
                          TaggedPoint(5, 4.0f, false, false, false)});
  EXPECT_EQ(SetGuids(kBHSpawnTeam1), (std::vector<uint32_t>{1, 5}));
  EXPECT_EQ(SetGuids(kBHSpawnTeam2), (std::vector<uint32_t>{4, 5}))
      << "a point without properties is everyone's";
  EXPECT_EQ(SetGuids(kBHSpawnAll), (std::vector<uint32_t>{1, 2, 3, 4, 5}));
}

TEST_F(BH_SpawnChoiceTest, TheFarthestPointFromTheOneOtherLiveCharacterWins) {
  struct Case {
    const char* name;
    std::vector<BH_SpawnCharacter> characters;
    uint32_t excluded;
    uint32_t expected;
  };
  // With the other character at 5 the points lie 5, 5, 95 and 105 away, so point 4 wins; at 105
  // they lie 105, 95, 5 and 5 away, so point 1 does. The last two cases place someone at both
  // ends, and the answer is 4 only if the one at 105 is left out.
  const Case cases[] = {
      {"one other near the seal points", {SpawnCharacterAt(10, 5.0f, 1)}, 999, 4},
      {"one other near the communist points", {SpawnCharacterAt(10, 105.0f, 2)}, 999, 1},
      {"the excluded one does not count",
       {SpawnCharacterAt(10, 105.0f, 2), SpawnCharacterAt(11, 5.0f, 1)},
       10,
       4},
      {"a dead one does not count",
       {SpawnCharacterAt(10, 105.0f, 2, false), SpawnCharacterAt(11, 5.0f, 1)},
       999,
       4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Respawn type 2 searches all four points. The character's team plays no part here: in the
    // first case the one to keep away from is on team 1, the same team that is asking.
    const auto point = BH_Spawn_FarthestFromOthers(1, false, c.excluded, c.characters, 2);
    ASSERT_TRUE(point.has_value());
    EXPECT_EQ(point->m_uGuid, c.expected);
  }
}

TEST_F(BH_SpawnChoiceTest, EveryPointOccupiedStillGivesAPointOfTheSet) {
  // Each point has a live character at most one unit away, so no free point is left and the
  // choosers must fall back on an occupied one.
  const std::vector<BH_SpawnCharacter> everywhere = {
      SpawnCharacterAt(10, 0.5f, 1), SpawnCharacterAt(11, 10.0f, 1), SpawnCharacterAt(12, 101.0f, 2),
      SpawnCharacterAt(13, 110.0f, 2)};
  for (bool weighted : {false, true}) {
    SCOPED_TRACE(weighted ? "team weighted" : "farthest");
    // Both calls ask by team with type 0, so even the fallback has to stay within points 3 and 4.
    const auto point = weighted ? BH_Spawn_TeamWeighted(2, true, everywhere, 0)
                                : BH_Spawn_FarthestFromOthers(2, true, 999, everywhere, 0);
    ASSERT_TRUE(point.has_value());
    EXPECT_TRUE(point->m_uGuid == 3 || point->m_uGuid == 4) << "team 2's set";
  }
}

// The score is twice the distance to the opponent less the distance to the team mate. Point 1 gets
// 2 x 60 - 8 = 112, point 3 gets 2 x 40 - 92 = -12 and point 4 gets 2 x 50 - 102 = -2.
TEST_F(BH_SpawnChoiceTest, TeamWeightedPicksNearTheTeamAndFarFromTheOthers) {
  const std::vector<BH_SpawnCharacter> characters = {SpawnCharacterAt(10, 8.0f, 1),
                                                     SpawnCharacterAt(11, 60.0f, 2)};
  const auto point = BH_Spawn_TeamWeighted(1, false, characters, 0);
  ASSERT_TRUE(point.has_value());
  EXPECT_EQ(point->m_uGuid, 1u) << "point 2 is taken; 2 x 60 - 8 beats the others";
}

TEST_F(BH_SpawnChoiceTest, OnlyTeamMatesAliveGiveARandomFreePoint) {
  // The opponent at 150 is dead, so there is nobody to keep away from and the choice becomes a
  // random draw.
  const std::vector<BH_SpawnCharacter> mates = {SpawnCharacterAt(10, 0.0f, 1),
                                                SpawnCharacterAt(11, 150.0f, 2, false)};
  const Kovan_Random saved = Kovan_Random_Global();
  Kovan_Random_Global() = Kovan_Random(7, 9);
  // The copy starts in the same state as the global generator, so its next number is the one the
  // chooser draws. This holds only while the chooser's pick uses the first number it takes.
  Kovan_Random copy = Kovan_Random_Global();
  const auto point = BH_Spawn_TeamWeighted(1, false, mates, 0);
  // Put back before the first assertion, because a failed ASSERT leaves the test at once and later
  // tests would then run on the seeded generator.
  Kovan_Random_Global() = saved;
  ASSERT_TRUE(point.has_value());
  // The free points, last first: 4, 3, 2 (point 1 is taken).
  const uint32_t expected[] = {4, 3, 2};
  EXPECT_EQ(point->m_uGuid, expected[copy.Next() % 3]);
}

// The call asks by team, yet type 2 overrides that: the character at 1 is 109 away from point 4,
// which wins for team 1 as well as for team 2.
TEST_F(BH_SpawnChoiceTest, RespawnTypeTwoNeverUsesTheTeamSets) {
  const std::vector<BH_SpawnCharacter> nearSeal = {SpawnCharacterAt(10, 1.0f, 2)};
  for (int32_t team : {1, 2}) {
    const auto point = BH_Spawn_FarthestFromOthers(team, true, 999, nearSeal, 2);
    ASSERT_TRUE(point.has_value());
    EXPECT_EQ(point->m_uGuid, 4u) << "team " << team << ": over all points";
  }
  // Within team 1's set, point 1 is 1 away from the character and point 2 is 9 away.
  const auto teamSet = BH_Spawn_FarthestFromOthers(1, true, 999, nearSeal, 0);
  ASSERT_TRUE(teamSet.has_value());
  EXPECT_EQ(teamSet->m_uGuid, 2u) << "type 0 by team keeps to team 1's set";
}

// Callers must check the result before using it, since both choosers return an empty optional when
// there is no point to choose from.
TEST_F(BH_SpawnChoiceTest, AnEmptySetGivesNoPoint) {
  BH_SpawnSets_Clear();
  EXPECT_FALSE(BH_Spawn_FarthestFromOthers(1, false, 999, {}, 2).has_value());
  EXPECT_FALSE(BH_Spawn_TeamWeighted(1, false, {}, 0).has_value());
}

// --- player slots ---

class SlotLobby : public BH_MatchServices {
 public:
  bool HasLobby() override { return true; }
  int32_t MemberCount() override { return static_cast<int32_t>(m_axMembers.size()); }
  // The index is not checked, so it must lie from 0 to MemberCount() - 1.
  BH_MatchMember Member(int32_t index) override { return m_axMembers[static_cast<size_t>(index)]; }
  std::vector<BH_MatchMember> m_axMembers;
};

class BH_PlayerSlotsTest : public ::testing::Test {
 protected:
  // The counters live outside the fixture and carry on from one test to the next; without the
  // reset the expected slots would depend on the order of the tests.
  void SetUp() override {
    BH_PlayerSlots_ResetCounters();
    BH_Multiplayer_SetServices(&m_xLobby);
  }
  void TearDown() override {
    // The services pointer refers to a member of this fixture, so it has to be withdrawn before
    // the fixture is destroyed.
    BH_Multiplayer_SetServices(nullptr);
    BH_PlayerSlots_ResetCounters();
  }
  void Add(uint32_t guid, uint32_t word, uint8_t team) {
    BH_MatchMember member;
    member.m_uGuid = guid;
    member.m_uOptionWord = word;
    member.m_uTeam = team;
    m_xLobby.m_axMembers.push_back(member);
  }
  SlotLobby m_xLobby;
};

TEST_F(BH_PlayerSlotsTest, TheFirstMemberIsTheGreatestOptionWordAndTiesGoToTheLowestIndex) {
  struct Case {
    std::vector<uint32_t> words;
    uint32_t first;
  };
  // The words 1, 5, 5, 2 have their maximum at indexes 1 and 2, and the lower one gives guid 1001.
  // Equal zeros make member 0 the first, so a word of 0 does not rule a member out.
  const Case cases[] = {{{1, 5, 5, 2}, 1001}, {{0, 0, 0}, 1000}, {{0, 0, 3}, 1002}};
  for (const Case& c : cases) {
    m_xLobby.m_axMembers.clear();
    for (size_t i = 0; i < c.words.size(); ++i) Add(1000 + static_cast<uint32_t>(i), c.words[i], 0);
    for (size_t i = 0; i < c.words.size(); ++i) {
      const uint32_t guid = 1000 + static_cast<uint32_t>(i);
      EXPECT_EQ(BH_PlayerSlots_Choose(guid, false, 2, 0).m_bFirstOfList, guid == c.first) << "member " << i;
    }
  }
}

TEST_F(BH_PlayerSlotsTest, EachListsCounterCyclesOneToFourAndAKeptSlotStays) {
  // A team game: members of list 1 (team byte 1) count on their own, the others share.
  for (uint32_t i = 0; i < 6; ++i) Add(1000 + i, i == 0 ? 9 : 0, 1);
  // Members 1000 and 2000 hold the greatest word of their lists. They are the first members, which
  // leaves 1001 to 1005 and 2001 to draw from the counters.
  Add(2000, 9, 0);
  Add(2001, 0, 0);
  std::vector<int32_t> slots;
  // Five members asked twice make ten draws, enough to pass the wrap from 4 back to 1 twice. Each
  // call passes 0 as the slot held, so a member asked again draws again.
  for (uint32_t round = 0; round < 2; ++round)
    for (uint32_t i = 1; i < 6; ++i) slots.push_back(BH_PlayerSlots_Choose(1000 + i, true, 1, 0).m_iSlot);
  EXPECT_EQ(slots, (std::vector<int32_t>{1, 2, 3, 4, 1, 2, 3, 4, 1, 2}));
  // Ten draws on list 1 have not moved this counter, so its first draw gives 1. The counter number
  // returned tells which one was used: 1 for list 1, 2 for the other lists, 0 for none.
  const BH_SlotChoice other = BH_PlayerSlots_Choose(2001, true, 1, 0);
  EXPECT_EQ(other.m_iSlot, 1) << "the other lists' counter";
  EXPECT_EQ(other.m_iCounter, 2);
  EXPECT_EQ(BH_PlayerSlots_Choose(1002, true, 1, 0).m_iCounter, 1);
  const BH_SlotChoice first = BH_PlayerSlots_Choose(1000, true, 1, 0);
  EXPECT_EQ(first.m_iSlot, 0) << "list 1's first member";
  EXPECT_EQ(first.m_iCounter, 0) << "a first member advances no counter";
  // The last argument is the slot the player already has; a value other than 0 comes back as it
  // is.
  EXPECT_EQ(BH_PlayerSlots_Choose(1001, true, 1, 4).m_iSlot, 4) << "a slot already held";
}

// With no services there is no member list to compare against, so the player is treated as the
// first member and gets slot 0, drawing from no counter.
TEST_F(BH_PlayerSlotsTest, WithoutALobbyThePlayerIsFirstOfItsList) {
  BH_Multiplayer_SetServices(nullptr);
  const BH_SlotChoice choice = BH_PlayerSlots_Choose(1000, false, 1, 0);
  EXPECT_TRUE(choice.m_bFirstOfList);
  EXPECT_EQ(choice.m_iSlot, 0);
}

}  // namespace
