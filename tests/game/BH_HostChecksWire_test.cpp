// What the host refuses from a client, over the wire: a host with the game's handlers
// and the program's engine services, two clients in processes of their own on
// 127.0.0.1. Client A sends what a client may and may not say; client B is the other
// machine a cutscene skip must reach. Replication updates (125) for a suspended player
// are checked on the datagrams the host hands to each client's connection. Every
// process runs on the real clock with time-outs off; real time only bounds a failure.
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
#include "engine/net/Kovan_NetEngineDispatcher.h"
#include "engine/net/Kovan_NetLink.h"
#include "engine/net/Kovan_NetMessaging.h"
#include "engine/net/Kovan_NetModule.h"
#include "engine/net/Kovan_NetServer.h"
#include "engine/program/Kovan_EngineServices.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "engine/world/message/Kovan_NetJoins.h"
#include "engine/world/message/Kovan_NetSession.h"
#include "engine/world/message/Kovan_PlayerReceiver.h"
#include "game/flow/BH_Seams.h"
#include "game/net/BH_GameMessages.h"
#include "game/net/BH_JoinedPlayers.h"
#include "game/player/BH_LocalPlayer.h"
#include "platform/net/Kovan_Sockets.h"
#include "tests/game/BH_WireTestSupport.h"
#include "tests/net/Kovan_NetTestSupport.h"

namespace {

using namespace bh_wire;

constexpr uint16_t kReady = 0x8126;  // a client to the server: it has its guid
constexpr uint16_t kGo = 0x8127;     // the host to client A: say your lines
constexpr uint16_t kSaid = 0x8128;   // client A to the server: all said
constexpr uint16_t kDone = 0x8129;   // the host to a client: you may leave
constexpr uint16_t kReplication = 125;
constexpr uint16_t kAreaImpulse = 117;
constexpr uint16_t kCutsceneSkipped = 152;
constexpr uint32_t kClientA = 1001;
constexpr uint32_t kClientB = 1002;
constexpr uint32_t kNotAPlayer = 1500;

// --- the clients ---

bool g_skipped = false;
bool g_go = false;
bool g_done = false;

void RecordSkip() { g_skipped = true; }
const Kovan_NetEngineServices kRecordingServices = [] {
  Kovan_NetEngineServices services{};
  services.SkipAllCutscenes = RecordSkip;
  return services;
}();

bool ClientCallback(Kovan_Message* message) {
  g_go |= message->m_uId == kGo;
  g_done |= message->m_uId == kDone;
  return true;
}

void StartClient(uint16_t hostPort) {
  Kovan_Net_SetEngineServices(&kRecordingServices);
  bh_wire::StartClient(hostPort, ClientCallback);
  Send(kReady, kKovanRouteServer, Kovan_Net_GetLocalPlayerGuid(), {});
}

void RunUntil(const bool& until, int late) {
  ClientFramesUntil([&until] { return until; }, late, NetFrame);
}

// A: once told to, the lines of the table, in one batch, then the end mark.
[[noreturn]] void RunClientA(uint16_t hostPort) {
  StartClient(hostPort);
  RunUntil(g_go, 1);
  std::vector<uint8_t> impulse(12, 0);
  Kovan_StoreLittleEndian32(kClientA, impulse.data() + 4);
  Send(kAreaImpulse, kKovanRouteServer, kClientA, impulse);
  const std::vector<uint8_t> spawn(kBHPlayerSpawnRequestBytes, 0);
  Send(kBHMsgPlayerSpawnRequest, kKovanRouteServer, kNotAPlayer, spawn);
  Send(kBHMsgPlayerSpawnRequest, kKovanRouteServer, kClientA, spawn);
  Send(kKovanMsgPlayerAnnounce, kKovanRouteServer, kClientA, Word32(kClientA));
  Send(kCutsceneSkipped, kKovanRouteServer, kClientA, {});
  Send(kSaid, kKovanRouteServer, kClientA, {});
  RunUntil(g_done, 2);
  Kovan_Net_SessionEnd();
  _exit(g_skipped ? 3 : 0);  // its own skip never comes back to it
}

// B: waits for the skip that A's player made.
[[noreturn]] void RunClientB(uint16_t hostPort) {
  StartClient(hostPort);
  RunUntil(g_skipped, 1);
  RunUntil(g_done, 2);
  Kovan_Net_SessionEnd();
  _exit(0);
}

// --- the host ---

struct Taken {
  uint16_t id;
  uint32_t source;
  int32_t machine;
};
std::vector<Taken> g_taken;
int g_ready = 0;
bool g_said = false;
bool g_hostSkipped = false;

void RecordHostSkip() { g_hostSkipped = true; }

bool HostHandler(Kovan_Message* message) {
  g_taken.push_back({message->m_uId, message->m_uSource, message->m_iSenderMachine});
  g_ready += message->m_uId == kReady ? 1 : 0;
  g_said |= message->m_uId == kSaid;
  return BH_Game_HostMessageHandler(message);
}

bool HostTook(uint16_t id, uint32_t source) {
  for (const Taken& taken : g_taken)
    if (taken.id == id && taken.source == source) return true;
  return false;
}

Kovan_NetConnection* ConnectionOf(uint32_t player) {
  const Kovan_NetMachineStats* stats = Kovan_Net_GetMachineStats(Kovan_Net_FindPlayerMachine(player, false));
  return stats != nullptr ? stats->connection : nullptr;
}

class BH_HostChecksWire : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    // The host's own dispatcher: the program's services, with the cutscene skip recorded.
    static const Kovan_NetEngineServices hostServices = [] {
      Kovan_NetEngineServices services{};
      services.SkipAllCutscenes = RecordHostSkip;
      return services;
    }();
    Kovan_Net_SetEngineServices(&hostServices);
  }
};

struct Row {
  const char* machine;
  uint32_t source;
  uint32_t destination;
  uint16_t id;
  const char* outcome;
  bool seen;
};

TEST_F(BH_HostChecksWire, TheHostRefusesWhatAClientMayNotSayAndKeepsUpdatesFromASuspendedPlayer) {
  g_taken.clear();
  g_ready = 0;
  g_said = g_hostSkipped = false;
  ASSERT_TRUE(Kovan_Net_SessionStart(Settings(true, HostHandler, BH_Game_ClientMessageHandler, 3)));
  ASSERT_NE(Kovan_Net_GetLink(), nullptr);
  const uint16_t port = Kovan_Net_GetLink()->LocalPort();
  const pid_t a = fork();
  ASSERT_GE(a, 0);
  if (a == 0) RunClientA(port);
  ASSERT_TRUE(FramesUntil([] { return g_ready == 1; }, NetFrame)) << "client A never got its guid";
  const pid_t b = fork();  // B second, so that it gets guid 1002
  ASSERT_GE(b, 0);
  if (b == 0) RunClientB(port);
  ASSERT_TRUE(FramesUntil([] { return g_ready == 2; }, NetFrame)) << "client B never got its guid";
  ASSERT_TRUE(HostTook(kReady, kClientA) && HostTook(kReady, kClientB));

  // A replication update to every machine while B's player is held back: only A's
  // connection is handed a datagram.
  Kovan_NetConnection* toA = ConnectionOf(kClientA);
  Kovan_NetConnection* toB = ConnectionOf(kClientB);
  ASSERT_TRUE(toA != nullptr && toB != nullptr);
  Kovan_Net_SuspendReplication(kClientB);
  const uint32_t sentA = Kovan_Net_GetMachineStats(toA->Machine())->bytesSent;
  const uint32_t sentB = Kovan_Net_GetMachineStats(toB->Machine())->bytesSent;
  const int32_t keptA = toA->ResendList().Count();
  const int32_t keptB = toB->ResendList().Count();
  Send(kReplication, kKovanRouteRemoteMachines, 0, {0, 0, 0, 0});
  Kovan_Net_FlushAllQueues();
  const bool updateToA =
      toA->ResendList().Count() == keptA + 1 && Kovan_Net_GetMachineStats(toA->Machine())->bytesSent > sentA;
  const bool updateToB =
      toB->ResendList().Count() != keptB || Kovan_Net_GetMachineStats(toB->Machine())->bytesSent != sentB;
  Kovan_Net_ResumeReplication(kClientB);

  // The host's own area impulse goes to the network layer, never to the game's handler.
  std::vector<uint8_t> impulse(12, 0);
  Kovan_StoreLittleEndian32(1000, impulse.data() + 4);
  Send(kAreaImpulse, kKovanRouteServer, 1000, impulse);
  const bool hostImpulseTaken = Kovan_Net_ServerLastActed() && !HostTook(kAreaImpulse, 1000);

  const uint32_t refusedBefore = Kovan_NetMessaging_RefusedCount();
  Send(kGo, kKovanRoutePlayerMachine, kClientA, {});
  ASSERT_TRUE(FramesUntil([] { return g_said; }, NetFrame)) << "client A's lines never arrived";
  for (const uint32_t player : {kClientA, kClientB}) Send(kDone, kKovanRoutePlayerMachine, player, {});
  const int exitA = WaitChild(a, NetFrame);
  const int exitB = WaitChild(b, NetFrame);

  const char* const kRefused = "refused";
  const Row rows[] = {
      {"host", 0, kKovanRouteRemoteMachines, kReplication, "only client A's connection sent a datagram",
       updateToA && !updateToB},
      {"host", 1000, kKovanRouteServer, kAreaImpulse, "taken by the network layer, not the game's handler",
       hostImpulseTaken},
      {"client A", kClientA, kKovanRouteServer, kAreaImpulse, kRefused, !HostTook(kAreaImpulse, kClientA)},
      {"client A", kNotAPlayer, kKovanRouteServer, kBHMsgPlayerSpawnRequest, "refused, no joined record",
       !HostTook(kBHMsgPlayerSpawnRequest, kNotAPlayer) && BH_JoinedPlayers_Find(kNotAPlayer) == nullptr},
      {"client A", kClientA, kKovanRouteServer, kBHMsgPlayerSpawnRequest, "taken, joined record made",
       HostTook(kBHMsgPlayerSpawnRequest, kClientA) && BH_JoinedPlayers_Find(kClientA) != nullptr},
      {"client A", kClientA, kKovanRouteServer, kKovanMsgPlayerAnnounce, "the resend is taken",
       HostTook(kKovanMsgPlayerAnnounce, kClientA)},
      {"client A", kClientA, kKovanRouteServer, kCutsceneSkipped,
       "relayed: the host's and client B's dispatchers skip, not client A's",
       !HostTook(kCutsceneSkipped, kClientA) && g_hostSkipped && exitB == 0 && exitA == 0},
  };
  std::printf("%-9s %-7s %-12s %-7s outcome\n", "machine", "source", "destination", "id");
  for (const Row& row : rows) {
    std::printf("%-9s %-7u %-12u 0x%04X  %s: %s\n", row.machine, row.source, row.destination, row.id,
                row.outcome, row.seen ? "yes" : "NO");
    EXPECT_TRUE(row.seen) << row.machine << " " << row.id << ": " << row.outcome;
  }
  EXPECT_EQ(Kovan_NetMessaging_RefusedCount() - refusedBefore, 2u) << "117 and the spawn request for 1500";
  EXPECT_EQ(exitA, 0) << "1 no go, 2 not let go, 3 its own skip came back, 1x no session or guid";
  EXPECT_EQ(exitB, 0) << "1 no skip, 2 not let go, 1x no session or guid";
}

}  // namespace
