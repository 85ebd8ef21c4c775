// The particle stores' override tables: both tables of an "APFO" chunk reach their stores
// through the level's loader, a later chunk adds keys and replaces mapped hashes, hash 0
// maps nothing, and a newer version or a count past the body is refused.
#include <gtest/gtest.h>

#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/fx/Kovan_PFX_Overrides.h"
#include "tests/fx/Kovan_FxTestSupport.h"
#include "tools/fx/Kovan_PFXChunkWriter.h"

namespace {

using PFXOverrides = Kovan_FxTest;

uint32_t Found(int32_t store, uint32_t key, uint32_t hash) {
  uint32_t value = 0;
  return Kovan_PFX_FindOverride(store, key, hash, &value) ? value : 0xFFFFFFFFu;
}

TEST_F(PFXOverrides, BothTablesLoadAndALaterChunkReplacesWhatItMapsAgain) {
  Kovan_ChunkWriter chunks;
  Kovan_PFXChunk_AddOverrides(chunks, 0, {{7, {{0x10, 0x11}, {0, 0x99}}}}, {{8, {{0x20, 0x21}}}});
  Kovan_PFXChunk_AddOverrides(chunks, 1, {{7, {{0x10, 0x12}}}, {9, {{0x30, 0x31}}}}, {});
  ASSERT_TRUE(Load(chunks, "overrides.kvr"));
  struct Case {
    int32_t store;
    uint32_t key, hash, value;
  };
  const Case cases[] = {
      {0, 7, 0x10, 0x12},        {0, 9, 0x30, 0x31},       {1, 8, 0x20, 0x21},
      {0, 7, 0, 0xFFFFFFFFu},    {1, 7, 0x10, 0xFFFFFFFFu}, {0, 8, 0x20, 0xFFFFFFFFu},
      {2, 7, 0x10, 0xFFFFFFFFu},
  };
  for (const Case& c : cases) EXPECT_EQ(Found(c.store, c.key, c.hash), c.value) << c.store << " " << c.key;
  EXPECT_EQ(Kovan_PFX_CountOverrideKeys(0), 2);
  Kovan_PFX_ReleaseAllTemplates();
  EXPECT_EQ(Kovan_PFX_CountOverrideKeys(0), 0);
}

TEST_F(PFXOverrides, ANewerVersionOrACountPastTheBodyIsRefused) {
  const Kovan_Bytes body = Kovan_PFXChunk_OverridesBody({{7, {{0x10, 0x11}}}}, {});
  Kovan_BufferStream newer(body.data(), body.size());
  EXPECT_FALSE(Kovan_PFX_ReadOverrides(newer, 2));
  EXPECT_EQ(Kovan_PFX_CountOverrideKeys(0), 0);
  for (const size_t cut : {body.size() - 4, size_t{4}}) {
    Kovan_Bytes shortened(body.begin(), body.begin() + static_cast<std::ptrdiff_t>(cut));
    Kovan_BufferStream stream(shortened.data(), shortened.size());
    EXPECT_FALSE(Kovan_PFX_ReadOverrides(stream, 1)) << cut;
  }
  Kovan_Bytes huge = body;
  huge[0] = 0xFF;
  huge[1] = 0xFF;
  huge[2] = 0xFF;
  Kovan_BufferStream stream(huge.data(), huge.size());
  EXPECT_FALSE(Kovan_PFX_ReadOverrides(stream, 1));
}

}  // namespace
