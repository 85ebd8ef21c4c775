// The per-machine send queues without sockets: messages of 8, 72 and 256 bytes through
// AddMessage and Flush into 1176-byte batches (message 124), and the receiver's unwrap of
// those batches, beside one raw datagram per message; a route-8 send that goes into the
// queues of 7 machines. The link counts datagrams and bytes instead of sending them, so
// the figures are the queues' own cost plus the connection's framing.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/support/Kovan_BenchCountingLink.h"
#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/net/Kovan_NetConnection.h"
#include "engine/net/Kovan_NetLink.h"
#include "engine/net/Kovan_NetLinks.h"
#include "engine/net/Kovan_NetModule.h"
#include "engine/net/Kovan_NetPackedHeader.h"
#include "engine/net/Kovan_NetSendQueue.h"

namespace {

constexpr uint32_t kPeerBase = 0x0100007F;
constexpr uint16_t kPort = 3658;
constexpr int32_t kMessagesPerRound = 10000;

struct Machines {
  explicit Machines(int32_t count) {
    static const bool ready = [] {
      Kovan_Time_Init();
      Kovan_Net_AllocateMachineStats(8);
      return true;
    }();
    (void)ready;
    link.AllocateConnections(count);
    for (int32_t i = 0; i < count; ++i)
      connections.push_back(link.FindOrCreate(kPeerBase + (i << 24), kPort, true));
  }
  Kovan_BenchCountingLink link{true};
  std::vector<Kovan_NetConnection*> connections;
};

Kovan_MessageHeader Header(uint32_t payloadBytes) {
  Kovan_MessageHeader header;
  header.id = 0x8001;
  header.destination = 1000;
  header.source = 1001;
  header.length = payloadBytes;
  return header;
}

void Report(benchmark::State& state, const Kovan_BenchCountingLink& link, uint64_t messages) {
  state.SetItemsProcessed(static_cast<int64_t>(messages));
  state.counters["packets_per_msg"] = static_cast<double>(link.datagrams) / static_cast<double>(messages);
  state.counters["bytes_per_msg"] = static_cast<double>(link.bytes) / static_cast<double>(messages);
}

// AddMessage for every message, Flush once the round is queued (a full batch flushes
// itself on the next message that does not fit).
void BM_QueueAndFlush(benchmark::State& state) {
  const auto payloadBytes = static_cast<uint32_t>(state.range(0));
  const int32_t machines = static_cast<int32_t>(state.range(1));
  Machines set(machines);
  std::vector<Kovan_NetSendQueue> queues(machines, Kovan_NetSendQueue(false));
  const std::vector<uint8_t> payload(payloadBytes, 0x5A);
  const Kovan_MessageHeader header = Header(payloadBytes);
  uint64_t messages = 0;
  for (auto _ : state) {
    for (int32_t i = 0; i < kMessagesPerRound; ++i)
      for (int32_t m = 0; m < machines; ++m) queues[m].AddMessage(set.connections[m], header, payload.data());
    for (int32_t m = 0; m < machines; ++m) queues[m].Flush(set.connections[m]);
    messages += kMessagesPerRound;
  }
  Report(state, set.link, messages);
}
BENCHMARK(BM_QueueAndFlush)->Args({8, 1})->Args({72, 1})->Args({256, 1})->Args({72, 7});

// The same messages, each its own datagram.
void BM_RawPacketEach(benchmark::State& state) {
  const auto payloadBytes = static_cast<uint32_t>(state.range(0));
  Machines set(1);
  const std::vector<uint8_t> payload(payloadBytes, 0x5A);
  std::vector<uint8_t> body(kKovanMessageHeaderBytes + payloadBytes);
  const size_t size = Kovan_Message_Serialise(Header(payloadBytes), payload.data(), body.data(), body.size());
  uint64_t messages = 0;
  for (auto _ : state) {
    for (int32_t i = 0; i < kMessagesPerRound; ++i)
      set.connections[0]->SendPacket(body.data(), static_cast<int32_t>(size), false);
    messages += kMessagesPerRound;
  }
  Report(state, set.link, messages);
}
BENCHMARK(BM_RawPacketEach)->Arg(8)->Arg(72)->Arg(256);

// The receiver's walk over one full batch of the payload size.
void BM_Unwrap(benchmark::State& state) {
  const auto payloadBytes = static_cast<uint32_t>(state.range(0));
  std::vector<uint8_t> batch(kKovanNetSendQueueBytes);
  const std::vector<uint8_t> payload(payloadBytes, 0x5A);
  size_t used = 0;
  int32_t members = 0;
  while (size_t packed = Kovan_Message_PackHeader(batch.data() + used, batch.size() - used,
                                                  Header(payloadBytes), payload.data())) {
    used += packed;
    ++members;
  }
  uint64_t walked = 0;
  for (auto _ : state) {
    Kovan_Net_WalkBatch(
        batch.data(), used, false,
        [](const Kovan_MessageHeader& header, const uint8_t* bytes, uint32_t, void* context) {
          benchmark::DoNotOptimize(bytes);
          *static_cast<uint64_t*>(context) += header.id;
          return true;
        },
        &walked);
  }
  benchmark::DoNotOptimize(walked);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * members);
  state.counters["members_per_batch"] = members;
}
BENCHMARK(BM_Unwrap)->Arg(8)->Arg(72)->Arg(256);

}  // namespace

BENCHMARK_MAIN();
