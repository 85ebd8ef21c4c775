// The match's states on a fake real-time clock, with a lobby, the network and the
// announcer replaced by a recording double: waiting for players, the host's countdown
// and a client following it, the time and frag limits and the forced start and end.

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "engine/core/stream/Kovan_LittleEndian.h"
#include "game/flow/BH_GameSetup.h"
#include "game/multiplayer/BH_MatchCore.h"
#include "game/net/BH_GameMessageChecks.h"

namespace {

// One call to BroadcastMatchState. The guids are copied, so a record keeps what was sent even
// after more members become ready.
struct RecordedBroadcast {
  int32_t countdown;
  std::array<uint32_t, kBHMatchStateGuids> guids;
  bool reliable;
};

// Stands in for everything the match reaches outside itself. The match calls it through the
// pointer given to BH_Multiplayer_SetServices; tests set the clock, role, members and scores
// directly, and read back what was sent or played from the recorded lists.
class FakeMatchServices : public BH_MatchServices {
 public:
  double Now() override { return m_dNow; }
  bool IsHost() override { return m_bHost; }
  // A test that adds no members therefore runs without a lobby, and play then starts in the first
  // update.
  bool HasLobby() override { return !m_axMembers.empty(); }
  int32_t MemberCount() override { return static_cast<int32_t>(m_axMembers.size()); }
  // The index is not checked and must be below MemberCount.
  BH_MatchMember Member(int32_t index) override { return m_axMembers[static_cast<size_t>(index)]; }
  // The same guid as the first member from AddMembers, so the local player is member 0 of the
  // lobby.
  uint32_t LocalPlayerGuid() override { return 1000; }
  void SendReady(uint32_t guid) override { m_auReadySent.push_back(guid); }
  void BroadcastMatchState(int32_t countdown, const std::array<uint32_t, kBHMatchStateGuids>& guids,
                           bool reliable) override {
    m_axBroadcasts.push_back({countdown, guids, reliable});
  }
  void OpenPage(int32_t) override {}
  void ClosePage(int32_t) override {}
  void SetHudFlag(const char*, bool) override {}
  void PlaySound(uint32_t eventHash) override { m_auSounds.push_back(eventHash); }
  void QueueMusic(uint32_t trackHash) override { m_auMusic.push_back(trackHash); }
  void ShowAwaitedPlayer(const std::u16string&, float) override { ++m_iAwaitedShown; }
  void ClearKillFeedTimers() override {}
  // Counts scores and not lobby members, so a test can have scoring players without a lobby.
  int32_t PlayerCount() override { return static_cast<int32_t>(m_aiScores.size()); }
  int32_t PlayerScore(int32_t index) override { return m_aiScores[static_cast<size_t>(index)]; }
  int32_t TeamScore(int32_t team) override { return m_aiTeamScores[static_cast<size_t>(team)]; }
  // Theme row 0, start track 0.
  uint32_t NextRandom() override { return (m_uDraws++ % 2 == 0) ? 0u : 1u; }

  // Guids run from 1000 upward, which ReachCountdown and the expected ready masks rely on.
  // Numbering restarts with each call, so add all members in one call.
  void AddMembers(int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
      BH_MatchMember member;
      member.m_uGuid = 1000 + static_cast<uint32_t>(i);
      member.m_sName = u"member";
      m_axMembers.push_back(member);
    }
  }

  // The clock starts away from 0, so code that took the time itself for the time elapsed would be
  // 100 seconds out and miss the limits tested below.
  double m_dNow = 100.0;
  bool m_bHost = true;
  std::vector<BH_MatchMember> m_axMembers;
  std::vector<uint32_t> m_auReadySent;
  std::vector<RecordedBroadcast> m_axBroadcasts;
  std::vector<uint32_t> m_auSounds;
  std::vector<uint32_t> m_auMusic;
  int32_t m_iAwaitedShown = 0;
  std::vector<int32_t> m_aiScores;
  std::array<int32_t, 3> m_aiTeamScores{};
  uint32_t m_uDraws = 0;
};

class BH_MatchCoreTest : public ::testing::Test {
 protected:
  // The setup, the rules and the match are shared by all tests. The rules are saved before a test
  // can change them, and the session starts with the double already installed.
  void SetUp() override {
    BH_Game_ResetSetup();
    BH_Game_GetSetup().m_bNetworked = true;
    BH_Game_GetSetup().m_bServer = true;
    BH_Multiplayer_SetServices(&m_xServices);
    m_xSavedRules = BH_Multiplayer_Rules();
    BH_Multiplayer_SessionStart();
  }
  // The session is restarted while the double is still installed. The pointer is then taken back
  // because m_xServices is destroyed with the fixture, and a pointer left behind would dangle.
  void TearDown() override {
    BH_Multiplayer_SessionStart();
    BH_Multiplayer_Rules() = m_xSavedRules;
    BH_Multiplayer_SetServices(nullptr);
    BH_Game_ResetSetup();
  }
  // Frames of the match for this many seconds of the real-time clock.
  void RunFor(double seconds, double step = 0.25) {
    // The margin keeps rounding from adding a frame: adding 0.1 over and over can stop just short
    // of 11.0, which would otherwise give one update too many.
    for (double run = 0.0; run < seconds - 1e-6; run += step) {
      // The clock moves before the update, so the last update sees the full time asked for.
      m_xServices.m_dNow += step;
      BH_Multiplayer_Update();
    }
  }
  static const BH_MatchRecord& Match() { return BH_Multiplayer_GetMatch(); }
  // Lays out the payload as the countdown followed by the guids, four bytes each in little-endian
  // order. A countdown of -1 keeps its bit pattern through the cast to unsigned.
  static std::vector<uint8_t> MatchState(int32_t countdown, std::vector<uint32_t> guids) {
    std::vector<uint8_t> payload(kBHMatchStatePayloadBytes);
    Kovan_StoreLittleEndian32(static_cast<uint32_t>(countdown), payload.data());
    // Fills unused places with 999, the value the host also sends for an empty place, and cuts a
    // longer list to the number the message holds.
    guids.resize(kBHMatchStateGuids, 999);
    for (size_t i = 0; i < guids.size(); ++i) Kovan_StoreLittleEndian32(guids[i], payload.data() + 4 + 4 * i);
    return payload;
  }
  // The host with every member ready, at the start of its countdown.
  void ReachCountdown(int32_t members) {
    m_xServices.AddMembers(members);
    BH_Multiplayer_BeginMatch();
    for (int32_t i = 0; i < members; ++i) BH_Multiplayer_OnPlayerReady(1000 + static_cast<uint32_t>(i));
    BH_Multiplayer_Update();
    ASSERT_EQ(Match().m_eState, kBHMatchCountdown);
  }
  // Reaches play in a single update, which needs a lobby with nobody to wait for, or no lobby at
  // all.
  void StartPlay() {
    BH_Multiplayer_BeginMatch();
    BH_Multiplayer_Update();
    ASSERT_EQ(Match().m_eState, kBHMatchInProgress);
  }

  FakeMatchServices m_xServices;
  BH_MatchRules m_xSavedRules;
};

TEST_F(BH_MatchCoreTest, ALobbyOfOneStartsPlayInTheFirstWaitingUpdate) {
  m_xServices.AddMembers(1);
  BH_Multiplayer_BeginMatch();
  EXPECT_EQ(Match().m_eState, kBHMatchWaitingForPlayers);
  BH_Multiplayer_Update();
  EXPECT_EQ(Match().m_eState, kBHMatchInProgress);
  EXPECT_TRUE(m_xServices.m_axBroadcasts.empty()) << "no countdown";
  EXPECT_TRUE(Match().m_bMatchInProgress);
  ASSERT_EQ(m_xServices.m_auMusic.size(), 1u);
  EXPECT_EQ(m_xServices.m_auMusic[0], BH_Multiplayer_Theme(0)[0]) << "a start track of the drawn theme";
}

// The local player is one of the members waited for: the host stays in the waiting state until
// 1000 has been reported ready too.
TEST_F(BH_MatchCoreTest, TheHostWaitsForEveryMemberAndNamesTheOnesItAwaits) {
  m_xServices.AddMembers(3);
  BH_Multiplayer_BeginMatch();
  BH_Multiplayer_OnPlayerReady(1001);
  BH_Multiplayer_OnPlayerReady(1001);
  // Two calls for the same member give one broadcast. Its guid fills the first place and the next
  // one holds 999 for empty.
  ASSERT_EQ(m_xServices.m_axBroadcasts.size(), 1u) << "a member already ready is not announced again";
  EXPECT_EQ(m_xServices.m_axBroadcasts[0].guids[0], 1001u);
  EXPECT_EQ(m_xServices.m_axBroadcasts[0].guids[1], 999u);
  // Two seconds are longer than the longest gap between ready pings, so at least one must have
  // been sent.
  RunFor(2.0);
  EXPECT_EQ(Match().m_eState, kBHMatchWaitingForPlayers);
  EXPECT_GT(m_xServices.m_iAwaitedShown, 0);
  EXPECT_FALSE(m_xServices.m_auReadySent.empty()) << "the ready ping goes every 0.3 to 1.5 s";
  BH_Multiplayer_OnPlayerReady(1000);
  BH_Multiplayer_OnPlayerReady(1002);
  BH_Multiplayer_Update();
  EXPECT_EQ(Match().m_eState, kBHMatchCountdown);
}

TEST_F(BH_MatchCoreTest, TheHostCountsDownFromTenOnceASecondAndOnlyZeroGoesReliably) {
  ReachCountdown(2);
  // Drops the broadcasts made as members became ready, so the list holds the countdown alone.
  m_xServices.m_axBroadcasts.clear();
  // Ten updates a second for eleven seconds, yet each number may appear only once in the list.
  RunFor(11.0, 0.1);
  std::vector<int32_t> counted;
  for (const RecordedBroadcast& b : m_xServices.m_axBroadcasts) {
    counted.push_back(b.countdown);
    // A lost number above 0 is made good by the next one, since a client takes whichever it hears.
    // Nothing follows 0, so it has to arrive.
    EXPECT_EQ(b.reliable, b.countdown == 0) << b.countdown;
    EXPECT_EQ(b.guids[0], 1000u);
    EXPECT_EQ(b.guids[1], 1001u);
  }
  EXPECT_EQ(counted, (std::vector<int32_t>{10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
  EXPECT_EQ(Match().m_eState, kBHMatchInProgress);
}

// A frame that stalls past the countdown's end (a slow machine still loading) counts 0
// at once, reliably, and starts play, rather than passing 0 by and counting on below it.
TEST_F(BH_MatchCoreTest, AFrameStalledPastTheCountdownsEndCountsZeroAndStartsPlay) {
  ReachCountdown(2);
  m_xServices.m_axBroadcasts.clear();
  RunFor(6.0, 0.5);
  // With the six seconds already run, about 36 have passed. Plain subtraction from 10 would give
  // about -26, so the count has to be held at 0.
  m_xServices.m_dNow += 30.0;
  BH_Multiplayer_Update();
  ASSERT_FALSE(m_xServices.m_axBroadcasts.empty());
  const RecordedBroadcast& last = m_xServices.m_axBroadcasts.back();
  EXPECT_EQ(last.countdown, 0);
  EXPECT_TRUE(last.reliable);
  EXPECT_EQ(Match().m_eState, kBHMatchInProgress);
}

TEST_F(BH_MatchCoreTest, AClientTakesTheFirstValueItHearsAndNeverCountsUp) {
  m_xServices.m_bHost = false;
  m_xServices.AddMembers(2);
  BH_Multiplayer_BeginMatch();
  // The payload goes through the same entry point as a received message, and the result tells
  // whether it was accepted.
  const auto receive = [](int32_t countdown) {
    const std::vector<uint8_t> payload = MatchState(countdown, {1001});
    return BH_Multiplayer_OnMatchState(payload.data(), static_cast<uint32_t>(payload.size()));
  };
  ASSERT_TRUE(receive(3)) << "10 to 4 were missed";
  EXPECT_EQ(Match().m_eState, kBHMatchCountdown);
  EXPECT_EQ(Match().m_iCountdown, 3);
  // Guid 1001 is member 1, so bit 1 is set, giving 0x2. The places filled with 999 match no member
  // and set nothing.
  EXPECT_EQ(Match().m_uReadyMask, 0x2u) << "the ready mask rebuilt from the guids";
  receive(7);
  EXPECT_EQ(Match().m_iCountdown, 3) << "a late record of an earlier second";
  // -1 is below 3, so taking the smaller value is not enough: a negative countdown has to be
  // ignored once counting has begun.
  receive(-1);
  EXPECT_EQ(Match().m_iCountdown, 3) << "a late record of the waiting state";
  EXPECT_EQ(Match().m_eState, kBHMatchCountdown);
  receive(0);
  // Receiving 0 is followed by an update before play is expected, as the state moves on there.
  BH_Multiplayer_Update();
  EXPECT_EQ(Match().m_eState, kBHMatchInProgress);
  const std::vector<uint8_t> shortPayload(kBHMatchStatePayloadBytes - 1);
  EXPECT_FALSE(BH_Multiplayer_OnMatchState(shortPayload.data(), static_cast<uint32_t>(shortPayload.size())));
}

TEST_F(BH_MatchCoreTest, AClientOutsideWaitingKeepsTheSmallerCountdownWithoutChangingState) {
  m_xServices.m_bHost = false;
  // BH_Multiplayer_BeginMatch is not called, so the record arrives before the match has begun. Its
  // value is kept but the state stays as it was.
  const std::vector<uint8_t> payload = MatchState(5, {});
  BH_Multiplayer_OnMatchState(payload.data(), static_cast<uint32_t>(payload.size()));
  EXPECT_EQ(Match().m_eState, kBHMatchNone);
  EXPECT_EQ(Match().m_iCountdown, 5);
}

TEST_F(BH_MatchCoreTest, ATimeLimitOfFiveMinutesAnnouncesTheLastMinuteAndEndsOnTheMinute) {
  BH_Multiplayer_Rules().m_iTimeLimit = 5;
  // With the frag limit at 0 only the clock can end this match.
  BH_Multiplayer_Rules().m_iFragLimit = 0;
  StartPlay();
  m_xServices.m_auMusic.clear();
  // 300 - 61 = 239 seconds played leaves 61, one second before the first announcement is due.
  RunFor(5 * 60 - 61, 1.0);
  EXPECT_TRUE(m_xServices.m_auSounds.empty());
  // Brings the time played to 299 seconds, passing the marks at 60, 30 and 10 left. Each is
  // announced once, and only the one at 30 also changes the music.
  RunFor(60.0, 1.0);
  EXPECT_EQ(m_xServices.m_auSounds,
            (std::vector<uint32_t>{kBHSound60SecondsLeft, kBHSound30SecondsLeft, kBHSound10SecondsLeft}));
  EXPECT_EQ(m_xServices.m_auMusic, (std::vector<uint32_t>{BH_Multiplayer_Theme(0)[kBHThemeThirtySeconds]}));
  EXPECT_FALSE(BH_Multiplayer_IsMatchOver()) << "one second left";
  // The clock moves without an update, so BH_Multiplayer_IsMatchOver has to read the time itself.
  // At 299.999 seconds the product is just under 5 and is cut to 4; at 300.001 it is just over 5
  // and the match ends.
  m_xServices.m_dNow += 0.999;
  EXPECT_FALSE(BH_Multiplayer_IsMatchOver());
  m_xServices.m_dNow += 0.002;
  EXPECT_TRUE(BH_Multiplayer_IsMatchOver()) << "trunc(elapsed x 0.016666668) reached 5";
}

TEST_F(BH_MatchCoreTest, WithoutLimitsOnlyTheForcedEndEndsTheMatch) {
  BH_Multiplayer_Rules().m_iTimeLimit = 0;
  BH_Multiplayer_Rules().m_iFragLimit = 0;
  // A score far above any ordinary limit shows that a limit of 0 means no limit, and not that any
  // score reaches it.
  m_xServices.m_aiScores = {1000};
  StartPlay();
  RunFor(3600.0, 10.0);
  EXPECT_FALSE(BH_Multiplayer_IsMatchOver());
  EXPECT_TRUE(m_xServices.m_auSounds.empty());
  BH_Multiplayer_ForceEnd();
  EXPECT_TRUE(BH_Multiplayer_IsMatchOver());
  // The forced end still stands, yet a machine that is not the host answers false.
  m_xServices.m_bHost = false;
  EXPECT_FALSE(BH_Multiplayer_IsMatchOver()) << "only the host decides";
}

TEST_F(BH_MatchCoreTest, TheFragLimitEndsTheMatchByPlayerOrByTeamScore) {
  struct Case {
    int32_t gameType;
    std::vector<int32_t> scores;
    std::array<int32_t, 3> teams;
    bool over;
  };
  // In game type 0 the best player counts: 49 is short of the limit and 50 reaches it. In type 5
  // only the team scores count, so a player with 50 does not end the match while the teams have 30
  // and 20.
  const Case cases[] = {
      {0, {10, 49}, {0, 0, 0}, false},
      {0, {10, 50}, {0, 0, 0}, true},
      {5, {50, 0}, {0, 30, 20}, false},
      {5, {10, 10}, {0, 10, 50}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.gameType << " team 2 " << c.teams[2]);
    BH_Multiplayer_SetGameType(c.gameType);
    BH_Multiplayer_Rules().m_iFragLimit = 50;
    BH_Multiplayer_Rules().m_iTimeLimit = 0;
    m_xServices.m_aiScores = c.scores;
    m_xServices.m_aiTeamScores = c.teams;
    StartPlay();
    EXPECT_EQ(BH_Multiplayer_IsMatchOver(), c.over);
  }
}

// The team game's threshold of 50 cues the near-limit music at the first check of play
// when the limit is 50, whatever the scores.
TEST_F(BH_MatchCoreTest, TheNearLimitCueComesAt15PointsOrAtOnceInATeamGame) {
  struct Case {
    int32_t gameType;
    int32_t score;
    bool cued;
  };
  // With a limit of 50, game type 0 is cued at 15 points and not at 14. Type 5 subtracts its
  // threshold of 50 from the limit, leaving 0, which a score of 0 already reaches.
  const Case cases[] = {{0, 14, false}, {0, 15, true}, {5, 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.gameType << " score " << c.score);
    // A new session for each case, so a warning given in an earlier one cannot pass for this
    // one's.
    BH_Multiplayer_SessionStart();
    BH_Multiplayer_SetGameType(c.gameType);
    BH_Multiplayer_Rules().m_iFragLimit = 50;
    m_xServices.m_aiScores = {c.score};
    StartPlay();
    // Drops the track queued when play started, so anything found afterwards is the cue.
    m_xServices.m_auMusic.clear();
    // One step of the default length, and so a single update.
    RunFor(0.25);
    EXPECT_EQ(Match().m_bNearLimitWarned, c.cued);
    EXPECT_EQ(m_xServices.m_auMusic.size(), c.cued ? 1u : 0u);
  }
}

TEST_F(BH_MatchCoreTest, ForceStartActsOnlyWhileWaitingOrCountingDown) {
  BH_Multiplayer_ForceStart();
  EXPECT_EQ(Match().m_eState, kBHMatchNone) << "before the match begins";
  ReachCountdown(3);
  m_xServices.m_axBroadcasts.clear();
  BH_Multiplayer_ForceStart();
  EXPECT_EQ(Match().m_eState, kBHMatchInProgress);
  ASSERT_EQ(m_xServices.m_axBroadcasts.size(), 1u);
  // A forced start sends the same reliable 0 as a countdown that runs out, so clients learn of it
  // in the usual way.
  EXPECT_EQ(m_xServices.m_axBroadcasts[0].countdown, 0);
  EXPECT_TRUE(m_xServices.m_axBroadcasts[0].reliable);
  const double started = Match().m_dStateStart;
  // Moves the clock so that a restart would leave a different start time and could not go
  // unnoticed.
  m_xServices.m_dNow += 5.0;
  BH_Multiplayer_ForceStart();
  EXPECT_EQ(Match().m_dStateStart, started) << "in progress: nothing";
  EXPECT_EQ(m_xServices.m_axBroadcasts.size(), 1u);
}

// Ten members are ready but the message has room for eight guids: 1000 to 1007 are sent, and 1008
// and 1009 are left out.
TEST_F(BH_MatchCoreTest, TheRecordCarriesTheFirstEightReadyMembers) {
  ReachCountdown(10);
  const RecordedBroadcast& last = m_xServices.m_axBroadcasts.back();
  for (int32_t i = 0; i < kBHMatchStateGuids; ++i) EXPECT_EQ(last.guids[static_cast<size_t>(i)], 1000u + i);
}

}  // namespace
