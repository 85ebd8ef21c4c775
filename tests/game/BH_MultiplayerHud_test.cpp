// The multiplayer HUD's values and the name tags' choice of whom to name, from
// hand-made scores, times and characters.

#include <gtest/gtest.h>

#include <vector>

#include "game/hud/BH_MultiplayerHud.h"

namespace {

// The rank is one more than the number of players with a higher score. A 10 against 10 and 5 has
// nobody above it and ranks 1, while a 5 against two 10s ranks 3. The player is counted along with
// the others, hence 3 players.
TEST(BH_MultiplayerHud, TiesRankTogetherAndTheTimeNeverGoesBelowZero) {
  const BH_HudRank rank = BH_MPHud_Rank(10, {10, 5});
  EXPECT_EQ(rank.m_iRank, 1);
  EXPECT_EQ(rank.m_iPlayers, 3) << "\"1/3\"";
  EXPECT_EQ(BH_MPHud_Rank(5, {10, 10}).m_iRank, 3);
  // The limit is in seconds and the two times, now and start, in milliseconds. 999 ms played
  // counts as 0 s and leaves 125 s, or 2:05; 2000 ms leaves 123 s. Ten seconds played of a limit
  // of three stops at 0:00.
  EXPECT_EQ(BH_MPHud_TimeRemaining(125, 10999, 10000), "2:05") << "whole seconds only";
  EXPECT_EQ(BH_MPHud_TimeRemaining(125, 12000, 10000), "2:03");
  EXPECT_EQ(BH_MPHud_TimeRemaining(3, 20000, 10000), "0:00");
}

class BH_NameTagsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The tags are global and last from one scan to the next, so they are cleared before and after
    // each test.
    BH_NameTags_Clear();
    BH_NameTags_SetColour(0, 0.0f, 0.0f, 1.0f, 1.0f);
    BH_NameTags_SetColour(1, 1.0f, 0.0f, 0.0f, 1.0f);
    BH_NameTags_SetColour(2, 1.0f, 1.0f, 1.0f, 1.0f);
    m_xView.m_fDistance = 30.0f;
    m_xView.m_fTimeout = 2.0f;
  }
  void TearDown() override { BH_NameTags_Clear(); }
  // A tag whose lifetime has run out stays in the list, so the lifetime, not the presence of an
  // entry, tells who is named.
  static std::vector<uint32_t> NamedGuids() {
    std::vector<uint32_t> guids;
    for (const BH_MultiplayerNameTag& tag : BH_NameTags_Get())
      if (tag.m_fLifetime > 0.0f) guids.push_back(tag.m_uGuid);
    return guids;
  }
  // The character's guid is the player's plus 4000. Aiming at 5002 therefore means player 1002,
  // and 999 is nobody's character.
  static BH_NameTagCandidate TagCandidateAt(uint32_t guid, float x, int32_t team) {
    return {guid, guid + 4000, {x, 0.0f, 0.0f}, team, true};
  }
  BH_NameTagView m_xView;
};

TEST_F(BH_NameTagsTest, WhoIsNamedByGameAndAim) {
  struct Case {
    const char* name;
    bool teamGame;
    bool spectating;
    uint32_t aimed;
    float distance;
    std::vector<uint32_t> named;
  };
  // Team mate 1001 at 10 m, enemy 1002 at 20 m, enemy 1003 at 40 m (out of range).
  const Case cases[] = {
      {"free-for-all names the one aimed at", false, false, 5002, 30.0f, {1002}},
      {"free-for-all while spectating names all in range", false, true, 999, 30.0f, {1001, 1002}},
      {"team game: mates always, enemies when aimed at", true, false, 5002, 30.0f, {1001, 1002}},
      {"team game, aiming at nobody", true, false, 999, 30.0f, {1001}},
      {"a name distance of 0 names nobody", true, true, 5002, 0.0f, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this, a tag from the case before would still have lifetime left and be counted in
    // this one.
    BH_NameTags_Clear();
    m_xView.m_bTeamGame = c.teamGame;
    m_xView.m_bSpectating = c.spectating;
    m_xView.m_iOwnTeam = 1;
    m_xView.m_uAimedCharacter = c.aimed;
    m_xView.m_fDistance = c.distance;
    BH_NameTags_Scan(
        m_xView,
        {TagCandidateAt(1001, 10.0f, 1), TagCandidateAt(1002, 20.0f, 2), TagCandidateAt(1003, 40.0f, 2)},
        {1001, 1002, 1003}, 0.1f);
    EXPECT_EQ(NamedGuids(), c.named);
  }
}

TEST_F(BH_NameTagsTest, ATagOutlivesItsSightingByTheTimeoutAndGoesWithItsPlayer) {
  m_xView.m_bSpectating = true;
  BH_NameTags_Scan(m_xView, {TagCandidateAt(1001, 10.0f, 1), TagCandidateAt(1002, 5.0f, 2)}, {1001, 1002},
                   0.0f);
  // Nobody is sighted now. 1001 has 2.0 - 1.5 = 0.5 s left and keeps its tag, while 1002 loses its
  // own at once for not being among the players present. The next scan takes another 0.6 s and
  // ends 1001's.
  BH_NameTags_Scan(m_xView, {}, {1001}, 1.5f);
  EXPECT_EQ(NamedGuids(), (std::vector<uint32_t>{1001})) << "1002 left the game";
  BH_NameTags_Scan(m_xView, {}, {1001}, 0.6f);
  EXPECT_TRUE(NamedGuids().empty()) << "2 s past its sighting";
  EXPECT_EQ(BH_NameTags_Get()[0].m_uColour, 0xFFFFFFFFu) << "everybody's colour in a free-for-all game";
}

TEST_F(BH_NameTagsTest, EightTagsAtMost) {
  m_xView.m_bSpectating = true;
  std::vector<BH_NameTagCandidate> crowd;
  std::vector<uint32_t> present;
  // All ten stand 1 to 10 m away, well within 30 m, and a spectator names everyone in range, so
  // only the limit on tags can bring the number down to 8.
  for (uint32_t i = 0; i < 10; ++i) {
    crowd.push_back(TagCandidateAt(1001 + i, 1.0f + static_cast<float>(i), 1));
    present.push_back(1001 + i);
  }
  BH_NameTags_Scan(m_xView, crowd, present, 0.0f);
  EXPECT_EQ(NamedGuids().size(), 8u);
}

}  // namespace
