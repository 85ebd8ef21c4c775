// Looking for lobbies: the filters on the settings words, the ring of hosts a join
// failed on, and a host's discovery reply in lobby mode turned into a search result at
// the lobby's own port on the address the reply came from.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/net/Kovan_NetDiscovery.h"
#include "engine/net/Kovan_NetLinkState.h"
#include "engine/net/Kovan_NetModule.h"
#include "engine/net/Kovan_NetPacket.h"
#include "engine/net/online/Kovan_Lobby.h"
#include "engine/net/online/Kovan_LobbySearch.h"
#include "engine/net/online/Kovan_LobbySession.h"
#include "tests/net/online/Kovan_OnlineTestSupport.h"

namespace {

using namespace online_test;

// Checks how a search judges lobbies, from a single filter to a finished result list. The helper
// builds a settings block whose first word is chosen; the filter table tests it directly, while
// the fixture's case carries it through a host reply. There a lobby is created, its reply is built
// into a buffer and the lobby is left, and the same bytes are then handed to searches in this
// process as if another address had sent them. The failed hosts outlast a single call, so they are
// reset around the cases that use them.
std::vector<uint8_t> SettingsWithFirstWord(uint32_t word) {
  std::vector<uint8_t> settings(96, 0);
  Kovan_StoreLittleEndian32(word, settings.data());
  return settings;
}

TEST(LobbySearchFilters, EachComparisonKeepsOrRejects) {
  struct Row {
    Kovan_LobbySearchFilter filter;
    uint32_t word;
    bool kept;
  };
  // By these rows comparison 0 keeps equal words, 1 keeps words at or above the value and 2 words
  // at or below it. Words compare as signed: 0xFFFFFFFF is -1, so it passes "at most 3" and fails
  // "at least 0". Comparison 7, and word index 24 when 96 bytes hold words 0 to 23, reject
  // nothing.
  const Row rows[] = {
      {{0, 0, 3}, 3, true},           {{0, 0, 3}, 4, false},          {{0, 1, 3}, 3, true},
      {{0, 1, 3}, 4, true},           {{0, 1, 3}, 2, false},          {{0, 2, 3}, 3, true},
      {{0, 2, 3}, 0xFFFFFFFFu, true}, {{0, 2, 3}, 4, false},          {{0, 1, 0}, 0xFFFFFFFFu, false},
      {{0, 7, 3}, 99, true},          {{24, 0, 3}, 99, true},
  };
  for (const Row& row : rows) {
    const std::vector<uint8_t> settings = SettingsWithFirstWord(row.word);
    EXPECT_EQ(Kovan_LobbySearch_Keeps(settings.data(), &row.filter, 1), row.kept)
        << "comparison " << row.filter.comparison << " value " << row.filter.value << " word " << row.word;
  }
}

TEST(FailedHosts, TheThirtyThirdOverwritesTheOldest) {
  Kovan_FailedHosts_ResetForTest();
  // The ring holds 32 hosts, so adding 1 to 33 pushes out host 1 alone.
  for (uint32_t i = 1; i <= 33; ++i) Kovan_FailedHosts_Add(Kovan_LobbySearch_ValueOf(i, 27010));
  EXPECT_FALSE(Kovan_FailedHosts_Contains(Kovan_LobbySearch_ValueOf(1, 27010)));
  EXPECT_TRUE(Kovan_FailedHosts_Contains(Kovan_LobbySearch_ValueOf(2, 27010)));
  EXPECT_TRUE(Kovan_FailedHosts_Contains(Kovan_LobbySearch_ValueOf(33, 27010)));
  // The port is part of the value: the same address on another port has not failed.
  EXPECT_FALSE(Kovan_FailedHosts_Contains(Kovan_LobbySearch_ValueOf(33, 27011)));
  Kovan_FailedHosts_ResetForTest();
}

class LobbySearch : public OnlineServicesCase {
 protected:
  void SetUp() override {
    OnlineServicesCase::SetUp();
    Kovan_FailedHosts_ResetForTest();
  }
  void TearDown() override {
    Kovan_FailedHosts_ResetForTest();
    OnlineServicesCase::TearDown();
  }
};

TEST_F(LobbySearch, AHostsReplyBecomesAResultAtItsLobbyPort) {
  const std::vector<uint8_t> settings = SettingsWithFirstWord(3);
  ASSERT_TRUE(Kovan_Lobby_Create(6, 0, 0, settings.data()));
  uint8_t reply[2048];
  const size_t size = Kovan_NetDiscovery_BuildHostReply(reply, sizeof(reply), kLoopback, 40000);
  ASSERT_NE(size, 0u);
  EXPECT_EQ(reply[83], 6);
  EXPECT_EQ(Kovan_Net_Load16(reply + 86), Kovan_Lobby_GetServerPort());
  EXPECT_EQ(Kovan_LoadLittleEndian32(reply + 92), 3u);
  Kovan_Lobby_Leave(0);

  // Another machine's search hears that reply.
  const uint32_t host = Kovan_Net_InetAddr("127.0.0.2");
  // Noted under the lobby port the reply carries, not the 3658 it is delivered with, since the
  // result is matched by address and lobby port.
  Kovan_FailedHosts_Add(Kovan_LobbySearch_ValueOf(host, Kovan_Net_Load16(reply + 86)));
  struct Row {
    Kovan_LobbySearchFilter filter;
    int32_t results;
  };
  for (const Row& row : {Row{{0, 0, 3}, 1}, Row{{0, 0, 4}, 0}}) {
    Kovan_LobbySearch_Start(&row.filter, 1);
    ASSERT_EQ(Kovan_LobbySearch_State(), kKovanSearchRunning);
    Kovan_NetDiscovery_HandleHostReply(host, 3658, reply, size);
    // The search stays open for replies until its time is up; after 2.1 s the next poll completes
    // it.
    Kovan_FakeClock::Advance(2100);
    Kovan_LobbySearch_Poll();
    ASSERT_EQ(Kovan_LobbySearch_State(), kKovanSearchComplete);
    ASSERT_EQ(Kovan_LobbySearch_Count(), row.results);
    if (row.results == 0) continue;
    const Kovan_LobbySearchResult& result = Kovan_LobbySearch_GetResult(0);
    EXPECT_EQ(result.address, host);
    EXPECT_EQ(result.port, Kovan_Net_Load16(reply + 86));
    EXPECT_EQ(result.size, 6u);
    EXPECT_EQ(result.failedRecently, 1);
  }
}

}  // namespace
