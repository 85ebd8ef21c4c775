// The host's dispatch of game messages from its clients.
//
// 1,000 messages from seven client machines (one player each, each player with a
// character): a player's readiness and loading (0x8093, 0x8092), squad orders from the
// player's character (0x8050) and grant requests (0x80D5), every one from a sender the
// checks let through, go through the host's handler, which checks the sender and then
// acts, against the same 1,000 given to the dispatch alone: `vs_unchecked` is the one
// over the other, `messages_per_second` counts the checked messages.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "bench/support/BH_BenchGameWorld.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_NetSession.h"
#include "game/flow/BH_GameSetup.h"
#include "game/flow/BH_Seams.h"
#include "game/net/BH_GameMessageChecks.h"
#include "game/net/BH_GameMessages.h"
#include "game/net/BH_JoinedPlayers.h"
#include "game/objects/BH_FollowSquad.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kMessages = 1000;
constexpr int kClients = 7;
constexpr uint32_t kFirstPlayer = 1001;
constexpr uint32_t kFirstCharacter = 5001;
constexpr uint16_t kIds[] = {kBHMsgPlayerReady, kBHMessagePlayerLoaded, kBHMsgFollowGoTo,
                             kBHMsgPlayerAccepted};

// A networked host with the client machines and their players' records.
class HostWithClients {
 public:
  HostWithClients() {
    Kovan_Net_SessionEnd();
    static Kovan_NetMessagingFunctions net = {};
    net.AddToSendQueue = [](int32_t, Kovan_Message*) {};
    Kovan_Net_SetMessagingFunctions(&net);
    BH_Game_GetSetup().m_bNetworked = true;
    BH_Game_GetSetup().m_bServer = true;
    Kovan_NetSessionSettings settings;
    settings.m_bNetworked = true;
    settings.m_pfnServerHandler = BH_Game_HostMessageHandler;
    settings.m_uCapacity = 8;
    settings.m_uMachineCount = kClients + 1;
    Kovan_Net_SessionStart(settings);
    for (int i = 0; i < kClients; ++i) {
      const int32_t machine = Kovan_Net_AddMachine(1);
      const uint32_t player = kFirstPlayer + static_cast<uint32_t>(i);
      Kovan_Net_AddPlayerToMachine(player, machine);
      BH_Seams_Get().m_pxHost->CreatePlayerRecord(player);
      BH_Seams_Get().m_pxHost->FindPlayerRecord(player)->m_uCharacterId =
          kFirstCharacter + static_cast<uint32_t>(i);
      m_aiMachines.push_back(machine);
    }
  }
  ~HostWithClients() {
    BH_Seams_Get().m_pxHost->ClearPlayerRecords();
    Kovan_Net_SessionEnd();
    Kovan_Net_SetMessagingFunctions(nullptr);
    BH_Game_ResetSetup();
  }

  // Message i: its id by turn, from the client machine i mod 7, in that machine's name.
  std::vector<Kovan_Message*> MakeMessages() const {
    std::vector<Kovan_Message*> messages;
    for (int i = 0; i < kMessages; ++i) {
      const uint16_t id = kIds[i % std::size(kIds)];
      const int client = i % kClients;
      const uint32_t player = kFirstPlayer + static_cast<uint32_t>(client);
      const bool namesPlayer = id == kBHMsgPlayerReady || id == kBHMessagePlayerLoaded;
      Kovan_Message* message = Kovan_Message_Alloc(id, namesPlayer ? 4 : 0, 0, nullptr);
      if (namesPlayer) std::memcpy(message->m_pPayload, &player, 4);
      message->m_iSenderMachine = m_aiMachines[static_cast<size_t>(client)];
      message->m_uSource = id == kBHMsgFollowGoTo ? kFirstCharacter + static_cast<uint32_t>(client) : player;
      messages.push_back(message);
    }
    return messages;
  }

 private:
  std::vector<int32_t> m_aiMachines;
};

template <bool Checked>
double DispatchAll(const std::vector<Kovan_Message*>& messages) {
  const auto start = Clock::now();
  for (Kovan_Message* message : messages) {
    if (Checked) {
      benchmark::DoNotOptimize(BH_Game_HostMessageHandler(message));
    } else {
      benchmark::DoNotOptimize(BH_Game_DispatchHostMessage(message));
    }
  }
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_HostDispatch1000(benchmark::State& state) {
  BH_BenchGameWorld world;
  HostWithClients host;
  const std::vector<Kovan_Message*> messages = host.MakeMessages();
  double checked = 0.0;
  double unchecked = 0.0;
  for (auto _ : state) {
    checked += DispatchAll<true>(messages);
    unchecked += DispatchAll<false>(messages);
  }
  for (Kovan_Message* message : messages) Kovan_Message_Free(message);
  const double passes = static_cast<double>(state.iterations());
  state.counters["checked_us"] = checked / passes * 1e6;
  state.counters["unchecked_us"] = unchecked / passes * 1e6;
  state.counters["vs_unchecked"] = checked / unchecked;
  state.counters["messages_per_second"] = kMessages * passes / checked;
  state.counters["refused"] = BH_GameMessageCheck_RefusedCount();
}
BENCHMARK(BM_HostDispatch1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
