// The game agents' behaviour pool: behaviours take its blocks and give them back, a full
// pool makes none, and a pool freed while behaviours stand in it lasts until the last is
// given back; without a pool behaviours come from the heap.
#include <gtest/gtest.h>

#include "game/ai/BH_AIAgent.h"
#include "game/ai/BH_AIBehaviourPool.h"
#include "game/ai/BH_AIFactory.h"
#include "game/ai/BH_Behaviour_NextLink.h"
#include "game/ai/BH_GamesceneActor.h"
#include "game/ai/BH_GamesceneLink.h"
#include "game/ai/BH_GamesceneNode.h"
#include "zell/agent/Zell_Behaviour.h"

namespace {

constexpr uint32_t kOwner = 104210;

class AIBehaviourPoolTest : public ::testing::Test {
 protected:
  // The pool is reached through free functions and shared between tests, so each test frees it;
  // the heap test starts by asserting that none exists.
  void TearDown() override { BH_AIBehaviourPool_Destroy(); }
  BH_AIAgent m_xAgent{kOwner};
};

TEST_F(AIBehaviourPoolTest, BehavioursTakeBlocksUntilThePoolIsFullAndGiveThemBack) {
  // Blocks of the largest behaviour's size leave the number of blocks, here two, as the limit.
  ASSERT_TRUE(BH_AIBehaviourPool_Create(BH_AIFactory_GetLargestBehaviourSize(), 2));
  Zell_Behaviour* first = m_xAgent.CreateBehaviour(kBHBehaviourGamesceneActor, nullptr);
  Zell_Behaviour* second = m_xAgent.CreateBehaviour(kBHBehaviourGamesceneNode, nullptr);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first->GetType(), kBHBehaviourGamesceneActor);
  EXPECT_EQ(BH_AIBehaviourPool_InUse(), 2u);
  EXPECT_EQ(m_xAgent.CreateBehaviour(kBHBehaviourGamesceneNode, nullptr), nullptr) << "the pool is full";
  // DestroyBehaviour sets the pointer to null, so the address is kept first; it is only compared,
  // never followed.
  void* freed = first;
  m_xAgent.DestroyBehaviour(&first);
  EXPECT_EQ(first, nullptr);
  EXPECT_EQ(BH_AIBehaviourPool_InUse(), 1u);
  // The second behaviour still holds the other block, so the freed one is the only choice, and a
  // behaviour of another type may take it.
  Zell_Behaviour* again = m_xAgent.CreateBehaviour(kBHBehaviourNextLink, nullptr);
  EXPECT_EQ(static_cast<void*>(again), freed) << "the block given back is taken again";
  m_xAgent.DestroyBehaviour(&again);
  m_xAgent.DestroyBehaviour(&second);
  EXPECT_EQ(BH_AIBehaviourPool_InUse(), 0u);
}

TEST_F(AIBehaviourPoolTest, BlocksSmallerThanABehaviourMakeNone) {
  ASSERT_TRUE(BH_AIBehaviourPool_Create(sizeof(Zell_Behaviour), 4));
  // Four blocks are free, so the null comes from the size: a block as large as the base class
  // can't hold this behaviour.
  EXPECT_EQ(BH_AIBehaviourPool_Take(sizeof(BH_GamesceneActor)), nullptr);
  EXPECT_EQ(BH_AIBehaviourPool_InUse(), 0u);
}

TEST_F(AIBehaviourPoolTest, AFreedPoolLastsUntilItsLastBehaviourIsGivenBack) {
  ASSERT_TRUE(BH_AIBehaviourPool_Create(BH_AIFactory_GetLargestBehaviourSize(), 2));
  Zell_Behaviour* standing = m_xAgent.CreateBehaviour(kBHBehaviourGamesceneNode, nullptr);
  ASSERT_NE(standing, nullptr);
  // One block is still in use, so this call can't end the pool yet; DestroyBehaviour below gives
  // back the last block and the pool ends with it.
  BH_AIBehaviourPool_Destroy();
  EXPECT_TRUE(BH_AIBehaviourPool_Exists()) << "a behaviour still stands in it";
  m_xAgent.DestroyBehaviour(&standing);
  EXPECT_FALSE(BH_AIBehaviourPool_Exists());
}

TEST_F(AIBehaviourPoolTest, WithoutAPoolBehavioursComeFromTheHeap) {
  ASSERT_FALSE(BH_AIBehaviourPool_Exists());
  Zell_Behaviour* behaviour = m_xAgent.CreateBehaviour(kBHBehaviourGamesceneLink, nullptr);
  ASSERT_NE(behaviour, nullptr);
  EXPECT_EQ(behaviour->GetType(), kBHBehaviourGamesceneLink);
  // The same method takes back heap behaviours and pool blocks, so the caller need not know where
  // one came from.
  m_xAgent.DestroyBehaviour(&behaviour);
  EXPECT_EQ(BH_AIBehaviourPool_InUse(), 0u);
}

}  // namespace
