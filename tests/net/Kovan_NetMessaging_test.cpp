// The session over the network library: received batches are unwrapped into the
// session's queue with their sender's machine slot, and a host and a client, in two
// processes on 127.0.0.1, exchange engine messages after the client got its guid by
// message 127. Both processes step their clocks by the real time that passed; time-outs
// are off, so real time only bounds the run.
#include <gtest/gtest.h>

#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/net/Kovan_NetMessaging.h"
#include "engine/net/Kovan_NetReplication.h"
#include "engine/net/Kovan_NetReplicationFields.h"
#include "engine/net/Kovan_NetSendQueue.h"
#include "engine/world/entity/Kovan_ClientEntity.h"
#include "engine/world/entity/Kovan_EntityGameHooks.h"
#include "engine/world/entity/Kovan_EntityListPools.h"
#include "engine/world/entity/Kovan_EntityPasses.h"
#include "engine/world/entity/Kovan_EntityTables.h"
#include "engine/world/entity/Kovan_ServerEntity.h"
#include "engine/world/events/Kovan_EventSystem.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "engine/world/message/Kovan_NetJoins.h"
#include "engine/world/message/Kovan_NetSession.h"
#include "engine/world/message/Kovan_PlayerReceiver.h"
#include "platform/kernel/Kovan_Thread.h"
#include "tests/net/Kovan_NetTestSupport.h"

namespace {

using namespace net_test;

constexpr uint16_t kHostToClient = 0x8123;
constexpr uint16_t kClientToHost = 0x8124;
constexpr uint32_t kClientWord = 0xCAFEF00Du;
const std::vector<uint8_t> kHostBytes = {1, 2, 3, 4, 5, 6, 7, 8, 0xFE};
constexpr auto kBound = std::chrono::seconds(120);

class RealSteps {
 public:
  void Step() {
    const auto now = std::chrono::steady_clock::now();
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(now - last_).count();
    if (elapsed <= 0) return;
    FakeClock::Advance(static_cast<uint32_t>(elapsed));
    last_ += std::chrono::milliseconds(elapsed);
  }

 private:
  std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
};

void NetworkFrame() {
  Kovan_Net_Update(0.016f);
  Kovan_Net_FlushAllQueues();
}

class NetMessaging : public ::testing::Test {
 protected:
  void SetUp() override {
    Kovan_Sock_TestReset();
    ASSERT_EQ(Kovan_Wsa_Startup(kKovanWinsockVersion11), 0);
    FakeClock::Install();
    Kovan_Net_ResetModule();
    Kovan_Net_SetLocalPort(FreePort());  // the session's link: a port the system gave
    Kovan_Net_InstallGameLink({});
    Kovan_Net_SetTimeouts(false, kKovanNetDefaultTimeoutMs);
    Kovan_NetMessaging_Install();
  }
  void TearDown() override {
    Kovan_Net_SessionEnd();
    Kovan_NetMessaging_Uninstall();
    Kovan_Net_ResetModule();
    Kovan_Sock_TestReset();
    FakeClock::Remove();
  }
};

// --- unwrapping what arrives ---

struct Member {
  uint16_t id;
  uint32_t word;
};

std::vector<uint8_t> PackBatch(const std::vector<Member>& members) {
  std::vector<uint8_t> batch(1176, 0);
  size_t used = 0;
  for (const Member& member : members) {
    uint8_t payload[4];
    Kovan_StoreLittleEndian32(member.word, payload);
    Kovan_MessageHeader header;
    header.id = member.id;
    header.destination = kKovanRouteEngineDispatcher;
    header.length = 4;
    used += Kovan_Message_PackHeader(batch.data() + used, batch.size() - used, header, payload);
  }
  batch.resize(used);
  return batch;
}

std::vector<Kovan_Message*> g_received;

bool Record(Kovan_Message* message) {
  g_received.push_back(Kovan_Message_Clone(message, false));
  return true;
}

TEST_F(NetMessaging, ABatchIsQueuedMemberByMemberWithItsSenderAndReliability) {
  Kovan_NetSessionSettings settings;  // a client: it takes messages from the host, machine 0
  settings.m_bNetworked = true;
  settings.m_bHost = false;
  settings.m_pfnClientCallback = Record;  // members for the dispatcher reach it
  ASSERT_TRUE(Kovan_Net_SessionStart(settings));
  struct Case {
    const char* name;
    std::vector<Member> members;
    int32_t machine;
    int32_t queued;
    uint32_t dropped;
  } const cases[] = {
      {"three members", {{0x8001, 1}, {0x8002, 2}, {0x8003, 3}}, 0, 3, 0},
      {"a nested batch ends the unwrap", {{0x8001, 1}, {124, 2}, {0x8003, 3}}, 0, 1, 1},
      {"an unadmitted sender", {{0x8001, 1}}, -1, 0, 1},
      {"a machine that is not the host", {{0x8001, 1}, {0x8002, 2}}, 1, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Kovan_Net_ReleaseReceivedQueue();
    const uint32_t droppedBefore = Kovan_NetMessaging_DroppedCount();
    const std::vector<uint8_t> batch = PackBatch(c.members);
    Kovan_MessageHeader wrapper;
    wrapper.id = 124;
    wrapper.length = static_cast<uint32_t>(batch.size()) | kKovanNetReliableBit;
    Kovan_Net_Session().DeliverMessage(wrapper, batch.data(), c.machine);
    EXPECT_EQ(Kovan_Net_GetReceivedCount(), c.queued);
    EXPECT_EQ(Kovan_NetMessaging_DroppedCount() - droppedBefore, c.dropped);
  }
  // The queue hands them on in packed order, each with the wrapper's bit and the slot.
  Kovan_Net_ReleaseReceivedQueue();
  const std::vector<uint8_t> batch = PackBatch({{0x8001, 1}, {0x8002, 2}, {0x8003, 3}});
  Kovan_MessageHeader wrapper;
  wrapper.id = 124;
  wrapper.length = static_cast<uint32_t>(batch.size()) | kKovanNetReliableBit;
  Kovan_Net_Session().DeliverMessage(wrapper, batch.data(), 0);
  g_received.clear();
  Kovan_Net_Update(0.016f);
  ASSERT_EQ(g_received.size(), 3u);
  for (uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(g_received[i]->m_uId, 0x8001 + i);
    EXPECT_EQ(Kovan_LoadLittleEndian32(g_received[i]->m_pPayload), i + 1);
    EXPECT_EQ(g_received[i]->m_iSenderMachine, 0);
    EXPECT_NE(g_received[i]->m_uFlags & kKovanMessageReliable, 0u);
    Kovan_Message_Free(g_received[i]);
  }
}

// The game's filter: messages of id 0x8002 say nothing about the host's clock.
bool NotClockless(const Kovan_Message* message) { return message->m_uId != 0x8002; }

void QueueTimed(uint16_t id, float time, bool reliable) {
  Kovan_Message* message = Kovan_Message_Alloc(id, 0, 0, nullptr);
  message->m_uDestination = kKovanRouteEngineDispatcher;
  message->m_fTime = time;
  if (reliable) message->m_uFlags |= kKovanMessageReliable;
  Kovan_Net_QueueReceivedMessage(message);
}

// A client's frame: the game clock follows the earliest stamp that passes the filter,
// once per frame; once synchronised, reliable messages (which may have waited for a
// resend) no longer count.
TEST_F(NetMessaging, AClientsClockFollowsTheEarliestStampOncePerFrame) {
  Kovan_NetSessionSettings settings;
  settings.m_bNetworked = true;
  settings.m_bHost = false;
  settings.m_pfnClientCallback = [](Kovan_Message*) { return true; };
  ASSERT_TRUE(Kovan_Net_SessionStart(settings));
  Kovan_Net_SetTimeSyncFilter(NotClockless);
  Kovan_Time_ClearSync();
  QueueTimed(0x8001, 50.0f, false);
  QueueTimed(0x8002, 10.0f, false);  // filtered out
  QueueTimed(0x8001, 40.0f, true);
  Kovan_Net_Update(0.016f);
  EXPECT_TRUE(Kovan_Time_IsSynced());
  EXPECT_FLOAT_EQ(Kovan_Time_GetClock().synchronisedTime, 40.0f);  // the first reference is taken as is
  EXPECT_EQ(Kovan_Net_GetReceivedCount(), 0);

  // Synchronised now: the reliable 30 is passed over, the unreliable 45 is the sample.
  QueueTimed(0x8001, 30.0f, true);
  QueueTimed(0x8001, 45.0f, false);
  Kovan_Net_Update(0.016f);
  const Kovan_FrameClock& clock = Kovan_Time_GetClock();
  int samplesAt45 = 0;
  for (float sample : clock.syncSamples) samplesAt45 += sample >= 44.9f && sample <= 45.1f ? 1 : 0;
  EXPECT_EQ(samplesAt45, 1);
  Kovan_Net_SetTimeSyncFilter(nullptr);
}

bool IgnoreOnServer(Kovan_Message*) { return false; }

// A networked host whose machines 1 and 2 hold players 1001 and 1002.
bool StartHostOfTwoClients() {
  Kovan_NetSessionSettings settings;
  settings.m_bNetworked = true;
  settings.m_uCapacity = 4;
  settings.m_uMachineCount = 3;
  settings.m_pfnServerHandler = IgnoreOnServer;
  if (!Kovan_Net_SessionStart(settings)) return false;
  for (uint32_t guid : {1001u, 1002u}) Kovan_Net_AddPlayerToMachine(guid, Kovan_Net_AddMachine(1));
  return true;
}

TEST_F(NetMessaging, TheHostTakesFromAClientOnlyWhatThatClientMaySend) {
  ASSERT_TRUE(StartHostOfTwoClients());
  ASSERT_TRUE(Kovan_Net_MachineHasPlayer(1, 1001));
  constexpr uint32_t kNoWord = 0xFFFFFFFFu;
  struct Case {
    const char* name;
    int32_t machine;
    uint16_t id;
    uint32_t destination;
    uint32_t source;
    uint32_t word;  // the payload's first word; kNoWord for no payload
    bool accepted;
  } const cases[] = {
      {"a message for the server", 1, 0x8001, 0, 1001, kNoWord, true},
      {"a message for an entity", 1, 0x8001, 5000, 1001, kNoWord, true},
      {"route 3 to its own player", 1, 0x8001, 3, 1001, kNoWord, true},
      {"route 3 for another machine's player", 1, 0x8001, 3, 1002, kNoWord, false},
      {"route 3 without a source", 1, 0x8001, 3, 999, kNoWord, false},
      {"a source of the host's players", 1, 0x8001, 0, 1000, kNoWord, false},
      {"a source of another client's players", 1, 0x8001, 5000, 1002, kNoWord, false},
      {"165 for the dispatcher", 1, 165, 1, 1001, kNoWord, false},
      {"177 for the dispatcher", 1, 177, 1, 1001, kNoWord, false},
      {"route 8 from a client", 1, 0x8001, 8, 1001, kNoWord, false},
      {"126 from its own player", 1, 126, 5000, 1001, kNoWord, true},
      {"126 without a source", 1, 126, 5000, 999, kNoWord, false},
      {"128 naming its own player", 1, 128, 0, 1001, 1001, true},
      {"128 naming another machine's player", 1, 128, 0, 1001, 1002, false},
      {"128 without a payload", 1, 128, 0, 1001, kNoWord, false},
      {"129 from a client", 1, 129, 0, 1001, 1001, false},
      {"the host's own slot", 0, 0x8001, 0, 1000, kNoWord, false},
      {"an entity of machine 1's player speaking for itself", 1, 135, 5002, 5002, kNoWord, true},
      {"an entity of nobody's speaking for itself", 1, 135, 5000, 5000, kNoWord, false},
      {"an entity speaking for another entity", 1, 135, 5000, 6000, kNoWord, false},
      {"the game allows machine 1 to speak for entity 6000", 1, 135, 5001, 6000, kNoWord, true},
      {"117 for the server from a client", 1, 117, 0, 1001, kNoWord, false},
      {"117 for the server naming no player", 1, 117, 0, 999, kNoWord, false},
      {"a spawn request from its own player", 1, 0x809B, 0, 1001, kNoWord, true},
      {"a spawn request naming no session player", 1, 0x809B, 0, 1500, kNoWord, false},
      {"a spawn request naming no player at all", 1, 0x809B, 0, 999, kNoWord, false},
      {"another game message naming no player", 1, 0x8001, 0, 1500, kNoWord, true},
  };
  Kovan_EntityGameHooks hooks{};
  hooks.AcceptFromMachine = [](uint16_t, uint32_t destination, uint32_t source, int32_t machine) {
    return (destination == 5001 && source == 6000 && machine == 1) || (destination == 5002 && machine == 1);
  };
  Kovan_EntityGameHooks_Install(&hooks);
  Kovan_Net_GameLink game{};
  game.TakesSourceAsPlayer = [](uint16_t id) { return id == 0x809B; };
  Kovan_Net_InstallGameLink(game);
  for (const Case& c : cases) {
    Kovan_MessageHeader header;
    header.id = c.id;
    header.destination = c.destination;
    header.source = c.source;
    uint8_t payload[4];
    Kovan_StoreLittleEndian32(c.word, payload);
    const uint32_t bytes = c.word == kNoWord ? 0 : 4;
    header.length = bytes;
    EXPECT_EQ(Kovan_Net_AcceptsFromMachine(header, payload, bytes, c.machine), c.accepted) << c.name;
  }
  Kovan_EntityGameHooks_Install(nullptr);
  Kovan_Net_InstallGameLink({});
}

int g_printed = 0;

// A client that repeats what it may not send is refused every time and logged once per
// message id and machine.
TEST_F(NetMessaging, EachRefusalIsCountedAndLoggedOncePerIdAndMachine) {
  ASSERT_TRUE(StartHostOfTwoClients());
  g_printed = 0;
  Kovan_Console_SetOutputRedirect([](const char16_t*) { ++g_printed; });
  const uint32_t refusedBefore = Kovan_NetMessaging_RefusedCount();
  const struct {
    uint16_t id;
    int32_t machine;
  } sends[] = {{117, 1}, {117, 1}, {117, 1}, {117, 2}, {129, 1}, {129, 1}};
  for (const auto& send : sends) {
    Kovan_MessageHeader header;
    header.id = send.id;
    header.destination = kKovanRouteServer;
    Kovan_Net_Session().DeliverMessage(header, nullptr, send.machine);
  }
  Kovan_Console_SetOutputRedirect(nullptr);
  EXPECT_EQ(Kovan_NetMessaging_RefusedCount() - refusedBefore, 6u);
  EXPECT_EQ(g_printed, 3) << "117 from machines 1 and 2, 129 from machine 1";
  EXPECT_EQ(Kovan_Net_GetReceivedCount(), 0);
}

TEST(NetMessagingReasons, ACloseCodeGivesTheDisconnectReason) {
  struct Case {
    uint32_t code;
    uint32_t reason;
  } const cases[] = {{0, 0}, {1, 2}, {6, 2}, {2, 11}, {8, 10}, {9, 5}, {3, 12}, {4, 12}, {5, 12}, {7, 12}, {10, 1}};
  for (const Case& c : cases) EXPECT_EQ(Kovan_Net_ReasonFromCloseCode(c.code), c.reason) << "code " << c.code;
}

// --- a host and a client on loopback sockets ---

Kovan_NetSessionSettings NetworkedSettings(bool host) {
  Kovan_NetSessionSettings settings;
  settings.m_bNetworked = true;
  settings.m_bHost = host;
  settings.m_uLocalPlayers = 1;
  settings.m_uCapacity = 4;
  settings.m_uMachineCount = host ? 2 : 1;
  return settings;
}

bool g_clientGotHostBytes = false;
bool g_clientGotOtherBytes = false;

bool ClientCallback(Kovan_Message* message) {
  if (message->m_uId != kHostToClient) return false;
  const bool same = message->m_uLength == kHostBytes.size() &&
                    std::memcmp(message->m_pPayload, kHostBytes.data(), kHostBytes.size()) == 0 &&
                    (message->m_uFlags & kKovanMessageReliable) != 0;
  (same ? g_clientGotHostBytes : g_clientGotOtherBytes) = true;
  return true;
}

void SendToServer() {
  Kovan_Message* message = Kovan_Message_Alloc(kClientToHost, 4, 0, nullptr);
  if (message == nullptr) _exit(5);
  Kovan_StoreLittleEndian32(kClientWord, message->m_pPayload);
  message->m_uDestination = kKovanRouteServer;
  message->m_uSource = Kovan_Net_GetLocalPlayerGuid();
  message->m_uFlags |= kKovanMessageReliable;
  Kovan_Message_Send(message, true, true);
}

// A client session in the child process, on the real clock, connected to the host's
// port; it waits for its guid the way the game does.
void StartClient(uint16_t hostPort) {
  Kovan_Net_SessionEnd();  // the host's copy, inherited by the fork
  Kovan_Net_ResetModule();
  Kovan_Net_SetLocalPort(FreePort());
  FakeClock::Remove();
  Kovan_Time_Init();
  Kovan_Net_SetTimeouts(false, kKovanNetDefaultTimeoutMs);
  char address[32];
  std::snprintf(address, sizeof(address), "127.0.0.1:%u", static_cast<unsigned>(hostPort));
  Kovan_NetSessionSettings settings = NetworkedSettings(false);
  settings.m_pfnClientCallback = ClientCallback;
  settings.m_pszConnectAddress = address;
  if (!Kovan_Net_SessionStart(settings)) _exit(6);
  Kovan_Net_WaitForPlayerGuids();
}

// Gets its guid, tells the host, and waits for the host's answer. The exit code says
// how far it got.
[[noreturn]] void RunExchangingClient(uint16_t hostPort) {
  StartClient(hostPort);
  if (Kovan_Net_IsWaitingForGuid()) _exit(1);
  if (Kovan_Net_GetLocalPlayerGuid() != 1001) _exit(2);
  SendToServer();
  const auto deadline = std::chrono::steady_clock::now() + kBound;
  while (std::chrono::steady_clock::now() < deadline) {
    Kovan_Time_UpdateFrame();
    NetworkFrame();
    if (Kovan_NetMessaging_DisconnectReason() != 0) _exit(7);
    if (g_clientGotOtherBytes) _exit(4);
    if (g_clientGotHostBytes) {
      Kovan_Net_SessionEnd();
      _exit(0);
    }
    sched_yield();
  }
  _exit(3);
}

// Refused by a full host: the wait for the guid must end with the host's reason.
[[noreturn]] void RunRefusedClient(uint16_t hostPort) {
  StartClient(hostPort);
  if (!Kovan_Net_IsWaitingForGuid()) _exit(1);
  _exit(Kovan_NetMessaging_DisconnectReason() == KOVAN_NDR_SERVERFULL ? 0 : 2);
}

// Gets its guid and vanishes without a word, as a killed process does.
[[noreturn]] void RunVanishingClient(uint16_t hostPort) {
  StartClient(hostPort);
  _exit(Kovan_Net_IsWaitingForGuid() ? 1 : 0);
}

// Stays until the host goes; the reason it is told must be the normal close's.
[[noreturn]] void RunAbandonedClient(uint16_t hostPort) {
  StartClient(hostPort);
  const auto deadline = std::chrono::steady_clock::now() + kBound;
  while (Kovan_NetMessaging_DisconnectReason() == 0 && std::chrono::steady_clock::now() < deadline) {
    Kovan_Time_UpdateFrame();
    NetworkFrame();
    sched_yield();
  }
  if (Kovan_NetMessaging_IsConnected()) _exit(1);
  _exit(Kovan_NetMessaging_DisconnectReason() == 2 ? 0 : 2);
}

// Runs the host's network frames until the child ends (or the bound passes); the
// child's exit code.
int RunHostUntilChildEnds(void (*client)(uint16_t), void (*hostFrame)() = nullptr) {
  EXPECT_NE(Kovan_Net_GetLink(), nullptr);
  if (Kovan_Net_GetLink() == nullptr) return -1;
  const uint16_t port = Kovan_Net_GetLink()->LocalPort();
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) client(port);
  int status = 0;
  bool childDone = false;
  const auto deadline = std::chrono::steady_clock::now() + kBound + std::chrono::seconds(5);
  RealSteps clock;
  while (std::chrono::steady_clock::now() < deadline && !childDone) {
    clock.Step();
    NetworkFrame();
    if (hostFrame != nullptr) hostFrame();
    if (waitpid(child, &status, WNOHANG) == child) childDone = true;
    sched_yield();
  }
  if (!childDone) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct HostSeen {
  int32_t machine = -1;
  uint32_t word = 0;
  uint32_t source = 0;
  uint32_t roundTrip = 0;
};
HostSeen g_hostSeen;

bool HostServerHandler(Kovan_Message* message) {
  if (message->m_uId != kClientToHost || message->m_uLength != 4) return false;
  g_hostSeen = {message->m_iSenderMachine, Kovan_LoadLittleEndian32(message->m_pPayload), message->m_uSource,
                Kovan_Net_GetMachineRoundTrip(message->m_iSenderMachine)};
  Kovan_Message* answer = Kovan_Message_Alloc(kHostToClient, static_cast<uint32_t>(kHostBytes.size()), 0, nullptr);
  if (answer == nullptr) return true;
  std::memcpy(answer->m_pPayload, kHostBytes.data(), kHostBytes.size());
  answer->m_uDestination = kKovanRoutePlayerMachine;
  answer->m_uSource = message->m_uSource;
  answer->m_uFlags |= kKovanMessageReliable;
  Kovan_Message_Send(answer, true, true);
  return true;
}

TEST_F(NetMessaging, AClientGetsItsGuidAndBothSidesExchangeMessages) {
  Kovan_NetSessionSettings settings = NetworkedSettings(true);
  settings.m_pfnServerHandler = HostServerHandler;
  ASSERT_TRUE(Kovan_Net_SessionStart(settings));
  EXPECT_EQ(RunHostUntilChildEnds(RunExchangingClient), 0)
      << "1 no guid, 2 wrong guid, 3 no answer, 4 answer changed, 5 no record, 6 no session, 7 disconnected";
  EXPECT_EQ(g_hostSeen.machine, 1);
  EXPECT_EQ(g_hostSeen.word, kClientWord);
  EXPECT_EQ(g_hostSeen.source, 1001u);
  EXPECT_LT(g_hostSeen.roundTrip, kKovanNetUnknownRoundTrip) << "measured at admission, not cleared";
}

TEST_F(NetMessaging, TheWaitForTheGuidEndsWhenTheHostRefuses) {
  Kovan_NetSessionSettings settings = NetworkedSettings(true);
  settings.m_uMachineCount = 1;  // no slot for anyone else
  settings.m_pfnServerHandler = HostServerHandler;
  ASSERT_TRUE(Kovan_Net_SessionStart(settings));
  EXPECT_EQ(RunHostUntilChildEnds(RunRefusedClient), 0) << "1 got a guid, 2 another reason, 6 no session";
}

void SendReliableTo(int32_t machine, uint16_t id) {
  Kovan_Message* message = Kovan_Message_Alloc(id, 4, 0, nullptr);
  ASSERT_NE(message, nullptr);
  Kovan_StoreLittleEndian32(id, message->m_pPayload);
  message->m_uDestination = 5000;
  message->m_uFlags |= kKovanMessageReliable;
  Kovan_Net_SendToMachineQueue(message, machine);
  Kovan_Message_Free(message);
}

// A host whose machine 1 is still shaking hands: what it is sent is only kept.
Kovan_NetConnection* HostWithHandshakingMachine(int32_t* machine) {
  Kovan_NetSessionSettings settings = NetworkedSettings(true);
  settings.m_pfnServerHandler = IgnoreOnServer;
  if (!Kovan_Net_SessionStart(settings)) return nullptr;
  *machine = Kovan_Net_AddMachine(1);
  Kovan_Net_AddPlayerToMachine(1001, *machine);  // a machine without players is sent nothing
  Kovan_NetConnection* connection = Kovan_Net_GetLink()->FindOrCreate(kLoopback, 9, true);
  if (connection != nullptr) connection->AttachMachine(*machine, Kovan_Net_GetMachineStats(*machine));
  return connection;
}

TEST_F(NetMessaging, ASendOffTheMainThreadGoesOutAloneAndLeavesTheBatch) {
  int32_t machine = -1;
  Kovan_NetConnection* connection = HostWithHandshakingMachine(&machine);
  ASSERT_NE(connection, nullptr);
  ASSERT_EQ(machine, 1);
  const int32_t keptBefore = connection->ResendList().Count();

  Kovan_Thread_SetMainThreadId(Kovan_Thread_GetCurrentId());
  SendReliableTo(machine, 0x8001);
  std::thread worker([machine] { SendReliableTo(machine, 0x8002); });
  worker.join();
  EXPECT_EQ(Kovan_NetMessaging_QueuedCount(machine, true), 1);
  EXPECT_EQ(Kovan_NetMessaging_ThreadSendCount(), 1);
  EXPECT_EQ(connection->ResendList().Count(), keptBefore);

  Kovan_Net_Update(0.016f);  // the worker's message goes out alone; the batch waits
  EXPECT_EQ(Kovan_NetMessaging_ThreadSendCount(), 0);
  EXPECT_EQ(Kovan_NetMessaging_QueuedCount(machine, true), 1);
  EXPECT_EQ(connection->ResendList().Count(), keptBefore + 1);
  Kovan_Net_FlushAllQueues();
  EXPECT_EQ(Kovan_NetMessaging_QueuedCount(machine, true), 0);
  EXPECT_EQ(connection->ResendList().Count(), keptBefore + 2);
  Kovan_Thread_SetMainThreadId(-1);
}

// The main thread steps the network while a worker sends: every message is kept once,
// the worker's alone and the main thread's in batches (run under ThreadSanitizer too).
TEST_F(NetMessaging, SendsFromAWorkerDuringNetworkStepsAreEachSentOnce) {
  int32_t machine = -1;
  Kovan_NetConnection* connection = HostWithHandshakingMachine(&machine);
  ASSERT_NE(connection, nullptr);
  ASSERT_EQ(machine, 1);
  const int32_t keptBefore = connection->ResendList().Count();
  constexpr int kWorkerSends = 60;  // with the main thread's, within the 128 kept datagrams
  constexpr int kMainSends = 40;

  Kovan_Thread_SetMainThreadId(Kovan_Thread_GetCurrentId());
  std::atomic<bool> done{false};
  std::thread worker([machine, &done] {
    for (int i = 0; i < kWorkerSends; ++i) SendReliableTo(machine, static_cast<uint16_t>(0x8100 + i));
    done = true;
  });
  for (int i = 0; i < kMainSends || !done; ++i) {
    if (i < kMainSends) SendReliableTo(machine, 0x8001);
    Kovan_Net_Update(0.016f);
    Kovan_Net_FlushAllQueues();
  }
  worker.join();
  Kovan_Net_Update(0.016f);
  Kovan_Net_FlushAllQueues();
  Kovan_Thread_SetMainThreadId(-1);
  EXPECT_EQ(Kovan_NetMessaging_ThreadSendCount(), 0);
  EXPECT_EQ(Kovan_NetMessaging_QueuedCount(machine, true), 0);
  // One datagram per worker message; the main thread's messages, one per step, went
  // out each as itself (a lone message is sent as itself).
  EXPECT_EQ(connection->ResendList().Count(), keptBefore + kWorkerSends + kMainSends);
}

TEST_F(NetMessaging, APayloadAboveTheRawLimitIsNeitherQueuedNorSent) {
  int32_t machine = -1;
  Kovan_NetConnection* connection = HostWithHandshakingMachine(&machine);
  ASSERT_NE(connection, nullptr);
  ASSERT_EQ(machine, 1);
  const int32_t keptBefore = connection->ResendList().Count();
  for (const uint32_t bytes : {2027u, 2028u}) {
    Kovan_Message* message = Kovan_Message_Alloc(0x8001, bytes, 0, nullptr);
    ASSERT_NE(message, nullptr);
    std::memset(message->m_pPayload, 0x5A, bytes);
    message->m_uDestination = 5000;
    message->m_uFlags |= kKovanMessageReliable;
    Kovan_Net_SendToMachineQueue(message, machine);
    Kovan_Message_Free(message);
  }
  Kovan_Net_FlushAllQueues();
  EXPECT_EQ(connection->ResendList().Count(), keptBefore + 1) << "only the 2027-byte message travels";
  EXPECT_EQ(Kovan_NetMessaging_QueuedCount(machine, true), 0);
}

// The header of the datagram last handed to the connection (kept, as it is reliable).
Kovan_MessageHeader LastKept(Kovan_NetConnection* connection) {
  const Kovan_NetResendList& kept = connection->ResendList();
  return Kovan_MessageHeader_Read(kept.Get(kept.Count() - 1).datagram.get() + 4);
}

// What a remote machine is handed, from the main thread and from a worker alike: a
// replication update only while its player is not held back, nothing while it has no
// players. Checked on the datagrams its connection keeps.
TEST_F(NetMessaging, TheSendPathSendsAMachineOnlyWhatOneOfItsPlayersTakes) {
  int32_t machine = -1;
  Kovan_NetConnection* connection = HostWithHandshakingMachine(&machine);
  ASSERT_NE(connection, nullptr);
  const int32_t empty = Kovan_Net_AddMachine(1);
  Kovan_NetConnection* emptyConnection = Kovan_Net_GetLink()->FindOrCreate(kLoopback, 10, true);
  ASSERT_NE(emptyConnection, nullptr);
  emptyConnection->AttachMachine(empty, Kovan_Net_GetMachineStats(empty));
  Kovan_Thread_SetMainThreadId(Kovan_Thread_GetCurrentId());
  struct Case {
    const char* name;
    bool worker;
    bool suspended;
    uint16_t id;
    int32_t toMachine;
    int32_t toEmpty;
  } const cases[] = {
      {"an update to a held-back player", false, true, 125, 0, 0},
      {"an update to a held-back player from a worker", true, true, 125, 0, 0},
      {"another message to a held-back player", false, true, 0x8001, 1, 0},
      {"an update once the player is resumed", false, false, 125, 1, 0},
      {"an update from a worker once resumed", true, false, 125, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.suspended) Kovan_Net_SuspendReplication(1001);
    if (!c.suspended) Kovan_Net_ResumeReplication(1001);
    const int32_t kept = connection->ResendList().Count();
    const int32_t keptEmpty = emptyConnection->ResendList().Count();
    const auto send = [&] {
      SendReliableTo(machine, c.id);
      SendReliableTo(empty, c.id);
    };
    if (c.worker) {
      std::thread worker(send);
      worker.join();
    } else {
      send();
    }
    Kovan_Net_Update(0.016f);
    Kovan_Net_FlushAllQueues();
    EXPECT_EQ(connection->ResendList().Count() - kept, c.toMachine);
    EXPECT_EQ(emptyConnection->ResendList().Count() - keptEmpty, c.toEmpty);
    if (c.toMachine != 0) {
      EXPECT_EQ(LastKept(connection).id, c.id);
    }
  }
  Kovan_Thread_SetMainThreadId(-1);
}

// Two queued messages leave as one 124 whose source tells the side that packed it: 0 on
// the host, 1 on a client.
TEST_F(NetMessaging, ABatchFromTheHostCarriesSourceZero) {
  int32_t machine = -1;
  Kovan_NetConnection* connection = HostWithHandshakingMachine(&machine);
  ASSERT_NE(connection, nullptr);
  SendReliableTo(machine, 0x8001);
  SendReliableTo(machine, 0x8002);
  Kovan_Net_FlushAllQueues();
  const Kovan_MessageHeader batch = LastKept(connection);
  EXPECT_EQ(batch.id, 124);
  EXPECT_EQ(batch.source, kKovanNetBatchFromHost);
  EXPECT_EQ(batch.destination, kKovanNetNone);
}

TEST_F(NetMessaging, AClientThatVanishesIsRemovedAfterTheTimeOut) {
  Kovan_NetSessionSettings settings = NetworkedSettings(true);
  settings.m_pfnServerHandler = IgnoreOnServer;
  ASSERT_TRUE(Kovan_Net_SessionStart(settings));
  Kovan_Net_SetTimeouts(true, 1000);
  ASSERT_EQ(RunHostUntilChildEnds(RunVanishingClient), 0) << "1 no guid";
  EXPECT_EQ(Kovan_Net_GetMachinesInUse(), 2);
  EXPECT_EQ(Kovan_Net_FindPlayerMachine(1001, false), 1);
  // Nothing arrives any more; the stepped clock passes the time-out without real waiting.
  for (int frame = 0; frame < 20 && Kovan_Net_GetMachinesInUse() == 2; ++frame) {
    FakeClock::Advance(100);
    NetworkFrame();
  }
  EXPECT_EQ(Kovan_Net_GetMachinesInUse(), 1);
  EXPECT_EQ(Kovan_Net_FindPlayerMachine(1001, false), -1);
  EXPECT_EQ(Kovan_Net_GetPlayerCount(), 1u);
  EXPECT_EQ(Kovan_Net_GetMachineStats(1)->connection, nullptr);
}

std::vector<uint32_t> g_playersLeft;

// Gets its guid and ends its session the normal way, closing its connection.
[[noreturn]] void RunLeavingClient(uint16_t hostPort) {
  StartClient(hostPort);
  if (Kovan_Net_IsWaitingForGuid()) _exit(1);
  Kovan_Net_SessionEnd();
  _exit(0);
}

// The game hears of each player of a machine whose connection closed, while the
// session still knows where the player was, whether the client said goodbye or fell silent.
TEST_F(NetMessaging, TheHostTellsTheGameOfEachPlayerWhoseConnectionClosed) {
  Kovan_EntityGameHooks hooks{};
  hooks.OnPlayerLeft = [](uint32_t guid) {
    if (Kovan_Net_FindPlayerMachine(guid, false) == 1) g_playersLeft.push_back(guid);
  };
  Kovan_EntityGameHooks_Install(&hooks);
  struct Uninstall {
    ~Uninstall() { Kovan_EntityGameHooks_Install(nullptr); }
  } uninstall;
  Kovan_NetSessionSettings settings = NetworkedSettings(true);
  settings.m_pfnServerHandler = IgnoreOnServer;
  ASSERT_TRUE(Kovan_Net_SessionStart(settings));
  for (auto client : {RunLeavingClient, RunVanishingClient}) {
    g_playersLeft.clear();
    Kovan_Net_SetTimeouts(true, 1000);
    ASSERT_EQ(RunHostUntilChildEnds(client), 0) << "1 no guid";
    for (int frame = 0; frame < 40 && Kovan_Net_GetMachinesInUse() == 2; ++frame) {
      FakeClock::Advance(100);
      NetworkFrame();
    }
    EXPECT_EQ(Kovan_Net_GetMachinesInUse(), 1);
    ASSERT_EQ(g_playersLeft.size(), 1u);
    EXPECT_EQ(Kovan_Net_FindPlayerMachine(g_playersLeft[0], false), -1);
  }
}

TEST_F(NetMessaging, AHostThatEndsItsSessionGivesItsClientsTheNormalReason) {
  Kovan_NetSessionSettings settings = NetworkedSettings(true);
  settings.m_pfnServerHandler = IgnoreOnServer;
  ASSERT_TRUE(Kovan_Net_SessionStart(settings));
  const auto endOnceJoined = [] {
    if (Kovan_Net_HasSession() && Kovan_Net_GetMachinesInUse() == 2) Kovan_Net_SessionEnd();
  };
  EXPECT_EQ(RunHostUntilChildEnds(RunAbandonedClient, endOnceJoined), 0) << "1 still connected, 2 another reason";
}

// --- a world over the wire: entity messages both ways, replication, the player route ---

constexpr uint32_t kPropGuid = 5000;
constexpr uint16_t kPropType = 41;
constexpr uint16_t kPropState = 122;
constexpr uint16_t kClientReady = 0x8126;
constexpr uint16_t kToPlayer = 0x8127;
constexpr uint16_t kClientObjectRequest = 135;
const std::vector<uint8_t> kPropRecord = {0xDD, 0xCC, 0xBB, 0xAA, 0x44, 0x33, 0x22, 0x11};

// The prop's state message: two words, replicated as two fields.
void RegisterPropList() {
  Kovan_NetReplication_FieldList* list =
      Kovan_NetReplication_CreateList(kPropState, kPropType, 2, static_cast<uint16_t>(kPropRecord.size()));
  list->AddField("a", kKovanNetFieldUInt32, 0, 32, 1, kKovanNetChangeDiffers, 0.0f);
  list->AddField("b", kKovanNetFieldUInt32, 4, 32, 1, kKovanNetChangeDiffers, 0.0f);
  list->Finalise();
}

void StartEntities() {
  Kovan_EntityListPools_Init();
  Kovan_EntityMessages_Init();
  Kovan_EventSystem_Init();
}

void StopEntities() {
  Kovan_Entity_DestroyAll();
  Kovan_EventSystem_Shutdown();
  Kovan_EntityMessages_Shutdown();
  Kovan_EntityListPools_Shutdown();
}

struct WireSeen {
  bool hostBytes = false, propRecord = false, playerMessage = false, clientReady = false;
  int32_t requestMachine = -1;
  uint32_t requestSource = 0;
};
WireSeen g_wire;

class ServerProp : public Kovan_ServerEntity {
 public:
  ServerProp() : Kovan_ServerEntity(kPropGuid) { SetType(kPropType); }
  bool HandleMessage(Kovan_Message* message) override {
    if (message->m_uId != kClientObjectRequest) return Kovan_ServerEntity::HandleMessage(message);
    g_wire.requestMachine = message->m_iSenderMachine;
    g_wire.requestSource = message->m_uSource;
    return true;
  }
};

class ClientProp : public Kovan_ClientEntity {
 public:
  ClientProp() : Kovan_Entity(kPropGuid) { SetType(kPropType); }
  bool HandleMessage(Kovan_Message* message) override {
    const std::vector<uint8_t> bytes(message->m_pPayload, message->m_pPayload + message->m_uLength);
    if (message->m_uId == kHostToClient) g_wire.hostBytes = bytes == kHostBytes;
    // Only a record decoded from message 125 leaves a receive state behind.
    if (message->m_uId == kPropState)
      g_wire.propRecord = bytes == kPropRecord && Kovan_NetReplication_HasReceiveState(kPropState, kPropType, kPropGuid);
    return true;
  }
};

class ClientPlayer : public Kovan_PlayerReceiver {
 public:
  ClientPlayer() : Kovan_Entity(1001), Kovan_PlayerReceiver(1001, false) {}
  bool HandleMessage(Kovan_Message* message) override {
    if (message->m_uId == kToPlayer) g_wire.playerMessage = true;
    return true;
  }
};

void SendFrom(uint16_t id, uint32_t destination, uint32_t source, uint16_t type, const std::vector<uint8_t>& bytes,
              bool reliable) {
  Kovan_Message* message = Kovan_Message_Alloc(id, static_cast<uint32_t>(bytes.size()), type, nullptr);
  if (message == nullptr) return;
  if (!bytes.empty()) std::memcpy(message->m_pPayload, bytes.data(), bytes.size());
  message->m_uDestination = destination;
  message->m_uSource = source;
  if (reliable) message->m_uFlags |= kKovanMessageReliable;
  Kovan_Message_Send(message, true, true);
}

// The client makes its prop object and its player, says so, asks its server entity
// once, and waits for what the host sends each of them.
[[noreturn]] void RunWorldClient(uint16_t hostPort) {
  StartClient(hostPort);
  if (Kovan_Net_IsWaitingForGuid()) _exit(1);
  StartEntities();
  RegisterPropList();
  new ClientProp();
  new ClientPlayer();
  SendFrom(kClientReady, kKovanRouteServer, 1001, 0, {}, true);
  SendFrom(kClientObjectRequest, kPropGuid, kPropGuid, kPropType, {1, 2, 3, 4}, true);
  const auto deadline = std::chrono::steady_clock::now() + kBound;
  while (std::chrono::steady_clock::now() < deadline) {
    Kovan_Time_UpdateFrame();
    NetworkFrame();
    if (Kovan_NetMessaging_DisconnectReason() != 0) _exit(7);
    if (g_wire.hostBytes && g_wire.propRecord && g_wire.playerMessage) {
      StopEntities();
      Kovan_Net_SessionEnd();
      _exit(0);
    }
    sched_yield();
  }
  _exit(2 + (g_wire.hostBytes ? 0 : 1) + (g_wire.propRecord ? 0 : 2) + (g_wire.playerMessage ? 0 : 4));
}

bool WorldServerHandler(Kovan_Message* message) {
  if (message->m_uId == kClientReady) g_wire.clientReady = true;
  return true;
}

// Once the client is ready, the host sends its prop's reliable message and a message for
// the client's player once (the connection resends them until acknowledged; sending
// them every frame would fill its resend list faster than a busy client acknowledges),
// and the prop's state every frame (replication absorbs it and sends it when it changes
// and at its full-state interval); each frame ends as the play state's does.
void WorldHostFrame() {
  static bool sentReliable = false;
  if (!g_wire.clientReady) sentReliable = false;
  if (g_wire.clientReady && !sentReliable) {
    SendFrom(kHostToClient, kKovanRouteSourceClient, kPropGuid, kPropType, kHostBytes, true);
    SendFrom(kToPlayer, kKovanRouteSourcePlayer, 1001, 0, {}, true);
    sentReliable = true;
  }
  if (g_wire.clientReady) SendFrom(kPropState, kKovanRouteSourceClient, kPropGuid, kPropType, kPropRecord, false);
  Kovan_Net_EndFrame();
}

TEST_F(NetMessaging, AHostAndItsClientShareTheirEntitiesMessagesOverTheWire) {
  Kovan_NetSessionSettings settings = NetworkedSettings(true);
  settings.m_pfnServerHandler = WorldServerHandler;
  settings.m_pfnClientCallback = [](Kovan_Message*) { return false; };
  ASSERT_TRUE(Kovan_Net_SessionStart(settings));
  StartEntities();
  RegisterPropList();
  new ServerProp();
  g_wire = WireSeen{};
  Kovan_EntityGameHooks hooks{};  // the prop is the client player's: its client object may speak for it
  hooks.AcceptFromMachine = [](uint16_t, uint32_t destination, uint32_t, int32_t machine) {
    return destination == kPropGuid && machine == 1;
  };
  Kovan_EntityGameHooks_Install(&hooks);
  EXPECT_EQ(RunHostUntilChildEnds(RunWorldClient, WorldHostFrame), 0)
      << "1 no guid, 7 disconnected; 2 + 1 no reliable bytes, + 2 no replicated state, + 4 no player message";
  EXPECT_EQ(g_wire.requestMachine, 1);
  EXPECT_EQ(g_wire.requestSource, kPropGuid);
  Kovan_EntityGameHooks_Install(nullptr);
  StopEntities();
}

}  // namespace
