// Host discovery between links on 127.0.0.1, and the module's link users, rates and
// settings.
#include "engine/net/Kovan_NetDiscovery.h"

#include <gtest/gtest.h>

#include "engine/app/console/Kovan_Console.h"
#include "engine/app/console/Kovan_ConsoleHooks.h"
#include "engine/app/console/Kovan_ConsoleVar.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/net/Kovan_NetOnline.h"
#include "tests/net/Kovan_NetTestSupport.h"

namespace {

using namespace net_test;

// Sends real UDP datagrams over loopback and reads back the module's global state. Two links take
// part in discovery: the module's own link answers searches as a host, and searcher sends
// hand-built requests and hears the replies, which land in one shared host list. A search must be
// running and answering switched on before requests are sent, so the setup does both. Time moves
// only through the fake clock, which makes latencies and rates exact. Later tests drive the link's
// user count, traffic rates, settings and challenges directly, then the online calls that start a
// search and request a connection.
class NetDiscovery : public NetFixture {
 protected:
  void SetUp() override {
    NetFixture::SetUp();
    // Static storage lets the captureless lambda below reach the array, and keeps the pointer it
    // returns valid after SetUp has ended.
    static uint8_t info[kKovanNetDefaultHostInfoBytes] = {};
    Kovan_Net_GameLink game{};
    game.GameIdentity = [] { return 0xC0FFEEu; };
    game.RefreshHostInfo = [](uint32_t* length) {
      *length = sizeof(info);
      // A marker byte that the listing test looks for in the received host info, showing that the
      // block travelled with the reply.
      info[4] = 42;
      return static_cast<const uint8_t*>(info);
    };
    Kovan_Net_InstallGameLink(game);
    // The answering host is the module's link; the searcher is a link of its own.
    Kovan_Net_SetLinkForTest(OpenLink(2).release());
    // The fixture owns this link, while the one above was released from its unique_ptr and handed
    // to the module.
    searcher = OpenLink(2);
    Kovan_Net_SetAnswerEnumeration(true);
    Kovan_Net_SetSessionId(0x5E55);
    Kovan_NetDiscovery_StartHostSearch(false);  // the broadcast itself may find no route here
    ASSERT_TRUE(Kovan_NetDiscovery_IsSearching());
  }
  void TearDown() override {
    Kovan_NetDiscovery_StopHostSearch();
    // The target is module state that outlives a test. Broadcast with port 0 undoes the aimed
    // target of one test, so that another can again count eight ports.
    Kovan_NetDiscovery_SetEnumerationTarget(kKovanBroadcastAddress, 0);
    searcher.reset();
    NetFixture::TearDown();
  }
  // The order matters: the host reads the request and answers first, then the searcher reads that
  // answer in the same call. The other way round, the reply would wait for the next Pump.
  void Pump() {
    FakeClock::Advance(5);
    Kovan_Net_GetLink()->Update();
    searcher->Update();
  }
  // Builds a request that matches this host; tests send it as it is or spoil single bytes of it.
  std::vector<uint8_t> Enumeration() {
    std::vector<uint8_t> datagram(kKovanNetEnumerationBytes);
    Kovan_NetDiscovery_BuildEnumeration(datagram.data());
    return datagram;
  }
  uint16_t HostPort() { return Kovan_Net_GetLink()->LocalPort(); }

  std::unique_ptr<Kovan_NetLink_UDP> searcher;
};

TEST_F(NetDiscovery, AHostAnswersAndIsListedWithItsReply) {
  const std::vector<uint8_t> request = Enumeration();
  FakeClock::Advance(20);
  searcher->SendTo(kLoopback, HostPort(), request.data(), request.size());
  Pump();
  const auto& hosts = Kovan_NetDiscovery_Hosts();
  // ASSERT rather than EXPECT, because the lines below index hosts[0].
  ASSERT_EQ(hosts.size(), 1u);
  EXPECT_EQ(hosts[0].port, HostPort());
  EXPECT_EQ(hosts[0].sessionId, 0x5E55u);
  EXPECT_EQ(hosts[0].playerCapacity, 8);
  EXPECT_EQ(hosts[0].hostName, std::u16string(u"host"));
  ASSERT_EQ(hosts[0].hostInfo.size(), kKovanNetDefaultHostInfoBytes);
  EXPECT_EQ(hosts[0].hostInfo[4], 42);
  // The clock moves 20 ms after the request is built and 5 ms more in Pump before either link
  // reads: 20 + 5 = 25.
  EXPECT_EQ(hosts[0].latency, 25u);
  EXPECT_TRUE(hosts[0].lobbyBlock.empty());
  // A second answer from the same host replaces its entry.
  searcher->SendTo(kLoopback, HostPort(), request.data(), request.size());
  Pump();
  EXPECT_EQ(Kovan_NetDiscovery_Hosts().size(), 1u);
}

// Each row spoils one byte of an otherwise good request, so silence can be put down to that byte.
// The value 0x11, for instance, occurs nowhere in the identity 0xC0FFEE.
TEST_F(NetDiscovery, RequestsThatDoNotMatchGetNoAnswer) {
  const struct {
    const char* name;
    size_t offset;
    uint8_t value;
    bool reseal;
  } rows[] = {
      {"another game", 16, 0x11, true},
      {"another version", 6, 0x12, true},
      {"lobby mode differs", 8, 1, true},
      {"broken checksum", 12, 0x77, false},
  };
  for (const auto& row : rows) {
    std::vector<uint8_t> request = Enumeration();
    request[row.offset] = row.value;
    // A fresh checksum makes the changed field itself the reason for refusal; without it the first
    // three rows would only test the checksum again.
    if (row.reseal) Kovan_Net_SealDatagram(request.data(), request.size(), 0);
    searcher->SendTo(kLoopback, HostPort(), request.data(), request.size());
    Pump();
    // The list is not cleared between rows, so a wrongly accepted request would also fail the rows
    // after it.
    EXPECT_TRUE(Kovan_NetDiscovery_Hosts().empty()) << row.name;
  }
  Kovan_Net_SetAnswerEnumeration(false);
  // This request is unspoiled, which leaves the switched-off answering as the only reason for
  // silence.
  const std::vector<uint8_t> request = Enumeration();
  searcher->SendTo(kLoopback, HostPort(), request.data(), request.size());
  Pump();
  EXPECT_TRUE(Kovan_NetDiscovery_Hosts().empty()) << "not answering enumeration";
}

// A searcher that answers nothing hears its own search where no broadcast route exists;
// the replies read in the same batch are still listed.
TEST_F(NetDiscovery, ASearchHeardByAMachineThatAnswersNothingLeavesTheRepliesReadWithIt) {
  std::vector<uint8_t> reply(2048);
  // The buffer starts larger than needed and is cut to the size the builder returns, so that no
  // padding is sent.
  reply.resize(Kovan_NetDiscovery_BuildHostReply(reply.data(), reply.size(), kLoopback, searcher->LocalPort()));
  Kovan_Net_SetAnswerEnumeration(false);
  const std::vector<uint8_t> request = Enumeration();
  // The searcher sends to its own port first, so its search is queued ahead of the reply when
  // Update reads both.
  searcher->SendTo(kLoopback, searcher->LocalPort(), request.data(), request.size());
  Kovan_Net_GetLink()->SendTo(kLoopback, searcher->LocalPort(), reply.data(), reply.size());
  FakeClock::Advance(5);
  // Only the searcher is updated. The host link never runs here, so the listed entry can only come
  // from the reply sent by hand.
  searcher->Update();
  ASSERT_EQ(Kovan_NetDiscovery_Hosts().size(), 1u);
  EXPECT_EQ(Kovan_NetDiscovery_Hosts()[0].port, HostPort());
}

TEST_F(NetDiscovery, AHostDoesNotListItsOwnEchoedReply) {
  Kovan_NetLink* host = Kovan_Net_GetLink();
  const std::vector<uint8_t> request = Enumeration();
  // The request seems to come from the host's own port, so the answer goes back to the host, which
  // is also searching. Several pumps leave room for the request, then the echoed reply, to be
  // read.
  host->SendTo(kLoopback, host->LocalPort(), request.data(), request.size());
  for (int i = 0; i < 3; ++i) Pump();
  EXPECT_TRUE(Kovan_NetDiscovery_Hosts().empty());
}

TEST_F(NetDiscovery, RepliesAreCheckedAndTheSeventeenthHostIsDropped) {
  std::vector<uint8_t> reply(2048);
  const size_t size =
      Kovan_NetDiscovery_BuildHostReply(reply.data(), reply.size(), kLoopback, searcher->LocalPort());
  // The two bad replies below are derived from this one, so its size is settled first.
  ASSERT_EQ(size, kKovanNetHostReplyFixedBytes + kKovanNetDefaultHostInfoBytes);
  reply.resize(size);

  std::vector<uint8_t> longer = reply;
  longer.push_back(0);  // not 196 + the block length
  // Sealed again after the change, so the wrong length is what gets the reply refused, not a stale
  // checksum.
  Kovan_Net_SealDatagram(longer.data(), longer.size(), 0);
  std::vector<uint8_t> otherMode = reply;
  otherMode[84] = 1;
  Kovan_Net_SealDatagram(otherMode.data(), otherMode.size(), 0);
  // Sockets stay open until the end of the test. A port freed early could be given to a later
  // socket, and two senders would then look like one host.
  std::vector<Kovan_Socket> senders;
  for (const auto* bad : {&longer, &otherMode}) {
    senders.push_back(Kovan_Sock_Open(Kovan_SocketKind::Udp));
    Kovan_Sock_SendTo(senders.back(), bad->data(), bad->size(), kLoopback, searcher->LocalPort());
  }
  Pump();
  EXPECT_TRUE(Kovan_NetDiscovery_Hosts().empty());

  // The 17 replies have identical bytes and differ only in their source port, which is enough to
  // make them separate hosts. The list stops at 16.
  for (int i = 0; i < 17; ++i) {
    senders.push_back(Kovan_Sock_Open(Kovan_SocketKind::Udp));
    Kovan_Sock_SendTo(senders.back(), reply.data(), reply.size(), kLoopback, searcher->LocalPort());
  }
  Pump();
  EXPECT_EQ(Kovan_NetDiscovery_Hosts().size(), 16u);
  for (const Kovan_Socket socket : senders) Kovan_Sock_Close(socket);
}

TEST_F(NetDiscovery, EnumerationGoesToEightPortsAndIsCounted) {
  uint32_t sentBefore = 0, received = 0;
  Kovan_Net_GetOutsideCounts(&sentBefore, &received);
  Kovan_NetDiscovery_SendEnumeration();
  uint32_t sentAfter = 0;
  Kovan_Net_GetOutsideCounts(&sentAfter, &received);
  // The counters are running totals, so the difference is taken: eight datagrams of 48 bytes make
  // 384.
  EXPECT_EQ(sentAfter - sentBefore, 8u * 48u);
  EXPECT_FLOAT_EQ(Kovan_NetDiscovery_LastEnumerationTime(), Kovan_Time_GetMilliseconds() * 0.001f);
}

// Aimed at one port, enumeration reaches that host alone: another on the same machine
// (a listed port) hears nothing.
TEST_F(NetDiscovery, EnumerationAimedAtOnePortGoesThereAlone) {
  const Kovan_Socket target = Kovan_Sock_Open(Kovan_SocketKind::Udp);
  // Port 0 lets the system pick a free port; Kovan_Sock_GetName then tells which one.
  Kovan_Sock_Bind(target, kLoopback, 0);
  Kovan_Sock_SetNonBlocking(target, true);  // a datagram that never came fails, not hangs
  uint32_t address = 0;
  uint16_t port = 0;
  Kovan_Sock_GetName(target, &address, &port);
  Kovan_NetDiscovery_SetEnumerationTarget(kLoopback, port);
  uint32_t sentBefore = 0, received = 0;
  Kovan_Net_GetOutsideCounts(&sentBefore, &received);
  Kovan_NetDiscovery_SendEnumeration();
  uint32_t sentAfter = 0;
  Kovan_Net_GetOutsideCounts(&sentAfter, &received);
  // One datagram, where a broadcast search counts eight.
  EXPECT_EQ(sentAfter - sentBefore, 48u);
  // Larger than the 48 bytes expected, so a datagram that is too long shows up as a wrong size
  // instead of being cut to fit.
  uint8_t datagram[64] = {};
  uint16_t fromPort = 0;
  ASSERT_EQ(Kovan_Sock_ReceiveFrom(target, datagram, sizeof(datagram), &address, &fromPort),
            static_cast<int>(kKovanNetEnumerationBytes));
  // The clock has not moved since the send, so building the request again gives the same bytes.
  EXPECT_EQ(std::vector<uint8_t>(datagram, datagram + kKovanNetEnumerationBytes), Enumeration());
  EXPECT_EQ(fromPort, HostPort());
  Kovan_Sock_Close(target);
}

class NetModule : public NetFixture {};

// Two starts and one stop leave the link running; the last stop shuts it down.
TEST_F(NetModule, TwoStartsAndOneStopLeaveTheLinkRunningAndTheLastReleaseShutsItDown) {
  const uint16_t port = FreePort();
  Kovan_Net_SetLocalPort(port);
  ASSERT_TRUE(Kovan_Net_OpenLink());
  ASSERT_TRUE(Kovan_Net_OpenLink());
  EXPECT_EQ(Kovan_Net_RemotePort(), kKovanNetDefaultPort);
  EXPECT_EQ(Kovan_Net_GetLink()->LocalPort(), port);
  Kovan_Net_ReleaseLink();
  EXPECT_NE(Kovan_Net_GetLink(), nullptr);
  Kovan_Net_ReleaseLink();
  EXPECT_EQ(Kovan_Net_GetLink(), nullptr);
  EXPECT_EQ(Kovan_Net_LocalPort(), 0);
  // The count is already 0 here and must not fall below it, or the next open would start from a
  // wrong number of users.
  Kovan_Net_ReleaseLink();
  EXPECT_EQ(Kovan_Net_LinkUsers(), 0) << "a release without users changes nothing";
}

// Rates are worked out once at least 5 seconds have gathered. The first pass reaches 3 s and
// publishes nothing; the second reaches 6 s, and (12000 + 600) / 6 = 2100 bytes per second,
// machine and outside traffic together. The byte count is then cleared for the next interval.
TEST_F(NetModule, StatisticsPassTurnsCountsIntoRates) {
  Kovan_NetConnection connection;
  Kovan_NetMachineStats* stats = Kovan_Net_GetMachineStats(1);
  stats->connection = &connection;
  stats->bytesSent = 12000;
  Kovan_Net_AddOutsideSent(600);
  Kovan_Net_StatisticsPass(3.0f);
  uint32_t sent = 0, received = 0;
  Kovan_Net_GetRates(&sent, &received);
  EXPECT_EQ(sent, 0u) << "not yet 5 seconds";
  Kovan_Net_StatisticsPass(3.0f);
  Kovan_Net_GetRates(&sent, &received);
  EXPECT_EQ(sent, 2100u);
  EXPECT_EQ(stats->bytesSent, 0u);
  Kovan_Net_StatisticsPass(6.0f);
  Kovan_Net_GetRates(&sent, &received);
  // These values replace the ones just read, so the check is on the maximum, after an interval in
  // which nothing was sent.
  Kovan_Net_GetMaxRates(&sent, &received);
  EXPECT_EQ(sent, 2100u) << "the maximum stays";
}

TEST_F(NetModule, LossRoundTripPasswordAndTimeOutSettings) {
  Kovan_NetConnection connection;
  Kovan_NetMachineStats* server = Kovan_Net_GetMachineStats(0);
  // Without a connection the round trip is reported as unknown and the loss as 0.
  EXPECT_EQ(Kovan_Net_GetServerRoundTrip(), kKovanNetUnknownRoundTrip);
  EXPECT_EQ(Kovan_Net_GetServerLoss(), 0u);
  server->connection = &connection;
  server->resent = 1;
  server->acknowledged = 3;
  // Loss is the resent share of all counted packets in percent: 1 / (1 + 3) = 25, and with none
  // acknowledged 1 / (1 + 0) = 100.
  EXPECT_EQ(Kovan_Net_GetServerLoss(), 25u);
  server->acknowledged = 0;
  EXPECT_EQ(Kovan_Net_GetServerLoss(), 100u);

  Kovan_Net_SetSessionPassword("Door");
  EXPECT_EQ(Kovan_Net_SessionPasswordHash(), Kovan_Hash_NameNoCase("Door"));
  // A null password leaves the stored hash as it was; it does not clear it.
  Kovan_Net_SetSessionPassword(nullptr);
  EXPECT_EQ(Kovan_Net_SessionPasswordHash(), Kovan_Hash_NameNoCase("Door"));

  // Restarting the console drops variables left by earlier tests, so the values read below are the
  // registered defaults.
  Kovan_Console_Shutdown();
  Kovan_Console_ResetHooks();
  Kovan_Console_Init();
  Kovan_Net_RegisterTimeoutVars();
  EXPECT_TRUE(Kovan_Console_GetVarBoolA("Network.DoTimeouts"));
  EXPECT_EQ(Kovan_Console_GetVarIntA("Network.TimeoutMilliseconds"), 30000);
  EXPECT_TRUE(Kovan_Console_SetVarInt("Network.TimeoutMilliseconds", 0));
  EXPECT_FALSE(Kovan_Net_TimeoutsApply()) << "a time-out of 0 means none";
  Kovan_Console_Shutdown();
}

TEST_F(NetModule, HostingPicksASessionIdAndRenewsChallenges) {
  // Zero stands for no session id, which makes hosting choose one.
  Kovan_Net_SetSessionId(0);
  Kovan_Net_StartHosting(true);
  EXPECT_NE(Kovan_Net_SessionId(), 0u);
  const uint32_t first = Kovan_Net_CurrentChallenge();
  EXPECT_LE(first, 0x7FFFFFFFu);
  Kovan_Random_Global().Seed(5);
  // Part of the generator's state is kept to show that renewing challenges draws nothing from the
  // game's generator.
  const uint32_t s0 = Kovan_Random_Global().GetS0();
  Kovan_Net_RenewChallenges();
  EXPECT_EQ(Kovan_Net_PreviousChallenge(), first);
  EXPECT_EQ(Kovan_Random_Global().GetS0(), s0) << "the game's random sequence is untouched";
  // The answer to the previous challenge still counts after a renewal, so a client that was
  // challenged just before it is not turned away.
  EXPECT_TRUE(Kovan_Net_IsValidChallengeResponse(Kovan_Net_ChallengeResponse(first)));
  EXPECT_EQ(Kovan_Net_NextChallengeRenewal(), Kovan_Time_GetMilliseconds() + kKovanNetChallengeRenewalMs);
}

}  // namespace

namespace {

using namespace net_test;

class NetOnlineLayer : public NetFixture {};

TEST_F(NetOnlineLayer, ASearchHoldsTheLinkAndConnectingSetsTheTarget) {
  Kovan_Net_SetLocalPort(FreePort());
  ASSERT_TRUE(Kovan_Online_StartHostSearch());
  // The search is itself a user of the link, and the only one here, which is why stopping it below
  // closes the link.
  EXPECT_EQ(Kovan_Net_LinkUsers(), 1);
  EXPECT_TRUE(Kovan_NetDiscovery_IsSearching());
  Kovan_Online_ConnectToHost("10.0.0.2:27016");
  EXPECT_EQ(Kovan_Net_ConnectTarget(), Kovan_Net_InetAddr("10.0.0.2"));
  // Connecting only records the target and a requested state at this point; no host needs to exist
  // at that address.
  EXPECT_EQ(Kovan_Net_ConnectState(), kKovanNetConnectRequested);
  EXPECT_EQ(Kovan_Net_RemotePort(), 27016);
  Kovan_Online_ConnectToHost("10.0.0.3");
  EXPECT_EQ(Kovan_Net_RemotePort(), 27016) << "no port keeps the remote port";
  Kovan_Online_StopHostSearch();
  EXPECT_EQ(Kovan_Net_GetLink(), nullptr);
  EXPECT_FALSE(Kovan_NetDiscovery_IsSearching());
}

}  // namespace
