#pragma once
// A link that sends nothing: it counts the datagrams and bytes handed to it and, when
// asked, keeps the last one, so that a benchmark measures the send path above the socket.

#include <cstdint>
#include <vector>

#include "engine/net/Kovan_NetLink.h"

class Kovan_BenchCountingLink : public Kovan_NetLink {
 public:
  explicit Kovan_BenchCountingLink(bool keepLast = false) : keepLast_(keepLast) {}
  int GetLastError() const override { return 0; }
  bool Open(uint32_t, uint16_t*) override { return true; }
  void Close() override {}
  bool Poll() override { return true; }
  bool Send(const Kovan_NetSendRecord& record) override {
    ++datagrams;
    bytes += record.size;
    if (keepLast_) last.assign(record.datagram, record.datagram + record.size);
    return true;
  }
  bool SetBroadcast(bool) override { return true; }

  uint64_t datagrams = 0;
  uint64_t bytes = 0;
  std::vector<uint8_t> last;

 private:
  bool keepLast_;
};
