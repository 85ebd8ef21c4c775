/*
 * Drives the event system and the entity passes by hand and checks what comes out: message ids in
 * the server log, recorded entity calls and table counts. Chunk tests build bytes with a writer,
 * load them under a level file name and inspect or fire the events that result; the other event
 * tests build actions in memory. Time comes from the tests themselves, through frame steps or
 * direct UpdateDelayed calls. The event system, entity tables, random generator and logs are
 * reached through global accessors, so each test depends on its fixture's SetUp and TearDown
 * running around it.
 */
#include <gtest/gtest.h>

#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/files/entity/Kovan_EventChunks.h"
#include "tests/files/chunks/Kovan_ChunkTestSupport.h"
#include "tests/world/Kovan_WorldTestSupport.h"
#include "tools/chunks/Kovan_EntityChunkWriter.h"

namespace {

// Lists ids in log order, so a comparison checks order as well as content. Nothing is cleared
// here: within a test the expected lists grow, and an id seen earlier is still there at the next
// look.
std::vector<uint16_t> ServerIds() {
  std::vector<uint16_t> ids;
  for (const Kovan_Message& message : Kovan_Test_ServerMessages()) ids.push_back(message.m_uId);
  return ids;
}

Kovan_EventAction Action(uint16_t id, float delay, float probability = 1.0f) {
  Kovan_EventAction action;
  action.m_uMessageId = id;
  action.m_uDestination = kKovanRouteServer;
  action.m_fDelay = delay;
  action.m_fProbability = probability;
  return action;
}

// The world fixture over the chunk fixture, so "SMSG" chunks load through the dispatcher.
class Kovan_EventChunkLoadTest : public Kovan_ChunkTest {
 protected:
  // The chunk fixture is set up first and the world on top of it; TearDown undoes them in the
  // opposite order.
  void SetUp() override {
    Kovan_ChunkTest::SetUp();
    m_xWorld.SetUp();
  }
  void TearDown() override {
    m_xWorld.TearDown();
    Kovan_ChunkTest::TearDown();
  }
  // A gtest fixture is abstract until it has a TestBody, so the empty override lets one be held as
  // a plain member. The forwarding SetUp and TearDown are public here, which lets the outer
  // fixture call them.
  struct World : Kovan_WorldTest {
    void SetUp() override { Kovan_WorldTest::SetUp(); }
    void TearDown() override { Kovan_WorldTest::TearDown(); }
    void TestBody() override {}
  } m_xWorld;

  // One event of three actions in bank 0's slot 0.
  static Kovan_ChunkWriter CurrentBank(const std::vector<float>& delays) {
    Kovan_ByteWriter body;
    // The last word is the message count, so it has to match what the loop below writes.
    body.I32(0).U8(1).I32(0).I32(6).U32(0).U32(static_cast<uint32_t>(delays.size()));
    // Ids rise from 60 in step with the delays, so an id tells which delay it had: {0, 0.5, 0}
    // becomes 60, 61 and 62.
    uint16_t id = 60;
    for (float delay : delays) {
      Kovan_EventMessage_Write(body, 6, Kovan_EventMessageDesc{id++, kKovanRouteServer, delay, 1.0f, 0, {}});
    }
    Kovan_ChunkWriter chunks;
    Kovan_EventChunk_Add(chunks, 7, 0, 1, body.Bytes());
    return chunks;
  }
};

TEST_F(Kovan_EventChunkLoadTest, DelayedActionWaitsForGameTimeAndNeverWhilePaused) {
  ASSERT_TRUE(Load(CurrentBank({0.0f, 0.5f, 0.0f}), "level.pc"));
  Kovan_EventSystem& events = Kovan_EventSystem_Global();
  ASSERT_EQ(events.GetActionCount(0), 3u);
  events.FireEvent(0, 150000, 0.0f);
  EXPECT_EQ(ServerIds(), (std::vector<uint16_t>{60, 62}));
  // The second argument adds up to a full second, twice the delay of action 61. If the queue
  // counted that clock instead of the first, 61 would be sent here.
  for (int frame = 0; frame < 10; ++frame) Kovan_Entity_FrameStep(0.0f, 0.1f);
  EXPECT_EQ(ServerIds().size(), 2u) << "a paused game clock gives a zero delta";
  Kovan_Entity_FrameStep(0.4f, 0.4f);
  EXPECT_EQ(ServerIds().size(), 2u);
  // 0.5 less the earlier 0.4 leaves about 0.1, which this step uses up.
  Kovan_Entity_FrameStep(0.1f, 0.1f);
  EXPECT_EQ(ServerIds(), (std::vector<uint16_t>{60, 62, 61}));
  EXPECT_EQ(Kovan_Test_ServerMessages()[2].m_uSource, 150000u);
}

TEST_F(Kovan_EventChunkLoadTest, LegacyVersionsReadTheFieldsTheirVersionHas) {
  struct Case {
    int32_t version;
    uint32_t flags;
    float delay;
    float probability;
    uint32_t extra;
  };
  // A field that the version lacks must come out at its default: version 3 has a delay but no
  // probability or extra, so 1.0 and 0 are expected.
  for (const Case& c : {Case{3, 1, 2.0f, 1.0f, 0}, Case{6, 0, 1.5f, 0.25f, 9}, Case{5, 1, 1.0f, 0.5f, 0}}) {
    Kovan_ByteWriter body;
    if (c.version >= 2) body.I32(1);
    body.U8(1);
    body.U16(70).U16(2).U32(kKovanRouteServer);
    if (c.version >= 3) body.F32(c.delay);
    if (c.version >= 5) body.F32(c.probability);
    if (c.version >= 6) body.U32(c.extra);
    // Flag bit 0 puts one more word ahead of the payload. A reader that did not skip it would find
    // part of this word at payload index 1 instead of 0xCD.
    if ((c.flags & 1) != 0) body.U32(0xDEADBEEF);
    body.U8(0xAB).U8(0xCD).U16(0);
    Kovan_ChunkWriter chunks;
    Kovan_EventChunk_Add(chunks, c.version, c.flags, 1, body.Bytes());
    ASSERT_TRUE(Load(chunks, "level.pc"));
    // The body names bank 1, whose first event is looked up as 30000; in bank 0 the first event is
    // 0.
    Kovan_EventAction* action = Kovan_EventSystem_Global().FindEvent(30000)->GetAction(0);
    ASSERT_NE(action, nullptr) << c.version;
    EXPECT_EQ(action->m_fDelay, c.delay) << c.version;
    EXPECT_EQ(action->m_fProbability, c.probability) << c.version;
    EXPECT_EQ(action->m_uExtra, c.extra) << c.version;
    EXPECT_EQ(action->m_pPayload[1], 0xCD) << "version " << c.version << " flags " << c.flags;
  }
}

TEST_F(Kovan_EventChunkLoadTest, VersionZeroMakesItsEventsButReadsNoActions) {
  Kovan_ByteWriter body;
  // The body does hold message id 70, so a reader that took it would fail the check for id 0
  // below.
  body.U8(1).U16(70).U16(0).U32(5);
  Kovan_ChunkWriter chunks;
  Kovan_EventChunk_Add(chunks, 0, 0, 1, body.Bytes());
  Load(chunks, "level.pc");
  Kovan_EventActionList* event = Kovan_EventSystem_Global().FindEvent(0);
  ASSERT_NE(event, nullptr);
  EXPECT_EQ(event->GetAction(0)->m_uMessageId, 0) << "the body is refused, the action keeps its defaults";
}

using Kovan_EventSystemTest = Kovan_WorldTest;

TEST_F(Kovan_EventSystemTest, FullQueueEvictsTheSoonestOrSendsTheNewActionAtOnce) {
  Kovan_EventSystem& events = Kovan_EventSystem_Global();
  // The one record due early. It takes the first slot, which is why the loop that fills the rest
  // starts at 1.
  events.AddDelayed(Action(1, 0.5f), 0, 0, 0.0f);
  for (int i = 1; i < kKovanDelayedActionSlots; ++i) events.AddDelayed(Action(2, 10.0f), 0, 0, 0.0f);
  // With every slot taken, the soonest waiting record (0.5) is due before this one (2.0), so it is
  // sent early and its slot goes to action 3.
  events.AddDelayed(Action(3, 2.0f), 0, 0, 0.0f);
  EXPECT_EQ(ServerIds(), (std::vector<uint16_t>{1})) << "the soonest record went at once";
  // The soonest waiting record is now action 3 at 2.0. This one is due at 0.1, so it is sent
  // itself and the queue stays as it was.
  events.AddDelayed(Action(4, 0.1f), 0, 0, 0.0f);
  EXPECT_EQ(ServerIds(), (std::vector<uint16_t>{1, 4})) << "due before every waiting one";
  EXPECT_EQ(events.GetWaitingCount(), kKovanDelayedActionSlots);
  // Two seconds bring action 3 due and leave the others with eight to go.
  events.UpdateDelayed(2.0f);
  EXPECT_EQ(ServerIds(), (std::vector<uint16_t>{1, 4, 3}));
}

TEST_F(Kovan_EventSystemTest, DueRecordsGoMostOverdueFirstThenInActionOrder) {
  Kovan_EventSystem& events = Kovan_EventSystem_Global();
  events.AddDelayed(Action(1, 0.3f), 0, 2, 0.0f);
  events.AddDelayed(Action(2, 0.1f), 0, 5, 0.0f);
  events.AddDelayed(Action(3, 0.3f), 0, 1, 0.0f);
  // After one second action 2 is 0.9 overdue and the other two 0.7. The tie goes by action index,
  // 1 before 2, so id 3 precedes id 1 although it was added later.
  events.UpdateDelayed(1.0f);
  EXPECT_EQ(ServerIds(), (std::vector<uint16_t>{2, 3, 1}));
}

// Each handling of message 90 fires event 0 again, whose action sends 90.
TEST_F(Kovan_EventSystemTest, NestedFiringStopsAtSixtyFourLevels) {
  // The handler is a lambda without captures, so the counter is static; it outlives the test body
  // and is therefore set to zero by hand.
  static int depth;
  depth = 0;
  // The handler is part of the settings a session starts with, so the session is ended and started
  // again to install this one.
  Kovan_Net_SessionEnd();
  Kovan_NetSessionSettings settings;
  settings.m_pfnServerHandler = [](Kovan_Message*) {
    ++depth;
    Kovan_EventSystem_Global().FireEvent(0, 0, 0.0f);
    return true;
  };
  ASSERT_TRUE(Kovan_Net_SessionStart(settings));
  Kovan_EventSystem& events = Kovan_EventSystem_Global();
  uint16_t id = kKovanEventIdNone;
  // The handler fires event 0 by number, so this action has to land in the first event of bank 0.
  ASSERT_TRUE(events.AddActionToBank(0, Action(90, 0.0f), &id));
  events.FireEvent(id, 0, 0.0f);
  EXPECT_EQ(depth, kKovanEventNestingLimit);
  depth = 0;
  // If the nesting counter had stayed at its limit after the first run, this firing would stop
  // short and depth would be lower.
  events.FireEvent(id, 0, 0.0f);
  EXPECT_EQ(depth, kKovanEventNestingLimit) << "the counter came back down";
}

TEST_F(Kovan_EventSystemTest, ProbabilityOneDrawsNoRandomNumber) {
  Kovan_Random_Global().Seed(77);
  const uint32_t before = Kovan_Random_Global().GetS0();
  Kovan_EventActionList list;
  ASSERT_TRUE(list.Append(Action(5, 0.0f, 1.0f)));
  list.Fire(0, 0.0f, nullptr);
  EXPECT_EQ(Kovan_Random_Global().GetS0(), before);
  // The second Fire sends 5 again without a draw, while 6 draws a number and fails at probability
  // 0. The changed state is therefore the work of action 6, and the log reads 5, 5.
  ASSERT_TRUE(list.Append(Action(6, 0.0f, 0.0f)));
  list.Fire(0, 0.0f, nullptr);
  EXPECT_NE(Kovan_Random_Global().GetS0(), before);
  EXPECT_EQ(ServerIds(), (std::vector<uint16_t>{5, 5}));
}

TEST_F(Kovan_EventSystemTest, DelayedChunkRoundTripsWaitingRecordsAndRefusesMoreThanTheQueue) {
  Kovan_EventSystem& events = Kovan_EventSystem_Global();
  Kovan_EventAction action = Action(8, 1.5f);
  uint8_t payload[3] = {7, 8, 9};
  action.m_uPayloadLength = 3;
  action.m_pPayload = payload;
  events.AddDelayed(action, 150000, 0, 0.0f);
  events.AddDelayed(Action(9, 4.0f), 150001, 1, 0.0f);
  Kovan_BufferStream out;
  ASSERT_TRUE(events.WriteDelayedChunk(out));
  // The queue is emptied so that the records found later can only have come from the stream.
  events.ClearDelayed();
  Kovan_BufferStream in(static_cast<const void*>(out.GetData()), static_cast<size_t>(out.Tell()));
  uint32_t header[4] = {};
  ASSERT_TRUE(in.ReadChunkType(header));
  ASSERT_TRUE(in.ReadChunkHeader(header, 16));
  // The size handed over is what remains between the read position and the chunk's end, so the
  // header already read is not counted.
  ASSERT_TRUE(events.ReadDelayedChunk(static_cast<int32_t>(header[2]), in, in.GetChunkEnd() - in.Tell()));
  ASSERT_EQ(events.GetWaitingCount(), 2);
  EXPECT_EQ(events.GetWaiting(0).m_uSource, 150000u);
  EXPECT_EQ(events.GetWaiting(0).m_xAction.m_pPayload[2], 9);
  EXPECT_EQ(events.GetWaiting(1).m_fTimeLeft, 4.0f);

  Kovan_BufferStream big;
  // The stream holds a count of 101 and no records. The size passed below, 1 << 20, is generous,
  // so that argument gives no reason to refuse.
  big.WriteInt32(101);
  Kovan_BufferStream tooMany(static_cast<const void*>(big.GetData()), 4);
  EXPECT_FALSE(events.ReadDelayedChunk(2, tooMany, 1 << 20));
  EXPECT_EQ(events.GetWaitingCount(), 2) << "a refused chunk changes nothing";
}

using Kovan_EntityPassTest = Kovan_WorldTest;

TEST_F(Kovan_EntityPassTest, SelfDeletionInFrameUpdateIsSweptAfterEveryOtherFrameUpdate) {
  auto* first = new Kovan_TestServerEntity(kKovanGuidNone, 40, "a");
  new Kovan_TestServerEntity(kKovanGuidNone, 40, "b");
  first->m_bDeleteInFrameUpdate = true;
  Kovan_Entity_FrameStep(0.016f, 0.016f);
  // Entity b was created last and so updates first. The deletion asked for inside a's update shows
  // up as OnDelete and destruction after both updates.
  const std::vector<std::string> expected = {"b:FrameUpdate", "a:FrameUpdate", "a:OnDelete", "a:destroyed"};
  EXPECT_EQ(Kovan_Test_Calls(), expected) << "newest first within a type";
  EXPECT_EQ(Kovan_Entity_GetTables().m_xServerList.EntryCount(), 1);
}

TEST_F(Kovan_EntityPassTest, DisabledEntityInThePerFrameTableStillUpdates) {
  auto* entity = new Kovan_TestServerEntity();
  entity->SetUpdateEveryFrame(true);
  entity->SetEnabled(false);
  // Creation and the setters may have recorded calls, so the log is cleared to hold the two passes
  // alone. A single Update is expected from both together.
  Kovan_Test_Calls().clear();
  Kovan_Entity_FrameStep(0.016f, 0.016f);
  Kovan_Entity_ServerPass(false);
  EXPECT_EQ(Kovan_Test_Calls(), (std::vector<std::string>{"s:Update"}));
}

TEST_F(Kovan_EntityPassTest, DestroyAllEmptiesEveryTableAndResetsTheGuids) {
  for (int i = 0; i < 5; ++i) new Kovan_TestServerEntity();
  new Kovan_TestClientEntity(150000);
  (new Kovan_TestServerEntity())->SetUpdateEveryFrame(true);
  Kovan_Entity_DestroyAll();
  const Kovan_EntityTables& tables = Kovan_Entity_GetTables();
  EXPECT_EQ(tables.m_xServerList.EntryCount(), 0);
  EXPECT_EQ(tables.m_xClientList.EntryCount(), 0);
  EXPECT_EQ(tables.m_xActiveList.EntryCount(), 0);
  EXPECT_EQ(tables.m_xServerTable.EntryCount(), 0);
  EXPECT_EQ(tables.m_xPerFrameTable.EntryCount(), 0);
  EXPECT_EQ(tables.m_xSliced.EntryCount(), 0u);
  EXPECT_EQ(Kovan_Entity_NextGuid(), 10000000u);
}

TEST_F(Kovan_EntityPassTest, OnDeleteThatDeletesAnotherDestroysBothInOneSweep) {
  struct Chain : Kovan_TestServerEntity {
    Kovan_Entity* m_pxNext = nullptr;
    // The next entity is deleted while the sweep is already running, and the single DeleteSweep
    // call below must still take it.
    void OnDelete() override {
      Kovan_TestServerEntity::OnDelete();
      if (m_pxNext != nullptr) m_pxNext->Delete();
    }
  };
  auto* first = new Chain;
  auto* second = new Kovan_TestServerEntity(kKovanGuidNone, 40, "t");
  first->m_pxNext = second;
  first->Delete();
  Kovan_Entity_DeleteSweep();
  EXPECT_EQ(Kovan_Entity_GetTables().m_xServerList.EntryCount(), 0);
}

}  // namespace

namespace {

using Kovan_EventEditingTest = Kovan_WorldTest;

TEST_F(Kovan_EventEditingTest, CopiedEventSendsToTheNewGuidAndMovesBetweenBanks) {
  Kovan_EventSystem& events = Kovan_EventSystem_Global();
  Kovan_EventAction toOld = Action(20, 0.0f);
  toOld.m_uDestination = 150000;
  uint16_t id = kKovanEventIdNone;
  // An id of none makes a new event and writes its id back, so the next AddAction extends the same
  // event.
  ASSERT_TRUE(events.AddAction(toOld, &id));
  ASSERT_TRUE(events.AddAction(Action(21, 0.0f), &id));
  // Only destinations equal to 150000 are rewritten to 150001; the action sent to the server keeps
  // its route.
  const uint16_t copy = events.CopyEvent(id, 150000, 150001);
  ASSERT_NE(copy, kKovanEventIdNone);
  EXPECT_EQ(events.GetAction(copy, 0)->m_uDestination, 150001u);
  EXPECT_EQ(events.GetAction(copy, 1)->m_uDestination, kKovanRouteServer);
  // The bank is part of the id, so a move returns a new id and the old one stops existing.
  const uint16_t moved = events.MoveEventToBank(copy, 1);
  EXPECT_GE(moved, kKovanEventBankSpan);
  EXPECT_FALSE(events.EventExists(copy));
  EXPECT_EQ(events.GetActionCount(moved), 2u);
  // RemoveAction sets the id it is given to none once the last action goes, so a copy is passed
  // and moved stays usable for the final check. Index 0 is removed twice because the second action
  // moves down.
  uint16_t removing = moved;
  events.RemoveAction(&removing, 0);
  events.RemoveAction(&removing, 0);
  EXPECT_EQ(removing, kKovanEventIdNone);
  EXPECT_FALSE(events.EventExists(moved));
}

TEST_F(Kovan_EventEditingTest, FireWithTargetRedirectsAndAddressesTheTarget) {
  Kovan_EventSystem& events = Kovan_EventSystem_Global();
  uint16_t redirectEvent = kKovanEventIdNone;
  ASSERT_TRUE(events.AddAction(Action(40, 0.0f), &redirectEvent));
  ASSERT_TRUE(events.AddAction(Action(41, 0.0f), &redirectEvent));
  auto* target = new Kovan_TestServerEntity(150000);
  Kovan_EventActionList list;
  Kovan_EventAction redirect = Action(73, 0.0f);
  // The payload picks action 1 of the redirect event, which is message 41 and not 40.
  uint8_t index[4] = {1, 0, 0, 0};
  redirect.m_uPayloadLength = 4;
  redirect.m_pPayload = index;
  Kovan_EventAction toTarget = Action(42, 0.0f);
  toTarget.m_uDestination = 12;
  Kovan_EventAction copied;
  // The redirect's payload is a local array, so the list is given a copy of the action; toTarget
  // has no payload and goes in as it is.
  ASSERT_TRUE(Kovan_EventAction_Copy(redirect, &copied));
  ASSERT_TRUE(list.Append(copied));
  ASSERT_TRUE(list.Append(toTarget));
  list.FireWithTarget(150000, redirectEvent, &events);
  EXPECT_EQ(ServerIds(), (std::vector<uint16_t>{41}));
  EXPECT_EQ(target->m_iMessages, 1) << "destination 12 reached the target";
  list.FireWithTarget(999, redirectEvent, nullptr);
  EXPECT_EQ(ServerIds().size(), 1u) << "no system: no redirect; no target: no message";
}

}  // namespace

namespace {

TEST_F(Kovan_EntityPassTest, LoadPassesReachEveryServerEntityAndPlayStartEveryClient) {
  struct Loaded : Kovan_TestServerEntity {
    void PostLoad() override {
      Record("PostLoad");
      if (m_bDeleteOther != nullptr) m_bDeleteOther->Delete();
    }
    // A pointer despite its prefix: the entity to delete from PostLoad, or null for none.
    Kovan_Entity* m_bDeleteOther = nullptr;
  };
  struct Playing : Kovan_TestClientEntity {
    // Kovan_Entity is a virtual base, which the most derived class must construct itself, hence
    // the guid given twice.
    Playing() : Kovan_Entity(150100), Kovan_TestClientEntity(150100) {}
    void OnPlayStart() override { Kovan_Test_Calls().push_back("c:OnPlayStart"); }
  };
  auto* first = new Loaded;
  auto* second = new Loaded;
  first->m_bDeleteOther = second;
  second->m_bDeleteOther = nullptr;
  new Playing;
  Kovan_Test_Calls().clear();
  Kovan_Entity_PostLoadAll();
  EXPECT_EQ(std::count(Kovan_Test_Calls().begin(), Kovan_Test_Calls().end(), "s:PostLoad"), 2)
      << "deleted or not, every server entity gets PostLoad";
  Kovan_Entity_StartPlayAll();
  EXPECT_EQ(Kovan_Test_Calls().back(), "c:OnPlayStart");
}

}  // namespace
