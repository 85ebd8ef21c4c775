// The socket layer over loopback: start-up counting, the Winsock errors the network
// code reacts to, and datagrams between two sockets.
#include "platform/net/Kovan_Sockets.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <vector>

namespace {

// Converted during static initialisation, before the SetUp of any test, so the text conversion has
// to work without a start-up.
const uint32_t kLoopback = Kovan_Net_InetAddr("127.0.0.1");

class SocketsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Clears what an earlier test left behind, so each test begins with a start-up count of
    // exactly 1. EveryCallFailsOutsideStartUp relies on that when a single clean-up brings the
    // count to 0.
    Kovan_Sock_TestReset();
    ASSERT_EQ(Kovan_Wsa_Startup(kKovanWinsockVersion11), 0);
  }
  void TearDown() override { Kovan_Sock_TestReset(); }

  // Opens a non-blocking UDP socket on a free loopback port and reports that port. It uses EXPECT
  // throughout because ASSERT can only be used in a function that returns void.
  static Kovan_Socket BoundUdp(uint16_t* port) {
    const Kovan_Socket socket = Kovan_Sock_Open(Kovan_SocketKind::Udp);
    EXPECT_NE(socket, kKovanInvalidSocket);
    // Port 0 lets the system pick a free port, so tests do not collide on a fixed number; GetName
    // then reads back which one it was.
    EXPECT_EQ(Kovan_Sock_Bind(socket, kLoopback, 0), 0);
    // Without this, a read from an empty socket would block the test instead of reporting that
    // nothing waits.
    EXPECT_EQ(Kovan_Sock_SetNonBlocking(socket, true), 0);
    EXPECT_EQ(Kovan_Sock_GetName(socket, nullptr, port), 0);
    return socket;
  }
};

// A batch read takes what waits, no more than asked, marks a datagram larger than its
// buffer, answers 0 on an empty socket and fails on a closed one.
TEST_F(SocketsTest, BatchReadsTakeWhatWaitsAndMarkTruncatedDatagrams) {
  uint16_t portA = 0, portB = 0;
  const Kovan_Socket a = BoundUdp(&portA);
  const Kovan_Socket b = BoundUdp(&portB);
  // Each datagram is filled with its own size, so its first byte tells which one landed in a
  // buffer. Against buffers of 8 bytes, 3 fits, 8 fits exactly and 20 is cut; 5 is the fourth,
  // beyond the batch of three.
  const std::vector<uint8_t> sizes = {3, 8, 20, 5};
  for (uint8_t size : sizes) {
    const std::vector<uint8_t> bytes(size, size);
    ASSERT_EQ(Kovan_Sock_SendTo(a, bytes.data(), bytes.size(), kLoopback, portB), size);
  }
  std::vector<std::vector<uint8_t>> buffers(3, std::vector<uint8_t>(8));
  Kovan_SocketDatagram batch[3];
  for (int i = 0; i < 3; ++i) batch[i] = Kovan_SocketDatagram{buffers[i].data(), buffers[i].size()};
  ASSERT_EQ(Kovan_Sock_ReceiveMany(b, batch, 3), 3) << "no more than asked";
  // For the cut datagram the size is the full 20 bytes that were sent, not the 8 that were stored,
  // so a reader must look at the truncated mark before using size as a length.
  const struct {
    size_t size;
    bool truncated;
  } expected[] = {{3, false}, {8, false}, {20, true}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(batch[i].size, expected[i].size) << i;
    EXPECT_EQ(batch[i].truncated, expected[i].truncated) << i;
    EXPECT_EQ(batch[i].buffer[0], static_cast<uint8_t>(expected[i].size)) << i;
    EXPECT_EQ(batch[i].address, kLoopback) << i;
    EXPECT_EQ(batch[i].port, portA) << i;
  }
  ASSERT_EQ(Kovan_Sock_ReceiveMany(b, batch, 3), 1) << "the one left";
  EXPECT_EQ(batch[0].size, 5u);
  EXPECT_EQ(Kovan_Sock_ReceiveMany(b, batch, 3), 0) << "an empty socket";
  ASSERT_EQ(Kovan_Sock_Close(b), 0);
  EXPECT_EQ(Kovan_Sock_ReceiveMany(b, batch, 3), kKovanSocketError);
  EXPECT_EQ(Kovan_Wsa_GetLastError(), kKovanWsaNotSocket);
}

TEST_F(SocketsTest, EveryCallFailsOutsideStartUp) {
  ASSERT_EQ(Kovan_Wsa_Cleanup(), 0);
  EXPECT_EQ(Kovan_Sock_Open(Kovan_SocketKind::Udp), kKovanInvalidSocket);
  EXPECT_EQ(Kovan_Wsa_GetLastError(), kKovanWsaNotInitialised);
  // Clean-up returns the error code itself, where the socket calls return kKovanSocketError and
  // leave the code to Kovan_Wsa_GetLastError. Start-up does the same on the next line for a
  // version it does not accept, and the count stays 0.
  EXPECT_EQ(Kovan_Wsa_Cleanup(), kKovanWsaNotInitialised);
  EXPECT_EQ(Kovan_Wsa_Startup(0x0202), kKovanWsaInvalid);
  EXPECT_EQ(Kovan_Wsa_StartupCount(), 0);
  // Start-ups are counted, not merged: two calls give a count of 2.
  ASSERT_EQ(Kovan_Wsa_Startup(kKovanWinsockVersion11), 0);
  ASSERT_EQ(Kovan_Wsa_Startup(kKovanWinsockVersion11), 0);
  EXPECT_EQ(Kovan_Wsa_StartupCount(), 2);
}

TEST_F(SocketsTest, DatagramsTravelOverLoopbackAndTooLargeOnesAreReported) {
  uint16_t portA = 0, portB = 0;
  const Kovan_Socket a = BoundUdp(&portA);
  const Kovan_Socket b = BoundUdp(&portB);
  EXPECT_EQ(Kovan_Sock_IsReadable(b), 0);
  const std::vector<uint8_t> sent = {1, 2, 3, 4, 5};
  // The same five bytes are sent twice: one datagram is read in full, the other into a buffer that
  // is too small.
  ASSERT_EQ(Kovan_Sock_SendTo(a, sent.data(), sent.size(), kLoopback, portB), 5);
  ASSERT_EQ(Kovan_Sock_SendTo(a, sent.data(), sent.size(), kLoopback, portB), 5);
  EXPECT_EQ(Kovan_Sock_IsReadable(b), 1);
  EXPECT_EQ(Kovan_Sock_IsWritable(a), 1);

  std::vector<uint8_t> buffer(16);
  uint32_t from = 0;
  uint16_t fromPort = 0;
  ASSERT_EQ(Kovan_Sock_ReceiveFrom(b, buffer.data(), buffer.size(), &from, &fromPort), 5);
  EXPECT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.begin() + 5), sent);
  EXPECT_EQ(from, kLoopback);
  EXPECT_EQ(fromPort, portA);

  // Where the batch read marks a cut datagram, the single read fails with an error. The datagram
  // is used up all the same, which is why the next read finds the socket empty.
  EXPECT_EQ(Kovan_Sock_ReceiveFrom(b, buffer.data(), 3, &from, &fromPort), kKovanSocketError);
  EXPECT_EQ(Kovan_Wsa_GetLastError(), kKovanWsaMessageSize);
  EXPECT_EQ(fromPort, portA);  // the sender of the dropped datagram is still known

  EXPECT_EQ(Kovan_Sock_ReceiveFrom(b, buffer.data(), buffer.size(), &from, &fromPort), kKovanSocketError);
  EXPECT_EQ(Kovan_Wsa_GetLastError(), kKovanWsaWouldBlock);
}

TEST_F(SocketsTest, ABoundPortIsInUseForASecondSocket) {
  uint16_t port = 0;
  // The returned socket is not needed, but it stays open and so goes on holding the port.
  BoundUdp(&port);
  const Kovan_Socket second = Kovan_Sock_Open(Kovan_SocketKind::Udp);
  // The second socket asks for any address, not loopback, and still clashes with the bound port.
  EXPECT_EQ(Kovan_Sock_Bind(second, kKovanAnyAddress, port), kKovanSocketError);
  EXPECT_EQ(Kovan_Wsa_GetLastError(), kKovanWsaAddressInUse);
}

TEST_F(SocketsTest, ForcedFailuresHappenOnceWithTheirError) {
  const int errors[] = {kKovanWsaConnectionReset, kKovanWsaNoBuffers, kKovanWsaHostUnreachable};
  uint16_t port = 0;
  const Kovan_Socket socket = BoundUdp(&port);
  for (const int error : errors) {
    // The forced error applies to one SendTo only: the first send fails with it, and the same send
    // right after goes through and returns its 1 byte. The socket sends to its own port, so no
    // second one is needed.
    Kovan_Sock_TestFailNext(Kovan_SocketCall::SendTo, error);
    const uint8_t byte = 7;
    EXPECT_EQ(Kovan_Sock_SendTo(socket, &byte, 1, kLoopback, port), kKovanSocketError);
    EXPECT_EQ(Kovan_Wsa_GetLastError(), error);
    EXPECT_EQ(Kovan_Sock_SendTo(socket, &byte, 1, kLoopback, port), 1);
  }
}

TEST_F(SocketsTest, UnknownSocketsAndClosedOnesAreNotSockets) {
  // The number was not returned by any open call, so it stands for an unknown handle.
  EXPECT_EQ(Kovan_Sock_Bind(12345, kLoopback, 0), kKovanSocketError);
  EXPECT_EQ(Kovan_Wsa_GetLastError(), kKovanWsaNotSocket);
  uint16_t port = 0;
  const Kovan_Socket socket = BoundUdp(&port);
  EXPECT_EQ(Kovan_Sock_Close(socket), 0);
  EXPECT_EQ(Kovan_Sock_Close(socket), kKovanSocketError);
  // The readable check has three answers, 1, 0 and kKovanSocketError, so its result must not be
  // used as a plain truth value.
  EXPECT_EQ(Kovan_Sock_IsReadable(socket), kKovanSocketError);
}

TEST_F(SocketsTest, TcpConnectsAcceptsAndSeesTheClose) {
  const Kovan_Socket server = Kovan_Sock_Open(Kovan_SocketKind::Tcp);
  // The server socket is left blocking, so the accept further down waits for the connection
  // instead of failing when it has not arrived yet.
  ASSERT_EQ(Kovan_Sock_Bind(server, kLoopback, 0), 0);
  ASSERT_EQ(Kovan_Sock_Listen(server, 4), 0);
  uint16_t port = 0;
  ASSERT_EQ(Kovan_Sock_GetName(server, nullptr, &port), 0);
  const Kovan_Socket client = Kovan_Sock_Open(Kovan_SocketKind::Tcp);
  ASSERT_EQ(Kovan_Sock_SetNonBlocking(client, true), 0);
  const int connected = Kovan_Sock_Connect(client, kLoopback, port);
  // A non-blocking connect may finish at once or report that it would block; both are a normal
  // start, so either is accepted.
  EXPECT_TRUE(connected == 0 || Kovan_Wsa_GetLastError() == kKovanWsaWouldBlock);
  const Kovan_Socket accepted = Kovan_Sock_Accept(server, nullptr, nullptr);  // the listen queue holds it
  ASSERT_NE(accepted, kKovanInvalidSocket);
  const char text[] = "hi";
  ASSERT_EQ(Kovan_Sock_Send(accepted, text, 2), 2);
  char got[4] = {};
  // The client is non-blocking, so the test spins until data has arrived; a read made too early
  // would fail. An error result also ends the loop, and the read after it then fails the test.
  while (Kovan_Sock_IsReadable(client) == 0) {
  }
  EXPECT_EQ(Kovan_Sock_Receive(client, got, sizeof(got)), 2);
  ASSERT_EQ(Kovan_Sock_Close(accepted), 0);
  // The closed connection makes the client readable again, and the read then returns 0, which
  // marks the end of the stream and is no error.
  while (Kovan_Sock_IsReadable(client) == 0) {
  }
  EXPECT_EQ(Kovan_Sock_Receive(client, got, sizeof(got)), 0);
}

TEST_F(SocketsTest, NoDelayIsAStreamOptionOnly) {
  const Kovan_Socket stream = Kovan_Sock_Open(Kovan_SocketKind::Tcp);
  ASSERT_EQ(Kovan_Sock_SetNoDelay(stream, true), 0);
  int value = 0;
  socklen_t length = sizeof(value);
  // Asks the operating system directly instead of the socket layer, which works because the handle
  // is used as the system's own descriptor. Any value other than 0 means that the option is on.
  ASSERT_EQ(::getsockopt(stream, IPPROTO_TCP, TCP_NODELAY, &value, &length), 0);
  EXPECT_NE(value, 0);
  uint16_t port = 0;
  EXPECT_EQ(Kovan_Sock_SetNoDelay(BoundUdp(&port), true), kKovanSocketError);
  EXPECT_EQ(Kovan_Sock_SetNoDelay(12345, true), kKovanSocketError);
  EXPECT_EQ(Kovan_Wsa_GetLastError(), kKovanWsaNotSocket);
}

TEST(NetAddressText, DottedTextAndBack) {
  // Bad text and null both give kKovanBroadcastAddress, so a caller has to compare with that value
  // to notice a failure.
  EXPECT_EQ(Kovan_Net_InetAddr("no address"), kKovanBroadcastAddress);
  EXPECT_EQ(Kovan_Net_InetAddr(nullptr), kKovanBroadcastAddress);
  const uint32_t address = Kovan_Net_InetAddr("192.168.0.7");
  EXPECT_STREQ(Kovan_Net_InetNtoa(address), "192.168.0.7");
  // Looking at the bytes in memory checks the order without depending on the byte order of the
  // machine.
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&address);
  EXPECT_EQ(bytes[0], 192);  // network byte order
  EXPECT_EQ(bytes[3], 7);
}

}  // namespace
