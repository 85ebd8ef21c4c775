/*
 * Checks how an agent stacks its root behaviours, handles or defers messages, runs its two
 * updates, and saves and loads its record. The AgentTest fixture creates the message pool and
 * activates one agent, and many of its tests clear the log after the setup calls and then compare
 * it with an exact sequence. The AgentRecord tests run without that fixture: they build records
 * with the tools' writer or with Save, load them into agents of their own and look at the roots
 * that result.
 */
#include <gtest/gtest.h>

#include "engine/core/stream/Kovan_BufferStream.h"
#include "tests/zell/Zell_AgentTestSupport.h"
#include "tools/characters/Kovan_AgentRecordWriter.h"
#include "zell/system/Zell_System.h"

using namespace zell_test;

namespace {

class AgentTest : public ::testing::Test {
 protected:
  // The pool comes first, because a message posted during an update is queued as a copy taken from
  // it.
  void SetUp() override {
    ASSERT_TRUE(Kovan_Message_CreatePool());
    m_xAgent.Activate();
  }
  void TearDown() override {
    m_xAgent.Deactivate();
    EXPECT_EQ(Zell_System_GetAgentScheduler().FindTask(m_xAgent.GetTimedUpdateHandle()), nullptr);
    // Fixture members are destroyed after TearDown, so the pool goes while m_xAgent still exists.
    Kovan_Message_DestroyPool();
  }
  // The message is a local of this call, so one that is deferred can't be kept by its address.
  void Send(uint16_t id) {
    const Kovan_Message message = MessageOf(id);
    m_xAgent.PostMessage(&message);
  }
  void SendPause(uint8_t wanted) {
    // The wanted state is the byte at offset 4 of the eight: 1 asks for a pause, 0 for a resume.
    uint8_t payload[8] = {0, 0, 0, 0, wanted, 0, 0, 0};
    const Kovan_Message message = MessageOf(42, payload, sizeof(payload));
    EXPECT_TRUE(m_xAgent.PostMessage(&message));
  }

  // Declared before m_xAgent and so destroyed after it: the agent's destructor still logs a
  // "destroy" for each root left on the stack.
  Log m_xLog;
  TestAgent m_xAgent{100000, &m_xLog};
};

TEST_F(AgentTest, PushingPausesTheRootBelowAndPoppingResumesIt) {
  Zell_Behaviour* lower = m_xAgent.PushBehaviour(1, nullptr);
  Zell_Behaviour* upper = m_xAgent.PushBehaviour(2, nullptr);
  ASSERT_NE(upper, nullptr);
  EXPECT_EQ(m_xAgent.GetTopBehaviour(), upper);
  EXPECT_EQ(upper->GetNextRoot(), lower);
  EXPECT_TRUE(lower->HasFlags(kZellBehaviourPaused));
  Zell_Behaviour* popped = m_xAgent.PopBehaviour();
  EXPECT_EQ(popped, upper);
  EXPECT_FALSE(lower->HasFlags(kZellBehaviourPaused));
  // A popped root is off the stack, so the agent's destructor would not reach it and the test
  // destroys it here.
  m_xAgent.DestroyBehaviour(&popped);
}

TEST_F(AgentTest, APushRefusedByItsBehaviourLeavesTheStackAsItWas) {
  Zell_Behaviour* lower = m_xAgent.PushBehaviour(1, nullptr);
  m_xAgent.m_fnConfigure = [](RecordingBehaviour& b) { b.m_bRefuseStart = true; };
  EXPECT_EQ(m_xAgent.PushBehaviour(2, nullptr), nullptr);
  // The second way to fail: CreateBehaviour returns null, so there is no behaviour to configure or
  // start. With type 2 the behaviour was made and then refused its Start.
  m_xAgent.m_xRefusedTypes = {3};
  EXPECT_EQ(m_xAgent.PushBehaviour(3, nullptr), nullptr);
  EXPECT_EQ(m_xAgent.GetTopBehaviour(), lower);
  // The lower root has to be running after both failed pushes, not left paused beneath nothing.
  EXPECT_TRUE(lower->IsRunning());
}

TEST_F(AgentTest, AMessagePostedDuringAnUpdateIsHandledAfterItInPostingOrder) {
  m_xAgent.m_fnConfigure = [this](RecordingBehaviour& b) {
    b.m_fnOnUpdate = [this] {
      Send(201);
      Send(202);
    };
  };
  m_xAgent.PushBehaviour(1, nullptr);
  m_xLog.clear();
  m_xAgent.PerFrameUpdate(0.016f);
  // The root's update finishes before either message is handled. Then each message goes to the
  // agent's own handler first and to the root second, and 201 is done with completely before 202
  // begins.
  EXPECT_EQ(m_xLog, (Log{"update 1", "agent201", "message201 1", "agent202", "message202 1"}));
  EXPECT_EQ(m_xAgent.GetDeferredCount(), 0);
  EXPECT_EQ(Kovan_Message_InUse(), 0u);  // the copies went back

  m_xLog.clear();
  Send(203);  // outside an update: at once
  EXPECT_EQ(m_xLog, (Log{"agent203", "message203 1"}));
}

TEST_F(AgentTest, ARootFinishedInTheFrameUpdateIsDroppedByTheNextTick) {
  Zell_Behaviour* lower = m_xAgent.PushBehaviour(1, nullptr);
  // Set after the lower root was pushed, so just the upper one marks itself finished.
  m_xAgent.m_fnConfigure = [](RecordingBehaviour& b) {
    b.m_fnOnUpdate = [&b] { b.MarkFinished(); };
  };
  m_xAgent.PushBehaviour(2, nullptr);
  m_xAgent.PerFrameUpdate(0.016f);
  // Being finished is a flag at this point: the frame update leaves the root on the stack, and the
  // timed update below removes it, destroys it and resumes the one under it.
  EXPECT_NE(m_xAgent.GetTopBehaviour(), lower);
  m_xAgent.TimedUpdate(0.1f);
  EXPECT_EQ(m_xAgent.GetTopBehaviour(), lower);
  EXPECT_TRUE(lower->IsRunning());
  EXPECT_EQ(m_xAgent.m_iDestroyed, 1);
}

TEST_F(AgentTest, SceneMessagesStartOneSceneBehaviourAndThenReachIt) {
  Send(58);  // no scene yet: swallowed
  EXPECT_EQ(m_xAgent.GetTopBehaviour(), nullptr);
  Send(105);
  Zell_Behaviour* scene = m_xAgent.GetTopBehaviour();
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(scene->GetType(), kZellSceneBehaviourType);
  EXPECT_TRUE(m_xAgent.IsInGamescene());
  m_xLog.clear();
  Send(105);
  Send(58);
  EXPECT_EQ(m_xAgent.GetTopBehaviour(), scene);
  // The scene behaviour has type 6. The second 105 reaches it as an ordinary message; the exact
  // log rules out another "start" or a "destroy".
  EXPECT_EQ(m_xLog, (Log{"agent105", "message105 6", "agent58", "message58 6"}));
}

TEST_F(AgentTest, ASceneStartForAnInactiveAgentIsSwallowed) {
  // Message 4 makes the agent inactive and 3 makes it active again, with a timed update
  // registered. The 168 in between is the scene start that must leave the stack empty.
  Send(4);
  EXPECT_FALSE(m_xAgent.IsActive());
  Send(168);
  EXPECT_EQ(m_xAgent.GetTopBehaviour(), nullptr);
  Send(3);
  EXPECT_TRUE(m_xAgent.IsActive());
  EXPECT_NE(m_xAgent.GetTimedUpdateHandle(), -1);
}

TEST_F(AgentTest, PausingTakesEffectOnceAndSuspendsBothUpdates) {
  m_xAgent.PushBehaviour(1, nullptr);
  m_xLog.clear();
  SendPause(1);
  SendPause(1);
  // Both requests reach the agent, but the root is paused once: the second finds the agent paused
  // already.
  EXPECT_EQ(m_xLog, (Log{"agent42", "pause 1", "agent42"}));
  EXPECT_TRUE(m_xAgent.IsPaused());
  EXPECT_EQ(m_xAgent.GetTimedUpdateHandle(), -1);
  m_xLog.clear();
  // Both updates are called directly, although the timed one has no task now, to show that the
  // agent itself ignores them while paused.
  m_xAgent.PerFrameUpdate(0.016f);
  m_xAgent.TimedUpdate(0.1f);
  EXPECT_TRUE(m_xLog.empty());
  SendPause(0);
  EXPECT_FALSE(m_xAgent.IsPaused());
  EXPECT_NE(m_xAgent.GetTimedUpdateHandle(), -1);
}

TEST_F(AgentTest, StartingTheTimedUpdateTwiceRegistersOneTask) {
  // SetUp has activated the agent, so its task is already part of this count.
  const int32_t tasks = Zell_System_GetAgentScheduler().GetTaskCount();
  const int32_t handle = m_xAgent.GetTimedUpdateHandle();
  m_xAgent.StartTimedUpdate();
  m_xAgent.StartTimedUpdate();
  EXPECT_EQ(m_xAgent.GetTimedUpdateHandle(), handle);
  EXPECT_EQ(Zell_System_GetAgentScheduler().GetTaskCount(), tasks);
}

TEST_F(AgentTest, DestroyingAnAgentWithDeferredMessagesGivesTheirCopiesBack) {
  {
    TestAgent agent;
    agent.Activate();
    agent.m_fnConfigure = [&agent](RecordingBehaviour& b) {
      b.m_fnOnUpdate = [&agent] {
        const Kovan_Message message = MessageOf(201);
        agent.PostMessage(&message);
      };
    };
    Zell_Behaviour* root = agent.PushBehaviour(1, nullptr);
    // The update runs by hand so the copy is still queued when the agent goes.
    static_cast<RecordingBehaviour*>(root)->m_fnOnUpdate();
  }
  EXPECT_EQ(Kovan_Message_InUse(), 0u);
}

TEST_F(AgentTest, AgentListRunsFromTheNewestAgent) {
  // The fixture's agent was constructed before the test body ran, so this one goes in front of it.
  TestAgent newer(200000);
  EXPECT_EQ(Zell_AgentList_GetHead(), &newer);
  EXPECT_EQ(newer.GetNextAgent(), &m_xAgent);
}

// Children are taken by value and moved in, so calls can nest: Tree(1, 1, {Tree(5, 1)}) is a root
// of type 1 with one child of type 5.
Kovan_BehaviourTreeDesc Tree(int32_t type, uint32_t flags, std::vector<Kovan_BehaviourTreeDesc> children = {}) {
  return Kovan_BehaviourTreeDesc{type, flags, 3, std::move(children)};
}

// Gives no result back, so the tests judge a load by the agent's state afterwards.
void LoadInto(TestAgent& agent, const Kovan_Bytes& record) {
  Kovan_BufferStream stream(record.data(), record.size());
  agent.Load(stream);
}

// Follows the stack downwards, so the first element is the top root.
std::vector<int32_t> RootTypes(const Zell_Agent& agent) {
  std::vector<int32_t> types;
  for (const Zell_Behaviour* root = agent.GetTopBehaviour(); root != nullptr; root = root->GetNextRoot()) {
    types.push_back(root->GetType());
  }
  return types;
}

TEST(AgentRecord, EachVersionLoadsItsRootsTopFirst) {
  struct Case {
    uint32_t version;
    std::vector<int32_t> roots;
    int32_t childrenOfTop;
  };
  // The same content is written in each version. Version 6 brings back the roots and the child of
  // the top one, 5 and 4 the roots without children, and 3 no roots and an agent that isn't
  // active.
  const Case cases[] = {{6, {1, 2}, 1}, {5, {1, 2}, 0}, {4, {1, 2}, 0}, {3, {}, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    TestAgent agent;
    LoadInto(agent, Kovan_AgentRecord_Write({c.version, kZellAgentActive, {Tree(1, 1, {Tree(5, 1)}), Tree(2, 3)}}));
    EXPECT_EQ(RootTypes(agent), c.roots);
    // With version 3 there is no top root to call GetChildCount on.
    if (!c.roots.empty()) {
      EXPECT_EQ(agent.GetTopBehaviour()->GetChildCount(), c.childrenOfTop);
    }
    EXPECT_EQ(agent.IsActive(), c.version >= 4);
  }
}

TEST(AgentRecord, ATreeThatFailsIsDroppedAndTheOthersLoad) {
  TestAgent agent;
  agent.m_xRefusedTypes = {99};
  LoadInto(agent, Kovan_AgentRecord_Write({6, 0, {Tree(1, 1), Tree(7, 1, {Tree(99, 1)})}}));
  EXPECT_EQ(RootTypes(agent), (std::vector<int32_t>{1}));
  // Types 1 and 7 are created; 99 is refused before it is counted. Type 7 is then destroyed for
  // its missing child, so 2 created equals 1 destroyed plus 1.
  EXPECT_EQ(agent.m_iCreated, agent.m_iDestroyed + 1);  // the partial tree went
}

TEST(AgentRecord, SavedAgentLoadsBackWithItsTimedUpdate) {
  TestAgent saved;
  saved.Activate();
  saved.PushBehaviour(1, nullptr)->AddChild(saved.CreateBehaviour(4, nullptr));
  // This push pauses root 1, which gives the record a paused root to bring back.
  saved.PushBehaviour(2, nullptr);
  Kovan_BufferStream stream(256);
  saved.Save(stream);
  // Tell is the number of bytes written, so the copy ends where the record does.
  const Kovan_Bytes record(stream.GetData(), stream.GetData() + stream.Tell());

  TestAgent loaded;
  LoadInto(loaded, record);
  EXPECT_EQ(RootTypes(loaded), (std::vector<int32_t>{2, 1}));
  EXPECT_EQ(loaded.GetFlags(), saved.GetFlags());
  EXPECT_NE(loaded.GetTimedUpdateHandle(), -1);
  // The handle isn't carried over from the saved agent: both are active at once, and each has its
  // own task.
  EXPECT_NE(loaded.GetTimedUpdateHandle(), saved.GetTimedUpdateHandle());
  EXPECT_TRUE(loaded.GetTopBehaviour()->GetNextRoot()->HasFlags(kZellBehaviourPaused));
  // No fixture does this here, so both agents are deactivated by hand before they go.
  saved.Deactivate();
  loaded.Deactivate();
}

}  // namespace
