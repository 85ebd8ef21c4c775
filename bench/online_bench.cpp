// The lobby's TCP framing: a stream of 48-byte member updates (the size the host sends
// most) parsed frame by frame through a connection's receive ring, in 1024-byte reads as
// the socket gives them, beside a memcpy of the same stream in the same reads.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/net/online/Kovan_TcpConnection.h"

namespace {

constexpr size_t kFrames = 4096;
constexpr size_t kPayload = 48;
constexpr size_t kRead = 1024;

std::vector<uint8_t> Stream() {
  std::vector<uint8_t> payload(kPayload, 0x5A);
  std::vector<uint8_t> stream;
  for (size_t i = 0; i < kFrames; ++i) {
    payload[0] = static_cast<uint8_t>(i);
    uint8_t header[kKovanTcpHeaderBytes];
    Kovan_Tcp_WriteHeader(Kovan_Tcp_HeaderFor(3, kPayload, payload.data()), header);
    stream.insert(stream.end(), header, header + sizeof(header));
    stream.insert(stream.end(), payload.begin(), payload.end());
  }
  return stream;
}

void BM_FramesThroughTheRing(benchmark::State& state) {
  Kovan_Time_Init();
  const std::vector<uint8_t> stream = Stream();
  for (auto _ : state) {
    Kovan_TcpConnection connection;
    connection.Adopt(kKovanInvalidSocket, 1);
    for (size_t at = 0; at < stream.size(); at += kRead)
      connection.Consume(stream.data() + at, std::min(kRead, stream.size() - at));
    benchmark::DoNotOptimize(connection.State());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kFrames));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * stream.size()));
}
BENCHMARK(BM_FramesThroughTheRing);

void BM_MemcpyOfTheStream(benchmark::State& state) {
  const std::vector<uint8_t> stream = Stream();
  std::vector<uint8_t> ring(kKovanTcpRingBytes);
  for (auto _ : state) {
    for (size_t at = 0; at < stream.size(); at += kRead) {
      const size_t count = std::min(kRead, stream.size() - at);
      std::memcpy(ring.data(), stream.data() + at, count);
      benchmark::ClobberMemory();
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kFrames));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * stream.size()));
}
BENCHMARK(BM_MemcpyOfTheStream);

}  // namespace

BENCHMARK_MAIN();
