#pragma once
// The link over one non-blocking UDP socket. Reads take every waiting datagram in
// batches of one system call each until the socket is empty; a send is one call, and a
// socket whose buffer is full refuses it at once, so no call blocks the frame.

#include <memory>

#include "engine/net/Kovan_NetLink.h"
#include "platform/net/Kovan_Sockets.h"

inline constexpr size_t kKovanNetReceiveBufferBytes = 8192;
inline constexpr int kKovanNetReceiveBatch = 32;
inline constexpr uint16_t kKovanNetFirstFallbackPort = 27015;
inline constexpr uint16_t kKovanNetLastFallbackPort = 27023;

class Kovan_NetLink_UDP : public Kovan_NetLink {
 public:
  Kovan_NetLink_UDP();
  ~Kovan_NetLink_UDP() override;
  int GetLastError() const override;
  // Port 0 tries 3658, then 27015 up to 27023, moving on only while the port is in use.
  bool Open(uint32_t address, uint16_t* port) override;
  void Close() override;
  // Held datagrams of the simulator first, then every waiting datagram. Connection
  // resets are skipped, as are datagrams too large for the buffer; any other receive
  // error fails the link.
  bool Poll() override;
  bool Send(const Kovan_NetSendRecord& record) override;
  bool SetBroadcast(bool on) override;

 private:
  bool BindPort(uint32_t address, uint16_t port);
  // One batch read; false when the link stopped reading.
  bool ReceiveBatch(int* received);
  void Dispatch(const Kovan_SocketDatagram& datagram);

  // The batch's buffers, made once with the link and reused by every read.
  std::unique_ptr<uint8_t[]> buffers_ =
      std::make_unique<uint8_t[]>(kKovanNetReceiveBufferBytes * kKovanNetReceiveBatch);
  Kovan_SocketDatagram batch_[kKovanNetReceiveBatch];
};
