// Every typed value through every concrete stream kind, the exact byte encodings, and
// short or hostile inputs.
#include "engine/core/math/Kovan_Bounds.h"
#include "engine/core/math/Kovan_Matrix.h"
#include "engine/core/math/Kovan_Quaternion.h"
#include "engine/core/math/Kovan_Vector.h"
#include "engine/core/stream/Kovan_CountingStream.h"
#include "engine/core/text/Kovan_String.h"
#include "tests/core/stream/Kovan_StreamFixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using stream_test::Bytes;
using stream_test::BytesWrittenBy;
using stream_test::Kind;

// -70000 does not fit in 16 bits and is negative, so a cut to a smaller width or a lost sign would
// change it.
enum class Colour : int32_t { Red = 3, Blue = -70000 };
enum class Small : int16_t { Low = -2, High = 30000 };

// Longer than kKovanStringReadLimit, so reading it back has to cut it.
const std::string kLongText(600, 'x');

// One record holding every value type; written and read field for field in one order.
struct Record {
  int64_t i64 = -0x123456789ABCDEF;
  uint64_t u64 = 0xFEDCBA9876543210u;
  int32_t i32 = -123456;
  uint32_t u32 = 0xDEADBEEFu;
  float f = -1.5e-3f;
  int16_t i16 = -12345;
  uint16_t u16 = 0xBEEF;
  int8_t i8 = -7;
  uint8_t u8 = 200;
  char c = 'Q';
  bool yes = true;
  bool no = false;
  Colour colour = Colour::Blue;
  Small small = Small::Low;
  Kovan_Vector2 v2{1.0f, -2.0f};
  Kovan_Vector3 v3{3.0f, 4.5f, -6.25f};
  Kovan_Vector4 v4{7.0f, 8.0f, 9.0f, 10.0f};
  Kovan_Quaternion q{0.5f, -0.5f, 0.5f, 0.5f};
  // ReadRecord starts from these same defaults, so a w of 0 after reading shows that the read
  // itself cleared the 99. The 42s in the matrix below serve the same check.
  Kovan_Vector4 aligned{11.0f, 12.0f, 13.0f, 99.0f};
  Kovan_Matrix33 m{{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}};
  Kovan_SimdMatrix33 simd{{{1, 2, 3, 42}, {4, 5, 6, 42}, {7, 8, 9, 42}}};
  Kovan_Bounds bounds{-1.0f, 1.0f, -2.0f, 2.0f, -3.0f, 3.0f};
  // The second and third words have the top bit set, where a signed conversion would show.
  uint32_t words[3] = {1, 0x80000000u, 0xFFFFFFFFu};
  float floats[2] = {0.25f, -8.0f};
};

// Each write returns the stream, which lets the calls chain. Nothing but the values goes into the
// stream, no tags or field names, so a change of order or type here must be repeated in ReadRecord
// and in kRecordSize.
void WriteRecord(Kovan_Stream& s, const Record& r) {
  s.WriteInt64(r.i64).WriteUInt64(r.u64).WriteInt32(r.i32).WriteUInt32(r.u32).WriteFloat(r.f);
  s.WriteInt16(r.i16).WriteUInt16(r.u16).WriteInt8(r.i8).WriteUInt8(r.u8).WriteChar(r.c);
  s.WriteBool(r.yes).WriteBool(r.no).WriteEnum32(r.colour).WriteEnum16(r.small);
  s.WriteVector2(r.v2).WriteVector3(r.v3).WriteVector4(r.v4).WriteQuaternion(r.q);
  s.WriteAlignedVector3(r.aligned).WriteMatrix33(r.m).WriteAlignedMatrix33(r.simd).WriteBounds(r.bounds);
  s.WriteArray32(r.words, 3).WriteArray32(r.floats, 2);
  // Left without Init, the first string has a null text, which is encoded differently from the
  // empty one.
  Kovan_String null, empty, three, four, longText;
  empty.Init("");
  three.Init("abc");
  four.Init("abcd");
  longText.Init(kLongText.c_str());
  s.WriteString(null).WriteString(empty).WriteString(three).WriteString(four).WriteString(longText);
  // The filler and the closing word come after the long text. A reader finds the word only if it
  // consumed all 600 characters and their padding, not just the part it kept.
  s.WriteRepeatedByte(3, 0xAA).WriteUInt32(0x600DF00Du);
}

// What WriteRecord writes, in bytes: 8+8+4+4+4 + 2+2+1+1+1 + 1+1+4+2 + 8+12+16+16 + 12+36+36+24
// + 12+8 + strings 4+4+4+8+604 + 3+4.
constexpr size_t kRecordSize = 28 + 7 + 8 + 52 + 108 + 20 + 624 + 7;

// Mirrors WriteRecord call for call up to the strings, which go to the caller's array because
// Record has no place for them. The three filler bytes and the closing word are left for the test
// to read.
Record ReadRecord(Kovan_Stream& s, Kovan_String strings[5]) {
  Record r;
  // Zeroed so that the words compared later can have come only from the stream.
  std::memset(&r.words, 0, sizeof(r.words));
  s.ReadInt64(r.i64).ReadUInt64(r.u64).ReadInt32(r.i32).ReadUInt32(r.u32).ReadFloat(r.f);
  s.ReadInt16(r.i16).ReadUInt16(r.u16).ReadInt8(r.i8).ReadUInt8(r.u8).ReadChar(r.c);
  s.ReadBool(r.yes).ReadBool(r.no).ReadEnum32(r.colour).ReadEnum16(r.small);
  s.ReadVector2(r.v2).ReadVector3(r.v3).ReadVector4(r.v4).ReadQuaternion(r.q);
  s.ReadAlignedVector3(r.aligned).ReadMatrix33(r.m).ReadAlignedMatrix33(r.simd).ReadBounds(r.bounds);
  s.ReadArray32(r.words, 3).ReadArray32(r.floats, 2);
  for (int i = 0; i < 5; ++i) s.ReadString(strings[i]);
  return r;
}

void ExpectSameRecord(const Record& in, const Record& out) {
  EXPECT_EQ(out.i64, in.i64);
  EXPECT_EQ(out.u64, in.u64);
  EXPECT_EQ(out.i32, in.i32);
  EXPECT_EQ(out.u32, in.u32);
  // Exact comparison is right for floats here: the bits are stored and loaded without any
  // arithmetic.
  EXPECT_EQ(out.f, in.f);
  EXPECT_EQ(out.i16, in.i16);
  EXPECT_EQ(out.u16, in.u16);
  EXPECT_EQ(out.i8, in.i8);
  EXPECT_EQ(out.u8, in.u8);
  EXPECT_EQ(out.c, in.c);
  EXPECT_TRUE(out.yes);
  EXPECT_FALSE(out.no);
  EXPECT_EQ(out.colour, in.colour);
  EXPECT_EQ(out.small, in.small);
  // Compares the raw bytes of the components, so no tolerance hides a changed bit.
  EXPECT_EQ(std::memcmp(&out.v2, &in.v2, sizeof(in.v2)), 0);
  EXPECT_EQ(std::memcmp(&out.v3, &in.v3, sizeof(in.v3)), 0);
  EXPECT_EQ(std::memcmp(&out.v4, &in.v4, sizeof(in.v4)), 0);
  EXPECT_EQ(std::memcmp(&out.q, &in.q, sizeof(in.q)), 0);
  // The fourth word of an aligned vector is not stored: it reads as 0.
  EXPECT_EQ(out.aligned.x, in.aligned.x);
  EXPECT_EQ(out.aligned.z, in.aligned.z);
  EXPECT_EQ(out.aligned.w, 0.0f);
  EXPECT_EQ(std::memcmp(&out.m, &in.m, sizeof(in.m)), 0);
  for (int row = 0; row < 3; ++row) {
    EXPECT_EQ(out.simd.rows[row].x, in.simd.rows[row].x);
    EXPECT_EQ(out.simd.rows[row].z, in.simd.rows[row].z);
    EXPECT_EQ(out.simd.rows[row].w, 0.0f);
  }
  EXPECT_EQ(std::memcmp(&out.bounds, &in.bounds, sizeof(in.bounds)), 0);
  EXPECT_EQ(std::memcmp(out.words, in.words, sizeof(in.words)), 0);
  EXPECT_EQ(std::memcmp(out.floats, in.floats, sizeof(in.floats)), 0);
}

// The parameter is the stream kind, so each test below runs once for each of the four kinds.
class StreamRoundTrip : public ::testing::TestWithParam<Kind> {};

TEST_P(StreamRoundTrip, EveryValueTypeComesBackAsWritten) {
  auto streams = stream_test::MakeStreamKind(GetParam());
  const Record in;
  WriteRecord(streams->Writer(), in);
  // Stops the test here, since reading back after a failed write would only add misleading
  // failures.
  ASSERT_FALSE(streams->Writer().IsInError());
  EXPECT_EQ(streams->Writer().Tell(), static_cast<int64_t>(kRecordSize));

  // The reader is held inside `streams`, which must therefore outlive this reference.
  Kovan_Stream& reader = streams->StartReading();
  Kovan_String strings[5];
  ExpectSameRecord(in, ReadRecord(reader, strings));
  // Null and empty stay apart through a round trip: the first text pointer is null, while the
  // second is not null and points to an empty text.
  EXPECT_EQ(strings[0].Text(), nullptr);
  EXPECT_STREQ(strings[1].TextOrEmpty(), "");
  EXPECT_NE(strings[1].Text(), nullptr);
  EXPECT_STREQ(strings[2].Text(), "abc");
  EXPECT_STREQ(strings[3].Text(), "abcd");
  // 600 characters keep 511, and the stream ends after the text's terminator word.
  EXPECT_EQ(std::string(strings[4].Text()), kLongText.substr(0, kKovanStringReadLimit));
  // Steps over the 0xAA filler. The word behind it starts at offset 850, which is not a multiple
  // of 4, so reads must not depend on alignment.
  EXPECT_EQ(reader.SkipBytes(3), 3u);
  uint32_t sentinel = 0;
  reader.ReadUInt32(sentinel);
  EXPECT_EQ(sentinel, 0x600DF00Du);
  EXPECT_FALSE(reader.IsInError());
  // Skipped bytes and the dropped part of the long text count towards the position too, so it ends
  // at the full 854.
  EXPECT_EQ(reader.Tell(), static_cast<int64_t>(kRecordSize));
}

TEST_P(StreamRoundTrip, ReadingPastTheEndGivesZerosAndTheErrorState) {
  // One byte short of the word that is read next.
  auto streams = stream_test::MakeReaderOver(GetParam(), {0x01, 0x02, 0x03});
  Kovan_Stream& reader = streams->StartReading();
  uint32_t value = 0xFFFFFFFFu;
  reader.ReadUInt32(value);
  EXPECT_TRUE(reader.IsInError());
  // Whatever bytes the stream delivered, the value is never left as stale memory.
  EXPECT_EQ(value & 0xFF000000u, 0u);
  // The error state lasts: a further read gives 0 instead of leaving the variable as it was.
  uint32_t next = 0xFFFFFFFFu;
  reader.ReadUInt32(next);
  EXPECT_EQ(next, 0u);
  uint32_t header[kKovanChunkHeaderMaxWords] = {};
  EXPECT_FALSE(reader.ReadChunkType(header));
}

// The data holds two words, 8 bytes, while the read asks for 1000. The read has to end with the
// data, set the error state and clear what it could not fill.
TEST_P(StreamRoundTrip, HostileArrayCountStopsAtTheEndOfTheData) {
  auto streams = stream_test::MakeReaderOver(GetParam(), stream_test::WordBytes({7, 8}));
  Kovan_Stream& reader = streams->StartReading();
  uint32_t words[1000];
  // A recognisable fill, so that a word the read never touched is told apart from one it set to 0.
  std::memset(words, 0xCD, sizeof(words));
  reader.ReadArray32(words, 1000);
  EXPECT_TRUE(reader.IsInError());
  // Streams that refuse a short read deliver none of the block; none leaves stale words.
  EXPECT_TRUE(words[0] == 7u || words[0] == 0u);
  // Starts at 2 because the first two words may have been delivered. ASSERT ends the loop at the
  // first stale word instead of reporting hundreds.
  for (size_t i = 2; i < 1000; ++i) ASSERT_EQ(words[i], 0u) << i;
}

// No byte here is zero, so the search for the end of the text runs through all 2000 bytes. The
// string keeps the first characters up to the read limit, and the stream is left in error.
TEST_P(StreamRoundTrip, TextWithoutTerminatorEndsAtTheEndOfTheData) {
  auto streams = stream_test::MakeReaderOver(GetParam(), Bytes(2000, 'A'));
  Kovan_Stream& reader = streams->StartReading();
  Kovan_String text;
  reader.ReadString(text);
  EXPECT_TRUE(reader.IsInError());
  EXPECT_EQ(text.Length(), static_cast<int32_t>(kKovanStringReadLimit));
}

INSTANTIATE_TEST_SUITE_P(AllKinds, StreamRoundTrip,
                         ::testing::Values(Kind::Buffer, Kind::Memory, Kind::File, Kind::Pushback),
                         [](const auto& info) { return std::string(stream_test::KindName(info.param)); });

// Runs the same routine that writes real data, so the total can serve as the size of a later
// write.
TEST(CountingStream, CountsWhatAWriterWouldWriteWithoutStoringIt) {
  Kovan_CountingStream counter;
  WriteRecord(counter, Record{});
  EXPECT_EQ(counter.GetTotal(), kRecordSize);
  EXPECT_EQ(counter.Tell(), static_cast<int64_t>(kRecordSize));
  // Patching four bytes at offset 0 is accepted even though no bytes are stored to patch.
  EXPECT_TRUE(counter.WriteAt(4, "abcd", 0));
  EXPECT_FALSE(counter.IsInError());
}

// One write routine and the exact bytes it must give. The routine is a plain function pointer, so
// the lambdas in the table cannot capture anything.
struct EncodingCase {
  const char* name;
  void (*write)(Kovan_Stream&);
  Bytes expected;
};

class ValueEncoding : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(ValueEncoding, BytesInFileOrder) { EXPECT_EQ(BytesWrittenBy(GetParam().write), GetParam().expected); }

Kovan_String MakeString(const char* text) {
  Kovan_String string;
  string.Init(text);
  return string;
}

// Numbers are stored low byte first: Small::High is 30000, or 0x7530, and gives 30 75. Texts are
// filled with zeros to a multiple of 4 and get at least one, so "abc" takes 4 bytes and "abcd"
// takes 8. A null string has a word of its own, 00 FF FF 00, distinct from the four zeros of an
// empty one.
const EncodingCase kEncodings[] = {
    {"UInt32", [](Kovan_Stream& s) { s.WriteUInt32(0x11223344u); }, {0x44, 0x33, 0x22, 0x11}},
    {"Int16", [](Kovan_Stream& s) { s.WriteInt16(-2); }, {0xFE, 0xFF}},
    {"UInt64",
     [](Kovan_Stream& s) { s.WriteUInt64(0x0102030405060708u); },
     {0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01}},
    {"Float", [](Kovan_Stream& s) { s.WriteFloat(1.0f); }, {0x00, 0x00, 0x80, 0x3F}},
    {"Bool", [](Kovan_Stream& s) { s.WriteBool(true).WriteBool(false); }, {0x01, 0x00}},
    {"Enum16", [](Kovan_Stream& s) { s.WriteEnum16(Small::High); }, {0x30, 0x75}},
    {"BoundsOrder",
     [](Kovan_Stream& s) {
       // The six floats follow the order of this initialiser: 1.0 comes first as 00 00 80 3F, then
       // 2.0, and -2.0 ends the block with C0.
       s.WriteBounds(Kovan_Bounds{1.0f, 2.0f, 0.0f, 0.0f, 0.0f, -2.0f});
     },
     {0, 0, 0x80, 0x3F, 0, 0, 0, 0x40, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xC0}},
    {"AlignedVectorSkipsW",
     [](Kovan_Stream& s) {
       // Three floats take 12 bytes; the 5.0 in w appears nowhere in the expected bytes.
       s.WriteAlignedVector3(Kovan_Vector4{0.0f, 1.0f, 0.0f, 5.0f});
     },
     {0, 0, 0, 0, 0, 0, 0x80, 0x3F, 0, 0, 0, 0}},
    {"NullString", [](Kovan_Stream& s) { s.WriteString(Kovan_String()); }, {0x00, 0xFF, 0xFF, 0x00}},
    {"EmptyString", [](Kovan_Stream& s) { s.WriteString(MakeString("")); }, {0, 0, 0, 0}},
    {"ThreeCharacters", [](Kovan_Stream& s) { s.WriteString(MakeString("abc")); }, {'a', 'b', 'c', 0}},
    {"FourCharacters",
     [](Kovan_Stream& s) { s.WriteString(MakeString("abcd")); },
     {'a', 'b', 'c', 'd', 0, 0, 0, 0}},
    {"RepeatedByte", [](Kovan_Stream& s) { s.WriteRepeatedByte(3, 0x5A); }, {0x5A, 0x5A, 0x5A}},
};

// The case name becomes part of the test name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Values, ValueEncoding, ::testing::ValuesIn(kEncodings),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ValueDecoding, AnyNonZeroByteReadsAsTrue) {
  const Bytes bytes = {0x00, 0x01, 0x7F, 0xFF};
  Kovan_BufferStream stream(bytes.data(), bytes.size());
  // Each flag starts as the opposite of what it should read as, so one left unset fails the test.
  bool values[4] = {true, false, false, false};
  for (bool& value : values) stream.ReadBool(value);
  EXPECT_FALSE(values[0]);
  EXPECT_TRUE(values[1] && values[2] && values[3]);
}

// `text` is what gets written, `bufferSize` the room offered to the reader, and `kept` what that
// room should hold afterwards.
struct PaddedTextCase {
  size_t bufferSize;
  std::string text;
  std::string kept;
};

class PaddedText : public ::testing::TestWithParam<PaddedTextCase> {};

// For size 11 the usable part is 8, so 7 of the 12 characters are kept. The text takes 16 bytes in
// the stream, and the reader must pass all of them to reach the 77 behind it.
TEST_P(PaddedText, KeepsWhatFitsAndEndsAfterTheText) {
  const auto& param = GetParam();
  const Bytes bytes =
      BytesWrittenBy([&](Kovan_Stream& s) { s.WritePaddedText(param.text.c_str()).WriteUInt32(77); });
  Kovan_BufferStream stream(bytes.data(), bytes.size());
  // The fill shows a missing terminator: the comparison below would find extra '#' characters
  // after the text.
  std::string buffer(param.bufferSize, '#');
  stream.ReadPaddedText(buffer.data(), buffer.size());
  EXPECT_STREQ(buffer.c_str(), param.kept.c_str());
  uint32_t after = 0;
  stream.ReadUInt32(after);
  EXPECT_EQ(after, 77u);
  EXPECT_FALSE(stream.IsInError());
}

// Usable size is the buffer size rounded down to a multiple of 4; a longer text keeps
// usable - 1 characters.
INSTANTIATE_TEST_SUITE_P(BufferSizes, PaddedText,
                         ::testing::Values(PaddedTextCase{16, "short", "short"},
                                           PaddedTextCase{8, "1234567", "1234567"},
                                           PaddedTextCase{8, "12345678", "1234567"},
                                           PaddedTextCase{11, "123456789abc", "1234567"},
                                           PaddedTextCase{4, "", ""}));

// "hello" and its padding take 8 bytes, so skipping only the five characters would misread the
// number that follows.
TEST(PaddedText, SkipStringDropsTheTextAndItsPadding) {
  const Bytes bytes = BytesWrittenBy([](Kovan_Stream& s) { s.WritePaddedText("hello").WriteUInt32(5); });
  Kovan_BufferStream stream(bytes.data(), bytes.size());
  uint32_t after = 0;
  stream.SkipString().ReadUInt32(after);
  EXPECT_EQ(after, 5u);
}

}  // namespace
