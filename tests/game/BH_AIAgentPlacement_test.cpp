// The characters' agents on the route graph and in their squads: each kind's placement on
// the node nearest its owner and the current node following him, the gamescene an owner
// names, the senses' second schedule, the target a perception record leaves, group
// registration retried while it fails, and the orders a soldier keeps (0x80BD through his
// entity, from this machine only) with the movement state the squad reads back through
// the population entries.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/core/Kovan_Hash.h"
#include "engine/core/props/Kovan_PropertySet.h"
#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/world/message/Kovan_Message.h"
#include "game/ai/BH_AIAgentHuman.h"
#include "game/ai/BH_AIAgentKinds.h"
#include "game/ai/BH_GamesceneActor.h"
#include "game/characters/BH_Actor.h"
#include "game/characters/BH_SquadHuman.h"
#include "game/characters/BH_Human.h"
#include "game/objects/BH_AIDirector.h"
#include "game/options/BH_HeartRate.h"
#include "game/objects/BH_FollowSquad.h"
#include "game/objects/BH_PopulationLink.h"
#include "tests/game/BH_ObjectsTestSupport.h"
#include "tests/game/BH_RouteLineTestSupport.h"
#include "tools/characters/Kovan_ActorRecordWriter.h"
#include "tools/characters/Kovan_AgentRecordWriter.h"
#include "tools/characters/Kovan_HumanRecordWriter.h"
#include "tools/chunks/Kovan_GameAgentRecordWriter.h"
#include "tools/chunks/Kovan_NavRecordWriter.h"
#include "tools/chunks/Kovan_PopulationRecordWriter.h"
#include "tools/chunks/Kovan_PropertyChunkWriter.h"
#include "zell/agent/Zell_Behaviour.h"
#include "zell/nav/Kovan_RouteGraph.h"
#include "zell/system/Zell_System.h"

namespace {

// The fixture loads one entity under each of these three ids. Where a test below uses 999 as an
// id, it stands for nobody.
constexpr uint32_t kSoldier = 102800;
constexpr uint32_t kCombatHuman = 102801;
constexpr uint32_t kEventPoint = 102802;
// Node n lies at x = 2n, so the line runs from 0 to 10. The expected node indices below follow
// from that.
constexpr int32_t kNodes = 6;
constexpr uint16_t kAreaOfNodes = 3;
constexpr float kDt = 1.0f / 60.0f;

// The schedulers' injected clock, stepped by the test.
float g_fNow = 0.0f;
// Time stands still unless a test moves g_fNow, which makes the number of scheduled runs
// repeatable.
float Now() { return g_fNow; }
float NoElapsed() { return 0.0f; }
float FrameTime() { return 0.1f; }
// The system is handed the address of this object, so it has static storage and outlives every
// test that installs it.
constexpr Zell_SystemClock kClock = {{Now, NoElapsed}, FrameTime};

// Six nodes along x, two metres apart and linked to their neighbours, all of one area;
// a squad human (0x8033) at the first node and a combat human, and an event point by the
// last node.
class AIAgentPlacementTest : public BH_ObjectsTest {
 protected:
  // The route line is published before the entities load, and the time is set back to zero before
  // the clock is installed, so no test starts with the time another one left.
  void SetUp() override {
    BH_ObjectsTest::SetUp();
    BH_Test_PublishRouteLine(kNodes, kAreaOfNodes);
    Kovan_ChunkWriter chunks;
    // He stands 0.2 m from node 0 and names 999 as his gamescene, so no scene claims him. The
    // combat human below names the event point instead.
    Kovan_EntityChunk_Add(chunks, 0, kSoldier, kBHTypeSquadHuman, Kovan_HumanRecord_Write(Human(0.2f, 999)));
    Kovan_EntityChunk_Add(chunks, 0, kCombatHuman, 0x802C,
                          Kovan_CombatHumanRecord_Write(Human(4.0f, kEventPoint)));
    Kovan_EventPointRecordDesc point;
    // This is the spot to which the combat human is moved when he joins the scene: x = 10 and z =
    // 1.
    point.m_xNode.m_xOriented.m_xNode.m_xPosition = {10.0f, 0.0f, 1.0f};
    Kovan_EntityChunk_Add(chunks, 0, kEventPoint, 0x8017, Kovan_EventPointRecord_Bytes(point));
    Load(chunks.Finish());
    g_fNow = 0.0f;
    Zell_System_SetClock(&kClock);
  }
  void TearDown() override {
    // The entities go first, while the clock and the route line their agents use are still in
    // place. The base fixture is torn down last.
    Kovan_Entity_DestroyAll();
    Zell_System_SetClock(nullptr);
    BH_Test_RemoveRouteLine();
    BH_ObjectsTest::TearDown();
  }
  // A human at x with an agent block, naming the node as its gamescene.
  static Kovan_HumanRecordDesc Human(float x, uint32_t gamescene) {
    // The agent flag and the agent block are set together, and the agent record carries no
    // behaviours. The gamescene goes into the record's third guid, where the agent looks for it
    // when it is configured.
    Kovan_ActorRecordDesc record;
    record.m_xServer = BH_Test_ServerRecord(x, 100.0f);
    record.m_xServer.m_xPhysics.m_uObjectFlags |= kKovanObjHasAgent;
    record.m_xServer.m_xPhysics.m_xAgentBlock =
        Kovan_TypesAgentRecord_Write(0x802C, Kovan_AgentRecord_Write({6, 0, {}}));
    record.m_uThirdGuid = gamescene;
    return Kovan_HumanRecord_OnActor(record);
  }
  // The agent belongs to the actor, so the pointer is good only as long as that entity exists.
  // After the entities are destroyed it must be fetched again. Null means no such actor or an
  // agent of another class.
  static BH_AIAgent_Human* AgentOf(uint32_t guid) {
    const BH_Actor* actor = BH_ServerActor_Find(guid);
    return actor != nullptr ? dynamic_cast<BH_AIAgent_Human*>(actor->GetAgent()) : nullptr;
  }
  static void Configure(BH_AIAgent& agent) {
    Kovan_PropertySet set;
    agent.Configure(set);
  }
  // The schedulers' ticks over the seconds, in frames of 0.1 s.
  static void RunSchedulers(float seconds) {
    // The small margin keeps rounding from adding a frame. For 1.9 s the loop should run 19 times,
    // but nineteen additions of 0.1 may end a hair below 1.9 and would otherwise let in a
    // twentieth.
    for (float t = 0.0f; t < seconds - 1e-4f; t += 0.1f) {
      g_fNow += 0.1f;
      Zell_System_GetGameScheduler().Update();
    }
  }
};

TEST_F(AIAgentPlacementTest, ActivationPlacesEachKindsRouteOnTheNodeNearestItsOwner) {
  struct Case {
    int32_t m_iKind;
    bool m_bPlaced;
    uint32_t m_uState;
    uint32_t m_uFlags;
  };
  // The soldier searches with his route flag; the gun keeps no route.
  const Case cases[] = {{kBHAgentKindBasic, true, 0, 0},
                        {kBHAgentKindHuman, true, 1, kBHAIAgentSoldierRouteFlag},
                        {kBHAgentKindStationary, false, 1, 0},
                        {kBHAgentKindPlain, false, 1, 0}};
  // He is moved before any agent is activated, because activation does the placing. At x = 4.3 he
  // is 0.3 m along the line from node 2 and 1.7 m from node 3, so node 2 is expected.
  BH_ServerActor_Find(kSoldier)->SetPosition({4.3f, 0.0f, 0.2f});
  for (const Case& c : cases) {
    // These agents are made beside the one the actor already has. They share the owner's id, and
    // through it his position, but the test owns and frees them.
    std::unique_ptr<BH_AIAgent> agent(BH_AIAgent_Make(c.m_iKind, kSoldier));
    agent->Activate();
    const Zell_Route& route = agent->GetRoute();
    // An agent that is not placed keeps the values of an empty route: no start node and region -4.
    // Area 3 appears only together with a node.
    EXPECT_EQ(route.m_uStartNode, c.m_bPlaced ? 2 : kKovanRouteNoNode) << c.m_iKind;
    EXPECT_EQ(route.m_iRegion, c.m_bPlaced ? kAreaOfNodes : -4) << c.m_iKind;
    EXPECT_EQ(route.m_uState, c.m_uState) << c.m_iKind;
    EXPECT_EQ(route.m_uSearchFlags, c.m_uFlags) << c.m_iKind;
    if (c.m_bPlaced) {
      // The height is checked for placed routes only, since it is filled in with the placement.
      EXPECT_EQ(route.m_fHeight, 2.0f) << c.m_iKind;
    }
    agent->Deactivate();
  }
}

TEST_F(AIAgentPlacementTest, AnOwnerFarFromEveryNodeIsNotPlaced) {
  // Both nearest nodes, at x = 0 and x = 2, are about 9.06 m away (the root of 1 + 81), which is
  // beyond the reach of the search.
  BH_ServerActor_Find(kSoldier)->SetPosition({1.0f, 0.0f, 9.0f});
  BH_AIAgent_Basic agent(kSoldier);
  EXPECT_FALSE(agent.PlaceOnRouteGraph());
  EXPECT_EQ(agent.GetRoute().m_uStartNode, kKovanRouteNoNode);
}

TEST_F(AIAgentPlacementTest, AnAgentNotPlacedAtActivationIsPlacedByItsFirstFrameNearANode) {
  BH_Actor* owner = BH_ServerActor_Find(kSoldier);
  owner->SetPosition({1.0f, 0.0f, 9.0f});
  BH_AIAgent_Basic agent(kSoldier);
  agent.Activate();
  // The first frame tries again and fails again, because the owner has not moved. A failed attempt
  // must leave the route empty and must not prevent the next one.
  agent.PerFrameUpdate(kDt);
  EXPECT_EQ(agent.GetRoute().m_uStartNode, kKovanRouteNoNode);
  // Now he stands 0.2 m along x and 0.5 m along z from node 3, near enough for the next frame to
  // place him without a new activation.
  owner->SetPosition({6.2f, 0.0f, 0.5f});
  agent.PerFrameUpdate(kDt);
  EXPECT_EQ(agent.GetRoute().m_uStartNode, 3);
  EXPECT_EQ(agent.GetRoute().m_iRegion, kAreaOfNodes);
  agent.Deactivate();
}

TEST_F(AIAgentPlacementTest, TheCurrentNodeFollowsTheOwnerFromNodeToNode) {
  BH_AIAgent_Human* agent = AgentOf(kSoldier);
  ASSERT_NE(agent, nullptr);
  // The starting node is set explicitly, so the loop below begins from a known node 0.
  ASSERT_TRUE(agent->PlaceOnRouteGraph());
  EXPECT_EQ(agent->GetRoute().m_uStartNode, 0);
  BH_Actor* owner = BH_ServerActor_Find(kSoldier);
  for (int32_t node = 1; node < kNodes; ++node) {
    // Each step takes him 0.1 m past the next node, to x = 2.1, 4.1 and so on. One frame must be
    // enough to move the current node on to that linked neighbour.
    owner->SetPosition({2.0f * static_cast<float>(node) + 0.1f, 0.0f, 0.0f});
    agent->PerFrameUpdate(kDt);
    EXPECT_EQ(agent->GetRoute().m_uStartNode, node);
  }
}

TEST_F(AIAgentPlacementTest, AConfiguredAgentJoinsTheGamesceneItsOwnerNamesBeforeItsFirstTick) {
  BH_AIAgent_Human* agent = AgentOf(kCombatHuman);
  ASSERT_NE(agent, nullptr);
  // This human's record names the event point, which is loaded, so configuring gives him the
  // scene's behaviour in place of the combat root.
  Configure(*agent);
  ASSERT_NE(agent->GetTopBehaviour(), nullptr);
  EXPECT_EQ(agent->GetTopBehaviour()->GetType(), kBHBehaviourGamesceneActor);
  // The teleport to the node (message 105) put the owner there.
  const Kovan_Vector3 at = BH_ServerActor_Find(kCombatHuman)->GetPosition();
  EXPECT_FLOAT_EQ(at.x, 10.0f);
  EXPECT_FLOAT_EQ(at.z, 1.0f);

  // The tick closes the time in which a scene can be joined. The same Configure call now leads to
  // the combat root, although the record still names the event point.
  agent->TimedUpdate(0.1f);  // the first tick: the scene is not joined again
  Configure(*agent);
  EXPECT_EQ(agent->GetTopBehaviour()->GetType(), kBHBehaviourCombat);
}

TEST_F(AIAgentPlacementTest, NoSceneIsJoinedWithoutAnEventPointOfTheOwnersGuid) {
  // The two guids fail for different reasons: 999 belongs to no entity, while kSoldier exists but
  // is not an event point.
  for (uint32_t gamescene : {999u, kSoldier}) {
    BH_AIAgent_Human* agent = AgentOf(kCombatHuman);
    ASSERT_NE(agent, nullptr);
    Kovan_HumanRecordDesc human = Human(4.0f, gamescene);
    Kovan_ChunkWriter chunks;
    // Everything is destroyed so that the human can be loaded again under the same guid with
    // another gamescene. The agent pointer from before is dead from here on and is fetched anew
    // after the load.
    Kovan_Entity_DestroyAll();
    Kovan_EntityChunk_Add(chunks, 0, kCombatHuman, 0x802C, Kovan_CombatHumanRecord_Write(human));
    // The soldier is loaded in the same batch, so in the second round the guid does resolve to an
    // entity by the time the human is configured.
    Kovan_EntityChunk_Add(chunks, 0, kSoldier, kBHTypeSquadHuman, Kovan_HumanRecord_Write(Human(0.2f, 999)));
    Load(chunks.Finish());
    agent = AgentOf(kCombatHuman);
    ASSERT_NE(agent, nullptr);
    Configure(*agent);
    ASSERT_NE(agent->GetTopBehaviour(), nullptr);
    EXPECT_EQ(agent->GetTopBehaviour()->GetType(), kBHBehaviourCombat) << gamescene;
  }
}

TEST_F(AIAgentPlacementTest, TheSensesRunTwiceASecondOnTheGameSchedulerWhileTheAgentTicks) {
  struct Case {
    int32_t m_iKind;
    bool m_bSenses;
  };
  const Case cases[] = {{kBHAgentKindPlain, false},
                        {kBHAgentKindBasic, true},
                        {kBHAgentKindHuman, true},
                        {kBHAgentKindStationary, true}};
  for (const Case& c : cases) {
    std::unique_ptr<BH_AIAgent> agent(BH_AIAgent_Make(c.m_iKind, kSoldier));
    agent->Activate();
    // A handle of -1 means that nothing is scheduled. The plain kind never gets a sensing
    // schedule.
    EXPECT_EQ(agent->GetSensingHandle() != -1, c.m_bSenses) << c.m_iKind;
    // The count depends on when the first run falls. Starting at 0.5 s gives runs at 0.5, 1.0 and
    // 1.5, three in all; starting at 0.1 s gives 0.1, 0.6, 1.1 and 1.6, which makes four. The
    // bounds below allow both.
    RunSchedulers(1.9f);
    // The first run falls within the first half second, then one every half second.
    const int32_t ticks = agent->GetPerception().m_iSensingTicks;
    if (c.m_bSenses) {
      EXPECT_GE(ticks, 3) << c.m_iKind;
      EXPECT_LE(ticks, 4) << c.m_iKind;
    } else {
      EXPECT_EQ(ticks, 0);
    }
    // Stopping the timed update must cancel the sensing schedule too. Another second of ticks then
    // leaves the count where it was.
    agent->StopTimedUpdate();
    EXPECT_EQ(agent->GetSensingHandle(), -1);
    RunSchedulers(1.0f);
    EXPECT_EQ(agent->GetPerception().m_iSensingTicks, ticks) << "no runs once stopped";
    agent->Deactivate();
  }
}

TEST_F(AIAgentPlacementTest, ASoldierWithOrdersLeavesHisSensesToThem) {
  BH_AIAgent_Human* agent = AgentOf(kSoldier);
  ASSERT_NE(agent, nullptr);
  ASSERT_TRUE(agent->EnsureOrder());
  const BH_AIOrderRecord* order = agent->GetOrder();
  // A second call reports success again but must hand out the same object; a new one would lose
  // the orders already taken.
  EXPECT_TRUE(agent->EnsureOrder());
  EXPECT_EQ(agent->GetOrder(), order) << "made once";
  // Two seconds are enough for at least three runs on the usual half-second schedule, yet none may
  // happen while he has an order object.
  RunSchedulers(2.0f);
  EXPECT_EQ(agent->GetPerception().m_iSensingTicks, 0);
  // Deactivation gives up the order object, so the pointer taken above must not be followed after
  // this.
  agent->Deactivate();
  EXPECT_EQ(agent->GetOrder(), nullptr);
}

// Looks at two answers for the same memory: the valid target, which depends on the actors that
// exist and on the kind of agent, and the plain target id, which does not.
TEST_F(AIAgentPlacementTest, TheValidTargetIsTheRecordsSourceElseItsSecondIdWhenThatActorExists) {
  struct Case {
    uint32_t m_uSource;
    uint32_t m_uSecond;
    uint32_t m_uValid;
  };
  // In the first row the source is 999, and the existing second id is not used: the fallback is
  // for a source whose actor is gone, not for having no target. The third row shows that fallback,
  // since 102840 names no actor. In the last row neither id does, and 999 comes back.
  const Case cases[] = {{999, kCombatHuman, 999},          {kCombatHuman, kSoldier, kCombatHuman},
                        {102840, kCombatHuman, kCombatHuman}, {102840, 102841, 999}};
  for (const Case& c : cases) {
    for (int32_t kind : {kBHAgentKindBasic, kBHAgentKindHuman, kBHAgentKindStationary}) {
      std::unique_ptr<BH_AIAgent> agent(BH_AIAgent_Make(kind, kSoldier));
      agent->GetPerception().m_xCurrentTarget.m_uSourceId = c.m_uSource;
      agent->GetPerception().m_xCurrentTarget.m_uSecondId = c.m_uSecond;
      agent->GetPerception().m_uPrimaryTarget = c.m_uSource;
      // The stationary kind reports 999 in every row, even where the source is a living actor.
      EXPECT_EQ(agent->GetValidTargetId(), kind == kBHAgentKindStationary ? 999 : c.m_uValid) << c.m_uSource;
      // GetTargetId returns the stored source unchecked, whether or not an actor has that id.
      EXPECT_EQ(agent->GetTargetId(), c.m_uSource);
    }
  }
}

// Registration that fails until the groups let it.
class GroupsAgent : public BH_AIAgent {
 public:
  using BH_AIAgent::BH_AIAgent;
  // The call is counted before the comparison, so with m_iFailures at 2 the first two calls fail
  // and the third succeeds. Both directions share the limit, but each has its own counter.
  bool RegisterWithGroups() override { return ++m_iRegisterCalls > m_iFailures; }
  bool UnregisterFromGroups() override { return ++m_iUnregisterCalls > m_iFailures; }
  int32_t m_iFailures = 0;
  int32_t m_iRegisterCalls = 0;
  int32_t m_iUnregisterCalls = 0;
};

TEST_F(AIAgentPlacementTest, RegistrationThatFailsIsRetriedEachFrameAndDeactivationUndoesIt) {
  GroupsAgent agent(kSoldier);
  agent.Activate();
  // Set after the activation, which registers nothing by itself: the count of 3 further down has
  // room only for the request and two frames.
  agent.m_iFailures = 2;
  // The first attempt is made at once and fails, which leaves the pending bit. The next frame
  // makes the second attempt and fails too; the frame after that makes the third, which succeeds
  // and exchanges pending for registered.
  agent.RequestRegister();
  EXPECT_EQ(agent.GetAgentFlags() & kBHAIAgentRegistrationBits, kBHAIAgentRegistrationPending);
  agent.PerFrameUpdate(kDt);
  EXPECT_EQ(agent.GetAgentFlags() & kBHAIAgentRegistrationBits, kBHAIAgentRegistrationPending);
  agent.PerFrameUpdate(kDt);
  EXPECT_EQ(agent.GetAgentFlags() & kBHAIAgentRegistrationBits, kBHAIAgentRegistered);
  agent.RequestRegister();
  EXPECT_EQ(agent.m_iRegisterCalls, 3) << "a registered agent asks nothing";

  agent.m_iFailures = 1;  // the first unregistration fails, the next frame's succeeds
  // When unregistering fails, the registered bit stays beside the pending one, because the groups
  // still hold the agent. Both bits go together once a later attempt succeeds.
  agent.Deactivate();
  EXPECT_EQ(agent.GetAgentFlags() & kBHAIAgentRegistrationBits,
            kBHAIAgentRegistered | kBHAIAgentUnregistrationPending);
  // The agent is already deactivated here, but its frame update must still finish the
  // unregistration that is due.
  agent.PerFrameUpdate(kDt);
  EXPECT_EQ(agent.GetAgentFlags() & kBHAIAgentRegistrationBits, 0u);
  EXPECT_FALSE(agent.RequestUnregister()) << "not registered";
}

TEST_F(AIAgentPlacementTest, ASoldierRegistersWithTheDirectorAndHisSquadOnceBothAreThere) {
  constexpr uint32_t kDirector = 102803, kSquad = 102804;
  BH_AIAgent_Human* agent = AgentOf(kSoldier);
  ASSERT_NE(agent, nullptr);
  // The squad is named before it is loaded, so he asks for a squad that does not exist yet.
  BH_ServerHuman_Find(kSoldier)->SetSquad(kSquad);
  agent->ResetBehaviours();  // enabled and in range: registration is asked for
  EXPECT_EQ(agent->GetAgentFlags() & kBHAIAgentRegistrationBits, kBHAIAgentRegistrationPending) << "no director";
  Kovan_ChunkWriter chunks;
  Kovan_EntityChunk_Add(chunks, 0, kDirector, kBHTypeAIDirector, Kovan_AIDirectorRecord_Write(1.0f));
  Load(chunks.Finish());
  // With the director present the retry still fails for want of the squad. Registration needs
  // both, so having one of them does not count as registered.
  agent->PerFrameUpdate(kDt);
  EXPECT_EQ(agent->GetAgentFlags() & kBHAIAgentRegistrationBits, kBHAIAgentRegistrationPending) << "no squad yet";
  Kovan_ChunkWriter squadChunks;
  Kovan_EntityChunk_Add(squadChunks, 0, kSquad, kBHTypeSquad, Kovan_SquadRecord_Write({}));
  Load(squadChunks.Finish());
  agent->PerFrameUpdate(kDt);
  EXPECT_EQ(agent->GetAgentFlags() & kBHAIAgentRegistrationBits, kBHAIAgentRegistered);
  const BH_AIDirector* director = BH_AIDirector_Current();
  ASSERT_NE(director, nullptr);
  // Searches the director's own list, so the checks do not rest on the agent's flags alone.
  auto listed = [&] {
    const std::vector<Zell_Agent*>& agents = director->GetAgents();
    return std::find(agents.begin(), agents.end(), agent) != agents.end();
  };
  EXPECT_TRUE(listed());
  EXPECT_TRUE(BH_Squad_Find(kSquad)->HasMember(kSoldier));

  // Leaving takes effect at once in both places; no frame is needed when nothing fails.
  agent->Deactivate();
  EXPECT_FALSE(listed());
  EXPECT_FALSE(BH_Squad_Find(kSquad)->HasMember(kSoldier));
  EXPECT_EQ(agent->GetAgentFlags() & kBHAIAgentRegistrationBits, 0u);
}

// The owner's enabling and disabling reach his agent as messages 3 and 4: an enabled
// soldier joins the level's director, a disabled one leaves it, and reading his agent
// record back does not change where he stands.
TEST_F(AIAgentPlacementTest, EnablingASoldierRegistersHimAndHisRecordKeepsTheRegistration) {
  // No squad is loaded here. The combat human registers with the director alone, unlike the squad
  // human above, who has a squad to wait for.
  constexpr uint32_t kDirector = 102805;
  Kovan_ChunkWriter chunks;
  Kovan_EntityChunk_Add(chunks, 0, kDirector, kBHTypeAIDirector, Kovan_AIDirectorRecord_Write(1.0f));
  Load(chunks.Finish());
  BH_AIAgent_Human* agent = AgentOf(kCombatHuman);
  ASSERT_NE(agent, nullptr);
  BH_Actor* owner = BH_ServerActor_Find(kCombatHuman);
  const BH_AIDirector* director = BH_AIDirector_Current();
  ASSERT_NE(director, nullptr);
  auto listed = [&] {
    const std::vector<Zell_Agent*>& agents = director->GetAgents();
    return std::find(agents.begin(), agents.end(), agent) != agents.end();
  };
  struct Step {
    bool enabled;
    uint32_t bits;
  };
  // Disabling comes first, so the starting state does not matter, and the cycle runs twice to show
  // that a soldier who left can join again.
  const Step steps[] = {{false, 0u}, {true, kBHAIAgentRegistered}, {false, 0u}, {true, kBHAIAgentRegistered}};
  for (const Step& step : steps) {
    owner->SetEnabled(step.enabled);
    // No frame is run between the switch and the check, so the messages must do their work within
    // SetEnabled.
    EXPECT_EQ(agent->GetAgentFlags() & kBHAIAgentRegistrationBits, step.bits) << "enabled " << step.enabled;
    EXPECT_EQ(listed(), step.bits != 0u) << "enabled " << step.enabled;
  }
  Kovan_BufferStream out(4096);
  agent->Save(out);
  const Kovan_Bytes saved(out.GetData(), out.GetData() + out.Tell());
  Kovan_BufferStream in(static_cast<const void*>(saved.data()), saved.size());
  // The agent reads back its own record while it is registered. If loading overwrote the
  // registration bits, the flags and the director's list would disagree, and a later deactivation
  // would work from the wrong state.
  agent->Load(in);
  EXPECT_EQ(agent->GetAgentFlags() & kBHAIAgentRegistrationBits, kBHAIAgentRegistered);
  EXPECT_TRUE(listed());
}

// The allegiance an actor takes from message 0x803D.
void SetAllegiance(uint32_t guid, int32_t allegiance) {
  // The message is given directly to the actor, so the allegiance is in force when this returns.
  // Whoever allocates the message also frees it after the handler is done; machine 0 marks it as
  // local.
  Kovan_Message* message = Kovan_Message_Alloc(kBHMsgAllegiance, 4, 0, nullptr);
  Kovan_StoreLittleEndian32(static_cast<uint32_t>(allegiance), message->m_pPayload);
  message->m_uDestination = guid;
  message->m_iSenderMachine = 0;
  BH_ServerActor_Find(guid)->HandleMessage(message);
  Kovan_Message_Free(message);
}

TEST_F(AIAgentPlacementTest, TheAimHelpersTurnTheDesiredAimToTheTargetOrWhereItWasPerceived) {
  BH_AIAgent_Human* agent = AgentOf(kSoldier);
  ASSERT_NE(agent, nullptr);
  // With the soldier at the origin the directions are easy to read: the combat human at x = 4 lies
  // along +x, and the remembered position, 5 m along z, gives +z.
  BH_ServerActor_Find(kSoldier)->SetPosition({0.0f, 0.0f, 0.0f});
  struct Case {
    uint32_t m_uPrimary;
    uint32_t m_uSecondary;
    int32_t m_iTheirAllegiance;  // ours is 1
    bool m_bRemembered;
    bool m_bAims;
    Kovan_Vector3 m_xDirection;
  };
  const Kovan_Vector3 toTarget{1.0f, 0.0f, 0.0f}, toRemembered{0.0f, 0.0f, 1.0f};
  // The first row aims at a primary target of the soldier's own allegiance, so that one is not
  // checked for hostility. The remembered position wins over the actor in the second row. The
  // secondary target is used only when there is no primary and the two allegiances differ, as 1
  // and 2 do.
  const Case cases[] = {{kCombatHuman, 999, 1, false, true, toTarget},
                        {kCombatHuman, 999, 1, true, true, toRemembered},
                        {999, kCombatHuman, 2, false, true, toTarget},  // a hostile second target
                        {999, kCombatHuman, 1, false, false, {}},       // a friendly one is left
                        {999, 999, 2, false, false, {}}};
  SetAllegiance(kSoldier, 1);
  for (const Case& c : cases) {
    SetAllegiance(kCombatHuman, c.m_iTheirAllegiance);
    BH_AIPerceptionMemory& memory = agent->GetPerception();
    memory.m_uPrimaryTarget = c.m_uPrimary;
    memory.m_uSecondaryTarget = c.m_uSecondary;
    memory.m_xRememberedTargetPosition = {0.0f, 0.0f, 5.0f};
    agent->GetController().m_bUseRememberedPosition = c.m_bRemembered;
    // Both helpers have to give the same result in every row, so one table serves them through a
    // member pointer.
    for (void (BH_AIAgent_Human::*aim)() : {&BH_AIAgent_Human::AimAtTarget, &BH_AIAgent_Human::AimAtTargetActor}) {
      // The aim is first set to +y, which is neither of the expected directions. A helper that
      // does nothing leaves it there, and the last two rows check for just that.
      agent->GetChannels().SetDesiredAim({0.0f, 1.0f, 0.0f});
      (agent->*aim)();
      const Kovan_Vector3 desired = agent->GetChannels().Aim().m_xDesired;
      const Kovan_Vector3 expected = c.m_bAims ? c.m_xDirection : Kovan_Vector3{0.0f, 1.0f, 0.0f};
      EXPECT_NEAR((desired - expected).Length(), 0.0f, 1e-5f) << c.m_uPrimary << " " << c.m_uSecondary;
    }
  }
  agent->GetController().m_bAimSettled = true;
  // The last row left the aim at +y, so the +z found afterwards is the work of this call. It must
  // also clear the settled mark, because the aim has just been changed.
  agent->ResetAimAhead();
  EXPECT_NEAR((agent->GetChannels().Aim().m_xDesired - Kovan_Vector3{0.0f, 0.0f, 1.0f}).Length(), 0.0f, 1e-5f);
  EXPECT_FALSE(agent->GetController().m_bAimSettled);
}

// The weapon's fire event (0x809D) or its end (0x809E): the "Weapon" name at 4, byte 13 set.
void SendWeaponEvent(BH_AIAgent_Human& agent, uint16_t id) {
  // Fourteen bytes make byte 13 the last one. The payload is cleared first, so everything apart
  // from the name and that byte is zero.
  Kovan_Message* message = Kovan_Message_Alloc(id, 14, 0, nullptr);
  std::memset(message->m_pPayload, 0, 14);
  Kovan_StoreLittleEndian32(Kovan_Hash_NameNoCase("Weapon"), message->m_pPayload + 4);
  message->m_pPayload[13] = 1;
  agent.HandleMessage(message);
  Kovan_Message_Free(message);
}

// The property set has to be loaded before LoadFor, which takes up the tuning for the type, and
// the resting value is read only after that. All later checks are differences from it.
TEST_F(AIAgentPlacementTest, TheFirstShotOfABurstAtATargetQuickensTheSoldiersHeart) {
  constexpr uint32_t kShotAtTargetKey = 0xCEB9DB12u;  // the tuning of heart-rate event 1
  Kovan_PropertySetDesc set;
  set.m_uSetHash = kBHPlayerHeartRateSet;
  set.m_axEntries = {Kovan_PropertyEntry_Make(kShotAtTargetKey, Kovan_PropertyVariant::FromFloat(10.0f))};
  BH_Test_LoadProperties({Kovan_PropertyCategoryDesc{kBHHeartRateCategory, "HeartRate", {set}, {}}});
  BH_HeartRate* heart = BH_ServerHuman_Find(kSoldier)->GetHeartRate();
  ASSERT_NE(heart, nullptr) << "an AI soldier of the player's type";
  heart->LoadFor(kBHTypeSquadHuman);
  BH_AIAgent_Human* agent = AgentOf(kSoldier);
  ASSERT_NE(agent, nullptr);
  const float resting = heart->GetTarget();
  SendWeaponEvent(*agent, kBHMsgWeaponFired);
  EXPECT_EQ(heart->GetTarget(), resting) << "no target: nothing to be excited about";
  // Ends the burst that the shot without a target began. Otherwise the next shot would continue
  // that burst and not count as its first.
  SendWeaponEvent(*agent, kBHMsgWeaponStopped);
  agent->GetPerception().m_uPrimaryTarget = kCombatHuman;
  SendWeaponEvent(*agent, kBHMsgWeaponFired);
  // The second shot belongs to the same burst, so the target rate is up by 10 and not by 20.
  SendWeaponEvent(*agent, kBHMsgWeaponFired);
  EXPECT_EQ(heart->GetTarget(), resting + 10.0f) << "once a burst";
  SendWeaponEvent(*agent, kBHMsgWeaponStopped);
  // After the stop a new burst begins, and its first shot adds another 10 to the raised value, 20
  // above resting in all.
  SendWeaponEvent(*agent, kBHMsgWeaponFired);
  EXPECT_EQ(heart->GetTarget(), resting + 20.0f);
}

// Message 0x80BD as the follow squad builds it: the order, then the slot's words.
Kovan_Message* OrderMessage(uint32_t kind, const Kovan_Vector3& point, float radius, uint32_t length = 52) {
  // The words lie four bytes apart: the kind at 0, an id of 999 at 4, the point at 8, 12 and 16, a
  // zero at 20, the radius at 24 and the shared target at 28. The rest up to 52 stays zero. The
  // caller frees the message.
  Kovan_Message* message = Kovan_Message_Alloc(kBHMsgOrderRecord, length, kBHTypeFollowSquad, nullptr);
  std::memset(message->m_pPayload, 0, length);
  // Floats travel as their bit patterns in little-endian words, so they are reinterpreted here and
  // not converted to integers.
  const uint32_t words[7] = {kind, 999, std::bit_cast<uint32_t>(point.x), std::bit_cast<uint32_t>(point.y),
                             std::bit_cast<uint32_t>(point.z), 0, std::bit_cast<uint32_t>(radius)};
  // The bound keeps the writes inside a shortened payload: a word is stored only if all four of
  // its bytes fit.
  for (int32_t i = 0; i < 7 && 4 * i + 4 <= static_cast<int32_t>(length); ++i)
    Kovan_StoreLittleEndian32(words[i], message->m_pPayload + 4 * i);
  if (length >= 32) Kovan_StoreLittleEndian32(kCombatHuman, message->m_pPayload + 28);
  message->m_uDestination = kSoldier;
  message->m_uSource = 102050;
  message->m_iSenderMachine = 0;
  return message;
}

TEST_F(AIAgentPlacementTest, ASoldiersOrdersGiveTheMovementStateHisSquadReads) {
  BH_AIAgent_Human* agent = AgentOf(kSoldier);
  ASSERT_NE(agent, nullptr);
  BH_Actor* owner = BH_ServerActor_Find(kSoldier);
  BH_MemberMovement movement;
  ASSERT_TRUE(BH_Population_MemberMovement(kSoldier, &movement)) << "the start-up's population entries";
  EXPECT_EQ(movement.m_iState, kBHOrderIdle);
  // Only the squad human has a population entry. For the combat human both calls must fail,
  // although he has an agent of the same class.
  EXPECT_FALSE(BH_Population_MemberMovement(kCombatHuman, &movement)) << "not a squad human";
  EXPECT_FALSE(BH_Population_EnsureMemberOrder(kCombatHuman));

  // An order arriving before the order object exists is dropped and does not create one. It is not
  // made up for later either: the count below starts at 1 with the first step of the table.
  Kovan_Message* early = OrderMessage(kBHFollowOrderGoTo, {6.0f, 0.0f, 0.0f}, 1.0f);
  owner->HandleMessage(early);
  Kovan_Message_Free(early);
  EXPECT_EQ(agent->GetOrder(), nullptr) << "without an order object an order goes nowhere";
  ASSERT_TRUE(BH_Population_EnsureMemberOrder(kSoldier));

  struct Step {
    uint32_t m_uKind;
    Kovan_Vector3 m_xPoint;
    float m_fRadius;
    Kovan_Vector3 m_xOwnerAt;
    int32_t m_iState;
  };
  // At x = 0.2 the goal is 5.8 m away, outside the radius of 1, so he is moving; at 5.2 it is 0.8
  // m and he has arrived. For the facing order 7.0 leaves 1.0 m, more than 0.75, while 7.5 leaves
  // 0.5. A refresh brings no point of its own and keeps the state of the order before it, whereas
  // a hold returns him to idle.
  const Step steps[] = {
      {kBHFollowOrderGoTo, {6.0f, 0.0f, 0.0f}, 1.0f, {0.2f, 0.0f, 0.0f}, kBHOrderMoving},
      {kBHFollowOrderGoTo, {6.0f, 0.0f, 0.0f}, 1.0f, {5.2f, 0.0f, 0.0f}, kBHOrderArrived},
      // Without a radius the point is reached within the walk's arrival radius, 0.75.
      {kBHFollowOrderFacingPoint, {8.0f, 0.0f, 0.0f}, 0.0f, {7.0f, 0.0f, 0.0f}, kBHOrderMoving},
      {kBHFollowOrderFacingPoint, {8.0f, 0.0f, 0.0f}, 0.0f, {7.5f, 0.0f, 0.0f}, kBHOrderAtPoint},
      {kBHFollowOrderRefresh, {}, 0.0f, {7.5f, 0.0f, 0.0f}, kBHOrderAtPoint},
      {kBHFollowOrderHold, {}, 0.0f, {7.5f, 0.0f, 0.0f}, kBHOrderIdle},
  };
  int32_t taken = 0;
  for (const Step& step : steps) {
    Kovan_Message* message = OrderMessage(step.m_uKind, step.m_xPoint, step.m_fRadius);
    owner->HandleMessage(message);
    Kovan_Message_Free(message);
    // He is moved after the order is given and before the frame, so the state read below belongs
    // to this step's position and not to the previous one.
    owner->SetPosition(step.m_xOwnerAt);
    agent->PerFrameUpdate(kDt);
    ASSERT_NE(agent->GetOrder(), nullptr);
    // Every message counts as one order taken, the refresh and the hold included.
    EXPECT_EQ(agent->GetOrder()->GetCount(), ++taken);
    EXPECT_EQ(agent->GetOrder()->GetKind(), step.m_uKind);
    // The shared target comes from the word at offset 28, which OrderMessage fills in for every
    // kind of order.
    EXPECT_EQ(agent->GetOrder()->GetSharedTarget(), kCombatHuman);
    ASSERT_TRUE(BH_Population_MemberMovement(kSoldier, &movement));
    EXPECT_EQ(movement.m_iState, step.m_iState) << step.m_uKind << " at x " << step.m_xOwnerAt.x;
  }
}

TEST_F(AIAgentPlacementTest, AnOrderFromAnotherMachineOrCutShortIsRefused) {
  BH_AIAgent_Human* agent = AgentOf(kSoldier);
  ASSERT_NE(agent, nullptr);
  // With the order object in place, a count of 0 at the end can only mean that the messages were
  // refused, not that there was nowhere to keep them.
  ASSERT_TRUE(agent->EnsureOrder());
  BH_Actor* owner = BH_ServerActor_Find(kSoldier);
  Kovan_Message* remote = OrderMessage(kBHFollowOrderGoTo, {6.0f, 0.0f, 0.0f}, 1.0f);
  // Everything else in this message is complete and valid, so the sender's machine is the only
  // reason to refuse it.
  remote->m_iSenderMachine = 1;
  owner->HandleMessage(remote);
  Kovan_Message_Free(remote);
  // One byte short of the full 52. All the words the helper writes still fit, so it is the length
  // itself that has to be checked.
  Kovan_Message* shortOne = OrderMessage(kBHFollowOrderGoTo, {6.0f, 0.0f, 0.0f}, 1.0f, 51);
  owner->HandleMessage(shortOne);
  Kovan_Message_Free(shortOne);
  EXPECT_EQ(agent->GetOrder()->GetCount(), 0);
}

}  // namespace
