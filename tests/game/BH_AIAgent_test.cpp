// The game's agent on its actor: the nearby table and the body's stillness in the
// actor's frame update, the attitude messages and who may send them, and the record.
#include "game/ai/BH_AIAgent.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/physics/world/Kovan_Physics_Object.h"
#include "game/ai/BH_AIAgentKinds.h"
#include "game/characters/BH_Actor.h"
#include "tests/game/BH_ObjectsTestSupport.h"
#include "tools/characters/Kovan_ActorRecordWriter.h"
#include "tools/characters/Kovan_AgentRecordWriter.h"
#include "tools/characters/Kovan_HumanRecordWriter.h"
#include "tools/chunks/Kovan_GameAgentRecordWriter.h"
#include "zell/agent/Zell_Behaviour.h"
#include "zell/route/Zell_RoutePools.h"

namespace {

constexpr uint32_t kSoldierGuid = 100840;
constexpr uint32_t kNeighbourGuid = 100841;
constexpr uint32_t kFarGuid = 100842;
constexpr uint16_t kSoldier = 0x802C;
constexpr float kDt = 1.0f / 60.0f;

// The message borrows the payload's storage, so the payload must outlive it; the non-const
// reference keeps a temporary from being passed. Machine 0 stands for this machine in these tests,
// other numbers for remote ones.
Kovan_Message AttitudeMessage(uint16_t id, Kovan_Bytes& payload, int32_t machine) {
  Kovan_Message message{};
  message.m_uId = id;
  message.m_pPayload = payload.data();
  message.m_uLength = static_cast<uint32_t>(payload.size());
  message.m_iSenderMachine = machine;
  return message;
}

// Builds an attitude payload: a zero word, the entry count, then 16 bytes per entry in the order
// value, kind, entity id, extra. Two entries give 8 + 2 * 16 = 40 bytes.
Kovan_Bytes Changes(std::initializer_list<BH_AIAttitudeRule> entries) {
  Kovan_ByteWriter out;
  out.U32(0).U32(static_cast<uint32_t>(entries.size()));
  for (const BH_AIAttitudeRule& e : entries)
    out.I32(e.m_iValue).I32(e.m_iKind).U32(e.m_uEntityId).I32(e.m_iExtra);
  return out.Bytes();
}

class AIAgentTest : public BH_ObjectsTest {
 protected:
  // Writes a soldier's record, loads it through a one-entity chunk and looks the actor up by guid,
  // so the actor under test comes from the loader. Callers that use the result assert first that
  // it was found.
  static BH_Actor* Place(uint32_t guid, float x, bool withAgent, bool kinematic = false) {
    Kovan_ActorRecordDesc record;
    record.m_xServer = BH_Test_ServerRecord(x, 100.0f);
    record.m_bKinematic = kinematic;
    if (withAgent) {
      record.m_xServer.m_xPhysics.m_uObjectFlags |= kKovanObjHasAgent;
      record.m_xServer.m_xPhysics.m_xAgentBlock =
        Kovan_TypesAgentRecord_Write(kSoldier, Kovan_AgentRecord_Write({6, 0, {{kBHBehaviourCombat, 1, 3, {}}}}));
    }
    Kovan_ChunkWriter chunks;
    Kovan_EntityChunk_Add(chunks, 0, guid, kSoldier, Kovan_CombatHumanRecord_Write(Kovan_HumanRecord_OnActor(record)));
    Load(chunks.Finish());
    return BH_ServerActor_Find(guid);
  }
};

TEST_F(AIAgentTest, TheFrameScansTheActorsNearItsOwnerAndKeepsAStillBodyStill) {
  BH_Actor* soldier = Place(kSoldierGuid, 0.0f, true);
  Place(kNeighbourGuid, 0.5f, false);
  Place(kFarGuid, 30.0f, false);
  ASSERT_NE(soldier, nullptr);
  auto* agent = dynamic_cast<BH_AIAgent*>(soldier->GetAgent());
  ASSERT_NE(agent, nullptr);
  ASSERT_TRUE(agent->IsActive());
  agent->ResetBehaviours();
  const Kovan_Vector3 forward = agent->GetChannels().Facing().m_xCurrent;
  // This is the forward vector turned by 90 degrees about y, so {0, 0, 1} becomes {1, 0, 0}; a
  // body free to turn would leave its first facing within the 30 frames.
  agent->GetChannels().SetDesiredFacing({forward.z, 0.0f, -forward.x});
  for (int frame = 0; frame < 30; ++frame) agent->PerFrameUpdate(kDt);
  // One entry means the scan left out both the owner itself and the actor 30 away, and kept the
  // one at 0.5.
  ASSERT_EQ(agent->GetNearby().GetCount(), 1);
  EXPECT_EQ(agent->GetNearby().GetEntry(0).m_uId, kNeighbourGuid);
  EXPECT_NEAR(agent->GetNearby().GetEntry(0).m_fDistance, 0.5f, 1e-5f);
  // It turns its body only while it moves, and it stands.
  EXPECT_EQ(agent->GetChannels().Facing().m_xCurrent.x, forward.x);
  EXPECT_EQ(agent->GetChannels().Facing().m_xCurrent.z, forward.z);
}

TEST_F(AIAgentTest, AttitudeMessagesComeOnlyFromThisMachine) {
  BH_AIAgent agent(kSoldierGuid);
  Kovan_Bytes set = Changes({{2, 4, 0, 0}, {1, 7, kNeighbourGuid, 0}});
  // The counter is static and outlives this agent, so the test compares it with its value before,
  // not with zero.
  const uint32_t refusedBefore = BH_AIAgent::GetRefusedRemoteChanges();
  Kovan_Message remote = AttitudeMessage(kBHMsgAttitudeChanges, set, 1);
  // A refused message still counts as handled: the call returns true while the rules stay empty,
  // and the counter shows the refusal.
  EXPECT_TRUE(agent.HandleMessage(&remote));
  EXPECT_EQ(agent.GetRules().GetCount(), 0);
  EXPECT_EQ(BH_AIAgent::GetRefusedRemoteChanges(), refusedBefore + 1);

  Kovan_Message local = AttitudeMessage(kBHMsgAttitudeChanges, set, 0);
  EXPECT_TRUE(agent.HandleMessage(&local));
  EXPECT_EQ(agent.GetRules().GetCount(), 2);
  int32_t value = 0;
  EXPECT_TRUE(agent.GetAttitude(kNeighbourGuid, &value));
  // Both rules are in the list, but value 1 belongs to the kind-7 rule, which names this entity by
  // id; the kind-4 rule would have given 2.
  EXPECT_EQ(value, 1);

  Kovan_Bytes none;
  Kovan_Message clearRemote = AttitudeMessage(kBHMsgAttitudeClear, none, 2);
  agent.HandleMessage(&clearRemote);
  EXPECT_EQ(agent.GetRules().GetCount(), 2);
  Kovan_Message clear = AttitudeMessage(kBHMsgAttitudeClear, none, 0);
  agent.HandleMessage(&clear);
  EXPECT_EQ(agent.GetRules().GetCount(), 0);
}

TEST_F(AIAgentTest, TheRecordKeepsFlagsAndRulesAndOlderVersionsKeepLess) {
  BH_AIAgent agent(kSoldierGuid);
  agent.GetRules().PushBack({2, 4, 0, 9});
  agent.TimedUpdate(0.1f);  // not active: the first-tick flag stays clear
  Kovan_BufferStream out(1024);
  agent.Save(out);
  const Kovan_Bytes saved(out.GetData(), out.GetData() + out.Tell());
  BH_AIAgent copy(kSoldierGuid);
  Kovan_BufferStream in(static_cast<const void*>(saved.data()), saved.size());
  copy.Load(in);
  EXPECT_EQ(in.Tell(), static_cast<int64_t>(saved.size()));
  EXPECT_EQ(copy.GetAgentFlags(), kBHAIAgentTurnWhileMoving);
  EXPECT_EQ(copy.GetRules().GetRules(), agent.GetRules().GetRules());

  struct Case {
    const char* m_pcWhat;
    Kovan_Bytes m_xRecord;
    uint32_t m_uFlags;
    int32_t m_iRules;
  };
  const Kovan_Bytes zell = Kovan_AgentRecord_Write({6, 0, {}});
  // Builds the common start of a record: version, a zero word, the agent record, flags. The writer
  // is returned by value, so a case can append its rules before taking the bytes.
  const auto head = [&zell](uint32_t version, uint32_t flags) {
    return Kovan_ByteWriter().U32(version).U32(0).Raw(zell).U32(flags);
  };
  // Version 1 turns 0x3D into 0x21 by dropping the bits 0x1C. Later flags survive when the rules
  // fail, and then no rule is kept, not even a good first one. The count 0x40000000 times 20 bytes
  // a rule would wrap to 0 in 32 bits, so a check of the remaining length must not rest on such a
  // product.
  const Case cases[] = {
      {"version 1: the flags only, without the registration bits", head(1, 0x3D).Bytes(), 0x21, 0},
      {"version 2: flags and rules", head(2, 0x1).U32(1).U32(0).I32(5).I32(7).U32(3).I32(0).Bytes(), 0x1, 1},
      {"a rule of another version fails the rules",
       head(2, 0x1).U32(2).U32(0).I32(5).I32(7).U32(3).I32(0).U32(1).Bytes(), 0x1, 0},
      {"a rule count beyond the record", head(3, 0x1).U32(0x40000000).Bytes(), 0x1, 0},
      {"a bare agent record", zell, kBHAIAgentTurnWhileMoving, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.m_pcWhat);
    BH_AIAgent loaded(kSoldierGuid);
    Kovan_BufferStream record(static_cast<const void*>(c.m_xRecord.data()), c.m_xRecord.size());
    loaded.Load(record);
    EXPECT_EQ(loaded.GetAgentFlags(), c.m_uFlags);
    EXPECT_EQ(loaded.GetRules().GetCount(), c.m_iRules);
  }
}

// Route node buffers come from the AI's pools; the test makes them unless they exist.
class AIAgentRouteTest : public AIAgentTest {
 protected:
  void SetUp() override {
    AIAgentTest::SetUp();
    // Remembers who made the pools, so TearDown destroys only those made here and leaves pools
    // that already stood.
    m_bOwnPools = !Zell_Route_PoolsExist();
    if (m_bOwnPools) {
      ASSERT_TRUE(Zell_Route_CreatePools());
    }
  }
  void TearDown() override {
    // The agents are locals of the test body and are gone by now, so no route of theirs outlives
    // the pools.
    if (m_bOwnPools) Zell_Route_DestroyPools();
    AIAgentTest::TearDown();
  }
  static Kovan_Bytes Saved(const BH_AIAgent& agent) {
    Kovan_BufferStream out(1024);
    agent.Save(out);
    return Kovan_Bytes(out.GetData(), out.GetData() + out.Tell());
  }
  bool m_bOwnPools = false;
};

TEST_F(AIAgentRouteTest, ACharacterAgentsRecordKeepsItsRouteOnceItWasReset) {
  BH_AIAgent_Basic agent(kSoldierGuid);
  Zell_Route& route = agent.GetRoute();
  route.m_uState = 3;
  route.m_auOwnerWords[0] = 11;
  route.m_auOwnerWords[1] = 12;
  route.m_auOwnerWords[2] = 13;
  route.m_uStartNode = 4;
  route.m_iRegion = 2;
  route.m_uGoalNode = 9;
  route.m_xStartPoint = {1, 0, 4};
  route.m_xTargetPoint = {1, 0, 9};
  route.m_puNodes = Zell_Route_AllocNodeBuffer(3);
  ASSERT_NE(route.m_puNodes, nullptr);
  const uint16_t nodes[] = {4, 7, 9};
  std::copy(nodes, nodes + 3, route.m_puNodes);
  route.m_uNodeCount = 3;
  route.m_uCurrentIndex = 1;
  // Saved before the reset as the base line: the route is filled in already, but its fields and
  // nodes are not yet written.
  const Kovan_Bytes unreset = Saved(agent);
  agent.ResetBehaviours();
  const Kovan_Bytes saved = Saved(agent);
  // The reset makes the record 56 bytes longer: 50 for the fixed fields and 2 for each of the
  // three 16-bit nodes.
  EXPECT_EQ(saved.size(), unreset.size() + 50 + 3 * 2) << "the route's fields and nodes follow its flag";

  BH_AIAgent_Basic copy(kSoldierGuid);
  Kovan_BufferStream in(static_cast<const void*>(saved.data()), saved.size());
  copy.Load(in);
  EXPECT_EQ(in.Tell(), static_cast<int64_t>(saved.size()));
  const Zell_Route& loaded = copy.GetRoute();
  EXPECT_EQ(loaded.m_uState, 3u);
  EXPECT_EQ(std::vector<uint32_t>(loaded.m_auOwnerWords, loaded.m_auOwnerWords + 3), (std::vector<uint32_t>{11, 12, 13}));
  EXPECT_EQ(loaded.m_uStartNode, 4u);
  EXPECT_EQ(loaded.m_iRegion, 2);
  EXPECT_EQ(loaded.m_uGoalNode, 9u);
  EXPECT_EQ(loaded.m_xTargetPoint.z, 9.0f);
  EXPECT_EQ(loaded.m_xStartPoint.z, 4.0f);
  ASSERT_EQ(loaded.m_uNodeCount, 3u);
  EXPECT_EQ(std::vector<uint16_t>(loaded.m_puNodes, loaded.m_puNodes + 3), (std::vector<uint16_t>{4, 7, 9}));
  EXPECT_EQ(loaded.m_uCurrentIndex, 1u);
  // Equal bytes also show that a loaded route counts for saving, though the copy itself was never
  // reset.
  EXPECT_EQ(Saved(copy), saved) << "and saves it as it read it";
}

TEST_F(AIAgentRouteTest, ARouteTooLongForItsBytesOrABufferOrFollowedPastItsEndIsRefused) {
  const Kovan_Bytes zell = Kovan_AgentRecord_Write({6, 0, {}});
  const auto record = [&zell](const Kovan_AgentRouteDesc& route) {
    Kovan_GameAgentRecordDesc desc{3, zell, 0x1, {}};
    desc.m_xRoute = route;
    return Kovan_GameAgentRecord_Write(desc);
  };
  Kovan_AgentRouteDesc route{1, {}, 4, 2, 9, {}, 0, {}, {}, {4, 9}};
  struct Case {
    const char* m_pszWhat;
    Kovan_AgentRouteDesc m_xRoute;
    uint16_t m_uNodes;
  };
  Case cases[] = {{"whole", route, 2}, {"two nodes counted as three", route, 0},
                  {"257 nodes", route, 0}, {"following segment 3 of 2", route, 0}};
  // Each broken case departs from the whole route in one field: a count above the nodes present,
  // more nodes than a buffer takes, and an index past the end.
  cases[1].m_xRoute.m_uCount = 3;
  cases[2].m_xRoute.m_auNodes.assign(257, 1);
  cases[3].m_xRoute.m_uIndex = 3;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.m_pszWhat);
    const Kovan_Bytes bytes = record(c.m_xRoute);
    BH_AIAgent loaded(kSoldierGuid);
    // Read after the agent is built and anew for each case, so the difference is what Load took:
    // one block for the whole route, none for a refused one.
    const int32_t freeBefore = Zell_Route_GetFreeBlocks(2);
    testing::internal::CaptureStderr();
    Kovan_BufferStream in(static_cast<const void*>(bytes.data()), bytes.size());
    loaded.Load(in);
    const std::string logged = testing::internal::GetCapturedStderr();
    EXPECT_EQ(loaded.GetRoute().m_uNodeCount, c.m_uNodes);
    EXPECT_EQ(logged.empty(), c.m_uNodes != 0) << logged;
    EXPECT_EQ(Zell_Route_GetFreeBlocks(2), freeBefore - (c.m_uNodes != 0 ? 1 : 0)) << "no buffer kept for nothing";
  }
}

// A body the level made kinematic is written so again, unless the soldier stands under
// the combat root, whose moves hold the body themselves.
TEST_F(AIAgentTest, ASoldierUnderTheCombatRootIsNotWrittenKinematic) {
  struct Case {
    const char* what;
    bool withAgent;
    bool written;
  };
  uint32_t guid = kSoldierGuid;
  // Each pass uses two guids, the soldier's and the next for its copy: 100840 and 100841, then
  // 100842 and 100843, so a lookup can't find an actor of the pass before.
  for (const Case& c : {Case{"no agent", false, true}, Case{"the combat root", true, false}}) {
    SCOPED_TRACE(c.what);
    BH_Actor* soldier = Place(guid, 0.0f, c.withAgent, true);
    ASSERT_NE(soldier, nullptr);
    // Both bodies are kinematic before the write, agent or not, so a difference in the copy does
    // not come from how the soldier was loaded.
    ASSERT_EQ(soldier->GetBody()->GetMotionType(), kKovanMotionKinematic);
    Kovan_BufferStream written(8192);
    soldier->Write(written);
    const Kovan_Bytes bytes(written.GetData(), written.GetData() + written.Tell());
    Kovan_ChunkWriter chunks;
    Kovan_EntityChunk_Add(chunks, 0, guid + 1, kSoldier, bytes);
    Load(chunks.Finish());
    const BH_Actor* copy = BH_ServerActor_Find(guid + 1);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetLevelFields().m_bKinematic, c.written);
    guid += 2;
  }
}

}  // namespace
