// Two links on 127.0.0.1 in one process: the handshake, admission, reliable delivery,
// limits, time-outs, and datagrams from strangers.
#include "engine/net/Kovan_NetConnection.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>

#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/net/Kovan_NetSendQueue.h"
#include "tests/net/Kovan_NetTestSupport.h"

namespace {

using namespace net_test;

// A bare socket that plays a peer by hand.
class RawPeer {
 public:
  // Binding to port 0 lets the system pick a free port, which is then read back so that tests can
  // address this peer or compare it with the source port the host sees.
  RawPeer() {
    socket_ = Kovan_Sock_Open(Kovan_SocketKind::Udp);
    Kovan_Sock_Bind(socket_, kLoopback, 0);
    Kovan_Sock_SetNonBlocking(socket_, true);
    Kovan_Sock_GetName(socket_, nullptr, &port_);
  }
  ~RawPeer() { Kovan_Sock_Close(socket_); }
  uint16_t Port() const { return port_; }
  // The result of the send is not checked; a datagram that failed to leave shows up in a test as a
  // missing answer.
  void Send(const std::vector<uint8_t>& datagram, uint16_t to) {
    Kovan_Sock_SendTo(socket_, datagram.data(), datagram.size(), kLoopback, to);
  }
  // Drains what has arrived so far and returns without waiting, so the result is empty when no
  // answer has come. Tests run a frame first to let the link under test read and reply. Calling it
  // and ignoring the result discards earlier answers.
  std::vector<std::vector<uint8_t>> Receive() {
    std::vector<std::vector<uint8_t>> out;
    uint8_t buffer[8192];
    while (Kovan_Sock_IsReadable(socket_) == 1) {
      const int size = Kovan_Sock_ReceiveFrom(socket_, buffer, sizeof(buffer), nullptr, nullptr);
      // A failed read is skipped, while an empty datagram, with size 0, is kept as an empty
      // vector.
      if (size >= 0) out.emplace_back(buffer, buffer + size);
    }
    return out;
  }

 private:
  Kovan_Socket socket_ = kKovanInvalidSocket;
  uint16_t port_ = 0;
};

// A datagram with a sequence and a checksummed system body.
std::vector<uint8_t> SystemDatagram(uint16_t sequence, uint16_t id, uint16_t version,
                                    const std::vector<uint8_t>& data) {
  // Eight bytes go before the data: the sequence at 0, the checksum at 2, the id at 4 and the
  // version at 6, 16 bits each. A reject with its 32-bit reason is therefore 12 bytes long, and
  // the tests read answer data from offset 8.
  std::vector<uint8_t> datagram(8 + data.size());
  Kovan_Net_Store16(id, datagram.data() + 4);
  Kovan_Net_Store16(version, datagram.data() + 6);
  std::copy(data.begin(), data.end(), datagram.begin() + 8);
  // Sealing comes last because the checksum covers the fields stored above; a byte changed
  // afterwards makes the datagram fail its check.
  Kovan_Net_SealDatagram(datagram.data(), datagram.size(), sequence);
  return datagram;
}

// Uses the engine's own writer and gives the full record size; tests that need a short record cut
// the result afterwards.
std::vector<uint8_t> ConnectRecord(const Kovan_NetConnectRequest& request) {
  std::vector<uint8_t> record(kKovanNetConnectRecordBytes);
  Kovan_NetConnectRequest_Write(request, record.data());
  return record;
}

// The peer's connect request with this host's current challenge answered, as a client
// that heard the challenge sends it.
std::vector<uint8_t> AnsweredConnectRequest() {
  Kovan_NetConnectRequest request;
  request.version = kKovanNetDefaultVersion;
  request.challengeResponse = Kovan_Net_ChallengeResponse(Kovan_Net_CurrentChallenge());
  // The request carries sequence 2, which becomes the highest number in the host's receive window.
  // The window tests count ahead from that 2.
  return SystemDatagram(2, kKovanNetConnectRequest, kKovanNetDefaultVersion, ConnectRecord(request));
}

class NetConnection : public NetFixture {};

// Looks for the wanted ids as an ordered subsequence, so resends and other messages may lie
// between them. The ids 1, 9, 2 contain 1, 2 but not 2, 1. An empty wanted list matches.
bool Contains(const std::vector<uint16_t>& ids, std::vector<uint16_t> wanted) {
  size_t next = 0;
  for (const uint16_t id : ids)
    if (next < wanted.size() && id == wanted[next]) ++next;
  return next == wanted.size();
}

TEST_F(NetConnection, HandshakeGoesHelloChallengeRequestAccepted) {
  OpenPair();
  Relay relay(host->LocalPort(), 1);
  Kovan_NetConnection* connection = Connect(&relay);
  // The session double keeps the two ends apart: accepted lists connections on the connecting
  // side, admitted those the host has let in.
  ASSERT_EQ(SessionDouble::accepted.size(), 1u);
  EXPECT_EQ(SessionDouble::accepted[0], connection);
  ASSERT_EQ(SessionDouble::admitted.size(), 1u);
  EXPECT_EQ(SessionDouble::admitted[0]->GetState(), Kovan_NetConnection::kConnected);
  // The host sees the relay as the source of the traffic, so its connection carries the relay's
  // port and not the client's own.
  EXPECT_EQ(SessionDouble::admitted[0]->Port(), relay.HostFacingPort());
  EXPECT_TRUE(Contains(relay.idsToHost, {kKovanNetHello, kKovanNetConnectRequest}));
  EXPECT_TRUE(Contains(relay.idsToClient, {kKovanNetChallenge, kKovanNetConnectAccepted}));
  // The machine number names the far end: the client's connection leads to the host, slot 0, and
  // the host's leads to the client, slot 1.
  EXPECT_EQ(connection->Machine(), 0);
  EXPECT_EQ(SessionDouble::admitted[0]->Machine(), 1);
  EXPECT_EQ(connection->HelloStatus(), Kovan_NetConnection::kHelloSent);
}

TEST_F(NetConnection, ReliableMessagesArriveOnceAndUnreliableOnesWaitForTheExchange) {
  OpenPair();
  Kovan_NetConnection* connection = Connect();
  ASSERT_EQ(SessionDouble::accepted.size(), 1u);
  // With the exchange marked as not done, the plain unreliable message 1 must be lost, while the
  // unreliable message with id 127 and the reliable message 3 get through. That leaves two
  // deliveries out of three sends.
  SessionDouble::exchanges = false;
  SessionDouble::delivered.clear();
  EXPECT_TRUE(SendEngine(connection, 1, false));
  const std::vector<uint8_t> playerIds = EngineBody(127, 2, 8, false);
  EXPECT_TRUE(connection->SendPacket(playerIds.data(), static_cast<int32_t>(playerIds.size()), false));
  EXPECT_TRUE(SendEngine(connection, 3, true));
  for (int i = 0; i < 100; ++i) Frame(10);  // resends of an acknowledged packet would show
  ASSERT_EQ(SessionDouble::delivered.size(), 2u);
  EXPECT_EQ(SessionDouble::delivered[0].id, 127);
  EXPECT_EQ(SessionDouble::delivered[1].payloadWord, 3u);
  EXPECT_TRUE(SessionDouble::delivered[1].reliable);
  EXPECT_EQ(SessionDouble::delivered[1].machine, 1) << "each message carries its machine slot";
  // An empty list means the acknowledgement came back, so nothing is left that could be sent
  // again.
  EXPECT_EQ(connection->ResendList().Count(), 0);
}

TEST_F(NetConnection, AnEngineBodyWhoseLengthDisagreesIsRefused) {
  OpenPair();
  Kovan_NetConnection* connection = Connect();
  SessionDouble::delivered.clear();
  std::vector<uint8_t> body = EngineBody(0x8001, 5, 16, true);
  body.push_back(0);  // one byte more than the header says
  // Sending succeeds even with the extra byte, so the refusal being tested happens on the
  // receiving host, where nothing is delivered.
  EXPECT_TRUE(connection->SendPacket(body.data(), static_cast<int32_t>(body.size()), false));
  Frame();
  EXPECT_TRUE(SessionDouble::delivered.empty());
}

// One row of the admission table. A row names only what differs from a request that would pass,
// except that the expected answer defaults to a reject, so an accepting row has to say so.
// Designated initializers must follow the order of these fields, so moving a field means
// reordering the rows that use it.
struct AdmissionRow {
  const char* name;
  // The version stands in two places, the header of the system message and the connect record, and
  // either one can be wrong by itself.
  uint16_t systemVersion = kKovanNetDefaultVersion;
  uint16_t recordVersion = kKovanNetDefaultVersion;
  uint16_t players = 1;
  bool wrongPassword = false;
  bool wrongChallenge = false;
  bool previousChallenge = false;
  bool shortRecord = false;
  // Reported through the session double and independent of the link's own table, which is empty at
  // the start of each row. The rows use 4 machines or 8 players for a full session.
  int32_t machinesInUse = 1;
  int32_t sessionPlayers = 1;
  // Zero lets the game accept; another value makes it refuse, and that value travels to the peer
  // as the reject reason.
  uint32_t hookReason = 0;
  int32_t lobby = 0;  // 1: lobby mode, the machine a member; 2: lobby mode, a stranger
  int32_t session = 0;  // 0: none named; 1: this host's; 2: another host's
  uint16_t answer = kKovanNetReject;
  uint32_t reason = 0;
  // Log line expected for the row; null means the log is not checked.
  const char* text = nullptr;
};

TEST_F(NetConnection, AdmissionRejectsForTheFirstFailingCheck) {
  // Several rows break more than one rule at once, and the reason that comes back shows which
  // check runs first. Wrong version, full session and wrong password together answer with the
  // version; without the version fault the full session answers, and then the password. Keep the
  // extra faults when editing a row, since they are what pins the order.
  const AdmissionRow rows[] = {
      {.name = "every check passes", .answer = kKovanNetConnectAccepted},
      {.name = "the previous challenge still counts",
       .previousChallenge = true,
       .answer = kKovanNetConnectAccepted},
      {.name = "version, capacity and password at once",
       .systemVersion = 1,
       .wrongPassword = true,
       .machinesInUse = 4,
       .reason = KOVAN_NDR_VERSION,
       .text = "Rejecting connection. Reason [KOVAN_NDR_VERSION]"},
      {.name = "capacity, then password",
       .wrongPassword = true,
       .machinesInUse = 4,
       .reason = KOVAN_NDR_SERVERFULL},
      {.name = "record too short", .wrongPassword = true, .shortRecord = true, .reason = KOVAN_NDR_VERSION},
      {.name = "record version", .recordVersion = 2, .players = 2, .reason = KOVAN_NDR_VERSION},
      {.name = "two players from one machine",
       .players = 2,
       .wrongPassword = true,
       .reason = KOVAN_NDR_VERSION},
      {.name = "session full of players",
       .wrongPassword = true,
       .sessionPlayers = 8,
       .reason = KOVAN_NDR_SERVERFULL,
       .text = "Rejecting connection. Reason [KOVAN_NDR_SERVERFULL]"},
      {.name = "password",
       .wrongPassword = true,
       .hookReason = 33,
       .reason = KOVAN_NDR_PASSWORD,
       .text = "Rejecting connection. Reason [KOVAN_NDR_PASSWORD]"},
      {.name = "the game refuses",
       .hookReason = 33,
       .reason = 33,
       .text = "Rejecting connection. Reason [33]"},
      {.name = "a lobby's member", .lobby = 1, .answer = kKovanNetConnectAccepted},
      {.name = "this host's session", .session = 1, .answer = kKovanNetConnectAccepted},
      {.name = "another host's session, then the game",
       .hookReason = 33,
       .session = 2,
       .reason = KOVAN_NDR_WRONG_CHALLENGE_RESPONSE},
      {.name = "a machine outside the lobby",
       .lobby = 2,
       .reason = KOVAN_NDR_NOT_IN_LOBBY,
       .text = "Rejecting connection. Reason [21]"},
      {.name = "challenge, checked by the link before any connection",
       .systemVersion = 1,
       .wrongChallenge = true,
       .reason = KOVAN_NDR_WRONG_CHALLENGE_RESPONSE},
  };
  // The hooks are lambdas without captures, so what they read or write has to be static. That is
  // also why the hook reason and the lobby mode below are static, and why they are set again for
  // each row.
  static std::vector<std::string> texts;
  Kovan_NetConnection_SetLogHook(
      [](const Kovan_NetConnection&, const char* text) { texts.emplace_back(text); });
  static uint32_t hookReason = 0;
  Kovan_Net_GameLink game{};
  // The reason is written in both cases, and it is zero exactly when the connection is accepted.
  game.AcceptConnection = [](const uint8_t*, uint32_t, uint32_t* reason) {
    *reason = hookReason;
    return hookReason == 0;
  };
  Kovan_Net_InstallGameLink(game);
  Kovan_Net_SetSessionPassword("secret");
  static int32_t lobby = 0;
  Kovan_Net_LobbyLink lobbyLink{};
  lobbyLink.LobbyMode = [] { return lobby != 0; };
  // Membership is decided by the 32-bit little-endian number at byte 8 of the member id. A request
  // carrying 77 belongs to the lobby, one carrying 78 does not, and mode 2 has no members at all.
  lobbyLink.HasMember = [](const uint8_t* id) { return lobby == 1 && Kovan_LoadLittleEndian32(id + 8) == 77; };
  Kovan_Net_InstallLobbyLink(lobbyLink);
  for (const AdmissionRow& row : rows) {
    lobby = row.lobby;
    // A new link for each row starts with an empty connection table, so a connection accepted in
    // one row cannot change the count in the next.
    host = OpenLink(4);
    host->SetAccepting(true);
    RawPeer peer;
    texts.clear();
    hookReason = row.hookReason;
    SessionDouble::machinesInUse = row.machinesInUse;
    SessionDouble::players = row.sessionPlayers;
    Kovan_NetConnectRequest request;
    request.version = row.recordVersion;
    request.playerCount = row.players;
    // The password travels as a hash that ignores case, not as text.
    request.passwordHash = Kovan_Hash_NameNoCase(row.wrongPassword ? "guess" : "secret");
    const uint32_t challenge =
        row.previousChallenge ? Kovan_Net_PreviousChallenge() : Kovan_Net_CurrentChallenge();
    // Adding one to the challenge before computing the response gives a well-formed answer to a
    // question the host did not ask.
    request.challengeResponse = Kovan_Net_ChallengeResponse(row.wrongChallenge ? challenge + 1 : challenge);
    Kovan_StoreLittleEndian32(row.lobby == 1 ? 77 : 78, request.memberId + 8);
    // Indexed by the row's session field: 0 names no session, 1 names this host's, and 2 differs
    // from this host's for certain, because an exclusive or with a non-zero constant changes the
    // value.
    const uint32_t sessions[] = {0, Kovan_Net_SessionId(), Kovan_Net_SessionId() ^ 0x5A5A5A5Au};
    request.sessionId = sessions[row.session];
    std::vector<uint8_t> record = ConnectRecord(request);
    if (row.shortRecord) {
      // The challenge answer is where the link looks, the rest is cut.
      record.resize(kKovanNetConnectRecordBytes - 1);
    }
    peer.Send(SystemDatagram(2, kKovanNetConnectRequest, row.systemVersion, record), host->LocalPort());
    Frame(1);
    const auto answers = peer.Receive();
    ASSERT_FALSE(answers.empty()) << row.name;
    EXPECT_EQ(Kovan_Net_DatagramId(answers[0].data(), answers[0].size()), row.answer) << row.name;
    if (row.answer == kKovanNetReject) {
      // Eight bytes of header and a 32-bit reason; the size is checked before the reason is read
      // at offset 8.
      ASSERT_EQ(answers[0].size(), 12u) << row.name;
      EXPECT_EQ(Kovan_LoadLittleEndian32(answers[0].data() + 8), row.reason) << row.name;
      EXPECT_EQ(host->ActiveCount(), 0) << row.name;
      EXPECT_TRUE(SessionDouble::lost.empty()) << row.name << ": a refused request is no lost machine";
    }
    // The line may stand anywhere among those logged for this row, so other messages from the link
    // do not disturb the check.
    if (row.text != nullptr) {
      EXPECT_NE(std::find(texts.begin(), texts.end(), row.text), texts.end()) << row.name;
    }
  }
  // The lobby link is global; an empty one takes the lobby mode away again for the tests that
  // follow.
  Kovan_Net_InstallLobbyLink({});
}

TEST_F(NetConnection, ShortRecordWithAValidAnswerIsRejectedForItsSize) {
  host = OpenLink(4);
  host->SetAccepting(true);
  RawPeer peer;
  Kovan_NetConnectRequest request;
  request.version = kKovanNetDefaultVersion;
  request.challengeResponse = Kovan_Net_ChallengeResponse(Kovan_Net_CurrentChallenge());
  std::vector<uint8_t> record = ConnectRecord(request);
  // With ten bytes left the answer is out of reach and the reason is the challenge one. The row of
  // the admission table that is a single byte short still shows its answer and is refused with
  // KOVAN_NDR_VERSION.
  record.resize(10);
  peer.Send(SystemDatagram(2, kKovanNetConnectRequest, kKovanNetDefaultVersion, record), host->LocalPort());
  Frame(1);
  const auto answers = peer.Receive();
  ASSERT_FALSE(answers.empty());
  EXPECT_EQ(Kovan_LoadLittleEndian32(answers[0].data() + 8), KOVAN_NDR_WRONG_CHALLENGE_RESPONSE)
      << "without the whole record the link cannot see an answer";
}

TEST_F(NetConnection, AFullTableRejectsWithoutMakingAConnection) {
  // A table of one entry: the first peer fills it, and the second sends the very same bytes from
  // another port. The difference in the outcome therefore comes from the full table and not from
  // the request.
  host = OpenLink(1);
  host->SetAccepting(true);
  RawPeer first, second;
  Kovan_NetConnectRequest request;
  request.version = kKovanNetDefaultVersion;
  request.challengeResponse = Kovan_Net_ChallengeResponse(Kovan_Net_CurrentChallenge());
  const std::vector<uint8_t> datagram =
      SystemDatagram(2, kKovanNetConnectRequest, kKovanNetDefaultVersion, ConnectRecord(request));
  first.Send(datagram, host->LocalPort());
  Frame(1);
  second.Send(datagram, host->LocalPort());
  Frame(1);
  const auto answers = second.Receive();
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(Kovan_Net_DatagramId(answers[0].data(), answers[0].size()), kKovanNetReject);
  EXPECT_EQ(Kovan_LoadLittleEndian32(answers[0].data() + 8), KOVAN_NDR_SERVERFULL);
  // The entry still in use is the first peer's; refusing the second neither added one nor pushed
  // the first out.
  EXPECT_EQ(host->ActiveCount(), 1);
}

// One captured connect request (with the fresh challenge's answer and this host's session)
// replayed 200 times from one address and port takes one slot at most, and a real client
// then joins.
TEST_F(NetConnection, TwoHundredReplayedRequestsFromOneSourceTakeOneSlot) {
  OpenPair();
  RawPeer replayer;
  Kovan_NetConnectRequest request;
  request.version = kKovanNetDefaultVersion;
  request.sessionId = Kovan_Net_SessionId();
  request.challengeResponse = Kovan_Net_ChallengeResponse(Kovan_Net_CurrentChallenge());
  const std::vector<uint8_t> datagram =
      SystemDatagram(2, kKovanNetConnectRequest, kKovanNetDefaultVersion, ConnectRecord(request));
  for (int i = 0; i < 200; ++i) {
    replayer.Send(datagram, host->LocalPort());
    // A frame after each 20 sends lets the host read ten groups of 20, so copies meet both within
    // one read and after the connection already exists.
    if (i % 20 == 19) Frame(1);
  }
  Frame(1);
  EXPECT_EQ(host->ActiveCount(), 1);
  ASSERT_EQ(SessionDouble::admitted.size(), 1u);
  Kovan_NetConnection* connection = Connect();
  ASSERT_EQ(SessionDouble::accepted.size(), 1u);
  EXPECT_EQ(connection->GetState(), Kovan_NetConnection::kHandshake) << "the connecting side keeps state 0";
  // The count of two is the replayed request, admitted once, plus the client that has just
  // connected through the normal handshake.
  EXPECT_EQ(SessionDouble::admitted.size(), 2u) << "the real client joins";
  EXPECT_EQ(host->ActiveCount(), 2);
}

// A replayed request is accepted like the real one, but its sender never heard the answer:
// a peer that has not acknowledged its acceptance within the join time holds its slot no
// longer (it kept it until the 30 s silence time-out), while a real client's stays.
TEST_F(NetConnection, APeerThatNeverAcknowledgesItsAcceptanceIsClosedAfterTheJoinTime) {
  OpenPair();
  RawPeer replayer;
  Kovan_NetConnectRequest request;
  request.version = kKovanNetDefaultVersion;
  request.challengeResponse = Kovan_Net_ChallengeResponse(Kovan_Net_CurrentChallenge());
  replayer.Send(SystemDatagram(2, kKovanNetConnectRequest, kKovanNetDefaultVersion, ConnectRecord(request)),
                host->LocalPort());
  Frame(1);
  ASSERT_EQ(host->ActiveCount(), 1);
  // An accepted peer takes a slot at once, but counts as joined only when it has acknowledged the
  // acceptance, which this raw socket does not do.
  EXPECT_FALSE(host->Connection(0)->HasJoined());
  Connect();
  ASSERT_EQ(host->ActiveCount(), 2);
  // 95 frames of 100 ms are 9.5 s, still inside the join time; the ten frames of the next loop
  // bring it to 10.5 s, past it. A change of the join time has to move both loops.
  for (int frame = 0; frame < 95; ++frame) {
    // The keep-alives stop the peer from ever being silent, so the close that follows can come
    // only from the missing acknowledgement and not from the silence time-out.
    replayer.Send(SystemDatagram(0, kKovanNetKeepAlive, kKovanNetDefaultVersion, {}), host->LocalPort());
    Frame(100);
  }
  ASSERT_EQ(host->ActiveCount(), 2) << "within the join time";
  for (int frame = 0; frame < 10; ++frame) {
    replayer.Send(SystemDatagram(0, kKovanNetKeepAlive, kKovanNetDefaultVersion, {}), host->LocalPort());
    Frame(100);
  }
  ASSERT_EQ(host->ActiveCount(), 1);
  // The list closes up when an entry leaves: index 0 was the replaying peer and now is the real
  // client.
  EXPECT_EQ(host->Connection(0)->Port(), client->LocalPort());
  EXPECT_TRUE(host->Connection(0)->HasJoined());
  EXPECT_EQ(SessionDouble::lostReasons, std::vector<uint32_t>{kKovanNetCloseTimeout});
}

TEST_F(NetConnection, HelloWithAnotherVersionGetsAClose) {
  host = OpenLink(4);
  RawPeer peer;
  // The hello with version 7 goes out first, so the first answer belongs to it and the second to
  // the correct hello.
  peer.Send(SystemDatagram(2, kKovanNetHello, 7, std::vector<uint8_t>(8)), host->LocalPort());
  peer.Send(SystemDatagram(2, kKovanNetHello, kKovanNetDefaultVersion, std::vector<uint8_t>(8)),
            host->LocalPort());
  Frame(1);
  const auto answers = peer.Receive();
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(Kovan_Net_DatagramId(answers[0].data(), answers[0].size()), kKovanNetClose);
  // A close carries a 16-bit reason after the header, while the challenge read below is 32 bits
  // wide.
  EXPECT_EQ(Kovan_Net_Load16(answers[0].data() + 8), kKovanNetCloseVersion);
  EXPECT_EQ(Kovan_Net_DatagramId(answers[1].data(), answers[1].size()), kKovanNetChallenge);
  EXPECT_EQ(Kovan_LoadLittleEndian32(answers[1].data() + 8), Kovan_Net_CurrentChallenge());
  EXPECT_EQ(host->ActiveCount(), 0) << "a hello makes no connection";
}

TEST_F(NetConnection, ThirtySecondsOfSilenceCloseBothSidesWithTimeOut) {
  OpenPair();
  Relay relay(host->LocalPort(), 2);
  Kovan_NetConnection* connection = Connect(&relay);
  ASSERT_EQ(SessionDouble::admitted.size(), 1u);
  Kovan_NetConnection* hostSide = SessionDouble::admitted[0];
  // Waits up to half a second for the host to hear the acknowledgement. Without it the shorter
  // join time could close the host's side first, also with a time-out reason, and the 29 quiet
  // seconds would fail.
  for (int frame = 0; frame < 50 && !hostSide->HasJoined(); ++frame) Frame(10, &relay);
  ASSERT_TRUE(hostSide->HasJoined()) << "the acceptance was acknowledged before the silence";
  relay.SetFaults({.dropPercent = 100});
  // 29 s of silence must change nothing, and three more seconds pass the 30 s limit on both ends.
  // The host's loss is recorded in lost, the client's in gone.
  for (int second = 0; second < 29; ++second) Frame(1000, &relay);
  EXPECT_TRUE(SessionDouble::lost.empty() && SessionDouble::gone.empty());
  for (int second = 0; second < 3; ++second) Frame(1000, &relay);
  ASSERT_EQ(SessionDouble::lost.size(), 1u);
  ASSERT_EQ(SessionDouble::gone.size(), 1u);
  EXPECT_EQ(hostSide->Reason(), kKovanNetCloseTimeout);
  EXPECT_EQ(connection->Reason(), kKovanNetCloseTimeout);
  EXPECT_EQ(host->ActiveCount() + client->ActiveCount(), 0);
}

TEST_F(NetConnection, WithTimeOutsOffSilenceNeverCloses) {
  Kovan_Net_SetTimeouts(false, kKovanNetDefaultTimeoutMs);
  OpenPair();
  Relay relay(host->LocalPort(), 3);
  Connect(&relay);
  relay.SetFaults({.dropPercent = 100});
  // Two minutes are four times the silence that closes a connection when time-outs are on.
  for (int second = 0; second < 120; ++second) Frame(1000, &relay);
  EXPECT_EQ(host->ActiveCount(), 1);
  EXPECT_EQ(client->ActiveCount(), 1);
}

TEST_F(NetConnection, DatagramsFromAThirdSocketChangeNothing) {
  OpenPair();
  Kovan_NetConnection* connection = Connect();
  Kovan_NetConnection* hostSide = SessionDouble::admitted.at(0);
  SessionDouble::delivered.clear();
  const uint16_t highest = hostSide->Window().Highest();
  RawPeer stranger;
  // The close reason, 2, as two little-endian bytes.
  uint8_t close[2] = {2, 0};
  stranger.Send(SystemDatagram(0, kKovanNetClose, kKovanNetDefaultVersion, {close[0], close[1]}),
                host->LocalPort());
  std::vector<uint8_t> engine(4);
  const std::vector<uint8_t> body = EngineBody(0x8001, 9, 16, true);
  engine.insert(engine.end(), body.begin(), body.end());
  // The forged message is valid in every field: sealed correctly and numbered as the next packet
  // the host expects from its client. The source port is what gives it away, so a match by address
  // alone would let it through.
  Kovan_Net_SealDatagram(engine.data(), engine.size(), Kovan_Net_NextSequence(highest));
  stranger.Send(engine, host->LocalPort());
  stranger.Send({1, 2, 3}, host->LocalPort());
  Frame(1);
  EXPECT_EQ(hostSide->GetState(), Kovan_NetConnection::kConnected);
  // An unchanged highest number shows that the stranger's packet did not use up the sequence;
  // otherwise the client's next real packet would look like a duplicate.
  EXPECT_EQ(hostSide->Window().Highest(), highest);
  EXPECT_TRUE(SessionDouble::delivered.empty());
  EXPECT_EQ(host->ActiveCount(), 1);
  EXPECT_EQ(connection->GetState(), Kovan_NetConnection::kHandshake) << "the connecting side keeps state 0";
}

TEST_F(NetConnection, AClosedConnectionAnswersWithTimeOutClose) {
  host = OpenLink(4);
  host->SetAccepting(true);
  RawPeer peer;
  peer.Send(AnsweredConnectRequest(), host->LocalPort());
  Frame(1);
  // Throws away the acceptance, and the second call below throws away whatever the close itself
  // sent, so the one answer counted at the end belongs to the keep-alive.
  peer.Receive();
  ASSERT_EQ(host->ActiveCount(), 1);
  host->Connection(0)->Close(5);
  peer.Receive();
  const auto keepAlive = SystemDatagram(0, kKovanNetKeepAlive, kKovanNetDefaultVersion, {});
  // The datagram is handed to the link directly and no frame runs after Close, so it meets the
  // link in the state that Close left. The answer gives the time-out reason and not the 5 used for
  // closing.
  EXPECT_TRUE(host->ReceiveDatagram(keepAlive.data(), keepAlive.size(), kLoopback, peer.Port()));
  const auto answers = peer.Receive();
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(Kovan_Net_DatagramId(answers[0].data(), answers[0].size()), kKovanNetClose);
  EXPECT_EQ(Kovan_Net_Load16(answers[0].data() + 8), kKovanNetCloseTimeout);
}

TEST_F(NetConnection, ResendListLimitsCloseWithOutOfMemory) {
  // Each row reaches one limit without touching the other. 128 payloads of 16 bytes are just 2048
  // bytes, so the packet count decides; eight payloads of 2000 are 16000 bytes, and a ninth makes
  // 18000, over 16384.
  const struct {
    const char* name;
    uint32_t payload;
    int packetsThatFit;
  } rows[] = {{"the 129th packet", 16, 128}, {"more than 16384 bytes", 2000, 8}};
  for (const auto& row : rows) {
    OpenPair();
    Relay relay(host->LocalPort(), 4);
    Kovan_NetConnection* connection = Connect(&relay);
    ASSERT_FALSE(SessionDouble::accepted.empty());
    // The hello reached the host before its connection existed: it is acknowledged
    // only after its first resend.
    for (int frame = 0; frame < 150; ++frame) Frame(10, &relay);
    ASSERT_EQ(connection->ResendList().Count(), 0) << row.name;
    // From here no acknowledgement can return, so each reliable packet stays in the resend list
    // and the count is exact.
    relay.SetFaults({.dropPercent = 100});
    for (int i = 0; i < row.packetsThatFit; ++i)
      ASSERT_TRUE(SendEngine(connection, i, true, row.payload)) << row.name;
    // The send that does not fit fails and closes the connection in the same call, with no frame
    // in between.
    EXPECT_FALSE(SendEngine(connection, 999, true, row.payload)) << row.name;
    EXPECT_EQ(connection->GetState(), Kovan_NetConnection::kClosed) << row.name;
    EXPECT_EQ(connection->Reason(), kKovanNetCloseOutOfMemory) << row.name;
    // Clears the accepted and admitted lists, so the next row's checks see its own connection.
    SessionDouble::Install();
  }
}

TEST_F(NetConnection, ThirtyTwoReliablePacketsAreAcknowledgedAtOnce) {
  OpenPair();
  Relay relay(host->LocalPort(), 5);
  Kovan_NetConnection* connection = Connect(&relay);
  for (int frame = 0; frame < 50; ++frame) Frame(10, &relay);  // every earlier acknowledgement has gone
  Kovan_NetConnection* hostSide = SessionDouble::admitted.at(0);
  // Starting right after a flush leaves nearly the whole interval before the next one. The checks
  // below use 2 ms of frames, so the timer cannot be what empties the list.
  Frame(251, &relay);  // the host has just flushed
  ASSERT_EQ(hostSide->PendingAcks(), 0);
  for (int i = 0; i < 31; ++i) SendEngine(connection, i, true);
  Frame(1, &relay);
  EXPECT_EQ(hostSide->PendingAcks(), 31) << "31 wait for the flush";
  // The 32nd pending acknowledgement sends the group at once, which is why the count falls to 0
  // after one more millisecond.
  SendEngine(connection, 31, true);
  Frame(1, &relay);
  EXPECT_EQ(hostSide->PendingAcks(), 0);
}

TEST_F(NetConnection, ATimeRequestWithin500MsOfTheLastAnswerIsDropped) {
  OpenPair();
  Relay relay(host->LocalPort(), 6);
  Kovan_NetConnection* connection = Connect(&relay);
  // Counts the time replies seen by the relay on their way to the client, so an answer is noticed
  // even before the client has used it.
  const auto replies = [&] {
    return std::count(relay.idsToClient.begin(), relay.idsToClient.end(), kKovanNetTimeReply);
  };
  connection->SendTimeRequest();
  Frame(1, &relay);
  EXPECT_EQ(replies(), 1);
  // 399 ms and the next frame's 1 ms make 400 ms since the first answer, inside the limit.
  FakeClock::Advance(399);
  connection->SendTimeRequest();
  Frame(1, &relay);
  EXPECT_EQ(replies(), 1);
  // Now about 600 ms have passed since the first answer but only about 200 ms since the dropped
  // request. The second reply shows that a dropped request does not start the interval again.
  FakeClock::Advance(200);
  connection->SendTimeRequest();
  Frame(1, &relay);
  // One more frame, so that the reply can travel through the relay and the client can work out its
  // round trip to machine 0.
  Frame(1, &relay);
  EXPECT_EQ(replies(), 2);
  EXPECT_LT(Kovan_Net_GetMachineRoundTrip(0), kKovanNetUnknownRoundTrip);
}

}  // namespace

namespace {

using namespace net_test;

// Sends `total` reliable messages with at most `window` unacknowledged at a time and
// runs frames until all have arrived (or the frame budget is spent).
void Stream(NetFixture& fixture, Kovan_NetConnection* connection, Relay* relay, uint32_t total,
            int32_t window, int frameBudget, void (*frame)(NetFixture&, Relay*)) {
  uint32_t sent = 0;
  // A spent budget is no failure at this point: the loop just ends, and CheckOnceEach finds the
  // missing messages afterwards.
  for (int i = 0; i < frameBudget && SessionDouble::delivered.size() < total; ++i) {
    // Tops the window up before each frame. The running number is the message's payload, so a run
    // sends 0 to total - 1 and each arrival can be recognised.
    while (sent < total && connection->ResendList().Count() < window)
      ASSERT_TRUE(SendEngine(connection, sent++, true));
    frame(fixture, relay);
  }
}

class NetStream : public NetFixture {
 public:
  // Public so that the plain callbacks given to Stream can run a frame through a NetStream
  // reference.
  void Step(Relay* relay) { Frame(10, relay); }
};

// Each number must be below the total and appear once. If the count then equals the total, none
// can be missing, so no separate search for gaps is needed. The order of arrival is not checked,
// since delays may change it.
void CheckOnceEach(uint32_t total) {
  std::vector<uint8_t> seen(total, 0);
  for (const Delivered& message : SessionDouble::delivered) {
    ASSERT_LT(message.payloadWord, total);
    ASSERT_EQ(seen[message.payloadWord]++, 0) << "message " << message.payloadWord << " arrived twice";
  }
  EXPECT_EQ(SessionDouble::delivered.size(), total);
}

TEST_F(NetStream, SeventyThousandReliablePacketsCrossTheWrapOnceEach) {
  OpenPair();
  Relay relay(host->LocalPort(), 7);
  Kovan_NetConnection* connection = Connect(&relay);
  ASSERT_FALSE(SessionDouble::accepted.empty());
  SessionDouble::delivered.clear();
  // Set after the handshake, which therefore runs over a clean relay; only the stream has to cope
  // with loss, copies and delays.
  relay.SetFaults({.dropPercent = 5, .duplicatePercent = 3, .maxDelayMs = 40});
  constexpr uint32_t kTotal = 70000;
  // 48 packets in flight stay well below the 128 that would close the connection.
  Stream(*this, connection, &relay, kTotal, 48, 200000,
         [](NetFixture& self, Relay* r) { static_cast<NetStream&>(self).Step(r); });
  CheckOnceEach(kTotal);
  // The limit is 70000 - 65533 + 10 = 4477. A 16-bit number can be that low after so many packets
  // only if it has started again from the bottom; the 10 leaves room for packets outside the
  // stream.
  EXPECT_LT(connection->LastSequence(), kTotal - 65533 + 10) << "the numbers wrapped";
  EXPECT_EQ(connection->GetState(), Kovan_NetConnection::kHandshake);
  EXPECT_EQ(SessionDouble::admitted.at(0)->GetState(), Kovan_NetConnection::kConnected);
}

// What the host's session sees of batched reliable messages: the members' counters in
// arrival order, and the batches that did not walk whole or whose members were not the
// consecutive run they were queued as.
struct BatchLog {
  // Static because Deliver is installed as a plain function and has no object to write to. A test
  // has to clear both fields before it starts.
  static inline std::vector<uint32_t> counters;
  static inline int brokenBatches = 0;
  static void Deliver(const Kovan_MessageHeader& header, const uint8_t* payload, int32_t) {
    // A message can arrive outside a batch; it then has one counter and nothing to walk.
    if (header.id != kKovanNetBatchMessage) {
      counters.push_back(Kovan_LoadLittleEndian32(payload));
      return;
    }
    // Remembers where this batch begins, so that members are compared with each other and not with
    // the previous batch. With 14 to 20 arriving before 7 to 13, neither batch counts as broken;
    // 7, 9 inside one batch does.
    const size_t first = counters.size();
    const bool whole = Kovan_Net_WalkBatch(
        payload, header.PayloadLength(), header.IsReliable(),
        [](const Kovan_MessageHeader&, const uint8_t* member, uint32_t, void*) {
          counters.push_back(Kovan_LoadLittleEndian32(member));
          return true;
        },
        nullptr);
    bool consecutive = true;
    for (size_t i = first + 1; i < counters.size(); ++i) consecutive &= counters[i] == counters[i - 1] + 1;
    if (!whole || !consecutive) ++brokenBatches;
  }
};

// Reliable datagrams are deduplicated, not reordered: each batch arrives once and whole,
// in its queued order, while batches may overtake each other on the way.
TEST_F(NetStream, AThousandQueuedReliableMessagesArriveOnceInWholeBatches) {
  OpenPair();
  Relay relay(host->LocalPort(), 11);
  Kovan_NetConnection* connection = Connect(&relay);
  ASSERT_FALSE(SessionDouble::accepted.empty());
  // Copies the session link in use and replaces just the delivery, so the handshake hooks stay in
  // place. Messages now go to BatchLog, not to the session double.
  Kovan_Net_SessionLink link = Kovan_Net_Session();
  link.DeliverMessage = BatchLog::Deliver;
  Kovan_Net_InstallSessionLink(link);
  BatchLog::counters.clear();
  BatchLog::brokenBatches = 0;
  relay.SetFaults({.dropPercent = 10, .duplicatePercent = 5, .maxDelayMs = 60});  // delays reorder
  constexpr uint32_t kTotal = 1000;
  Kovan_NetSendQueue queue(true);
  Kovan_MessageHeader header;
  header.id = 0x8001;
  header.destination = 1000;
  // The length field carries the reliable flag in one of its bits; PayloadLength and IsReliable
  // take the two apart again on arrival.
  header.length = 16 | kKovanNetReliableBit;
  uint8_t payload[16] = {};
  uint32_t queued = 0;
  for (int frame = 0; frame < 100000 && BatchLog::counters.size() < kTotal; ++frame) {
    // A few messages a frame, each frame's batch flushed, within the connection's window.
    for (int i = 0; i < 7 && queued < kTotal && connection->ResendList().Count() < 48; ++i) {
      Kovan_StoreLittleEndian32(queued++, payload);
      ASSERT_TRUE(queue.AddMessage(connection, header, payload));
    }
    // Flushing runs in each frame, also when the window was full and nothing was queued, and must
    // succeed then too.
    ASSERT_TRUE(queue.Flush(connection));
    Step(&relay);
  }
  ASSERT_EQ(BatchLog::counters.size(), kTotal);
  std::vector<uint8_t> seen(kTotal, 0);
  for (uint32_t counter : BatchLog::counters) {
    ASSERT_LT(counter, kTotal);
    ASSERT_EQ(seen[counter]++, 0) << "message " << counter << " arrived twice";
  }
  EXPECT_EQ(BatchLog::brokenBatches, 0);
  const Kovan_NetMachineStats* stats = Kovan_Net_GetStatsOf(connection);
  ASSERT_NE(stats, nullptr);
  // Proves that the test did its work: without a resend, the loss set on the relay would not have
  // touched the stream.
  EXPECT_GT(stats->resent, 0u) << "the relay dropped nothing";
}

TEST_F(NetStream, ReliablePacketsSurviveTheSimulatorAtThirtyPercentLoss) {
  OpenPair();
  Kovan_NetConnection* connection = Connect();
  ASSERT_FALSE(SessionDouble::accepted.empty());
  SessionDouble::delivered.clear();
  // The simulator is switched on after the connection stands, so its delay and loss apply to the
  // stream and not to the handshake. No relay is used here.
  Kovan_NetSim_Start();
  Kovan_NetSim_SetLatency(100);
  Kovan_NetSim_SetDeviation(20);
  Kovan_NetSim_SetLoss(30.0f);
  Kovan_NetSim_SetEnabled(true);
  constexpr uint32_t kTotal = 1000;
  Stream(*this, connection, nullptr, kTotal, 16, 100000,
         [](NetFixture& self, Relay* r) { static_cast<NetStream&>(self).Step(r); });
  CheckOnceEach(kTotal);
  EXPECT_EQ(host->ActiveCount(), 1);
  EXPECT_GT(Kovan_Net_GetMachineStats(0)->resent, 0u);
}

}  // namespace

namespace {

using namespace net_test;

class NetSimulatorSettings : public NetFixture {};

TEST_F(NetSimulatorSettings, AClientTakesTheHostsSettingsAndLatencyZeroSwitchesOff) {
  client = OpenLink(2);
  RawPeer hostPeer;
  // The client opens a connection towards the raw socket, so datagrams from that port count as
  // coming from its host.
  Kovan_NetConnection* connection = client->FindOrCreate(kLoopback, hostPeer.Port(), true);
  Kovan_NetSim_Start();
  const auto settings = [&](uint32_t latency, uint32_t deviation, float loss) {
    // Three 32-bit values: latency, deviation and loss. The loss is a float and is copied bit by
    // bit.
    std::vector<uint8_t> data(12);
    Kovan_StoreLittleEndian32(latency, data.data());
    Kovan_StoreLittleEndian32(deviation, data.data() + 4);
    std::memcpy(data.data() + 8, &loss, 4);
    hostPeer.Send(SystemDatagram(0, kKovanNetSimulatorSettings, kKovanNetDefaultVersion, data),
                  client->LocalPort());
    Frame(1);
    // Once the simulator is on, the next settings datagram is itself delayed. 200 ms is far beyond
    // a mean of 80 with a deviation of 10.
    Frame(200);  // past the latency of a simulator that is on
  };
  settings(80, 10, 2.5f);
  EXPECT_EQ(Kovan_NetSim_GetSettings().enabled, 1u);
  EXPECT_EQ(Kovan_NetSim_GetSettings().latencyMean, 80u);
  EXPECT_EQ(Kovan_NetSim_GetSettings().latencyStdDev, 10u);
  EXPECT_FLOAT_EQ(Kovan_NetSim_GetSettings().packetLoss, 2.5f);
  // The 2.5 per cent loss just taken over could swallow the next settings datagram and make the
  // test fail by chance, so it is cleared first.
  Kovan_NetSim_SetLoss(0.0f);
  // Latency zero switches the simulator off even though the deviation and the loss are not zero.
  settings(0, 50, 50.0f);
  EXPECT_EQ(Kovan_NetSim_GetSettings().enabled, 0u);
  // The same machine now counts as a host, so the following datagram must be ignored although it
  // would have turned the simulator on.
  SessionDouble::host = true;
  settings(90, 0, 0.0f);
  EXPECT_EQ(Kovan_NetSim_GetSettings().enabled, 0u) << "a host keeps its own settings";
  EXPECT_EQ(connection->GetState(), Kovan_NetConnection::kHandshake);
}

}  // namespace

namespace {

using namespace net_test;

class NetConnectionLifecycle : public NetFixture {};

TEST_F(NetConnectionLifecycle, CloseAfterEndsNormallyOnceTheDelayIsOver) {
  OpenPair();
  Kovan_NetConnection* connection = Connect();
  ASSERT_FALSE(SessionDouble::admitted.empty());
  Kovan_NetConnection* hostSide = SessionDouble::admitted[0];
  // The connection goes into its closing state at once but keeps its slot for the 0.5 s. It is
  // still there after 200 ms of frames and gone after 600 ms.
  hostSide->CloseAfter(0.5f);
  EXPECT_EQ(hostSide->GetState(), Kovan_NetConnection::kClosing);
  for (int frame = 0; frame < 20; ++frame) Frame(10);  // 0.2 s of frames
  EXPECT_EQ(host->ActiveCount(), 1);
  for (int frame = 0; frame < 40; ++frame) Frame(10);
  EXPECT_EQ(host->ActiveCount(), 0);
  // The two ends record different reasons: the side that closed has 0, the other has the normal
  // close it was sent.
  EXPECT_EQ(SessionDouble::lostReasons, std::vector<uint32_t>{0}) << "closed locally";
  EXPECT_EQ(SessionDouble::goneReasons, std::vector<uint32_t>{kKovanNetCloseNormal})
      << "the peer heard F005 1";
  (void)connection;
}

TEST_F(NetConnectionLifecycle, AHelloThatCannotBeSentIsReported) {
  client = OpenLink(2);
  Kovan_Sock_TestFailNext(Kovan_SocketCall::SendTo, kKovanWsaNoBuffers);
  // The failed send does not stop the connection from being made and found again. The failure is
  // kept in its hello status, which the caller has to look at.
  Kovan_NetConnection* connection = client->FindOrCreate(kLoopback, 9, true);
  ASSERT_NE(connection, nullptr);
  EXPECT_EQ(connection->HelloStatus(), Kovan_NetConnection::kHelloFailed);
  EXPECT_EQ(client->Find(kLoopback, 9), connection);
  EXPECT_EQ(client->Find(kLoopback, 10), nullptr) << "the port is part of the match";
}

TEST_F(NetConnectionLifecycle, SystemMessagesAreLimitedTo252DataBytes) {
  client = OpenLink(2);
  Kovan_NetConnection* connection = client->FindOrCreate(kLoopback, 9, true);
  // One byte over the limit. The same buffer is sent again with a size of 252, so the size alone
  // decides.
  const std::vector<uint8_t> data(253, 1);
  EXPECT_FALSE(connection->SendSystemMessage(kKovanNetTimeRequest, false, data.data(), data.size()));
  EXPECT_TRUE(connection->SendSystemMessage(kKovanNetTimeRequest, false, data.data(), 252));
}

}  // namespace

namespace {

using namespace net_test;

class NetWindow : public NetFixture {};

// A number the peer cannot have sent (more than 64 ahead: a captured datagram renumbered,
// or a bit error) is dropped and counted, and the window, the acknowledgements and the
// connection stay as they were: the peer's next packet still arrives.
TEST_F(NetWindow, APacket64AheadIsKeptAndOneFurtherIsDroppedAlone) {
  const struct {
    int32_t ahead;
    bool kept;
  } rows[] = {{64, true}, {65, false}, {30000, false}};
  for (const auto& row : rows) {
    host = OpenLink(2);
    host->SetAccepting(true);
    // Clears the deliveries of the previous row; the counts below are for one row.
    SessionDouble::Install();
    RawPeer peer;
    peer.Send(AnsweredConnectRequest(), host->LocalPort());
    Frame(1);
    ASSERT_EQ(host->ActiveCount(), 1);
    const Kovan_NetConnection* hostSide = host->Connection(0);
    const int32_t acksBefore = hostSide->PendingAcks();
    const uint32_t droppedBefore = Kovan_Net_DroppedDatagramCount();
    // Starts from the request's number, 2. 64 steps give 66, the last number that is kept, and 65
    // give 67, the first that is dropped.
    uint16_t sequence = 2;
    for (int32_t i = 0; i < row.ahead; ++i) sequence = Kovan_Net_NextSequence(sequence);
    auto engine = [](uint16_t number, uint32_t word) {
      std::vector<uint8_t> datagram(4);
      const std::vector<uint8_t> body = EngineBody(0x8001, word, 8, true);
      datagram.insert(datagram.end(), body.begin(), body.end());
      // The datagram is sealed with its far number, so the checksum holds and the window alone can
      // refuse it.
      Kovan_Net_SealDatagram(datagram.data(), datagram.size(), number);
      return datagram;
    };
    peer.Send(engine(sequence, 1), host->LocalPort());
    Frame(1);
    ASSERT_EQ(host->ActiveCount(), 1) << row.ahead;
    EXPECT_EQ(SessionDouble::delivered.size(), row.kept ? 1u : 0u) << row.ahead;
    EXPECT_EQ(Kovan_Net_DroppedDatagramCount() - droppedBefore, row.kept ? 0u : 1u) << row.ahead;
    // Checked for dropped packets only, since a packet that is kept does move the window forward.
    if (!row.kept) {
      EXPECT_EQ(hostSide->Window().Highest(), 2) << row.ahead;
      EXPECT_EQ(hostSide->Window().MissingCount(), 0) << row.ahead;
      EXPECT_EQ(hostSide->PendingAcks(), acksBefore) << row.ahead;
    }
    // Number 3 is the peer's next packet when the far one was dropped. When 66 was kept, 3 is an
    // older number still missing, and it must be delivered too.
    peer.Send(engine(3, 2), host->LocalPort());
    Frame(1);
    ASSERT_FALSE(SessionDouble::delivered.empty()) << row.ahead;
    EXPECT_EQ(SessionDouble::delivered.back().payloadWord, 2u) << row.ahead;
  }
}

// 10,000 copies of a client's own datagram, renumbered at random (a fixed seed), reach the
// host from the client's address while the client plays on: each fails its checksum, and
// every real message arrives once, in order. (Before, the sequence lay outside the checksum
// and such a burst dropped the client within seconds.)
TEST_F(NetWindow, TenThousandRenumberedCopiesFromAClientsAddressLoseNothing) {
  OpenPair();
  Kovan_NetConnection* connection = Connect();
  ASSERT_EQ(SessionDouble::admitted.size(), 1u);
  const Kovan_NetConnection* hostSide = SessionDouble::admitted[0];
  SessionDouble::delivered.clear();
  std::vector<uint8_t> captured(4);
  const std::vector<uint8_t> body = EngineBody(0x8001, 77, 8, true);
  captured.insert(captured.end(), body.begin(), body.end());
  Kovan_Net_SealDatagram(captured.data(), captured.size(), hostSide->Window().Highest());
  const uint32_t badBefore = Kovan_Net_BadChecksumCount();
  std::mt19937 random(86);
  std::vector<uint32_t> sent;
  for (int i = 0; i < 10000; ++i) {
    // Writes over the sequence without sealing again, so the old checksum no longer fits.
    Kovan_Net_Store16(static_cast<uint16_t>(random()), captured.data());
    host->ReceiveDatagram(captured.data(), captured.size(), kLoopback, client->LocalPort());
    // After each thousand copies the client sends one real message, numbered 0 to 9, and a frame
    // runs.
    if (i % 1000 != 999) continue;
    sent.push_back(static_cast<uint32_t>(i / 1000));
    ASSERT_TRUE(SendEngine(connection, sent.back(), true));
    Frame(10);
  }
  for (int frame = 0; frame < 10; ++frame) Frame(10);
  EXPECT_EQ(hostSide->GetState(), Kovan_NetConnection::kConnected);
  EXPECT_EQ(host->ActiveCount(), 1);
  // Ten fewer than were sent, because a random 16-bit number can by chance equal the original and
  // leave the datagram intact. Such a copy is a duplicate and still is not delivered.
  EXPECT_GE(Kovan_Net_BadChecksumCount() - badBefore, 9990u);
  std::vector<uint32_t> arrived;
  for (const Delivered& message : SessionDouble::delivered) arrived.push_back(message.payloadWord);
  EXPECT_EQ(arrived, sent);
}

// Over the wire: 10,000 copies of the client's own engine datagrams, renumbered at random
// (a fixed seed), reach the host from the client's address while the two play on in both
// directions. Every copy is dropped, neither side closes, and each real message arrives
// once, in order.
TEST_F(NetWindow, TenThousandRenumberedDatagramsOverTheWireLeaveTheClientPlaying) {
  OpenPair();
  Relay relay(host->LocalPort(), 86);
  Kovan_NetConnection* connection = Connect(&relay);
  ASSERT_EQ(SessionDouble::admitted.size(), 1u);
  Kovan_NetConnection* hostSide = SessionDouble::admitted[0];
  SessionDouble::delivered.clear();
  const uint32_t badBefore = Kovan_Net_BadChecksumCount();
  std::mt19937 random(86);
  constexpr int kFrames = 200, kForgedPerFrame = 50;
  std::vector<uint32_t> toHost, toClient;
  for (int frame = 0; frame < kFrames; ++frame) {
    toHost.push_back(static_cast<uint32_t>(frame));
    ASSERT_TRUE(SendEngine(connection, toHost.back(), true));
    // The host sends in one frame out of ten, 20 messages in all, so both directions are under
    // test during the burst.
    if (frame % 10 == 0) {
      toClient.push_back(static_cast<uint32_t>(frame));
      ASSERT_TRUE(SendEngine(hostSide, toClient.back(), true));
    }
    Frame(10, &relay);
    ASSERT_FALSE(relay.lastEngineToHost.empty());
    std::vector<uint8_t> forged = relay.lastEngineToHost;
    for (int i = 0; i < kForgedPerFrame; ++i) {
      Kovan_Net_Store16(static_cast<uint16_t>(random()), forged.data());
      // The relay sends the copies from the port that the host knows as its client, so they pass
      // the match by address and port.
      relay.SendToHostAsClient(forged);
    }
  }
  for (int frame = 0; frame < 100; ++frame) Frame(10, &relay);
  EXPECT_EQ(hostSide->GetState(), Kovan_NetConnection::kConnected);
  EXPECT_EQ(connection->GetState(), Kovan_NetConnection::kHandshake) << "the connecting side keeps state 0";
  EXPECT_EQ(host->ActiveCount(), 1);
  EXPECT_TRUE(SessionDouble::lost.empty());
  EXPECT_TRUE(SessionDouble::gone.empty());
  EXPECT_GE(Kovan_Net_BadChecksumCount() - badBefore, uint32_t{kFrames * kForgedPerFrame - 10});
  std::vector<uint32_t> arrivedAtHost, arrivedAtClient;
  for (const Delivered& message : SessionDouble::delivered)
    (message.machine == 0 ? arrivedAtClient : arrivedAtHost).push_back(message.payloadWord);
  EXPECT_EQ(arrivedAtHost, toHost);
  EXPECT_EQ(arrivedAtClient, toClient);
}

// An acknowledgement naming a number this side never sent is forged: it is dropped whole
// and the packets it names among the real ones stay to be resent.
TEST_F(NetWindow, AnAcknowledgementOfPacketsNeverSentRemovesNothing) {
  OpenPair();
  Relay relay(host->LocalPort(), 6);
  Kovan_NetConnection* connection = Connect(&relay);
  // 1.5 s of frames let the handshake's packets be resent and acknowledged, so that the list holds
  // just the one packet sent below.
  for (int frame = 0; frame < 150; ++frame) Frame(10, &relay);
  ASSERT_EQ(connection->ResendList().Count(), 0);
  relay.SetFaults({.dropPercent = 100});
  ASSERT_TRUE(SendEngine(connection, 1, true));
  const uint16_t sent = connection->LastSequence();
  const uint32_t droppedBefore = Kovan_Net_DroppedDatagramCount();
  const struct {
    const char* name;
    std::vector<uint16_t> numbers;
    // Packets left in the resend list after the row. The one packet serves for the whole table, so
    // the row that really removes it must come last.
    int32_t left;
  } rows[] = {
      {"the next number", {Kovan_Net_NextSequence(sent)}, 1},
      {"the sent one and one ahead", {sent, static_cast<uint16_t>(sent + 100)}, 1},
      {"zero", {0}, 1},
      {"the sent one", {sent}, 0},
  };
  uint32_t forged = 0;
  for (const auto& row : rows) {
    std::vector<uint8_t> data;
    // Each number is written as two bytes, low byte first.
    for (const uint16_t number : row.numbers) data.insert(data.end(), {uint8_t(number), uint8_t(number >> 8)});
    const auto ack = SystemDatagram(0, kKovanNetAcknowledge, kKovanNetDefaultVersion, data);
    EXPECT_TRUE(client->ReceiveDatagram(ack.data(), ack.size(), connection->Address(), connection->Port())) << row.name;
    EXPECT_EQ(connection->ResendList().Count(), row.left) << row.name;
    // Works as a count of drops because a dropped row leaves 1 packet and the genuine one leaves
    // 0: the total goes 1, 2, 3 and stays at 3.
    forged += row.left;
    EXPECT_EQ(Kovan_Net_DroppedDatagramCount() - droppedBefore, forged) << row.name;
  }
}

}  // namespace

namespace {

using namespace net_test;

class NetBatch : public NetFixture {};

// One read takes many datagrams: a stranger's junk among them is dropped alone (counted
// when it carries an id nothing takes), and the hellos read with it are answered.
TEST_F(NetBatch, AJunkDatagramInABatchIsDroppedAlone) {
  const struct {
    const char* name;
    std::vector<uint8_t> junk;
    // How far the drop counter must move. The row with the bad checksum has the bytes FF F0 where
    // the id stands, which read as 0xF0FF; three bytes are too short to reach an id and are not
    // counted.
    uint32_t counted;
  } rows[] = {
      {"an id nothing takes", SystemDatagram(0, 0xF0FF, kKovanNetDefaultVersion, {1, 2}), 1},
      {"an engine message from a stranger", SystemDatagram(7, 0x8001, kKovanNetDefaultVersion, {}), 1},
      {"a bad checksum", {0, 0, 0xAB, 0xCD, 0xFF, 0xF0, 0, 0}, 1},
      {"three bytes", {1, 2, 3}, 0},
  };
  for (const auto& row : rows) {
    host = OpenLink(4);
    RawPeer stranger, first, second;
    const uint32_t droppedBefore = Kovan_Net_DroppedDatagramCount();
    const auto hello = SystemDatagram(1, kKovanNetHello, kKovanNetDefaultVersion, std::vector<uint8_t>(8, 0));
    first.Send(hello, host->LocalPort());
    // Sent between the two hellos so that the junk lies in the middle of what the host reads in
    // the next frame. A read that stopped at it would leave the second hello without an answer.
    stranger.Send(row.junk, host->LocalPort());
    second.Send(hello, host->LocalPort());
    Frame(1);
    for (RawPeer* peer : {&first, &second}) {
      const auto answers = peer->Receive();
      ASSERT_EQ(answers.size(), 1u) << row.name;
      EXPECT_EQ(Kovan_Net_DatagramId(answers[0].data(), answers[0].size()), kKovanNetChallenge) << row.name;
    }
    EXPECT_EQ(Kovan_Net_DroppedDatagramCount() - droppedBefore, row.counted) << row.name;
    EXPECT_EQ(host->ActiveCount(), 0) << row.name;
  }
}

// Global because the console redirect is a plain function without captures.
std::vector<std::u16string> g_dropLines;

// Each kind of drop prints one line the first time in a link session and is counted
// every time: a flood of forgeries is seen in the log without filling it.
TEST_F(NetBatch, TheFirstDropOfEachKindIsToldAndEveryOneCounted) {
  host = OpenLink(2);
  host->SetAccepting(true);
  RawPeer peer;
  peer.Send(AnsweredConnectRequest(), host->LocalPort());
  Frame(1);
  ASSERT_EQ(host->ActiveCount(), 1);
  std::vector<uint8_t> badChecksum = SystemDatagram(0, kKovanNetKeepAlive, kKovanNetDefaultVersion, {});
  // Flips the bits of one checksum byte after sealing; the rest of the datagram stays valid.
  badChecksum[2] ^= 0xFF;
  const struct {
    const char* why;
    std::vector<uint8_t> datagram;
    // The port the datagram claims to come from. The first three rows use the connected peer's,
    // and the last uses its neighbour, which has no connection, so that each row reaches a
    // different check.
    uint16_t fromPort;
  } rows[] = {
      {"its checksum failed", badChecksum, peer.Port()},
      {"beyond the receive window", SystemDatagram(200, kKovanNetKeepAlive, kKovanNetDefaultVersion, {}),
       peer.Port()},
      {"acknowledges packets never sent",
       SystemDatagram(0, kKovanNetAcknowledge, kKovanNetDefaultVersion, {0x50, 0x00}), peer.Port()},
      {"nothing takes its id", SystemDatagram(0, 0xF0FF, kKovanNetDefaultVersion, {}), uint16_t(peer.Port() + 1)},
  };
  g_dropLines.clear();
  Kovan_Console_SetOutputRedirect([](const char16_t* text) { g_dropLines.emplace_back(text); });
  // Failed checksums and the other drops have separate counters, so the test follows their sum.
  const uint32_t dropped = Kovan_Net_BadChecksumCount() + Kovan_Net_DroppedDatagramCount();
  for (const auto& row : rows)
    for (int copy = 0; copy < 3; ++copy)
      host->ReceiveDatagram(row.datagram.data(), row.datagram.size(), kLoopback, row.fromPort);
  EXPECT_EQ(host->ActiveCount(), 1) << "the peer's connection stays";
  // A new link session tells again.
  host.reset();
  // Ending the link session is what allows a kind of drop to be printed again. The counters run
  // on, as the total below shows.
  Kovan_Net_EndLinkSession();
  host = OpenLink(2);
  const std::vector<uint8_t>& junk = rows[3].datagram;
  for (int copy = 0; copy < 3; ++copy) host->ReceiveDatagram(junk.data(), junk.size(), kLoopback, rows[3].fromPort);
  Kovan_Console_SetOutputRedirect(nullptr);
  // Four kinds with three copies each make 12, and three more in the second session make 15.
  EXPECT_EQ(Kovan_Net_BadChecksumCount() + Kovan_Net_DroppedDatagramCount() - dropped, 15u);
  ASSERT_EQ(g_dropLines.size(), 5u) << "one line a kind in each session";
  for (size_t i = 0; i < g_dropLines.size(); ++i) {
    const std::string line(g_dropLines[i].begin(), g_dropLines[i].end());
    EXPECT_NE(line.find(rows[std::min<size_t>(i, 3)].why), std::string::npos) << line;
  }
}

}  // namespace
