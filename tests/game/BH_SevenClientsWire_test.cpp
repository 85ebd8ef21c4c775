// A full match's machines over the wire: a host with the game's handlers and seven
// clients in processes of their own on 127.0.0.1, each joining in turn. Every client
// gets the next guid, announces its player and is told it is registered; the host holds
// one joined record and one machine for each of the seven. Every process runs on the
// real clock with time-outs off; real time only bounds a failure.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/net/Kovan_NetMessaging.h"
#include "engine/net/Kovan_NetModule.h"
#include "engine/program/Kovan_EngineServices.h"
#include "engine/world/message/Kovan_NetJoins.h"
#include "engine/world/message/Kovan_NetSession.h"
#include "engine/world/message/Kovan_PlayerReceiver.h"
#include "game/flow/BH_Seams.h"
#include "game/net/BH_GameMessages.h"
#include "game/net/BH_JoinedPlayers.h"
#include "platform/net/Kovan_Sockets.h"
#include "tests/game/BH_WireTestSupport.h"
#include "tests/net/Kovan_NetTestSupport.h"

namespace {

using namespace bh_wire;

constexpr uint16_t kJoined = 0x812A;  // a client to the server: it has been registered
constexpr uint16_t kDone = 0x812B;    // the host to a client: you may leave
constexpr int32_t kClients = 7;
constexpr uint32_t kFirstClient = 1001;

// --- a client ---

bool g_registered = false;
bool g_done = false;

bool ClientCallback(Kovan_Message* message) {
  g_registered |= message->m_uId == kBHMsgPlayerRegistered;
  g_done |= message->m_uId == kDone;
  return true;
}

[[noreturn]] void RunClient(uint16_t hostPort) {
  bh_wire::StartClient(hostPort, ClientCallback);
  const uint32_t guid = Kovan_Net_GetLocalPlayerGuid();
  Send(kKovanMsgPlayerAnnounce, kKovanRouteServer, guid, Word32(guid));
  ClientFramesUntil([] { return g_registered; }, 1, NetFrame);
  Send(kJoined, kKovanRouteServer, guid, {});
  ClientFramesUntil([] { return g_done; }, 2, NetFrame);
  Kovan_Net_SessionEnd();
  _exit(0);
}

// --- the host ---

std::vector<uint32_t> g_joined;
std::set<int32_t> g_machines;

bool HostHandler(Kovan_Message* message) {
  if (message->m_uId == kJoined) {
    g_joined.push_back(message->m_uSource);
    g_machines.insert(message->m_iSenderMachine);
    return true;
  }
  return BH_Game_HostMessageHandler(message);
}

using BH_SevenClientsWire = HostTest;

TEST_F(BH_SevenClientsWire, EachOfSevenClientsJoinsAsTheNextPlayerOnAMachineOfItsOwn) {
  g_joined.clear();
  g_machines.clear();
  Kovan_NetSessionSettings settings = Settings(true, HostHandler, BH_Game_ClientMessageHandler, kClients + 1);
  settings.m_uCapacity = kClients + 1;
  ASSERT_TRUE(Kovan_Net_SessionStart(settings));
  ASSERT_NE(Kovan_Net_GetLink(), nullptr);
  const uint16_t port = Kovan_Net_GetLink()->LocalPort();
  std::vector<pid_t> clients;
  // One at a time, so that the guids come in order.
  for (int32_t i = 0; i < kClients; ++i) {
    const pid_t client = fork();
    ASSERT_GE(client, 0);
    if (client == 0) RunClient(port);
    clients.push_back(client);
    const size_t joined = static_cast<size_t>(i) + 1;
    ASSERT_TRUE(FramesUntil([joined] { return g_joined.size() == joined; }, NetFrame))
        << "client " << i + 1 << " never joined";
  }
  for (int32_t i = 0; i < kClients; ++i) {
    const uint32_t guid = kFirstClient + static_cast<uint32_t>(i);
    EXPECT_EQ(g_joined[static_cast<size_t>(i)], guid);
    const BH_JoinedPlayer* record = BH_JoinedPlayers_Find(guid);
    ASSERT_NE(record, nullptr) << guid;
    EXPECT_EQ(record->m_iState, kBHJoinedWaiting) << guid;
    Send(kDone, kKovanRoutePlayerMachine, guid, {});
  }
  EXPECT_EQ(g_machines.size(), static_cast<size_t>(kClients)) << "each client on a machine of its own";
  EXPECT_EQ(g_machines.count(0), 0u) << "none of them the host's";
  for (const pid_t client : clients) {
    EXPECT_EQ(WaitChild(client, NetFrame), 0) << "1 never registered, 2 not let go, 1x no session or guid";
  }
}

}  // namespace
