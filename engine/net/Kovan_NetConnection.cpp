/*
 * Runs one peer's side of a reliable datagram protocol. New packets leave through SendPacket,
 * which numbers the reliable ones and stores them in resend_. Datagrams enter at Receive, which
 * filters them by sequence number, queues acknowledgements and passes the body to the session or
 * to a system message handler. Update drives everything that depends on time: time-outs,
 * keep-alives, acknowledgement flushes, resends and delayed closing. Closing only sets state_ to
 * kClosed, and a failed send can do so in the middle of other work; the slot stays in use until
 * Reset.
 */
#include "engine/net/Kovan_NetConnection.h"

#include <cstdio>
#include <cstring>

#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/net/Kovan_NetLink.h"
#include "engine/net/Kovan_NetLinks.h"
#include "engine/net/Kovan_NetModule.h"
#include "engine/net/Kovan_NetPacket.h"
#include "engine/net/Kovan_NetSim.h"
#include "platform/net/Kovan_Sockets.h"

namespace {

constexpr uint32_t kKeepAliveMs = 1000;
// Half of kResendMs, so on a quick line an acknowledgement arrives before the peer considers its
// packet overdue.
constexpr uint32_t kAckFlushMs = 250;
// Used twice: as the age a packet must exceed and as the pause between resend passes. A packet
// sent at 1000 ms is skipped by a pass at 1400 and goes out with the next one, just after 1900.
constexpr uint32_t kResendMs = 500;
constexpr uint32_t kTimeReplyMs = 500;
constexpr uint32_t kDuplicateHelloMs = 10000;
constexpr size_t kHelloDataBytes = 8;
constexpr size_t kSimulatorRecordBytes = 12;

// One hook shared by all connections; the connection passed along tells them apart.
Kovan_NetLogHook g_logHook = nullptr;

uint32_t Now() { return Kovan_Time_GetMilliseconds(); }

}  // namespace

// With 5 resent and 95 acknowledged the loss is 500 / 100 = 5 percent. The 64-bit product keeps
// large counts from overflowing.
uint32_t Kovan_NetMachineStats::LossPercent() const {
  if (resent + acknowledged == 0) return 0;
  return static_cast<uint32_t>(uint64_t{resent} * 100 / (uint64_t{resent} + acknowledged));
}

// After SetRoundTrip(100), a sample of 60 gives (60 + 100 + 100 + 100) / 4 = 90. nextSample runs
// through 0 to 3, so it always points at the oldest sample.
void Kovan_NetMachineStats::AddRoundTripSample(uint32_t milliseconds) {
  samples[nextSample] = milliseconds;
  nextSample = (nextSample + 1) % 4;
  uint64_t sum = 0;
  for (const uint32_t sample : samples) sum += sample;
  averageRoundTrip = static_cast<uint32_t>(sum / 4);
}

void Kovan_NetMachineStats::SetRoundTrip(uint32_t milliseconds) {
  for (uint32_t& sample : samples) sample = milliseconds;
  nextSample = 0;
  averageRoundTrip = milliseconds;
}

void Kovan_NetConnection_SetLogHook(Kovan_NetLogHook hook) { g_logHook = hook; }

void Kovan_NetConnection::Log(const char* text) const {
  if (g_logHook != nullptr) g_logHook(*this, text);
}

// Lets an admission check log its text and return its reason in one statement.
uint32_t Kovan_NetConnection::Refuse(const char* text, uint32_t reason) const {
  Log(text);
  return reason;
}

void Kovan_NetConnection::Init(Kovan_NetLink* link, uint32_t address, uint16_t port, bool initiator) {
  // Packets left from an earlier use of the slot must go, or they would be resent to the new peer.
  resend_.Clear();
  address_ = address;
  port_ = port;
  link_ = link;
  state_ = kHandshake;
  helloStatus_ = kHelloSent;
  reason_ = 0;
  stats_ = nullptr;
  machine_ = -1;
  initiator_ = initiator;
  inUse_ = true;
  lastSequence_ = 1;
  lastReceive_ = Now();
  // Zero makes these timers look long expired, so the first Update normally sends a keep-alive at
  // once.
  lastKeepAlive_ = lastTimeReply_ = lastAckFlush_ = lastResend_ = 0;
  ackCount_ = 0;
  window_.Reset();
  closeDelay_ = 0.0f;
  // Only Accept starts the wait for a join, so until then a connection counts as joined.
  joined_ = true;
  if (initiator) {
    const uint8_t hello[kHelloDataBytes] = {};
    // Sent last because it needs the link, address, sequence number and resend list set above. It
    // is reliable, so Update repeats it until the peer acknowledges it.
    helloStatus_ = SendSystemMessage(kKovanNetHello, true, hello, sizeof(hello)) ? kHelloSent : kHelloFailed;
  }
}

void Kovan_NetConnection::Reset() {
  resend_.Clear();
  inUse_ = false;
  state_ = kClosed;
  // The statistics may already belong to another connection; the link back is cleared only if it
  // still points here.
  if (stats_ != nullptr && stats_->connection == this) stats_->connection = nullptr;
  stats_ = nullptr;
  machine_ = -1;
}

// Links both ways: the statistics point back at the connection until Reset. The machine number
// also goes with each engine message to tell the session its sender.
void Kovan_NetConnection::AttachMachine(int32_t machine, Kovan_NetMachineStats* stats) {
  machine_ = machine;
  stats_ = stats;
  if (stats != nullptr) stats->connection = this;
}

// Goes straight to the link rather than through SendPacket, so a failing send cannot lead back
// into ReportSendError. reason_ keeps all 32 bits, the wire carries the low 16.
void Kovan_NetConnection::CloseWithRawClose(uint32_t reason) {
  reason_ = reason;
  state_ = kClosed;
  if (link_ != nullptr) link_->SendRawClose(address_, port_, static_cast<uint16_t>(reason));
}

// Growing drops the old contents, and a pointer from an earlier call is then invalid. If the
// allocation fails the capacity falls to 0, so the next call tries again.
uint8_t* Kovan_NetConnection::SendBuffer(size_t size) {
  if (size > sendCapacity_) {
    send_.reset(new (std::nothrow) uint8_t[size]);
    sendCapacity_ = send_ ? size : 0;
  }
  return send_.get();
}

// Decides what SendPacket returns after a failed send, and whether the connection survives it.
bool Kovan_NetConnection::ReportSendError() {
  switch (link_->GetLastError()) {
    case kKovanWsaMessageSize:
      CloseWithRawClose(kKovanNetCloseTooLarge);
      return false;
    case kKovanWsaHostUnreachable:
      CloseWithRawClose(kKovanNetCloseUnreachable);
      return false;
    // On a UDP socket this error reports an earlier datagram that met a closed port. The send
    // counts as done, and the time-out decides whether the peer is gone.
    case kKovanWsaConnectionReset:
      return true;
    // A full socket buffer: this datagram is lost (a reliable one is resent), the
    // connection stays.
    case kKovanWsaNoBuffers:
    case kKovanWsaWouldBlock:
    case 0:
      return false;
    default:
      CloseWithRawClose(kKovanNetCloseFailure);
      return false;
  }
}

bool Kovan_NetConnection::SendPacket(const uint8_t* data, int32_t length, bool reliable) {
  if (data == nullptr || length < 0 || link_ == nullptr) return false;
  const size_t size = kKovanNetPrefixBytes + static_cast<size_t>(length);
  // Sealed in the connection's reused buffer; the resend list keeps a copy of a reliable one.
  uint8_t* bytes = SendBuffer(size);
  if (bytes == nullptr) {
    if (reliable) CloseWithRawClose(kKovanNetCloseOutOfMemory);
    return false;
  }
  // The data must not lie in the connection's own send buffer, which SendBuffer may just have
  // replaced.
  std::memcpy(bytes + kKovanNetPrefixBytes, data, static_cast<size_t>(length));
  // Sequence 0 marks an unreliable datagram; Receive tells the two kinds apart by it.
  uint16_t sequence = 0;
  if (reliable) sequence = lastSequence_ = Kovan_Net_NextSequence(lastSequence_);
  Kovan_Net_SealDatagram(bytes, size, sequence);
  // A reliable datagram now belongs to the resend list; refusing to hold it closes
  // rather than losing a reliable packet silently.
  if (reliable && !resend_.Add(Now(), bytes, size)) {
    CloseWithRawClose(kKovanNetCloseOutOfMemory);
    return false;
  }
  if (!link_->SendTo(address_, port_, bytes, size)) return ReportSendError();
  if (stats_ != nullptr) stats_->bytesSent += static_cast<uint32_t>(length) + kKovanNetSentOverhead;
  return true;
}

bool Kovan_NetConnection::SendSystemMessage(uint16_t id, bool reliable, const void* data, size_t length) {
  if (length > kKovanNetMaxSystemData || (length != 0 && data == nullptr)) return false;
  uint8_t body[4 + kKovanNetMaxSystemData];
  Kovan_Net_Store16(id, body);
  // The version is left out along with the data, so such a body is 2 bytes. A close with its
  // 2-byte reason has 4 + 2 = 6, or 10 with the prefix.
  if (length == 0) return SendPacket(body, 2, reliable);
  Kovan_Net_Store16(Kovan_Net_NetworkVersion(), body + 2);
  std::memcpy(body + 4, data, length);
  return SendPacket(body, static_cast<int32_t>(4 + length), reliable);
}

bool Kovan_NetConnection::SendClose(uint16_t reason) {
  uint8_t data[2];
  Kovan_Net_Store16(reason, data);
  return SendSystemMessage(kKovanNetClose, false, data, sizeof(data));
}

// The peer echoes this stamp unchanged, so HandleTimeReply compares two readings of our own clock
// and the machines need no common time.
bool Kovan_NetConnection::SendTimeRequest() {
  uint8_t data[4];
  const uint32_t now = Now();
  Kovan_StoreLittleEndian32(now, data);
  if (stats_ != nullptr) stats_->lastTimeRequest = now;
  return SendSystemMessage(kKovanNetTimeRequest, false, data, sizeof(data));
}

// Unsigned subtraction stays right when the millisecond counter wraps: 10 - 0xFFFFFFF0 is 26.
uint32_t Kovan_NetConnection::TimeSinceReceive() const { return Now() - lastReceive_; }

void Kovan_NetConnection::Close(uint32_t reason) {
  if (reason != 0) {
    CloseWithRawClose(reason);
    return;
  }
  reason_ = 0;
  state_ = kClosed;
  SendClose(kKovanNetCloseNormal);
}

// The connection keeps receiving, acknowledging and resending during the delay, which gives
// outstanding reliable packets time to arrive. Update then closes it with reason 0.
void Kovan_NetConnection::CloseAfter(float seconds) {
  state_ = kClosing;
  closeDelay_ = seconds;
}

bool Kovan_NetConnection::Accept() {
  if (state_ != kHandshake) return false;
  state_ = kConnected;
  const bool sent = SendSystemMessage(kKovanNetConnectAccepted, true, nullptr, 0);
  // SendPacket has just advanced lastSequence_ to the acceptance's number, so it must be read
  // before anything else reliable is sent. CheckJoin looks for that number in the resend list.
  acceptedSequence_ = lastSequence_;
  acceptedAt_ = Now();
  joined_ = false;
  return sent;
}

// The acceptance leaves the resend list once the peer acknowledges it, so its absence there proves
// the peer heard it.
void Kovan_NetConnection::CheckJoin(uint32_t now) {
  if (!resend_.Holds(acceptedSequence_)) {
    joined_ = true;
  } else if (Kovan_Net_TimeoutsApply() && now - acceptedAt_ > kKovanNetJoinMs) {
    Log("Closing connection. The acceptance was never acknowledged");
    CloseWithRawClose(kKovanNetCloseTimeout);
  }
}

// The reject is sent before the close because the peer heeds it only during its handshake, which a
// close would end. The reason goes to the peer alone; Reason() here stays 0.
void Kovan_NetConnection::Reject(uint32_t reason) {
  uint8_t data[4];
  Kovan_StoreLittleEndian32(reason, data);
  SendSystemMessage(kKovanNetReject, false, data, sizeof(data));
  reason_ = 0;
  state_ = kClosed;
  SendClose(kKovanNetCloseNormal);
}

bool Kovan_NetConnection::FlushAcks() {
  uint8_t data[kKovanNetAckSlots * 2];
  for (int32_t i = 0; i < ackCount_; ++i) Kovan_Net_Store16(acks_[i], data + 2 * i);
  const size_t length = static_cast<size_t>(ackCount_) * 2;
  // The acknowledgements are sent unreliably and forgotten at once. If they get lost, the peer
  // resends its packets and they are acknowledged again.
  ackCount_ = 0;
  return SendSystemMessage(kKovanNetAcknowledge, false, data, length);
}

void Kovan_NetConnection::Acknowledge(uint16_t sequence) {
  // Duplicates are acknowledged too: the first acknowledgement may have been lost.
  acks_[ackCount_++] = sequence;
  // Flushing at the last slot keeps the next write inside acks_.
  if (ackCount_ == kKovanNetAckSlots) FlushAcks();
}

bool Kovan_NetConnection::Receive(const uint8_t* datagram, size_t size) {
  // Six bytes are the prefix and a message id, the least that can be dispatched. True tells the
  // link to carry on with its next datagram.
  if (datagram == nullptr || size < 6) return true;
  const uint16_t sequence = Kovan_Net_Load16(datagram);
  const uint8_t* body = datagram + kKovanNetPrefixBytes;
  const size_t bodySize = size - kKovanNetPrefixBytes;
  const uint16_t id = Kovan_Net_Load16(body);
  const uint32_t now = Now();
  if (sequence != 0) {
    // A number further ahead than the peer may run is not the peer's (a forgery whose
    // checksum matched by chance), and changes nothing.
    const Kovan_NetReceiveWindow::Result result = window_.Record(sequence);
    if (result == Kovan_NetReceiveWindow::Result::Overflow) {
      Log("Dropping a datagram numbered beyond the receive window");
      Kovan_Net_CountDrop(Kovan_NetDrop::kBeyondWindow);
      return true;
    }
    // Comes after the overflow test, so a number beyond the window is not acknowledged.
    Acknowledge(sequence);
    if (result == Kovan_NetReceiveWindow::Result::Seen) {
      // Must compare with the old lastReceive_, which is why that is updated further down.
      // Repeated hellos soon after the first are ordinary resends and are just acknowledged.
      if (id == kKovanNetHello && now - lastReceive_ > kDuplicateHelloMs) {
        Log("Rejecting connection. Duplicate connection request after 10 seconds inactivity. ");
        Reject(KOVAN_NDR_DUPLICATE_HELLO);
      }
      return true;
    }
  } else if (id == kKovanNetAcknowledge && !AcknowledgesSentOnly(body, bodySize)) {
    Log("Dropping an acknowledgement of packets never sent");
    Kovan_Net_CountDrop(Kovan_NetDrop::kUnsentAcknowledged);
    return true;
  }
  // Duplicates and dropped datagrams have returned by now, so they do not hold off the time-out.
  lastReceive_ = now;
  if (id < kKovanNetFirstSystemId) return HandleEngineMessage(body, bodySize, sequence != 0);
  return HandleSystemMessage(id, body, bodySize);
}

bool Kovan_NetConnection::AcknowledgesSentOnly(const uint8_t* body, size_t size) const {
  // Starts past the id and version. If our last number is 10, a list naming 11 is refused; 0 is
  // refused too, since unreliable datagrams are not acknowledged.
  for (size_t at = 4; at + 2 <= size; at += 2) {
    const uint16_t sequence = Kovan_Net_Load16(body + at);
    if (sequence == 0 || Kovan_Net_SequenceDistance(lastSequence_, sequence) > 0) return false;
  }
  return true;
}

bool Kovan_NetConnection::HandleEngineMessage(const uint8_t* body, size_t size, bool reliable) {
  if (size < kKovanMessageHeaderBytes) return false;
  Kovan_MessageHeader header = Kovan_MessageHeader_Read(body);
  // The header's length must match the datagram exactly, so the session is not handed a payload
  // longer than what arrived.
  if (header.PayloadLength() + kKovanMessageHeaderBytes != size) return false;
  constexpr uint16_t kPlayerIdsMessage = 127;
  // Until the session exchanges messages, unreliable ones are dropped quietly, except for id 127.
  // Reliable ones pass, since they are already acknowledged and would not be sent again.
  if (!reliable && header.id != kPlayerIdsMessage && !Kovan_Net_SessionExchangesMessages()) return true;
  // The session learns through this bit in the length whether the message came reliably.
  header.length = header.PayloadLength() | (reliable ? kKovanNetReliableBit : 0);
  const Kovan_Net_SessionLink& session = Kovan_Net_Session();
  if (session.DeliverMessage != nullptr)
    session.DeliverMessage(header, body + kKovanMessageHeaderBytes, machine_);
  return true;
}

bool Kovan_NetConnection::HandleSystemMessage(uint16_t id, const uint8_t* body, size_t size) {
  const uint16_t version = size >= 4 ? Kovan_Net_Load16(body + 2) : 0;
  const uint8_t* data = body + 4;
  const size_t dataSize = size >= 4 ? size - 4 : 0;
  switch (id) {
    case kKovanNetEnumerateHosts:
    case kKovanNetHostReply:
      Log("ignoring enum hosts or reply message for active connection");
      return true;
    case kKovanNetConnectRequest:
      HandleConnectRequest(data, dataSize, version);
      return true;
    case kKovanNetConnectAccepted:
      // Only the connecting side waits for an acceptance.
      if (initiator_ && Kovan_Net_Session().ConnectAccepted != nullptr)
        Kovan_Net_Session().ConnectAccepted(this);
      return true;
    case kKovanNetReject:
      return HandleReject(data, dataSize);
    case kKovanNetClose: {
      reason_ = dataSize >= 2 ? Kovan_Net_Load16(data) : static_cast<uint32_t>(kKovanNetCloseNormal);
      state_ = kClosed;
      char text[64];
      std::snprintf(text, sizeof(text), "Received close connection message. reason [%u].", reason_);
      Log(text);
      return true;
    }
    case kKovanNetKeepAlive:
    case kKovanNetHello:
      return true;
    case kKovanNetTimeRequest:
      return HandleTimeRequest(data, dataSize);
    case kKovanNetTimeReply:
      return HandleTimeReply(data, dataSize);
    case kKovanNetAcknowledge:
      return HandleAcks(data, dataSize);
    case kKovanNetChallenge:
      return HandleChallenge(data, dataSize);
    case kKovanNetSimulatorSettings:
      return HandleSimulatorSettings(data, dataSize);
    default:
      return false;  // the platform's system message hook takes nothing here
  }
}

// Returns 0 to admit the peer, otherwise the reason Reject sends. The size checks stand before the
// record is read, and the session's own hook is asked after the built-in checks, with lobby
// membership last.
uint32_t Kovan_NetConnection::AdmissionFailure(const uint8_t* data, size_t size, uint16_t version) const {
  const char* const kVersionText = "Rejecting connection. Reason [KOVAN_NDR_VERSION]";
  if (version != Kovan_Net_NetworkVersion()) return Refuse(kVersionText, KOVAN_NDR_VERSION);
  if (Kovan_Net_SessionMachinesInUse() >= Kovan_Net_SessionMachineCapacity()) return KOVAN_NDR_SERVERFULL;
  if (size < kKovanNetConnectRecordBytes)
    return Refuse("Rejecting connection. Reason[KOVAN_NDR_VERSION]", KOVAN_NDR_VERSION);
  Log("Received a connection request from client");
  if (size < kKovanNetConnectRecordBytes + Kovan_Net_ConnectExtraSize())
    return Refuse(kVersionText, KOVAN_NDR_VERSION);
  const Kovan_NetConnectRequest request = Kovan_NetConnectRequest_Read(data);
  constexpr uint16_t kPlayersPerMachine = 1;
  if (request.version != Kovan_Net_NetworkVersion()) return Refuse(kVersionText, KOVAN_NDR_VERSION);
  if (request.playerCount > kPlayersPerMachine) return Refuse(kVersionText, KOVAN_NDR_VERSION);
  // With 8 of 8 players present, a request for one more gives 9 > 8 and is refused.
  if (request.playerCount + Kovan_Net_SessionPlayerCount() > Kovan_Net_SessionPlayerCapacity())
    return Refuse("Rejecting connection. Reason [KOVAN_NDR_SERVERFULL]", KOVAN_NDR_SERVERFULL);
  // A hash of 0 means the session has no password, and whatever the client sent is ignored.
  const uint32_t password = Kovan_Net_SessionPasswordHash();
  if (password != 0 && request.passwordHash != password)
    return Refuse("Rejecting connection. Reason [KOVAN_NDR_PASSWORD]", KOVAN_NDR_PASSWORD);
  // A client that found us knows our session; a request naming another one was made for
  // another host (0: a client that came by address alone).
  if (request.sessionId != 0 && request.sessionId != Kovan_Net_SessionId())
    return Refuse("Rejecting connection. Reason [KOVAN_NDR_WRONG_CHALLENGE_RESPONSE]: another session",
                  KOVAN_NDR_WRONG_CHALLENGE_RESPONSE);
  if (!Kovan_Net_IsValidChallengeResponse(request.challengeResponse))
    return Refuse("Rejecting connection. Reason [KOVAN_NDR_WRONG_CHALLENGE_RESPONSE]",
                  KOVAN_NDR_WRONG_CHALLENGE_RESPONSE);
  uint32_t reason = 0;
  if (!Kovan_Net_AcceptConnection(data, static_cast<uint32_t>(size), &reason)) {
    char text[64];
    std::snprintf(text, sizeof(text), "Rejecting connection. Reason [%u]", reason);
    Log(text);
    // A refusal must reject even when the hook gives no reason of its own.
    return reason != 0 ? reason : KOVAN_NDR_VERSION;
  }
  if (Kovan_Net_LobbyMode() && !Kovan_Net_LobbyHasMember(request.memberId))
    return Refuse("Rejecting connection. Reason [21]", KOVAN_NDR_NOT_IN_LOBBY);
  return 0;
}

void Kovan_NetConnection::HandleConnectRequest(const uint8_t* data, size_t size, uint16_t version) {
  // A request repeated after acceptance or rejection changes nothing, so a machine is not admitted
  // twice.
  if (state_ != kHandshake) return;
  const uint32_t failure = AdmissionFailure(data, size, version);
  if (failure != 0) {
    Reject(failure);
    return;
  }
  char text[80];
  const bool accepted = Accept();
  std::snprintf(text, sizeof(text), accepted ? "connection from %s accepted" : "connection from %s failed",
                Kovan_Net_FormatAddress(address_, port_));
  // The session gets the machine only after Accept has moved the connection to kConnected and sent
  // the acceptance.
  if (accepted && Kovan_Net_Session().AdmitMachine != nullptr)
    Kovan_Net_Session().AdmitMachine(this, Kovan_NetConnectRequest_Read(data));
  Log(text);
}

bool Kovan_NetConnection::HandleReject(const uint8_t* data, size_t size) {
  // Only a side still waiting for its own request's answer may be rejected; an established
  // connection ignores the message.
  if (state_ != kHandshake || !initiator_) return false;
  state_ = kClosed;
  if (!SendClose(kKovanNetCloseTimeout)) return false;
  const uint32_t reason =
      size == 4 ? Kovan_LoadLittleEndian32(data) : static_cast<uint32_t>(KOVAN_NDR_VERSION);
  if (Kovan_Net_Session().ConnectRejected != nullptr) Kovan_Net_Session().ConnectRejected(this, reason);
  return true;
}

bool Kovan_NetConnection::HandleTimeRequest(const uint8_t* data, size_t size) {
  if (size != 4) return false;
  const uint32_t now = Now();
  // At most one reply per 500 ms. After a reply at 1000, a request at 1300 gets none and one at
  // 1500 is answered.
  if (now - lastTimeReply_ < kTimeReplyMs) return true;
  lastTimeReply_ = now;
  return SendSystemMessage(kKovanNetTimeReply, false, data, size);
}

bool Kovan_NetConnection::HandleTimeReply(const uint8_t* data, size_t size) {
  if (size != 4) return false;
  if (stats_ == nullptr) return true;
  // A stamp of 5000 echoed back at 5080 adds a sample of 80 ms.
  stats_->AddRoundTripSample(Now() - Kovan_LoadLittleEndian32(data));
  return true;
}

bool Kovan_NetConnection::HandleAcks(const uint8_t* data, size_t size) {
  const size_t count = size / 2;
  // A valid block holds 1 to 32 numbers of two bytes each.
  if (count == 0 || count > kKovanNetAckSlots || size % 2 != 0) return true;  // not an acknowledgement block
  for (size_t i = 0; i < count; ++i) resend_.Remove(Kovan_Net_Load16(data + 2 * i));
  if (stats_ != nullptr) stats_->acknowledged += static_cast<uint32_t>(count);
  return true;
}

bool Kovan_NetConnection::HandleChallenge(const uint8_t* data, size_t size) {
  // Only the connecting side answers a challenge; anywhere else it would start a
  // handshake nobody asked for.
  if (!initiator_ || size < 4) return true;
  // Set before the request is filled, as the request carries the challenge response the host
  // checks in AdmissionFailure.
  Kovan_Net_SetCurrentChallenge(Kovan_LoadLittleEndian32(data));
  Kovan_NetConnectRequest request;
  Kovan_Net_FillConnectRequest(&request);
  // Zeroed so that bytes within the sent length that the writer leaves untouched go out as 0.
  uint8_t record[kKovanNetMaxSystemData] = {};
  const size_t length = Kovan_Net_ConnectRequestSize();
  if (length > sizeof(record)) return false;
  Kovan_NetConnectRequest_Write(request, record);
  return SendSystemMessage(kKovanNetConnectRequest, true, record, length);
}

bool Kovan_NetConnection::HandleSimulatorSettings(const uint8_t* data, size_t size) {
  // The host keeps its own settings; only the other machines take them over.
  if (Kovan_Net_SessionIsHost() || size != kSimulatorRecordBytes) return true;
  Kovan_NetSim_SetAll(data);
  // The record's first 32-bit value also serves as the switch: zero turns the simulation off.
  Kovan_NetSim_SetEnabled(Kovan_LoadLittleEndian32(data) != 0);
  return true;
}

void Kovan_NetConnection::Resend(uint32_t now) {
  for (int32_t i = 0; i < resend_.Count(); ++i) {
    Kovan_NetResendEntry& entry = resend_.Get(i);
    if (now - entry.timeSent <= kResendMs) continue;
    // A failed send ends the pass; the remaining packets wait for a later one.
    if (!link_->SendTo(address_, port_, entry.datagram.get(), entry.size)) return;
    if (stats_ != nullptr) {
      // entry.size already includes the 4-byte prefix, so the smaller overhead gives the same
      // total: a 100-byte body counts 100 + 32 at first and 104 + 28 here, both 132.
      stats_->bytesSent += static_cast<uint32_t>(entry.size) + kKovanNetReceivedOverhead;
      ++stats_->resent;
    }
  }
}

void Kovan_NetConnection::Update() {
  if (state_ == kClosed) return;  // the link removes it next
  const uint32_t now = Now();
  if (Kovan_Net_TimeoutsApply() && now - lastReceive_ > Kovan_Net_GetTimeoutMs()) {
    CloseWithRawClose(kKovanNetCloseTimeout);
    return;
  }
  if (!joined_) {
    CheckJoin(now);
    // CheckJoin may have closed the connection, and a closed one must not send keep-alives or
    // resends.
    if (state_ == kClosed) return;
  }
  if (now - lastKeepAlive_ > kKeepAliveMs) {
    SendSystemMessage(kKovanNetKeepAlive, false, nullptr, 0);
    lastKeepAlive_ = now;
  }
  if (now - lastAckFlush_ > kAckFlushMs) {
    if (ackCount_ != 0) FlushAcks();
    lastAckFlush_ = now;
  }
  if (now - lastResend_ > kResendMs) {
    Resend(now);
    lastResend_ = now;
  }
  if (state_ == kClosing) {
    // Counts down by frame time: a delay of 0.05 at 0.02 per update closes on the third one.
    closeDelay_ -= Kovan_Time_GetClock().frameTime;
    if (closeDelay_ <= 0.0f) Close(0);
  }
}
