/*
 * Drives the file layer through its index-based calls: open, read the header, then read, skip or
 * seek, and close. One group runs the same checks over a plain, a Huffman and a zlib container of
 * the same content, because callers should see the same bytes and positions in each form.
 * Positions and sizes count the eight-byte magic and refer to the uncompressed content. The
 * remaining tests cover the eight file slots, failed opens, magics, padded texts, lines and
 * preloads, with files written by the fixture.
 */
#include "engine/files/Kovan_File.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/stream/Kovan_FileInputStream.h"
#include "platform/files/Kovan_PlatformFileSlots.h"
#include "tests/files/Kovan_FilesTestSupport.h"
#include "tools/container/Kovan_ContainerWriter.h"

namespace {

// Mixes skewed, random and constant payloads. The first chunk alone has 3000 bytes, so the tests'
// skips of 2000 and 2500 end inside it.
Kovan_Bytes SampleChunkStream() {
  return Kovan_ChunkStreamBuilder()
      .AddChunk("FNFO", 1, 0, Kovan_Test_SkewedBytes(3000, 11))
      .AddChunk("TEXT", 2, 7, Kovan_Test_RandomBytes(500, 12))
      .AddChunk("BLUE", 3, 0, Kovan_Bytes(2000, 0x20))
      .Finish();
}

struct FormCase {
  const char* m_pszName;
  Kovan_Bytes (*m_pfnMake)(const Kovan_Bytes& plain);
  int32_t m_iCompression;
};

// The compressed forms wrap the entire plain container, so their decoded content starts with the
// plain magic again. The wrappers also give the writers one signature: MakeZlib takes an optional
// window argument, so its own address would not fit m_pfnMake.
Kovan_Bytes AsPlain(const Kovan_Bytes& plain) { return plain; }
Kovan_Bytes AsHuffman(const Kovan_Bytes& plain) { return Kovan_ContainerWriter_MakeHuffman(plain); }
Kovan_Bytes AsZlib(const Kovan_Bytes& plain) { return Kovan_ContainerWriter_MakeZlib(plain); }

const FormCase kForms[] = {
    {"Plain", AsPlain, kKovanFileCompressionNone},
    {"Huffman", AsHuffman, kKovanFileCompressionHuffman},
    {"Zlib", AsZlib, kKovanFileCompressionZlib},
};

class Kovan_FileFormTest : public Kovan_ContentRootTest, public ::testing::WithParamInterface<FormCase> {
 protected:
  // m_xPlain stays uncompressed in every form, as the reference for contents, sizes and positions.
  void SetUp() override {
    Kovan_ContentRootTest::SetUp();
    m_xPlain = Kovan_ContainerWriter_MakePlain(SampleChunkStream());
    WriteFile("Levels/Level01.kvr", GetParam().m_pfnMake(m_xPlain));
  }
  // Opens the file under another letter case and with a backslash, so the lookup has to bridge
  // both. The checks are EXPECT because ASSERT can't be used in a function that returns a value.
  // The index stays open for the caller.
  int32_t OpenWithHeader() {
    const int32_t index = Kovan_File_Open("levels\\LEVEL01.kvr");
    EXPECT_NE(index, -1);
    EXPECT_TRUE(Kovan_File_ReadHeader(index));
    return index;
  }
  Kovan_Bytes Body() const {
    return Kovan_Bytes(m_xPlain.begin() + kKovanContainerMagicSize, m_xPlain.end());
  }

  Kovan_Bytes m_xPlain;
};

// The compressed count is 1 only while such a file is open, so closing must take it back to 0.
TEST_P(Kovan_FileFormTest, HeaderLeavesThePositionAtEightAndTheSizeUncompressed) {
  const int32_t index = OpenWithHeader();
  EXPECT_EQ(Kovan_File_GetPosition(index), kKovanContainerMagicSize);
  EXPECT_EQ(Kovan_File_GetSize(index), m_xPlain.size());
  EXPECT_EQ(Kovan_File_GetCompression(index), GetParam().m_iCompression);
  EXPECT_EQ(Kovan_File_CountCompressed(), GetParam().m_iCompression != kKovanFileCompressionNone ? 1 : 0);
  Kovan_File_Close(index);
  EXPECT_EQ(Kovan_File_CountCompressed(), 0);
}

// Both indices are open at once, so the bytewise reads must not depend on the state of the first
// file, which already stands at its end.
TEST_P(Kovan_FileFormTest, ByteReadsAndOneWholeReadGiveTheSource) {
  const Kovan_Bytes body = Body();
  const int32_t whole = OpenWithHeader();
  Kovan_Bytes wholeRead(body.size());
  ASSERT_TRUE(Kovan_File_Read(whole, wholeRead.data(), static_cast<int32_t>(wholeRead.size())));
  EXPECT_EQ(wholeRead, body);
  EXPECT_EQ(Kovan_File_GetPosition(whole), m_xPlain.size());
  const int32_t bytewise = OpenWithHeader();
  Kovan_Bytes byteRead(body.size());
  for (uint8_t& byte : byteRead) {
    ASSERT_TRUE(Kovan_File_Read(bytewise, &byte, 1));
  }
  EXPECT_EQ(byteRead, body);
}

// The single byte read shows that the skip really moved the data and not just the position: 8 +
// 2500 + 1 = 2509.
TEST_P(Kovan_FileFormTest, SkipsLandOnTheSamePositions) {
  const Kovan_Bytes body = Body();
  const int32_t index = OpenWithHeader();
  ASSERT_TRUE(Kovan_File_Skip(index, 2500));
  uint8_t byte = 0;
  ASSERT_TRUE(Kovan_File_Read(index, &byte, 1));
  EXPECT_EQ(byte, body[2500]);
  EXPECT_EQ(Kovan_File_GetPosition(index), kKovanContainerMagicSize + 2501);
}

// The layer serves file input streams from its start, before any chunk walk: the
// stream reads the decoded body and its position is the layer's.
TEST_P(Kovan_FileFormTest, FileInputStreamReadsThroughTheLayerFromInit) {
  const Kovan_Bytes body = Body();
  const int32_t index = OpenWithHeader();
  Kovan_FileInputStream stream(index);
  Kovan_Bytes head(16);
  EXPECT_EQ(stream.Read(head.size(), head.data()), head.size());
  EXPECT_EQ(head, Kovan_Bytes(body.begin(), body.begin() + 16));
  EXPECT_EQ(stream.Skip(2000), 2000u);
  EXPECT_EQ(stream.Tell(), kKovanContainerMagicSize + 2016);
  uint8_t byte = 0;
  EXPECT_EQ(stream.Read(1, &byte), 1u);
  EXPECT_EQ(byte, body[2016]);
  // A skip that would overshoot reports 0, not the bytes that were left.
  EXPECT_EQ(stream.Skip(body.size()), 0u);  // past the end
}

// Zero and negative counts are failures, not empty successes, for files with and without a header
// read, and the position must not move.
TEST_P(Kovan_FileFormTest, ReadsOfZeroBytesFail) {
  const int32_t index = OpenWithHeader();
  uint8_t byte = 0;
  EXPECT_FALSE(Kovan_File_Read(index, &byte, 0));
  EXPECT_FALSE(Kovan_File_Read(index, &byte, -4));
  const int32_t raw = Kovan_File_OpenRaw("levels\\level01.kvr");
  EXPECT_FALSE(Kovan_File_Read(raw, &byte, 0));
  EXPECT_EQ(Kovan_File_GetPosition(index), kKovanContainerMagicSize);
}

// With 10 bytes too many requested, the call fails in every form, but the position differs: a
// plain file stays at 8, a compressed one ends at its full uncompressed size.
TEST_P(Kovan_FileFormTest, AReadPastTheEndFails) {
  const int32_t index = OpenWithHeader();
  const uint32_t rest = static_cast<uint32_t>(m_xPlain.size()) - kKovanContainerMagicSize;
  Kovan_Bytes buffer(rest + 10);
  EXPECT_FALSE(Kovan_File_Read(index, buffer.data(), static_cast<int32_t>(buffer.size())));
  // A decoder delivers what it has and the position shows it; a plain read is all or
  // nothing.
  const uint32_t expected = GetParam().m_iCompression == kKovanFileCompressionNone
                                ? kKovanContainerMagicSize
                                : kKovanContainerMagicSize + rest;
  EXPECT_EQ(Kovan_File_GetPosition(index), expected);
}

INSTANTIATE_TEST_SUITE_P(Forms, Kovan_FileFormTest, ::testing::ValuesIn(kForms),
                         [](const auto& info) { return std::string(info.param.m_pszName); });

TEST_F(Kovan_ContentRootTest, TheNinthOpenFailsAndAClosedIndexIsHandedOutNext) {
  WriteText("a.bin", "abc");
  std::vector<int32_t> indices;
  for (int32_t i = 0; i < kKovanFileSlots; ++i) {
    indices.push_back(Kovan_File_Open("a.bin"));
  }
  EXPECT_EQ(indices, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(Kovan_File_Open("a.bin"), -1);
  uint8_t byte = 0;
  // The failed ninth open must leave the last slot usable.
  EXPECT_TRUE(Kovan_File_Read(7, &byte, 1));
  Kovan_File_Close(3);
  Kovan_File_Close(3);  // a second close must not free the index twice
  EXPECT_EQ(Kovan_File_Open("A.BIN"), 3);
  EXPECT_EQ(Kovan_File_Open("a.bin"), -1);
  // The name is kept as the caller spelled it, not as the file is stored.
  EXPECT_STREQ(Kovan_File_GetName(3), "A.BIN");
}

TEST_F(Kovan_ContentRootTest, FailedOpensGiveTheIndexBackAndSayWhy) {
  EXPECT_EQ(Kovan_File_Open("missing.kvr"), -1);
  EXPECT_EQ(Kovan_Platform_GetLastPathStatus(), Kovan_PathStatus::kNotFound);
  EXPECT_EQ(Kovan_File_Open("..\\..\\etc\\passwd"), -1);
  EXPECT_EQ(Kovan_Platform_GetLastPathStatus(), Kovan_PathStatus::kParentEscape);
  EXPECT_EQ(Kovan_File_OpenMemory("abc", 3), -1);
  WriteText("a.bin", "abc");
  // Getting index 0 proves that the three failed opens above kept no slot. Indices out of range
  // then answer with size 0 and an empty name, not a null one.
  EXPECT_EQ(Kovan_File_Open("a.bin"), 0);
  EXPECT_EQ(Kovan_File_GetSize(-1), 0u);
  EXPECT_STREQ(Kovan_File_GetName(0x7FFFFF), "");
}

// Seek accepts only targets below the size, 0 to 9 here, while Skip may also land on the size
// itself. A failed move leaves the position alone.
TEST_F(Kovan_ContentRootTest, SeekToTheSizeAndSkipOverTheEndFail) {
  WriteText("a.bin", "0123456789");
  const int32_t index = Kovan_File_Open("a.bin");
  EXPECT_TRUE(Kovan_File_Seek(index, 9));
  EXPECT_EQ(Kovan_File_GetPosition(index), 9u);
  EXPECT_FALSE(Kovan_File_Seek(index, 10));
  EXPECT_EQ(Kovan_File_GetPosition(index), 9u);
  EXPECT_TRUE(Kovan_File_Skip(index, 1));
  EXPECT_EQ(Kovan_File_GetPosition(index), 10u);
  EXPECT_FALSE(Kovan_File_Skip(index, 1));
  EXPECT_EQ(Kovan_File_GetPosition(index), 10u);
}

struct MagicCase {
  const char* m_pszMagic;
  bool m_bAccepted;
};

class Kovan_FileMagicTest : public Kovan_ContentRootTest, public ::testing::WithParamInterface<MagicCase> {};

// Compressed magics are followed by a valid body of their kind, so only the spelling of
// the magic decides.
TEST_P(Kovan_FileMagicTest, MagicsCompareWithoutLetterCase) {
  const Kovan_Bytes plain = Kovan_ContainerWriter_MakePlain(SampleChunkStream());
  // The explicit length keeps zero bytes inside a magic; without it "Kovan\0\0\0" would end after
  // five characters.
  const std::string magic(GetParam().m_pszMagic, kKovanContainerMagicSize);
  Kovan_Bytes container = plain;
  if (strncasecmp(magic.c_str(), "KovanCmp", 8) == 0) {
    container = Kovan_ContainerWriter_MakeHuffman(plain);
  } else if (strncasecmp(magic.c_str(), "KovanZlb", 8) == 0) {
    container = Kovan_ContainerWriter_MakeZlib(plain);
  }
  // Puts the tested spelling over the writer's own magic and leaves the body as it was.
  std::copy(magic.begin(), magic.end(), container.begin());
  WriteFile("c.kvr", container);
  const int32_t index = Kovan_File_Open("c.kvr");
  EXPECT_EQ(Kovan_File_ReadHeader(index), GetParam().m_bAccepted);
}

INSTANTIATE_TEST_SUITE_P(Magics, Kovan_FileMagicTest,
                         ::testing::Values(MagicCase{"Kovan   ", true}, MagicCase{"KOVAN   ", true},
                                           MagicCase{"KOVANCMP", true}, MagicCase{"kovanzlb", true},
                                           MagicCase{"Kovan  x", false}, MagicCase{"Kovan\0\0\0", false},
                                           MagicCase{"Brakenho", false}));

// Reading the header of a compressed file also checks the start of its decoded content. The first
// two decode to 'x' bytes without a plain magic; the third holds a valid plain container, but its
// 15-bit window is larger than the zlib decoder takes.
TEST_F(Kovan_ContentRootTest, AContainerWhoseContentIsNotPlainIsRejected) {
  const Kovan_Bytes notPlain(100, 'x');
  WriteFile("h.kvr", Kovan_ContainerWriter_MakeHuffman(notPlain));
  WriteFile("z.kvr", Kovan_ContainerWriter_MakeZlib(notPlain));
  WriteFile("w.kvr",
            Kovan_ContainerWriter_MakeZlib(Kovan_ContainerWriter_MakePlain(SampleChunkStream()), 15));
  for (const char* name : {"h.kvr", "z.kvr", "w.kvr"}) {
    const int32_t index = Kovan_File_Open(name);
    EXPECT_FALSE(Kovan_File_ReadHeader(index)) << name;
    Kovan_File_Close(index);
  }
}

// Padded texts: characters, a terminator, zeros up to a multiple of 4.
Kovan_Bytes PaddedText(const std::string& text) {
  Kovan_Bytes bytes(text.begin(), text.end());
  bytes.push_back(0);
  while (bytes.size() % 4 != 0) {
    bytes.push_back(0);
  }
  return bytes;
}

// Gives the characters written, then the length and words the reader must report, and the
// characters it must keep.
struct TextCase {
  const char* m_pszName;
  size_t m_uCharacters;
  int32_t m_iLength;
  int32_t m_iWords;
  size_t m_uKept;
};

class Kovan_FileTextTest : public Kovan_ContentRootTest, public ::testing::WithParamInterface<TextCase> {};

// The second text reads as "next" only if the first was consumed to its padded end. That holds for
// 900 characters too, which fill 226 words although only 129 are reported.
TEST_P(Kovan_FileTextTest, ReadsPaddedTextsAndTheFieldAfterThem) {
  const std::string text(GetParam().m_uCharacters, 'k');
  Kovan_Bytes bytes = PaddedText(text);
  const Kovan_Bytes after = PaddedText("next");
  bytes.insert(bytes.end(), after.begin(), after.end());
  WriteFile("t.bin", bytes);
  const int32_t index = Kovan_File_Open("t.bin");
  int32_t length = -1;
  int32_t words = -1;
  const char* read = Kovan_File_ReadPaddedString(index, &length, &words);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(length, GetParam().m_iLength);
  EXPECT_EQ(words, GetParam().m_iWords);
  EXPECT_EQ(std::string(read), text.substr(0, GetParam().m_uKept));
  EXPECT_STREQ(Kovan_File_ReadPaddedString(index, nullptr, nullptr), "next");
}

// Words are length / 4 + 1, since the terminator always needs a byte: 3 gives 1, 4 gives 2 and 511
// gives 128. Longer texts report at most 512 but keep 511 characters, which with the terminator
// make 512 bytes.
INSTANTIATE_TEST_SUITE_P(Texts, Kovan_FileTextTest,
                         ::testing::Values(TextCase{"Empty", 0, 0, 1, 0}, TextCase{"Three", 3, 3, 1, 3},
                                           TextCase{"Four", 4, 4, 2, 4},
                                           TextCase{"Longest", 511, 511, 128, 511},
                                           TextCase{"TooLong", 512, 512, 129, 511},
                                           TextCase{"FarTooLong", 900, 512, 129, 511}),
                         [](const auto& info) { return std::string(info.param.m_pszName); });

// A null text differs from an empty one, which gives a valid pointer to "". The marker still takes
// up one word, and the last string then reads as null as well.
TEST_F(Kovan_ContentRootTest, TheNullTextMarkerReadsAsNull) {
  WriteFile("n.bin", {0x00, 0xFF, 0xFF, 0x00});
  const int32_t index = Kovan_File_Open("n.bin");
  int32_t length = -1;
  int32_t words = -1;
  EXPECT_EQ(Kovan_File_ReadPaddedString(index, &length, &words), nullptr);
  EXPECT_EQ(length, 0);
  EXPECT_EQ(words, 1);
  EXPECT_EQ(Kovan_File_GetLastString(&length, &words), nullptr);
}

// The 8-byte buffer holds 7 characters and a terminator, so "longer line" comes back as 7 and then
// 4 characters. The count leaves out the line ending, and 0 marks the end of the file.
TEST_F(Kovan_ContentRootTest, LinesEndAtLineFeedsAndDropCarriageReturns) {
  WriteText("lines.txt", "ab\r\ncd\nlonger line\n");
  const int32_t index = Kovan_File_Open("lines.txt");
  char line[8];
  EXPECT_EQ(Kovan_File_ReadLine(index, line, sizeof(line)), 2);
  EXPECT_STREQ(line, "ab");
  EXPECT_EQ(Kovan_File_ReadLine(index, line, sizeof(line)), 2);
  EXPECT_STREQ(line, "cd");
  // A full buffer leaves the rest of the line unread.
  EXPECT_EQ(Kovan_File_ReadLine(index, line, sizeof(line)), 7);
  EXPECT_STREQ(line, "longer ");
  EXPECT_EQ(Kovan_File_ReadLine(index, line, sizeof(line)), 4);
  EXPECT_STREQ(line, "line");
  EXPECT_EQ(Kovan_File_ReadLine(index, line, sizeof(line)), 0);
}

TEST_F(Kovan_ContentRootTest, PreloadedFilesReadOnceTheirLoadHasFinished) {
  const Kovan_Bytes plain = Kovan_ContainerWriter_MakePlain(SampleChunkStream());
  WriteFile("pre.kvr", plain);
  // Holding the load makes the unfinished state certain, so status 1 and the refused header don't
  // depend on timing. The hold must be lifted before the wait, or the load could not finish.
  Kovan_PlatformTest_HoldPreloads(true);
  const int32_t index = Kovan_File_OpenPreloaded("PRE.kvr");
  ASSERT_NE(index, -1);
  EXPECT_EQ(Kovan_File_GetPreloadStatus(index), 1);
  EXPECT_FALSE(Kovan_File_ReadHeader(index));
  Kovan_PlatformTest_HoldPreloads(false);
  Kovan_PlatformTest_WaitForPreload(index);
  EXPECT_EQ(Kovan_File_GetPreloadStatus(index), 2);
  // Returns to the magic, so the second header read doesn't depend on where the refused one left
  // the position.
  Kovan_File_SetPosition(index, 0);
  EXPECT_TRUE(Kovan_File_ReadHeader(index));
  Kovan_Bytes body(plain.size() - kKovanContainerMagicSize);
  ASSERT_TRUE(Kovan_File_Read(index, body.data(), static_cast<int32_t>(body.size())));
  EXPECT_TRUE(std::equal(body.begin(), body.end(), plain.begin() + kKovanContainerMagicSize));
}

}  // namespace
