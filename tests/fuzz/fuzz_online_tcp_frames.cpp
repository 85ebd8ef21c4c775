// A TCP stream as the lobby's server connection receives it, through the receive ring:
// the first byte splits the rest into two reads (so frames straddle reads), the rest is
// the stream. Covers the handshake, every transport frame, checksums and lengths.
#include <cstddef>
#include <cstdint>

#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/net/online/Kovan_TcpConnection.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    Kovan_Time_Init();
    return true;
  }();
  (void)ready;
  if (size == 0) return 0;
  Kovan_TcpConnection connection;
  Kovan_TcpConnectionEvents events;
  events.hello = [](void*, uint32_t, uint16_t length, const uint8_t*) { return length % 2 == 0 ? 0u : 6u; };
  events.message = [](void*, uint32_t, uint16_t, uint16_t length, const uint8_t* payload) {
    volatile uint8_t sink = length != 0 ? payload[length - 1] : 0;
    (void)sink;
  };
  connection.SetEvents(events);
  connection.Adopt(kKovanInvalidSocket, 1);
  const size_t split = size > 1 ? 1 + data[0] % (size - 1) : 1;
  connection.Consume(data + 1, split - 1);
  connection.Consume(data + split, size - split);
  return 0;
}
