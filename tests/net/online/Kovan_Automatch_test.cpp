// Automatch's choices: the players a hosting lobby waits for as its wait grows, the
// lobbies a ranked search takes at each quality bar, and which of two waiting hosts
// moves to the other.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/net/Kovan_NetLinkState.h"
#include "engine/net/online/Kovan_Automatch.h"
#include "engine/net/online/Kovan_Lobby.h"
#include "engine/net/online/Kovan_LobbySearch.h"
#include "engine/net/online/Kovan_LobbySession.h"
#include "tests/net/online/Kovan_OnlineTestSupport.h"

namespace {

using namespace online_test;

Kovan_LobbySearchResult ResultWithSkill(int32_t skill, uint32_t members = 2) {
  Kovan_LobbySearchResult result;
  result.memberCount = members;
  result.size = 8;
  Kovan_StoreLittleEndian32(static_cast<uint32_t>(skill), result.settings + 12);
  return result;
}

class Automatch : public ::testing::Test {
 protected:
  void TearDown() override {
    Kovan_Automatch_Shutdown(false);
    Kovan_Automatch_Tuning() = Kovan_AutomatchTuning();
    Kovan_Automatch_InstallGameLink({});
    Kovan_LobbySearch_Reset();
    Kovan_Lobby_Destroy();
    Kovan_Lobby_SetRanked(false);
  }
};

TEST_F(Automatch, TheTargetFallsFromTheMaximumToTheBase) {
  auto lobby = std::make_unique<Kovan_Lobby>(8, 0, nullptr, nullptr);
  lobby->teams = 2;
  Kovan_Lobby_Set(std::move(lobby));
  const struct {
    float seconds;
    int32_t target;
  } rows[] = {{0.0f, 8}, {60.0f, 8}, {75.0f, 6}, {90.0f, 4}, {200.0f, 4}};
  for (const auto& row : rows) EXPECT_EQ(Kovan_Automatch_TargetPlayers(row.seconds), row.target) << row.seconds;
}

// Each setter keeps only a value that makes sense; the rest stay as they were.
TEST_F(Automatch, TheTuningSettersRefuseValuesThatMakeNoSense) {
  const Kovan_AutomatchTuning& t = Kovan_Automatch_Tuning();
  Kovan_Automatch_SetPlayerRange(6, 2);
  EXPECT_EQ(t.minimumPlayers, 4);
  Kovan_Automatch_SetPlayerRange(2, 6);
  EXPECT_EQ(t.minimumPlayers, 2);
  EXPECT_EQ(t.maximumPlayers, 6);
  Kovan_Automatch_SetQualityStep(0.2f);
  EXPECT_EQ(t.qualityStep, 0.15f) << "larger than the current step";
  Kovan_Automatch_SetQualityStep(0.1f);
  EXPECT_EQ(t.qualityStep, 0.1f);
  Kovan_Automatch_SetInitialQuality(0.05f);
  EXPECT_EQ(t.initialQuality, 0.9f) << "not above the step";
  Kovan_Automatch_SetInitialQuality(0.7f);
  EXPECT_EQ(t.initialQuality, 0.7f);
  Kovan_Automatch_SetWaitSeconds(14.9f);
  EXPECT_EQ(t.waitSeconds, 30.0f);
  Kovan_Automatch_SetWaitSeconds(15.0f);
  EXPECT_EQ(t.waitSeconds, 15.0f);
  Kovan_Automatch_SetRampSeconds(0.0f);
  Kovan_Automatch_SetSettleSeconds(-1.0f);
  EXPECT_EQ(t.rampSeconds, 30.0f) << "the target divides by it";
  EXPECT_EQ(t.settleSeconds, 5.0f);
  Kovan_Automatch_SetFullTargetSeconds(0.0f);
  Kovan_Automatch_SetRetryInterval(0);
  EXPECT_EQ(t.fullTargetSeconds, 0.0f);
  EXPECT_EQ(t.retryIntervalMs, 0u);
  Kovan_Automatch_SetSearchParameter(1, 5);
  Kovan_Automatch_SetSearchParameter(0, 7);
  EXPECT_EQ(Kovan_Automatch_GetSearchParameter(0), 7);
  EXPECT_EQ(Kovan_Automatch_GetSearchParameter(1), 0);
}

TEST_F(Automatch, ARankedSearchTakesTheSkillGapItsBarAllows) {
  Kovan_AutomatchGameLink link;
  link.SkillOf = [](const uint8_t* settings) { return static_cast<int32_t>(Kovan_LoadLittleEndian32(settings + 12)); };
  Kovan_Automatch_InstallGameLink(link);
  Kovan_Lobby_SetRanked(true);
  const struct {
    float bar;
    int32_t skill;
    int32_t chosen;
  } rows[] = {{0.9f, 12, 0}, {0.9f, 13, kKovanAutomatchNoResult}, {0.75f, 13, 0}, {0.75f, 16, kKovanAutomatchNoResult}};
  for (const auto& row : rows) {
    Kovan_Automatch_Tuning().initialQuality = row.bar;
    Kovan_Automatch_Init();
    Kovan_Automatch_SetLocalSkill(10);
    const Kovan_LobbySearchResult result = ResultWithSkill(row.skill);
    Kovan_LobbySearch_SetResults(&result, 1);
    EXPECT_EQ(Kovan_Automatch_ChooseResult(), row.chosen) << row.bar << " " << row.skill;
  }
}

TEST_F(Automatch, UnrankedTheFirstOpenLobbyWinsAndFullOrFailedOnesAreSkipped) {
  Kovan_Automatch_Init();
  Kovan_LobbySearchResult results[3] = {ResultWithSkill(0, 8), ResultWithSkill(0), ResultWithSkill(0)};
  results[1].failedRecently = 1;
  Kovan_LobbySearch_SetResults(results, 3);
  EXPECT_EQ(Kovan_Automatch_ChooseResult(), 2);
}

class AutomatchHost : public OnlineServicesCase {
 protected:
  void SetUp() override {
    OnlineServicesCase::SetUp();
    const uint8_t settings[96] = {};
    ASSERT_TRUE(Kovan_Lobby_Create(8, 0, 0, settings));
    for (int i = 0; i < 5; ++i) {
      Kovan_FakeClock::Advance(100);
      Kovan_Lobby_Update();
    }
    ASSERT_EQ(Kovan_Lobby_GetMemberCount(), 1);
    Kovan_Automatch_Init();
  }
  void TearDown() override {
    Kovan_Automatch_Shutdown(false);
    Kovan_LobbySearch_Reset();
    OnlineServicesCase::TearDown();
  }
};

TEST_F(AutomatchHost, OfTwoWaitingHostsTheHigherValuedOneMoves) {
  Kovan_LobbySearchResult other = ResultWithSkill(0, 1);
  other.address = 0x0100007F;
  other.port = 30000;
  Kovan_LobbySearch_SetResults(&other, 1);
  const uint64_t theirs = Kovan_LobbySearch_ValueOf(other.address, other.port);
  Kovan_Automatch_SetOwnValueForTest(theirs + 1);
  EXPECT_EQ(Kovan_Automatch_ChooseResult(), 0);
  Kovan_Automatch_SetOwnValueForTest(theirs - 1);
  EXPECT_EQ(Kovan_Automatch_ChooseResult(), kKovanAutomatchNoResult);
  // A smaller lobby is never a place to move to.
  other.memberCount = 0;
  Kovan_LobbySearch_SetResults(&other, 1);
  Kovan_Automatch_SetOwnValueForTest(theirs + 1);
  EXPECT_EQ(Kovan_Automatch_ChooseResult(), kKovanAutomatchNoResult);
}

}  // namespace
