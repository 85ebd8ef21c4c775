/*
 * Runs one framed TCP stream as a state machine: a client connects, sends its hello and waits for
 * the accept, while a server connection adopts a socket, checks the hello and answers. Update
 * finishes a pending connect, or checks time-outs and then receives. Received bytes pass through
 * the ring into the parser, which cuts them into frames and hands them to the handshake or the
 * owner. A send or a callback can close the connection, so the code after one has to look at the
 * state again.
 */
#include "engine/net/online/Kovan_TcpConnection.h"

#include <cstring>

#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/net/Kovan_NetLinks.h"
#include "engine/net/Kovan_NetPacket.h"

namespace {

uint32_t g_uRefusedFirstFrames = 0;

struct ReasonPair {
  uint32_t owner;
  uint32_t connection;
};
// No number repeats within a column, so a listed reason survives the round trip: owner 4 becomes
// connection 7 and comes back as 4.
constexpr ReasonPair kReasonPairs[] = {{0, 0}, {2, 4}, {3, 6}, {4, 7}, {5, 5}, {6, 3}, {7, 10}, {8, 11}};

uint32_t NowMs() { return Kovan_Time_GetMilliseconds(); }
uint32_t NowFrame() { return Kovan_Time_GetClock().frameCount; }

}  // namespace

uint32_t Kovan_Tcp_ConnectionReasonOf(uint32_t ownerReason) {
  for (const ReasonPair& pair : kReasonPairs)
    if (pair.owner == ownerReason) return pair.connection;
  return kKovanTcpReasonPeerClosed;
}

uint32_t Kovan_Tcp_OwnerReasonOf(uint32_t connectionReason) {
  for (const ReasonPair& pair : kReasonPairs)
    if (pair.connection == connectionReason) return pair.owner;
  // Reasons without a pair collapse to 1, so the owner can't tell an overflow (2) from a checksum
  // failure (9).
  return kKovanTcpReasonPeerClosed;
}

void Kovan_Tcp_WriteHeader(const Kovan_TcpFrameHeader& header, uint8_t out[kKovanTcpHeaderBytes]) {
  Kovan_Net_Store16(header.id, out);
  Kovan_Net_Store16(header.length, out + 2);
  Kovan_StoreLittleEndian32(header.hash, out + 4);
}

Kovan_TcpFrameHeader Kovan_Tcp_ReadHeader(const uint8_t in[kKovanTcpHeaderBytes]) {
  return {Kovan_Net_Load16(in), Kovan_Net_Load16(in + 2), Kovan_LoadLittleEndian32(in + 4)};
}

Kovan_TcpFrameHeader Kovan_Tcp_HeaderFor(uint16_t id, uint16_t length, const uint8_t* payload) {
  return {id, length, Kovan_Hash_Bytes(payload, length)};
}

Kovan_TcpConnection::~Kovan_TcpConnection() {
  // Only the socket is released; the owner's closed callback isn't called from here.
  if (socket_ != kKovanInvalidSocket) Kovan_Sock_Close(socket_);
}

bool Kovan_TcpConnection::Connect(uint32_t address, uint16_t port, const uint8_t* helloData, size_t helloLength) {
  // A stream still open from an earlier connect is dropped without a word to the owner:
  // its close would land on the owner's new session.
  const Kovan_TcpConnectionEvents events = events_;
  events_.closed = nullptr;
  CloseNow(kKovanTcpReasonPeerClosed);
  events_ = events;
  socket_ = Kovan_Sock_Open(Kovan_SocketKind::Tcp);
  if (socket_ == kKovanInvalidSocket) return false;
  Kovan_Sock_SetNonBlocking(socket_, true);
  // A lobby's messages are small and each is wanted now: one held back for the last one's
  // acknowledgement waited up to the peer's delayed-acknowledgement time.
  Kovan_Sock_SetNoDelay(socket_, true);
  state_ = kKovanTcpConnecting;
  if (Kovan_Sock_Connect(socket_, address, port) != 0) {
    const int error = Kovan_Wsa_GetLastError();
    if (error != kKovanWsaWouldBlock && error != 10036) {
      // The owner hears of this failure twice, through its closed callback and the false result; a
      // socket that couldn't be opened gives only the false.
      CloseNow(kKovanTcpReasonSendFailed);
      return false;
    }
  }
  // The hello waits here until the socket turns writable: 4 version bytes, then the owner's data,
  // so 12 bytes of data make a 16-byte payload.
  pendingHello_.resize(4 + helloLength);
  Kovan_StoreLittleEndian32(Kovan_Net_NetworkVersion(), pendingHello_.data());
  if (helloLength != 0) std::memcpy(pendingHello_.data() + 4, helloData, helloLength);
  lastReceiveMs_ = lastSendMs_ = NowMs();
  lastReceiveFrame_ = NowFrame();
  return true;
}

// Takes over the socket, which CloseNow or the destructor closes later. A socket already held
// would be overwritten unclosed, so the connection must have none.
void Kovan_TcpConnection::Adopt(Kovan_Socket socket, uint32_t connectionId) {
  socket_ = socket;
  id_ = connectionId;
  Kovan_Sock_SetNoDelay(socket_, true);
  state_ = kKovanTcpAwaitingHello;
  lastReceiveMs_ = lastSendMs_ = NowMs();
  lastReceiveFrame_ = NowFrame();
}

bool Kovan_TcpConnection::Send(uint16_t id, size_t length, const uint8_t* payload) {
  if (length > kKovanTcpMaxPayload) {
    CloseNow(kKovanTcpReasonTooLong);
    return false;
  }
  // The handshake, close and keep-alive frames have to pass before the connection is established;
  // the owner's own ids don't.
  const bool transport = id >= kKovanTcpHello;
  if (socket_ == kKovanInvalidSocket || (state_ != kKovanTcpEstablished && !transport)) {
    CloseNow(kKovanTcpReasonSendFailed);
    return false;
  }
  // Header and payload leave in one send: a lone header would wait for its
  // acknowledgement before the payload follows.
  uint8_t frame[kKovanTcpHeaderBytes + kKovanTcpMaxPayload];
  Kovan_Tcp_WriteHeader(Kovan_Tcp_HeaderFor(id, static_cast<uint16_t>(length), payload), frame);
  if (length != 0) std::memcpy(frame + kKovanTcpHeaderBytes, payload, length);
  const size_t total = kKovanTcpHeaderBytes + length;
  // Nothing is queued for a later try: a full send buffer ends the connection just as a broken one
  // does.
  const int sent = Kovan_Sock_Send(socket_, frame, total);
  lastSendMs_ = NowMs();
  // Part of a frame would leave the stream out of step for every frame after it.
  if (sent != static_cast<int>(total)) {
    CloseNow(kKovanTcpReasonSendFailed);
    return false;
  }
  return true;
}

void Kovan_TcpConnection::CloseNow(uint32_t reason) {
  // A second close of the same stream stops here, so the owner is told once.
  if (state_ == kKovanTcpClosed && socket_ == kKovanInvalidSocket) return;
  ring_.Clear();
  // Left set, it would make the next stream's first header be read as the body of an old frame.
  bodyPending_ = false;
  pendingHello_.clear();
  if (socket_ != kKovanInvalidSocket) Kovan_Sock_Close(socket_);
  socket_ = kKovanInvalidSocket;
  state_ = kKovanTcpClosed;
  // The owner is called last, so State and HasSocket already show a closed connection inside the
  // callback.
  if (events_.closed != nullptr) events_.closed(events_.owner, id_, reason);
}

void Kovan_TcpConnection::CloseGracefully(uint32_t reason) {
  if (state_ == kKovanTcpClosed || state_ == kKovanTcpClosing) return;
  uint8_t payload[4];
  Kovan_StoreLittleEndian32(reason, payload);
  // A failed Send has already closed the connection, and setting the closing state then would
  // bring it back without a socket. After a good one the owner hears nothing until the peer's end
  // closes or the wait times out.
  if (Send(kKovanTcpClose, sizeof(payload), payload)) state_ = kKovanTcpClosing;
}

void Kovan_TcpConnection::Update() {
  if (socket_ == kKovanInvalidSocket) return;
  if (state_ == kKovanTcpConnecting) return FinishConnect();
  CheckTimeOuts();
  // The time-out check may just have closed the socket.
  if (socket_ != kKovanInvalidSocket) Receive();
}

void Kovan_TcpConnection::FinishConnect() {
  const int writable = Kovan_Sock_IsWritable(socket_);
  // A refused connect also turns writable here; only the socket's error tells.
  if (writable < 0 || (writable > 0 && Kovan_Sock_PendingError(socket_) != 0)) {
    pendingHello_.clear();
    return CloseNow(kKovanTcpReasonConnectFailed);
  }
  if (writable == 0) return;
  // Set before the send: a failed send closes the connection, and a later assignment would hide
  // that.
  state_ = kKovanTcpHelloSent;
  // Moved to a local because CloseNow, reachable from Send, clears pendingHello_.
  const std::vector<uint8_t> hello = std::move(pendingHello_);
  pendingHello_.clear();
  Send(kKovanTcpHello, hello.size(), hello.data());
}

bool Kovan_TcpConnection::SilentFor(uint32_t milliseconds) const {
  // Both limits must pass. After a 25-second stall within one frame the milliseconds are over
  // 20000 but the frame count has moved by 1, so the peer isn't dropped before its waiting bytes
  // are read. Unsigned subtraction keeps both differences right when a counter wraps.
  return NowMs() - lastReceiveMs_ > milliseconds && NowFrame() - lastReceiveFrame_ > kKovanTcpTimeOutFrames;
}

void Kovan_TcpConnection::CheckTimeOuts() {
  if (state_ == kKovanTcpClosing) {
    if (SilentFor(kKovanTcpClosingMs)) CloseNow(kKovanTcpReasonReset);
    return;
  }
  // Measured from the last send of any kind, so a connection that is busy sending needs no
  // keep-alives.
  if (state_ == kKovanTcpEstablished && NowMs() - lastSendMs_ > kKovanTcpKeepAliveMs &&
      !Send(kKovanTcpKeepAlive, 0, nullptr))
    return;
  // The handshake states time out too: a peer that never says hello would otherwise
  // hold its server slot for ever.
  if (SilentFor(kKovanTcpSilenceMs)) CloseNow(kKovanTcpReasonConnectFailed);
}

void Kovan_TcpConnection::NoteReceive() {
  lastReceiveMs_ = NowMs();
  lastReceiveFrame_ = NowFrame();
}

void Kovan_TcpConnection::Receive() {
  uint8_t buffer[kKovanTcpMaxPayload];
  while (socket_ != kKovanInvalidSocket && Kovan_Sock_IsReadable(socket_) > 0) {
    NoteReceive();
    // Between frames only a header's worth is asked for. With a body pending the read may also
    // bring in the frames behind it, which the ring keeps for Parse.
    const size_t wanted = bodyPending_ ? kKovanTcpMaxPayload : kKovanTcpHeaderBytes;
    const int got = Kovan_Sock_Receive(socket_, buffer, wanted);
    // Zero bytes mean the peer ended its side. This is also how a graceful close finishes when the
    // peer drops its socket on our close frame, so the owner then hears 4, not the reason sent.
    if (got == 0) return CloseNow(kKovanTcpReasonReset);
    if (got < 0) {
      const int error = Kovan_Wsa_GetLastError();
      if (error == kKovanWsaWouldBlock) return;
      return CloseNow(error == kKovanWsaConnectionReset ? kKovanTcpReasonReset
                      : error == kKovanWsaTimedOut      ? kKovanTcpReasonConnectFailed
                                                        : kKovanTcpReasonSendFailed);
    }
    if (!Store(buffer, static_cast<size_t>(got))) return;
    Parse();
  }
}

void Kovan_TcpConnection::Consume(const uint8_t* bytes, size_t count) {
  if (Store(bytes, count)) Parse();
}

bool Kovan_TcpConnection::Store(const uint8_t* bytes, size_t count) {
  // Parsing first makes room. At most 1023 bytes of an unfinished body can stay behind, so the
  // 2048-byte ring can take the 1024 that Receive reads at most; only a larger Consume can
  // overflow it.
  if (count > ring_.Free()) Parse();
  if (state_ == kKovanTcpClosed) return false;
  if (count > ring_.Free()) {
    CloseGracefully(kKovanTcpReasonOverflow);
    return false;
  }
  ring_.Write(bytes, count, true);
  return true;
}

void Kovan_TcpConnection::Parse() {
  uint8_t body[kKovanTcpMaxPayload];
  // The closing state still parses, since the peer's own close frame may be on its way.
  while (state_ != kKovanTcpClosed && ring_.Held() != 0) {
    if (bodyPending_) {
      // The header is already out of the ring and kept in header_, so with 120 of 300 body bytes
      // here the next call resumes at the body.
      if (ring_.Held() < header_.length) return;
      ring_.Read(body, header_.length);
      bodyPending_ = false;
      if (Kovan_Hash_Bytes(body, header_.length) != header_.hash) return CloseNow(kKovanTcpReasonChecksum);
      if (!RefusedBeforeHello(header_.id)) HandleFrame(header_.id, body, header_.length);
      continue;
    }
    if (ring_.Held() < kKovanTcpHeaderBytes) return;
    uint8_t header[kKovanTcpHeaderBytes];
    ring_.Read(header, sizeof(header));
    header_ = Kovan_Tcp_ReadHeader(header);
    // No body above 1024 bytes is ever sent, and the ring could not hold one.
    if (header_.length > kKovanTcpMaxPayload) return CloseNow(kKovanTcpReasonTooLong);
    // An empty frame is handled at once: marked as pending, it would wait until bytes of the next
    // frame arrived.
    if (header_.length != 0)
      bodyPending_ = true;
    else if (!RefusedBeforeHello(header_.id))
      HandleEmptyFrame(header_.id);
  }
}

bool Kovan_TcpConnection::RefusedBeforeHello(uint16_t id) {
  // A server connection is a member only once its hello passed the version and the
  // owner's admission: any other first frame (an accept above all, which would make it
  // one at once) closes it.
  if (state_ != kKovanTcpAwaitingHello || id == kKovanTcpHello || id == kKovanTcpClose) return false;
  ++g_uRefusedFirstFrames;
  Kovan_Console_PrintfA("Online: connection %u closed: its first frame 0x%04X was not the hello\n",
                        static_cast<unsigned>(id_), static_cast<unsigned>(id));
  // No close frame is sent, so the peer sees just the end of the stream while the owner gets
  // reason 10.
  CloseNow(kKovanTcpReasonVersion);
  return true;
}

void Kovan_TcpConnection::TakeAccept() {
  // Only a client that sent its hello waits for an accept.
  if (state_ == kKovanTcpHelloSent) state_ = kKovanTcpEstablished;
}

void Kovan_TcpConnection::HandleEmptyFrame(uint16_t id) {
  switch (id) {
    // An empty hello carries no version and is refused like a wrong one.
    case kKovanTcpHello: return CloseGracefully(kKovanTcpReasonVersion);
    case kKovanTcpAccept: return TakeAccept();
    case kKovanTcpClose: return CloseNow(kKovanTcpReasonPeerClosed);
    case kKovanTcpKeepAlive: return;
    default:
      if (state_ == kKovanTcpEstablished && events_.message != nullptr)
        events_.message(events_.owner, id_, id, 0, nullptr);
  }
}

void Kovan_TcpConnection::HandleFrame(uint16_t id, const uint8_t* payload, size_t length) {
  switch (id) {
    case kKovanTcpHello: return HandleHello(payload, length);
    case kKovanTcpAccept: return TakeAccept();
    case kKovanTcpClose:
      // The peer's reason goes to the owner as it came; a payload of another length counts as 1.
      return CloseNow(length == 4 ? Kovan_LoadLittleEndian32(payload) : kKovanTcpReasonPeerClosed);
    case kKovanTcpKeepAlive: return;
    default:
      if (id < kKovanTcpHello && state_ == kKovanTcpEstablished && events_.message != nullptr)
        events_.message(events_.owner, id_, id, static_cast<uint16_t>(length), payload);
  }
}

void Kovan_TcpConnection::HandleHello(const uint8_t* payload, size_t length) {
  // Only a server connection waits for a hello; a client that gets one refuses it.
  if (state_ != kKovanTcpAwaitingHello) return CloseGracefully(kKovanTcpReasonVersion);
  // The length is tested first, so the version is never read from a shorter payload. A hello of
  // exactly 4 bytes is valid and gives the owner zero bytes of data.
  if (length < 4 || Kovan_LoadLittleEndian32(payload) != Kovan_Net_NetworkVersion())
    return CloseGracefully(kKovanTcpReasonVersion);
  const uint32_t reason = events_.hello == nullptr
                              ? kKovanTcpReasonSendFailed
                              : events_.hello(events_.owner, id_, static_cast<uint16_t>(length - 4), payload + 4);
  if (reason != 0) return CloseGracefully(reason);
  // The accept leaves before the owner can send anything of its own, so it is ahead of the owner's
  // messages in the stream.
  if (!Send(kKovanTcpAccept, 0, nullptr)) return;
  // Must precede the connected callback: an owner's message sent from there in any other state
  // would close the connection.
  state_ = kKovanTcpEstablished;
  if (events_.connected != nullptr) events_.connected(events_.owner, id_);
}

// One count for all connections together, not for a single one.
uint32_t Kovan_Tcp_RefusedFirstFrameCount() { return g_uRefusedFirstFrames; }
