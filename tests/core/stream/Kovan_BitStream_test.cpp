// Bit packing most significant bit first, byte for byte, and the reader's over-read rule.
#include "engine/core/stream/Kovan_BitReader.h"
#include "engine/core/stream/Kovan_BitWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
using Field = std::pair<uint32_t, uint32_t>;  // value, bit count

// Fields to write in order, the bytes they must produce, and the bit position afterwards. The last
// byte is filled up with zero bits.
struct LayoutCase {
  const char* name;
  std::vector<Field> fields;
  Bytes expected;
  uint64_t bits;
};

class BitLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(BitLayout, WriterPacksAndReaderUnpacks) {
  const auto& param = GetParam();
  Kovan_BitWriter writer;
  // Eight bytes are enough for the longest layout, which has 35 bits and takes 5 bytes.
  ASSERT_TRUE(writer.Create(8));
  for (const auto& [value, count] : param.fields) ASSERT_TRUE(writer.WriteBits(value, count));
  size_t used = 0;
  const uint8_t* data = writer.GetData(&used);
  EXPECT_EQ(Bytes(data, data + used), param.expected);
  EXPECT_EQ(writer.GetBitPosition(), param.bits);

  Kovan_BitReader reader;
  reader.Init(data, used);
  for (const auto& [value, count] : param.fields) {
    // Shifting a 32-bit value by 32 is undefined in C++, so the full width needs its own mask. A
    // count of 0 gives mask 0, matching a read that returns 0.
    const uint32_t mask = count == 32 ? 0xFFFFFFFFu : (1u << count) - 1;
    EXPECT_EQ(reader.ReadBits(count), value & mask);
  }
}

// MixedWidths traced: 1, then 101, then 10101011 make 1101 1010 1011, which is DA B0 after
// padding. UnalignedWord puts 001 before 32 ones, so the first byte is 0011 1111 and three ones
// spill into a fifth byte, E0.
const LayoutCase kLayouts[] = {
    {"MixedWidths", {{1, 1}, {5, 3}, {0xAB, 8}}, {0xDA, 0xB0}, 12},
    {"ZeroByte", {{0, 8}}, {0x00}, 8},
    {"FullWord", {{0x12345678u, 32}}, {0x12, 0x34, 0x56, 0x78}, 32},
    {"WordWithZeroLowBytes", {{0xFF000000u, 32}, {1, 1}}, {0xFF, 0, 0, 0, 0x80}, 33},
    {"UnalignedWord", {{1, 3}, {0xFFFFFFFFu, 32}}, {0x3F, 0xFF, 0xFF, 0xFF, 0xE0}, 35},
    {"HighBitsOfValueIgnored", {{0xFFFFFFF2u, 4}}, {0x20}, 4},
    {"NothingForCountZero", {{0xFF, 0}, {1, 1}}, {0x80}, 1},
};

INSTANTIATE_TEST_SUITE_P(Layouts, BitLayout, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BitWriter, RefusesWritesBeyondItsCapacity) {
  Kovan_BitWriter writer;
  ASSERT_TRUE(writer.Create(2));
  EXPECT_TRUE(writer.WriteBits(0x3FF, 10));
  // 10 + 7 bits exceed the 16 available. The refused write must leave the position alone,
  // otherwise the 6 bits that follow would not fit exactly.
  EXPECT_FALSE(writer.WriteBits(0x7F, 7));
  EXPECT_FALSE(writer.WriteBits(1, 33));
  EXPECT_TRUE(writer.WriteBits(0x3F, 6));
  EXPECT_EQ(writer.GetBitPosition(), 16u);
  EXPECT_FALSE(writer.SetByte(2, 1));
  EXPECT_FALSE(writer.SetLength(3));
}

TEST(BitWriter, RawBytesThenBitsAfterThem) {
  Kovan_BitWriter writer;
  ASSERT_TRUE(writer.Create(4));
  EXPECT_TRUE(writer.SetByte(0, 0x12));
  EXPECT_TRUE(writer.SetByte(1, 0x34));
  // SetByte only stores; it is the length that moves the write position, here to bit 16, so that
  // the next four bits 0101 start the third byte as 0x50.
  EXPECT_TRUE(writer.SetLength(2));
  EXPECT_EQ(writer.GetByteLength(), 2u);
  EXPECT_TRUE(writer.WriteBits(0x5, 4));
  size_t used = 0;
  const uint8_t* data = writer.GetData(&used);
  EXPECT_EQ(Bytes(data, data + used), (Bytes{0x12, 0x34, 0x50}));
  writer.Clear();
  EXPECT_EQ(writer.GetBitPosition(), 0u);
  // Clearing also zeroes the stored bytes: byte 0 held 0x12 before.
  EXPECT_EQ(writer.GetData(&used)[0], 0u);
  writer.Free();
  EXPECT_FALSE(writer.WriteBits(1, 1));
}

TEST(BitReader, OverReadDrainsTheReader) {
  const uint8_t bytes[2] = {0xDA, 0xB0};
  Kovan_BitReader reader;
  reader.Init(bytes, 2);
  EXPECT_EQ(reader.ReadBits(12), 0xDABu);
  // Only 4 bits are left for a request of 8. The reader gives no partial value; it returns 0 and
  // drops the remaining bits, so later reads also return 0.
  EXPECT_EQ(reader.ReadBits(8), 0u);
  EXPECT_EQ(reader.GetBitsRemaining(), 0u);
  EXPECT_EQ(reader.ReadBits(1), 0u);
}

TEST(BitReader, PeekLeavesTheCursor) {
  const uint8_t bytes[1] = {0xA5};
  Kovan_BitReader reader;
  reader.Init(bytes, 1);
  EXPECT_EQ(reader.PeekBits(4), 0xAu);
  EXPECT_EQ(reader.PeekBits(4), 0xAu);
  EXPECT_EQ(reader.ReadBits(4), 0xAu);
  // The low half of 0xA5 comes next, which shows that the two peeks consumed nothing and the read
  // consumed four bits.
  EXPECT_EQ(reader.ReadBits(4), 0x5u);
  EXPECT_EQ(reader.ReadBits(0), 0u);
  EXPECT_EQ(reader.ReadBits(33), 0u);
}

}  // namespace
