// The network library on the loopback scene: two links in one process and one thread
// on 127.0.0.1, a client sending rounds of 32-byte messages to a host that is polled
// until it has nothing left, as the reference library is measured. The game's path is
// the queued one: messages go into the connection's send queue, which packs them into
// 124 batches, and each network step flushes it (BM_LoopbackQueued*); the raw path sends
// each message as a datagram of its own (BM_Loopback*). System calls per message, from
// `perf stat -e 'syscalls:sys_enter_*' build/release/bench/bench_net_bench
// --benchmark_filter=LoopbackQueuedUnreliable` over the messages delivered: about 0.06
// (one sendto per batch of 36, one recvmmsg per 32 batches and one that finds the
// socket empty per step). Beside it: payloads
// of 16 to 512 bytes packed into 1176-byte batches against one datagram each, packed
// header throughput, and replication records per second.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/net/Kovan_NetLinkUdp.h"
#include "engine/net/Kovan_NetLinks.h"
#include "engine/net/Kovan_NetModule.h"
#include "engine/net/Kovan_NetPackedHeader.h"
#include "engine/net/Kovan_NetPacket.h"
#include "engine/net/Kovan_NetReplication.h"
#include "engine/net/Kovan_NetReplicationFields.h"
#include "engine/net/Kovan_NetSendQueue.h"
#include "platform/net/Kovan_Sockets.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t kBatchBytes = 1176;
constexpr int kBatchPackets = 500;
constexpr uint16_t kBatchMessage = 124;
const uint32_t kLoopback = Kovan_Net_InetAddr("127.0.0.1");

struct Counts {
  static inline uint64_t delivered = 0;
  static inline bool accepted = false;
};

// Every batch message is walked as the session would, each inner message counted.
void CountDelivered(const Kovan_MessageHeader& header, const uint8_t* payload, int32_t) {
  if (header.id != kBatchMessage) {
    ++Counts::delivered;
    return;
  }
  Kovan_Net_WalkBatch(
      payload, header.PayloadLength(), header.IsReliable(),
      [](const Kovan_MessageHeader&, const uint8_t*, uint32_t, void*) {
        ++Counts::delivered;
        return true;
      },
      nullptr);
}

class LoopbackPair {
 public:
  LoopbackPair() {
    Kovan_Wsa_Startup(kKovanWinsockVersion11);
    Kovan_Time_Init();
    Kovan_Net_ResetModule();
    Kovan_Net_AllocateMachineStats(2);
    Kovan_Net_RenewChallenges();
    Kovan_Net_SessionLink session{};
    session.DeliverMessage = CountDelivered;
    session.ExchangesMessages = [] { return true; };
    session.MachineCapacity = [] { return 2; };
    session.PlayerCapacity = [] { return 2; };
    session.AdmitMachine = [](Kovan_NetConnection* connection, const Kovan_NetConnectRequest&) {
      connection->AttachMachine(1, Kovan_Net_GetMachineStats(1));
    };
    session.ConnectAccepted = [](Kovan_NetConnection* connection) {
      connection->AttachMachine(0, Kovan_Net_GetMachineStats(0));
      Counts::accepted = true;
    };
    Kovan_Net_InstallSessionLink(session);
    host_ = Open();
    client_ = Open();
    host_->SetAccepting(true);
    Counts::accepted = false;
    connection_ = client_->FindOrCreate(kLoopback, host_->LocalPort(), true);
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (!Counts::accepted && Clock::now() < deadline) Service();
    // The hello reached the host before its connection existed and is acknowledged
    // only once it is sent again; a fast stream would wrap the sequence numbers before
    // that and meet the hello's number still held.
    while (connection_->ResendList().Count() != 0 && Clock::now() < deadline) Service();
  }
  ~LoopbackPair() {
    host_.reset();
    client_.reset();
    Kovan_Net_InstallSessionLink({});
    Kovan_Net_ResetModule();
    Kovan_Wsa_Cleanup();
  }
  bool Ready() const { return Counts::accepted; }
  Kovan_NetConnection* Connection() const { return connection_; }

  // One service of both links. The frame clock is not stepped: it reads the time since
  // its frame started, and stepping it millions of times a second would only add the
  // rounding of each tiny frame.
  void Service() {
    client_->Update();
    host_->Update();  // reads every waiting datagram
  }

 private:
  static std::unique_ptr<Kovan_NetLink_UDP> Open() {
    auto link = std::make_unique<Kovan_NetLink_UDP>();
    for (uint16_t port = 47000; port < 47100; ++port) {
      uint16_t tried = port;
      if (link->Open(kLoopback, &tried)) break;
    }
    link->AllocateConnections(2);
    return link;
  }

  std::unique_ptr<Kovan_NetLink_UDP> host_, client_;
  Kovan_NetConnection* connection_ = nullptr;
};

std::vector<uint8_t> RawMessage(uint32_t sequence, uint32_t payloadBytes, bool reliable) {
  Kovan_MessageHeader header;
  header.id = 0x8001;
  header.length = payloadBytes | (reliable ? kKovanNetReliableBit : 0);
  std::vector<uint8_t> body(kKovanMessageHeaderBytes + payloadBytes, 0x5A);
  Kovan_MessageHeader_Write(header, body.data());
  Kovan_StoreLittleEndian32(sequence, body.data() + kKovanMessageHeaderBytes);
  return body;
}

// One round of the scene: `sendStep(sent)` sends what one network step sends and answers
// the new count, then both links are serviced; the rate of the messages that arrived.
template <typename SendStep>
double Round(LoopbackPair& pair, uint32_t total, SendStep sendStep) {
  Counts::delivered = 0;
  const auto start = Clock::now();
  auto lastDelivery = start;
  const auto hardEnd = start + std::chrono::seconds(20);
  uint32_t sent = 0;
  while (Counts::delivered < total && Clock::now() < hardEnd) {
    sent = sendStep(sent);
    const uint64_t before = Counts::delivered;
    pair.Service();
    if (Counts::delivered != before) lastDelivery = Clock::now();
    if (sent == total && Clock::now() - lastDelivery > std::chrono::milliseconds(500)) break;
  }
  const double seconds = std::chrono::duration<double>(lastDelivery - start).count();
  return seconds > 0.0 ? static_cast<double>(Counts::delivered) / seconds : 0.0;
}

// The rounds of one benchmark: the median rate and what arrived of the last round.
template <typename MakeStep>
void Rounds(benchmark::State& state, MakeStep makeStep) {
  LoopbackPair pair;
  if (!pair.Ready()) {
    state.SkipWithError("no loopback connection");
    return;
  }
  const auto total = static_cast<uint32_t>(state.range(0));
  std::vector<double> rates;
  uint64_t delivered = 0;
  for (auto _ : state) {
    rates.push_back(Round(pair, total, makeStep(pair.Connection(), total)));
    delivered = Counts::delivered;
  }
  std::sort(rates.begin(), rates.end());
  state.counters["msgs_per_s"] = rates[rates.size() / 2];
  state.counters["delivered_percent"] = 100.0 * static_cast<double>(delivered) / total;
}

// The raw path: each message a datagram of its own, reliable ones while the resend list
// has room.
void LoopbackMessages(benchmark::State& state, bool reliable) {
  Rounds(state, [reliable](Kovan_NetConnection* connection, uint32_t total) {
    return [connection, total, reliable](uint32_t sent) {
      for (int i = 0; i < kBatchPackets && sent < total; ++i) {
        if (reliable && connection->ResendList().Count() >= kKovanNetResendEntries) break;
        const std::vector<uint8_t> body = RawMessage(sent, 32, reliable);
        if (!connection->SendPacket(body.data(), static_cast<int32_t>(body.size()), reliable)) break;
        ++sent;
      }
      return sent;
    };
  });
}

// The game's path: a network step queues up to kBatchPackets messages and flushes the
// queue. Unreliable only: the resend list's 16384 bytes hold about 13 full batches, and
// with so few datagrams in flight the peer's acknowledgements wait for their 250 ms
// flush, so a reliable stream of batches runs at the acknowledgement rate, not the
// link's; the raw reliable figure measures the link.
void QueuedMessages(benchmark::State& state) {
  Kovan_NetSendQueue queue(false);
  Rounds(state, [&queue](Kovan_NetConnection* connection, uint32_t total) {
    return [connection, total, &queue](uint32_t sent) {
      Kovan_MessageHeader header;
      header.id = 0x8001;
      header.destination = 1000;
      header.length = 32;
      uint8_t payload[32] = {};
      for (int i = 0; i < kBatchPackets && sent < total; ++i) {
        Kovan_StoreLittleEndian32(sent, payload);
        if (!queue.AddMessage(connection, header, payload)) break;
        ++sent;
      }
      queue.Flush(connection);
      return sent;
    };
  });
}

void BM_LoopbackQueuedUnreliable(benchmark::State& state) { QueuedMessages(state); }
BENCHMARK(BM_LoopbackQueuedUnreliable)->Arg(1000000)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoopbackUnreliable(benchmark::State& state) { LoopbackMessages(state, false); }
BENCHMARK(BM_LoopbackUnreliable)->Arg(1000000)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoopbackReliable(benchmark::State& state) { LoopbackMessages(state, true); }
BENCHMARK(BM_LoopbackReliable)->Arg(200000)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void SendSingle(Kovan_NetConnection* connection, uint32_t sequence, uint32_t payloadBytes) {
  const std::vector<uint8_t> body = RawMessage(sequence, payloadBytes, false);
  connection->SendPacket(body.data(), static_cast<int32_t>(body.size()), false);
}

// Packs as many messages as fit one 1176-byte batch and sends it as message 124;
// answers how many went in.
uint32_t SendBatch(Kovan_NetConnection* connection, const std::vector<uint8_t>& payload, uint32_t left,
                   std::vector<uint8_t>& batch) {
  Kovan_MessageHeader inner;
  inner.id = 0x8001;
  inner.destination = 1000;
  inner.length = static_cast<uint32_t>(payload.size());
  size_t used = 0;
  uint32_t packed = 0;
  while (packed < left) {
    const size_t bytes = Kovan_Message_PackHeader(batch.data() + kKovanMessageHeaderBytes + used,
                                                  kBatchBytes - used, inner, payload.data());
    if (bytes == 0) break;
    used += bytes;
    ++packed;
  }
  Kovan_MessageHeader outer;
  outer.id = kBatchMessage;
  outer.length = static_cast<uint32_t>(used);
  Kovan_MessageHeader_Write(outer, batch.data());
  connection->SendPacket(batch.data(), static_cast<int32_t>(kKovanMessageHeaderBytes + used), false);
  return packed;
}

// Payloads of one size: packed into batches (message 124) or one datagram each.
void Payloads(benchmark::State& state, bool batched) {
  LoopbackPair pair;
  if (!pair.Ready()) {
    state.SkipWithError("no loopback connection");
    return;
  }
  const auto payloadBytes = static_cast<uint32_t>(state.range(0));
  constexpr uint32_t kMessages = 100000;
  const std::vector<uint8_t> payload(payloadBytes, 0x33);
  std::vector<uint8_t> batch(kKovanMessageHeaderBytes + kBatchBytes);
  Kovan_NetConnection* connection = pair.Connection();
  double rate = 0.0;
  for (auto _ : state) {
    Counts::delivered = 0;
    const auto start = Clock::now();
    uint32_t queued = 0;
    auto lastDelivery = start;
    while (Counts::delivered < kMessages && Clock::now() - start < std::chrono::seconds(20)) {
      for (int datagram = 0; datagram < 64 && queued < kMessages; ++datagram) {
        if (batched)
          queued += SendBatch(connection, payload, kMessages - queued, batch);
        else
          SendSingle(connection, queued++, payloadBytes);
      }
      const uint64_t before = Counts::delivered;
      pair.Service();
      if (Counts::delivered != before) lastDelivery = Clock::now();
      // Whatever the socket dropped stays dropped: count what came.
      if (queued == kMessages && Clock::now() - lastDelivery > std::chrono::milliseconds(500)) break;
    }
    rate =
        static_cast<double>(Counts::delivered) / std::chrono::duration<double>(Clock::now() - start).count();
  }
  state.counters["msgs_per_s"] = rate;
  state.counters["delivered_percent"] = 100.0 * static_cast<double>(Counts::delivered) / kMessages;
}

void BM_PayloadBatched(benchmark::State& state) { Payloads(state, true); }
BENCHMARK(BM_PayloadBatched)->Arg(16)->Arg(64)->Arg(128)->Arg(512)->Iterations(3)->UseRealTime();

void BM_PayloadOneDatagramEach(benchmark::State& state) { Payloads(state, false); }
BENCHMARK(BM_PayloadOneDatagramEach)->Arg(16)->Arg(64)->Arg(128)->Arg(512)->Iterations(3)->UseRealTime();

void BM_PackedHeaders(benchmark::State& state) {
  Kovan_MessageHeader header;
  header.id = 0x8001;
  header.senderType = 0x8003;
  header.destination = 1000;
  header.source = 10000000;
  header.time = 1.5f;
  header.length = 16;
  const uint8_t payload[16] = {};
  uint8_t buffer[64];
  for (auto _ : state) {
    const size_t bytes = Kovan_Message_PackHeader(buffer, sizeof(buffer), header, payload);
    Kovan_MessageHeader read;
    Kovan_PackedHeaderRead where;
    benchmark::DoNotOptimize(Kovan_Message_UnpackHeader(buffer, bytes, false, &read, &where));
    benchmark::DoNotOptimize(read);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PackedHeaders);

// Replication: 64 entities whose position and counter change every pass, written into
// one shared stream and decoded again.
void BM_ReplicationRecords(benchmark::State& state) {
  Kovan_Time_Init();
  Kovan_NetReplication_SetDefaultType(0x8012);
  static std::vector<uint8_t> stream;
  Kovan_Net_ReplicationLink link{};
  link.ReplicationInterval = [](uint16_t) { return 1000.0f; };
  link.SendStream = [](const Kovan_MessageHeader& header, const uint8_t* payload) {
    stream.assign(payload, payload + header.PayloadLength());
  };
  Kovan_NetReplication_InstallLink(link);
  Kovan_NetReplication_Init();
  Kovan_NetReplication_FieldList* list = Kovan_NetReplication_CreateList(122, 0, 4, 20);
  list->AddField("position", kKovanNetFieldPosition, 0, 96, 1, kKovanNetChangeDiffers, 0.0f);
  list->AddField("yaw", kKovanNetFieldPackedInt, 12, 32, 1, kKovanNetChangeDiffers, 0.0f);
  list->AddIntField("state", kKovanNetFieldPackedInt, 16, 32, 12, 1, kKovanNetChangeDiffers);
  list->Finalise();
  constexpr int kEntities = 64;
  uint8_t payload[20] = {};
  Kovan_MessageHeader header;
  header.id = 122;
  header.senderType = 0x8012;
  header.length = sizeof(payload);
  uint32_t pass = 0;
  for (auto _ : state) {
    Kovan_NetReplication_PrepareStreams();
    for (int entity = 0; entity < kEntities; ++entity) {
      const float x = static_cast<float>(entity) + static_cast<float>(pass) * 0.01f;
      std::memcpy(payload, &x, 4);
      std::memcpy(payload + 16, &pass, 4);
      header.source = 10000000u + static_cast<uint32_t>(entity);
      Kovan_NetReplication_ReceiveMessage(header, payload);
    }
    Kovan_NetReplication_FlushStreams();
    Kovan_NetReplication_DecodeStream(stream.data(), stream.size(), 0.0f);
    ++pass;
  }
  state.SetItemsProcessed(state.iterations() * kEntities);
  Kovan_NetReplication_Shutdown();
  Kovan_NetReplication_InstallLink({});
}
BENCHMARK(BM_ReplicationRecords);

}  // namespace

BENCHMARK_MAIN();
