/*
 * Takes the node and bucket pools of the entity lists from before they exist to after their
 * shutdown, when allocation gives null.
 */
#include "engine/world/entity/Kovan_EntityListPools.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(EntityListPools, NodesComeFromThePoolsWhileTheyExist) {
  EXPECT_EQ(Kovan_EntityListPools_AllocNode(), nullptr);
  Kovan_EntityListPools_Trim();  // no pools, no blocks: nothing happens
  Kovan_EntityListPools_Init();
  Kovan_EntityListNode* node = Kovan_EntityListPools_AllocNode();
  Kovan_EntityListBucket* bucket = Kovan_EntityListPools_AllocBucket();
  ASSERT_NE(node, nullptr);
  ASSERT_NE(bucket, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(node) % alignof(Kovan_EntityListNode), 0u);
  node->object = node;
  node->next = nullptr;
  node->flags = 1;
  Kovan_EntityListPools_Trim();  // in use: kept
  // The trim must not return a node still in use to the pool, or it would be handed out twice.
  EXPECT_EQ(Kovan_EntityListPools_AllocNode() != node, true);
  Kovan_EntityListPools_FreeNode(node);
  Kovan_EntityListPools_FreeBucket(bucket);
  // Freeing null is accepted and does nothing.
  Kovan_EntityListPools_FreeNode(nullptr);
  Kovan_EntityListPools_Shutdown();
  EXPECT_FALSE(Kovan_EntityListPools_Exist());
  EXPECT_EQ(Kovan_EntityListPools_AllocBucket(), nullptr);
}

}  // namespace
