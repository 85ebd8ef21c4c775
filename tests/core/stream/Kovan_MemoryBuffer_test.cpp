// The fixed and growable memory buffers behind level state snapshots.
#include "engine/core/stream/Kovan_FixedMemoryBuffer.h"
#include "engine/core/stream/Kovan_GrowableMemoryBuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr size_t kSnapshotSize = 3145728;

// Copies by length because a body may follow the header directly with no terminator between them.
// It reads the full header size whatever GetSize() says, so the buffer must hold at least that
// many bytes.
std::string HeaderOf(const Kovan_FixedMemoryBuffer& buffer) {
  return std::string(reinterpret_cast<const char*>(buffer.GetData()), kKovanMemoryBufferHeaderSize);
}

TEST(FixedMemoryBuffer, StartsWithTheHeaderAndBeginWriteChoosesIt) {
  Kovan_FixedMemoryBuffer buffer(kSnapshotSize);
  EXPECT_EQ(buffer.GetSize(), 8u);
  EXPECT_EQ(HeaderOf(buffer), "Kovan   ");
  EXPECT_EQ(reinterpret_cast<uintptr_t>(buffer.GetData()) % 16, 0u);
  buffer.BeginWrite(false);
  EXPECT_EQ(buffer.GetSize(), 0u);
  buffer.BeginWrite(true);
  EXPECT_EQ(buffer.GetSize(), 8u);
  // Too small for the header: it starts empty.
  EXPECT_EQ(Kovan_FixedMemoryBuffer(7).GetSize(), 0u);
}

TEST(FixedMemoryBuffer, HeaderBodyAndEndMarkerAreAllReadable) {
  Kovan_FixedMemoryBuffer buffer(kSnapshotSize);
  buffer.BeginWrite(true);
  const std::vector<uint8_t> body(100, 0x42);
  ASSERT_TRUE(buffer.Write(body.data(), body.size()));
  ASSERT_TRUE(buffer.WriteEndMarker());
  // 8 header bytes, 100 body bytes and a 16-byte end marker.
  EXPECT_EQ(buffer.GetSize(), 124u);
  buffer.BeginRead();
  std::vector<uint8_t> out(200, 0xCD);
  // Asking for 200 bytes delivers the 124 there are. Index 8 is the first body byte after the
  // header, 123 the last byte of the marker, and 124 still has its 0xCD fill, so the read stopped
  // exactly there.
  EXPECT_EQ(buffer.Read(out.data(), out.size()), 124u);
  EXPECT_EQ(buffer.GetReadPosition(), 124u);
  EXPECT_EQ(out[8], 0x42);
  EXPECT_EQ(out[123], 0u);
  EXPECT_EQ(out[124], 0xCD);
  EXPECT_EQ(buffer.Read(out.data(), 1), 0u);
}

TEST(FixedMemoryBuffer, WriteThatDoesNotFitWritesNothing) {
  Kovan_FixedMemoryBuffer buffer(20);
  const uint8_t bytes[16] = {1, 2, 3};
  // The header takes 8 of the 20 bytes, which leaves 12. A write of 13 is refused whole, with no
  // partial copy, and one of 12 fills the buffer.
  EXPECT_FALSE(buffer.Write(bytes, 13));
  EXPECT_EQ(buffer.GetSize(), 8u);
  EXPECT_TRUE(buffer.Write(bytes, 12));
  EXPECT_EQ(buffer.GetFreeCapacity(), 0u);
  EXPECT_EQ(buffer.Reserve(1), nullptr);
  // A full buffer still grants a reservation of zero bytes, so a null result stands for failure
  // and not for an empty request.
  EXPECT_NE(buffer.Reserve(0), nullptr);
}

TEST(FixedMemoryBuffer, PatchesOnlyWrittenBytes) {
  Kovan_FixedMemoryBuffer buffer(64);
  // Offset 6 plus 2 bytes ends at 8, the written size, so this replaces the header's last two
  // spaces. One byte more is refused below although the capacity is 64.
  EXPECT_TRUE(buffer.WriteAt("ab", 2, 6));
  EXPECT_EQ(HeaderOf(buffer), "Kovan ab");
  EXPECT_FALSE(buffer.WriteAt("abc", 3, 6));
  // SIZE_MAX + 1 wraps to 0, so a bounds check on the plain sum of offset and size would let this
  // through.
  EXPECT_FALSE(buffer.WriteAt("a", 1, SIZE_MAX));
}

TEST(FixedMemoryBuffer, SkipIsCutToTheReadableBytes) {
  Kovan_FixedMemoryBuffer buffer(64);
  buffer.BeginRead();
  EXPECT_EQ(buffer.Skip(5), 5u);
  EXPECT_EQ(buffer.Skip(100), 3u);
  EXPECT_EQ(buffer.GetReadPosition(), 8u);
  // Bytes written after BeginRead become readable at the next BeginRead only.
  buffer.Write("xyz", 3);
  EXPECT_EQ(buffer.Skip(1), 0u);
}

// The header and ten bytes make 18, which stays within the starting capacity. Adding 200000 makes
// 200018, and the next power of two that holds it is 262144.
TEST(GrowableMemoryBuffer, GrowsToPowersOfTwoFromTheMinimum) {
  Kovan_GrowableMemoryBuffer buffer(131072);
  EXPECT_EQ(HeaderOf(buffer), "Kovan   ");
  const std::vector<uint8_t> ten(10, 1);
  ASSERT_TRUE(buffer.Write(ten.data(), ten.size()));
  EXPECT_EQ(buffer.GetCapacity(), 131072u);
  const std::vector<uint8_t> more(200000, 2);
  ASSERT_TRUE(buffer.Write(more.data(), more.size()));
  EXPECT_EQ(buffer.GetCapacity(), 262144u);
  EXPECT_EQ(buffer.GetSize(), 200018u);
  // What was written before the growth is still there.
  EXPECT_EQ(HeaderOf(buffer), "Kovan   ");
  // Bytes 0 to 7 are the header, 8 to 17 the ten ones, and the twos start at 18.
  EXPECT_EQ(buffer.GetData()[17], 1u);
  EXPECT_EQ(buffer.GetData()[18], 2u);
}

TEST(GrowableMemoryBuffer, ImpossibleGrowthFailsAndKeepsTheData) {
  Kovan_GrowableMemoryBuffer buffer(64);
  // Added to the 8 bytes in use, this size wraps round to 3, so the sum must be checked for
  // overflow before it is compared with the capacity.
  EXPECT_EQ(buffer.Reserve(SIZE_MAX - 4), nullptr);
  // This sum does not wrap, but it lies above the largest power of two that size_t can hold, so
  // rounding up has no valid result.
  EXPECT_EQ(buffer.Reserve(SIZE_MAX / 2 + 2), nullptr);
  EXPECT_EQ(buffer.GetSize(), 8u);
  EXPECT_EQ(HeaderOf(buffer), "Kovan   ");
}

}  // namespace
