// The host's send path to 7 remote machines of one player each, with the player filter
// (a machine gets a message only when one of its players takes it; a replication update
// 125 skips players held back) beside the same queueing without the filter. The link
// counts datagrams instead of sending them. Messages per second count the messages
// offered; `sent_per_msg` the machine queues that took each one. The filter's cost is
// BM_FilterRatioToSeven's ratio (both paths in turn); the router's whole route-9 send is
// shown beside them.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "bench/support/Kovan_BenchCountingLink.h"
#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/net/Kovan_NetConnection.h"
#include "engine/net/Kovan_NetLink.h"
#include "engine/net/Kovan_NetMessaging.h"
#include "engine/net/Kovan_NetModule.h"
#include "engine/net/Kovan_NetSendQueue.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "engine/world/message/Kovan_NetJoins.h"
#include "engine/world/message/Kovan_NetSession.h"

namespace {

constexpr int32_t kRemoteMachines = 7;
constexpr int32_t kMessagesPerRound = 1000;
constexpr uint32_t kPayloadBytes = 72;
constexpr uint32_t kPeerBase = 0x0100007F;
constexpr uint16_t kPort = 3658;

// A networked host session with 7 remote machines of one player each (1001..1007), their
// connections on a counting link; `suspended` of those players are held back.
class HostOfSeven {
 public:
  explicit HostOfSeven(int32_t suspended) {
    Kovan_Time_Init();
    Kovan_Net_ResetModule();
    link_ = new Kovan_BenchCountingLink();
    Kovan_Net_SetLinkForTest(link_);
    Kovan_NetMessaging_Install();
    Kovan_NetSessionSettings settings;
    settings.m_bNetworked = true;
    settings.m_pfnServerHandler = [](Kovan_Message*) { return true; };
    settings.m_uCapacity = kRemoteMachines + 1;
    settings.m_uMachineCount = kRemoteMachines + 1;
    Kovan_Net_SessionStart(settings);
    for (int32_t i = 0; i < kRemoteMachines; ++i) {
      const int32_t machine = Kovan_Net_AddMachine(1);
      const uint32_t player = Kovan_Net_NextGuid(true);
      Kovan_Net_AddPlayerToMachine(player, machine);
      if (i < suspended) Kovan_Net_SuspendReplication(player);
      Kovan_NetConnection* connection =
          link_->FindOrCreate(kPeerBase + (static_cast<uint32_t>(i) << 24), kPort, true);
      connection->AttachMachine(machine, Kovan_Net_GetMachineStats(machine));
      machines_.push_back(machine);
      connections_.push_back(connection);
    }
  }
  ~HostOfSeven() {
    Kovan_Net_SessionEnd();
    Kovan_NetMessaging_Uninstall();
    Kovan_Net_ResetModule();
  }

  Kovan_Message* Message(uint16_t id) const {
    Kovan_Message* message = Kovan_Message_Alloc(id, kPayloadBytes, 0, nullptr);
    for (uint32_t i = 0; i < kPayloadBytes; ++i) message->m_pPayload[i] = static_cast<uint8_t>(i);
    message->m_uDestination = kKovanRouteRemoteMachines;
    message->m_uSource = 0;
    return message;
  }
  const std::vector<int32_t>& Machines() const { return machines_; }
  const std::vector<Kovan_NetConnection*>& Connections() const { return connections_; }

 private:
  Kovan_BenchCountingLink* link_;
  std::vector<int32_t> machines_;
  std::vector<Kovan_NetConnection*> connections_;
};

// One round of messages through the queue layer of each of the 7 machines, with or
// without the filter before it; the queues that took them.
uint64_t QueueRound(const HostOfSeven& host, std::vector<Kovan_NetSendQueue>& queues,
                    const Kovan_Message* message, bool filter) {
  const Kovan_MessageHeader header = Kovan_Net_HeaderOf(*message);
  uint64_t taken = 0;
  for (int32_t n = 0; n < kMessagesPerRound; ++n) {
    for (int32_t m = 0; m < kRemoteMachines; ++m) {
      if (filter && !Kovan_Net_MachineAcceptsMessage(message, host.Machines()[m])) continue;
      queues[m].AddMessage(host.Connections()[m], header, message->m_pPayload);
      ++taken;
    }
  }
  for (int32_t m = 0; m < kRemoteMachines; ++m) queues[m].Flush(host.Connections()[m]);
  return taken;
}

void BM_QueueToSeven(benchmark::State& state) {
  const bool filter = state.range(0) != 0;
  HostOfSeven host(static_cast<int32_t>(state.range(2)));
  std::vector<Kovan_NetSendQueue> queues(kRemoteMachines, Kovan_NetSendQueue(false));
  Kovan_Message* message = host.Message(static_cast<uint16_t>(state.range(1)));
  uint64_t taken = 0;
  for (auto _ : state) taken += QueueRound(host, queues, message, filter);
  const auto messages = static_cast<int64_t>(state.iterations()) * kMessagesPerRound;
  state.SetItemsProcessed(messages);
  state.counters["sent_per_msg"] = static_cast<double>(taken) / static_cast<double>(messages);
  Kovan_Message_Free(message);
}
// {filter, message id, suspended players}
BENCHMARK(BM_QueueToSeven)
    ->ArgNames({"filter", "id", "suspended"})
    ->Args({0, 0x8001, 0})
    ->Args({1, 0x8001, 0})
    ->Args({0, 125, 0})
    ->Args({1, 125, 0})
    ->Args({1, 125, 3});

// The two paths in turn, round by round, so that a loaded machine slows both alike:
// `filtered_rate_ratio` is the messages per second with the filter over those without.
void BM_FilterRatioToSeven(benchmark::State& state) {
  HostOfSeven host(static_cast<int32_t>(state.range(1)));
  std::vector<Kovan_NetSendQueue> queues(kRemoteMachines, Kovan_NetSendQueue(false));
  Kovan_Message* message = host.Message(static_cast<uint16_t>(state.range(0)));
  std::chrono::duration<double> without{0}, with{0};
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(QueueRound(host, queues, message, false));
    const auto middle = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(QueueRound(host, queues, message, true));
    with += std::chrono::steady_clock::now() - middle;
    without += middle - start;
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kMessagesPerRound * 2);
  state.counters["filtered_rate_ratio"] = without.count() / with.count();
  Kovan_Message_Free(message);
}
BENCHMARK(BM_FilterRatioToSeven)
    ->ArgNames({"id", "suspended"})
    ->Args({0x8001, 0})
    ->Args({125, 0})
    ->Args({125, 3});

// The router's route-9 send through the session's queues (the filter inside), flushed
// once per round.
void BM_SendRouteNine(benchmark::State& state) {
  const auto id = static_cast<uint16_t>(state.range(0));
  HostOfSeven host(static_cast<int32_t>(state.range(1)));
  Kovan_Message* message = host.Message(id);
  for (auto _ : state) {
    for (int32_t n = 0; n < kMessagesPerRound; ++n) {
      message->m_uDestination = kKovanRouteRemoteMachines;
      Kovan_Message_Send(message, false, false);
    }
    Kovan_Net_FlushAllQueues();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kMessagesPerRound);
  Kovan_Message_Free(message);
}
BENCHMARK(BM_SendRouteNine)->ArgNames({"id", "suspended"})->Args({0x8001, 0})->Args({125, 0})->Args({125, 3});

}  // namespace

BENCHMARK_MAIN();
