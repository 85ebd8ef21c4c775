#pragma once
// One peer (IPv4 address and UDP port) on a link: reliable packets carry a sequence
// number, are acknowledged in batches and sent again until acknowledged, duplicates
// are dropped; keep-alives, round-trip samples, time-outs and both sides of the connect
// handshake (hello, challenge, request, accept or reject) run here. The link owns a
// fixed table of these and updates the active ones once per network update.

#include <cstddef>
#include <memory>
#include <cstdint>

#include "engine/net/Kovan_NetResendList.h"
#include "engine/net/Kovan_NetSequence.h"

class Kovan_NetLink;
class Kovan_NetConnection;

inline constexpr uint32_t kKovanNetUnknownRoundTrip = 999;
inline constexpr int32_t kKovanNetAckSlots = 32;
// Counted per datagram on top of its body: the 4-byte prefix and the UDP/IP headers.
inline constexpr uint32_t kKovanNetSentOverhead = 32;
inline constexpr uint32_t kKovanNetReceivedOverhead = 28;
// A peer the host accepted has this long to acknowledge the acceptance; a request replayed
// by a machine that never heard the answer holds no slot past it.
inline constexpr uint32_t kKovanNetJoinMs = 10000;

// The traffic of one machine slot of the session.
struct Kovan_NetMachineStats {
  Kovan_NetConnection* connection = nullptr;
  uint32_t averageRoundTrip = kKovanNetUnknownRoundTrip;
  uint32_t samples[4] = {};
  int32_t nextSample = 0;
  uint32_t lastTimeRequest = 0;
  uint32_t bytesSent = 0;
  uint32_t bytesReceived = 0;
  uint32_t resent = 0;
  uint32_t acknowledged = 0;

  void Clear() { *this = Kovan_NetMachineStats(); }
  // resent * 100 / (resent + acknowledged); 0 when nothing was counted.
  uint32_t LossPercent() const;
  // The sample replaces the oldest of the four; the round trip is their mean, rounded
  // down.
  void AddRoundTripSample(uint32_t milliseconds);
  // One measured round trip stands for all four samples.
  void SetRoundTrip(uint32_t milliseconds);
};

// Receives the connection's debug texts (admission reasons and the like); null
// discards them, as the shipped program does.
using Kovan_NetLogHook = void (*)(const Kovan_NetConnection& connection, const char* text);
void Kovan_NetConnection_SetLogHook(Kovan_NetLogHook hook);

class Kovan_NetConnection {
 public:
  enum State : int32_t { kHandshake = 0, kConnected = 1, kClosing = 2, kClosed = 3 };
  static constexpr int32_t kHelloSent = 0;
  static constexpr int32_t kHelloFailed = 3;

  // A fresh connection in the handshake state; an initiator sends the hello.
  void Init(Kovan_NetLink* link, uint32_t address, uint16_t port, bool initiator);
  // Back to an unused slot: resend list emptied.
  void Reset();

  // The one way out for connection traffic: a datagram of prefix + data, reliable
  // ones numbered and kept until acknowledged. False when nothing went out (and for
  // the errors that close the connection).
  bool SendPacket(const uint8_t* data, int32_t length, bool reliable);
  // id, version, data (at most 252 bytes); without data the body is the id alone.
  bool SendSystemMessage(uint16_t id, bool reliable, const void* data, size_t length);
  // A datagram from this peer whose checksum matched; whether the link should go on
  // reading.
  bool Receive(const uint8_t* datagram, size_t size);
  // Time-out, keep-alive, acknowledgement flush, resend pass and the close delay.
  void Update();

  // Reason 0 closes normally (F005 1 on the connection); any other reason sends a raw
  // F005 with that reason.
  void Close(uint32_t reason);
  void CloseAfter(float seconds);
  bool Accept();
  void Reject(uint32_t reason);
  bool SendClose(uint16_t reason);
  bool SendTimeRequest();
  uint32_t TimeSinceReceive() const;

  // The session ties the connection to a machine slot and its statistics.
  void AttachMachine(int32_t machine, Kovan_NetMachineStats* stats);

  uint32_t Address() const { return address_; }
  uint16_t Port() const { return port_; }
  int32_t GetState() const { return state_; }
  uint32_t Reason() const { return reason_; }
  int32_t HelloStatus() const { return helloStatus_; }
  bool IsInitiator() const { return initiator_; }
  // False from the host's acceptance until the peer acknowledged it.
  bool HasJoined() const { return joined_; }
  bool InUse() const { return inUse_; }
  int32_t Machine() const { return machine_; }
  Kovan_NetMachineStats* Stats() const { return stats_; }
  Kovan_NetLink* Link() const { return link_; }
  const Kovan_NetResendList& ResendList() const { return resend_; }
  const Kovan_NetReceiveWindow& Window() const { return window_; }
  uint16_t LastSequence() const { return lastSequence_; }
  int32_t PendingAcks() const { return ackCount_; }
  // Test control: the number the next reliable packet follows (to cross the wrap).
  void SetLastSequence(uint16_t sequence) { lastSequence_ = sequence; }
  void SetWindowForTest(const Kovan_NetReceiveWindow& window) { window_ = window; }

 private:
  void Log(const char* text) const;
  uint32_t Refuse(const char* text, uint32_t reason) const;
  void CloseWithRawClose(uint32_t reason);
  bool ReportSendError();
  // The reused block for a datagram of `size` bytes; null when it cannot grow.
  uint8_t* SendBuffer(size_t size);
  void Acknowledge(uint16_t sequence);
  // Whether every number an acknowledgement body lists was sent already.
  bool AcknowledgesSentOnly(const uint8_t* body, size_t size) const;
  bool FlushAcks();
  bool HandleEngineMessage(const uint8_t* body, size_t size, bool reliable);
  bool HandleSystemMessage(uint16_t id, const uint8_t* data, size_t size);
  void HandleConnectRequest(const uint8_t* data, size_t size, uint16_t version);
  uint32_t AdmissionFailure(const uint8_t* data, size_t size, uint16_t version) const;
  bool HandleReject(const uint8_t* data, size_t size);
  bool HandleTimeRequest(const uint8_t* data, size_t size);
  bool HandleTimeReply(const uint8_t* data, size_t size);
  bool HandleAcks(const uint8_t* data, size_t size);
  bool HandleChallenge(const uint8_t* data, size_t size);
  bool HandleSimulatorSettings(const uint8_t* data, size_t size);
  void Resend(uint32_t now);
  void CheckJoin(uint32_t now);

  uint32_t address_ = 0;
  uint16_t port_ = 0;
  Kovan_NetLink* link_ = nullptr;
  int32_t state_ = kClosed;
  int32_t helloStatus_ = kHelloSent;
  uint32_t reason_ = 0;
  Kovan_NetMachineStats* stats_ = nullptr;
  int32_t machine_ = -1;
  Kovan_NetResendList resend_;
  std::unique_ptr<uint8_t[]> send_;
  size_t sendCapacity_ = 0;
  bool initiator_ = false;
  bool inUse_ = false;
  uint16_t lastSequence_ = 1;
  uint32_t lastReceive_ = 0;
  uint32_t lastKeepAlive_ = 0;
  uint32_t lastTimeReply_ = 0;
  uint32_t lastAckFlush_ = 0;
  uint32_t lastResend_ = 0;
  uint16_t acks_[kKovanNetAckSlots] = {};
  int32_t ackCount_ = 0;
  Kovan_NetReceiveWindow window_;
  float closeDelay_ = 0.0f;
  uint16_t acceptedSequence_ = 0;
  uint32_t acceptedAt_ = 0;
  bool joined_ = true;
};
