// The front end's server list: slots follow the hosts discovery heard, quiet hosts drop
// out after 2 s with the slots behind the rest made invalid, names are cut to 31
// characters; and the latency the game shows.
#include <gtest/gtest.h>

#include <vector>

#include "engine/net/Kovan_NetConnection.h"
#include "engine/net/Kovan_NetDiscovery.h"
#include "engine/net/Kovan_NetServerList.h"
#include "engine/world/message/Kovan_NetSession.h"
#include "tests/net/Kovan_NetTestSupport.h"

namespace {

using namespace net_test;

constexpr uint16_t kGamePort = 3658;

// A host's reply to this searcher (at 127.0.0.1:5000) arriving from the host's address.
void HearHost(uint32_t address) {
  std::vector<uint8_t> reply(kKovanNetHostReplyFixedBytes + 256);
  const size_t size = Kovan_NetDiscovery_BuildHostReply(reply.data(), reply.size(), kLoopback, 5000);
  ASSERT_NE(size, 0u);
  Kovan_NetDiscovery_HandleHostReply(address, kGamePort, reply.data(), size);
}

class ServerList : public ::testing::Test {
 protected:
  void SetUp() override {
    FakeClock::Install();
    Kovan_Net_ResetModule();
    ASSERT_TRUE(Kovan_ServerList_Create(false));
    Kovan_NetDiscovery_StartHostSearch(true);  // no link: replies are handed in below
  }
  void TearDown() override {
    Kovan_NetDiscovery_StopHostSearch();
    Kovan_ServerList_Destroy();
    Kovan_Net_ResetModule();
    FakeClock::Remove();
  }
};

TEST_F(ServerList, AQuietHostLeavesAndTheSlotsBehindTheRestAreInvalid) {
  HearHost(0x0A00000A);
  FakeClock::Advance(1000);
  HearHost(0x0B00000A);
  Kovan_NetTransport_HostListUpdate();
  EXPECT_EQ(Kovan_ServerList_ValidCount(), 2);
  EXPECT_TRUE(Kovan_ServerList_Get(1)->valid);

  FakeClock::Advance(1500);  // the first host was heard 2.5 s ago, the second 1.5 s
  Kovan_NetTransport_HostListUpdate();
  EXPECT_EQ(Kovan_ServerList_ValidCount(), 1);
  ASSERT_TRUE(Kovan_ServerList_Get(0)->valid);
  EXPECT_EQ(Kovan_ServerList_Get(0)->address, 0x0B00000Au);
  EXPECT_EQ(Kovan_ServerList_Get(0)->port, kGamePort);
  EXPECT_EQ(Kovan_ServerList_Get(0)->guid, 999u);
  for (int32_t i = 1; i < kKovanServerListSlots; ++i) EXPECT_FALSE(Kovan_ServerList_Get(i)->valid) << i;
  EXPECT_EQ(Kovan_ServerList_Get(kKovanServerListSlots), nullptr);
}

TEST_F(ServerList, ASlotTakesAHostsValuesWithItsNameCut) {
  Kovan_DiscoveredHost host;
  host.address = 0x0C00000A;
  host.port = 4000;
  host.playerCount = 2;
  host.playerCapacity = 8;
  host.hostInfo = {1, 2, 3};
  for (int32_t i = 0; i < kKovanNetHostNameChars; ++i) host.hostName[i] = static_cast<char16_t>('a' + i % 26);
  Kovan_ServerList_Update(3, host);
  const Kovan_ServerListSlot* slot = Kovan_ServerList_Get(3);
  EXPECT_TRUE(slot->valid);
  EXPECT_EQ(slot->players, 2u | 8u << 8);
  EXPECT_EQ(slot->hostInfo, host.hostInfo);
  EXPECT_EQ(std::u16string(slot->name).size(), static_cast<size_t>(kKovanServerListNameChars));
  Kovan_ServerList_Invalidate(3);
  EXPECT_FALSE(Kovan_ServerList_Get(3)->valid);
}

TEST(TransportLatency, ZeroOnTheHostAndTheUnknownRoundTripOnAnUnconnectedClient) {
  Kovan_NetSessionSettings host;
  host.m_pfnServerHandler = [](Kovan_Message*) { return true; };
  ASSERT_TRUE(Kovan_Net_SessionStart(host));
  EXPECT_FLOAT_EQ(Kovan_NetTransport_GetLatency(), 0.0f);
  Kovan_Net_SessionEnd();
  EXPECT_FLOAT_EQ(Kovan_NetTransport_GetLatency(), 0.999f);  // no server handler, no connection
}

TEST(TransportRoundTrip, TheMeanOfTheLastFourSamplesRoundedDown) {
  Kovan_NetMachineStats stats;
  for (uint32_t sample : {100u, 101u, 102u, 103u}) stats.AddRoundTripSample(sample);
  EXPECT_EQ(stats.averageRoundTrip, 101u);
  stats.AddRoundTripSample(200);  // replaces the 100
  EXPECT_EQ(stats.averageRoundTrip, 126u);
}

// A machine is admitted with the round trip from the host's challenge to its connect
// request standing for all four samples, so its first measured sample moves it a quarter.
TEST(TransportRoundTrip, AnAdmittedMachineStartsWithTheRoundTripItsRequestMeasured) {
  FakeClock::Install();
  Kovan_Net_ResetModule();
  Kovan_Net_NoteChallengeSent(kLoopback, 4000);
  Kovan_Net_NoteChallengeSent(kLoopback, 4001);
  FakeClock::Advance(37);
  EXPECT_EQ(Kovan_Net_TakeChallengeRoundTrip(kLoopback, 4000), 37u);
  EXPECT_EQ(Kovan_Net_TakeChallengeRoundTrip(kLoopback, 4000), kKovanNetUnknownRoundTrip) << "taken once";
  EXPECT_EQ(Kovan_Net_TakeChallengeRoundTrip(kLoopback, 4002), kKovanNetUnknownRoundTrip)
      << "never challenged";
  Kovan_NetMachineStats stats;
  stats.SetRoundTrip(Kovan_Net_TakeChallengeRoundTrip(kLoopback, 4001));
  EXPECT_EQ(stats.averageRoundTrip, 37u);
  stats.AddRoundTripSample(41);
  EXPECT_EQ(stats.averageRoundTrip, 38u) << "(3 x 37 + 41) / 4";
  Kovan_Net_ResetModule();
  FakeClock::Remove();
}

}  // namespace
