#pragma once
// The transport endpoint of a machine: one socket, a fixed table of connection slots,
// and the handling of datagrams from addresses without a connection (discovery, the
// first steps of the handshake, stray closes). A datagram belongs to a connection only
// when both its address and its port match; nothing from another address changes it.
// The UDP link (Kovan_NetLinkUdp.h) is the implementation this platform uses.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/net/Kovan_NetConnection.h"

inline constexpr uint16_t kKovanNetDefaultPort = 3658;

struct Kovan_NetSendRecord {
  uint32_t address = 0;
  uint16_t port = 0;
  const uint8_t* datagram = nullptr;
  size_t size = 0;
  uint8_t flag = 1;
};

class Kovan_NetLink {
 public:
  Kovan_NetLink() = default;
  virtual ~Kovan_NetLink();
  Kovan_NetLink(const Kovan_NetLink&) = delete;
  Kovan_NetLink& operator=(const Kovan_NetLink&) = delete;

  // A table of `count` freshly built connection slots.
  virtual bool AllocateConnections(int32_t count);
  virtual void FreeConnections();
  virtual int GetLastError() const = 0;
  // Creates and binds the socket; port 0 asks for the automatic choice.
  virtual bool Open(uint32_t address, uint16_t* port) = 0;
  virtual void Close() = 0;
  // Reads and dispatches every waiting datagram; false when reading stopped early.
  virtual bool Poll() = 0;
  virtual bool Send(const Kovan_NetSendRecord& record) = 0;
  virtual bool SetBroadcast(bool on) = 0;

  Kovan_NetConnection* Find(uint32_t address, uint16_t port);
  Kovan_NetConnection* FindOrCreate(uint32_t address, uint16_t port, bool initiator);
  // Success without sending for a null datagram or one of 2 bytes or less.
  bool SendTo(uint32_t address, uint16_t port, const uint8_t* datagram, size_t size);
  bool SendRawClose(uint32_t address, uint16_t port, uint16_t reason);
  bool SendRawReject(uint32_t address, uint16_t port, uint32_t reason);
  // Updates every active connection and removes the closed ones, telling the session.
  void UpdateConnections();
  void CloseAll(uint32_t reason);
  // Ends the link for good (once): connections closed with reason 3, the module forgets
  // the link, the socket is closed.
  void Fail();
  void Update();
  // Closes every connection normally, removes them and closes the socket.
  void Shutdown();
  // One datagram (prefix included) from address:port; whether to go on reading.
  bool ReceiveDatagram(const uint8_t* datagram, size_t size, uint32_t address, uint16_t port);

  uint32_t LocalAddress() const { return localAddress_; }
  uint16_t LocalPort() const { return localPort_; }
  bool IsOpen() const { return open_; }
  bool HasFailed() const { return failed_; }
  bool IsAccepting() const { return accepting_; }
  void SetAccepting(bool on) { accepting_ = on; }
  int32_t Capacity() const { return capacity_; }
  int32_t ActiveCount() const { return count_; }
  Kovan_NetConnection* Connection(int32_t index) const {
    return index >= 0 && index < count_ ? table_[index] : nullptr;
  }

 protected:
  bool ReceiveWithoutConnection(uint16_t id, const uint8_t* datagram, size_t size, uint32_t address,
                                uint16_t port);
  bool ReceiveConnectRequest(const uint8_t* datagram, size_t size, uint32_t address, uint16_t port);
  bool ReceiveHello(const uint8_t* datagram, size_t size, uint32_t address, uint16_t port);
  bool ReceiveOnConnection(Kovan_NetConnection* connection, const uint8_t* datagram, size_t size);
  void RemoveAt(int32_t index);

  int socket_ = -1;
  uint32_t localAddress_ = 0;
  uint16_t localPort_ = 0;
  bool failed_ = false;
  bool open_ = false;
  bool accepting_ = false;
  int32_t capacity_ = 0;
  int32_t count_ = 0;
  // The slot objects never move (the session holds pointers to them); the table of
  // pointers keeps the active ones first.
  std::unique_ptr<Kovan_NetConnection[]> slots_;
  std::unique_ptr<Kovan_NetConnection*[]> table_;
};

// Dotted IPv4 text with an optional ":port" (at most 31 characters): address 0 for
// text that is no address, port 0 without ':' or above 65535.
void Kovan_Net_ParseAddress(const char* text, uint32_t* address, uint16_t* port);
// "%s:%u" in a buffer that the next call overwrites.
const char* Kovan_Net_FormatAddress(uint32_t address, uint16_t port);
// The n-th IPv4 address of this computer, 0 when there is none.
uint32_t Kovan_Net_GetHostAddress(int32_t n);
