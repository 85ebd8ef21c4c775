// The environment batch queries and the water list, over batches placed in the
// environment geometry as the level loader leaves them.

#include <gtest/gtest.h>

#include <bit>

#include "engine/render/Kovan_RenderMaterial.h"
#include "engine/render/lighting/Kovan_PC_EnvBatches.h"
#include "engine/render/lighting/Kovan_PC_EnvVisibility.h"
#include "engine/render/lighting/Kovan_PC_EnvironmentGeometry.h"
#include "engine/render/lighting/Kovan_PC_FlatEnvironment.h"

namespace {

// Checks the queries on environment batches and the limit of the water list, using two batches
// written straight into the shared environment geometry. The fixture creates both materials, then
// fills each batch's words with material hashes, a cell number and six bounds. Geometry, materials
// and water list are global state, so tear-down empties all three for the next test.
constexpr uint32_t kFirst = 0x1234;
constexpr uint32_t kSecond = 0x5678;

class EnvBatchesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Kovan_RenderMaterial_Clear(true);
    Kovan_RenderMaterial_Create(kFirst);
    Kovan_RenderMaterial_Create(kSecond);
    Kovan_PC_EnvironmentGeometry& g = Kovan_PC_GetEnvironmentGeometry();
    for (uint32_t i = 0; i < 2; ++i) {
      Kovan_PC_EnvironmentBatch batch;
      batch.m_auWords[kKovanEnvBatchMaterialWord] = kFirst;
      // Batch 0 has no second material, cell 7 and bounds 0 to 5; batch 1 has kSecond, cell 8 and
      // bounds 10 to 15.
      batch.m_auWords[kKovanEnvBatchSecondMaterialWord] = i == 0 ? 0 : kSecond;
      batch.m_auWords[kKovanEnvBatchModuleWord] = 7 + i;
      // The records hold 32-bit words, so each float is stored by its bits; a plain conversion
      // would store the integer 10 instead of 10.0f.
      for (uint32_t b = 0; b < 6; ++b)
        batch.m_auWords[kKovanEnvBatchBoundsWord + b] = std::bit_cast<uint32_t>(static_cast<float>(b + 10 * i));
      g.m_axBatches.push_back(batch);
    }
    Kovan_PC_Env_ClearWater();
  }
  void TearDown() override {
    Kovan_PC_Env_ClearWater();
    Kovan_PC_GetEnvironmentGeometry().m_axBatches.clear();
    Kovan_RenderMaterial_Clear(true);
  }
};

TEST_F(EnvBatchesTest, QueriesReadTheBatchRecords) {
  EXPECT_EQ(Kovan_PC_Env_GetBatchCount(), 2u);
  float bounds[6];
  ASSERT_TRUE(Kovan_PC_Env_GetBatchBounds(1, bounds));
  EXPECT_FLOAT_EQ(bounds[0], 10.0f);
  EXPECT_FLOAT_EQ(bounds[5], 15.0f);
  // Index 2 equals the count and so is the first out of range: the bounds query reports it with
  // false, the cell query with 0.
  EXPECT_FALSE(Kovan_PC_Env_GetBatchBounds(2, bounds));
  EXPECT_EQ(Kovan_PC_Env_GetBatchCell(1), 8u);
  EXPECT_EQ(Kovan_PC_Env_GetBatchCell(2), 0u);
  EXPECT_EQ(Kovan_PC_Env_GetBatchMaterial(0, 0), Kovan_RenderMaterial_Find(kFirst, false));
  // A batch of one material has no second layer; the second batch's is its own material.
  EXPECT_EQ(Kovan_PC_Env_GetBatchMaterial(0, 1), nullptr);
  EXPECT_EQ(Kovan_PC_Env_GetBatchMaterial(1, 1)->m_uNameHash, kSecond);
  EXPECT_EQ(Kovan_PC_Env_GetBatchMaterial(1, 2), nullptr);
  EXPECT_EQ(Kovan_PC_Env_GetBatchMaterial(5, 0), nullptr);
  Kovan_PC_Env_PrefetchBatch(1);
  Kovan_PC_Env_PrefetchBatch(9);  // past the count: nothing
}

TEST_F(EnvBatchesTest, TheWaterListDropsThe129thBatchOfAFrame) {
  // The two batches alternate, so the list accepts repeats and its limit counts entries, not
  // distinct batches. Entry 127 is odd and therefore holds batch 1.
  for (uint32_t i = 0; i < kKovanEnvWaterCapacity; ++i) EXPECT_TRUE(Kovan_PC_Env_QueueWater(i % 2));
  EXPECT_FALSE(Kovan_PC_Env_QueueWater(1));
  EXPECT_EQ(Kovan_PC_Env_GetWaterCount(), kKovanEnvWaterCapacity);
  EXPECT_EQ(Kovan_PC_Env_GetWaterBatch(127), 1u);
  // The next frame's opaque pass starts the list again.
  Kovan_PC_Env_RenderLit(false);
  EXPECT_EQ(Kovan_PC_Env_GetWaterCount(), 0u);
  EXPECT_TRUE(Kovan_PC_Env_QueueWater(0));
}

}  // namespace
