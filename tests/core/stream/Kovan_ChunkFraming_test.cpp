// Chunk headers written with their sizes patched, and the chunk loop of a reader that
// skips what its loaders leave unread and stops at a broken file.
#include "engine/core/stream/Kovan_FileInputStream.h"
#include "tests/core/stream/Kovan_StreamFixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using stream_test::Bytes;
using stream_test::BytesWrittenBy;
using stream_test::Kind;
using stream_test::WordBytes;

constexpr uint32_t kMesh = Kovan_MakeChunkType("MESH");
constexpr uint32_t kText = Kovan_MakeChunkType("TEXT");
// A type that the loader in the reading tests does not handle, so its body is left for the chunk
// loop to skip.
constexpr uint32_t kOdd = Kovan_MakeChunkType("wthr");

uint32_t WordAt(const Bytes& bytes, size_t offset) { return Kovan_LoadLittleEndian32(bytes.data() + offset); }

// The size is not known when the header is written, so ending the chunk patches it at offset 4. It
// counts the header too: 16 + 10 = 26.
TEST(ChunkWriting, SizeFieldHoldsTheWholeChunk) {
  const Bytes bytes = BytesWrittenBy([](Kovan_Stream& s) {
    EXPECT_TRUE(s.BeginChunkWrite(kMesh, 3, 0xABCD));
    EXPECT_EQ(s.GetState(), Kovan_StreamState::WritingChunk);
    s.WriteRepeatedByte(10, 0xEE);
    EXPECT_TRUE(s.EndChunkWrite());
    EXPECT_EQ(s.GetState(), Kovan_StreamState::Idle);
  });
  ASSERT_EQ(bytes.size(), 26u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "MESH");
  EXPECT_EQ(WordAt(bytes, 4), 26u);
  EXPECT_EQ(WordAt(bytes, 8), 3u);
  EXPECT_EQ(WordAt(bytes, 12), 0xABCDu);
}

TEST(ChunkWriting, SecondChunkIsFramedFromItsOwnStart) {
  const Bytes bytes = BytesWrittenBy([](Kovan_Stream& s) {
    s.BeginChunkWrite(kMesh, 1, 0);
    s.WriteUInt32(1);
    s.EndChunkWrite();
    s.BeginChunkWrite(kText, 1, 0);
    s.WriteUInt64(2);
    s.EndChunkWrite();
  });
  // The sizes are 16 + 4 = 20 and 16 + 8 = 24. The second size field lies 4 bytes into the second
  // chunk, and a size measured from the start of the stream would give 44 instead.
  EXPECT_EQ(WordAt(bytes, 4), 20u);
  EXPECT_EQ(WordAt(bytes, 20 + 4), 24u);
}

TEST(ChunkWriting, ResourceChunkPatchesTotalAndPayloadSizes) {
  const Bytes bytes = BytesWrittenBy([](Kovan_Stream& s) {
    EXPECT_TRUE(s.BeginResourceChunkWrite(2, 0x10, 6, 0x77, "tex"));
    s.WriteRepeatedByte(5, 1);
    EXPECT_TRUE(s.EndChunkWriteWithPayload());
  });
  // 28 header bytes, "tex" padded to 4, 5 payload bytes.
  ASSERT_EQ(bytes.size(), 37u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RSCF");
  // Seven header words: the second is the whole chunk, 28 + 4 + 5 = 37, and the last is the
  // payload alone, 5, without the name. Both are known only at the end and are patched there.
  const Bytes expectedHeader = WordBytes({kKovanResourceChunkType, 37, 2, 0x10, 6, 0x77, 5});
  EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 28), expectedHeader);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data() + 28)), "tex");
}

TEST(ChunkWriting, FailsWhenTheSizeCannotBePatched) {
  // A read-only stream refuses both the header and the patch.
  const uint8_t storage[32] = {};
  // The cast to const void* selects the constructor for read-only memory.
  Kovan_BufferStream stream(static_cast<const void*>(storage), sizeof(storage));
  EXPECT_FALSE(stream.BeginChunkWrite(kMesh, 1, 0));
  EXPECT_FALSE(stream.EndChunkWrite());
  EXPECT_TRUE(stream.IsInError());
}

// A chunk of the given type, version 1, a 16-byte header and `body` bytes of body.
void WriteChunk(Kovan_Stream& s, uint32_t type, size_t body) {
  s.BeginChunkWrite(type, 1, 0);
  // The body counts up from 0, so a test can tell from a value which offset it was read from.
  for (size_t i = 0; i < body; ++i) s.WriteUInt8(static_cast<uint8_t>(i));
  s.EndChunkWrite();
}

// What a chunk loop saw: the types it handed to loaders and how it ended.
struct Walk {
  std::vector<uint32_t> types;
  bool endedCleanly = false;
};

// Reads every chunk; a loader reads `bodyReads[type]` bytes of the body (the rest is
// skipped by EndChunkRead), and unknown types read nothing.
template <typename Loader>
Walk WalkChunks(Kovan_Stream& s, Loader load) {
  // Each round has a fixed order: the type word, the rest of the header, the loader, then the skip
  // to the chunk's end. Without the last step the next type word would be read from the middle of
  // a body. Any failing step leaves the loop.
  Walk walk;
  // Room for the largest header the format allows, although this loop asks for the smallest.
  uint32_t header[kKovanChunkHeaderMaxWords] = {};
  while (s.ReadChunkType(header)) {
    if (!s.ReadChunkHeader(header, kKovanChunkHeaderMinSize)) break;
    walk.types.push_back(header[0]);
    load(s, header);
    if (!s.EndChunkRead()) break;
  }
  // Leaving the loop proves nothing by itself, since errors leave it too; only the state tells the
  // end of the sequence from a failure.
  walk.endedCleanly = s.GetState() == Kovan_StreamState::EndOfChunks;
  return walk;
}

// The chunks take 24, 28 and 20 bytes and start at 0, 24 and 52. The closing zero word at 72 ends
// the sequence.
Bytes ThreeChunkFile() {
  return BytesWrittenBy([](Kovan_Stream& s) {
    WriteChunk(s, kMesh, 8);
    WriteChunk(s, kOdd, 12);
    WriteChunk(s, kText, 4);
    s.WriteUInt32(0);
  });
}

class ChunkReading : public ::testing::TestWithParam<Kind> {};

TEST_P(ChunkReading, LoadersReadTheirBodiesAndUnknownChunksAreSkipped) {
  auto streams = stream_test::MakeReaderOver(GetParam(), ThreeChunkFile());
  uint32_t lastMeshWord = 0;
  const Walk walk = WalkChunks(streams->StartReading(), [&](Kovan_Stream& s, const uint32_t* header) {
    if (header[0] == kMesh) {
      uint32_t first = 0;
      s.ReadUInt32(first).ReadUInt32(lastMeshWord);
    }
    EXPECT_EQ(s.GetChunkType(), header[0]);
  });
  EXPECT_EQ(walk.types, (std::vector<uint32_t>{kMesh, kOdd, kText}));
  EXPECT_TRUE(walk.endedCleanly);
  // The second word holds body bytes 4 to 7, which read as 0x07060504 in little-endian order.
  EXPECT_EQ(lastMeshWord, 0x07060504u);
}

TEST_P(ChunkReading, LoaderReadingPastItsChunkStopsTheLoop) {
  auto streams = stream_test::MakeReaderOver(GetParam(), ThreeChunkFile());
  Kovan_Stream& reader = streams->StartReading();
  const Walk walk = WalkChunks(reader, [](Kovan_Stream& s, const uint32_t*) {
    uint32_t word = 0;
    // The third read takes 4 bytes from the next chunk's header. They exist in the file, so only
    // the comparison with the chunk's end can reveal the mistake.
    for (int i = 0; i < 3; ++i) s.ReadUInt32(word);  // the body holds 8 bytes
  });
  EXPECT_EQ(walk.types, (std::vector<uint32_t>{kMesh}));
  EXPECT_TRUE(reader.IsInError());
  uint32_t header[kKovanChunkHeaderMaxWords] = {};
  // The error persists: neither a new chunk nor the end of the current one is accepted afterwards.
  EXPECT_FALSE(reader.ReadChunkType(header));
  EXPECT_FALSE(reader.EndChunkRead());
}

TEST_P(ChunkReading, ZeroWordEndsTheSequence) {
  // The nonzero word after the zero must not be taken for another chunk type.
  auto streams = stream_test::MakeReaderOver(GetParam(), WordBytes({0, 0x12345678}));
  Kovan_Stream& reader = streams->StartReading();
  uint32_t header[kKovanChunkHeaderMaxWords] = {};
  EXPECT_FALSE(reader.ReadChunkType(header));
  EXPECT_EQ(reader.GetState(), Kovan_StreamState::EndOfChunks);
}

struct BrokenFile {
  const char* name;
  Bytes bytes;
};

class BrokenChunks : public ::testing::TestWithParam<std::tuple<Kind, BrokenFile>> {};

TEST_P(BrokenChunks, EndInTheErrorStateWithoutReadingOutOfBounds) {
  auto streams = stream_test::MakeReaderOver(std::get<0>(GetParam()), std::get<1>(GetParam()).bytes);
  Kovan_Stream& reader = streams->StartReading();
  // The loader reads nothing, so the errors come from the stream's own header reads and skips.
  const Walk walk = WalkChunks(reader, [](Kovan_Stream&, const uint32_t*) {});
  EXPECT_FALSE(walk.endedCleanly);
  EXPECT_TRUE(reader.IsInError());
}

// Takes the bytes by value, so shortening them leaves the caller's copy whole.
Bytes Cut(Bytes bytes, size_t keep) {
  bytes.resize(keep);
  return bytes;
}

// The first chunk covers 24 bytes. Keeping 20 leaves 4 of its 8 body bytes, keeping 10 ends within
// the 16-byte header, and keeping 26 leaves 2 bytes of the next type word.
const BrokenFile kBrokenFiles[] = {
    // The body is cut short, so the skip to the chunk end falls short.
    {"BodyCut", Cut(ThreeChunkFile(), 20)},
    // The file ends inside a header.
    {"HeaderCut", Cut(ThreeChunkFile(), 10)},
    // Half a type word after a complete chunk.
    {"TypeCut", Cut(ThreeChunkFile(), 26)},
    // A size smaller than the header itself.
    {"SizeBelowHeader", WordBytes({kMesh, 8, 1, 0, 0})},
    // A size that claims far more than the file holds.
    {"HugeSize", WordBytes({kMesh, 0xFFFFFFF0u, 1, 0, 0})},
};

INSTANTIATE_TEST_SUITE_P(AllKinds, ChunkReading,
                         ::testing::Values(Kind::Buffer, Kind::Memory, Kind::File, Kind::Pushback),
                         [](const auto& info) { return std::string(stream_test::KindName(info.param)); });

// Every broken file runs against every kind of stream, 4 * 5 = 20 cases, because each stream
// detects a missing byte in its own way of reading and skipping.
INSTANTIATE_TEST_SUITE_P(AllKinds, BrokenChunks,
                         ::testing::Combine(::testing::Values(Kind::Buffer, Kind::Memory, Kind::File,
                                                              Kind::Pushback),
                                            ::testing::ValuesIn(kBrokenFiles)),
                         [](const auto& info) {
                           return std::string(stream_test::KindName(std::get<0>(info.param))) + "_" +
                                  std::get<1>(info.param).name;
                         });

TEST(ChunkHeader, RejectsHeaderSizesOutsideTheFormat) {
  // Eighteen words are 72 bytes, more than the largest size tried, so a refusal cannot be due to
  // missing data.
  const Bytes bytes = WordBytes({kMesh, 64, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  uint32_t header[kKovanChunkHeaderMaxWords] = {};
  // 8 is below the minimum, 18 is not a whole number of words and 68 is above the maximum of 64.
  // Each size gets a new stream, so one refusal cannot influence the next.
  for (size_t size : {size_t{8}, size_t{18}, size_t{68}}) {
    Kovan_BufferStream stream(bytes.data(), bytes.size());
    ASSERT_TRUE(stream.ReadChunkType(header));
    EXPECT_FALSE(stream.ReadChunkHeader(header, size)) << size;
  }
  Kovan_BufferStream stream(bytes.data(), bytes.size());
  ASSERT_TRUE(stream.ReadChunkType(header));
  EXPECT_TRUE(stream.ReadChunkHeader(header, kKovanChunkHeaderMaxSize));
  // The chunk starts at 0 and claims 64 bytes, so here the header fills it completely.
  EXPECT_EQ(stream.GetChunkEnd(), 64);
}

TEST(ChunkHeader, FileInputStreamReportsItsIndex) {
  stream_test::TemporaryFile file(ThreeChunkFile());
  Kovan_FileInputStream stream(file.Descriptor());
  EXPECT_EQ(stream.GetFileIndex(), file.Descriptor());
  // The file begins with a nonzero type word, so the 0 shows that this stream offers no
  // look-ahead.
  EXPECT_EQ(stream.PeekUInt32(), 0u);
  const uint8_t none[1] = {};
  EXPECT_EQ(Kovan_BufferStream(none, 0).GetFileIndex(), -1);
}

}  // namespace
