// What each concrete stream adds to the shared contract: growth and seeking of the
// buffer stream, the caller's cursor of the memory stream, the look-ahead of the
// pushback stream and the target of the output stream.
#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/core/stream/Kovan_FileInputStream.h"
#include "engine/core/stream/Kovan_FileOutputStream.h"
#include "engine/core/stream/Kovan_FixedMemoryBuffer.h"
#include "engine/core/stream/Kovan_MemoryReadStream.h"
#include "engine/core/stream/Kovan_PushbackStream.h"
#include "tests/core/stream/Kovan_StreamFixtures.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using stream_test::Bytes;
using stream_test::WordBytes;

TEST(BufferStream, GrowsByDoublingStepsOfItsSize) {
  Kovan_BufferStream stream(16);
  const Bytes forty(40, 0x11);
  EXPECT_EQ(stream.Write(forty.size(), forty.data()), 40u);
  // 24 bytes were missing: the step 16 doubles once to 32.
  EXPECT_EQ(stream.GetSize(), 48u);
  EXPECT_EQ(std::memcmp(stream.GetData(), forty.data(), 40), 0);
  // The alignment has to hold for the enlarged memory too, not only for the first block.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(stream.GetData()) % 16, 0u);
}

TEST(BufferStream, PatchBeyondTheEndGrowsAndLeavesThePosition) {
  Kovan_BufferStream stream(16);
  stream.WriteUInt32(1);
  // The patch ends at 34, 18 bytes past the size of 16. A step of 16 is too small and doubles to
  // 32, giving 48.
  EXPECT_TRUE(stream.WriteAt(4, "WXYZ", 30));
  EXPECT_EQ(stream.Tell(), 4);
  EXPECT_EQ(stream.GetSize(), 48u);
  EXPECT_EQ(std::memcmp(stream.GetData() + 30, "WXYZ", 4), 0);
  // Byte 20 lies in the added memory and was never written, so growth has to zero what it adds.
  EXPECT_EQ(stream.GetData()[20], 0u);
  EXPECT_FALSE(stream.WriteAt(4, "WXYZ", -1));
}

TEST(BufferStream, CallerMemoryNeverGrows) {
  uint8_t storage[8] = {};
  // The cast to void* selects the constructor for writable memory owned by the caller.
  Kovan_BufferStream stream(static_cast<void*>(storage), sizeof(storage));
  EXPECT_EQ(stream.Write(6, "abcdef"), 6u);
  // Two bytes are free, but a write that does not fit is refused whole and the position stays at
  // 6.
  EXPECT_EQ(stream.Write(6, "ghijkl"), 0u);
  EXPECT_FALSE(stream.WriteAt(4, "mnop", 6));
  EXPECT_EQ(stream.Tell(), 6);
}

TEST(BufferStream, ReadOnlyRefusesWritesAndReadsPastTheSize) {
  const Bytes bytes = WordBytes({0x11223344u, 0x55667788u});
  Kovan_BufferStream stream(bytes.data(), bytes.size());
  EXPECT_EQ(stream.Write(1, "x"), 0u);
  EXPECT_FALSE(stream.WriteAt(1, "x", 0));
  uint8_t out[12];
  std::memset(out, 0xCD, sizeof(out));
  // A read past the size is refused whole and leaves the destination unchanged.
  EXPECT_EQ(stream.Read(12, out), 0u);
  EXPECT_EQ(out[0], 0xCD);
  // A skip is refused whole as well. Had it moved partway, the following skip of 8 could not
  // succeed.
  EXPECT_EQ(stream.Skip(9), 0u);
  EXPECT_EQ(stream.Skip(8), 8u);
}

TEST(BufferStream, SeekAcceptsPositionsBelowTheSizeOnly) {
  const Bytes bytes = WordBytes({1, 2});
  Kovan_BufferStream stream(bytes.data(), bytes.size());
  EXPECT_TRUE(stream.Seek(4));
  EXPECT_EQ(stream.PeekUInt32(), 2u);
  // Position 8 equals the size and is refused, although reading or skipping can bring the stream
  // there. The failed seek keeps the old position.
  EXPECT_FALSE(stream.Seek(8));
  EXPECT_EQ(stream.Tell(), 4);
}

TEST(BufferStream, PeekAndSavedPositionsRestoreTheByteCount) {
  const Bytes bytes = WordBytes({10, 20, 30});
  Kovan_BufferStream stream(bytes.data(), bytes.size());
  uint32_t value = 0;
  stream.ReadUInt32(value);
  stream.SavePosition();
  EXPECT_EQ(stream.PeekUInt32(), 20u);
  stream.ReadUInt32(value).ReadUInt32(value);
  // 4 bytes before the save and 8 after it; the peek in between is not counted.
  EXPECT_EQ(stream.GetByteCount(), 12);
  stream.RestorePosition();
  EXPECT_EQ(stream.Tell(), 4);
  EXPECT_EQ(stream.GetByteCount(), 4);
  stream.ReadUInt32(value);
  EXPECT_EQ(value, 20u);
  // A second restore without a save does nothing.
  stream.RestorePosition();
  // The save was used up by the first restore. Otherwise the position would fall back from 8 to 4.
  EXPECT_EQ(stream.Tell(), 8);
  stream.Skip(4);
  // At the end of the data a peek gives 0.
  EXPECT_EQ(stream.PeekUInt32(), 0u);
}

TEST(MemoryReadStream, AdvancesTheCallersCursor) {
  const Bytes bytes = WordBytes({5, 6, 7});
  const uint8_t* cursor = bytes.data();
  {
    // The stream is given the address of the caller's pointer and moves that pointer itself, so
    // the caller can see how far reading got. Restoring a saved position moves it back as well.
    Kovan_MemoryReadStream stream(&cursor, bytes.size());
    uint32_t value = 0;
    stream.ReadUInt32(value);
    EXPECT_EQ(value, 5u);
    EXPECT_EQ(cursor, bytes.data() + 4);
    stream.SavePosition();
    stream.Skip(4);
    EXPECT_EQ(cursor, bytes.data() + 8);
    stream.RestorePosition();
    EXPECT_EQ(cursor, bytes.data() + 4);
    EXPECT_EQ(stream.Write(1, "x"), 0u);
  }
  // A second stream carries on from where the first one stopped.
  Kovan_MemoryReadStream next(&cursor, static_cast<size_t>(bytes.data() + bytes.size() - cursor));
  uint32_t value = 0;
  next.ReadUInt32(value);
  EXPECT_EQ(value, 6u);
}

TEST(MemoryReadStream, ShortRecordReadsAsAnErrorNotBeyondTheBlock) {
  const Bytes bytes = WordBytes({5});
  const uint8_t* cursor = bytes.data();
  Kovan_MemoryReadStream stream(&cursor, bytes.size());
  uint64_t value = 99;
  stream.ReadUInt64(value);
  // Eight bytes are wanted and four exist. The old 99 is overwritten with 0, so the caller does
  // not go on with a stale value, and the cursor stays in place.
  EXPECT_EQ(value, 0u);
  EXPECT_TRUE(stream.IsInError());
  EXPECT_EQ(cursor, bytes.data());
}

TEST(MemoryReadStream, PatchesOnlyBytesAlreadyPassed) {
  Bytes storage(16, 0);
  // A cursor to non-const bytes makes the stream writable; the const one in the earlier test
  // refuses writes.
  uint8_t* cursor = storage.data();
  Kovan_MemoryReadStream stream(&cursor, storage.size());
  stream.WriteUInt32(1).WriteUInt32(2);
  EXPECT_EQ(cursor, storage.data() + 8);
  EXPECT_TRUE(stream.WriteAt(4, "abcd", 4));
  EXPECT_EQ(std::memcmp(storage.data() + 4, "abcd", 4), 0);
  // Bytes 9 to 12 lie inside the 16-byte block but beyond the cursor at 8, so they cannot be
  // patched yet.
  EXPECT_FALSE(stream.WriteAt(4, "abcd", 9));
}

TEST(PushbackStream, PeekedWordIsReadAgain) {
  Kovan_FixedMemoryBuffer buffer(64);
  buffer.BeginWrite(false);
  const Bytes bytes = WordBytes({0xCAFEF00Du, 42});
  buffer.Write(bytes.data(), bytes.size());
  Kovan_PushbackStream stream(buffer);
  // The peek takes four bytes out of the buffer and holds them in the stream. The position must
  // not count them until they are really read, hence 0 after two peeks.
  EXPECT_EQ(stream.PeekUInt32(), 0xCAFEF00Du);
  EXPECT_EQ(stream.PeekUInt32(), 0xCAFEF00Du);
  EXPECT_EQ(stream.Tell(), 0);
  uint32_t value = 0;
  stream.ReadUInt32(value);
  EXPECT_EQ(value, 0xCAFEF00Du);
  EXPECT_EQ(stream.Tell(), 4);
  EXPECT_EQ(stream.Write(1, "x"), 0u);
}

TEST(PushbackStream, ReadsAndSkipsConsumeThePeekedBytesFirst) {
  Kovan_FixedMemoryBuffer buffer(64);
  buffer.BeginWrite(false);
  const Bytes bytes = {1, 2, 3, 4, 5, 6, 7, 8};
  buffer.Write(bytes.data(), bytes.size());
  Kovan_PushbackStream stream(buffer);
  stream.PeekUInt32();
  uint8_t first = 0;
  stream.ReadUInt8(first);
  EXPECT_EQ(first, 1u);
  // Three bytes are still held; a peek tops the word up from the buffer.
  EXPECT_EQ(stream.PeekUInt32(), 0x05040302u);
  // Drops the held 2 and 3. The next word then joins the held 4 and 5 with 6 and 7 from the
  // buffer.
  EXPECT_EQ(stream.Skip(2), 2u);
  EXPECT_EQ(stream.Tell(), 3);
  uint32_t rest = 0;
  stream.ReadUInt32(rest);
  EXPECT_EQ(rest, 0x07060504u);
  // Only the byte 8 is left, and the missing upper bytes of the peeked word count as zero.
  EXPECT_EQ(stream.PeekUInt32(), 8u);
}

TEST(FileOutputStream, WritesIntoItsBufferAndReportsARefusedWrite) {
  Kovan_FixedMemoryBuffer buffer(12);
  buffer.BeginWrite(false);
  Kovan_FileOutputStream stream(&buffer);
  stream.WriteUInt32(7).WriteUInt32(8);
  EXPECT_EQ(stream.Tell(), 8);
  EXPECT_TRUE(stream.WriteAt(4, "abcd", 0));
  // The patch would end at 10, within the capacity of 12 but past the 8 bytes written. It is
  // refused without setting the error state, unlike the write below.
  EXPECT_FALSE(stream.WriteAt(4, "abcd", 6));
  EXPECT_FALSE(stream.IsInError());
  stream.WriteUInt64(9);  // does not fit the 4 bytes left
  EXPECT_TRUE(stream.IsInError());
  // The refused 8-byte write leaves no partial data behind.
  EXPECT_EQ(buffer.GetSize(), 8u);
  uint8_t byte = 0;
  EXPECT_EQ(stream.Read(1, &byte), 0u);
}

TEST(FileOutputStream, WithoutATargetNothingIsWritten) {
  Kovan_FileOutputStream stream(nullptr);
  EXPECT_EQ(stream.Write(4, "abcd"), 0u);
  EXPECT_FALSE(stream.WriteAt(4, "abcd", 0));
  EXPECT_EQ(stream.Tell(), 0);
}

// A file layer stand-in: reads from a byte vector and records the calls.
struct FakeFileLayer {
  // All state is static because the file layer is installed as plain functions that receive only
  // an index. Tests have to set contents and position themselves before use.
  static inline Bytes contents;
  static inline size_t position = 0;
  static inline int32_t lastIndex = -1;
  static bool Read(int32_t index, void* destination, size_t count) {
    lastIndex = index;
    // Compared with what remains rather than adding to the position, so a huge count cannot
    // overflow. The position moves only after this check and so never exceeds the size.
    if (count > contents.size() - position) return false;
    std::memcpy(destination, contents.data() + position, count);
    position += count;
    return true;
  }
  static bool Skip(int32_t, size_t count) {
    if (count > contents.size() - position) return false;
    position += count;
    return true;
  }
  static int64_t GetPosition(int32_t) { return static_cast<int64_t>(position); }
};

TEST(FileInputStream, ReadsThroughTheInstalledFileLayer) {
  FakeFileLayer::contents = WordBytes({3, 4});
  FakeFileLayer::position = 0;
  const Kovan_FileInputFunctions functions = {FakeFileLayer::Read, FakeFileLayer::Skip,
                                              FakeFileLayer::GetPosition, nullptr};
  Kovan_FileInputStream_SetFunctions(&functions);
  Kovan_FileInputStream stream(5);
  uint32_t value = 0;
  stream.ReadUInt32(value);
  EXPECT_EQ(value, 3u);
  EXPECT_EQ(FakeFileLayer::lastIndex, 5);
  // Four bytes remain after the first word, so the skip fails and the position stays at 4.
  EXPECT_EQ(stream.Skip(8), 0u);
  EXPECT_EQ(stream.Tell(), 4);
  // A failed read fills the destination with zeros.
  uint8_t out[8];
  std::memset(out, 0xCD, sizeof(out));
  // Unlike the buffer stream, which leaves the destination as it was, this stream overwrites it
  // with zeros when a read fails.
  EXPECT_EQ(stream.Read(8, out), 0u);
  EXPECT_EQ(out[7], 0u);
  // The installed layer is shared by all file input streams, and it points to a local table. It
  // must be removed before this test returns, also because the next test reads a real file.
  Kovan_FileInputStream_SetFunctions(nullptr);
}

TEST(FileInputStream, SkipPastTheEndOfAFileFails) {
  stream_test::TemporaryFile file(WordBytes({1, 2, 3}));
  Kovan_FileInputStream stream(file.Descriptor());
  EXPECT_EQ(stream.Skip(8), 8u);
  // Only 4 of the file's 12 bytes are left. The skip has to compare with the file's length, since
  // seeking on a descriptor may go past the end without an error.
  EXPECT_EQ(stream.Skip(8), 0u);
  EXPECT_EQ(stream.Tell(), 8);
  EXPECT_FALSE(stream.WriteAt(1, "x", 0));
  EXPECT_EQ(stream.Write(1, "x"), 0u);
}

}  // namespace
