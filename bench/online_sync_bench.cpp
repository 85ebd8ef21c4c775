// The lobby host's Kovan_Lobby_Sync with 8 members all changed: each member's 48-byte
// update framed to every member's loopback connection (the 7 others and the host's own
// client), the clients draining them, beside a raw send of the same bytes over 8 plain
// loopback TCP connections, drained the same way.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/net/Kovan_NetLinkState.h"
#include "engine/net/online/Kovan_Lobby.h"
#include "engine/net/online/Kovan_LobbyMessages.h"
#include "engine/net/online/Kovan_LobbySession.h"
#include "engine/net/online/Kovan_TcpClient.h"
#include "engine/net/online/Kovan_TcpServer.h"
#include "platform/net/Kovan_Sockets.h"

namespace {

// The host counts as one of these eight, so seven clients join it. Both benchmarks count 8 x 8 =
// 64 frames per iteration, one for each member on each connection.
constexpr int32_t kMembers = 8;
constexpr size_t kFrameBytes = kKovanTcpHeaderBytes + kKovanLobbyMemberUpdateBytes;

// Reads and throws away whatever has already arrived. Asking for readability first keeps the
// receive from waiting on an empty socket; bytes still on their way stay for the next call.
void Drain(Kovan_Socket socket) {
  uint8_t buffer[4096];
  while (Kovan_Sock_IsReadable(socket) > 0 && Kovan_Sock_Receive(socket, buffer, sizeof(buffer)) > 0) {
  }
}

// A hosted lobby of 8: the host's own member and 7 joined clients.
struct HostedLobby {
  // The link is stepped until it connects, at most ten times, before the online layer starts and
  // the lobby is made. Nothing here reports a failure; the benchmark's member count check does.
  HostedLobby() {
    Kovan_Time_Init();
    Kovan_NetLink_Connect(1);
    for (int i = 0; i < 10 && !Kovan_NetLink_IsConnected(); ++i) Kovan_NetLink_Step();
    Kovan_Online_Start();
    const uint8_t settings[96] = {};
    Kovan_Lobby_Create(kMembers, 0, 0, settings);
    Frames(5);
    for (uint32_t i = 1; i < kMembers; ++i) {
      auto client = std::make_unique<Kovan_TcpClient>();
      uint8_t request[kKovanLobbyJoinRequestBytes];
      Kovan_Lobby_BuildJoinRequest(0, request);
      // Written after the request is built, since it replaces its first four bytes. The seven
      // clients thus send different values, 0xBE01 to 0xBE07.
      Kovan_StoreLittleEndian32(0xBE00 + i, request);
      client->Connect(Kovan_Net_InetAddr("127.0.0.1"), Kovan_Lobby_GetServerPort(), request, sizeof(request));
      clients.push_back(std::move(client));
      // Host and clients share this thread, so a join advances only while Frames runs both. The
      // new client is already in the list and is updated too.
      Frames(4);
    }
    Frames(5);
  }
  ~HostedLobby() {
    clients.clear();
    Kovan_Online_Stop();
    Kovan_NetLink_ResetState();
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      Kovan_Time_UpdateFrame();
      Kovan_Lobby_Update();
      for (auto& client : clients) client->Update();
    }
  }
  std::vector<std::unique_ptr<Kovan_TcpClient>> clients;
};

void BM_HostSyncOfEightChangedMembers(benchmark::State& state) {
  HostedLobby hosted;
  // With fewer members, the byte count below would claim traffic that was never sent.
  if (Kovan_Lobby_GetMemberCount() != kMembers) {
    state.SkipWithError("the members did not join");
    return;
  }
  for (auto _ : state) {
    // Set again on each pass, so that every Sync starts with all eight members changed.
    for (int32_t i = 0; i < kMembers; ++i) Kovan_Lobby_GetMember(i)->Set(kKovanLobbyMemberChanged, true);
    Kovan_Lobby_Sync();
    for (auto& client : hosted.clients) client->Update();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kMembers * kMembers * kFrameBytes));
}
BENCHMARK(BM_HostSyncOfEightChangedMembers);

void BM_RawSendOfTheSameBytes(benchmark::State& state) {
  Kovan_Wsa_Startup(kKovanWinsockVersion11);
  const Kovan_Socket listener = Kovan_Sock_Open(Kovan_SocketKind::Tcp);
  // Port 0 lets the system pick a free port, which GetName reads back for the connects.
  Kovan_Sock_Bind(listener, Kovan_Net_InetAddr("127.0.0.1"), 0);
  Kovan_Sock_Listen(listener, kMembers);
  uint16_t port = 0;
  Kovan_Sock_GetName(listener, nullptr, &port);
  std::vector<Kovan_Socket> senders, receivers;
  for (int32_t i = 0; i < kMembers; ++i) {
    const Kovan_Socket receiver = Kovan_Sock_Open(Kovan_SocketKind::Tcp);
    // Connecting before accepting works on one thread because the system completes the handshake
    // from the listen backlog.
    Kovan_Sock_Connect(receiver, Kovan_Net_InetAddr("127.0.0.1"), port);
    receivers.push_back(receiver);
    senders.push_back(Kovan_Sock_Accept(listener, nullptr, nullptr));
  }
  const std::vector<uint8_t> frame(kFrameBytes, 0x5A);
  for (auto _ : state) {
    // Eight separate sends per connection, not one large one, to match a frame per member.
    for (int32_t member = 0; member < kMembers; ++member)
      for (const Kovan_Socket sender : senders) Kovan_Sock_Send(sender, frame.data(), frame.size());
    for (const Kovan_Socket receiver : receivers) Drain(receiver);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kMembers * kMembers * kFrameBytes));
  for (const Kovan_Socket socket : senders) Kovan_Sock_Close(socket);
  for (const Kovan_Socket socket : receivers) Kovan_Sock_Close(socket);
  Kovan_Sock_Close(listener);
  Kovan_Wsa_Cleanup();
}
BENCHMARK(BM_RawSendOfTheSameBytes);

}  // namespace

BENCHMARK_MAIN();
