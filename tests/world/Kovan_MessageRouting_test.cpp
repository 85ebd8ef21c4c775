#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/world/entity/Kovan_EntityDelivery.h"
#include "engine/world/message/Kovan_PlayerReceiver.h"
#include "platform/kernel/Kovan_Thread.h"
#include "tests/world/Kovan_WorldTestSupport.h"

namespace {

// A player receiver that counts its messages and reports each one as handled.
class TestReceiver : public Kovan_PlayerReceiver {
 public:
  // Kovan_Entity is a virtual base, so this most derived class must pass it the guid itself; the
  // call made by Kovan_PlayerReceiver is ignored here.
  explicit TestReceiver(uint32_t guid) : Kovan_Entity(guid), Kovan_PlayerReceiver(guid, false) {}
  bool HandleMessage(Kovan_Message*) override {
    ++m_iMessages;
    return true;
  }
  int m_iMessages = 0;
};

class Kovan_MessageRoutingTest : public Kovan_WorldTest {
 protected:
  void SetUp() override {
    Kovan_WorldTest::SetUp();
    // Client and server entity share one guid and are told apart by the side they live on. The
    // entity system owns both, while the two receivers belong to the fixture.
    m_pxClient = new Kovan_TestClientEntity(150000);
    m_pxServer = new Kovan_TestServerEntity(150000);
    m_pxPlayer = std::make_unique<TestReceiver>(1000);
    m_pxOther = std::make_unique<TestReceiver>(1001);
  }
  void TearDown() override {
    // The receivers are entities too, so they must be gone before the base teardown takes the
    // world down.
    m_pxPlayer.reset();
    m_pxOther.reset();
    Kovan_WorldTest::TearDown();
  }
  Kovan_TestClientEntity* m_pxClient = nullptr;
  Kovan_TestServerEntity* m_pxServer = nullptr;
  std::unique_ptr<TestReceiver> m_pxPlayer;
  std::unique_ptr<TestReceiver> m_pxOther;
};

TEST_F(Kovan_MessageRoutingTest, SinglePlayerRoutesReachTheirLocalReceivers) {
  struct Case {
    uint32_t route;
    size_t server;
    size_t dispatched;
    int client;
    int player;
    int other;
  };
  // The columns are the server list, the dispatched list, then the client, the player 1000 and the
  // other player 1001. With one machine, the routes to remote and to other machines reach nobody.
  // The row for 150000 is all zeros because the server entity has no column; it is checked after
  // the loop.
  const Case cases[] = {
      {kKovanRouteServer, 1, 0, 0, 0, 0},          {kKovanRouteSourceClient, 0, 0, 1, 0, 0},
      {kKovanRouteAllReceivers, 0, 0, 0, 1, 1},    {kKovanRouteOtherReceivers, 0, 0, 0, 0, 1},
      {kKovanRouteAllMachines, 0, 1, 0, 0, 0},     {kKovanRouteRemoteMachines, 0, 0, 0, 0, 0},
      {kKovanRouteLocalReceiver, 0, 0, 0, 1, 0},   {kKovanRouteSourcePlayer, 0, 0, 0, 1, 0},
      {kKovanRouteServerAndAll, 1, 1, 0, 0, 0},    {150000, 0, 0, 0, 0, 0},
      {kKovanRouteOtherMachines, 0, 0, 0, 0, 0},   {kKovanRoutePlayerMachine, 0, 1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    Kovan_Test_ServerMessages().clear();
    Kovan_Test_DispatchedMessages().clear();
    m_pxClient->m_iMessages = m_pxPlayer->m_iMessages = m_pxOther->m_iMessages = 0;
    // The source client route finds its receiver by the source guid, so it needs that of the
    // entity. The other routes are sent as player 1000, which decides who counts as the other
    // receiver.
    const uint32_t source = c.route == kKovanRouteSourceClient ? 150000 : 1000;
    Kovan_Message_Send(Make(50, c.route, source), true, true);
    EXPECT_EQ(Kovan_Test_ServerMessages().size(), c.server) << "route " << c.route;
    EXPECT_EQ(Kovan_Test_DispatchedMessages().size(), c.dispatched) << "route " << c.route;
    EXPECT_EQ(m_pxClient->m_iMessages, c.client) << "route " << c.route;
    EXPECT_EQ(m_pxPlayer->m_iMessages, c.player) << "route " << c.route;
    EXPECT_EQ(m_pxOther->m_iMessages, c.other) << "route " << c.route;
  }
  EXPECT_EQ(Kovan_Message_InUse(), 0u) << "every route gave its message back";
  // The one message is that of the 150000 row; no route code reached the entity itself.
  EXPECT_EQ(m_pxServer->m_iMessages, 1);
}

TEST_F(Kovan_MessageRoutingTest, RouteToAMachineFreesAfterItsLocalDeliveryEvenWhenAskedToKeep) {
  Kovan_Message* message = Make(50, kKovanRoutePlayerMachine, 1000);
  // The first flag asks for the message to be freed after sending. This route frees it even with
  // false, so the pointer must not be used afterwards.
  Kovan_Message_Send(message, false, true);
  EXPECT_EQ(Kovan_Test_DispatchedMessages().size(), 1u);
  EXPECT_EQ(Kovan_Message_InUse(), 0u);
  Kovan_Message* kept = Make(50, kKovanRouteRemoteMachines, 1000);
  Kovan_Message_Send(kept, false, true);
  EXPECT_EQ(Kovan_Message_InUse(), 1u) << "route 9 leaves the message to the caller";
  Kovan_Message_Free(kept);
}

TEST_F(Kovan_MessageRoutingTest, UnknownPlayerMachineIsReportedOnceInFiveMinutes) {
  // Static, because the redirect below captures nothing and can only reach variables of static
  // duration.
  static std::string out;
  out.clear();
  Kovan_Console_SetOutputRedirect([](const char16_t* text) {
    // Narrowing each character is enough here, as the text searched for is plain ASCII.
    for (const char16_t* c = text; *c != 0; ++c) out.push_back(static_cast<char>(*c));
    out.push_back('\n');
  });
  // Three messages for the same unknown player, sent back to back, give a single report.
  for (int i = 0; i < 3; ++i) Kovan_Message_Send(Make(50, kKovanRoutePlayerMachine, 4321), true, true);
  Kovan_Console_SetOutputRedirect(nullptr);
  const std::string line = "client machine with Guid 4321 does not exist. Known machines (1) have players:-";
  size_t count = 0;
  for (size_t at = out.find(line); at != std::string::npos; at = out.find(line, at + 1)) ++count;
  EXPECT_EQ(count, 1u) << out;
  // The report lists the known machines, here machine 0 with player 1000.
  EXPECT_NE(out.find("0: 1000"), std::string::npos);
  EXPECT_TRUE(Kovan_Test_DispatchedMessages().empty());
}

TEST_F(Kovan_MessageRoutingTest, TwentySecondNestedDeliveryIsRefused) {
  // The entity sends itself another message while it handles one, so the deliveries nest until the
  // limit stops them: 21 are handled and the next is refused. The depth must return to 0, and the
  // refused message must be freed too.
  m_pxServer->m_bResendToSelf = true;
  Kovan_Message_Send(Make(50, 150000), true, true);
  EXPECT_EQ(m_pxServer->m_iMessages, 21);
  EXPECT_EQ(Kovan_Delivery_GetDepth(), 0);
  EXPECT_EQ(Kovan_Message_InUse(), 0u);
}

TEST_F(Kovan_MessageRoutingTest, MessagesForDeletedOrUnknownGuidsReachNobody) {
  // No entity has the guid 150001. The second send names one that exists but is marked deleted,
  // and its handler is not called either.
  EXPECT_FALSE(Kovan_Message_Send(Make(50, 150001), true, true));
  m_pxServer->Delete();
  EXPECT_FALSE(Kovan_Message_Send(Make(50, 150000), true, true));
  EXPECT_EQ(m_pxServer->m_iMessages, 0);
}

TEST_F(Kovan_MessageRoutingTest, ResendRequestRefusesRouteCodeGuids) {
  // A guid in the range of the route codes can't name an entity, so 500 is turned down and 150000
  // accepted.
  EXPECT_EQ(Kovan_Entity_RequestResend(500, 35), 0);
  EXPECT_EQ(Kovan_Entity_RequestResend(150000, 35), 1);
}

TEST_F(Kovan_MessageRoutingTest, DeleteMessageDeletesAndTellsTheClient) {
  Kovan_Message_Send(Make(kKovanMsgDelete, 150000), true, true);
  EXPECT_TRUE(m_pxServer->IsDeleted());
  EXPECT_TRUE(m_pxClient->IsDeleted()) << "message 2 to route 2 reaches the client of the same guid";
}

// Pairs of machine and message id, filled by a function that captures nothing; static, so the test
// clears it before use.
std::vector<std::pair<int32_t, uint16_t>>& Queued() {
  static std::vector<std::pair<int32_t, uint16_t>> queued;
  return queued;
}

TEST_F(Kovan_MessageRoutingTest, NetworkedHostQueuesRemoteRoutesAndDeliversLocallyOnce) {
  // The receivers go before the world is emptied, so their owners hold no entity that is already
  // destroyed.
  m_pxPlayer.reset();
  m_pxOther.reset();
  Kovan_Entity_DestroyAll();
  Kovan_Net_SessionEnd();
  static Kovan_NetMessagingFunctions net = {};
  net.AddToSendQueue = [](int32_t machine, Kovan_Message* message) { Queued().push_back({machine, message->m_uId}); };
  Queued().clear();
  Kovan_Net_SetMessagingFunctions(&net);
  StartSession(true, 1, 4);
  const int32_t remote = Kovan_Net_AddMachine(2);
  Kovan_Net_AddPlayerToMachine(Kovan_Net_NextGuid(true), remote);
  // Player 1000 is on this machine, player 1001 on the remote one. Message 62 is routed by the
  // player in its source, so with 1001 it is queued, where the same route with 1000 stays local.
  Kovan_Message_Send(Make(60, kKovanRouteAllMachines, 1000), true, true);
  Kovan_Message_Send(Make(61, kKovanRouteOtherMachines, 1000), true, true);
  Kovan_Message_Send(Make(62, kKovanRoutePlayerMachine, 1001), true, true);
  Kovan_Message* toPlayer = Make(63, kKovanRouteSourcePlayer, 1001);
  // Sent without freeing, so that the changed destination can be read; the test frees it
  // afterwards.
  Kovan_Message_Send(toPlayer, false, true);
  EXPECT_EQ(toPlayer->m_uDestination, kKovanRouteLocalReceiver) << "route 3 travels as route 4";
  Kovan_Message_Free(toPlayer);
  // Each message is queued once for machine 1, in the order sent.
  EXPECT_EQ(Queued(), (std::vector<std::pair<int32_t, uint16_t>>{{1, 60}, {1, 61}, {1, 62}, {1, 63}}));
  ASSERT_EQ(Kovan_Test_DispatchedMessages().size(), 1u) << "only route 8 reaches this machine";
  EXPECT_EQ(Kovan_Test_DispatchedMessages()[0].m_uId, 60);
  Kovan_Net_SetMessagingFunctions(nullptr);
}

TEST_F(Kovan_MessageRoutingTest, NetworkedMessagesForARecentlyDeletedClientAreDropped) {
  Kovan_Entity_DestroyAll();
  Kovan_Net_SessionEnd();
  StartSession(true, 1, 2);
  auto* client = new Kovan_TestClientEntity(150005);
  client->Delete();
  Kovan_Entity_FrameStep(0.0f, 3.0f);
  EXPECT_TRUE(Kovan_Entity_IsRecentlyDeleted(150005));
  // The message comes from the deleted client's own guid and is routed back to it, as a late one
  // from the network would be.
  Kovan_Message* enable = Make(kKovanMsgEnable, kKovanRouteSourceClient, 150005);
  enable->m_uSourceType = 33;
  EXPECT_FALSE(Kovan_Message_Send(enable, true, true)) << "3 s after the deletion";
  // With the 3 s from the frame step, this makes 3 + 3 + 5.1 = 11.1 s since the deletion.
  Kovan_Entity_StepDeletedBanks(3.0f);
  Kovan_Entity_StepDeletedBanks(5.1f);
  EXPECT_FALSE(Kovan_Entity_IsRecentlyDeleted(150005)) << "11 s after the deletion";
  Kovan_Message* again = Make(kKovanMsgEnable, kKovanRouteSourceClient, 150005);
  again->m_uSourceType = 33;
  EXPECT_TRUE(Kovan_Message_Send(again, true, true)) << "the fallback drops enables of type 33";
  Kovan_Message* other = Make(kKovanMsgEnable, kKovanRouteSourceClient, 150005);
  // Same guid and message, but type 40 has no such fallback. With no client to take it, the send
  // fails.
  other->m_uSourceType = 40;
  EXPECT_FALSE(Kovan_Message_Send(other, true, true));
}

TEST_F(Kovan_MessageRoutingTest, MissingClientsAreMadeByTheirFactoriesWithTheSourceGuid) {
  static Kovan_EntityClientFactories factories = {};
  // The factory makes its client without a guid. The sender leaves the source guid pending for the
  // entity being built, and clears it once it has been taken.
  factories.CreateCutscene = []() -> Kovan_Entity* { return new Kovan_TestClientEntity(kKovanGuidNone, "cut"); };
  Kovan_Entity_SetClientFactories(&factories);
  Kovan_Message* start = Make(131, kKovanRouteSourceClient, 150070);
  EXPECT_TRUE(Kovan_Message_Send(start, true, true));
  auto* cutscene = dynamic_cast<Kovan_TestClientEntity*>(Kovan_Entity_FindClient(150070));
  ASSERT_NE(cutscene, nullptr) << "the new client took the message's source guid";
  // The message that caused the client to be made is also delivered to it.
  EXPECT_EQ(cutscene->m_iMessages, 1);
  EXPECT_EQ(Kovan_Entity_GetPendingGuid(), kKovanGuidNone);
  // The table is zeroed apart from the cutscene entry, so there is nothing to call for this one
  // and the send fails.
  Kovan_Message* objective = Make(122, kKovanRouteSourceClient, 150071);
  objective->m_uSourceType = 79;
  EXPECT_FALSE(Kovan_Message_Send(objective, true, true)) << "no objective factory made one";
  Kovan_Entity_SetClientFactories(nullptr);
}

using Kovan_MessagePoolTest = Kovan_WorldTest;

TEST_F(Kovan_MessagePoolTest, ThousandAndFirstAllocationIsNullAndAFreedRecordIsReused) {
  // Compared as a difference, so that counts from earlier tests do not matter.
  const uint32_t exhaustedBefore = Kovan_Message_GetExhaustedCount();
  std::vector<Kovan_Message*> messages;
  for (uint32_t i = 0; i < kKovanMessagePoolSize; ++i) messages.push_back(Kovan_Message_Alloc(1, 0, 0, nullptr));
  EXPECT_EQ(std::count(messages.begin(), messages.end(), nullptr), 0);
  EXPECT_EQ(Kovan_Message_Alloc(1, 0, 0, nullptr), nullptr);
  EXPECT_EQ(Kovan_Message_GetExhaustedCount() - exhaustedBefore, 1u);
  Kovan_Message* freed = messages[500];
  Kovan_Message_Free(freed);
  // The pool was full, so the record just freed is the only one left to hand out.
  messages[500] = Kovan_Message_Alloc(1, 0, 0, nullptr);
  EXPECT_EQ(messages[500], freed);
  for (Kovan_Message* message : messages) Kovan_Message_Free(message);
}

TEST_F(Kovan_MessagePoolTest, ScratchServesOnePayloadAtATime) {
  // The first small payload takes the scratch buffer and the second has to live elsewhere. Freeing
  // the first makes the buffer available again for the third.
  Kovan_Message* first = Kovan_Message_Alloc(1, 10, 0, nullptr);
  Kovan_Message* second = Kovan_Message_Alloc(1, 10, 0, nullptr);
  EXPECT_TRUE(Kovan_Message_IsScratch(first->m_pPayload));
  EXPECT_FALSE(Kovan_Message_IsScratch(second->m_pPayload));
  Kovan_Message_Free(first);
  Kovan_Message* third = Kovan_Message_Alloc(1, 10, 0, nullptr);
  EXPECT_TRUE(Kovan_Message_IsScratch(third->m_pPayload));
  Kovan_Message* large = Kovan_Message_Alloc(1, 1025, 0, nullptr);
  EXPECT_FALSE(Kovan_Message_IsScratch(large->m_pPayload));
  for (Kovan_Message* message : {second, third, large}) Kovan_Message_Free(message);
}

TEST_F(Kovan_MessagePoolTest, ClonesKeepAddressingAndOwnTheirBytesUnlessShared) {
  uint8_t bytes[4] = {1, 2, 3, 4};
  Kovan_Message* original = Kovan_Message_Alloc(9, 4, 3, bytes);
  original->m_uDestination = 150000;
  original->m_uSource = 7;
  original->m_fTime = 2.5f;
  // The copy flag belongs to the original alone: neither clone keeps it, while both stay reliable.
  // Only the clone with bytes of its own is marked as their owner.
  original->m_uFlags |= kKovanMessageReliable | kKovanMessageCopy;
  Kovan_Message* shared = Kovan_Message_Clone(original, true);
  Kovan_Message* owned = Kovan_Message_Clone(original, false);
  EXPECT_EQ(shared->m_pPayload, bytes);
  EXPECT_EQ(shared->m_uFlags, kKovanMessageReliable);
  EXPECT_NE(owned->m_pPayload, bytes);
  EXPECT_EQ(owned->m_pPayload[3], 4);
  EXPECT_EQ(owned->m_uFlags, kKovanMessageReliable | kKovanMessageOwnsPayload);
  EXPECT_EQ(owned->m_uDestination, 150000u);
  EXPECT_EQ(owned->m_fTime, 2.5f);
  for (Kovan_Message* message : {original, shared, owned}) Kovan_Message_Free(message);
  // The original and the shared clone pointed at this array, and freeing them left it as it was.
  EXPECT_EQ(bytes[0], 1);
}

TEST_F(Kovan_MessagePoolTest, AnotherThreadNeverTakesTheScratchPayload) {
  // The scratch buffer is kept for the thread named here. It is free while the loader runs, so
  // only the thread can be the reason it is not given out.
  Kovan_Thread_SetMainThreadId(Kovan_Thread_GetCurrentId());
  bool scratch = true;
  std::thread loader([&scratch] {
    Kovan_Message* message = Kovan_Message_Alloc(1, 10, 0, nullptr);
    scratch = Kovan_Message_IsScratch(message->m_pPayload);
    Kovan_Message_Free(message);
  });
  // Joined before the next allocation, so the two never overlap and the flag can be read.
  loader.join();
  Kovan_Message* message = Kovan_Message_Alloc(1, 10, 0, nullptr);
  EXPECT_FALSE(scratch);
  EXPECT_TRUE(Kovan_Message_IsScratch(message->m_pPayload));
  Kovan_Message_Free(message);
  // Takes the thread id back, so later tests do not depend on it.
  Kovan_Thread_SetMainThreadId(-1);
  EXPECT_EQ(Kovan_Message_InUse(), 0u);
}

// A plain TEST on purpose: the fixture would start a session, and the pool hands out nothing
// without one.
TEST(Kovan_MessagePoolWithoutSession, AllocationFailsBeforeASessionStarts) {
  EXPECT_EQ(Kovan_Message_Alloc(1, 0, 0, nullptr), nullptr);
}

using Kovan_SessionTest = Kovan_WorldTest;

TEST_F(Kovan_SessionTest, SinglePlayerIsOneMachineWithPlayerThousand) {
  EXPECT_EQ(Kovan_Net_GetMachineSlotCount(), 1u);
  EXPECT_EQ(Kovan_Net_GetLocalPlayerGuid(), 1000u);
  EXPECT_EQ(Kovan_Net_FindPlayerMachine(1000, false), 0);
  EXPECT_FALSE(Kovan_Net_IsNetworked());
}

TEST_F(Kovan_SessionTest, FreedPlayerGuidIsReusedOnlyPastTheLastAndThirtySecondsLater) {
  Kovan_Net_SessionEnd();
  StartSession(true, 2, 8);
  const int32_t machine = Kovan_Net_AddMachine(4);
  const uint32_t first = Kovan_Net_NextGuid(true);
  // 1000 and 1001 are already taken by the session, so handing out starts at 1002. The loop below
  // uses up 1003 and 1004.
  EXPECT_EQ(first, 1002u);
  for (uint32_t guid = first + 1; guid < 1005; ++guid) Kovan_Net_NextGuid(true);
  const uint32_t leaving = Kovan_Net_NextGuid(true);
  ASSERT_EQ(leaving, 1005u);
  Kovan_Net_AddPlayerToMachine(leaving, machine);
  // Removing the machine frees the guid of its player, 1005, and starts its waiting time.
  ASSERT_TRUE(Kovan_Net_RemoveMachine(machine));
  EXPECT_EQ(Kovan_Net_GetFreedGuidCount(), 1u);
  // Hands out 1006 to 1031 and stops once 1031 has been returned.
  while (Kovan_Net_NextGuid(true) < 1031) {
  }
  EXPECT_EQ(Kovan_Net_NextGuid(true), 1032u) << "freed less than 30 s ago";
  EXPECT_EQ(Kovan_Net_GetFreedGuidCount(), 1u);
  StepClock(30.0);
  // After exactly 30 s the freed guid is handed out once, and the count then goes on from 1032.
  EXPECT_EQ(Kovan_Net_NextGuid(true), 1005u);
  EXPECT_EQ(Kovan_Net_NextGuid(true), 1033u);
  EXPECT_EQ(Kovan_Test_ServerMessages().size(), 1u) << "the server hears that the player left";
}

TEST_F(Kovan_SessionTest, ClientWaitsForItsGuidAndSendsEntityMessagesToTheHost) {
  Kovan_Net_SessionEnd();
  static Kovan_NetMessagingFunctions net = {};
  static int queued;
  queued = 0;
  // Another machine would add 100, so a total of 1 means one message for the host and none for
  // anyone else.
  net.AddToSendQueue = [](int32_t machine, Kovan_Message*) { queued += machine == 0 ? 1 : 100; };
  Kovan_Net_SetMessagingFunctions(&net);
  Kovan_NetSessionSettings settings;
  settings.m_bNetworked = true;
  settings.m_bHost = false;
  settings.m_pfnClientCallback = [](Kovan_Message*) { return true; };
  ASSERT_TRUE(Kovan_Net_SessionStart(settings));
  EXPECT_TRUE(Kovan_Net_IsWaitingForGuid());
  // 999 stands for no player yet; the client keeps it until the host sends its guid.
  EXPECT_EQ(Kovan_Net_GetLocalPlayerGuid(), 999u);
  EXPECT_EQ(Kovan_Net_FindPlayerMachine(1000, true), -1);
  Kovan_Net_ReceiveOwnGuid(1003);
  EXPECT_FALSE(Kovan_Net_IsWaitingForGuid());
  EXPECT_EQ(Kovan_Net_GetLocalPlayerGuid(), 1003u);
  // Asking with false returns the client's own guid and takes no new one.
  EXPECT_EQ(Kovan_Net_NextGuid(false), 1003u);
  // The entity does exist on this machine, so its zero count shows that the message went to the
  // host instead.
  auto* entity = new Kovan_TestServerEntity(150000);
  Kovan_Message_Send(Make(50, 150000), true, true);
  EXPECT_EQ(entity->m_iMessages, 0) << "a client never delivers to a guid itself";
  EXPECT_EQ(queued, 1);
  Kovan_Net_SetMessagingFunctions(nullptr);
}

TEST_F(Kovan_SessionTest, DedicatedHostHasOneMoreSlotAndNoLocalPlayer) {
  Kovan_Net_SessionEnd();
  StartSession(true, 0, 3);
  // The host takes a slot beside the three machines, 3 + 1 = 4, and with no player of its own its
  // local guid stays 999.
  EXPECT_EQ(Kovan_Net_GetMachineSlotCount(), 4u);
  EXPECT_EQ(Kovan_Net_GetLocalPlayerGuid(), 999u);
}

}  // namespace
