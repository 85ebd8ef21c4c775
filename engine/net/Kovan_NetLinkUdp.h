#pragma once
// The link over one non-blocking UDP socket. Reading and writing both ask readiness
// with a zero time-out, so no call blocks the frame.

#include "engine/net/Kovan_NetLink.h"

inline constexpr size_t kKovanNetReceiveBufferBytes = 8192;
inline constexpr uint16_t kKovanNetFirstFallbackPort = 27015;
inline constexpr uint16_t kKovanNetLastFallbackPort = 27023;

class Kovan_NetLink_UDP : public Kovan_NetLink {
 public:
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

  uint8_t buffer_[kKovanNetReceiveBufferBytes] = {};
};
