// The UDP link: port choice, socket errors on receive and send, checksums, the ignored
// id, and address text.
#include "engine/net/Kovan_NetLinkUdp.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/net/Kovan_NetTestSupport.h"

namespace {

using namespace net_test;

// Exercises the UDP link both directly, through its open, send and datagram entry points, and
// through the network module that owns and updates it. Socket errors are produced by arming a
// one-shot failure for a named socket call, so each test arms it just ahead of the operation that
// must meet it. Tests with a peer open a host and client pair, connect, and then read what the
// session double recorded as admitted, accepted, delivered or lost. Those records and the module's
// state outlive a single table row, so the loops reinstall the double and open a new pair for
// every row.
class NetLink : public NetFixture {};

// Holds a port on every address, as another program would; a port another program
// holds already is in use just the same.
Kovan_Socket Hold(uint16_t port) {
  // The caller has to close the returned socket, even when the bind failed.
  const Kovan_Socket socket = Kovan_Sock_Open(Kovan_SocketKind::Udp);
  Kovan_Sock_Bind(socket, kKovanAnyAddress, port);
  return socket;
}

// The game's ports are shared with whatever else runs on this machine (another copy of
// these tests, the program): the default port is made busy by the socket layer's
// control, and the fallback found is whichever of the range was free.
TEST_F(NetLink, AutomaticPortFallsBackWhileThePortIsInUse) {
  Kovan_NetLink_UDP link;
  uint16_t port = 0;
  // Only the first bind fails, so Open has to go on to the fallback range by itself. The exact
  // port is left open because other programs may hold part of that range.
  Kovan_Sock_TestFailNext(Kovan_SocketCall::Bind, kKovanWsaAddressInUse);
  ASSERT_TRUE(link.Open(kKovanAnyAddress, &port));
  EXPECT_GE(port, kKovanNetFirstFallbackPort);
  EXPECT_LE(port, kKovanNetLastFallbackPort);
  EXPECT_EQ(link.LocalPort(), port);
  EXPECT_TRUE(link.IsOpen());
  link.Close();
  std::vector<Kovan_Socket> held = {Hold(kKovanNetDefaultPort)};
  for (uint16_t next = kKovanNetFirstFallbackPort; next <= kKovanNetLastFallbackPort; ++next)
    held.push_back(Hold(next));
  // Open wrote the chosen port here; zero asks for the automatic choice again.
  port = 0;
  EXPECT_FALSE(link.Open(kKovanAnyAddress, &port));
  // With the default port and the whole range taken, the last bind's error must still be readable
  // after Open gives up.
  EXPECT_EQ(Kovan_Wsa_GetLastError(), kKovanWsaAddressInUse);
  for (const Kovan_Socket socket : held) Kovan_Sock_Close(socket);
}

TEST_F(NetLink, AnotherBindErrorFailsOpenAtOnce) {
  Kovan_NetLink_UDP link;
  uint16_t port = 0;
  // The failure is used up by one bind, so a second attempt could succeed; a false result shows
  // that only an address in use leads on to another port.
  Kovan_Sock_TestFailNext(Kovan_SocketCall::Bind, kKovanWsaAccess);
  EXPECT_FALSE(link.Open(kKovanAnyAddress, &port));
  EXPECT_EQ(Kovan_Wsa_GetLastError(), kKovanWsaAccess);
  EXPECT_FALSE(link.IsOpen());
}

TEST_F(NetLink, ReceiveErrorsSkipOrFailTheLink) {
  const struct {
    const char* name;
    Kovan_SocketCall call;
    int error;
    bool fails;
  } rows[] = {
      {"a connection reset is skipped", Kovan_SocketCall::ReceiveFrom, kKovanWsaConnectionReset, false},
      {"a datagram too large is skipped", Kovan_SocketCall::ReceiveFrom, kKovanWsaMessageSize, false},
      {"no buffer space fails the link", Kovan_SocketCall::ReceiveFrom, kKovanWsaNoBuffers, true},
      {"a socket that is gone fails the link", Kovan_SocketCall::ReceiveFrom, kKovanWsaNotSocket, true},
  };
  for (const auto& row : rows) {
    SessionDouble::Install();
    OpenPair();
    Kovan_NetConnection* connection = Connect();
    ASSERT_FALSE(SessionDouble::admitted.empty()) << row.name;
    SessionDouble::delivered.clear();
    // The module takes over the host link here, which is why the end of the row resets the module
    // but only the client pointer.
    Kovan_Net_SetLinkForTest(host.release());
    // Kept for comparison; it is dereferenced only in the branch where the module still holds the
    // link.
    Kovan_NetLink* link = Kovan_Net_GetLink();
    // This message is already waiting when the receive fails once, so its delivery proves that the
    // same update read again after the error.
    SendEngine(connection, 42, true);
    Kovan_Sock_TestFailNext(row.call, row.error);
    Kovan_Net_UpdateLink();
    if (row.fails) {
      EXPECT_EQ(Kovan_Net_GetLink(), nullptr) << row.name << ": the module forgets a failed link";
      EXPECT_EQ(SessionDouble::lostReasons, std::vector<uint32_t>{kKovanNetCloseFailure}) << row.name;
    } else {
      EXPECT_EQ(Kovan_Net_GetLink(), link) << row.name;
      ASSERT_EQ(SessionDouble::delivered.size(), 1u) << row.name << ": reading went on";
      EXPECT_EQ(link->ActiveCount(), 1) << row.name;
    }
    Kovan_Net_ResetModule();
    Kovan_Net_AllocateMachineStats(4);
    client.reset();
  }
}

TEST_F(NetLink, SendErrorsCloseForTheReasonTheyStandFor) {
  // False does not imply a closed connection: lack of buffers refuses the send but leaves the
  // handshake state, while a connection reset even counts as sent.
  const struct {
    int error;
    bool result;
    int32_t state;
    uint32_t reason;
  } rows[] = {
      {kKovanWsaMessageSize, false, Kovan_NetConnection::kClosed, kKovanNetCloseTooLarge},
      {kKovanWsaHostUnreachable, false, Kovan_NetConnection::kClosed, kKovanNetCloseUnreachable},
      {kKovanWsaConnectionReset, true, Kovan_NetConnection::kHandshake, 0},
      {kKovanWsaNoBuffers, false, Kovan_NetConnection::kHandshake, 0},
      {kKovanWsaFailure, false, Kovan_NetConnection::kClosed, kKovanNetCloseFailure},
  };
  for (const auto& row : rows) {
    SessionDouble::Install();
    OpenPair();
    Kovan_NetConnection* connection = Connect();
    ASSERT_FALSE(SessionDouble::accepted.empty());
    Kovan_Sock_TestFailNext(Kovan_SocketCall::SendTo, row.error);
    EXPECT_EQ(SendEngine(connection, 1, false), row.result) << row.error;
    EXPECT_EQ(connection->GetState(), row.state) << row.error;
    EXPECT_EQ(connection->Reason(), row.reason) << row.error;
  }
}

// A datagram forged from a connected peer's address cannot end that peer's session:
// a bad checksum is dropped and counted, and the peer's next message still arrives.
TEST_F(NetLink, AChecksumMismatchIsDroppedAndCountedAndTheConnectionStays) {
  OpenPair();
  Kovan_NetConnection* connection = Connect();
  Kovan_NetConnection* hostSide = SessionDouble::admitted.at(0);
  std::vector<uint8_t> ignored = {0, 0, 0xAB, 0xCD, 0x0E, 0xF0, 0, 0};
  EXPECT_TRUE(host->ReceiveDatagram(ignored.data(), ignored.size(), kLoopback, client->LocalPort()));
  EXPECT_EQ(Kovan_Net_BadChecksumCount(), 0u) << "the ignored id goes before the checksum";
  // Starts with the same four bytes as the ignored datagram, but 0x06 in place of 0x0E lets it get
  // as far as the checksum. Three copies must raise the count from 0 to 3.
  std::vector<uint8_t> broken = {0, 0, 0xAB, 0xCD, 0x06, 0xF0};
  for (int i = 0; i < 3; ++i)
    EXPECT_TRUE(host->ReceiveDatagram(broken.data(), broken.size(), kLoopback, client->LocalPort()));
  EXPECT_EQ(Kovan_Net_BadChecksumCount(), 3u);
  EXPECT_EQ(hostSide->GetState(), Kovan_NetConnection::kConnected);
  // Emptied so that the single delivery expected below can only be message 7.
  SessionDouble::delivered.clear();
  ASSERT_TRUE(SendEngine(connection, 7, true));
  Frame(2);
  EXPECT_EQ(connection->GetState(), Kovan_NetConnection::kHandshake) << "the client side was not closed";
  ASSERT_EQ(SessionDouble::delivered.size(), 1u);
}

TEST_F(NetLink, SendToSkipsEmptyDatagrams) {
  host = OpenLink(1);
  const uint8_t two[2] = {1, 2};
  // Stays armed until a send reaches the socket, so the two true results that follow show that
  // neither a null buffer nor two bytes got that far.
  Kovan_Sock_TestFailNext(Kovan_SocketCall::SendTo, kKovanWsaFailure);
  EXPECT_TRUE(host->SendTo(kLoopback, 1, nullptr, 10));
  EXPECT_TRUE(host->SendTo(kLoopback, 1, two, 2));
  EXPECT_FALSE(host->SendTo(kLoopback, host->LocalPort(), two, 2 + 1))
      << "the forced failure was still waiting";
}

TEST(NetAddress, ParseTable) {
  // A port out of range loses only the port: 70000 gives 0, not the 4464 that 16-bit wrapping
  // would leave, and the address is kept. Text that is refused as a whole gives zero for both.
  const struct {
    const char* text;
    const char* address;
    uint16_t port;
  } rows[] = {
      {"192.168.0.7:70000", "192.168.0.7", 0},
      {"10.0.0.1", "10.0.0.1", 0},
      {"127.0.0.1:3658", "127.0.0.1", 3658},
      {"no address", nullptr, 0},
      {"", nullptr, 0},
      {nullptr, nullptr, 0},
      {"100.100.100.100:65535xxxxxxxxxxx", nullptr, 0},  // 32 characters
  };
  for (const auto& row : rows) {
    // Starting from 1 makes a parse that leaves its outputs untouched fail the rows that expect
    // zero.
    uint32_t address = 1;
    uint16_t port = 1;
    Kovan_Net_ParseAddress(row.text, &address, &port);
    EXPECT_EQ(address, row.address != nullptr ? Kovan_Net_InetAddr(row.address) : 0u)
        << (row.text ? row.text : "null");
    EXPECT_EQ(port, row.port) << (row.text ? row.text : "null");
  }
  EXPECT_STREQ(Kovan_Net_FormatAddress(Kovan_Net_InetAddr("10.1.2.3"), 27015), "10.1.2.3:27015");
}

}  // namespace
