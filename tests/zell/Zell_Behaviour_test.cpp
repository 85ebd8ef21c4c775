/*
 * Exercises a behaviour tree whose nodes write the calls they get to one shared log, so a test can
 * compare the exact order of visits. The fixture tests build a four-node tree through the agent,
 * drive it from the root and read the log, the flags or the links afterwards. The record tests
 * start from bytes instead: the writer makes a record, the loader turns it into behaviours, and
 * their flags and shape are compared. The log gathers entries across calls, so it is cleared
 * between steps that are checked apart.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/stream/Kovan_BufferStream.h"
#include "tests/zell/Zell_AgentTestSupport.h"
#include "tools/characters/Kovan_AgentRecordWriter.h"

using namespace zell_test;

namespace {

// A root of type 1 with children 2 and 3; 3 has a child 4.
class BehaviourTreeTest : public ::testing::Test {
 protected:
  // The casts rely on TestAgent making RecordingBehaviour objects. Only the root is held by an
  // owning pointer; the other three go stale once their node is deleted.
  void SetUp() override {
    m_pxRoot.reset(static_cast<RecordingBehaviour*>(m_xAgent.CreateBehaviour(1, nullptr)));
    m_pxSecond = Make(m_pxRoot.get(), 2);
    m_pxThird = Make(m_pxRoot.get(), 3);
    m_pxFourth = Make(m_pxThird, 4);
  }
  RecordingBehaviour* Make(Zell_Behaviour* parent, int32_t type) {
    auto* child = static_cast<RecordingBehaviour*>(m_xAgent.CreateBehaviour(type, nullptr));
    parent->AddChild(child);
    return child;
  }
  // Drops the start entries, so the log compared later begins with the step under test.
  void StartAllQuietly() {
    ASSERT_TRUE(m_pxRoot->StartTree());
    m_xLog.clear();
  }

  Log m_xLog;
  TestAgent m_xAgent{100000, &m_xLog};
  // Declared after the log and the agent, so it is destroyed before them and the tree goes down
  // while both still exist.
  std::unique_ptr<RecordingBehaviour> m_pxRoot;
  RecordingBehaviour* m_pxSecond = nullptr;
  RecordingBehaviour* m_pxThird = nullptr;
  RecordingBehaviour* m_pxFourth = nullptr;
};

TEST_F(BehaviourTreeTest, StartingTriesEveryChildAndAnswersWhetherAllStarted) {
  m_pxSecond->m_bRefuseStart = true;
  EXPECT_FALSE(m_pxRoot->StartTree());
  // Node 2 is logged because it was asked. Its refusal stops neither 3 nor 3's child 4 and only
  // turns the answer to false.
  EXPECT_EQ(m_xLog, (Log{"start 1", "start 2", "start 3", "start 4"}));
  EXPECT_FALSE(m_pxSecond->HasFlags(kZellBehaviourActive));
  EXPECT_TRUE(m_pxThird->HasFlags(kZellBehaviourActive));

  m_xLog.clear();
  EXPECT_TRUE(m_pxRoot->StartTree());  // already active: nothing is visited
  EXPECT_TRUE(m_xLog.empty());
}

TEST_F(BehaviourTreeTest, AParentRefusingToStartLeavesItsChildrenUntouched) {
  m_pxRoot->m_bRefuseStart = true;
  EXPECT_FALSE(m_pxRoot->StartTree());
  EXPECT_EQ(m_xLog, (Log{"start 1"}));
  EXPECT_EQ(m_pxSecond->GetFlags(), 0u);
}

TEST_F(BehaviourTreeTest, ChildrenUpdateBeforeTheirParentAndPausedSubtreesAreSkipped) {
  StartAllQuietly();
  m_pxRoot->UpdateTree(0.1f);
  // Post-order: 4 comes before its parent 3, and the root is last.
  EXPECT_EQ(m_xLog, (Log{"update 2", "update 4", "update 3", "update 1"}));

  m_xLog.clear();
  m_pxThird->PauseTree();
  // Pausing writes log entries of its own, which would otherwise precede the updates.
  m_xLog.clear();
  m_pxRoot->UpdateTree(0.1f);
  EXPECT_EQ(m_xLog, (Log{"update 2", "update 1"}));

  m_xLog.clear();
  m_pxRoot->PauseTree();
  m_pxRoot->UpdateTree(0.1f);
  m_pxRoot->TimedUpdateTree(0.1f);
  // Pausing goes children first too, and both updates add nothing because the root itself is
  // paused.
  EXPECT_EQ(m_xLog, (Log{"pause 2", "pause 1"}));  // 3 was paused already
}

TEST_F(BehaviourTreeTest, AMessageReachesEveryActiveBehaviourOrAnInactiveTreeWhenForced) {
  m_pxSecond->m_xHandled = {50};
  const Kovan_Message message = MessageOf(50);
  EXPECT_FALSE(m_pxRoot->HandleMessageTree(&message, false));
  EXPECT_TRUE(m_xLog.empty());

  EXPECT_TRUE(m_pxRoot->HandleMessageTree(&message, true));
  // Parents come first here, unlike in an update. Node 2 handles 50, yet 3 and 4 still get it, so
  // handling does not end the walk.
  EXPECT_EQ(m_xLog, (Log{"message50 1", "message50 2", "message50 3", "message50 4"}));
}

TEST_F(BehaviourTreeTest, StoppingAPausedTreeResumesItThenStopsChildrenFirst) {
  StartAllQuietly();
  m_pxRoot->PauseTree();
  m_xLog.clear();
  m_pxRoot->StopTree();
  // Resuming runs from the root down and is finished for the whole tree before the first stop;
  // stopping then runs from the leaves up.
  EXPECT_EQ(m_xLog, (Log{"resume 1", "resume 2", "resume 3", "resume 4", "stop 2", "stop 4", "stop 3", "stop 1"}));
  EXPECT_EQ(m_pxRoot->GetFlags() & (kZellBehaviourActive | kZellBehaviourPaused), 0u);
}

TEST_F(BehaviourTreeTest, SearchesGoDepthFirstAndRemovalsUnlinkFromAnyLevel) {
  // With false only direct children are searched, and 4 is a grandchild of the root.
  EXPECT_EQ(m_pxRoot->FindChildByType(4, false), nullptr);
  EXPECT_EQ(m_pxRoot->FindChildByType(4, true), m_pxFourth);
  Zell_Behaviour* second = Make(m_pxSecond, 4);
  EXPECT_EQ(m_pxRoot->FindChildByType(4, true), second);  // 2's children come before 3's

  // Unlinks without deleting, so m_pxFourth stays valid but now belongs to the test, which deletes
  // it below.
  EXPECT_TRUE(m_pxRoot->RemoveChild(m_pxFourth));
  EXPECT_FALSE(m_pxRoot->RemoveChild(m_pxFourth));
  EXPECT_EQ(m_pxThird->GetFirstChild(), nullptr);
  // Detaching hands the node to the caller, hence the owning pointer.
  std::unique_ptr<Zell_Behaviour> detached(m_pxRoot->DetachChildByType(4, true));
  EXPECT_EQ(detached.get(), second);
  delete m_pxFourth;

  EXPECT_TRUE(m_pxRoot->RemoveChildByType(3, true, false));
  EXPECT_EQ(m_pxRoot->GetChildCount(), 1);
  EXPECT_FALSE(m_pxRoot->RemoveChildByType(3, true, false));
}

TEST_F(BehaviourTreeTest, CreatingAChildThatRefusesToStartDestroysIt) {
  // Set after SetUp has built the tree, so it affects only behaviours made from here on.
  m_xAgent.m_fnConfigure = [](RecordingBehaviour& b) { b.m_bRefuseStart = b.GetType() == 9; };
  EXPECT_EQ(m_pxRoot->CreateChild(9, nullptr, true), nullptr);
  EXPECT_EQ(m_xAgent.m_iDestroyed, 1);
  EXPECT_NE(m_pxRoot->CreateChild(9, nullptr, false), nullptr);
  // The fixture's two children plus the unstarted one: the child destroyed above left no link
  // behind.
  EXPECT_EQ(m_pxRoot->GetChildCount(), 3);
}

TEST(BehaviourRecord, EachVersionGivesItsFlags) {
  struct Case {
    uint32_t version;
    uint32_t word;
    uint32_t expected;
  };
  // Differs from the stored words, so each case shows what a load replaces. Versions 2 and 3
  // overwrite the whole word, while version 1 rewrites the low four bits and keeps 0x30.
  const uint32_t before = 0x30 | kZellBehaviourActive;
  const Case cases[] = {
      {3, 0x25, 0x25},                    // stored whole
      {2, 0x06, 0x06},                    // the same
      {1, 27, 0x30 | 0xF},                // bits 0, 1, 3, 4: all four, upper bits kept
      {1, 0x04, 0x30},                    // bit 2 of the old layout meant nothing
      {4, 0xFF, before},                  // nothing read after the version
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    TestAgent agent;
    RecordingBehaviour behaviour(1, &agent, nullptr);
    behaviour.SetFlags(before);
    const Kovan_Bytes record = Kovan_BehaviourRecord_Write(c.version, c.word);
    Kovan_BufferStream stream(record.data(), record.size());
    behaviour.Load(stream);
    EXPECT_EQ(behaviour.GetFlags(), c.expected);
  }
}

struct LoadedTree {
  Zell_Behaviour* root = nullptr;
  // A failed load clears this, and may still return a root that the caller has to destroy.
  bool ok = true;
};

LoadedTree LoadTreeFrom(TestAgent& agent, const Kovan_Bytes& record) {
  Kovan_BufferStream stream(record.data(), record.size());
  LoadedTree result;
  result.root = Zell_Behaviour::LoadTree(&agent, stream, result.ok);
  return result;
}

TEST(BehaviourTreeRecord, ATreeWrittenReadsBackWithItsShapeAndFlags) {
  TestAgent agent;
  // Each level is type, flags, record version, children. Versions 3, 2 and 1 are mixed in one
  // tree, so the version is read per behaviour.
  const Kovan_BehaviourTreeDesc tree{7, 0x21, 3, {{8, 0x1, 3, {}}, {9, 0x3, 2, {{10, 0x5, 1, {}}}}}};
  LoadedTree loaded = LoadTreeFrom(agent, Kovan_BehaviourTree_Write(tree));
  ASSERT_TRUE(loaded.ok);
  ASSERT_NE(loaded.root, nullptr);
  EXPECT_EQ(loaded.root->GetFlags(), 0x21u);
  EXPECT_EQ(loaded.root->GetChildCount(), 2);
  const Zell_Behaviour* deepest = loaded.root->FindChildByType(10, true);
  ASSERT_NE(deepest, nullptr);
  EXPECT_EQ(deepest->GetFlags(), 0x1u);  // version 1: the old bit 2 meant nothing
  Kovan_BufferStream saved(64);
  loaded.root->SaveTree(saved);
  // Tell gives the number of bytes written, so the copy ends where the saved tree ends.
  const Kovan_Bytes again(saved.GetData(), saved.GetData() + saved.Tell());
  LoadedTree reloaded = LoadTreeFrom(agent, again);
  ASSERT_NE(reloaded.root, nullptr);
  EXPECT_EQ(reloaded.root->FindChildByType(10, true)->GetFlags(), deepest->GetFlags());
  agent.DestroyBehaviour(&loaded.root);
  agent.DestroyBehaviour(&reloaded.root);
}

TEST(BehaviourTreeRecord, ABadRecordClearsTheFlagSoNoCallerTakesItForATree) {
  struct Case {
    const char* what;
    Kovan_Bytes record;
    bool partialRoot;
  };
  TestAgent agent;
  agent.m_xRefusedTypes = {99};
  Kovan_ByteWriter manyChildren;
  // Announces 0x40000000 children with no bytes behind the count.
  manyChildren.U32(0).U32(7).U32(0x40000000);
  Kovan_Bytes cut = Kovan_BehaviourTree_Write({7, 1, 3, {{8, 1, 3, {}}}});
  cut.resize(cut.size() - 6);
  Kovan_BehaviourTreeDesc deep{1, 0, 3, {}};
  // Each pass wraps the tree so far in a new parent, which gives the limit plus 3 levels.
  for (int i = 0; i < kZellBehaviourTreeDepthLimit + 2; ++i) deep = Kovan_BehaviourTreeDesc{1, 0, 3, {deep}};
  const Case cases[] = {
      {"not a tree record", Kovan_ByteWriter().U32(1).U32(7).U32(0).Bytes(), false},
      {"a refused type", Kovan_BehaviourTree_Write({99, 0, 3, {}}), false},
      {"a refused child", Kovan_BehaviourTree_Write({7, 0, 3, {{99, 0, 3, {}}}}), true},
      {"more children than bytes", manyChildren.Bytes(), true},
      {"a record ending early", cut, true},
      {"nested past the limit", Kovan_BehaviourTree_Write(deep), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LoadedTree loaded = LoadTreeFrom(agent, c.record);
    EXPECT_FALSE(loaded.ok);
    EXPECT_EQ(loaded.root != nullptr, c.partialRoot);
    if (loaded.root != nullptr) agent.DestroyBehaviour(&loaded.root);
  }
}

}  // namespace
