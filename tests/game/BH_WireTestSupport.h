#pragma once
// The wire tests' helpers: a host in the test's process and client machines forked from
// it, each on 127.0.0.1 and the real clock with time-outs off. Real time only bounds a
// failure (kBound); each wait runs the caller's frame.

#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/net/Kovan_NetMessaging.h"
#include "engine/net/Kovan_NetModule.h"
#include "engine/program/Kovan_EngineServices.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "engine/world/message/Kovan_NetSession.h"
#include "game/flow/BH_ConnectionStates.h"
#include "game/flow/BH_Seams.h"
#include "game/net/BH_GameMessages.h"
#include "game/net/BH_JoinedPlayers.h"
#include "platform/net/Kovan_Sockets.h"
#include "tests/net/Kovan_NetTestSupport.h"

namespace bh_wire {

inline constexpr auto kBound = std::chrono::seconds(120);

// One frame of a machine that only talks: the clock, the network's receive and dispatch,
// the queues sent.
inline void NetFrame() {
  Kovan_Time_UpdateFrame();
  Kovan_Net_Update(Kovan_Time_GetClock().frameTime);
  Kovan_Net_FlushAllQueues();
}

// A 32-bit payload word, little-endian.
inline std::vector<uint8_t> Word32(uint32_t value) {
  std::vector<uint8_t> bytes(4);
  Kovan_StoreLittleEndian32(value, bytes.data());
  return bytes;
}

// A reliable message with the bytes as its payload.
inline void Send(uint16_t id, uint32_t destination, uint32_t source, const std::vector<uint8_t>& bytes) {
  Kovan_Message* message = Kovan_Message_Alloc(id, static_cast<uint32_t>(bytes.size()), 0, nullptr);
  if (message == nullptr) return;
  if (!bytes.empty()) std::memcpy(message->m_pPayload, bytes.data(), bytes.size());
  message->m_uDestination = destination;
  message->m_uSource = source;
  message->m_uFlags |= kKovanMessageReliable;
  Kovan_Message_Send(message, true, true);
}

// A networked session of four players; the host's has room for `machines`.
inline Kovan_NetSessionSettings Settings(bool host, Kovan_Net_MessageHandler server,
                                         Kovan_Net_MessageHandler client, uint32_t machines) {
  Kovan_NetSessionSettings settings;
  settings.m_bNetworked = true;
  settings.m_bHost = host;
  settings.m_pfnServerHandler = server;
  settings.m_pfnClientCallback = client;
  settings.m_uCapacity = 4;
  settings.m_uMachineCount = host ? machines : 1;
  return settings;
}

// In a forked child: a client session connected to the host's port, with its player's
// guid; exits 10 without a session, 11 without a guid.
inline void StartClient(uint16_t hostPort, Kovan_Net_MessageHandler callback) {
  // The host's copy, inherited by the fork, goes without a word on the host's socket:
  // a close sent from it would end the host's other connections.
  Kovan_Net_ResetModule();
  Kovan_Net_SessionEnd();
  Kovan_Net_ResetModule();
  Kovan_Net_SetLocalPort(net_test::FreePort());
  Kovan_Time_Init();
  Kovan_Net_SetTimeouts(false, kKovanNetDefaultTimeoutMs);
  static char address[32];
  std::snprintf(address, sizeof(address), "127.0.0.1:%u", static_cast<unsigned>(hostPort));
  Kovan_NetSessionSettings settings = Settings(false, nullptr, callback, 1);
  settings.m_pszConnectAddress = address;
  if (!Kovan_Net_SessionStart(settings)) _exit(10);
  Kovan_Net_WaitForPlayerGuids();
  if (Kovan_Net_IsWaitingForGuid()) _exit(11);
}

// Runs frames until `until` holds; false when the bound passed first.
template <typename Until>
bool FramesUntil(Until until, void (*frame)()) {
  const auto deadline = std::chrono::steady_clock::now() + kBound;
  while (!until()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    frame();
    sched_yield();
  }
  return true;
}

// In a child: frames until `until` holds; exits `late` when the bound passes, 12 when the
// host is lost.
template <typename Until>
void ClientFramesUntil(Until until, int late, void (*frame)()) {
  if (!FramesUntil([&until] { return until() || Kovan_NetMessaging_DisconnectReason() != 0; }, frame))
    _exit(late);
  if (!until()) _exit(12);
}

// Runs frames until the child ends; its exit code, -1 when it was killed at the bound.
inline int WaitChild(pid_t child, void (*frame)()) {
  int status = 0;
  const bool ended =
      FramesUntil([child, &status] { return waitpid(child, &status, WNOHANG) == child; }, frame);
  if (!ended) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A host in the test's process: sockets, the real clock, the network with time-outs off
// on a free port (read back from its link once the session starts), the game's net link
// and messaging and the program's engine services, all taken down again after the case.
class HostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Kovan_Sock_TestReset();
    ASSERT_EQ(Kovan_Wsa_Startup(kKovanWinsockVersion11), 0);
    Kovan_Time_Init();
    Kovan_Net_ResetModule();
    Kovan_Net_SetLocalPort(net_test::FreePort());
    Kovan_Net_SetTimeouts(false, kKovanNetDefaultTimeoutMs);
    BH_Seams_Reset();
    BH_JoinedPlayers_Clear();
    // Joins are stepped only where a case turns the processing on (a flow test may have
    // left it on).
    BH_Connection_GetFlags().m_bJoinedPlayerProcessing = false;
    BH_Game_InstallNetLink();
    Kovan_NetMessaging_Install();
    Kovan_EngineServices_Install();
  }
  void TearDown() override {
    Kovan_Net_SessionEnd();
    BH_JoinedPlayers_Clear();
    BH_Session_ClearPendingPlayers();
    Kovan_EngineServices_Remove();
    Kovan_NetMessaging_Uninstall();
    BH_Game_RemoveNetLink();
    Kovan_Net_ResetModule();
    Kovan_Sock_TestReset();
  }
};

}  // namespace bh_wire
