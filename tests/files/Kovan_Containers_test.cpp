/*
 * Round-trips bytes through the Huffman and zlib containers: the tool writers build a container in
 * memory and the engine decoders must give the input back. Other cases damage a header word,
 * shorten the data or use a larger window, and expect a refusal or fewer bytes.
 * Kovan_HuffmanDecoder starts behind the magic, while Kovan_Huffman_DecompressBlock takes the
 * container from its magic on and returns a block that the caller frees. Memory decoders are given
 * pointers into the container, so it has to stay alive while they read.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/Kovan_Memory.h"
#include "engine/files/Kovan_HuffmanDecoder.h"
#include "engine/files/Kovan_ZlibDecoder.h"
#include "platform/files/Kovan_PlatformFileSlots.h"
#include "tests/files/Kovan_FilesTestSupport.h"
#include "tools/container/Kovan_ContainerWriter.h"
#include "tools/container/Kovan_HuffmanWriter.h"

namespace {

std::vector<uint8_t> Repeat(uint8_t value, size_t count) { return std::vector<uint8_t>(count, value); }

std::vector<uint8_t> EveryByteValue(size_t rounds) {
  std::vector<uint8_t> bytes;
  for (size_t round = 0; round < rounds; ++round) {
    for (int value = 0; value < 256; ++value) {
      bytes.push_back(static_cast<uint8_t>(value));
    }
  }
  return bytes;
}

struct DataCase {
  const char* m_pszName;
  std::vector<uint8_t> m_xData;
};

std::vector<DataCase> DataCases() {
  return {
      {"Empty", {}},
      {"OneByte", {42}},
      {"OneValueRepeated", Repeat(7, 5000)},
      {"TwoValues", {1, 2, 1, 2, 2, 2, 1}},
      {"EveryValueOnce", EveryByteValue(1)},
      {"EveryValueManyTimes", EveryByteValue(40)},
      {"Random", Kovan_Test_RandomBytes(70000, 1)},
      {"Skewed", Kovan_Test_SkewedBytes(50000, 2)},
      {"DeepTree",
       [] {  // frequencies of a Fibonacci series force depths above 11
         std::vector<uint8_t> bytes;
         uint32_t a = 1, b = 1;
         for (int value = 0; value < 24; ++value) {
           // The counts run 1, 1, 2, 3, 5 up to 46368 for value 23, 121392 bytes in all. Each is
           // one more than the sum of all counts up to two places before it, so an unlimited
           // Huffman tree grows into a chain, one value per level.
           bytes.insert(bytes.end(), a, static_cast<uint8_t>(value));
           const uint32_t next = a + b;
           a = b;
           b = next;
         }
         return bytes;
       }()},
  };
}

class Kovan_HuffmanRoundTrip : public ::testing::TestWithParam<DataCase> {};

// Cuts the result to the count the decoder reports, so a request above the true size shows whether
// decoding stops by itself.
std::vector<uint8_t> DecodeAll(const std::vector<uint8_t>& container, uint32_t request) {
  Kovan_HuffmanDecoder decoder;
  EXPECT_TRUE(decoder.StartFromMemory(container.data() + kKovanContainerMagicSize,
                                      static_cast<uint32_t>(container.size() - kKovanContainerMagicSize)));
  std::vector<uint8_t> out(request);
  out.resize(decoder.Read(out.data(), request));
  return out;
}

// Decodes one container by both routes. The 100 surplus bytes requested would show up as a longer
// vector, and even empty input must yield a block that isn't null.
TEST_P(Kovan_HuffmanRoundTrip, DecodesBackToTheInput) {
  const std::vector<uint8_t>& data = GetParam().m_xData;
  const std::vector<uint8_t> container = Kovan_ContainerWriter_MakeHuffman(data);
  EXPECT_EQ(DecodeAll(container, static_cast<uint32_t>(data.size()) + 100), data);
  uint8_t* block = nullptr;
  const uint32_t decoded =
      Kovan_Huffman_DecompressBlock(container.data(), static_cast<uint32_t>(container.size()), &block);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(std::vector<uint8_t>(block, block + decoded), data);
  Kovan_AlignedFree16(block);
}

TEST_P(Kovan_HuffmanRoundTrip, CompressedSizeIsTheCodeBitsInWholeWords) {
  const std::vector<uint8_t>& data = GetParam().m_xData;
  Kovan_HuffmanCode code;
  Kovan_HuffmanWriter_BuildCode(data.data(), static_cast<uint32_t>(data.size()), &code);
  // The end code follows the data once, but empty input has no coded bits at all; counting the end
  // code there would make the expected size a word too large.
  uint64_t bits = data.empty() ? 0 : code.m_auLength[kKovanHuffmanEndSymbol];
  for (uint8_t byte : data) {
    bits += code.m_auLength[byte];
  }
  const std::vector<uint8_t> container = Kovan_ContainerWriter_MakeHuffman(data);
  Kovan_HuffmanHeader header;
  Kovan_HuffmanHeader_Parse(container.data() + kKovanContainerMagicSize, &header);
  // Rounds the bits up to whole 32-bit words, in bytes: 0 bits give 0, 32 bits give 4 and 33 bits
  // give 4 * (64 / 32) = 8.
  EXPECT_EQ(header.m_uCompressedSize, 4 * ((bits + 31) / 32));
  EXPECT_EQ(header.m_uUncompressedSize, data.size());
  EXPECT_EQ(container.size(), kKovanHuffmanDataOffset + header.m_uCompressedSize);
  EXPECT_TRUE(Kovan_HuffmanHeader_FillsCodeSpace(header));
  // Symbols that the data lacks get a code too, so the counts add up to the same total for empty
  // input and for random bytes.
  int32_t codes = 0;
  for (int32_t length = 1; length <= kKovanHuffmanMaxCodeLength; ++length) {
    codes += header.m_aiCodeCount[length];
  }
  EXPECT_EQ(codes, kKovanHuffmanSymbolCount);
}

INSTANTIATE_TEST_SUITE_P(Data, Kovan_HuffmanRoundTrip, ::testing::ValuesIn(DataCases()),
                         [](const auto& info) { return std::string(info.param.m_pszName); });

// In these 768 bytes the end symbol, coded once, is rarer than any byte value, so it belongs to
// the longest length. Being last there, its code is all ones: a longest length of 9 would give (1
// << 9) - 1 = 511.
TEST(Kovan_Huffman, WhenEveryValueOccursTheEndSymbolTakesTheLastCodeAndStopsTheDecoder) {
  const std::vector<uint8_t> data = EveryByteValue(3);
  Kovan_HuffmanCode code;
  Kovan_HuffmanWriter_BuildCode(data.data(), static_cast<uint32_t>(data.size()), &code);
  int32_t longest = kKovanHuffmanMaxCodeLength;
  while (code.m_xHeader.m_aiCodeCount[longest] == 0) {
    --longest;
  }
  EXPECT_EQ(code.m_auLength[kKovanHuffmanEndSymbol], longest);
  // The last code is all ones; in stream order too.
  EXPECT_EQ(code.m_auStreamBits[kKovanHuffmanEndSymbol], (1u << longest) - 1);
  // With a header that claims more, the end code still ends the data.
  std::vector<uint8_t> container = Kovan_ContainerWriter_MakeHuffman(data);
  // Offset 12 holds the uncompressed size. Raised from 768 to 818 it no longer stops the output in
  // time, so only the end code can.
  Kovan_Container_WriteU32(container.data() + 12, static_cast<uint32_t>(data.size()) + 50);
  EXPECT_EQ(DecodeAll(container, static_cast<uint32_t>(data.size()) + 50), data);
}

// count[8] = 256: every byte value has an 8-bit code, and there is no end code. List
// entry 255 takes code 0, so byte value s, stored at entry s, has code 255 - s.
TEST(Kovan_Huffman, HeaderOfEightBitCodesFillsTheTableExactly) {
  const std::string text = "Kovan   chunks";
  Kovan_HuffmanHeader header{};
  header.m_aiCodeCount[8] = 256;
  for (int value = 0; value < 256; ++value) {
    header.m_auSymbols[value] = static_cast<uint8_t>(value);
  }
  // 14 characters take (14 + 3) / 4 * 4 = 16 bytes. The two spare zero bytes would decode as value
  // 255, whose code is 0, but the uncompressed size of 14 ends the data before them.
  std::vector<uint8_t> words((text.size() + 3) / 4 * 4);
  for (size_t i = 0; i < text.size(); ++i) {
    const uint32_t codeValue = 255u - static_cast<uint8_t>(text[i]);
    uint32_t streamBits = 0;
    for (int bit = 0; bit < 8; ++bit) {
      // Mirrors the code so that its top bit lands in bit 0. For 'K', 75, the code is 255 - 75 =
      // 180, binary 10110100, which is stored as 00101101 = 45.
      streamBits |= ((codeValue >> bit) & 1u) << (7 - bit);
    }
    words[i] = static_cast<uint8_t>(streamBits);
  }
  header.m_uCompressedSize = static_cast<uint32_t>(words.size());
  header.m_uUncompressedSize = static_cast<uint32_t>(text.size());
  ASSERT_TRUE(Kovan_HuffmanHeader_FillsCodeSpace(header));
  std::vector<uint8_t> bytes(kKovanHuffmanHeaderSize);
  Kovan_HuffmanHeader_Store(header, bytes.data());
  bytes.insert(bytes.end(), words.begin(), words.end());
  Kovan_HuffmanDecoder decoder;
  ASSERT_TRUE(decoder.StartFromMemory(bytes.data(), static_cast<uint32_t>(bytes.size())));
  std::string decoded(text.size(), '\0');
  ASSERT_EQ(decoder.Read(decoded.data(), static_cast<uint32_t>(decoded.size())), text.size());
  EXPECT_EQ(decoded, text);
}

struct BadHeaderCase {
  const char* m_pszName;
  int32_t m_aiCounts[kKovanHuffmanMaxCodeLength + 1];
};

class Kovan_HuffmanBadHeader : public ::testing::TestWithParam<BadHeaderCase> {};

// Overwrites only the code counts of a good container, so they alone cause the refusal. A Read
// after the failed start must give 0 and the block pointer must stay null.
TEST_P(Kovan_HuffmanBadHeader, IsRefusedAndReadsNothing) {
  const std::vector<uint8_t> data = Kovan_Test_SkewedBytes(1000, 3);
  std::vector<uint8_t> container = Kovan_ContainerWriter_MakeHuffman(data);
  for (int32_t length = 1; length <= kKovanHuffmanMaxCodeLength; ++length) {
    Kovan_Container_WriteU32(container.data() + 12 + 4 * length,
                             static_cast<uint32_t>(GetParam().m_aiCounts[length]));
  }
  Kovan_HuffmanDecoder decoder;
  EXPECT_FALSE(decoder.StartFromMemory(container.data() + 8, static_cast<uint32_t>(container.size() - 8)));
  std::vector<uint8_t> out(data.size());
  EXPECT_EQ(decoder.Read(out.data(), static_cast<uint32_t>(out.size())), 0u);
  uint8_t* block = nullptr;
  EXPECT_EQ(Kovan_Huffman_DecompressBlock(container.data(), static_cast<uint32_t>(container.size()), &block),
            0u);
  EXPECT_EQ(block, nullptr);
}

// n codes of length L use n / 2^L of the code space, and the sum must be exactly 1. Underfull
// gives 3/4, Overfull 1 + 1/4, Negative 3/2 - 1/4 = 5/4, TooManyOfOneLength 2049/2048 and AllZero
// 0. Entry 0 of each row is a filler that the test doesn't write.
INSTANTIATE_TEST_SUITE_P(Counts, Kovan_HuffmanBadHeader,
                         ::testing::Values(BadHeaderCase{"Underfull", {0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
                                           BadHeaderCase{"Overfull", {0, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
                                           BadHeaderCase{"Negative", {0, 3, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
                                           BadHeaderCase{"TooManyOfOneLength",
                                                         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2049}},
                                           BadHeaderCase{"AllZero", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}),
                         [](const auto& info) { return std::string(info.param.m_pszName); });

TEST(Kovan_Huffman, CutCodedDataNeverReadsOutsideTheBlock) {
  const std::vector<uint8_t> data = Kovan_Test_SkewedBytes(4000, 4);
  const std::vector<uint8_t> container = Kovan_ContainerWriter_MakeHuffman(data);
  for (size_t cut : {size_t{8}, size_t{100}, size_t{kKovanHuffmanDataOffset}, container.size() / 2}) {
    // Copies exactly cut bytes, so a read beyond them leaves the vector instead of quietly finding
    // the rest of the container.
    const std::vector<uint8_t> shortened(container.begin(), container.begin() + static_cast<long>(cut));
    uint8_t* block = nullptr;
    const uint32_t decoded =
        Kovan_Huffman_DecompressBlock(shortened.data(), static_cast<uint32_t>(cut), &block);
    EXPECT_LE(decoded, data.size());
    Kovan_AlignedFree16(block);
  }
}

TEST(Kovan_Huffman, ImpossibleUncompressedSizeIsRefused) {
  std::vector<uint8_t> container = Kovan_ContainerWriter_MakeHuffman(Kovan_Test_SkewedBytes(100, 5));
  // This lies 16 below 2^32, so adding 16 for rounding or a margin already wraps a 32-bit size to
  // 0.
  Kovan_Container_WriteU32(container.data() + 12, 0xFFFFFFF0u);
  uint8_t* block = nullptr;
  EXPECT_EQ(Kovan_Huffman_DecompressBlock(container.data(), static_cast<uint32_t>(container.size()), &block),
            0u);
  EXPECT_EQ(block, nullptr);
}

// The block points into container and copies no data, so container must outlive it; passing a
// temporary would leave the pointer dangling.
Kovan_ZlibDecoder::Block ZlibBlock(const std::vector<uint8_t>& container) {
  Kovan_ZlibHeader header;
  Kovan_ZlibHeader_Parse(container.data() + kKovanContainerMagicSize, &header);
  return Kovan_ZlibDecoder::Block{header.m_uFirstWord, header.m_uCompressedSize, header.m_uUncompressedSize,
                                  container.data() + kKovanZlibDataOffset};
}

TEST(Kovan_Zlib, OneByteReadsGiveTheSameBytesAsOneWholeRead) {
  const std::vector<uint8_t> data = Kovan_Test_SkewedBytes(20000, 6);
  const std::vector<uint8_t> container = Kovan_ContainerWriter_MakeZlib(data);
  Kovan_ZlibDecoder whole;
  ASSERT_TRUE(whole.StartFromMemory(ZlibBlock(container)));
  std::vector<uint8_t> wholeRead(data.size() + 10);
  wholeRead.resize(whole.Read(wholeRead.data(), static_cast<uint32_t>(wholeRead.size())));
  EXPECT_EQ(wholeRead, data);
  Kovan_ZlibDecoder bytewise;
  ASSERT_TRUE(bytewise.StartFromMemory(ZlibBlock(container)));
  std::vector<uint8_t> byteRead;
  uint8_t byte = 0;
  while (bytewise.Read(&byte, 1) == 1) {
    byteRead.push_back(byte);
  }
  EXPECT_EQ(byteRead, data);
}

// Reads below the staging size are served from what the decoder decoded ahead, larger
// ones go straight to the caller; any mix of the two gives the stream's bytes in order.
TEST(Kovan_Zlib, ReadsAroundTheStagingSizeGiveTheSameBytesAsOneWholeRead) {
  const std::vector<uint8_t> data = Kovan_Test_SkewedBytes(300000, 9);
  const std::vector<uint8_t> container = Kovan_ContainerWriter_MakeZlib(data);
  // 65535 and 65536 lie on either side of 64 KB, and the last pattern mixes small and large reads
  // in one stream. In pieces of 4096, the 300000 bytes take 73 full reads, one of 992 and a final
  // one that returns 0.
  const std::vector<std::vector<uint32_t>> patterns = {
      {4096}, {65535}, {65536}, {70001}, {1, 65536, 3, 100000, 4095}};
  for (const std::vector<uint32_t>& pattern : patterns) {
    Kovan_ZlibDecoder decoder;
    ASSERT_TRUE(decoder.StartFromMemory(ZlibBlock(container)));
    std::vector<uint8_t> read;
    std::vector<uint8_t> piece;
    for (size_t i = 0;; ++i) {
      piece.resize(pattern[i % pattern.size()]);
      const uint32_t got = decoder.Read(piece.data(), static_cast<uint32_t>(piece.size()));
      if (got == 0) break;
      // A short piece holds stream data only in its first got bytes: the ninth read of the last
      // pattern asks for 100000 and gets the remaining 64825.
      read.insert(read.end(), piece.begin(), piece.begin() + got);
    }
    EXPECT_EQ(read, data) << "pieces of " << pattern.front() << " first";
  }
}

TEST(Kovan_Zlib, AWindowAboveEightKilobytesFails) {
  const std::vector<uint8_t> data = Kovan_Test_SkewedBytes(20000, 7);
  // 15 window bits mean 32 KB, where 8 KB would be 13 bits. The start still succeeds; the failure
  // shows in Read.
  const std::vector<uint8_t> container = Kovan_ContainerWriter_MakeZlib(data, 15);
  Kovan_ZlibDecoder decoder;
  ASSERT_TRUE(decoder.StartFromMemory(ZlibBlock(container)));
  std::vector<uint8_t> out(data.size());
  EXPECT_LT(decoder.Read(out.data(), static_cast<uint32_t>(out.size())), data.size());
}

TEST(Kovan_Zlib, CutStreamsDeliverFewerBytes) {
  const std::vector<uint8_t> data = Kovan_Test_SkewedBytes(50000, 8);
  const std::vector<uint8_t> container = Kovan_ContainerWriter_MakeZlib(data);
  Kovan_ZlibDecoder::Block block = ZlibBlock(container);
  // Halves only the stated size; the container stays whole, so the decoder must stop at the size
  // it is given. The second Read must give 0, not resume.
  block.m_uCompressedSize /= 2;
  Kovan_ZlibDecoder decoder;
  ASSERT_TRUE(decoder.StartFromMemory(block));
  std::vector<uint8_t> out(data.size());
  EXPECT_LT(decoder.Read(out.data(), static_cast<uint32_t>(out.size())), data.size());
  EXPECT_EQ(decoder.Read(out.data(), 10), 0u);
}

// A file cut short of the compressed size its header gives: the decoder reads its input
// in large slices, yet it still decodes every byte the file has, as the decoder over the
// same bytes in memory does.
class Kovan_ZlibFileTest : public Kovan_ContentRootTest {};

TEST_F(Kovan_ZlibFileTest, AFileCutInsideAnInputSliceGivesAllItHolds) {
  // Random bytes hardly compress, so cutting 5000 bytes off the container removes real stream
  // data, while its header keeps the old compressed size.
  const std::vector<uint8_t> data = Kovan_Test_RandomBytes(60000, 9);
  std::vector<uint8_t> container = Kovan_ContainerWriter_MakeZlib(data);
  ASSERT_GT(container.size(), 50000u);
  container.resize(container.size() - 5000);
  WriteFile("cut.kvr", container);
  const int32_t index = 0;
  ASSERT_TRUE(Kovan_Platform_OpenMapped(index, "cut.kvr"));
  ASSERT_TRUE(Kovan_Platform_SkipFile(index, kKovanContainerMagicSize));
  Kovan_ZlibDecoder fromFile;
  ASSERT_TRUE(fromFile.StartFromFile(index));
  std::vector<uint8_t> fileRead(data.size());
  fileRead.resize(fromFile.Read(fileRead.data(), static_cast<uint32_t>(fileRead.size())));
  Kovan_Platform_CloseFile(index);

  Kovan_ZlibDecoder::Block block = ZlibBlock(container);
  // The header's size now exceeds what is left, so the memory decoder is given the true remainder
  // and can't run past the vector.
  block.m_uCompressedSize = static_cast<uint32_t>(container.size() - kKovanZlibDataOffset);
  Kovan_ZlibDecoder fromMemory;
  ASSERT_TRUE(fromMemory.StartFromMemory(block));
  std::vector<uint8_t> memoryRead(data.size());
  memoryRead.resize(fromMemory.Read(memoryRead.data(), static_cast<uint32_t>(memoryRead.size())));

  // Keeps the comparison below from passing on two empty or tiny results.
  EXPECT_GT(memoryRead.size(), 40000u);
  EXPECT_EQ(fileRead, memoryRead);
  EXPECT_TRUE(std::equal(fileRead.begin(), fileRead.end(), data.begin()));
}

}  // namespace
