// The framed TCP transport between a server under test and a raw peer (or a client under
// test and a raw listener) on 127.0.0.1: exact bytes, frames split at every byte, and
// every way a connection closes, with the reason each side is given.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/net/Kovan_NetLinks.h"
#include "engine/net/online/Kovan_TcpClient.h"
#include "engine/net/online/Kovan_TcpServer.h"
#include "tests/net/online/Kovan_OnlineTestSupport.h"

namespace {

using namespace online_test;

// Drives both ends of each connection by hand in one thread: a test puts bytes or a call in at one
// end, runs Update on the endpoint under test, then compares what came back on the wire with what
// the owner was told. The event tables hold captureless lambdas that find their Heard through the
// owner pointer, so a Heard serves as the log of one owner and must outlive the endpoint that
// reports to it. Time moves only through the fake clock where a test depends on it. The two
// fixtures set up the endpoint, and the tests supply the other side of the conversation.
struct Heard {
  std::vector<uint32_t> connected, closedIds, closedReasons, messageIds;
  std::vector<std::vector<uint8_t>> payloads;
  uint32_t helloAnswer = 0;
  std::vector<uint8_t> helloData;
};

// Only the address of heard is kept. Assigning a fresh Heard{} between cases therefore clears the
// log without wiring the events again.
Kovan_TcpServerEvents ServerEvents(Heard* heard) {
  Kovan_TcpServerEvents events;
  events.owner = heard;
  events.hello = [](void* owner, uint32_t, uint16_t length, const uint8_t* data) {
    auto* h = static_cast<Heard*>(owner);
    // Copied out of the callback, because the checks run after Update has returned.
    h->helloData.assign(data, data + length);
    // 0 admits the peer; another value refuses it with that owner reason, which goes out
    // translated (6 is sent as 3).
    return h->helloAnswer;
  };
  events.connected = [](void* owner, uint32_t id) { static_cast<Heard*>(owner)->connected.push_back(id); };
  events.closed = [](void* owner, uint32_t id, uint32_t reason) {
    static_cast<Heard*>(owner)->closedIds.push_back(id);
    static_cast<Heard*>(owner)->closedReasons.push_back(reason);
  };
  events.message = [](void* owner, uint32_t, uint16_t id, uint16_t length, const uint8_t* payload) {
    static_cast<Heard*>(owner)->messageIds.push_back(id);
    static_cast<Heard*>(owner)->payloads.emplace_back(payload, payload + length);
  };
  return events;
}

// Records closes and messages only; tests learn that the client is established from GetState.
Kovan_TcpClientEvents ClientEvents(Heard* heard) {
  Kovan_TcpClientEvents events;
  events.owner = heard;
  events.closed = [](void* owner, uint32_t reason) { static_cast<Heard*>(owner)->closedReasons.push_back(reason); };
  events.message = [](void* owner, uint16_t id, uint16_t length, const uint8_t* payload) {
    static_cast<Heard*>(owner)->messageIds.push_back(id);
    static_cast<Heard*>(owner)->payloads.emplace_back(payload, payload + length);
  };
  return events;
}

// The version word comes first and the owner's data after it. The hello callback is given only the
// part behind the version, so {7, 8, 9} arrives there as three bytes.
std::vector<uint8_t> Hello(uint32_t version, std::vector<uint8_t> data = {}) {
  std::vector<uint8_t> payload = Word(version);
  payload.insert(payload.end(), data.begin(), data.end());
  return Frame(kKovanTcpHello, payload);
}

class TcpServerCase : public OnlineCase {
 protected:
  void SetUp() override {
    OnlineCase::SetUp();
    server = std::make_unique<Kovan_TcpServer>();
    server->SetEvents(ServerEvents(&heard));
    // Port 0 lets the system pick a free port, which tests read back with GetPort.
    ASSERT_TRUE(server->Listen(kLoopback, 0));
  }
  void TearDown() override {
    // Destroyed while heard still exists and before the base fixture is taken down.
    server.reset();
    OnlineCase::TearDown();
  }
  // A raw peer the server has accepted and, unless told, shaken hands with.
  std::unique_ptr<RawPeer> Peer(bool shakeHands = true) {
    // Uses EXPECT because ASSERT returns without a value and cannot stand in a function that
    // returns a peer.
    auto peer = std::make_unique<RawPeer>();
    EXPECT_TRUE(peer->ConnectTo(server->GetPort()));
    // This Update accepts the socket; the hello sent below needs another one to be read and
    // answered.
    server->Update();
    if (shakeHands) {
      peer->Send(Hello(kKovanNetDefaultVersion));
      server->Update();
      // Reading the accept here also drains it, so later checks of the peer's waiting bytes start
      // from an empty stream. Needs helloAnswer to be 0.
      EXPECT_EQ(peer->ReadWaiting(), Frame(kKovanTcpAccept, {}));
    }
    return peer;
  }

  Heard heard;
  std::unique_ptr<Kovan_TcpServer> server;
};

TEST_F(TcpServerCase, FramesSplitAtEveryByteArriveWhole) {
  std::vector<uint8_t> stream = Hello(kKovanNetDefaultVersion, {7, 8, 9});
  const std::vector<uint8_t> message = Frame(42, {1, 2, 3, 4, 5});
  stream.insert(stream.end(), message.begin(), message.end());
  // The hello is 8 header bytes plus 4 of version and 3 of data, 15 in all, and the message is 8 +
  // 5 = 13. Of the splits 1 to 27, those below 8 cut the first header, 15 falls exactly between
  // the frames, and those above it deliver the handshake together with part of the message.
  for (size_t split = 1; split < stream.size(); ++split) {
    SCOPED_TRACE(split);
    heard = Heard{};
    auto peer = Peer(false);
    peer->Send(std::vector<uint8_t>(stream.begin(), stream.begin() + static_cast<long>(split)));
    server->Update();
    peer->Send(std::vector<uint8_t>(stream.begin() + static_cast<long>(split), stream.end()));
    server->Update();
    EXPECT_EQ(heard.helloData, (std::vector<uint8_t>{7, 8, 9}));
    // Must stop the test on failure, as connected[0] is read below.
    ASSERT_EQ(heard.connected.size(), 1u);
    EXPECT_EQ(heard.messageIds, std::vector<uint32_t>{42});
    EXPECT_EQ(heard.payloads, (std::vector<std::vector<uint8_t>>{{1, 2, 3, 4, 5}}));
    server->Disconnect(heard.connected[0], 0);
    peer->Close();
    server->Update();
  }
}

// What the raw peer sends after the handshake, and the connection reason the server's
// connection closes with (given to the owner translated).
struct ReceiveCase {
  const char* name;
  std::vector<uint8_t> bytes;
  uint32_t ownerReason;
};

std::vector<uint8_t> WrongHash() {
  std::vector<uint8_t> frame = Frame(5, {1, 2, 3});
  // Bytes 0-1 hold the id and 2-3 the length, so byte 4 is the first of the payload hash. The
  // length stays right and only the hash check can fail.
  frame[4] ^= 1;
  return frame;
}

// One above the longest payload, with nothing behind the header. The server has to close on the
// header alone; waiting for the 1025 bytes would leave the connection open.
std::vector<uint8_t> TooLongHeader() {
  std::vector<uint8_t> header(kKovanTcpHeaderBytes);
  Kovan_Tcp_WriteHeader({5, 1025, 0}, header.data());
  return header;
}

TEST_F(TcpServerCase, ReceivedFramesThatCloseTheConnection) {
  // Connection reasons 8 and 9 have no owner number and both arrive as 1, so the names carry the
  // difference. The row with Word(3) shows that a full close payload is read and translated, while
  // the 2-byte and empty ones fall back to 1.
  const ReceiveCase cases[] = {
      {"payload hash wrong: 9 -> owner 1", WrongHash(), 1},
      {"length above 1024: 8 -> owner 1", TooLongHeader(), 1},
      {"close with 2-byte payload: 1 -> owner 1", Frame(kKovanTcpClose, {3, 0}), 1},
      {"close with owner 6 on the wire (3)", Frame(kKovanTcpClose, Word(3)), 6},
      {"close without payload: 1", Frame(kKovanTcpClose, {}), 1},
  };
  for (const ReceiveCase& c : cases) {
    SCOPED_TRACE(c.name);
    heard = Heard{};
    auto peer = Peer();
    peer->Send(c.bytes);
    server->Update();
    EXPECT_EQ(heard.closedReasons, std::vector<uint32_t>{c.ownerReason});
    EXPECT_EQ(server->GetCount(), 0);
  }
}

TEST_F(TcpServerCase, HelloRefusals) {
  struct HelloCase {
    const char* name;
    std::vector<uint8_t> hello;
    uint32_t ownerAnswer;
    uint32_t wireReason;
  };
  // The first three rows have an owner answer of 0, which would admit the peer, so their refusal
  // can only come from the version check. The last two pass that check and show the owner's answer
  // translated for the wire: 6 becomes 3 and 8 becomes 11.
  const HelloCase cases[] = {
      {"other version", Hello(kKovanNetDefaultVersion + 1), 0, kKovanTcpReasonVersion},
      {"hello without data", Frame(kKovanTcpHello, {}), 0, kKovanTcpReasonVersion},
      {"hello shorter than its version", Frame(kKovanTcpHello, {1, 2}), 0, kKovanTcpReasonVersion},
      {"owner refuses with 6", Hello(kKovanNetDefaultVersion), 6, 3},
      {"owner refuses with 8", Hello(kKovanNetDefaultVersion), 8, 11},
  };
  for (const HelloCase& c : cases) {
    SCOPED_TRACE(c.name);
    heard = Heard{};
    // Set after the reset, which puts the answer back to 0.
    heard.helloAnswer = c.ownerAnswer;
    auto peer = Peer(false);
    peer->Send(c.hello);
    server->Update();
    EXPECT_EQ(peer->ReadWaiting(), Frame(kKovanTcpClose, Word(c.wireReason)));
    EXPECT_TRUE(heard.connected.empty());
    peer->Close();
    server->Update();
  }
}

// A connection is a member only after its hello passed: an accept sent first (which made
// it one at once, skipping the version and the owner's admission), or any other frame,
// closes it, counted; a real client then joins as ever.
TEST_F(TcpServerCase, AnyFirstFrameButTheHelloClosesTheConnectionAndIsCounted) {
  const struct {
    const char* name;
    std::vector<uint8_t> frame;
  } cases[] = {
      {"an empty accept", Frame(kKovanTcpAccept, {})},
      {"an accept with a payload", Frame(kKovanTcpAccept, {1, 2, 3})},
      {"a keep-alive", Frame(kKovanTcpKeepAlive, {})},
      {"a lobby message", Frame(42, {1, 2, 3, 4, 5})},
  };
  // Static so that the captureless lambda can reach it.
  static int s_lines = 0;
  Kovan_Console_SetOutputRedirect([](const char16_t*) { ++s_lines; });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    heard = Heard{};
    s_lines = 0;
    // The count carries over from case to case, so only the difference is compared.
    const uint32_t before = Kovan_Tcp_RefusedFirstFrameCount();
    auto peer = Peer(false);
    std::vector<uint8_t> stream = c.frame;
    // A well-formed message travels in the same send. Were the server to go on parsing after the
    // refused frame, it would show up in messageIds.
    const std::vector<uint8_t> message = Frame(42, {9});
    stream.insert(stream.end(), message.begin(), message.end());
    peer->Send(stream);
    server->Update();
    EXPECT_EQ(Kovan_Tcp_RefusedFirstFrameCount() - before, 1u);
    EXPECT_EQ(s_lines, 1) << "told with one line";
    EXPECT_TRUE(heard.connected.empty());
    EXPECT_TRUE(heard.messageIds.empty()) << "nothing reaches the owner";
    EXPECT_EQ(server->GetCount(), 0);
  }
  // The loop uses EXPECT alone, so a failed check still gets here and the redirect does not stay
  // in place for later tests.
  Kovan_Console_SetOutputRedirect(nullptr);
  heard = Heard{};
  auto member = Peer();
  EXPECT_EQ(heard.connected.size(), 1u);
}

TEST_F(TcpServerCase, TheThirtyThirdClientIsAcceptedAndClosedWhileIdsAdvance) {
  std::vector<std::unique_ptr<RawPeer>> peers;
  for (int i = 0; i < kKovanTcpServerSlots; ++i) peers.push_back(Peer());
  ASSERT_EQ(heard.connected.size(), 32u);
  RawPeer extra;
  ASSERT_TRUE(extra.ConnectTo(server->GetPort()));
  // The system completes the connect before the server accepts it, so ConnectTo succeeds even with
  // 32 slots taken. This Update takes the socket and turns it away, leaving the count at 32.
  server->Update();
  EXPECT_EQ(server->GetCount(), 32);
  // Frees one slot for the next peer. If the 32nd member had id n, the refused socket used n + 1
  // and the next member gets n + 2.
  peers[0]->Close();
  server->Update();
  ASSERT_EQ(server->GetCount(), 31);
  auto next = Peer();
  ASSERT_EQ(heard.connected.size(), 33u);
  // The refused socket took an id of its own.
  EXPECT_EQ(heard.connected[32], heard.connected[31] + 2);
}

TEST_F(TcpServerCase, ASilentAcceptedSocketClosesAfterTheTimeOut) {
  auto peer = Peer(false);
  // 101 steps of 200 move the clock by 20200 before the single Update. The owner hears of this
  // close although it was never told of a connect, so closed can name an id that connected did
  // not.
  for (int frame = 0; frame < 101; ++frame) Kovan_FakeClock::Advance(200);
  server->Update();
  EXPECT_EQ(heard.closedReasons, std::vector<uint32_t>{4});  // connection reason 7
  EXPECT_EQ(server->GetCount(), 0);
}

TEST_F(TcpServerCase, SendingTooMuchClosesWithEightAndSendsNothing) {
  auto peer = Peer();
  ASSERT_EQ(heard.connected.size(), 1u);
  const std::vector<uint8_t> big(1025, 1);
  // The close is reported from inside SendTo, with no Update between, so an owner must expect its
  // closed callback during a send. The peer gets neither the frame nor a close frame.
  EXPECT_FALSE(server->SendTo(heard.connected[0], 9, big.size(), big.data()));
  EXPECT_EQ(heard.closedReasons, std::vector<uint32_t>{1});  // connection reason 8 has no owner number
  EXPECT_TRUE(peer->ReadWaiting().empty());
}

// A peer that stops reading fills the stream: the frame the socket takes only part of
// closes the connection, so the peer reads whole frames, one for each send that reported
// success, and the stream ends before anything could follow the torn one.
TEST_F(TcpServerCase, AFrameTheSocketTakesOnlyPartOfClosesTheConnection) {
  auto peer = Peer();
  ASSERT_EQ(heard.connected.size(), 1u);
  const std::vector<uint8_t> payload(kKovanTcpMaxPayload, 0x3C);
  // Counts the sends that reported success. The cap of 100000 ends the loop if the stream never
  // fills.
  size_t whole = 0;
  while (whole < 100000 && server->SendTo(heard.connected[0], 9, payload.size(), payload.data())) ++whole;
  ASSERT_LT(whole, 100000u) << "the stream never filled";
  EXPECT_EQ(heard.closedReasons, std::vector<uint32_t>{5});
  server->Update();
  EXPECT_EQ(server->GetCount(), 0);
  const std::vector<uint8_t> frame = Frame(9, payload);
  const std::vector<uint8_t> stream = peer->ReadWaiting();
  // Guards the comparisons below, which would otherwise read past the end of a shorter stream.
  ASSERT_GE(stream.size(), whole * frame.size());
  for (size_t i = 0; i < whole; ++i)
    ASSERT_TRUE(std::equal(frame.begin(), frame.end(), stream.begin() + static_cast<long>(i * frame.size()))) << i;
  // A full frame is 8 + 1024 = 1032 bytes, so at most 1031 may follow the whole ones.
  EXPECT_LT(stream.size() - whole * frame.size(), frame.size()) << "at most the torn frame's head follows";
}

TEST_F(TcpServerCase, AnEstablishedConnectionSendsKeepAlivesAndTimesOut) {
  auto peer = Peer();
  Kovan_FakeClock::Advance(5001);
  server->Update();
  // Id 0xf003, length 0 and the hash of an empty payload, 0x9e3779b9, each low byte first. Spelled
  // out rather than built with Frame, so a layout change made in both the encoder and the server
  // would still show.
  EXPECT_EQ(peer->ReadWaiting(), (std::vector<uint8_t>{0x03, 0xf0, 0x00, 0x00, 0xb9, 0x79, 0x37, 0x9e}));
  for (int frame = 0; frame < 101; ++frame) Kovan_FakeClock::Advance(200);
  server->Update();
  EXPECT_EQ(heard.closedReasons, std::vector<uint32_t>{4});
}

// The test plays the server: it accepts the client's connection from the listener, hands the
// socket to a RawPeer with Adopt, and answers by hand.
class TcpClientCase : public OnlineCase {
 protected:
  void SetUp() override {
    OnlineCase::SetUp();
    client.SetEvents(ClientEvents(&heard));
    listener_ = std::make_unique<RawListener>();
  }
  void TearDown() override {
    listener_.reset();
    OnlineCase::TearDown();
  }
  RawListener& listener() { return *listener_; }
  std::unique_ptr<RawListener> listener_;
  Kovan_TcpClient client;
  Heard heard;
};

TEST_F(TcpClientCase, SendsItsHelloOnceConnectedAndTakesTheAccept) {
  ASSERT_TRUE(client.Connect(kLoopback, listener().Port(), nullptr, 0));
  EXPECT_EQ(client.GetState(), kKovanTcpClientConnecting);
  RawPeer server;
  server.Adopt(listener().Accept());
  client.Update();
  // Id 0xf000, length 4, the payload hash, then the version word; no owner data follows because
  // Connect was given none.
  EXPECT_EQ(server.ReadWaiting(), (std::vector<uint8_t>{0x00, 0xf0, 0x04, 0x00, 0x85, 0x65, 0x4a, 0x5e, 0x99, 0xc5,
                                                        0x00, 0x00}));
  const uint8_t message[] = {1};
  // Sending before the accept has arrived is not merely refused: it closes the connection at once,
  // and the owner hears 5.
  EXPECT_FALSE(client.Send(3, sizeof(message), message));  // state 2: not established
  EXPECT_EQ(heard.closedReasons, std::vector<uint32_t>{5});
}

TEST_F(TcpClientCase, AVersionRefusalReachesTheOwnerAsSeven) {
  ASSERT_TRUE(client.Connect(kLoopback, listener().Port(), nullptr, 0));
  RawPeer server;
  server.Adopt(listener().Accept());
  client.Update();
  // The wire carries the connection reason and the client translates it back, so the owner sees 7,
  // the same number an owner on the server side would use.
  server.Send(Frame(kKovanTcpClose, Word(kKovanTcpReasonVersion)));
  client.Update();
  EXPECT_EQ(heard.closedReasons, std::vector<uint32_t>{7});
  EXPECT_EQ(client.GetState(), kKovanTcpClientDisconnected);
}

TEST_F(TcpClientCase, ARefusedConnectClosesWithConnectFailed) {
  uint16_t closedPort = 0;
  {
    // Borrows a port the system just handed out and releases it at the end of the block, so
    // nothing listens there when the client connects.
    RawListener gone;
    closedPort = gone.Port();
  }
  // Linux reports the refusal as writable; the socket's error makes it 7.
  if (client.Connect(kLoopback, closedPort, nullptr, 0))
    for (int i = 0; i < 1000 && client.GetState() != kKovanTcpClientDisconnected; ++i) client.Update();
  // The connect may fail at once or during a later Update; either way the owner must be told
  // exactly once.
  EXPECT_EQ(heard.closedReasons, std::vector<uint32_t>{4});
}

TEST(TcpReasons, OwnerAndConnectionReasonsTranslateBothWays) {
  // Each pair is {owner reason, connection reason}.
  const uint32_t pairs[][2] = {{0, 0}, {2, 4}, {3, 6}, {4, 7}, {5, 5}, {6, 3}, {7, 10}, {8, 11}};
  for (const auto& pair : pairs) {
    EXPECT_EQ(Kovan_Tcp_ConnectionReasonOf(pair[0]), pair[1]);
    EXPECT_EQ(Kovan_Tcp_OwnerReasonOf(pair[1]), pair[0]);
  }
  // Numbers without a partner become 1 in both directions, so the translation loses detail: a
  // wrong hash, connection reason 9, reaches the owner as 1.
  EXPECT_EQ(Kovan_Tcp_ConnectionReasonOf(9), 1u);
  EXPECT_EQ(Kovan_Tcp_OwnerReasonOf(9), 1u);
  EXPECT_EQ(Kovan_Tcp_OwnerReasonOf(2), 1u);
}

}  // namespace

namespace {
TEST_F(TcpServerCase, AClientUnderTestReachesTheServer) {
  // Declared before the client, so it is destroyed after it.
  Heard clientHeard;
  Kovan_TcpClient client;
  client.SetEvents(ClientEvents(&clientHeard));
  ASSERT_TRUE(client.Connect(kLoopback, server->GetPort(), nullptr, 0));
  // The client has to send its hello, the server to accept the socket and answer, and the client
  // to take the accept. Four rounds leave turns to spare.
  for (int i = 0; i < 4; ++i) {
    client.Update();
    server->Update();
  }
  ASSERT_EQ(client.GetState(), kKovanTcpClientConnected);
  const uint8_t payload[] = {1, 2, 3};
  ASSERT_TRUE(client.Send(7, sizeof(payload), payload));
  server->Update();
  EXPECT_EQ(heard.messageIds, std::vector<uint32_t>{7});
}
}  // namespace

namespace {
TEST_F(TcpClientCase, ConnectingAgainDropsTheOldStreamSilently) {
  ASSERT_TRUE(client.Connect(kLoopback, listener().Port(), nullptr, 0));
  RawPeer first;
  first.Adopt(listener().Accept());
  client.Update();
  // The first peer is still open and no disconnect was asked for, so dropping the old stream is
  // the work of Connect itself. The owner gets no closed event for it and must not wait for one.
  ASSERT_TRUE(client.Connect(kLoopback, listener().Port(), nullptr, 0));
  EXPECT_TRUE(heard.closedReasons.empty());
  EXPECT_EQ(client.GetState(), kKovanTcpClientConnecting);
}
}  // namespace
