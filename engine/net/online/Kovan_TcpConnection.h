#pragma once
// One framed TCP stream of the small message transport that the lobby and the party
// run over: frames of an 8-byte header (id, length, payload hash) and at most 1024
// payload bytes, a hello/accept handshake, keep-alives, time-outs and closes that carry
// a reason. Everything is non-blocking and moves only in Update; the owner hears of
// events through its callbacks, each called on the main thread inside Update or Send.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/net/online/Kovan_RingBuffer.h"
#include "platform/net/Kovan_Sockets.h"

inline constexpr uint16_t kKovanTcpHello = 0xF000;
inline constexpr uint16_t kKovanTcpAccept = 0xF001;
inline constexpr uint16_t kKovanTcpClose = 0xF002;
inline constexpr uint16_t kKovanTcpKeepAlive = 0xF003;
inline constexpr size_t kKovanTcpHeaderBytes = 8;
inline constexpr size_t kKovanTcpMaxPayload = 1024;
inline constexpr size_t kKovanTcpRingBytes = 2048;
inline constexpr uint32_t kKovanTcpKeepAliveMs = 5000;
inline constexpr uint32_t kKovanTcpSilenceMs = 20000;
inline constexpr uint32_t kKovanTcpClosingMs = 15000;
inline constexpr uint32_t kKovanTcpTimeOutFrames = 100;

enum Kovan_TcpState : int32_t {
  kKovanTcpClosed = 0,
  kKovanTcpConnecting = 1,
  kKovanTcpHelloSent = 2,
  kKovanTcpAwaitingHello = 3,
  kKovanTcpEstablished = 4,
  kKovanTcpClosing = 5,
};

// Reasons on the wire and to the closed callback.
enum Kovan_TcpReason : uint32_t {
  kKovanTcpReasonNone = 0,
  kKovanTcpReasonPeerClosed = 1,
  kKovanTcpReasonOverflow = 2,
  kKovanTcpReasonReset = 4,
  kKovanTcpReasonSendFailed = 5,
  kKovanTcpReasonConnectFailed = 7,
  kKovanTcpReasonTooLong = 8,
  kKovanTcpReasonChecksum = 9,
  kKovanTcpReasonVersion = 10,
};

// The owners (lobby, party) number their reasons otherwise; both directions.
uint32_t Kovan_Tcp_ConnectionReasonOf(uint32_t ownerReason);
uint32_t Kovan_Tcp_OwnerReasonOf(uint32_t connectionReason);

struct Kovan_TcpConnectionEvents {
  void* owner = nullptr;
  void (*message)(void* owner, uint32_t connectionId, uint16_t id, uint16_t length, const uint8_t* payload) = nullptr;
  void (*connected)(void* owner, uint32_t connectionId) = nullptr;
  // A connection reason, 0 to accept; without a callback the hello is refused with 5.
  uint32_t (*hello)(void* owner, uint32_t connectionId, uint16_t length, const uint8_t* data) = nullptr;
  void (*closed)(void* owner, uint32_t connectionId, uint32_t reason) = nullptr;
};

// Server connections closed because their first frame was not a hello, since start-up.
uint32_t Kovan_Tcp_RefusedFirstFrameCount();

// The 8-byte frame header.
struct Kovan_TcpFrameHeader {
  uint16_t id = 0;
  uint16_t length = 0;
  uint32_t hash = 0;
};
void Kovan_Tcp_WriteHeader(const Kovan_TcpFrameHeader& header, uint8_t out[kKovanTcpHeaderBytes]);
Kovan_TcpFrameHeader Kovan_Tcp_ReadHeader(const uint8_t in[kKovanTcpHeaderBytes]);
// The header of a frame carrying this payload.
Kovan_TcpFrameHeader Kovan_Tcp_HeaderFor(uint16_t id, uint16_t length, const uint8_t* payload);

class Kovan_TcpConnection {
 public:
  Kovan_TcpConnection() : ring_(kKovanTcpRingBytes) {}
  ~Kovan_TcpConnection();
  Kovan_TcpConnection(const Kovan_TcpConnection&) = delete;
  Kovan_TcpConnection& operator=(const Kovan_TcpConnection&) = delete;

  // Client side: a non-blocking connect; the hello (version + data) goes when it completes.
  bool Connect(uint32_t address, uint16_t port, const uint8_t* helloData, size_t helloLength);
  // Server side: an accepted socket, waiting for its hello.
  void Adopt(Kovan_Socket socket, uint32_t connectionId);

  bool Send(uint16_t id, size_t length, const uint8_t* payload);
  void CloseNow(uint32_t reason);
  void CloseGracefully(uint32_t reason);
  void Update();
  // Bytes as the socket would give them: stored in the ring and parsed (the receive
  // path's second half, also driven directly by the fuzz targets).
  void Consume(const uint8_t* bytes, size_t count);

  void SetEvents(const Kovan_TcpConnectionEvents& events) { events_ = events; }
  int32_t State() const { return state_; }
  uint32_t Id() const { return id_; }
  bool HasSocket() const { return socket_ != kKovanInvalidSocket; }

 private:
  void FinishConnect();
  void CheckTimeOuts();
  void Receive();
  bool Store(const uint8_t* bytes, size_t count);
  void Parse();
  // True (the connection closed, counted) for a first frame that is not the hello.
  bool RefusedBeforeHello(uint16_t id);
  void TakeAccept();
  void HandleEmptyFrame(uint16_t id);
  void HandleFrame(uint16_t id, const uint8_t* payload, size_t length);
  void HandleHello(const uint8_t* payload, size_t length);
  bool SilentFor(uint32_t milliseconds) const;
  void NoteReceive();

  Kovan_Socket socket_ = kKovanInvalidSocket;
  uint32_t id_ = 0;
  int32_t state_ = kKovanTcpClosed;
  uint32_t lastSendMs_ = 0;
  uint32_t lastReceiveMs_ = 0;
  uint32_t lastReceiveFrame_ = 0;
  Kovan_RingBuffer ring_;
  Kovan_TcpFrameHeader header_;
  bool bodyPending_ = false;
  std::vector<uint8_t> pendingHello_;
  Kovan_TcpConnectionEvents events_;
};
