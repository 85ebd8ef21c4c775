// The shadow block of the entity streams: both versions, and short or failed streams.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/render/deferred/Kovan_ShadowSettingsStream.h"
#include "tools/render/Kovan_LightingChunkWriter.h"

namespace {

std::vector<uint8_t> Written(const Kovan_ShadowSettings& settings) {
  Kovan_BufferStream out(64);
  Kovan_ShadowSettings_Write(out, settings);
  return {out.GetData(), out.GetData() + out.Tell()};
}

TEST(ShadowSettingsStream, RoundTripAndTheOldVersion) {
  const Kovan_ShadowSettings written{0x13, 0.5f, -2.0f, 3.0f};
  std::vector<uint8_t> bytes = Written(written);
  // Version, flags, strength, height offset and softness take 4 bytes each: 5 * 4 = 20.
  ASSERT_EQ(bytes.size(), 20u);
  Kovan_BufferStream in(bytes.data(), bytes.size());
  Kovan_ShadowSettings read;
  ASSERT_TRUE(Kovan_ShadowSettings_Read(in, &read));
  EXPECT_EQ(read.m_uFlags, 0x13u);
  EXPECT_FLOAT_EQ(read.m_fHeightOffset, -2.0f);
  EXPECT_FLOAT_EQ(read.m_fSoftness, 3.0f);
  // Version 0 has no softness: 16 bytes, softness 1.
  std::memset(bytes.data(), 0, 4);
  Kovan_BufferStream old(bytes.data(), 16);
  // `read` still holds softness 3 from the first read, so the 1 expected below shows that the
  // reader sets it itself for version 0.
  ASSERT_TRUE(Kovan_ShadowSettings_Read(old, &read));
  EXPECT_FLOAT_EQ(read.m_fStrength, 0.5f);
  EXPECT_FLOAT_EQ(read.m_fSoftness, 1.0f);
}

TEST(ShadowSettingsStream, ReadsWhatTheToolsWrite) {
  const Kovan_Bytes bytes = Kovan_LightingChunk_ShadowSettings({1, 0x3F, 0.5f, 2.0f, 4.0f});
  Kovan_BufferStream in(bytes.data(), bytes.size());
  Kovan_ShadowSettings read;
  ASSERT_TRUE(Kovan_ShadowSettings_Read(in, &read));
  EXPECT_EQ(read.m_uFlags, 0x3Fu);
  EXPECT_FLOAT_EQ(read.m_fStrength, 0.5f);
  EXPECT_FLOAT_EQ(read.m_fSoftness, 4.0f);
  // Writing the values back also checks the height offset, 2, and the version, which have no
  // expectation of their own.
  EXPECT_EQ(Written(read), bytes);
}

TEST(ShadowSettingsStream, ShortStreamKeepsWhatWasThere) {
  const std::vector<uint8_t> bytes = Written({0x13, 0.5f, -2.0f, 3.0f});
  // The cuts fall inside the version (3), right after it (4), among the values (12), before the
  // softness (16) and one byte short of the end (19). 16 bytes are enough for version 0, but this
  // block is of the later version.
  for (size_t length : {0u, 3u, 4u, 12u, 16u, 19u}) {
    SCOPED_TRACE(length);
    Kovan_BufferStream in(bytes.data(), length);
    // The defaults differ from the stream's 0x13, 0.5 and 3, so a field stored before the read
    // failed would show.
    Kovan_ShadowSettings kept;
    EXPECT_FALSE(Kovan_ShadowSettings_Read(in, &kept));
    EXPECT_EQ(kept.m_uFlags, 5u);
    EXPECT_FLOAT_EQ(kept.m_fStrength, 1.0f);
    EXPECT_FLOAT_EQ(kept.m_fSoftness, 1.0f);
  }
}

}  // namespace
