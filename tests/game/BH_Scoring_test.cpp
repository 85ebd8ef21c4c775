// Scoring of a match's deaths on the host, with the characters, players and network
// replaced by a recording double, the kill feed lines every machine makes of the kill
// records, and the feed's slots.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "game/flow/BH_GameSetup.h"
#include "game/multiplayer/BH_KillFeed.h"
#include "game/multiplayer/BH_MatchCore.h"
#include "game/multiplayer/BH_Scoring.h"
#include "game/net/BH_GameMessageChecks.h"

namespace {

// A test reports a death to BH_Multiplayer_OnCharacterDeath, which looks up players, teams and
// statistics through FakeScoringServices and leaves its kill records there. FeedLinesShown then
// passes those records in their byte form to the receiving side, so the feed's text and the final
// team scores are checked after the whole round trip. NoLobbyMatch lets the fixture bring the
// match into play, without which deaths do not count. The BH_KillFeedTest cases leave scoring out
// and drive the feed directly with lines and seconds.
constexpr uint32_t kNoScorer = 999;

// Several characters may name the same player, as when a player comes back as a new character;
// statistics belong to the player, not to the character.
struct ScoringCharacter {
  uint32_t player;
  int32_t team;
  bool isProtected = false;
};

// Keeps everything in maps that a test fills and reads directly. A statistic never written reads
// as 0, because the lookup creates it with that value.
class FakeScoringServices : public BH_ScoringServices {
 public:
  bool IsHost() override { return true; }
  uint32_t PlayerOfCharacter(uint32_t character) override {
    const auto found = m_xCharacters.find(character);
    // A character that is not in the map, such as kSentry, belongs to no player; kNoScorer lies
    // outside the ids used for players, so it cannot be mistaken for one.
    return found != m_xCharacters.end() ? found->second.player : kNoScorer;
  }
  int32_t TeamOfCharacter(uint32_t character) override {
    const auto found = m_xCharacters.find(character);
    return found != m_xCharacters.end() ? found->second.team : 0;
  }
  // The lookup adds an entry with player 0 and team 0 for an unknown id, after which
  // PlayerOfCharacter would no longer answer kNoScorer for it; ask only about characters already
  // in the map.
  bool IsProtected(uint32_t character) override { return m_xCharacters[character].isProtected; }
  uint32_t TopOtherDamager(uint32_t, uint32_t excluded) override {
    // There is one other damager at a time, whoever the victim is; excluding him leaves nobody to
    // share the kill with.
    return m_uDamager != excluded ? m_uDamager : kNoScorer;
  }
  // No weapon has an icon of its own here, so the symbols in the expected lines follow from the
  // kind of death alone.
  uint16_t WeaponKillIcon(uint32_t) override { return 0; }
  // Having a name stands for having statistics, so the fixture's three named players are the ones
  // who can score.
  bool HasStats(uint32_t player) override { return m_xNames.count(player) != 0; }
  int32_t Stat(uint32_t player, BH_PlayerStat stat) override { return m_xStats[player][stat]; }
  void SetStat(uint32_t player, BH_PlayerStat stat, int32_t value) override {
    m_xStats[player][stat] = value;
  }
  bool DisplayName(uint32_t player, std::u16string* name) override {
    const auto found = m_xNames.find(player);
    if (found == m_xNames.end()) return false;
    *name = found->second;
    return true;
  }
  // Nothing is delivered at this point; the record waits until FeedLinesShown passes it on.
  void SendKillRecord(const BH_KillRecord& record) override { m_axSent.push_back(record); }

  std::map<uint32_t, ScoringCharacter> m_xCharacters;
  std::map<uint32_t, std::u16string> m_xNames;
  std::map<uint32_t, std::map<BH_PlayerStat, int32_t>> m_xStats;
  uint32_t m_uDamager = kNoScorer;
  std::vector<BH_KillRecord> m_axSent;
};

// The match starts at once: a lobby of nobody.
class NoLobbyMatch : public BH_MatchServices {
 public:
  // Time stands still, so no outcome here can depend on match time running.
  double Now() override { return 0.0; }
  bool IsHost() override { return true; }
  bool HasLobby() override { return false; }
  void OpenPage(int32_t) override {}
  void ClosePage(int32_t) override {}
  void SetHudFlag(const char*, bool) override {}
  void QueueMusic(uint32_t) override {}
  void ClearKillFeedTimers() override {}
};

constexpr uint32_t kAlice = 1000, kBob = 1001, kCarol = 1002;
// Characters and players use separate id ranges, so passing one for the other finds nothing
// instead of somebody else.
constexpr uint32_t kAliceMan = 5000, kBobMan = 5001, kCarolMan = 5002, kSentry = 6000;
// In the order kill, assist, team kill, suicide and brutal kill. All five differ, so a wrong score
// shows which value was applied in its place.
constexpr BH_ScoreValues kValues{10, 4, -5, -3, 15};

class BH_ScoringTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BH_Game_ResetSetup();
    BH_Game_GetSetup().m_bNetworked = true;
    // Both doubles go in before the session starts, so that the calls after this already reach
    // them and not the real services.
    BH_Scoring_SetServices(&m_xScoring);
    BH_Multiplayer_SetServices(&m_xMatch);
    BH_Multiplayer_SessionStart();
    BH_Multiplayer_BeginMatch();
    BH_Multiplayer_Update();
    BH_Multiplayer_ClearTeamScores();
    BH_KillFeed_Start();
    // Types 0 and 5 are the game types the cases play, one without teams and one with them.
    for (int32_t type : {0, 5}) BH_ScoreValues_Set(type, kValues);
    m_xScoring.m_xCharacters = {{kAliceMan, {kAlice, 1}}, {kBobMan, {kBob, 2}}, {kCarolMan, {kCarol, 2}}};
    m_xScoring.m_xNames = {{kAlice, u"Alice"}, {kBob, u"Bob"}, {kCarol, u"Carol"}};
  }
  void TearDown() override {
    BH_KillFeed_Stop();
    BH_ScoreValues_Free();
    BH_Multiplayer_ClearTeamScores();
    BH_Multiplayer_SessionStart();
    // The doubles are members of this fixture and die with it, so their pointers must be taken
    // back; that comes after the calls above, which may still use them.
    BH_Multiplayer_SetServices(nullptr);
    BH_Scoring_SetServices(nullptr);
    BH_Game_ResetSetup();
  }
  int32_t Stat(uint32_t player, BH_PlayerStat stat) { return m_xScoring.m_xStats[player][stat]; }
  // The host's record goes round to this machine too: the lines it shows.
  std::vector<std::string> FeedLinesShown() {
    std::vector<std::string> lines;
    // The list is not emptied, so a second call in the same test would deliver the same records
    // again.
    for (const BH_KillRecord& record : m_xScoring.m_axSent) {
      uint8_t payload[kBHKillRecordPayloadBytes];
      record.Store(payload);
      EXPECT_TRUE(BH_Multiplayer_OnKillRecord(payload, sizeof(payload)));
    }
    BH_KillFeed_Update(0.0f);
    for (const BH_KillFeedLine& line : BH_KillFeed_Lines()) lines.push_back(BH_KillFeed_Narrow(line.m_sText));
    return lines;
  }
  // Takes the attacking character, not the player; the scoring has to find the player itself.
  static BH_DeathInfo KilledBy(uint32_t character, uint32_t kind = kBHDeathWeaponFire) {
    BH_DeathInfo death;
    death.m_uDamageKind = kind;
    death.m_uAttackerEntity = character;
    return death;
  }

  FakeScoringServices m_xScoring;
  NoLobbyMatch m_xMatch;
};

// Only the statistics listed in `stats` are compared; `lines` must match the feed completely and
// in order, so an empty list means that nothing may show.
struct ScoringDeathCase {
  const char* name;
  int32_t gameType;
  uint32_t victim;
  BH_DeathInfo death;
  uint32_t otherDamager;
  bool victimProtected;
  // What the players' statistics and the feed show afterwards.
  std::map<uint32_t, std::map<BH_PlayerStat, int32_t>> stats;
  std::vector<std::string> lines;
  int32_t team1;
  int32_t team2;
};

TEST_F(BH_ScoringTest, EachKindOfDeathScoresAndReadsAsItShould) {
  const BH_DeathInfo byAlice = KilledBy(kAliceMan);
  const BH_DeathInfo brutal = KilledBy(kAliceMan, kBHDeathBrutal);
  const BH_DeathInfo grenade = KilledBy(kAliceMan, kBHDeathExplosion);
  // Which death this is depends on the victim: Bob dying by it is a suicide, while the same
  // attacker against Carol, also of team 2, is a team kill in game type 5.
  const BH_DeathInfo byBobsOwnHand = KilledBy(kBobMan);
  const BH_DeathInfo byCarol = KilledBy(kCarolMan);
  const BH_DeathInfo bySentry = KilledBy(kSentry);
  // In the assisted case Alice lands the kill and Carol did damage too, so neither gets a kill:
  // each gets one assist and 4 points. A brutal kill ignores Carol and gives Alice the full 15,
  // which her team gets as well in type 5. The protected victim still counts a death, but the
  // killer gains nothing and no line appears.
  const ScoringDeathCase cases[] = {
      {"suicide",
       0,
       kBobMan,
       byBobsOwnHand,
       kNoScorer,
       false,
       {{kBob, {{kBHStatDeaths, 1}, {kBHStatScore, -3}, {kBHStatKills, 0}}}},
       {"Bob <U+E834>"},
       0,
       0},
      {"kill",
       0,
       kBobMan,
       byAlice,
       kNoScorer,
       false,
       {{kAlice, {{kBHStatKills, 1}, {kBHStatScore, 10}, {kBHStatBestStreak, 1}}},
        {kBob, {{kBHStatDeaths, 1}}}},
       {"(+10) Alice <U+E82A> Bob"},
       0,
       0},
      {"assisted",
       0,
       kBobMan,
       byAlice,
       kCarol,
       false,
       {{kAlice, {{kBHStatKills, 0}, {kBHStatAssists, 1}, {kBHStatScore, 4}}},
        {kCarol, {{kBHStatKills, 0}, {kBHStatAssists, 1}, {kBHStatScore, 4}}}},
       // The assister's line is added first; the kill's, as long-lived and newer, shows above it.
       {"(+4) Alice <U+E82A> Bob", "(+4) Carol <U+E836>"},
       0,
       0},
      {"team kill",
       5,
       kCarolMan,
       KilledBy(kBobMan),
       kNoScorer,
       false,
       {{kBob, {{kBHStatScore, -5}, {kBHStatKills, 0}}}},
       {"(-5) Bob <U+E835> Carol"},
       0,
       -5},
      {"brutal, never shared",
       5,
       kBobMan,
       brutal,
       kCarol,
       false,
       {{kAlice, {{kBHStatKills, 1}, {kBHStatBrutalKills, 1}, {kBHStatScore, 15}, {kBHStatAssists, 0}}},
        {kCarol, {{kBHStatAssists, 0}}}},
       {"(+15) Alice <U+E82B> Bob"},
       15,
       0},
      {"explosion",
       0,
       kBobMan,
       grenade,
       kNoScorer,
       false,
       {{kAlice, {{kBHStatScore, 10}}}},
       {"(+10) Alice <U+E82D> Bob"},
       0,
       0},
      {"protected victim",
       0,
       kBobMan,
       byAlice,
       kNoScorer,
       true,
       {{kAlice, {{kBHStatScore, 0}}}, {kBob, {{kBHStatDeaths, 1}}}},
       {},
       0,
       0},
      {"a killer that is no player",
       0,
       kBobMan,
       bySentry,
       kNoScorer,
       false,
       {{kBob, {{kBHStatDeaths, 1}, {kBHStatScore, 0}}}},
       {"Bob <U+E82A>"},
       0,
       0},
      {"team game kill",
       5,
       kAliceMan,
       byCarol,
       kNoScorer,
       false,
       {{kCarol, {{kBHStatScore, 10}}}},
       {"(+10) Carol <U+E82A> Alice"},
       0,
       10},
  };
  for (const ScoringDeathCase& c : cases) {
    SCOPED_TRACE(c.name);
    BH_Multiplayer_SetGameType(c.gameType);
    // The cases share one fixture, so statistics, records, team scores and feed lines must all go
    // before the next death, or the totals and lines would add up across cases.
    m_xScoring.m_xStats.clear();
    m_xScoring.m_axSent.clear();
    m_xScoring.m_uDamager = c.otherDamager;
    m_xScoring.m_xCharacters[kBobMan].isProtected = c.victimProtected;
    BH_Multiplayer_ClearTeamScores();
    BH_KillFeed_ClearTimers();
    BH_Multiplayer_OnCharacterDeath(c.victim, c.death);
    for (const auto& [player, stats] : c.stats)
      for (const auto& [stat, value] : stats)
        EXPECT_EQ(Stat(player, stat), value) << "player " << player << " stat " << stat;
    // Delivers the records before the team scores are read, as a kill record can carry team scores
    // that replace the local ones.
    EXPECT_EQ(FeedLinesShown(), c.lines);
    EXPECT_EQ(BH_Multiplayer_TeamScore(1), c.team1);
    EXPECT_EQ(BH_Multiplayer_TeamScore(2), c.team2);
    m_xScoring.m_xCharacters[kBobMan].isProtected = false;
  }
}

// Three kills by one character make a streak of 3. The new character begins again and reaches only
// 1, so the best stays at 3, while kills go on counting for the player: 3 + 1 = 4.
TEST_F(BH_ScoringTest, TheBestStreakIsTheLongestRunOfKillsOfOneCharacter) {
  for (int32_t i = 0; i < 3; ++i) BH_Multiplayer_OnCharacterDeath(kBobMan, KilledBy(kAliceMan));
  EXPECT_EQ(Stat(kAlice, kBHStatBestStreak), 3);
  BH_Multiplayer_OnCharacterDeath(kAliceMan, KilledBy(kBobMan));
  m_xScoring.m_xCharacters[5003] = {kAlice, 1};  // Alice's next life
  BH_Multiplayer_OnCharacterDeath(kBobMan, KilledBy(5003));
  EXPECT_EQ(Stat(kAlice, kBHStatBestStreak), 3) << "only grows";
  EXPECT_EQ(Stat(kAlice, kBHStatKills), 4);
}

TEST_F(BH_ScoringTest, NoDeathCountsOnceTheMatchHasEnded) {
  // The match ends before the death, so neither a statistic nor a record may come of it.
  BH_Multiplayer_EndMatch(true);
  BH_Multiplayer_OnCharacterDeath(kBobMan, KilledBy(kAliceMan));
  EXPECT_TRUE(m_xScoring.m_axSent.empty());
  EXPECT_EQ(Stat(kBob, kBHStatDeaths), 0);
}

TEST_F(BH_ScoringTest, AKillRecordWithoutIconReadsKilledAndOthersKindsShowNothing) {
  BH_KillRecord record;
  record.m_uKind = kBHKillKind;
  record.m_uVictim = kBob;
  record.m_uKiller = kAlice;
  record.m_bTeamScoresValid = true;
  record.m_aiTeamScores = {7, 8, 9};
  // The list keeps its own copy, so changing the kind afterwards affects only the second record.
  // That one must still be accepted, as FeedLinesShown expects true for each, though it adds no
  // line.
  m_xScoring.m_axSent = {record};
  record.m_uKind = 2;
  m_xScoring.m_axSent.push_back(record);
  EXPECT_EQ(FeedLinesShown(), (std::vector<std::string>{"Alice killed Bob"}));
  EXPECT_EQ(BH_Multiplayer_TeamScore(1), 8);
  EXPECT_EQ(BH_Multiplayer_TeamScore(2), 9);
  EXPECT_EQ(BH_Multiplayer_TeamScore(0), 0) << "slot 0 is not copied";
  // One byte short of the payload, which is refused rather than read in part.
  const uint8_t shortRecord[kBHKillRecordPayloadBytes - 1] = {};
  EXPECT_FALSE(BH_Multiplayer_OnKillRecord(shortRecord, sizeof(shortRecord)));
  EXPECT_EQ(BH_Multiplayer_KillRecordsShown(), 1) << "the kill alone, which scripted matches wait on";
  // Clearing the team scores also sets the count of shown records back to 0.
  BH_Multiplayer_ClearTeamScores();
  EXPECT_EQ(BH_Multiplayer_KillRecordsShown(), 0);
}

TEST_F(BH_ScoringTest, ScoreValuesExistForTeamsOneAndTwoOfTheTenTypesOnly) {
  // The team comes first and the game type second, the type being the first argument when values
  // are set. Teams 0 and 3 and type 10 lie just outside the valid ranges of 1 to 2 and 0 to 9.
  EXPECT_NE(BH_ScoreValues_Get(1, 0), nullptr);
  EXPECT_NE(BH_ScoreValues_Get(2, 5), nullptr);
  EXPECT_EQ(BH_ScoreValues_Get(0, 0), nullptr);
  EXPECT_EQ(BH_ScoreValues_Get(3, 0), nullptr);
  EXPECT_EQ(BH_ScoreValues_Get(1, 10), nullptr);
}

// --- the feed itself ---

class BH_KillFeedTest : public ::testing::Test {
 protected:
  void SetUp() override { BH_KillFeed_Start(); }
  void TearDown() override { BH_KillFeed_Stop(); }
  // Reads the lines in the feed's own order without moving its time on.
  static std::vector<std::string> Shown() {
    std::vector<std::string> lines;
    for (const BH_KillFeedLine& line : BH_KillFeed_Lines()) lines.push_back(BH_KillFeed_Narrow(line.m_sText));
    return lines;
  }
};

TEST_F(BH_KillFeedTest, ANinthLineIsDroppedUntilTheOldestExpires) {
  for (int32_t i = 0; i < kBHKillFeedSlots; ++i) {
    EXPECT_TRUE(BH_KillFeed_Add(u"line " + std::u16string(1, static_cast<char16_t>(u'1' + i)), 5.0f));
    BH_KillFeed_Update(0.5f);
  }
  EXPECT_FALSE(BH_KillFeed_Add(u"line 9", 5.0f));
  EXPECT_EQ(Shown().front(), "line 1") << "closest to expiry first";
  EXPECT_EQ(Shown().back(), "line 8");
  BH_KillFeed_Update(1.0f);
  EXPECT_EQ(Shown().size(), 7u) << "line 1 expired";
  EXPECT_TRUE(BH_KillFeed_Add(u"line 9", 5.0f));
}

TEST_F(BH_KillFeedTest, AnAwaitedNameIsRefreshedNotRepeatedAndANewerEqualLineComesFirst) {
  BH_KillFeed_AddOrRefresh(u"Bob", 2.0f);
  BH_KillFeed_Update(1.5f);
  // Bob has 0.5 s left here and is set back to 2 s. Left alone he would expire sooner than Carol
  // and come first; added again he would show twice. Now both have 2 s, and the newer line leads.
  BH_KillFeed_AddOrRefresh(u"Bob", 2.0f);
  BH_KillFeed_Add(u"Carol", 2.0f);
  BH_KillFeed_Update(0.0f);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"Carol", "Bob"}));
}

TEST_F(BH_KillFeedTest, ALineIsCutTo127UnitsAndFadesOverItsLastSecond) {
  BH_KillFeed_Add(std::u16string(300, u'x'), 5.0f);
  BH_KillFeed_Update(0.0f);
  ASSERT_EQ(BH_KillFeed_Lines().size(), 1u);
  EXPECT_EQ(BH_KillFeed_Lines()[0].m_sText.size(), 127u);
  EXPECT_EQ(BH_KillFeed_Alpha(5.0f), 255);
  // Half a second left gives 0.5 * 255 = 127.5, cut to 127; with a second or more left the line is
  // fully opaque.
  EXPECT_EQ(BH_KillFeed_Alpha(0.5f), 127);
  EXPECT_EQ(BH_KillFeed_Alpha(0.0f), 0);
}

}  // namespace
