// The game's behaviour factories and parameter blocks: which kind makes which type, the
// pool's count around what is refused, 3012's instant finish, and the blocks' records in
// every version with the rules applied after reading them.
#include "game/ai/BH_AIFactory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/core/math/Kovan_Random.h"
#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/world/message/Kovan_Message.h"
#include "game/ai/BH_AIAgentHuman.h"
#include "game/ai/BH_AIAgentKinds.h"
#include "game/ai/BH_AIBehaviourPool.h"
#include "game/ai/BH_AIParamsBlocks.h"
#include "game/ai/BH_GamesceneActor.h"
#include "game/ai/BH_GamesceneNode.h"
#include "tools/nav/Kovan_ParamsWriter.h"
#include "zell/agent/Zell_Behaviour.h"

namespace {

// Checks two things the game's AI hands to the framework: behaviours made by an agent's factory,
// and parameter blocks read from records. The fixture's tests make behaviours with CreateBehaviour
// and give them back with DestroyBehaviour, watching the shared pool's count to see whether an
// element was kept. The block tests need no pool: they describe a block in a Kovan_ToolParams,
// write it as bytes, let BH_AIFactory_CreateParams make the block that loads them, and compare
// fields or the bytes saved again. Two of these tests change global state, the random generator
// and the game factory, and reset it as they end.
constexpr uint32_t kFactoryOwner = 104300;

// The pool has to exist before an agent makes a behaviour, with elements large enough for the
// largest type. A failed assertion in SetUp keeps the test body from running without a pool, and
// destroying the pool after each test lets the next one count from 0.
class AIFactoryTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(BH_AIBehaviourPool_Create(BH_AIFactory_GetLargestBehaviourSize())); }
  void TearDown() override { BH_AIBehaviourPool_Destroy(); }
};

TEST_F(AIFactoryTest, EachKindMakesItsOwnTypesAndRefusesTheRestWithoutKeepingAnElement) {
  struct Case {
    int32_t m_iType;
    // The index is the column, not the kind: the row for kBHBehaviourMoveTo is true at 1 and 2, so
    // kinds 2 and 3 make it, and index 4 stands for kind 7.
    bool m_abMade[5];  // kinds 1 to 4, and 7
  };
  // Types whose classes come later (3016, 3026 ...) are refused like
  // those no class exists for (3007, 3013, 3020).
  const Case cases[] = {
      {kBHBehaviourGamesceneActor, {true, true, true, true, true}},
      {kBHBehaviourGamesceneNode, {true, true, true, true, true}},
      {7000, {true, true, true, true, true}},
      {kBHBehaviourMoveTo, {false, true, true, false, false}},
      {kBHBehaviourCombat, {false, false, true, false, false}},
      {kBHBehaviourFinishAtOnce, {false, false, true, false, false}},
      {kBHBehaviourAtNode, {false, false, true, false, false}},
      {kBHBehaviourNodeWatch, {false, false, true, false, false}},
      {kBHBehaviourNavigate, {false, false, true, false, false}},
      {kBHBehaviourSearch, {false, false, true, false, false}},
      {kBHBehaviourCoverCombat, {false, false, true, false, false}},
      {kBHBehaviourSquadLeader, {false, false, true, false, false}},
      {kBHBehaviourSquadMember, {false, false, true, false, false}},
      {kBHBehaviourHoldCover, {false, false, true, false, false}},
      {kBHBehaviourFightFromCover, {false, false, true, false, false}},
      {kBHBehaviourInvestigate, {false, false, true, false, false}},
      {kBHBehaviourIncapacitated, {false, false, true, false, false}},
      {kBHBehaviourHalt, {false, false, true, false, false}},
      {kBHBehaviourDowned, {false, false, true, false, false}},
      {kBHBehaviourPanic, {false, false, true, false, false}},
      {kBHBehaviourPatrolLink, {false, false, true, false, false}},
      {3007, {false, false, false, false, false}},
      {3013, {false, false, false, false, false}},
      {3020, {false, false, false, false, false}},
      {kBHBehaviourAmbientRoot, {false, true, false, false, false}},
      {kBHBehaviourWatchDisturbance, {false, true, false, false, false}},
      {kBHBehaviourFollowPath, {false, true, false, false, false}},
      {kBHBehaviourAvoidThreat, {false, true, false, false, false}},
      {kBHBehaviourWander, {false, true, false, false, false}},
      {kBHBehaviourPathPatrol, {false, false, true, false, false}},
      {kBHBehaviourMountSentryGun, {false, false, true, false, false}},
      {kBHBehaviourUseSentryGun, {false, false, true, false, false}},
      {kBHBehaviourSentryControl, {false, false, false, true, false}},
      {kBHBehaviourSentryGun, {false, false, false, true, false}},
      {kBHBehaviourGroupWatch, {false, false, false, false, true}},
      {100, {false, false, false, false, false}},
  };
  const int32_t kinds[] = {1, 2, 3, 4, 7};
  for (int32_t column = 0; column < 5; ++column) {
    const int32_t kind = kinds[column];
    std::unique_ptr<BH_AIAgent> agent(BH_AIAgent_Make(kind, kFactoryOwner));
    ASSERT_NE(agent, nullptr);
    for (const Case& c : cases) {
      // A null block is accepted here, so whether a behaviour is made depends on the kind and the
      // type alone.
      Zell_Behaviour* behaviour = agent->CreateBehaviour(c.m_iType, nullptr);
      EXPECT_EQ(behaviour != nullptr, c.m_abMade[column]) << "kind " << kind << ", type " << c.m_iType;
      // The row before gave its behaviour back, so the count is 1 for a type that was made and 0
      // for a refused one. A factory that took an element and then refused the type without
      // returning it would show 1 here.
      EXPECT_EQ(BH_AIBehaviourPool_InUse(), behaviour != nullptr ? 1u : 0u) << "kind " << kind << ", type " << c.m_iType;
      if (behaviour != nullptr) {
        EXPECT_EQ(behaviour->GetType(), c.m_iType);
      }
      // This also runs for refused types, so DestroyBehaviour is handed the address of a null
      // pointer in those rows.
      agent->DestroyBehaviour(&behaviour);
    }
  }
}

TEST_F(AIFactoryTest, AFullPoolMakesNothingAndAnElementGivenBackIsTakenAgain) {
  BH_AIAgent_Human agent(kFactoryOwner);
  std::vector<Zell_Behaviour*> made;
  for (uint32_t i = 0; i < kBHAIBehaviourPoolBlocks; ++i) {
    made.push_back(agent.CreateBehaviour(kBHBehaviourCombat, nullptr));
    ASSERT_NE(made.back(), nullptr) << i;
  }
  EXPECT_EQ(agent.CreateBehaviour(kBHBehaviourCombat, nullptr), nullptr) << "the 651st";
  // Another type is refused as well, because all types draw on the same elements rather than on a
  // share of their own.
  EXPECT_EQ(agent.CreateBehaviour(kBHBehaviourNavigate, nullptr), nullptr);
  EXPECT_EQ(BH_AIBehaviourPool_InUse(), kBHAIBehaviourPoolBlocks);
  // The address is saved first, since DestroyBehaviour sets the caller's pointer to null.
  void* freed = made[10];
  agent.DestroyBehaviour(&made[10]);
  EXPECT_EQ(made[10], nullptr);
  // Just one element is free at this point. If the refused type kept it, the next creation would
  // return null.
  EXPECT_EQ(agent.CreateBehaviour(3020, nullptr), nullptr) << "refused: the element stays free";
  // With one free element the new behaviour has to land at the saved address, although its type
  // differs from the one that stood there.
  made[10] = agent.CreateBehaviour(kBHBehaviourNodeWatch, nullptr);
  EXPECT_EQ(static_cast<void*>(made[10]), freed);
  // The loop takes references because DestroyBehaviour needs the address of the stored pointer. It
  // empties the pool before the fixture destroys it.
  for (Zell_Behaviour*& behaviour : made) agent.DestroyBehaviour(&behaviour);
  EXPECT_EQ(BH_AIBehaviourPool_InUse(), 0u);
}

TEST_F(AIFactoryTest, TheUnaskedSoldierTypeFinishesAsItStarts) {
  BH_AIAgent_Human agent(kFactoryOwner);
  agent.Activate();
  Zell_Behaviour* pushed = agent.PushBehaviour(kBHBehaviourFinishAtOnce, nullptr);
  ASSERT_NE(pushed, nullptr);
  // No frame is stepped between the push and this check, so the finish has to come from the push
  // itself. The behaviour can still be read here: finishing does not give its element back at
  // once.
  EXPECT_TRUE(pushed->HasFlags(kZellBehaviourActive | kZellBehaviourFinished));
  agent.Deactivate();
}

// The bytes of a single block's record, without the tree form that Kovan_ParamsWriter_Tree writes
// around blocks.
Kovan_Bytes Written(const Kovan_ToolParams& block) {
  Kovan_ByteWriter out;
  Kovan_ParamsWriter_Record(out, block);
  return out.Bytes();
}

// The block of the kind read from the record, and whether it read the record whole.
std::unique_ptr<Zell_BehaviourParams> Read(int32_t kind, const Kovan_Bytes& record, bool* whole) {
  std::unique_ptr<Zell_BehaviourParams> block(BH_AIFactory_CreateParams(kind, 0));
  Kovan_BufferStream in(static_cast<const void*>(record.data()), record.size());
  // Load is skipped when the factory refuses the kind. A successful Load alone is not enough: the
  // stream must also stand at the record's end, so a version that leaves bytes unread counts as
  // not whole.
  const bool ok = block != nullptr && block->Load(in);
  *whole = ok && in.Tell() == static_cast<int64_t>(record.size());
  return block;
}

TEST(AIParamsBlocks, AtNodeRecordsOfEveryVersionGiveTheirFields) {
  struct Case {
    int32_t m_iVersion;
    bool m_bNodeFields, m_bStance, m_bThreats, m_bAlert;
  };
  // Each row is written from the same description with every field set, and the flags tell which
  // of them arrive. The versions do not simply add fields: 4 gives all four groups, while 5 gives
  // the node fields and none of the other three.
  const Case cases[] = {
      {0, false, true, false, false}, {1, false, true, false, false}, {2, false, true, true, false},
      {3, true, true, true, false},   {4, true, true, true, true},    {5, true, false, false, false},
  };
  for (const Case& c : cases) {
    Kovan_ToolParams desc;
    desc.m_iKind = kBHParamsAtNode;
    desc.m_iVersion = c.m_iVersion;
    desc.m_bWait = true;
    desc.m_uSequenceId = 12;
    desc.m_fMinimumTime = 2.0f;
    desc.m_bUseStance11 = desc.m_bIgnoreThreats = desc.m_bSetAlertLevel = true;
    desc.m_iAlertLevel = 2;
    bool whole = false;
    const auto block = Read(kBHParamsAtNode, Written(desc), &whole);
    // This has to hold before the cast below, because Read may return null when the record was not
    // read whole.
    ASSERT_TRUE(whole) << c.m_iVersion;
    const auto& atNode = static_cast<const BH_AtNodeParams&>(*block);
    EXPECT_EQ(atNode.m_bWait, c.m_bNodeFields) << c.m_iVersion;
    // Where the version has no node fields the id keeps its default: version 2 gives 0xFFFFFFFF,
    // version 3 gives the 12 that was written.
    EXPECT_EQ(atNode.m_uSequenceId, c.m_bNodeFields ? 12u : 0xFFFFFFFFu) << c.m_iVersion;
    EXPECT_EQ(atNode.m_bUseStance11, c.m_bStance) << c.m_iVersion;
    EXPECT_EQ(atNode.m_bIgnoreThreats, c.m_bThreats) << c.m_iVersion;
    EXPECT_EQ(atNode.m_bSetAlertLevel, c.m_bAlert) << c.m_iVersion;
    EXPECT_EQ(atNode.m_iAlertLevel, c.m_bAlert ? 2 : 0) << c.m_iVersion;
  }
}

TEST(AIParamsBlocks, CombatLinkRecordsOfEveryVersionAndTheAnimatedModesRule) {
  struct Case {
    int32_t m_iVersion;
    int32_t m_iMode;
    bool m_bThreats, m_bPosture;
    int32_t m_iGait, m_iAlertLevel;
  };
  // The gait of 2 arrives from version 4 on and the alert level of 1 only in version 5; older
  // records leave both at 0. The two flags follow the mode instead: versions 4 and 5 each appear
  // with mode 1 and mode 0 and give opposite flags.
  const Case cases[] = {
      {5, 1, false, true, 2, 1}, {4, 1, false, true, 2, 0}, {5, 0, true, false, 2, 1},
      {4, 0, true, false, 2, 0}, {3, 0, true, false, 0, 0}, {1, 0, true, false, 0, 0},
  };
  for (const Case& c : cases) {
    Kovan_ToolParams desc;
    desc.m_iKind = kBHParamsCombatLink;
    desc.m_iVersion = c.m_iVersion;
    desc.m_iMovementMode = c.m_iMode;
    // These two values are the reverse of what mode 0 ends with. Mode 1 keeps them as written,
    // false and true, while mode 0 yields true and false, so the rule applied after reading shows.
    desc.m_bIgnoreThreats = false;
    desc.m_bAlertPosture = true;
    desc.m_iGait = 2;
    desc.m_bSetAlertLevel = true;
    desc.m_iAlertLevel = 1;
    bool whole = false;
    const auto block = Read(kBHParamsCombatLink, Written(desc), &whole);
    ASSERT_TRUE(whole) << c.m_iVersion;
    const auto& link = static_cast<const BH_CombatLinkParams&>(*block);
    EXPECT_EQ(link.m_iMovementMode, c.m_iMode) << c.m_iVersion;
    EXPECT_EQ(link.m_bIgnoreThreats, c.m_bThreats) << c.m_iVersion << " mode " << c.m_iMode;
    EXPECT_EQ(link.m_bAlertPosture, c.m_bPosture) << c.m_iVersion << " mode " << c.m_iMode;
    EXPECT_EQ(link.m_iGait, c.m_iGait) << c.m_iVersion;
    EXPECT_EQ(link.m_iAlertLevel, c.m_iAlertLevel) << c.m_iVersion;
  }
}

TEST(AIParamsBlocks, BlocksSaveWhatTheyReadAndAnswerForTheirKinds) {
  Kovan_ToolParams atNode, watch, patrol, combat;
  atNode.m_iKind = kBHParamsAtNode;
  atNode.m_iVersion = 4;
  atNode.m_bIgnoreThreats = true;
  atNode.m_fMaximumTime = 3.0f;
  watch.m_iKind = kBHParamsNodeWatch;
  watch.m_iExitCondition = 3;
  patrol.m_iKind = kBHParamsPatrolLink;
  patrol.m_iMovementMode = 1;
  patrol.m_uAnimationSet = 7;
  combat.m_iKind = kBHParamsCombatLink;
  combat.m_iVersion = 5;
  combat.m_iMovementMode = 2;
  struct Case {
    const Kovan_ToolParams& m_xDesc;
    std::vector<int32_t> m_aiIsA;
  };
  // The node blocks answer for their own kind and for kZellParamsNode. The link blocks answer for
  // their own kind only, not for kZellParamsLink, and no block here answers for kZellParamsBase.
  const Case cases[] = {{atNode, {kBHParamsAtNode, kZellParamsNode}},
                        {watch, {kBHParamsNodeWatch, kZellParamsNode}},
                        {patrol, {kBHParamsPatrolLink}},
                        {combat, {kBHParamsCombatLink}}};
  for (const Case& c : cases) {
    const int32_t kind = c.m_xDesc.m_iKind;
    const Kovan_Bytes record = Written(c.m_xDesc);
    bool whole = false;
    const auto block = Read(kind, record, &whole);
    ASSERT_TRUE(whole) << kind;
    Kovan_BufferStream out(256);
    block->Save(out);
    // Tell gives the number of bytes saved, which bounds the comparison. The first block was read
    // at version 4 although version 5 exists, and it has to come out as version 4 again.
    EXPECT_EQ(Kovan_Bytes(out.GetData(), out.GetData() + out.Tell()), record) << kind;
    for (int32_t asked : {kZellParamsBase, kZellParamsNode, kZellParamsLink, kBHParamsAtNode, kBHParamsNodeWatch,
                          kBHParamsPatrolLink, kBHParamsCombatLink}) {
      const bool expected = std::find(c.m_aiIsA.begin(), c.m_aiIsA.end(), asked) != c.m_aiIsA.end();
      EXPECT_EQ(block->IsA(asked), expected) << kind << " asked " << asked;
    }
  }
  // The factory makes no plain node block, even though two of its own blocks answer for that kind.
  EXPECT_EQ(BH_AIFactory_CreateParams(kZellParamsNode, 0), nullptr);
  EXPECT_EQ(BH_AIFactory_CreateParams(1004, 0), nullptr);
}

TEST(AIParamsBlocks, ShortRecordsAreRefused) {
  Kovan_ToolParams desc;
  desc.m_iKind = kBHParamsCombatLink;
  desc.m_iVersion = 5;
  Kovan_Bytes record = Written(desc);
  record.pop_back();
  // It starts as true so that the false checked below must come from Read. Read writes it on each
  // call, so the second check does not rest on the first.
  bool whole = true;
  Read(kBHParamsCombatLink, record, &whole);
  EXPECT_FALSE(whole);
  desc.m_iKind = kBHParamsPatrolLink;
  record = Written(desc);
  record.resize(6);
  Read(kBHParamsPatrolLink, record, &whole);
  EXPECT_FALSE(whole);
}

TEST(AIParamsBlocks, TheNodeBlocksTakeMessage67AndTheLinkBlocksNone) {
  uint8_t payload[28] = {};
  payload[0] = 0x1 | 0x8;  // stop at node, minimum wait
  payload[8] = 1;
  const float wait = 4.0f;
  // The minimum time stands at bytes 20 to 23. memcpy puts the float into the byte array without
  // any demand on alignment. The bytes after it stay zero, and the maximum time is expected to
  // stay 0.
  std::memcpy(payload + 20, &wait, sizeof(wait));
  Kovan_Message message{};
  message.m_uId = kZellMessageSetNodeParams;
  message.m_pPayload = payload;
  message.m_uLength = sizeof(payload);
  for (int32_t kind : {kBHParamsAtNode, kBHParamsNodeWatch, kBHParamsPatrolLink, kBHParamsCombatLink}) {
    std::unique_ptr<Zell_BehaviourParams> block(BH_AIFactory_CreateParams(kind, 0));
    const bool node = kind == kBHParamsAtNode || kind == kBHParamsNodeWatch;
    EXPECT_EQ(block->HandleMessage(message), node) << kind;
    // The link blocks leave here, since they are not Zell_GS2NodeParams and the cast below would
    // be invalid for them.
    if (!node) continue;
    const auto& fields = static_cast<const Zell_GS2NodeParams&>(*block);
    EXPECT_TRUE(fields.m_bWait) << kind;
    EXPECT_EQ(fields.m_fMinimumTime, 4.0f) << kind;
    EXPECT_EQ(fields.m_fMaximumTime, 0.0f) << kind;
  }
}

TEST(AIParamsBlocks, AWaitIsDrawnOnceBetweenItsBoundsEvenReversed) {
  Kovan_Random_ResetGlobal();
  // A fixed seed makes the 64 draws below the same in each run.
  Kovan_Random_Global().Seed(90);
  BH_AtNodeParams block(kBHBehaviourAtNode);
  BH_GamesceneStay stay;
  // Equal bounds leave one possible result, so the timer can be compared exactly.
  block.m_fMinimumTime = block.m_fMaximumTime = 2.0f;
  stay.Take(block);
  EXPECT_EQ(stay.m_fTimer, 2.0f);
  block.m_fMinimumTime = 5.0f;
  block.m_fMaximumTime = 1.0f;
  for (int i = 0; i < 64; ++i) {
    // A copy, not a reference, keeps the generator's state from before the draw.
    const Kovan_Random before = Kovan_Random_Global();
    stay.Take(block);
    // The range is open at 1 and closed at 5. That fits a draw which starts at the minimum and
    // moves towards the maximum by a fraction below 1: 0 gives 5, 0.5 gives 3, and 1 is not
    // reached.
    EXPECT_GT(stay.m_fTimer, 1.0f);
    EXPECT_LE(stay.m_fTimer, 5.0f);
    Kovan_Random once = before;
    once.Step();
    // The copy stepped once must match the global generator. Taking no draw, or two, would leave
    // the generator at another step.
    EXPECT_EQ(Kovan_Random_Global().GetS0(), once.GetS0()) << "one draw";
  }
  // The generator is global, so the seeded state would otherwise carry over into later tests.
  Kovan_Random_ResetGlobal();
}

}  // namespace

namespace {

TEST(AIParamsBlocks, ATreeOfTheGamesBlocksIsReadThroughTheFrameworksReaderAndSavedTheSame) {
  // Zell_Params_LoadTree takes no factory argument, so the game's factory is installed globally
  // for the reader to make these kinds, and removed again at the end.
  Zell_Params_SetGameFactory(BH_AIFactory_CreateParams);
  Kovan_ToolParams root;
  for (int32_t kind : {kBHParamsAtNode, kBHParamsNodeWatch, kBHParamsPatrolLink, kBHParamsCombatLink}) {
    Kovan_ToolParams child;
    child.m_iKind = kind;
    child.m_iType = kBHBehaviourAtNode;
    child.m_iVersion = kind == kBHParamsAtNode ? 4 : 5;
    // Mode 1 matters for the combat link child: mode 0 would change its two flags after reading,
    // and the saved bytes could then differ from those written.
    child.m_iMovementMode = 1;
    root.m_axChildren.push_back(child);
  }
  Kovan_ByteWriter tree;
  Kovan_ParamsWriter_Tree(tree, &root);
  Kovan_BufferStream in(static_cast<const void*>(tree.Bytes().data()), tree.Bytes().size());
  bool ok = true;
  std::unique_ptr<Zell_BehaviourParams> block(Zell_Params_LoadTree(in, &ok));
  ASSERT_TRUE(ok);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->GetChildCount(), 4);
  Kovan_BufferStream out(1024);
  Zell_Params_SaveTree(block.get(), out);
  // Equal bytes show that the order of the children and the fields of each survive the round trip,
  // not just their number.
  EXPECT_EQ(Kovan_Bytes(out.GetData(), out.GetData() + out.Tell()), tree.Bytes());
  Zell_Params_SetGameFactory(nullptr);
}

}  // namespace
